// The cost of a dish at planned and at delivery prices, from its recipe or a menu-requirement.
#include "nutrition/DishCost.h"
#include "NutritionFixture.h"
#include "nutrition/Season.h"
#include "sql/Database.h"

#include <gtest/gtest.h>

namespace {

class DishCostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kg = data.unit(1000);
        adults = data.insert(QStringLiteral("type_eating"), { { QStringLiteral("status"), -1 } });
        // Soup: 40 g of beef per 100 g, and 50 g of broth whose 100 g take 40 g of bones.
        beef = data.product(QStringLiteral("Говядина"), kg, { { QStringLiteral("plpris"), 500 } });
        bones = data.product(QStringLiteral("Кости"), kg, { { QStringLiteral("plpris"), 100 } });
        salt = data.product(QStringLiteral("Соль"), kg);
        soup = data.dish(QStringLiteral("Суп"));
        broth = data.dish(QStringLiteral("Бульон"));
        data.productLine(soup, beef, 40, 30);
        data.nestedLine(soup, broth, 50);
        data.productLine(broth, bones, 40, 20);
        data.productLine(broth, salt, 1, 1);
    }
    void lot(qint64 product, double costPerKg, qint64 store = 1, const char* date = "2025-06-01")
    {
        const qint64 receipt = data.insert(QStringLiteral("receipt"),
            { { QStringLiteral("rdate"), QString::fromUtf8(date) }, { QStringLiteral("status"), -1 } });
        data.insert(QStringLiteral("storage"),
            { { QStringLiteral("id_product"), product }, { QStringLiteral("id_receipt"), receipt },
                { QStringLiteral("cost"), costPerKg }, { QStringLiteral("id_ed_izmer"), kg },
                { QStringLiteral("IDSS"), store } });
    }
    void requirementLine(const QString& table, qint64 requirement, qint64 product, qint64 meal, double kol)
    {
        const bool working = table.endsWith(QLatin1Char('1'));
        data.insert(table,
            { { working ? QStringLiteral("IDM1") : QStringLiteral("IDM"), requirement },
                { QStringLiteral("id_product"), product }, { QStringLiteral("id_type_eating"), adults },
                { QStringLiteral("id_eating"), meal }, { QStringLiteral("id_card"), soup },
                { QStringLiteral("output"), 250 }, { QStringLiteral("kol"), kol } });
    }
    // Potato with the default seasonal periods, in a dish of its own (100 g per 100 g).
    qint64 potatoDish(double pricePerKg)
    {
        const qint64 potato
            = data.product(QStringLiteral("Картофель"), kg, { { QStringLiteral("plpris"), pricePerKg } });
        CheckSeasonTable(data.db());
        const qint64 dish = data.dish(QStringLiteral("Пюре"));
        data.productLine(dish, potato, 100, 75);
        lot(potato, pricePerKg, 1, "2024-06-01");
        return dish;
    }

    TestEnvironment env;
    NutritionDb data { env };
    qint64 kg = 0, adults = 0, beef = 0, bones = 0, salt = 0, soup = 0, broth = 0;
};

TEST_F(DishCostTest, PortionAtPlannedPricesThroughNestedDishes)
{
    // 100 g of beef at 0.5 and, in 125 g of broth, 50 g of bones at 0.1; salt has no price.
    EXPECT_EQ(CardCostPlanned(env.session(), soup, 250, true, QDate(2025, 1, 15)), 55);
    EXPECT_EQ(CardCostPlanned(env.session(), data.dish(QStringLiteral("Пусто")), 250, true, QDate(2025, 1, 15)), 0);
}

TEST_F(DishCostTest, PlannedCostRoundsLinesUnlessSeasonallyCorrected)
{
    const qint64 mash = potatoDish(33.33333);
    const QDate august(2025, 8, 10), january(2025, 1, 15);
    // Without the correction: 100 g x 0.03333333 = 3.333333, rounded per line to 3.333.
    EXPECT_EQ(CardCostPlanned(env.session(), mash, 100, true, january), 3.333);
    data.setSeasonalLosses(true);
    // With it: the unrounded sum; corrected in grams (123.08 g in January) before the unit.
    EXPECT_DOUBLE_EQ(*CardCostPlanned(env.session(), mash, 100, true, august), 0.1 * 33.33333);
    EXPECT_DOUBLE_EQ(*CardCostPlanned(env.session(), mash, 100, true, january), 0.12308 * 33.33333);
    // The caller may refuse the correction.
    EXPECT_EQ(CardCostPlanned(env.session(), mash, 100, false, january), 3.333);
}

TEST_F(DishCostTest, PlannedCostOfMenuRequirementLinesCountsMealsOnce)
{
    for (const QString& table : { QStringLiteral("MENUTR_POINT1"), QStringLiteral("MENUTR_POINT") }) {
        requirementLine(table, 7, beef, 1, 100);
        requirementLine(table, 7, beef, 2, 100);
        requirementLine(table, 7, bones, 1, 50);
        requirementLine(table, 8, beef, 1, 1000);
    }
    for (bool working : { true, false }) {
        SCOPED_TRACE(working);
        const MenuRequirementLines lines { 7, adults, working };
        EXPECT_EQ(CardCostPlanned(env.session(), soup, 0, true, QDate(2025, 1, 15), lines), 55);
    }
}

TEST_F(DishCostTest, PortionAtDeliveryPrices)
{
    lot(beef, 600, 1);
    lot(bones, 200, 2);
    const QDate june(2025, 6, 10);
    EXPECT_EQ(CardCostLastDelivery(env.session(), 0, soup, 250, june), 70);
    EXPECT_EQ(CardCostLastDelivery(env.session(), 1, soup, 250, june), 60);
    EXPECT_EQ(CardCostLastDelivery(env.session(), 0, soup, 250, QDate(2025, 5, 31)), 0);
}

TEST_F(DishCostTest, DeliveryCostIsSeasonallyCorrectedPerLine)
{
    const qint64 mash = potatoDish(30);
    data.setSeasonalLosses(true);
    // January: 123.08 g at 0.03 = 3.6924, rounded to 3.692.
    EXPECT_EQ(CardCostLastDelivery(env.session(), 0, mash, 100, QDate(2025, 1, 15)), 3.692);
}

TEST_F(DishCostTest, DeliveryCostOfMenuRequirementLinesTakesOneMeal)
{
    lot(beef, 600);
    requirementLine(QStringLiteral("MENUTR_POINT"), 7, salt, 1, 5); // no price: does not choose the meal
    requirementLine(QStringLiteral("MENUTR_POINT"), 7, beef, 3, 90);
    requirementLine(QStringLiteral("MENUTR_POINT"), 7, beef, 2, 100);
    const MenuRequirementLines lines { 7, adults, false };
    EXPECT_EQ(CardCostLastDelivery(env.session(), 0, soup, 0, QDate(2025, 6, 10), lines), 60);
}

TEST_F(DishCostTest, CostPer100gOfOutput)
{
    // 40 g of beef at 0.5, and 50 g of broth costing 4 per 100 g.
    EXPECT_EQ(CardCostByPlannedPrices(env.session(), soup), 22);
    EXPECT_EQ(CardCostByPlannedPrices(env.session(), broth), 4);
    EXPECT_EQ(CardCostByPlannedPrices(env.session(), data.dish(QStringLiteral("Пусто"))), 0);
    // Today is in December: 30 % against the base 20 %, 114.29 g for 100 g.
    const qint64 mash = potatoDish(30);
    data.setSeasonalLosses(true);
    EXPECT_EQ(CardCostByPlannedPrices(env.session(), mash), 3.429);
}

TEST_F(DishCostTest, CostPer100gTakesTheNestedDishsRoundedCost)
{
    const qint64 spice = data.product(QStringLiteral("Пряность"), kg, { { QStringLiteral("plpris"), 1000 } });
    const qint64 inner = data.dish(QStringLiteral("Смесь"));
    data.productLine(inner, spice, 0.12345, 0.12345); // 0.12345, kept as 0.123
    const qint64 outer = data.dish(QStringLiteral("Соус"));
    data.productLine(outer, spice, 0.0004, 0.0004);
    data.nestedLine(outer, inner, 100);
    // 0.0004 + 0.123 = 0.1234 gives 0.123; the unrounded 0.12385 would give 0.124.
    EXPECT_EQ(CardCostByPlannedPrices(env.session(), outer), 0.123);
}

TEST_F(DishCostTest, CostPer100gLeavesACycleOutAndSaysSo)
{
    data.nestedLine(broth, soup, 10);
    DishCosts costs(env.session());
    // Each dish is costed with the other inside it once, and the cycle is cut where it closes.
    EXPECT_EQ(costs.CardCostByPlannedPrices(soup), 22);
    EXPECT_EQ(costs.CardCostByPlannedPrices(broth), 4 + 10 * 20.0 / 100);
    ASSERT_EQ(env.prompt().messages.size(), 2);
    EXPECT_TRUE(env.prompt().messages[0].text.contains(QStringLiteral("\"Суп\"")));
    EXPECT_TRUE(env.prompt().messages[1].text.contains(QStringLiteral("\"Бульон\"")));
}

} // namespace
