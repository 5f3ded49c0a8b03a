// The sale-by date of a lot from its production date and the product's storage period.
#include "recordcard/SaleByDate.h"

#include <gtest/gtest.h>

using namespace SaleByDate;

namespace {

// Hours count in full days, so 40 hours add one day and 48 add two. Months and years keep the day
// of the month where it exists and otherwise fall back to the last day: 31 January plus one month
// is 28 February 2026, but 29 February in 2028.
TEST(SaleByDateTest, EveryUnit)
{
    const struct {
        QDate produced;
        qint64 storage;
        int unit;
        QDate expected;
    } cases[] = {
        { QDate(2026, 1, 10), 23, Hours, QDate(2026, 1, 10) },
        { QDate(2026, 1, 10), 24, Hours, QDate(2026, 1, 11) },
        { QDate(2026, 1, 10), 36, Hours, QDate(2026, 1, 11) },
        { QDate(2026, 1, 10), 40, Hours, QDate(2026, 1, 11) },
        { QDate(2026, 1, 10), 48, Hours, QDate(2026, 1, 12) },
        { QDate(2026, 1, 10), 72, Hours, QDate(2026, 1, 13) },
        { QDate(2026, 1, 10), 0, Days, QDate(2026, 1, 10) },
        { QDate(2026, 1, 30), 5, Days, QDate(2026, 2, 4) },
        { QDate(2026, 12, 30), 3, Days, QDate(2027, 1, 2) },
        { QDate(2026, 1, 10), 2, Weeks, QDate(2026, 1, 24) },
        { QDate(2026, 1, 31), 1, Months, QDate(2026, 2, 28) },
        { QDate(2028, 1, 31), 1, Months, QDate(2028, 2, 29) },
        { QDate(2026, 3, 31), 1, Months, QDate(2026, 4, 30) },
        { QDate(2026, 11, 15), 3, Months, QDate(2027, 2, 15) },
        { QDate(2028, 2, 29), 1, Years, QDate(2029, 2, 28) },
        { QDate(2028, 2, 29), 4, Years, QDate(2032, 2, 29) },
        { QDate(2026, 6, 1), 2, Years, QDate(2028, 6, 1) },
    };
    for (const auto& c : cases) {
        // Puts date, amount and unit into the failure text, as the rows have no names.
        SCOPED_TRACE(c.produced.toString(Qt::ISODate).toStdString() + " + " + std::to_string(c.storage) + " unit "
            + std::to_string(c.unit));
        EXPECT_EQ(fromProduction(c.produced, c.storage, c.unit), c.expected);
    }
}

TEST(SaleByDateTest, AnUnknownUnitLeavesTheDateAlone)
{
    // None of these numbers is a unit. The empty result, unlike the production date given back,
    // lets a caller tell "not computed" from a storage period of 0.
    for (int unit : { 0, 6, -1 })
        EXPECT_EQ(fromProduction(QDate(2026, 1, 10), 5, unit), std::nullopt);
}

} // namespace
