// The nesting test of recipe lines: a dish reached through nested dishes at any depth, on data
// that may already hold a cycle.
#include "nutrition/NestedDish.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class NestedDishTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &env.createDatabase();
        ASSERT_TRUE(Sql::execute(*db, u"DELETE FROM recipes"_s));
    }
    // A line of `dish` nesting `nested` (or holding the product `nested` when `isCard` is false).
    void line(qint64 dish, qint64 nested, bool isCard = true, bool variant = false)
    {
        ASSERT_TRUE(Sql::execute(*db,
            u"INSERT INTO recipes (id_card_recipes, id_product, iscard, isvariant, iscomment) VALUES (?, ?, ?, ?, 0)"_s,
            { dish, nested, Sql::boolValue(isCard), Sql::boolValue(variant) }));
    }

    TestEnvironment env;
    Database* db = nullptr;
};

TEST_F(NestedDishTest, FindsTheTargetThroughNestedDishesOnly)
{
    // A holds B, B holds C; C holds the product 1 (a product id equal to a dish id is no nesting).
    line(1, 2);
    line(2, 3);
    line(3, 1, false);
    EXPECT_TRUE(NestedInSelf(*db, 1, 3));
    EXPECT_TRUE(NestedInSelf(*db, 1, 2));
    EXPECT_FALSE(NestedInSelf(*db, 3, 1));
    EXPECT_FALSE(NestedInSelf(*db, 3, 3));
    // A variant line can become the main line: it counts.
    line(4, 5, true, true);
    EXPECT_TRUE(NestedInSelf(*db, 4, 5));
}

TEST_F(NestedDishTest, EndsOnACycleAndOnADiamond)
{
    // A cycle already in the data (imported): 1 -> 2 -> 3 -> 1.
    line(1, 2);
    line(2, 3);
    line(3, 1);
    EXPECT_TRUE(NestedInSelf(*db, 1, 1));
    EXPECT_TRUE(NestedInSelf(*db, 2, 1));
    EXPECT_FALSE(NestedInSelf(*db, 1, 9));
    // A diamond: 10 holds 11 and 12, both hold 13.
    line(10, 11);
    line(10, 12);
    line(11, 13);
    line(12, 13);
    EXPECT_TRUE(NestedInSelf(*db, 10, 13));
    EXPECT_FALSE(NestedInSelf(*db, 13, 10));
    EXPECT_FALSE(NestedInSelf(*db, 11, 12));
}

TEST_F(NestedDishTest, WalksADeepChain)
{
    constexpr int depth = 3000;
    TransactionGuard transaction(*db);
    for (int i = 1; i < depth; ++i)
        line(100 + i, 100 + i + 1);
    ASSERT_TRUE(transaction.commit());
    EXPECT_TRUE(NestedInSelf(*db, 101, 100 + depth));
    EXPECT_FALSE(NestedInSelf(*db, 100 + depth, 101));
}

} // namespace
