// The figures of the plan-menu's printouts on the small plan-menu whose sums are worked out by hand in
// support/PlanMenuPrintFixture.h: dishes by meal with their nutrients and prices, the totals and the
// average day, the products per person per day through the nested dish, and the norm groups.
#include "planmenu/PlanMenuPrint.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/PlanMenuFixture.h"
#include "support/PlanMenuPrintFixture.h"
#include "support/TestEnvironment.h"

#include <array>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace PlanMenuFixture;
using namespace PlanMenuPrintFixture;

namespace {

class PlanMenuPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &env.createDatabase();
        PlanMenuPrintFixture::fill(*db);
    }
    PlanMenuPrint read(bool priced)
    {
        std::optional<CalculationCosting> costing;
        if (priced)
            costing = CalculationCosting { QDate(2026, 12, 1), false, 0 };
        const auto print = ReadPlanMenuPrint(env.session(), Menu, costing);
        EXPECT_TRUE(print.has_value());
        return print.value_or(PlanMenuPrint());
    }

    TestEnvironment env;
    Database* db = nullptr;
};

// A row of figures: output, proteins, fats, carbohydrates, kcal, price.
using Row = std::array<double, 6>;
Row row(const PrintedFigures& f)
{
    return { f.output, f.protein, f.fat, f.carbohyd, f.calories, f.price };
}

TEST_F(PlanMenuPrintTest, DishesAreListedByMealWithTheirFiguresTotalsAndTheAverageDay)
{
    const PlanMenuPrint p = read(true);
    EXPECT_EQ(p.menuName, u"ОВД"_s);
    EXPECT_TRUE(p.priced);
    EXPECT_EQ(p.pricingLine, u"Цены: по плановой цене продуктов"_s);
    // The inactive type is left out; the types in the order of their short names.
    ASSERT_EQ(p.types.size(), 2);
    const PrintedEaters& adults = p.types.at(0);
    EXPECT_EQ(adults.shortName, u"Взр"_s);
    ASSERT_EQ(adults.days.size(), 3);
    const PrintedDay& day1 = adults.days.at(0);
    ASSERT_EQ(day1.meals.size(), 2);
    EXPECT_EQ(day1.meals.at(0).name, u"Завтрак"_s);
    EXPECT_EQ(day1.meals.at(1).name, u"Обед"_s);
    const PrintedMeal& breakfast = day1.meals.at(0);
    ASSERT_EQ(breakfast.dishes.size(), 2);
    EXPECT_EQ(breakfast.dishes.at(0).name, u"Каша"_s);
    // Porridge 200 g of 4/2/20 g and 120 kcal per 100 g; compote 200 g of 0/0/10 and 40 kcal.
    EXPECT_EQ(row(breakfast.dishes.at(0).figures), (Row { 200, 8, 4, 40, 240, 12.10 }));
    EXPECT_EQ(row(breakfast.dishes.at(1).figures), (Row { 200, 0, 0, 20, 80, 1.98 }));
    EXPECT_EQ(row(breakfast.total), (Row { 400, 8, 4, 60, 320, 14.08 }));
    // Soup 250 g of 2/3/6 and 60 kcal, card 2, numbered 5 in the collection: as the window shows it.
    EXPECT_EQ(day1.meals.at(1).dishes.at(0).recipeNumber, u"2 (5)"_s);
    EXPECT_EQ(row(day1.meals.at(1).total), (Row { 450, 5, 7.5, 35, 230, 4.98 }));
    EXPECT_EQ(row(day1.total), (Row { 850, 13, 11.5, 95, 550, 19.06 }));
    EXPECT_EQ(row(adults.days.at(1).total), (Row { 450, 13, 11.5, 55, 390, 15.10 }));
    // Day 3 has no dish and still counts in the average: (850 + 450) / 3 and so on.
    EXPECT_TRUE(adults.days.at(2).meals.isEmpty());
    EXPECT_EQ(row(adults.average), (Row { 433.33, 8.67, 7.67, 50, 313.33, 11.39 }));

    // The children have only the porridge, 150 g: their lunches have no dish and are left out.
    const PrintedEaters& children = p.types.at(1);
    EXPECT_EQ(children.shortName, u"Дет"_s);
    ASSERT_EQ(children.days.at(0).meals.size(), 1);
    EXPECT_EQ(children.days.at(0).meals.at(0).name, u"Завтрак"_s);
    // Sugar 7,5 g at 0,09 is 0,675: a half kopeck rounds up.
    EXPECT_EQ(row(children.days.at(0).total), (Row { 150, 6, 3, 30, 180, 9.08 }));
    EXPECT_EQ(row(children.average), (Row { 100, 4, 2, 20, 120, 6.05 }));

    // Unpriced, every price is 0.
    const PlanMenuPrint unpriced = read(false);
    EXPECT_FALSE(unpriced.priced);
    EXPECT_EQ(unpriced.types.at(0).days.at(0).total.price, 0);
    EXPECT_EQ(unpriced.types.at(0).days.at(0).total.calories, 550);
}

TEST_F(PlanMenuPrintTest, ProductsArePerPersonThroughTheNestedDishAndGroupedByTheirNorms)
{
    const PlanMenuPrint p = read(true);
    const PrintedEaters& adults = p.types.at(0);
    struct Case {
        const char* name;
        qint64 product;
        std::array<double, 3> net; // days 1, 2, 3
        double grossDay1;
        double averageNet;
    };
    const Case cases[] = {
        { "cereal", Cereal, { 20, 20, 0 }, 20, 13.33 },
        { "milk", Milk, { 160, 160, 0 }, 160, 106.67 },
        // The syrup's 10 g on day 1, the compote twice 20 g; the syrup alone on day 2.
        { "sugar through the nested syrup", Sugar, { 50, 10, 0 }, 50, 20 },
        { "potatoes net below gross", Potatoes, { 75, 75, 0 }, 100, 50 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int d = 0; d < 3; ++d)
            EXPECT_EQ(adults.days.at(d).products.value(c.product).net, c.net.at(size_t(d)));
        EXPECT_EQ(adults.days.at(0).products.value(c.product).gross, c.grossDay1);
        EXPECT_EQ(AverageAmount(adults, c.product, false), c.averageNet);
    }
    EXPECT_EQ(p.productNames.value(Sugar), u"Сахар"_s);
    EXPECT_DOUBLE_EQ(p.perGram.value(Potatoes), 0.03);
    // The products at cost, without the dishes' markups.
    EXPECT_EQ(adults.days.at(0).productCost, 18.70);
    EXPECT_EQ(adults.days.at(1).productCost, 15.10);
    EXPECT_EQ(AverageProductCost(adults), 11.27);

    // The groups in the order of their norm rows, the potatoes without a norm row last.
    ASSERT_EQ(adults.groups.size(), 4);
    EXPECT_EQ(adults.groups.at(0).name, u"Крупы"_s);
    EXPECT_EQ(adults.groups.at(0).norm, 45.0);
    EXPECT_EQ(adults.groups.at(2).name, u"Сахар"_s);
    EXPECT_FALSE(adults.groups.at(2).norm.has_value());
    EXPECT_EQ(adults.groups.at(3).name, u"Продукция без нормы"_s);
    EXPECT_EQ(adults.groups.at(3).products, QList<qint64> { Potatoes });
    EXPECT_EQ(GroupNet(adults.days.at(0), adults.groups.at(1)), 160);
    EXPECT_EQ(AverageGroupNet(adults, adults.groups.at(1)), 106.67);
    // The children have no norms: every product of theirs in the group without a norm.
    const PrintedEaters& children = p.types.at(1);
    ASSERT_EQ(children.groups.size(), 1);
    EXPECT_EQ(children.groups.at(0).products.size(), 3);
    EXPECT_EQ(children.days.at(0).products.value(Sugar).net, 7.5);
}

TEST_F(PlanMenuPrintTest, ADishByCategoryIsGroupedUnderItsCategoryAndPlannedDishesAreFoundOnce)
{
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE type_menu SET status = 1"_s));
    ASSERT_TRUE(Sql::execute(*db, u"INSERT INTO type_meal (id, tname) VALUES (7, 'Первые блюда'), (8, 'Прочие')"_s));
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE card_recipes SET id_type_meal = CASE WHEN id = 32 THEN 7 ELSE 8 END"_s));
    const PlanMenuPrint p = read(false);
    EXPECT_EQ(p.status, MenuComposition::ByDishCategories);
    const PrintedDay& day1 = p.types.at(0).days.at(0);
    ASSERT_EQ(day1.meals.size(), 2);
    EXPECT_EQ(day1.meals.at(0).name, u"Первые блюда"_s);
    EXPECT_EQ(day1.meals.at(1).name, u"Прочие"_s);
    // Porridge and both compotes.
    EXPECT_EQ(day1.meals.at(1).dishes.size(), 3);

    EXPECT_EQ(PlannedDishes(env.session(), Menu), (QList<qint64> { Porridge, Compote, Soup }));
    EXPECT_EQ(PlannedDishes(env.session(), Menu, Day2), (QList<qint64> { Porridge, Soup }));
    EXPECT_EQ(PlannedDishes(env.session(), Menu, Day3), QList<qint64> {});
}

TEST_F(PlanMenuPrintTest, AMenuTypeThatIsNotThereCannotBeRead)
{
    EXPECT_FALSE(ReadPlanMenuPrint(env.session(), 999, std::nullopt).has_value());
}

} // namespace
