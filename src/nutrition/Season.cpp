/*
 * Corrects gross weights for the loss percent of a date's season and seeds the table those
 * percents come from. Rows become whole-month periods in ascending percent, either for every
 * product at once through the kept SeasonLosses or for one product by its own query; both routes
 * end in the same SeasonQuantity arithmetic, which relies on that order. The overlap test stands
 * apart: it works on days rather than months and reads nothing from the database. Reads that fail
 * yield nullopt, so callers can tell them from an unchanged quantity.
 */
#include "nutrition/Season.h"

#include "common/Prompt.h"
#include "common/Rounding.h"
#include "sql/Database.h"
#include "sql/InfSwitch.h"
#include "sql/Sql.h"
#include "sql/SqlRows.h"
#include "sql/TableChanges.h"

#include <QLoggingCategory>
#include <algorithm>

Q_LOGGING_CATEGORY(lcSeason, "edokron.nutrition.season")

namespace {

// A stored month 0..11, with 12 read as January; nullopt for anything else.
std::optional<int> storedMonth(int value)
{
    if (value == 12)
        return 0;
    if (value < 0 || value > 11)
        return std::nullopt;
    return value;
}

// An empty column converts to 0, so an empty month reads as January and an empty percent as no
// loss.
SeasonPeriod periodFromRow(const QVariant& monthStart, const QVariant& monthEnd, const QVariant& percent)
{
    return { monthStart.toInt(), monthEnd.toInt(), percent.toDouble() };
}

struct DefaultPeriod {
    int dayStart;
    int monthStart;
    int dayEnd;
    int monthEnd;
    double percent;
};

// Together the five periods cover the whole year without overlapping: August 20 %, September to
// October 25 %, November to December 30 %, January to February 35 %, March to July 40 %. The order
// here doesn't matter, since the queries sort by percent.
const DefaultPeriod kPotato[]
    = { { 1, 7, 31, 7, 20 }, { 1, 8, 31, 9, 25 }, { 1, 2, 31, 6, 40 }, { 1, 0, 29, 1, 35 }, { 1, 10, 31, 11, 30 } };
const DefaultPeriod kRootVegetable[] = { { 1, 8, 31, 11, 20 }, { 1, 0, 31, 7, 25 } };

// The day of a leap year (1..366) of a stored day and month; days past the month's end are clamped.
int dayOfYear(int day, int month)
{
    // Clamping keeps the date valid for out-of-range input: day 31 of month 1 becomes 29 February,
    // day 60. The year 2000 is used because it is a leap year.
    const int m = std::clamp(month, 0, 11) + 1;
    const QDate first(2000, m, 1);
    return first.addDays(std::clamp(day, 1, first.daysInMonth()) - 1).dayOfYear();
}

// The period as one or two closed intervals of days of the year.
QList<std::pair<int, int>> dayIntervals(const SeasonDays& p)
{
    const int from = dayOfYear(p.dayStart, p.monthStart);
    const int to = dayOfYear(p.dayEnd, p.monthEnd);
    if (from <= to)
        return { { from, to } };
    // A wrapping period is split at the year end: 1 November to 28 February gives 306..366 and
    // 1..59.
    return { { from, 366 }, { 1, to } };
}

} // namespace

bool SeasonPeriodsOverlap(const SeasonDays& a, const SeasonDays& b)
{
    for (const auto& x : dayIntervals(a)) {
        for (const auto& y : dayIntervals(b)) {
            // Both ends are inclusive, so periods that merely touch on one day overlap.
            if (x.first <= y.second && y.first <= x.second)
                return true;
        }
    }
    return false;
}

bool SeasonPeriod::contains(const QDate& date) const
{
    const auto first = storedMonth(monthStart);
    const auto last = storedMonth(monthEnd);
    if (!first || !last || !date.isValid())
        return false;
    // The bounds are built in the date's own year, so a period ending in February ends on the 28th
    // or 29th as that year has it. For November to February, 15 January matches through the end
    // bound and 15 December through the start bound.
    const QDate start(date.year(), *first + 1, 1);
    const QDate startOfLast(date.year(), *last + 1, 1);
    const QDate end(date.year(), *last + 1, startOfLast.daysInMonth());
    if (*first <= *last)
        return start <= date && date <= end;
    // A period across the year end holds the dates of both of its parts.
    return date >= start || date <= end;
}

double SeasonQuantity(const QList<SeasonPeriod>& periodsByPercent, const QDate& date, double quantity)
{
    if (periodsByPercent.isEmpty())
        return quantity;
    // The base percent is the lowest of all the product's periods, whether or not that one holds
    // the date. With a lowest of 20 %, 100 g on a date at 35 % becomes 80 * 100 / 65 = 123.08 g;
    // outside every period it becomes 80 g.
    const double lowest = periodsByPercent.first().percent;
    double current = 0;
    // The first match wins, so where periods overlap the lowest percent applies.
    for (const SeasonPeriod& p : periodsByPercent) {
        if (p.contains(date)) {
            current = p.percent;
            break;
        }
    }
    // Returning here also keeps the division below from having a zero divisor.
    if (current == 100)
        return quantity;
    return Rounding::roundEven((100 - lowest) * quantity / (100 - current), 2);
}

const QList<WatchedTable>& SeasonLosses::keptTables()
{
    // Products are watched because load joins to them: a loss row counts only while its product
    // exists, and id is the one products column the query uses.
    static const QList<WatchedTable> tables { { QStringLiteral("sezon"), {} },
        { QStringLiteral("products"), { QStringLiteral("id") } } };
    return tables;
}

std::optional<SeasonLosses> SeasonLosses::load(Database& db)
{
    // Read by every cost and requirement calculation; entered once a season at most.
    return TableChanges::keptOrRead<SeasonLosses>(
        db, QStringLiteral("seasonLosses"), keptTables(), [&]() -> std::optional<SeasonLosses> {
            SeasonLosses losses;
            // Rows arrive by percent and then idSEZ, so add places each at the end of its
            // product's list, and ties keep the same order as in the single-product query.
            const bool read = Sql::forEachRawRow(db,
                QStringLiteral("SELECT s.id_PRODUCT, s.MES_N, s.MES_O, s.PROZ FROM sezon AS s "
                               "JOIN products AS p ON p.id = s.id_PRODUCT ORDER BY s.PROZ, s.idSEZ"),
                {}, [&](const Sql::RowReader& row) {
                    losses.add(row.int64(0), periodFromRow(row.value(1), row.value(2), row.value(3)));
                });
            if (!read)
                return std::nullopt;
            return losses;
        });
}

void SeasonLosses::add(qint64 productId, const SeasonPeriod& period)
{
    QList<SeasonPeriod>& list = m_periods[productId];
    // Kept in ascending percent, equal percents in the order added.
    const auto at = std::upper_bound(list.begin(), list.end(), period.percent,
        [](double percent, const SeasonPeriod& p) { return percent < p.percent; });
    list.insert(at, period);
}

double SeasonLosses::quantity(const QDate& date, qint64 productId, double quantity) const
{
    // A product without periods keeps its quantity, as an empty list does in SeasonQuantity.
    const QList<SeasonPeriod>* list = periods(productId);
    return list ? SeasonQuantity(*list, date, quantity) : quantity;
}

const QList<SeasonPeriod>* SeasonLosses::periods(qint64 productId) const
{
    const auto it = m_periods.constFind(productId);
    return it == m_periods.constEnd() ? nullptr : &*it;
}

std::optional<double> SeasonQuantity(Database& db, const QDate& date, qint64 productId, double quantity)
{
    // The ordering is a precondition of the calculation, which takes the first period as the
    // lowest percent. An unknown product gives no rows and so an unchanged quantity.
    auto q = Sql::select(db,
        QStringLiteral("SELECT s.MES_N, s.MES_O, s.PROZ FROM sezon AS s "
                       "JOIN products AS p ON p.id = s.id_PRODUCT WHERE s.id_PRODUCT = ? "
                       "ORDER BY s.PROZ, s.idSEZ"),
        { productId });
    if (!q)
        return std::nullopt;
    QList<SeasonPeriod> periods;
    const bool read = Sql::forEachRow(
        *q, [&](const QSqlQuery& row) { periods.append(periodFromRow(row.value(0), row.value(1), row.value(2))); });
    if (!read)
        return std::nullopt;
    return SeasonQuantity(periods, date, quantity);
}

std::optional<bool> SeasonalLossesEnabled(Database& db)
{
    return InfSwitch(&db, QStringLiteral("Sezonnost"));
}

void CheckSeasonTable(Database& db, Prompt* prompt)
{
    const auto count = CountRows(&db, QStringLiteral("SELECT * FROM sezon"));
    if (!count || *count != 0)
        return;
    auto products = Sql::select(db, QStringLiteral("SELECT id, pname FROM products ORDER BY pname COLLATE NAMES, id"));
    if (!products)
        return;
    QList<std::pair<qint64, QString>> named;
    const bool read = Sql::forEachRow(*products, [&](const QSqlQuery& row) {
        // Lowercased because the search below is case-sensitive and its fragments are in lower
        // case.
        named.append({ row.value(0).toLongLong(), row.value(1).toString().toLower() });
    });
    if (!read)
        return;

    // Points into the default tables by range, as they differ in length: five periods for potato,
    // two shared by the root vegetables.
    struct Fragment {
        QString text;
        const DefaultPeriod* begin;
        const DefaultPeriod* end;
    };
    const Fragment fragments[] = { { QStringLiteral("картофель"), std::begin(kPotato), std::end(kPotato) },
        { QStringLiteral("морковь"), std::begin(kRootVegetable), std::end(kRootVegetable) },
        { QStringLiteral("свекла"), std::begin(kRootVegetable), std::end(kRootVegetable) } };
    TransactionGuard tx(db);
    if (!tx.active())
        return;
    int added = 0;
    for (const Fragment& f : fragments) {
        // A name holding two of the fragments receives the periods of both.
        for (const auto& [id, lowerName] : named) {
            if (!lowerName.contains(f.text))
                continue;
            for (const DefaultPeriod* p = f.begin; p != f.end; ++p) {
                // A row that cannot be written is left out; the others still go in.
                if (Sql::execute(db,
                        QStringLiteral("INSERT INTO sezon (id_PRODUCT, DAY_N, MES_N, DAY_O, MES_O, PROZ) "
                                       "VALUES (?, ?, ?, ?, ?, ?)"),
                        { id, p->dayStart, p->monthStart, p->dayEnd, p->monthEnd, p->percent }))
                    ++added;
            }
        }
    }
    if (!tx.commit()) {
        qCWarning(lcSeason) << "default seasonal loss rows were not saved";
        return;
    }
    // Asked only after the commit succeeded and if at least one row went in.
    if (added > 0 && prompt)
        prompt->message(QStringLiteral("Проверьте, пожалуйста, справочник \"Сезонные проценты потерь\" на ввод "
                                       "корректных данных, если Вы будете использовать при расчетах сезонность."),
            Prompt::Icon::Information);
}
