/*
 * Gives a menu type its planned days by copying them, with their dishes, from another one. Both
 * entry points check the session and end in copyDays, which reads the source's days first and then
 * writes each through copyDay inside one transaction, so a failure on a late day keeps none of the
 * earlier ones. After the commit the person is offered the list of types of eaters. The result
 * tells three endings apart: copied, failed, or neither when there was nothing to copy or no
 * choice was made.
 */
#include "planmenu/PlanMenuFill.h"

#include "common/Prompt.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/FailureReason.h"
#include "sql/ListCodes.h"
#include "sql/MenuTypeComposition.h"
#include "sql/Sql.h"

#include <QList>
#include <QString>

using namespace Qt::StringLiterals;

namespace {

const QString NoSourceDays = u"У выбранного плана-меню не заполнены плановые дни. Копирование не возможно."_s;
const QString CopyFailed = u"Не удалось скопировать план-меню."_s;

struct Day {
    qint64 id = 0;
    QString name;
};

// The days of a menu type in cycle order; nullopt when they cannot be read.
std::optional<QList<Day>> daysOf(Database& db, qint64 menuType)
{
    QList<Day> days;
    if (!Sql::forEachRow(db, u"SELECT id, dname FROM days WHERE id_type_menu = ? ORDER BY id"_s, { menuType },
            [&](const QSqlQuery& q) {
                // The name is kept as stored, line breaks included, because it is written back
                // into the new day.
                days.append({ q.value(0).toLongLong(), q.value(1).toString() });
            }))
        return std::nullopt;
    return days;
}

// Appends the day to `target` with all its planned dishes.
[[nodiscard]] bool copyDay(Database& db, const Day& day, qint64 target)
{
    if (!Sql::execute(db, u"INSERT INTO days (dname, id_type_menu) VALUES (?, ?)"_s, { day.name, target }))
        return false;
    // The dishes need the new day's id, so it is read right after the insert, before another
    // insert can replace it.
    const qint64 newDay = Sql::lastInsertId(db);
    if (newDay <= 0)
        return false;
    return Sql::execute(db,
        u"INSERT INTO plan_menu (id_day, id_eating, id_card_recipes, id_type_meal) "
        "SELECT ?, id_eating, id_card_recipes, id_type_meal FROM plan_menu WHERE id_day = ? ORDER BY id"_s,
        { newDay, day.id });
}

// Called after the commit, so the answer has no effect on the copy. Yes is the default answer.
void offerEaterTypes(Session& session, const QString& done)
{
    const QString q = done
        + u" Для корректной работы программы рекомендуется добавить типы довольствующихся для нового плана-меню. "
          "При этом будут также добавлены (скопированы) выходы блюд и нормы питания. Открыть справочник "
          "\"Типы довольствующихся\"? \"Да\" - открыть, \"Нет\" - не открывать."_s;
    if (session.prompt->ask(q, Prompt::Buttons::YesNo, Prompt::Icon::Question, {}, Prompt::Answer::Yes)
            == Prompt::Answer::Yes
        && session.OpenTableWindow)
        session.OpenTableWindow(WindowState::EaterTypes);
}

// Uses the prompt without a check, as copyDays does with the database; the entry points must test
// both first.
PlanMenuFillResult failure(Session& session, const Sql::FailureWatch& watch)
{
    session.prompt->message(watch.told(CopyFailed), Prompt::Icon::Warning);
    return { false, true };
}

// Copies the days of `source` into `target` with their dishes, in one transaction; with
// `skipTakenNames` a day whose name the target already has is left out with its dishes. `done`
// opens the closing question.
PlanMenuFillResult copyDays(Session& session, qint64 source, qint64 target, bool skipTakenNames, const QString& done)
{
    Database& db = *session.db();
    const Sql::FailureWatch watch(db);
    const auto days = daysOf(db, source);
    if (!days)
        return failure(session, watch);
    // Returns with both flags false, so the caller can tell an empty source from a failure.
    if (days->isEmpty()) {
        session.prompt->message(NoSourceDays, Prompt::Icon::Warning);
        return {};
    }
    TransactionGuard transaction(db);
    if (!transaction.active())
        return failure(session, watch);
    for (const Day& day : *days) {
        if (skipTakenNames) {
            // The count runs inside the transaction and so sees the days added by earlier rounds:
            // with "Day 1" and "DAY 1" in the source and neither in the target, the first is
            // copied and the second left out.
            const auto present = CountRows(
                &db, u"SELECT id FROM days WHERE id_type_menu = ? AND upper(dname) = upper(?)"_s, { target, day.name });
            if (!present)
                return failure(session, watch);
            if (*present > 0)
                continue;
        }
        if (!copyDay(db, day, target))
            return failure(session, watch);
    }
    if (!transaction.commit())
        return failure(session, watch);
    offerEaterTypes(session, done);
    return { true, false };
}

} // namespace

PlanMenuFillResult CopyPlanMenuContents(Session& session, qint64 source, qint64 target)
{
    if (!session.db() || !session.prompt)
        return { false, true };
    return copyDays(session, source, target, true, u"Копирование выполнено."_s);
}

PlanMenuFillResult FillPlanMenuFromOther(Session& session, qint64 target)
{
    Database* db = session.db();
    if (!db || !session.prompt)
        return { false, true };
    const Sql::FailureWatch watch(*db);
    const std::optional<MenuComposition> status = ReadMenuComposition(db, target);
    if (!status)
        return failure(session, watch);
    ListFilters filters;
    // The status is read from the target, so the menu types offered are composed the same way as
    // the one being filled.
    filters.CopyMenuTypeStatus = static_cast<qint64>(*status);
    filters.LastMenuTypeId = target;
    const ListResult list = ListItems(db, ListCode::ListOtherMenuTypesOfStatus, filters);
    if (list.failed)
        return failure(session, watch);
    const auto chosen = session.prompt->chooseItem(u"Выбор плана-меню"_s, QString(), list.items);
    if (!chosen)
        return {};
    if (*chosen == -1) {
        session.prompt->message(u"Не был выбран план-меню. Заполнение плана-меню невозможно."_s, Prompt::Icon::Warning);
        return {};
    }
    // Names are not compared here, so a day is added even when the target already has one of that
    // name.
    return copyDays(session, *chosen, target, false, u"Добавление (копирование) выполнено."_s);
}
