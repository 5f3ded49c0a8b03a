// Seasonal losses: the gross weight of a vegetable whose peeling loss grows in storage is corrected
// by the loss percent of the season of a date (table SEZON), and an empty table gets default rows.
#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <optional>

class Database;
struct WatchedTable;
class Prompt;

// One SEZON row: whole months from monthStart to monthEnd (0 = January .. 11 = December; a stored 12
// reads as January) and the loss percent in that period. A period whose start month lies after its
// end month wraps the year end (November to February).
struct SeasonPeriod {
    int monthStart = 0;
    int monthEnd = 0;
    double percent = 0;

    [[nodiscard]] bool contains(const QDate& date) const;
};

// A period of the year given by days: from day `dayStart` of month `monthStart` to day `dayEnd` of
// month `monthEnd` (months 0 = January .. 11 = December, as SEZON stores them). A period whose start
// lies after its end wraps the year end.
struct SeasonDays {
    int dayStart = 1;
    int monthStart = 0;
    int dayEnd = 1;
    int monthEnd = 0;
};

// Whether two periods of the year share at least one day. Days are counted in a leap year, so
// 29 February is a day of its own; a period wrapping the year end is two intervals. Used by the
// checks of seasonal losses and by their bulk copy, so both refuse the same periods.
[[nodiscard]] bool SeasonPeriodsOverlap(const SeasonDays& a, const SeasonDays& b);

// The correction over one product's periods, given in ascending percent: the gross weight written for
// the lowest percent becomes the one that yields the same net weight at the percent of the period
// holding the date, rounded to 2 decimals. A date outside every period counts as 0 %; no periods,
// or a period of 100 %, leave the quantity unchanged.
double SeasonQuantity(const QList<SeasonPeriod>& periodsByPercent, const QDate& date, double quantity);

// The whole seasonal loss table read once, for operations that correct many quantities.
class SeasonLosses {
public:
    [[nodiscard]] static std::optional<SeasonLosses> load(Database& db);
    // The tables whose writes make load read again.
    static const QList<WatchedTable>& keptTables();

    void add(qint64 productId, const SeasonPeriod& period);
    double quantity(const QDate& date, qint64 productId, double quantity) const;
    // The product's periods in ascending percent, or null when it has none.
    const QList<SeasonPeriod>* periods(qint64 productId) const;

private:
    QHash<qint64, QList<SeasonPeriod>> m_periods; // per product, ascending percent
};

// The correction of one quantity of one product at a date; nullopt when the table cannot be read.
[[nodiscard]] std::optional<double> SeasonQuantity(Database& db, const QDate& date, qint64 productId, double quantity);

// The switch INF.Sezonnost that turns the correction on (callers test it; SeasonQuantity does not).
// Absent or empty counts as off; nullopt when it cannot be read.
[[nodiscard]] std::optional<bool> SeasonalLossesEnabled(Database& db);

// Fills an empty SEZON with the default periods of every product whose name holds "картофель",
// "морковь" or "свекла", and then asks the person, through `prompt` when given, to check the table.
// Does nothing when the table has rows or cannot be counted.
void CheckSeasonTable(Database& db, Prompt* prompt = nullptr);
