// Sale-by dates from a product's storage period.
#include "store/ExpiryDate.h"
#include "NutritionFixture.h"

#include <gtest/gtest.h>

namespace {

// The time defaults to midnight, so cases about whole days can leave it out.
QDateTime at(int y, int m, int d, int h = 0, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

TEST(ExpiryDateTest, AddsTheStoragePeriod)
{
    struct Case {
        const char* name;
        QDateTime start;
        // Count and unit are variants because both can be missing, as in a NULL column; a missing
        // one leaves the start unchanged.
        QVariant count;
        QVariant unit;
        QDateTime expected;
    };
    // The units that move the date are 1 hours, 2 days, 3 weeks, 4 months and 5 years. 36 hours
    // from midnight on 1 March give noon on 2 March. Months and years clip to the last day of the
    // target month. A result past the year 9999 gives back the start, and the count 2147483647
    // checks that a huge period does the same.
    const Case cases[] = {
        { "a month from the 31st ends the shorter month", at(2025, 1, 31), 1, 4, at(2025, 2, 28) },
        { "a year from 29 February", at(2024, 2, 29), 1, 5, at(2025, 2, 28) },
        { "hours move the date", at(2025, 3, 1), 36, 1, at(2025, 3, 2, 12) },
        { "weeks", at(2025, 3, 1), 2, 3, at(2025, 3, 15) },
        { "days keep the time of day", at(2025, 3, 1, 10, 30), 10, 2, at(2025, 3, 11, 10, 30) },
        { "a negative period goes back", at(2025, 3, 1), -3, 2, at(2025, 2, 26) },
        { "unit 0 keeps the start", at(2025, 3, 1), 10, 0, at(2025, 3, 1) },
        { "an unknown unit keeps the start", at(2025, 3, 1), 10, 6, at(2025, 3, 1) },
        { "no unit keeps the start", at(2025, 3, 1), 10, QVariant(), at(2025, 3, 1) },
        { "no count keeps the start", at(2025, 3, 1), QVariant(), 2, at(2025, 3, 1) },
        { "beyond the last date keeps the start", at(9999, 12, 31), 1, 2, at(9999, 12, 31) },
        { "far beyond keeps the start", at(2025, 3, 1), 2147483647, 5, at(2025, 3, 1) },
    };
    for (const Case& c : cases) {
        // Names the case in a failure message; EXPECT_EQ then lets the remaining cases run.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AddStoragePeriod(c.start, c.count, c.unit), c.expected);
    }
}

} // namespace

namespace {

TEST(ExpiryDateTest, ReadsTheProductsPeriod)
{
    TestEnvironment env;
    NutritionDb data(env);
    // A period of 3 in unit 2, that is three days: received on 1 March at 9:00, the milk expires
    // on 4 March at 9:00.
    const qint64 milk = data.product(QStringLiteral("Молоко"), data.unit(1000),
        { { QStringLiteral("time_storage"), 3 }, { QStringLiteral("time_period"), 2 } });
    EXPECT_EQ(ExpiryDate(data.db(), milk, at(2025, 3, 1, 9)), at(2025, 3, 4, 9));
    // No product has this id, so there is no period to add and the start comes back.
    EXPECT_EQ(ExpiryDate(data.db(), milk + 100, at(2025, 3, 1, 9)), at(2025, 3, 1, 9));
}

} // namespace
