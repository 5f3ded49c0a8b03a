/*
 * Reads the days, dishes and outputs of a plan-menu and changes them, in two layers. The lower
 * functions take a Database, return nullopt or false on failure and run each write through
 * inTransaction, so a failed statement or commit leaves the tables as they were. The commands
 * above them take a Session, ask through its prompt, call the lower functions and turn a failure
 * into a message. Dishes are listed by group and then by plan_menu id, so swapping the contents of
 * two rows moves a dish while the ids stay put.
 */
#include "planmenu/PlanMenuEdit.h"

#include "common/Prompt.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/FailureReason.h"
#include "sql/InfSwitch.h"
#include "sql/ListCodes.h"
#include "sql/MenuTypeComposition.h"
#include "sql/RowExchange.h"
#include "sql/Sql.h"
#include "sql/TwoLevelList.h"

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// List cells show no line breaks.
QString cellText(const QVariant& value)
{
    return value.toString().replace(u"\r\n"_s, u" "_s);
}

// Runs `write` in one transaction; false when it or the commit failed (then nothing stays).
template <typename Write> bool inTransaction(Database& db, Write write)
{
    // The write runs only when the transaction opened. Leaving before commit() drops what was
    // written, so `write` must return false for every failed statement.
    TransactionGuard transaction(db);
    if (!transaction.active() || !write())
        return false;
    return transaction.commit();
}

QString placeholders(qsizetype n)
{
    QStringList marks;
    for (qsizetype i = 0; i < n; ++i)
        marks.append(u"?"_s);
    return marks.join(u", "_s);
}

QVariantList values(const QList<qint64>& ids)
{
    QVariantList list;
    for (const qint64 id : ids)
        list.append(id);
    return list;
}

// Sql::select hands back the query, from which the row count is read. Zero means the statement ran
// and matched nothing; nullopt means it failed.
std::optional<int> changedRows(Database& db, const QString& sql, const QVariantList& params)
{
    auto q = Sql::select(db, sql, params);
    if (!q)
        return std::nullopt;
    return q->numRowsAffected();
}

void reportFailure(Session& session, const Sql::FailureWatch& watch, const QString& what)
{
    if (session.prompt)
        session.prompt->message(watch.told(what), Prompt::Icon::Warning);
}

const QString DeleteFailed = u"Произошла непредвиденная ошибка: не удалось удалить строки. Строка не удалена."_s;

} // namespace

std::optional<qint64> PlanRowPlace(Database* db, qint64 planRow, MenuComposition composition)
{
    // By dish categories the place comes from the dish's card, not from the plan row's own
    // id_type_meal, which matches how PlanMenuDayDishes groups the list. Both queries name their
    // column g so that one lookup serves them.
    const QString sql = composition == MenuComposition::ByDishCategories
        ? u"SELECT c.id_type_meal AS g FROM plan_menu AS p JOIN card_recipes AS c ON c.id = p.id_card_recipes "
          "WHERE p.id = ?"_s
        : u"SELECT id_eating AS g FROM plan_menu WHERE id = ?"_s;
    const LookupResult place = LookupValue(db, sql, u"g"_s, { planRow });
    return place.hasValue() ? std::optional(place.id()) : std::nullopt;
}

qint64 DishCategory(Database* db, qint64 dish)
{
    return LookupValue(db, u"SELECT id_type_meal FROM card_recipes WHERE id = ?"_s, u"id_type_meal"_s, { dish }).id();
}

std::optional<PlanCardsScope> StoredPlanCardsScope(Database* db)
{
    const LookupResult chosen = InfValue(db, u"allPrint"_s);
    // A failed read has to leave before the switch, where the default branch would turn it into a
    // choice of the whole plan-menu.
    if (chosen.failed())
        return std::nullopt;
    switch (chosen.id()) {
    case 1:
        return PlanCardsScope::ChosenDishes;
    case 2:
        return PlanCardsScope::ChosenDay;
    default:
        return PlanCardsScope::WholePlanMenu;
    }
}

std::optional<QList<PlanDayRow>> PlanMenuDays(Database& db, qint64 menuType)
{
    QList<PlanDayRow> days;
    if (!Sql::forEachRow(db, u"SELECT id, dname FROM days WHERE id_type_menu = ? ORDER BY id"_s, { menuType },
            [&](const QSqlQuery& q) {
                days.append({ q.value(0).toLongLong(), cellText(q.value(1)) });
            }))
        return std::nullopt;
    return days;
}

std::optional<QList<PlanDishRow>> PlanMenuDayDishes(Database& db, qint64 day, MenuComposition status)
{
    const bool byCategories = status == MenuComposition::ByDishCategories;
    const QString sql = byCategories
        ? u"SELECT p.id, c.id, c.cname, c.number, c.numrec, t.tname FROM plan_menu AS p "
          "JOIN card_recipes AS c ON c.id = p.id_card_recipes JOIN type_meal AS t ON t.id = c.id_type_meal "
          "WHERE p.id_day = ? ORDER BY t.id, p.id"_s
        : u"SELECT p.id, c.id, c.cname, c.number, c.numrec, e.ename FROM plan_menu AS p "
          "JOIN card_recipes AS c ON c.id = p.id_card_recipes JOIN eating AS e ON e.id = p.id_eating "
          "WHERE p.id_day = ? ORDER BY e.id, p.id"_s;
    QList<PlanDishRow> rows;
    if (!Sql::forEachRow(db, sql, { day }, [&](const QSqlQuery& q) {
            PlanDishRow row;
            row.id = q.value(0).toLongLong();
            row.card = q.value(1).toLongLong();
            row.dish = cellText(q.value(2));
            row.number = cellText(q.value(3));
            // Number 12 with numrec 5 shows as "12 (5)"; with a null numrec it stays "12".
            if (!q.value(4).isNull())
                row.number += u" ("_s + cellText(q.value(4)) + u")"_s;
            row.group = cellText(q.value(5));
            rows.append(row);
        }))
        return std::nullopt;
    return rows;
}

std::optional<DayOutputs> PlanMenuDayOutputs(Database& db, qint64 menuType, qint64 day, MenuComposition status)
{
    // Read once and used for both the captions and the outputs query, because the headings of the
    // two must agree.
    const auto withMenu = InfSwitch(&db, u"tipAndtip"_s);
    if (!withMenu)
        return std::nullopt;
    const QString heading = *withMenu ? u"t.shname || '.' || m.tname"_s : u"t.shname"_s;
    DayOutputs out;
    if (!Sql::forEachRow(db,
            u"SELECT "_s + heading
                + u" FROM type_eating AS t LEFT JOIN type_menu AS m ON m.id = t.id_type_menu "
                  "WHERE t.id_type_menu = ? AND t.status = -1 ORDER BY t.id"_s,
            { menuType }, [&](const QSqlQuery& q) { out.captions.append(q.value(0).toString()); }))
        return std::nullopt;
    // One row per dish of the day, its outputs under the captions' headings.
    TwoLevelQuery query = DayDishOutputs(day, menuType, status == MenuComposition::ByDishCategories, *withMenu);
    // A plain column goes in front of the pivot ones; its cell is dropped again below with mid(1),
    // so text i of a row belongs to caption i.
    query.columns.append(TwoLevelColumn {});
    for (const QString& caption : std::as_const(out.captions))
        query.columns.append({ TwoLevelColumn::Source::Pivot, caption });
    const auto rows = FillListFromQueries(db, query);
    if (!rows)
        return std::nullopt;
    // The first character of a row key is cut off and the rest read as the plan_menu id: a letter
    // followed by 57 is stored under 57.
    for (const TwoLevelRow& row : *rows)
        out.outputs.insert(row.key.mid(1).toLongLong(), row.cells.mid(1));
    // Done only after the query has run: the pivot columns are named by the dotted heading, so
    // "A.B" may become "A_B" for display but not earlier.
    for (QString& caption : out.captions)
        caption.replace(u'.', u'_');
    return out;
}

bool ExchangePlanMenuRows(Database& db, qint64 first, qint64 second)
{
    if (first == second)
        return true;
    return inTransaction(db, [&] {
        // The id is not among the exchanged columns: other rows keep their place and these two
        // swap theirs, since the day's list sorts by id within a group.
        return ExchangeRowContents(db, u"plan_menu"_s,
            { u"id_day"_s, u"id_eating"_s, u"id_type_meal"_s, u"id_card_recipes"_s }, first, second);
    });
}

namespace {

// Deletes the plan_menu rows whose `column` is one of `ids`, in one transaction; the number deleted.
std::optional<int> deleteWhereIn(Database& db, const QString& column, const QList<qint64>& ids)
{
    // Nothing to delete is a success with 0, and it keeps an empty IN list out of the SQL.
    if (ids.isEmpty())
        return 0;
    std::optional<int> deleted;
    if (!inTransaction(db, [&] {
            // A column name cannot be bound as a parameter, so it is put into the text; both
            // callers pass a fixed name. The ids are bound, one mark each: three ids give IN (?,
            // ?, ?).
            deleted = changedRows(
                db, u"DELETE FROM plan_menu WHERE %1 IN (%2)"_s.arg(column, placeholders(ids.size())), values(ids));
            return deleted.has_value();
        }))
        return std::nullopt;
    return deleted;
}

} // namespace

std::optional<int> DeletePlanMenuRows(Database& db, const QList<qint64>& rows)
{
    return deleteWhereIn(db, u"id"_s, rows);
}

std::optional<int> DeleteDayDishes(Database& db, const QList<qint64>& days)
{
    return deleteWhereIn(db, u"id_day"_s, days);
}

std::optional<int> CopyPlanDay(Database& db, qint64 sourceDay, qint64 targetDay, MenuComposition status)
{
    // By dish categories the new rows carry no meal.
    const QString meal = status == MenuComposition::ByMeals ? u"id_eating"_s : u"NULL"_s;
    std::optional<int> copied;
    if (!inTransaction(db, [&] {
            // The marks are bound in text order, the target day in the SELECT list first and the
            // source day in the WHERE second. ORDER BY id lets the new rows take their ids in the
            // source's order, which is the order the dish list shows within a group.
            copied = changedRows(db,
                u"INSERT INTO plan_menu (id_day, id_eating, id_card_recipes, id_type_meal) SELECT ?, %1, "
                "id_card_recipes, id_type_meal FROM plan_menu WHERE id_day = ? ORDER BY id"_s.arg(meal),
                { targetDay, sourceDay });
            return copied.has_value();
        }))
        return std::nullopt;
    return copied;
}

std::optional<int> DeletePlanMenu(Database& db, qint64 menuType)
{
    std::optional<int> deleted;
    if (!inTransaction(db, [&] {
            deleted = changedRows(db,
                u"DELETE FROM plan_menu WHERE id_day IN (SELECT id FROM days WHERE id_type_menu = ?)"_s, { menuType });
            return deleted.has_value();
        }))
        return std::nullopt;
    return deleted;
}

namespace {

// The shared course of both delete commands. A missing prompt or database and any answer but Yes
// return the untouched outcome, with asked false, and `remove` is not called. After Yes, failed
// tells a failure apart from a deletion that matched 0 rows. Callers may dereference db() inside
// `remove`, because it is checked here first.
DeleteOutcome deleteAfterQuestion(
    Session& session, const QString& question, const std::function<std::optional<int>()>& remove)
{
    DeleteOutcome outcome;
    Prompt* prompt = session.prompt;
    if (!prompt || !session.db())
        return outcome;
    if (prompt->ask(question, Prompt::Buttons::YesNo, Prompt::Icon::Warning, {}, Prompt::Answer::No)
        != Prompt::Answer::Yes)
        return outcome;
    outcome.asked = true;
    prompt->status(u"Идет удаление строк..."_s);
    const Sql::FailureWatch watch(*session.db());
    const auto deleted = remove();
    if (!deleted) {
        prompt->status(u"Строка не удалена."_s);
        reportFailure(session, watch, DeleteFailed);
        outcome.failed = true;
        return outcome;
    }
    outcome.deleted = *deleted;
    prompt->status(u"Удалено строк: "_s + QString::number(*deleted));
    return outcome;
}

} // namespace

DeleteOutcome DeleteSelectedDishes(Session& session, const QList<qint64>& rows)
{
    const QString question = u"Удалить выделенн"_s + (rows.size() < 2 ? u"ую строку?"_s : u"ые строки?"_s);
    return deleteAfterQuestion(session, question, [&] { return DeletePlanMenuRows(*session.db(), rows); });
}

DeleteOutcome DeleteSelectedDaysDishes(Session& session, const QList<qint64>& days)
{
    const QString question
        = days.size() < 2 ? u"Удалить все блюда из выбранного дня?"_s : u"Удалить все блюда из выбранных дней?"_s;
    return deleteAfterQuestion(session, question, [&] { return DeleteDayDishes(*session.db(), days); });
}

// The rows are exchanged whatever group they are in, so a neighbour from another meal also moves
// the dish into that meal, and the neighbour into this one.
bool MovePlanMenuDish(Session& session, qint64 selectedRow, qint64 neighbourRow)
{
    if (!session.db())
        return false;
    const Sql::FailureWatch watch(*session.db());
    if (ExchangePlanMenuRows(*session.db(), selectedRow, neighbourRow))
        return true;
    reportFailure(session, watch, u"Не удалось переместить блюдо. План-меню не изменено."_s);
    return false;
}

// Checks and reads first, then asks twice, and writes only at the end, so leaving at any earlier
// point has changed nothing. The outcome is filled only after the copy has committed; until then
// each return gives copied false.
CopyDayOutcome PMCopyDay(Session& session, qint64 menuType, qint64 sourceDay)
{
    CopyDayOutcome outcome;
    Database* db = session.db();
    Prompt* prompt = session.prompt;
    if (!db || !prompt)
        return outcome;
    const auto warn = [&](const QString& text) {
        prompt->message(text, Prompt::Icon::Warning);
        return outcome;
    };
    const QString readFailed = u"Не удалось прочитать план-меню. Копирование невозможно."_s;
    // Counted before any question, so nobody has to pick a target for a day without dishes.
    const auto sourceRows = CountRows(db, u"SELECT id FROM plan_menu WHERE id_day = ?"_s, { sourceDay });
    if (!sourceRows)
        return warn(readFailed);
    if (*sourceRows == 0)
        return warn(u"На выбранный день нет данных. Копирование невозможно."_s);
    const auto status = ReadMenuComposition(db, menuType);
    if (!status)
        return warn(readFailed);

    ListFilters filters;
    // Limits the offered plan-menus to the source's composition, which is why one status can serve
    // CopyPlanDay for both sides.
    filters.CopyMenuTypeStatus = static_cast<qint64>(*status);
    const ListResult menus = ListItems(db, ListCode::ListMenuTypesOfStatus, filters);
    if (menus.failed)
        return warn(readFailed);
    const auto target = prompt->chooseItemFrom(
        u"Выберите план-меню куда копировать"_s, u"Выберите план-меню:"_s, menus.items, menuType);
    // No value means the dialog was cancelled and ends quietly; -1 means it was confirmed without
    // a choice and gets a message. The day question below works the same way.
    if (!target)
        return outcome;
    if (*target == -1)
        return warn(u"Не был выбран план-меню. Копирование невозможно."_s);

    // The second list is that of the chosen plan-menu, with the source day passed along to be left
    // out: copying a day into itself would double its dishes.
    filters.ChosenMenuType = *target;
    ListArguments arguments;
    arguments.param = sourceDay;
    const ListResult days = ListItems(db, ListCode::ListOtherChosenMenuDays, filters, arguments);
    if (days.failed)
        return warn(readFailed);
    if (days.items.isEmpty())
        return warn(u"Не заполнен справочник \"Плановые дни\". Выбор планового дня невозможен."_s);
    const auto day
        = prompt->chooseItem(u"Выберите, в какой день копировать"_s, u"Выберите день из плана-меню:"_s, days.items);
    if (!day)
        return outcome;
    if (*day == -1)
        return warn(u"Не был выбран плановый день. Копирование невозможно."_s);

    const Sql::FailureWatch watch(*db);
    if (!CopyPlanDay(*db, sourceDay, *day, *status))
        return warn(watch.told(u"Не удалось скопировать день. План-меню не изменено."_s));
    outcome.copied = true;
    outcome.targetMenuType = *target;
    outcome.targetDay = *day;
    return outcome;
}

bool PMDeleteAll(Session& session, qint64 menuType, const QString& menuTypeText)
{
    Database* db = session.db();
    Prompt* prompt = session.prompt;
    if (!db || !prompt)
        return false;
    const Sql::FailureWatch watch(*db);
    const auto rows = CountRows(db,
        u"SELECT p.id FROM plan_menu AS p JOIN days AS d ON d.id = p.id_day WHERE d.id_type_menu = ?"_s, { menuType });
    if (!rows) {
        reportFailure(session, watch, u"Не удалось прочитать план-меню. План-меню не удалено."_s);
        return false;
    }
    // A menu type with days but no planned dishes also ends here, since the count is of plan_menu
    // rows, not of days.
    if (*rows <= 0) {
        prompt->message(u"Невозможно выполнить операцию. Нет данных в выбранном план-меню."_s, Prompt::Icon::Warning);
        return false;
    }
    if (prompt->ask(u"Удалить план-меню \""_s + menuTypeText
                + u"\" полностью? Внимание: отменить удаление будет невозможно, все данные придется вводить заново. "
                  "Продолжить?"_s,
            Prompt::Buttons::OkCancel, Prompt::Icon::Question)
        != Prompt::Answer::Ok)
        return false;
    prompt->status(u"Идет удаление плана-меню..."_s);
    // Only nullopt counts as a failure here; a deletion that finds 0 rows still reports success.
    if (!DeletePlanMenu(*db, menuType)) {
        prompt->status(u"План-меню не удалено."_s);
        reportFailure(session, watch, u"Не удалось удалить план-меню. План-меню не изменено."_s);
        return false;
    }
    prompt->status(u"Удаление выполнено"_s);
    return true;
}
