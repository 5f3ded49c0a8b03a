// Expansion of dishes into products over a recipe graph held in memory: scaling through nested
// dishes, the rounding points, diamonds and cycles.
#include "nutrition/RecipeExpansion.h"
#include "support/ScriptedPrompt.h"

#include <gtest/gtest.h>
#include <numeric>

namespace {

// Checks the arithmetic and the walk of the expansion on small graphs built in the test, with no
// database. Each test chains GraphBuilder calls, sets a prompt if it expects or rules out a cycle
// message, then moves the graph into a RecipeExpansion and expands dish 1 for a given weight. The
// prompt must be set before the move; after it the graph is reached only through
// expansion.graph(). The products made here differ only by id, with rounding rule 4 unless told
// otherwise.
ProductInfo product(qint64 id, std::optional<int> rule = 4)
{
    ProductInfo p;
    p.id = id;
    p.pname = QStringLiteral("Продукт %1").arg(id);
    p.rule_okr = rule;
    return p;
}

// Each call returns the builder, so a whole recipe tree fits in one chain. The graph is public
// because tests add odd lines to it directly and finally move it out, after which the builder is
// spent.
class GraphBuilder {
public:
    GraphBuilder& dish(qint64 id, const QString& name = {})
    {
        graph.addDish(id, name.isEmpty() ? QStringLiteral("Блюдо %1").arg(id) : name);
        return *this;
    }
    // Adds the product on its first use, so several dishes can share one without declaring it.
    GraphBuilder& productLine(qint64 dishId, qint64 productId, double brutto, double netto)
    {
        if (!graph.product(productId))
            graph.addProduct(product(productId));
        // The counter gives every line of the graph its own rising id, starting at 1, across all
        // dishes.
        graph.addLine({ ++lastLine, dishId, productId, false, brutto, netto });
        return *this;
    }
    // Does not create the nested dish, so a line can point to a dish that is not in the graph.
    GraphBuilder& nestedLine(qint64 dishId, qint64 nestedDish, double netto)
    {
        graph.addLine({ ++lastLine, dishId, nestedDish, true, netto, netto });
        return *this;
    }
    RecipeGraph graph;
    qint64 lastLine = 0;
};

double totalGross(const std::vector<ExpandedLine>& lines)
{
    // The start value has to be 0.0: with an integer 0 the running sum would lose its fraction at
    // each step.
    return std::accumulate(
        lines.begin(), lines.end(), 0.0, [](double sum, const ExpandedLine& l) { return sum + l.bruttto; });
}

TEST(RecipeExpansionGraph, ScalesNestedDishesByTheirNetWeight)
{
    // A portion of 250 g nests dish 2 with netto 50: dish 2 is expanded for 125 g.
    GraphBuilder b;
    b.dish(1).dish(2).productLine(1, 10, 40, 30).nestedLine(1, 2, 50).productLine(2, 11, 40, 20);
    RecipeExpansion expansion(std::move(b.graph));
    const auto lines = expansion.ExpandCard(1, 250, 1);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 2u);
    const ExpandedLine& own = (*lines)[0];
    EXPECT_EQ(own.id_product, 10);
    EXPECT_DOUBLE_EQ(own.bruttto, 100);
    EXPECT_DOUBLE_EQ(own.nettto, 75);
    EXPECT_EQ(own.holderDish, 1);
    EXPECT_EQ(own.rule_okr, 4);
    const ExpandedLine& nested = (*lines)[1];
    EXPECT_EQ(nested.id_product, 11);
    EXPECT_DOUBLE_EQ(nested.bruttto, 50);
    EXPECT_DOUBLE_EQ(nested.nettto, 25);
    // topDish stays the dish the expansion began with, while holderDish is the one whose recipe
    // lists the product.
    EXPECT_EQ(nested.topDish, 1);
    EXPECT_EQ(nested.holderDish, 2);
}

TEST(RecipeExpansionGraph, RoundsLinesAndNestedWeightsToTwoDecimalsHalfToEven)
{
    GraphBuilder b;
    // 12.5 x 1 / 100 = 0.125 -> 0.12 (even); the nested weight 50 x 12.345 / 100 = 6.1725 -> 6.17,
    // so its product of brutto 300 gives 18.51, not 18.52 from the unrounded weight.
    b.dish(1).dish(2).productLine(1, 10, 12.5, 12.5).nestedLine(1, 2, 50).productLine(2, 11, 300, 300);
    RecipeExpansion expansion(std::move(b.graph));
    const auto tie = expansion.ExpandCard(1, 1, 1);
    ASSERT_TRUE(tie);
    EXPECT_DOUBLE_EQ((*tie)[0].bruttto, 0.12);
    const auto nested = expansion.ExpandCard(1, 12.345, 1);
    ASSERT_TRUE(nested);
    EXPECT_DOUBLE_EQ(nested->back().bruttto, 18.51);
}

TEST(RecipeExpansionGraph, SkipsMissingProductsAndDishes)
{
    GraphBuilder b;
    // Dish 99 is never added, so this nested line leads nowhere.
    b.dish(1).productLine(1, 10, 10, 10).nestedLine(1, 99, 50);
    b.graph.addLine({ ++b.lastLine, 1, 77, false, 10, 10 }); // product 77 does not exist
    RecipeExpansion expansion(std::move(b.graph));
    const auto lines = expansion.ExpandCard(1, 100, 1);
    ASSERT_TRUE(lines);
    // Both broken lines are dropped without failing the expansion, and the good line remains.
    ASSERT_EQ(lines->size(), 1u);
    EXPECT_EQ((*lines)[0].id_product, 10);
}

TEST(RecipeExpansionGraph, DiamondCountsTheSharedDishOncePerPath)
{
    // 1 nests 2 and 3; both nest 4, which is reached twice with different weights.
    GraphBuilder b;
    b.dish(1).dish(2).dish(3).dish(4);
    b.nestedLine(1, 2, 50).nestedLine(1, 3, 50).nestedLine(2, 4, 100).nestedLine(3, 4, 20).productLine(4, 10, 100, 100);
    ScriptedPrompt prompt;
    b.graph.setPrompt(&prompt);
    RecipeExpansion expansion(std::move(b.graph));
    const auto lines = expansion.ExpandCard(1, 100, 1);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 2u);
    // Through dish 2: 100 g gives 50 g of it, then 50 g of dish 4. Through dish 3: 50 x 20 / 100 =
    // 10 g of dish 4. Its product weighs the same as the dish.
    EXPECT_DOUBLE_EQ((*lines)[0].bruttto, 50);
    EXPECT_DOUBLE_EQ((*lines)[1].bruttto, 10);
    // Meeting a dish again on another path is not a cycle; only a dish nested in itself along one
    // path is.
    EXPECT_TRUE(prompt.messages.isEmpty());
    EXPECT_TRUE(expansion.graph().cycleDishes().isEmpty());
}

TEST(RecipeExpansionGraph, CycleIsReportedOnceAndNotFollowed)
{
    struct Case {
        const char* name;
        std::vector<std::pair<qint64, qint64>> nesting; // dish -> nested dish, netto 100
        // The dish that is met a second time, which the message must name; it need not be the top
        // dish.
        qint64 cycleDish;
        size_t expectedLines; // one product per dish on the way
    };
    const Case cases[] = {
        { "a dish in itself", { { 1, 1 } }, 1, 1 },
        { "length 2", { { 1, 2 }, { 2, 1 } }, 1, 2 },
        { "length 3", { { 1, 2 }, { 2, 3 }, { 3, 1 } }, 1, 3 },
        { "a cycle below the top dish", { { 1, 2 }, { 2, 3 }, { 3, 2 } }, 2, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GraphBuilder b;
        // All three dishes get a product of their own, but a dish outside the case's nesting is
        // not reached and adds no line.
        for (qint64 d = 1; d <= 3; ++d)
            b.dish(d, QStringLiteral("Блюдо №%1").arg(d)).productLine(d, 10 + d, 10, 10);
        for (const auto& [dish, nested] : c.nesting)
            b.nestedLine(dish, nested, 100);
        ScriptedPrompt prompt;
        b.graph.setPrompt(&prompt);
        RecipeExpansion expansion(std::move(b.graph));
        // Twice in one operation: the cycle is still reported only once.
        for (int run = 0; run < 2; ++run) {
            const auto lines = expansion.ExpandCard(1, 100, 1);
            ASSERT_TRUE(lines);
            // The second run must give the same lines as the first: a cycle already reported is
            // still not followed.
            EXPECT_EQ(lines->size(), c.expectedLines);
        }
        ASSERT_EQ(prompt.messages.size(), 1);
        EXPECT_TRUE(prompt.messages[0].text.contains(QStringLiteral("\"Блюдо №%1\"").arg(c.cycleDish)));
        EXPECT_EQ(expansion.graph().cycleDishes(), QList<qint64> { c.cycleDish });
    }
}

TEST(RecipeExpansionGraph, ExpandsEveryPathHoweverMany)
{
    // Each level nests the next twice: 2^12 = 4096 expansions of the last dish, none dropped.
    GraphBuilder b;
    const int depth = 12;
    for (qint64 d = 1; d <= depth; ++d)
        b.dish(d).nestedLine(d, d + 1, 100).nestedLine(d, d + 1, 100);
    // The bottom dish, number 13, holds the only product: 1 g per 100 g.
    b.dish(depth + 1).productLine(depth + 1, 10, 1, 1);
    RecipeExpansion expansion(std::move(b.graph));
    const auto lines = expansion.ExpandCard(1, 100, 1);
    ASSERT_TRUE(lines);
    EXPECT_EQ(lines->size(), 4096u);
    // Every level passes on its full 100 g, so each of the 4096 paths yields 1 g.
    EXPECT_DOUBLE_EQ(totalGross(*lines), 4096);
}

} // namespace
