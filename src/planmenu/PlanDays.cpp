/*
 * Gives a menu type its numbered days and finds the first menu type that has dishes planned.
 * Creation runs from reads through an optional question to the writes, so the person is asked only
 * when days are really missing, and no transaction is open while the input box waits.
 */
#include "planmenu/PlanDays.h"

#include "common/Prompt.h"
#include "common/TypedNumbers.h"
#include "common/Version.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/FailureReason.h"
#include "sql/Sql.h"

using namespace Qt::StringLiterals;

namespace {

// The largest cycle the days column of older files could count (a 16-bit number).
constexpr int MaxDays = 32767;

const QString NoDaysCount = u"Не введено количество дней!"_s;

} // namespace

PlanDaysResult CreatePlanDays(Session& session, qint64 idTypeMenu, int count)
{
    PlanDaysResult result;
    Database* db = session.db();
    Prompt* prompt = session.prompt;
    // Sets the flag on the shared result even without a prompt, so the caller learns of a failure
    // that nobody was shown.
    const auto fail = [&](const QString& text) {
        if (prompt)
            prompt->message(text, Prompt::Icon::Warning);
        result.failed = true;
        return result;
    };
    if (!db)
        return fail(u"База данных не открыта."_s);
    const LookupResult name
        = LookupValue(db, u"SELECT tname FROM type_menu WHERE id = ?"_s, u"tname"_s, { idTypeMenu });
    if (name.failed())
        return fail(u"Не удалось прочитать тип меню. Плановые дни не добавлены."_s);
    if (name.noRow())
        return fail(u"Не выбран тип меню. Плановые дни не добавлены."_s);
    const LookupResult days
        = LookupValue(db, u"SELECT count(id) AS v FROM days WHERE id_type_menu = ?"_s, u"v"_s, { idTypeMenu });
    if (days.failed())
        return fail(u"Не удалось прочитать плановые дни типа меню. Плановые дни не добавлены."_s);
    // Neither flag is set here: existing days are no failure, and the caller has nothing to
    // refresh.
    if (days.number() > 0)
        return result;

    if (count == 0) {
        if (!prompt)
            return result;
        const auto answer = prompt->input(u"Введите количество дней, на которое Вы будете составлять план-меню \""_s
                + name.text() + u"\" (например, для 10-дневного меню введите 10)."_s,
            ApplicationTitle, u"10"_s);
        if (!answer || answer->trimmed().isEmpty())
            return result;
        // A number of days is a whole count: a fraction or a negative number is none, never rounded.
        const std::optional<qint64> whole = TypedNumbers::typedWhole(*answer, MaxDays);
        if (!whole || *whole == 0) {
            prompt->message(NoDaysCount, Prompt::Icon::Warning);
            return result;
        }
        count = static_cast<int>(*whole);
    }
    // A negative count from the caller skips the question above and ends here, without a message.
    if (count <= 0)
        return result;

    const Sql::FailureWatch watch(*db);
    const QString failed = u"Не удалось добавить плановые дни."_s;
    // Holds all the days together: if day 7 of 10 fails, the return comes before commit() and the
    // first six are not kept.
    TransactionGuard transaction(*db);
    if (!transaction.active())
        return fail(watch.told(failed));
    // Days go in by ascending number because the cycle is later read in order of id, not of name.
    for (int i = 1; i <= count; ++i) {
        if (!Sql::execute(*db, u"INSERT INTO days (dname, id_type_menu) VALUES (?, ?)"_s,
                { u"День "_s + QString::number(i), idTypeMenu }))
            return fail(watch.told(failed));
    }
    if (!transaction.commit())
        return fail(watch.told(failed));
    result.PlanDaysCreated = true;
    return result;
}

std::optional<qint64> FirstPlannedMenuType(Database& db, const QList<qint64>& menuTypes)
{
    for (const qint64 menuType : menuTypes) {
        // LIMIT 1 makes the count 0 or 1, as one planned dish is enough. For menu types 4, 2, 9
        // with dishes under 2 and 9 the answer is 2.
        const std::optional<qint64> planned = CountRows(&db,
            u"SELECT 1 FROM plan_menu AS p JOIN days AS d ON d.id = p.id_day WHERE d.id_type_menu = ? LIMIT 1"_s,
            { menuType });
        // A failed read ends the search, since going on could return a later menu type in place of
        // an earlier planned one.
        if (!planned)
            return std::nullopt;
        if (*planned > 0)
            return menuType;
    }
    return std::nullopt;
}
