// The entry points of the recipe expansion that read dishes, menus and eaters from the database.
#include "NutritionFixture.h"
#include "nutrition/RecipeExpansion.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <gtest/gtest.h>

namespace {

// Runs the expansion against a test database that holds the same small recipe tree for each test:
// a soup of beef and a nested broth, the broth of bones. SetUp writes the tree and keeps its ids
// in the fixture's fields; a test adds its own rows (plans, served dishes, flagged lines, a cycle)
// before it builds the RecipeExpansion that reads them. The expected weights come from one portion
// of 250 g: beef 100 gross and 75 net, then 125 g of broth, which gives bones 50 gross and 25 net.
class RecipeExpansionDb : public ::testing::Test {
protected:
    // The order matters: each row needs the ids of the rows it points to, so the menus come before
    // the eaters, the products and dishes before the recipe lines, and the portion last.
    void SetUp() override
    {
        kg = data.unit(1000);
        menu = data.insert(QStringLiteral("type_menu"), { { QStringLiteral("tname"), QStringLiteral("Общий") } });
        otherMenu = data.insert(QStringLiteral("type_menu"), { { QStringLiteral("tname"), QStringLiteral("Диета") } });
        // A status of -1 puts these eaters on allowance; the tests that need eaters left out of
        // the results add a second type with status 0.
        adults = eaters(menu, -1);
        // Soup: 40 g of beef per 100 g, and 50 g of broth, whose 100 g hold 40 g of bones.
        beef = data.product(QStringLiteral("Говядина"), kg, { { QStringLiteral("rule_okr"), 3 } });
        // The two products get different rounding rules, 3 and 2, so a line that carried the wrong
        // product's rule would show.
        bones = data.product(QStringLiteral("Кости"), kg, { { QStringLiteral("rule_okr"), 2 } });
        soup = data.dish(QStringLiteral("Суп"));
        broth = data.dish(QStringLiteral("Бульон"));
        data.productLine(soup, beef, 40, 30);
        data.nestedLine(soup, broth, 50);
        data.productLine(broth, bones, 40, 20);
        data.portion(soup, adults, 250);
    }
    // Adds a type of eaters and returns its id. Every call uses the same name, so only the id, the
    // status and the type of menu tell two types apart.
    qint64 eaters(qint64 typeMenu, int status)
    {
        return data.insert(QStringLiteral("type_eating"),
            { { QStringLiteral("ename"), QStringLiteral("Взрослые") }, { QStringLiteral("status"), status },
                { QStringLiteral("id_type_menu"), typeMenu } });
    }
    // Writes a recipe line straight to the table so that its flags can be set, with -1 for true
    // and 0 for false. The id_product column holds a product's id, or a dish's id when isCard is
    // -1.
    qint64 line(qint64 dish, qint64 target, bool nested, bool comment, bool variant)
    {
        return data.insert(QStringLiteral("recipes"),
            { { QStringLiteral("id_card_recipes"), dish }, { QStringLiteral("id_product"), target },
                { QStringLiteral("brutto"), 10 }, { QStringLiteral("netto"), 10 },
                { QStringLiteral("isCard"), nested ? -1 : 0 }, { QStringLiteral("isComment"), comment ? -1 : 0 },
                { QStringLiteral("isVariant"), variant ? -1 : 0 } });
    }
    // Two calls with the same day and dish give two separate plan rows, which the plan-menu test
    // relies on.
    qint64 planRow(qint64 day, qint64 dish)
    {
        return data.insert(QStringLiteral("plan_menu"),
            { { QStringLiteral("id_day"), day }, { QStringLiteral("id_card_recipes"), dish } });
    }

    // Must stay above data, which is built from it: members are constructed in the order of
    // declaration and destroyed in reverse, so the environment outlives the database that uses it.
    TestEnvironment env;
    NutritionDb data { env };
    qint64 kg = 0, menu = 0, otherMenu = 0, adults = 0, beef = 0, bones = 0, soup = 0, broth = 0;
};

TEST_F(RecipeExpansionDb, CardProductsScalesPortionsAndUnits)
{
    RecipeExpansion expansion(data.db(), nullptr);
    const auto result = expansion.CardProducts(soup, adults, 10);
    ASSERT_TRUE(result);
    ASSERT_EQ(result->lines.size(), 2u);
    // The soup's own beef comes first and the bones reached through the broth second.
    const CardProductLine& nested = result->lines[1];
    EXPECT_EQ(nested.id, bones);
    EXPECT_DOUBLE_EQ(nested.w, 50); // 40 x 125 / 100
    // 50 g x 10 portions = 500 g, divided by the unit's 1000 g.
    EXPECT_DOUBLE_EQ(*nested.w1, 0.5); // 10 portions in kilograms
    EXPECT_DOUBLE_EQ(nested.n, 25);
    EXPECT_DOUBLE_EQ(*nested.n1, 0.25);
    EXPECT_EQ(nested.rule_okr, 2);
    // Sums per product in the order of names: Говядина, Кости.
    ASSERT_EQ(result->summary.size(), 2u);
    EXPECT_EQ(result->summary[0].pname, QStringLiteral("Говядина"));
    // 40 x 250 / 100 for one portion; the next figure is the same for 10 portions in kilograms.
    EXPECT_DOUBLE_EQ(result->summary[0].ww, 100);
    EXPECT_DOUBLE_EQ(*result->summary[0].ww1, 1);
    EXPECT_EQ(result->summary[1].id, bones);

    // Without a portion for the type of eaters there is nothing to expand.
    const auto none = expansion.CardProducts(soup, adults + 100, 10);
    // The call succeeds with no lines, so a missing portion stays distinct from a failed read.
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->lines.empty());
}

TEST_F(RecipeExpansionDb, CommentAndVariantLinesNeverCount)
{
    const qint64 salt = data.product(QStringLiteral("Соль"), kg);
    // Four flagged lines in all: a product and a nested dish, each once as a comment and once as a
    // variant.
    for (bool nested : { false, true }) {
        line(soup, nested ? broth : salt, nested, true, false);
        line(soup, nested ? broth : salt, nested, false, true);
    }
    RecipeExpansion expansion(data.db(), nullptr);
    // ExpandCard takes the weight itself, so no type of eaters and no portion is involved here.
    const auto lines = expansion.ExpandCard(soup, 250, soup);
    ASSERT_TRUE(lines);
    // The soup now has six lines and only the two from SetUp count. A flagged broth line that
    // slipped through would expand 10 x 250 / 100 = 25 g of broth and add a third line of bones.
    ASSERT_EQ(lines->size(), 2u);
    EXPECT_EQ((*lines)[0].id_product, beef);
    EXPECT_EQ((*lines)[1].id_product, bones);
    EXPECT_DOUBLE_EQ((*lines)[1].bruttto, 50);
}

TEST_F(RecipeExpansionDb, PlanMenuProductsPerPlanRowAndTypeOfMenu)
{
    const qint64 day1 = data.insert(QStringLiteral("days"), { { QStringLiteral("id_type_menu"), menu } });
    const qint64 day2 = data.insert(QStringLiteral("days"), { { QStringLiteral("id_type_menu"), menu } });
    planRow(day1, soup);
    planRow(day2, soup);
    // The soup stands twice on the second day on purpose: repeated rows must not be merged.
    planRow(day2, soup);
    RecipeExpansion expansion(data.db(), nullptr);
    const auto lines = expansion.PlanMenuProducts({ day1, day2 }, adults, 30, menu);
    ASSERT_TRUE(lines);
    // Three plan rows, each with the beef and, through the broth, the bones.
    ASSERT_EQ(lines->size(), 6u);
    // The planned dishes' own products come before those of nested dishes, so the first line is
    // beef and the last one bones.
    const PlanMenuProductLine& top = lines->front();
    EXPECT_EQ(top.id, beef);
    EXPECT_DOUBLE_EQ(top.kol1, 100);
    EXPECT_EQ(top.id_card_recipes, soup);
    EXPECT_EQ(top.koltip, 30);
    EXPECT_EQ(top.rule_okr, 3);
    const PlanMenuProductLine& nested = lines->back();
    EXPECT_EQ(nested.id, bones);
    EXPECT_DOUBLE_EQ(nested.kol1, 50);
    // A nested line names the dish that holds the product, not the planned dish it was reached
    // from.
    EXPECT_EQ(nested.id_card_recipes, broth);
    // Only the top lines carry a rounding rule: the bones have rule 2 in the products table, yet
    // it is not passed on here.
    EXPECT_FALSE(nested.rule_okr);

    // A type of eaters of another type of menu gets the planned dishes' own products only.
    const auto otherType = RecipeExpansion(data.db(), nullptr).PlanMenuProducts({ day1 }, adults, 30, otherMenu);
    ASSERT_TRUE(otherType);
    ASSERT_EQ(otherType->size(), 1u);
    EXPECT_EQ(otherType->front().id, beef);

    // A type of eaters not on allowance gets nothing.
    const qint64 off = eaters(menu, 0);
    // The portion is given so that only the status of 0 can be the reason for the empty result.
    data.portion(soup, off, 250);
    const auto offLines = RecipeExpansion(data.db(), nullptr).PlanMenuProducts({ day1 }, off, 30, menu);
    ASSERT_TRUE(offLines);
    EXPECT_TRUE(offLines->empty());
}

TEST_F(RecipeExpansionDb, AttendanceProductsPerServedDishWithEaters)
{
    const qint64 dayMenu = data.insert(QStringLiteral("day_menu"), { { QStringLiteral("id_type_menu"), menu } });
    // Serves a dish at a meal: the menu point goes in first because the quantity row refers to its
    // id.
    const auto serve = [&](qint64 dish, qint64 meal, qint64 typeEating, int quantity) {
        const qint64 point = data.insert(QStringLiteral("day_menu_point"),
            { { QStringLiteral("id_card_recipe"), dish }, { QStringLiteral("id_day_menu"), dayMenu },
                { QStringLiteral("id_eating"), meal } });
        data.insert(QStringLiteral("quantity_eating"),
            { { QStringLiteral("id_day_menu_point"), point }, { QStringLiteral("id_type_eating"), typeEating },
                { QStringLiteral("quantity"), quantity } });
    };
    serve(soup, 1, adults, 12);
    serve(soup, 2, adults, 7);
    // A dish served to nobody must give no lines.
    serve(soup, 3, adults, 0);
    const qint64 off = eaters(menu, 0);
    data.portion(soup, off, 250);
    serve(soup, 1, off, 5);

    RecipeExpansion expansion(data.db(), nullptr);
    const auto lines = expansion.AttendanceProducts(dayMenu, adults);
    ASSERT_TRUE(lines);
    // Two servings with eaters, 12 and 7, times two products; the serving with 0 eaters and the
    // one for the other type add nothing.
    ASSERT_EQ(lines->size(), 4u);
    EXPECT_EQ((*lines)[0].quantity, 12);
    EXPECT_EQ((*lines)[1].quantity, 7);
    EXPECT_DOUBLE_EQ((*lines)[0].kol1, 100);
    EXPECT_DOUBLE_EQ((*lines)[0].kol1N, 75);
    EXPECT_EQ((*lines)[0].brut, 100);
    // The two servings' own beef lines fill indexes 0 and 1, so the nested lines start at 2.
    const AttendanceProductLine& nested = (*lines)[2];
    EXPECT_EQ(nested.id, bones);
    EXPECT_DOUBLE_EQ(nested.kol1, 50);
    EXPECT_DOUBLE_EQ(nested.kol1N, 25);
    EXPECT_EQ(nested.id_card_recipe, broth);
    // The brut figure is filled for a dish's own products only.
    EXPECT_FALSE(nested.brut);
    // The nested line keeps the number of eaters of the served dish it came from, here the first
    // serving.
    EXPECT_EQ(nested.quantity, 12);

    const auto offLines = RecipeExpansion(data.db(), nullptr).AttendanceProducts(dayMenu, off);
    ASSERT_TRUE(offLines);
    EXPECT_TRUE(offLines->empty());
}

TEST_F(RecipeExpansionDb, ACycleInTheDatabaseIsReportedByName)
{
    // Closes the loop soup, broth, soup. The walk stops when it meets the soup again, so the beef
    // and the bones are each still counted once.
    data.nestedLine(broth, soup, 10);
    RecipeExpansion expansion(data.db(), &env.prompt());
    const auto result = expansion.CardProducts(soup, adults, 1);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->lines.size(), 2u);
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_TRUE(env.prompt().messages[0].text.contains(QStringLiteral("\"Суп\"")));
}

// The dishes kept by the connection are read without their names: a name asked for (by a cycle's
// message) is read then, and follows a card renamed since.
TEST_F(RecipeExpansionDb, KeptDishesGiveTheirNamesWhenAsked)
{
    data.nestedLine(broth, soup, 10);
    // Larger than either dish's id, so it matches neither card.
    const qint64 noCard = soup + broth + 100; // lines whose dish has no card
    data.productLine(noCard, beef, 10, 10);
    {
        auto kept = RecipeGraph::kept(data.db(), &env.prompt());
        ASSERT_TRUE(kept);
        EXPECT_EQ(kept->dishName(broth), QStringLiteral("Бульон"));
        EXPECT_TRUE(kept->dishName(noCard).isEmpty());
        EXPECT_FALSE(kept->dishExists(noCard));
        // Lines are kept by the dish id they name, even when no card has that id.
        EXPECT_EQ(kept->lines(noCard).size(), 1);
        // The graph moves into the expansion together with its prompt, so kept must not be used
        // after this line.
        RecipeExpansion expansion(data.db(), std::move(*kept));
        ASSERT_TRUE(expansion.ExpandCard(soup, 100, soup));
        ASSERT_EQ(env.prompt().messages.size(), 1);
        EXPECT_TRUE(env.prompt().messages[0].text.contains(QStringLiteral("\"Суп\"")));
    }
    ASSERT_TRUE(Sql::execute(data.db(), QStringLiteral("UPDATE card_recipes SET cname = ? WHERE id = ?"),
        { QStringLiteral("Суп-пюре"), soup }));
    // A second graph from the same connection has to give the new name, so a name must not be
    // remembered from the first one.
    auto renamed = RecipeGraph::kept(data.db(), nullptr);
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->dishName(soup), QStringLiteral("Суп-пюре"));
    EXPECT_FALSE(renamed->failed());
}

// Every dish read at once must give the same lines, in the same order, as a dish read on its own,
// whatever order the lines were entered in across dishes.
TEST_F(RecipeExpansionDb, AllDishesReadAtOnceKeepEachDishsLinesInOrder)
{
    const qint64 salad = data.dish(QStringLiteral("Салат"));
    // Entered alternately, so that neither dish's lines lie together in the table.
    for (int i = 0; i < 3; ++i) {
        data.productLine(salad, beef, 10 + i, 5);
        data.productLine(broth, bones, 20 + i, 5);
        data.nestedLine(soup, salad, 30 + i);
    }
    auto kept = RecipeGraph::kept(data.db(), nullptr);
    ASSERT_TRUE(kept);
    // This graph reads each dish when it is asked for and serves as the reference for the one
    // filled at once.
    RecipeGraph onDemand(data.db(), nullptr);
    for (const qint64 dish : { soup, broth, salad }) {
        const QList<RecipeLine>& all = kept->lines(dish);
        const QList<RecipeLine>& own = onDemand.lines(dish);
        // Stops here on a difference, since the loop below indexes both lists by the size of one.
        ASSERT_EQ(all.size(), own.size()) << dish;
        // SetUp gave the soup two lines and the broth one; the loop above added three to each
        // dish.
        EXPECT_EQ(all.size(), dish == soup ? 5 : (dish == broth ? 4 : 3));
        for (qsizetype i = 0; i < all.size(); ++i) {
            EXPECT_EQ(all[i].id, own[i].id) << dish;
            EXPECT_EQ(all[i].brutto, own[i].brutto) << dish;
            if (i > 0) {
                // Strictly rising ids mean the order of entry, with no line repeated.
                EXPECT_LT(all[i - 1].id, all[i].id) << dish;
            }
        }
    }
}

} // namespace
