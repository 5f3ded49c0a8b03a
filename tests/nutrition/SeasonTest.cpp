// Seasonal correction of gross weights.
#include "nutrition/Season.h"

#include <gtest/gtest.h>

namespace {

// The default potato periods, in ascending percent as they are read.
const QList<SeasonPeriod> kPotato = { { 7, 7, 20 }, { 8, 9, 25 }, { 10, 11, 30 }, { 0, 1, 35 }, { 2, 6, 40 } };

TEST(SeasonQuantityTest, CorrectsByThePeriodOfTheDate)
{
    struct Case {
        const char* name;
        QList<SeasonPeriod> periods;
        QDate date;
        double expected; // for a quantity of 100
    };
    const Case cases[] = {
        { "January: 100 x 80 / 65", kPotato, QDate(2025, 1, 15), 123.08 },
        { "August is the base period", kPotato, QDate(2025, 8, 10), 100 },
        { "another year uses its own periods", kPotato, QDate(2031, 1, 15), 123.08 },
        { "last day of a month is in its period", kPotato, QDate(2024, 2, 29), 123.08 },
        { "first day of a month is in its period", kPotato, QDate(2025, 3, 1), 133.33 },
        { "December", kPotato, QDate(2025, 12, 31), 114.29 },
        { "outside every period counts as 0 %", { { 7, 7, 20 } }, QDate(2025, 4, 1), 80 },
        { "a period across the year end holds December", { { 7, 7, 20 }, { 10, 1, 35 } }, QDate(2025, 12, 15), 123.08 },
        { "a period across the year end holds February", { { 7, 7, 20 }, { 10, 1, 35 } }, QDate(2025, 2, 15), 123.08 },
        { "a period across the year end leaves April out", { { 7, 7, 20 }, { 10, 1, 35 } }, QDate(2025, 4, 15), 80 },
        { "month 12 reads as January", { { 7, 7, 20 }, { 12, 12, 35 } }, QDate(2025, 1, 15), 123.08 },
        { "a month out of range matches nothing", { { 7, 7, 20 }, { 13, 13, 35 } }, QDate(2025, 1, 15), 80 },
        { "a period of 100 % leaves the quantity", { { 7, 7, 20 }, { 0, 0, 100 } }, QDate(2025, 1, 15), 100 },
        { "overlapping periods: the lower percent wins", { { 0, 11, 25 }, { 0, 0, 35 } }, QDate(2025, 1, 15), 100 },
        { "no periods leave the quantity", {}, QDate(2025, 1, 15), 100 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(SeasonQuantity(c.periods, c.date, 100), c.expected);
    }
}

TEST(SeasonQuantityTest, TableKeepsEachProductsPeriodsInPercentOrder)
{
    SeasonLosses losses;
    losses.add(1, { 0, 1, 35 });
    losses.add(1, { 7, 7, 20 });
    losses.add(2, { 0, 11, 50 });
    EXPECT_DOUBLE_EQ(losses.quantity(QDate(2025, 1, 15), 1, 100), 123.08);
    EXPECT_DOUBLE_EQ(losses.quantity(QDate(2025, 1, 15), 2, 100), 100);
    EXPECT_DOUBLE_EQ(losses.quantity(QDate(2025, 1, 15), 3, 12.345), 12.345);
}

} // namespace
