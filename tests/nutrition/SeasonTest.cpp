// Seasonal correction of gross weights.
#include "nutrition/Season.h"
#include "NutritionFixture.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <gtest/gtest.h>

namespace {

// The default potato periods, in ascending percent as they are read.
const QList<SeasonPeriod> kPotato = { { 7, 7, 20 }, { 8, 9, 25 }, { 10, 11, 30 }, { 0, 1, 35 }, { 2, 6, 40 } };

// The corrected weight is quantity x (100 - base) / (100 - percent), rounded to two decimals. The
// base is the lowest percent of the product's periods, which stands first in the list, and the
// percent is that of the first period holding the month of the date. Months count from 0: 1 March
// is month 2, falls in the period 2 to 6 at 40 %, and gives 100 x 80 / 60 = 133.33.
TEST(SeasonQuantityTest, CorrectsByThePeriodOfTheDate)
{
    struct Case {
        const char* name;
        QList<SeasonPeriod> periods;
        QDate date;
        double expected; // for a quantity of 100
    };
    // A period whose first month is greater than its last runs across the year end: 10 to 1 holds
    // November to February. With no period for the date the percent is 0, so 100 x 80 / 100 = 80.
    // A period of 100 % would make the divisor zero, so the quantity is returned as it is. Where
    // periods overlap, the ascending order decides: 25 is met before 35, and 75 / 75 leaves 100.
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
    // The higher percent goes in first on purpose. If the order of entry were kept, 35 would
    // become the base and January would give 100 instead of 123.08.
    losses.add(1, { 0, 1, 35 });
    losses.add(1, { 7, 7, 20 });
    losses.add(2, { 0, 11, 50 });
    EXPECT_DOUBLE_EQ(losses.quantity(QDate(2025, 1, 15), 1, 100), 123.08);
    // A single period is its own base, so the percents cancel out whatever their size.
    EXPECT_DOUBLE_EQ(losses.quantity(QDate(2025, 1, 15), 2, 100), 100);
    // Product 3 has no periods, and its quantity comes back untouched, with the third decimal
    // kept.
    EXPECT_DOUBLE_EQ(losses.quantity(QDate(2025, 1, 15), 3, 12.345), 12.345);
}

} // namespace

namespace {

// Gives each row as one text, "name day.month-day.month percent", in the order the rows were
// added, so a whole table can be compared with a list. The join leaves out rows whose product does
// not exist.
QStringList seasonRows(NutritionDb& data)
{
    QStringList rows;
    auto q = Sql::select(data.db(),
        QStringLiteral("SELECT p.PNAME, s.DAY_N, s.MES_N, s.DAY_O, s.MES_O, s.PROZ FROM "
                       "sezon AS s JOIN products AS p ON p.id = s.id_PRODUCT "
                       "ORDER BY s.idSEZ"));
    while (q && q->next())
        rows.append(QStringLiteral("%1 %2.%3-%4.%5 %6")
                        .arg(q->value(0).toString())
                        .arg(q->value(1).toInt())
                        .arg(q->value(2).toInt())
                        .arg(q->value(3).toInt())
                        .arg(q->value(4).toInt())
                        .arg(q->value(5).toDouble()));
    return rows;
}

// A product gets the rows of every fragment its name contains. The months are those of the table,
// counted from 0, so "1.0-29.1" runs from 1 January to 29 February.
TEST(CheckSeasonTableTest, FillsAnEmptyTableByNameFragments)
{
    TestEnvironment env;
    NutritionDb data(env);
    const qint64 kg = data.unit(1000);
    data.product(QStringLiteral("Картофель"), kg);
    data.product(QStringLiteral("Морковь молодая"), kg);
    data.product(QStringLiteral("Свёкла"), kg); // written with ё: no fragment matches
    // Holds two fragments, carrot and beet, and so gets both sets of rows; the two sets are equal,
    // and neither is dropped as a duplicate.
    data.product(QStringLiteral("Салат: морковь, свекла"), kg);
    data.product(QStringLiteral("Капуста"), kg);
    CheckSeasonTable(data.db(), &env.prompt());

    const QStringList expected = {
        QStringLiteral("Картофель 1.7-31.7 20"),
        QStringLiteral("Картофель 1.8-31.9 25"),
        QStringLiteral("Картофель 1.2-31.6 40"),
        QStringLiteral("Картофель 1.0-29.1 35"),
        QStringLiteral("Картофель 1.10-31.11 30"),
        QStringLiteral("Морковь молодая 1.8-31.11 20"),
        QStringLiteral("Морковь молодая 1.0-31.7 25"),
        QStringLiteral("Салат: морковь, свекла 1.8-31.11 20"),
        QStringLiteral("Салат: морковь, свекла 1.0-31.7 25"),
        QStringLiteral("Салат: морковь, свекла 1.8-31.11 20"),
        QStringLiteral("Салат: морковь, свекла 1.0-31.7 25"),
    };
    EXPECT_EQ(seasonRows(data), expected);
    // One message for the whole filling, however many products received rows.
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_EQ(env.prompt().messages[0].text,
        QStringLiteral("Проверьте, пожалуйста, справочник \"Сезонные проценты потерь\" на ввод корректных "
                       "данных, если Вы будете использовать при расчетах сезонность."));
}

TEST(CheckSeasonTableTest, LeavesATableWithRowsAlone)
{
    TestEnvironment env;
    NutritionDb data(env);
    const qint64 potato = data.product(QStringLiteral("Картофель"), data.unit(1000));
    // The product's name would match a fragment, so only the row already in the table can keep the
    // default periods from being added.
    data.insert(QStringLiteral("sezon"),
        { { QStringLiteral("id_PRODUCT"), potato }, { QStringLiteral("MES_N"), 0 }, { QStringLiteral("MES_O"), 11 },
            { QStringLiteral("PROZ"), 10 } });
    CheckSeasonTable(data.db(), &env.prompt());
    EXPECT_EQ(seasonRows(data).size(), 1);
    EXPECT_TRUE(env.prompt().messages.isEmpty());
}

TEST(CheckSeasonTableTest, NothingToAddShowsNothing)
{
    TestEnvironment env;
    NutritionDb data(env);
    data.product(QStringLiteral("Капуста"), data.unit(1000));
    CheckSeasonTable(data.db(), &env.prompt());
    // No name matches, so the table stays empty, and the request to check it is not shown either.
    EXPECT_TRUE(seasonRows(data).isEmpty());
    EXPECT_TRUE(env.prompt().messages.isEmpty());
}

TEST(SeasonQuantityDbTest, ReadsTheProductsRowsAndTheSwitch)
{
    TestEnvironment env;
    NutritionDb data(env);
    const qint64 potato = data.product(QStringLiteral("Картофель"), data.unit(1000));
    const qint64 cabbage = data.product(QStringLiteral("Капуста"), data.unit(1000));
    // Fills the default potato periods that the figures below depend on; the cabbage gets none.
    CheckSeasonTable(data.db());
    EXPECT_EQ(SeasonQuantity(data.db(), QDate(2025, 1, 15), potato, 100), 123.08);
    // A product without rows keeps its quantity.
    EXPECT_EQ(SeasonQuantity(data.db(), QDate(2025, 1, 15), cabbage, 100), 100);
    const auto table = SeasonLosses::load(data.db());
    ASSERT_TRUE(table);
    // May is month 4, in the 40 % period: 100 x 80 / 60. The table loaded at once must agree with
    // the rows read per product.
    EXPECT_DOUBLE_EQ(table->quantity(QDate(2025, 5, 15), potato, 100), 133.33);

    // The quantities above were corrected while the switch was off, so SeasonQuantity does not
    // look at it; a caller has to ask for the switch itself.
    EXPECT_EQ(SeasonalLossesEnabled(data.db()), false);
    data.setSeasonalLosses(true);
    EXPECT_EQ(SeasonalLossesEnabled(data.db()), true);
}

} // namespace

// Both end days belong to a period, so sharing one day is an overlap. A period that starts later
// in the year than it ends covers the end of one year and the start of the next: { 1, 10, 15, 1 }
// is 1 November to 15 February, and meets 10 to 20 January as well as 1 to 5 December.
TEST(SeasonPeriodsOverlapTest, ComparesDaysOfTheYearAcrossTheYearEnd)
{
    struct Case {
        const char* name;
        // Day before month, first the start and then the end.
        SeasonDays a;
        SeasonDays b;
        bool overlap;
    };
    // Months are 0 (January) .. 11 (December).
    const Case cases[] = {
        { "inside another period", { 20, 2, 25, 2 }, { 1, 1, 15, 3 }, true },
        { "across a month end", { 5, 1, 8, 1 }, { 15, 0, 10, 1 }, true },
        { "touching on one day", { 1, 0, 10, 0 }, { 10, 0, 20, 0 }, true },
        { "next day", { 1, 0, 10, 0 }, { 11, 0, 20, 0 }, false },
        { "wrap against its tail", { 1, 10, 15, 1 }, { 10, 0, 20, 0 }, true },
        { "wrap against its head", { 1, 10, 15, 1 }, { 1, 11, 5, 11 }, true },
        { "wrap against the summer", { 1, 10, 15, 1 }, { 1, 5, 31, 7 }, false },
        { "two wraps", { 1, 11, 5, 0 }, { 20, 11, 1, 1 }, true },
        { "29 February against 1 March", { 29, 1, 29, 1 }, { 1, 2, 31, 2 }, false },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SeasonPeriodsOverlap(c.a, c.b), c.overlap) << c.name;
        // The answer must not depend on which period is given first, which matters most when only
        // one of them crosses the year end.
        EXPECT_EQ(SeasonPeriodsOverlap(c.b, c.a), c.overlap) << c.name << " (reversed)";
    }
}
