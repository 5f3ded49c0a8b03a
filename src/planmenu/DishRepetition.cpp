/*
 * Works out which days lie around a planned day and whether a dish would stand there twice. The
 * day functions share one list of day ids in ascending order. The neighbours found from it are
 * handed back to the caller, who passes them on to the repetition count. The check within a single
 * day or meal works apart from this, straight on plan_menu, and shows its own message. The checks
 * keep a failed read apart from a "no".
 */
#include "planmenu/DishRepetition.h"

#include "common/Prompt.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <QList>

using namespace Qt::StringLiterals;

namespace {

// Ascending order makes a position in this list a place in the cycle; the neighbour search and the
// offsets both rely on it.
std::optional<QList<qint64>> dayIds(Database& db, qint64 idTypeMenu)
{
    QList<qint64> ids;
    if (!Sql::forEachRow(db, u"SELECT id FROM days WHERE id_type_menu = ? ORDER BY id"_s, { idTypeMenu },
            [&](const QSqlQuery& q) { ids.append(q.value(0).toLongLong()); }))
        return std::nullopt;
    return ids;
}

// The first row's id goes to `first`, the second row's to `second`; missing rows leave them alone.
void take(const QList<qint64>& rows, qint64& first, qint64& second)
{
    if (!rows.isEmpty())
        first = rows.at(0);
    if (rows.size() > 1)
        second = rows.at(1);
}

} // namespace

// Fills each pair from the days on its own side, then wraps to the other end for what is missing.
// With days 1 to 5, day 4 has only 5 above it, so its next pair is 5 and, by wrapping, 1; day 5
// has none above and gets 2 and 1. A one-day cycle puts that day in all four fields.
std::optional<AdjacentDays> FindAdjacentDays(Database& db, qint64 idTypeMenu, qint64 idDay)
{
    const auto ids = dayIds(db, idTypeMenu);
    if (!ids)
        return std::nullopt;
    AdjacentDays d;
    if (ids->isEmpty())
        return d;
    const qsizetype n = ids->size();
    QList<qint64> above, below;
    for (const qint64 id : *ids) {
        if (id > idDay)
            above.append(id);
        else if (id < idDay)
            below.append(id);
    }
    const auto lastTwoDescending = [&] { return n > 1 ? QList<qint64> { ids->at(n - 1), ids->at(n - 2) } : *ids; };
    const auto firstTwoAscending = [&] { return n > 1 ? QList<qint64> { ids->at(0), ids->at(1) } : *ids; };

    // The next pair: the two days after the day, the later one first.
    if (idDay >= 1) {
        if (above.size() > 1)
            take({ above.at(1), above.at(0) }, d.NextDay2Id, d.NextDayId);
        else
            take(above, d.NextDay2Id, d.NextDayId);
    } else {
        take(lastTwoDescending(), d.NextDay2Id, d.NextDayId);
    }
    // 0 marks a place that take() left unfilled.
    if (d.NextDay2Id == 0) {
        // No day after it: the cycle starts again.
        const QList<qint64> first = firstTwoAscending();
        take(first.size() > 1 ? QList<qint64> { first.at(1), first.at(0) } : first, d.NextDay2Id, d.NextDayId);
    }
    if (d.NextDayId == 0)
        d.NextDayId = ids->first();

    // The previous pair: the two days before the day, the earlier one first.
    if (idDay >= 1) {
        const qsizetype m = below.size();
        take(m > 1 ? QList<qint64> { below.at(m - 2), below.at(m - 1) } : below, d.PrevDay2Id, d.PrevDayId);
    } else {
        take(firstTwoAscending(), d.PrevDay2Id, d.PrevDayId);
    }
    if (d.PrevDay2Id == 0)
        take(lastTwoDescending(), d.PrevDay2Id, d.PrevDayId);
    // Day 2 of 5 has only day 1 below it, so the other place wraps to 5.
    if (d.PrevDayId == 0)
        d.PrevDayId = ids->last();
    return d;
}

std::optional<qint64> PlanDayAtOffset(Database& db, qint64 idDay, qint64 offset, qint64 idTypeMenu)
{
    const auto ids = dayIds(db, idTypeMenu);
    if (!ids)
        return std::nullopt;
    const qsizetype at = ids->indexOf(idDay);
    // Comparing with size() - at, rather than adding first, keeps a huge offset from overflowing.
    // With days 3, 5 and 8, day 5 at offset 1 gives 8, and offset 2 gives 0.
    if (at < 0 || offset < 0 || offset >= ids->size() - at)
        return qint64(0);
    return ids->at(at + offset);
}

std::optional<bool> DishOnAdjacentDays(Database& db, qint64 idTypeMenu, const AdjacentDays& days, qint64 idCard,
    qint64 idDay, bool noExclusion, bool rowSaved, qint64 planCellRow)
{
    // In a two-day cycle each pair holds the day itself, so without this the edited row would
    // count as its own repetition.
    const bool exclude = !noExclusion && planCellRow > 0;
    const auto count = [&](const QList<qint64>& dayList) -> std::optional<qint64> {
        QString sql = u"SELECT count(*) AS v FROM plan_menu AS p JOIN days AS d ON d.id = p.id_day "
                      "WHERE p.id_card_recipes = ? AND d.id_type_menu = ? AND d.id IN (?, ?)"_s;
        // A list of one day repeats it to fill both places of IN, which still counts each row
        // once.
        QVariantList params { idCard, idTypeMenu, dayList.at(0), dayList.value(1, dayList.at(0)) };
        if (exclude) {
            sql += u" AND p.id <> ?"_s;
            params.append(planCellRow);
        }
        const LookupResult r = LookupValue(&db, sql, u"v"_s, params);
        if (r.failed())
            return std::nullopt;
        return r.id();
    };
    // A neighbour that is 0 matches no day: ids start at 1.
    const auto previous = count({ days.PrevDay2Id, days.PrevDayId });
    if (!previous)
        return std::nullopt;
    if (*previous >= 1)
        return true;
    const auto next = count({ days.NextDay2Id, days.NextDayId });
    if (!next)
        return std::nullopt;
    if (*next >= 1)
        return true;
    const auto same = count({ idDay });
    if (!same)
        return std::nullopt;
    return *same >= (rowSaved ? 2 : 1);
}

// Settles first whether another row holds the dish and looks up the names only for the message, so
// a refusal does not depend on them. Without a prompt the answer is the same, only silent.
DishInDayAnswer CheckDishInDay(Session& session, const DishPlacement& placement)
{
    Database* db = session.db();
    Prompt* prompt = session.prompt;
    const bool byMeals = placement.status == MenuComposition::ByMeals;
    const auto failed = [&] {
        if (prompt)
            prompt->message(u"Не удалось проверить, есть ли блюдо в дне. Блюдо не добавлено."_s, Prompt::Icon::Warning);
        return DishInDayAnswer::Failed;
    };
    if (!db)
        return failed();
    QString sql = u"SELECT id FROM plan_menu WHERE id_day = ? AND id_card_recipes = ?"_s;
    QVariantList params { placement.day, placement.card };
    if (byMeals) {
        sql += u" AND id_eating = ?"_s;
        params.append(placement.meal);
    }
    bool other = false;
    if (!Sql::forEachRow(*db, sql, params, [&](const QSqlQuery& q) {
            // While row 15 is edited, finding 15 alone allows the dish, and finding 15 and 20
            // refuses it. In copy mode 15 alone refuses.
            if (placement.copyMode || q.value(0).toLongLong() != placement.recordId)
                other = true;
        }))
        return failed();
    if (!other)
        return DishInDayAnswer::Allowed;
    const auto name = [&](const QString& query, const QString& field, qint64 id) {
        return LookupValue(db, query, field, { id }).text();
    };
    const QString dish = name(u"SELECT cname FROM card_recipes WHERE id = ?"_s, u"cname"_s, placement.card);
    const QString day = name(u"SELECT dname FROM days WHERE id = ?"_s, u"dname"_s, placement.day);
    // The added "а" forms the genitive: "Обед" becomes "для Обеда".
    const QString meal = byMeals
        ? u"для "_s + name(u"SELECT ename FROM eating WHERE id = ?"_s, u"ename"_s, placement.meal) + u"а"_s
        : QString();
    if (prompt)
        prompt->message(u"Выполнение операции невозможно. Блюдо \""_s + dish + u"\" "_s + meal + u" в дне \""_s + day
                + u"\" уже добавлено."_s,
            Prompt::Icon::Warning);
    return DishInDayAnswer::Refused;
}
