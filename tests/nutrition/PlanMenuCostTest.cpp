// The cost of a plan-menu, a day, a meal or category, or one dish, at delivery and planned prices.
#include "nutrition/PlanMenuCost.h"
#include "NutritionFixture.h"
#include "nutrition/Season.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <gtest/gtest.h>

namespace {

// Prepares one small menu whose costs can be worked out by hand. Recipe quantities are per 100 g
// of the dish, and prices are per unit, with the unit's koef of 1000 turning them into prices per
// gram. Tests add days and plan rows to it and compare both totals.
class PlanMenuCostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kg = data.unit(1000);
        // The status decides what a plan-menu is kept by: 0 for meals, 1 for categories. It
        // settles how PlanMenuCost reads the id given with the MealOrCategory mode.
        byMeals = data.insert(QStringLiteral("type_menu"), { { QStringLiteral("status"), 0 } });
        byCategories = data.insert(QStringLiteral("type_menu"), { { QStringLiteral("status"), 1 } });
        adults = data.insert(QStringLiteral("type_eating"),
            { { QStringLiteral("status"), -1 }, { QStringLiteral("id_type_menu"), byMeals } });
        beef = data.product(QStringLiteral("Говядина"), kg, { { QStringLiteral("plpris"), 500 } });
        bones = data.product(QStringLiteral("Кости"), kg, { { QStringLiteral("plpris"), 100 } });
        // The delivery price comes from the lot and the planned price from plpris; they differ for
        // both products, so a mix-up of the two totals shows.
        lot(beef, 600);
        lot(bones, 200);
        // A portion of 250 g of soup: 100 g of beef and, in 125 g of broth, 50 g of bones:
        // 70 at delivery prices, 55 at planned prices.
        soup = data.dish(QStringLiteral("Суп"));
        const qint64 broth = data.dish(QStringLiteral("Бульон"));
        // Brutto is what is paid for: 250 g of soup take 40 * 2.5 = 100 g of beef, 60 at delivery
        // and 50 at planned prices.
        data.productLine(soup, beef, 40, 30);
        data.nestedLine(soup, broth, 50);
        // 125 g of broth take 40 * 1.25 = 50 g of bones, adding 10 and 5 to the soup.
        data.productLine(broth, bones, 40, 20);
        data.portion(soup, adults, 250);
        // 200 g of porridge: 10 g of beef, 6 at delivery and 5 at planned prices.
        porridge = data.dish(QStringLiteral("Каша"));
        data.productLine(porridge, beef, 5, 5);
        data.portion(porridge, adults, 200);
        // Planned without a portion, tea has to add nothing; its beef would show in the totals if
        // it were counted.
        tea = data.dish(QStringLiteral("Чай")); // no portion for the adults
        data.productLine(tea, beef, 100, 100);
    }
    // Creates a receipt of its own for the lot, because the date and the approval that decide
    // whether a price counts are stored there. The defaults give a lot that counts.
    qint64 lot(qint64 product, double costPerKg, const char* date = "2026-06-01", bool approved = true)
    {
        const qint64 receipt = data.insert(QStringLiteral("receipt"),
            { { QStringLiteral("rdate"), QString::fromUtf8(date) }, { QStringLiteral("status"), approved ? -1 : 0 } });
        return data.insert(QStringLiteral("storage"),
            { { QStringLiteral("id_product"), product }, { QStringLiteral("id_receipt"), receipt },
                { QStringLiteral("cost"), costPerKg }, { QStringLiteral("id_ed_izmer"), kg } });
    }
    qint64 day(qint64 typeMenu)
    {
        return data.insert(QStringLiteral("days"), { { QStringLiteral("id_type_menu"), typeMenu } });
    }
    // Adds one plan row and does not look for an equal one, so repeating a call plans the dish
    // again.
    void plan(qint64 dayId, qint64 dish, qint64 meal, qint64 category)
    {
        data.insert(QStringLiteral("plan_menu"),
            { { QStringLiteral("id_day"), dayId }, { QStringLiteral("id_card_recipes"), dish },
                { QStringLiteral("id_eating"), meal }, { QStringLiteral("id_type_meal"), category } });
    }
    // The costs are for the adults' portions. menuOrDay is a plan-menu id in the PlanMenu mode and
    // a day id in the others.
    void expectCost(qint64 menuOrDay, PlanMenuCostScope mode, std::optional<qint64> mealOrCategory, qint64 dish,
        double cost, double planned)
    {
        const auto result = PlanMenuCost(env.session(), menuOrDay, adults, mode, mealOrCategory, dish);
        // Stops before an empty result is dereferenced. It leaves this helper, not the test, so
        // later checks still run.
        ASSERT_TRUE(result);
        EXPECT_DOUBLE_EQ(result->cost, cost);
        EXPECT_DOUBLE_EQ(result->PlanMenuCostTotal, planned);
    }

    TestEnvironment env;
    // Built from env, so it has to follow it in the declaration order.
    NutritionDb data { env };
    qint64 kg = 0, byMeals = 0, byCategories = 0, adults = 0, beef = 0, bones = 0, soup = 0, porridge = 0, tea = 0;
};

TEST_F(PlanMenuCostTest, SelectsByMode)
{
    const qint64 monday = day(byMeals);
    const qint64 tuesday = day(byMeals);
    // A day with nothing planned, which must not disturb the plan-menu total.
    day(byMeals);
    // Soup has meal 1 and category 2, porridge meal 2 and category 1. The ids are crossed so that
    // filtering by the wrong column picks the other dish.
    plan(monday, soup, 1, 2);
    plan(monday, porridge, 2, 1);
    plan(monday, tea, 2, 3);
    plan(tuesday, soup, 1, 2);
    plan(tuesday, soup, 3, 2);

    struct Case {
        const char* name;
        qint64 menuOrDay;
        PlanMenuCostScope mode;
        std::optional<qint64> mealOrCategory;
        qint64 dish;
        double cost;
        double planned;
    };
    // The plan-menu holds soup three times and porridge once: 3 * 70 + 6 = 216 and 3 * 55 + 5 =
    // 170. Tuesday has soup twice, 140 and 110. The mode 5 case asks for porridge in meal 1, where
    // only soup is planned, so it costs 0; a selection that matches nothing is still a valid
    // result, not a failure.
    const Case cases[] = {
        { "the plan-menu: a dish planned three times is costed three times", byMeals, PlanMenuCostScope::PlanMenu, {},
            0, 216, 170 },
        { "a day", tuesday, PlanMenuCostScope::Day, {}, 0, 140, 110 },
        { "a meal of a plan-menu kept by meals, not the category of the same id", monday,
            PlanMenuCostScope::MealOrCategory, 1, 0, 70, 55 },
        { "one dish of a meal", monday, PlanMenuCostScope::Dish, 2, porridge, 6, 5 },
        { "a stored mode 0 selects like one dish", monday, static_cast<PlanMenuCostScope>(0), 2, porridge, 6, 5 },
        { "a stored mode 5 selects like one dish", monday, static_cast<PlanMenuCostScope>(5), 1, porridge, 0, 0 },
        { "a meal without its id selects nothing", monday, PlanMenuCostScope::MealOrCategory, {}, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectCost(c.menuOrDay, c.mode, c.mealOrCategory, c.dish, c.cost, c.planned);
    }
}

TEST_F(PlanMenuCostTest, CategoryOfAPlanMenuKeptByCategories)
{
    const qint64 monday = day(byCategories);
    plan(monday, soup, 1, 2);
    plan(monday, porridge, 2, 1);
    // The same id 1 that picks soup in a plan-menu kept by meals picks porridge here, by its
    // category.
    expectCost(monday, PlanMenuCostScope::MealOrCategory, 1, 0, 6, 5);
    expectCost(monday, PlanMenuCostScope::MealOrCategory, 2, 0, 70, 55);
}

TEST_F(PlanMenuCostTest, OnlyCountedDeliveriesUpToTodayPrice)
{
    const qint64 monday = day(byMeals);
    plan(monday, porridge, 1, 1);
    // If the price of 900 were taken, the 10 g of beef would cost 9 instead of 6. The planned
    // price does not depend on lots and stays at 5.
    lot(beef, 900, "2026-12-20"); // after today
    lot(beef, 900, "2026-12-10", false); // a draft receipt
    expectCost(monday, PlanMenuCostScope::Day, {}, 0, 6, 5);
}

TEST_F(PlanMenuCostTest, ProductWithoutUnitDependsOnSeasonalLosses)
{
    // The unit id points past the one unit created, so the product's join to its unit finds no
    // row.
    const qint64 odd = data.product(QStringLiteral("Без единицы"), kg + 100, { { QStringLiteral("plpris"), 1000 } });
    lot(odd, 1000);
    const qint64 dish = data.dish(QStringLiteral("Блюдо"));
    // With a portion of 100 g, both lines come to exactly 10 g.
    data.productLine(dish, odd, 10, 10);
    data.productLine(dish, beef, 10, 10);
    data.portion(dish, adults, 100);
    const qint64 monday = day(byMeals);
    plan(monday, dish, 1, 1);
    // 10 g of beef: 6 and 5. The product without a unit: its 10 g at 1 per gram only with seasonal losses on.
    expectCost(monday, PlanMenuCostScope::Day, {}, 0, 6, 5);
    data.setSeasonalLosses(true);
    // The delivery total rises by 10 to 16, while the planned total stays at 5: the product's
    // planned price of 1000 is left out with the setting on as well.
    expectCost(monday, PlanMenuCostScope::Day, {}, 0, 16, 5);
}

TEST_F(PlanMenuCostTest, SeasonalLossesCorrectTheQuantities)
{
    const qint64 potato = data.product(QStringLiteral("Картофель"), kg, { { QStringLiteral("plpris"), 20 } });
    lot(potato, 30);
    // Fills the table of seasonal losses. The setting is still off, so the first check must give
    // the plain 100 g: 3 at 30 per kg and 2 at 20.
    CheckSeasonTable(data.db());
    const qint64 mash = data.dish(QStringLiteral("Пюре"));
    data.productLine(mash, potato, 100, 75);
    data.portion(mash, adults, 100);
    const qint64 monday = day(byMeals);
    plan(monday, mash, 1, 1);
    expectCost(monday, PlanMenuCostScope::Day, {}, 0, 3, 2);
    data.setSeasonalLosses(true);
    // Today is in December: 114.29 g for 100 g.
    expectCost(monday, PlanMenuCostScope::Day, {}, 0, 3.429, 2.286);
    // The losses are kept between calls: removing and entering them again is seen by the next call.
    ASSERT_TRUE(Sql::execute(data.db(), QStringLiteral("DELETE FROM sezon")));
    // The setting is still on, but with no losses in the table the quantities go back to the
    // uncorrected ones.
    expectCost(monday, PlanMenuCostScope::Day, {}, 0, 3, 2);
    CheckSeasonTable(data.db());
    expectCost(monday, PlanMenuCostScope::Day, {}, 0, 3.429, 2.286);
}

TEST_F(PlanMenuCostTest, NoDishIsDroppedHoweverManyNestedExpansions)
{
    // 3100 plan rows of a dish with a nested dish: as many nested expansions, every one costed.
    const qint64 base = data.dish(QStringLiteral("Основа"));
    data.productLine(base, bones, 100, 100);
    const qint64 dish = data.dish(QStringLiteral("Каша молочная"));
    // 40 g per 100 g make 100 g of the base in a portion of 250 g.
    data.nestedLine(dish, base, 40);
    data.portion(dish, adults, 250);
    {
        // One transaction for the 3100 inserts spares a commit per row. It is closed before the
        // cost is read.
        TransactionGuard tx(data.db());
        for (int d = 0; d < 31; ++d) {
            const qint64 dayId = day(byMeals);
            for (int i = 0; i < 100; ++i)
                plan(dayId, dish, 1, 1);
        }
        ASSERT_TRUE(tx.commit());
    }
    // Each row: 100 g of the base, 100 g of bones: 20 at delivery, 10 at planned prices.
    expectCost(byMeals, PlanMenuCostScope::PlanMenu, {}, 0, 3100 * 20, 3100 * 10);
}

TEST_F(PlanMenuCostTest, ManyPlannedDishesNestingEachOtherAreReadOnce)
{
    // More planned dishes than one read takes, each main dish nesting a garnish that is planned as
    // well: however the reads split them, every recipe line counts once.
    const int pairs = 300;
    const qint64 monday = day(byMeals);
    {
        TransactionGuard tx(data.db());
        // Each garnish is reached twice, as a planned dish and as part of its main dish. Reading
        // its recipe line twice would double its 10 g of beef.
        for (int i = 0; i < pairs; ++i) {
            const qint64 garnish = data.dish(QStringLiteral("Гарнир %1").arg(i));
            data.productLine(garnish, beef, 10, 10);
            data.portion(garnish, adults, 100);
            const qint64 main = data.dish(QStringLiteral("Блюдо %1").arg(i));
            data.nestedLine(main, garnish, 100);
            data.portion(main, adults, 100);
            plan(monday, main, 1, 1);
            plan(monday, garnish, 1, 1);
        }
        ASSERT_TRUE(tx.commit());
    }
    // Each dish: 10 g of beef, 6 at delivery and 5 at planned prices.
    expectCost(monday, PlanMenuCostScope::Day, {}, 0, 2 * pairs * 6, 2 * pairs * 5);
}

// The recipes and prices are kept between calls: every write to a table they come from is seen by
// the next call, and so is a write undone by a rollback.
TEST_F(PlanMenuCostTest, KeptRecipesAndPricesFollowEveryWriteToTheirTables)
{
    const qint64 monday = day(byMeals);
    plan(monday, soup, 1, 2);
    // Limited to the soup because porridge and tea hold beef as well.
    const QString beefLine = QStringLiteral("id_card_recipes = %1 AND id_product = %2").arg(soup).arg(beef);
    const QString beefLot = QStringLiteral("id_product = %1").arg(beef);
    // The subquery yields a single receipt, since this test has one lot of beef.
    const QString beefReceipt = QStringLiteral("id = (SELECT id_receipt FROM storage WHERE %1)").arg(beefLot);
    const struct {
        const char* name;
        // The undo has to restore the data exactly: the cases share one database, and each starts
        // by expecting 70 and 55.
        QString change, undo;
        double cost, planned;
    } cases[] = {
        { "recipe line", QStringLiteral("UPDATE recipes SET brutto = 80 WHERE ") + beefLine,
            QStringLiteral("UPDATE recipes SET brutto = 40 WHERE ") + beefLine, 130, 105 },
        { "recipe line deleted", QStringLiteral("DELETE FROM recipes WHERE ") + beefLine,
            QStringLiteral("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isCard, isComment, "
                           "isVariant) VALUES (%1, %2, 40, 30, 0, 0, 0)")
                .arg(soup)
                .arg(beef),
            10, 5 },
        { "planned price", QStringLiteral("UPDATE products SET plpris = 1000 WHERE id = %1").arg(beef),
            QStringLiteral("UPDATE products SET plpris = 500 WHERE id = %1").arg(beef), 70, 105 },
        { "unit", QStringLiteral("UPDATE ed_izmer SET koef = 500 WHERE id = %1").arg(kg),
            QStringLiteral("UPDATE ed_izmer SET koef = 1000 WHERE id = %1").arg(kg), 140, 110 },
        { "lot cost", QStringLiteral("UPDATE storage SET cost = 1200 WHERE ") + beefLot,
            QStringLiteral("UPDATE storage SET cost = 600 WHERE ") + beefLot, 130, 55 },
        { "receipt status", QStringLiteral("UPDATE receipt SET status = 0 WHERE ") + beefReceipt,
            QStringLiteral("UPDATE receipt SET status = -1 WHERE ") + beefReceipt, 10, 55 },
        { "portion", QStringLiteral("UPDATE output SET output1 = 500 WHERE id_card_recipe = %1").arg(soup),
            QStringLiteral("UPDATE output SET output1 = 250 WHERE id_card_recipe = %1").arg(soup), 140, 110 },
        { "portion deleted", QStringLiteral("DELETE FROM output WHERE id_card_recipe = %1").arg(soup),
            QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (%1, %2, 250)")
                .arg(soup)
                .arg(adults),
            0, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Besides checking the undo of the previous case, this call loads the kept recipes and
        // prices. Without it the next call could read fresh data and pass even if the change went
        // unnoticed.
        expectCost(monday, PlanMenuCostScope::Day, {}, 0, 70, 55);
        ASSERT_TRUE(Sql::execute(data.db(), c.change));
        expectCost(monday, PlanMenuCostScope::Day, {}, 0, c.cost, c.planned);
        ASSERT_TRUE(Sql::execute(data.db(), c.undo));
    }
    expectCost(monday, PlanMenuCostScope::Day, {}, 0, 70, 55);
    {
        // Left without commit(), so the guard rolls the update back at the end of the block. The
        // call inside sees the uncommitted 80 and keeps data built from it.
        TransactionGuard tx(data.db());
        ASSERT_TRUE(Sql::execute(data.db(), QStringLiteral("UPDATE recipes SET brutto = 80 WHERE ") + beefLine));
        expectCost(monday, PlanMenuCostScope::Day, {}, 0, 130, 105);
    }
    // No further write follows the rollback, so the return to 70 and 55 shows that the rollback
    // itself discards what was kept.
    expectCost(monday, PlanMenuCostScope::Day, {}, 0, 70, 55);
}

} // namespace
