/*
 * Loads the planned dishes or days of one menu type and turns them into list rows, asking the
 * repetition rule about a dish and a day at a time. Both entry points finish their queries before
 * they build a RepeatRule, which lives for one call and so keeps the neighbours of a day no longer
 * than that. A failed query or check drops the rows built so far: the caller gets nullopt, never a
 * partial list.
 */
#include "analysis/DishRepeats.h"

#include "planmenu/DishRepetition.h"
#include "sql/Sql.h"

#include <QHash>

namespace {

// The repetition rule, with each day's neighbours read once.
class RepeatRule {
public:
    RepeatRule(Database& db, qint64 menuType)
        : m_db(db)
        , m_menuType(menuType)
    {
    }

    // Whether the dish repeats at the day; nullopt when it cannot be told (logged).
    std::optional<bool> repeats(qint64 card, qint64 day)
    {
        // The cache is keyed by the day alone, which is enough because one RepeatRule serves one
        // menu type. A failed lookup is not stored.
        auto found = m_days.constFind(day);
        if (found == m_days.cend()) {
            const std::optional<AdjacentDays> days = FindAdjacentDays(m_db, m_menuType, day);
            if (!days)
                return std::nullopt;
            found = m_days.insert(day, *days);
        }
        // The day's own plan row is saved already: a second one on the day is a repetition.
        return DishOnAdjacentDays(m_db, m_menuType, *found, card, day, true, true, 0);
    }

private:
    Database& m_db;
    qint64 m_menuType;
    QHash<qint64, AdjacentDays> m_days;
};

AnalysisRow markedIf(AnalysisRow row, bool marked)
{
    if (marked) {
        row.look = RowLook::Bold;
        row.red = true;
    }
    return row;
}

} // namespace

std::optional<AnalysisRows> DishRepetitionRows(Database& db, qint64 menuType)
{
    struct Dish {
        qint64 id;
        QString number, cname;
        QList<qint64> days;
    };
    QList<Dish> dishes;
    // Holds positions rather than pointers, since appending to the list may move its elements.
    QHash<qint64, qsizetype> index;
    bool ok = Sql::forEachRow(db,
        QStringLiteral("SELECT DISTINCT c.id, c.cname, ifnull(c.number, ''), ifnull(c.numrec, '') FROM plan_menu p "
                       "JOIN days d ON d.id = p.id_day JOIN card_recipes c ON c.id = p.id_card_recipes "
                       "WHERE d.id_type_menu = ? ORDER BY c.cname, c.id"),
        { menuType }, [&](const QSqlQuery& row) {
            // The size is taken before the append, so it is the position of the dish about to be
            // added: 0 for the first.
            index.insert(row.value(0).toLongLong(), dishes.size());
            dishes.append({ row.value(0).toLongLong(), CardNumberText(row.value(2).toString(), row.value(3).toString()),
                row.value(1).toString(), {} });
        });
    ok = ok
        && Sql::forEachRow(db,
            QStringLiteral("SELECT p.id_card_recipes, p.id_day FROM plan_menu p JOIN days d ON d.id = p.id_day "
                           "WHERE d.id_type_menu = ? ORDER BY p.id"),
            { menuType }, [&](const QSqlQuery& row) {
                const auto at = index.constFind(row.value(0).toLongLong());
                // The first query joins card_recipes, so a plan row whose card is missing there
                // has no entry and is passed over.
                if (at != index.cend())
                    dishes[*at].days.append(row.value(1).toLongLong());
            });
    if (!ok)
        return std::nullopt;

    RepeatRule rule(db, menuType);
    AnalysisRows rows;
    for (const Dish& dish : dishes) {
        bool repeated = false;
        for (qint64 day : dish.days) {
            const std::optional<bool> repeats = rule.repeats(dish.id, day);
            if (!repeats)
                return std::nullopt;
            // The single = is meant: it stores the answer and tests it. With days 3, 8 and 12 and
            // a repeat at 8, day 12 is not asked about.
            if ((repeated = *repeats))
                break;
        }
        AnalysisRow row { { AnalysisCellText(dish.number), AnalysisCellText(dish.cname), QString::number(dish.id) } };
        row.key = dish.id;
        rows.append(markedIf(row, repeated));
    }
    return rows;
}

std::optional<AnalysisRows> DishServingDays(Database& db, qint64 menuType, qint64 card)
{
    // A dish planned twice on one day stands here twice, so row keys may repeat.
    QList<std::pair<qint64, QString>> days;
    const bool ok = Sql::forEachRow(db,
        QStringLiteral("SELECT d.id, d.dname FROM plan_menu p JOIN days d ON d.id = p.id_day "
                       "WHERE p.id_card_recipes = ? AND d.id_type_menu = ? ORDER BY d.id, p.id"),
        { card, menuType }, [&](const QSqlQuery& row) {
            days.append({ row.value(0).toLongLong(), row.value(1).toString() });
        });
    if (!ok)
        return std::nullopt;
    RepeatRule rule(db, menuType);
    AnalysisRows rows;
    for (const auto& [day, dname] : days) {
        const std::optional<bool> repeats = rule.repeats(card, day);
        if (!repeats)
            return std::nullopt;
        AnalysisRow row { { AnalysisCellText(dname) } };
        row.key = day;
        rows.append(markedIf(row, *repeats));
    }
    return rows;
}
