// Upper bounds of lists that may be empty.
#include "common/ArrayBounds.h"

#include <QList>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Checks that the upper bound is the count less one, and -1 for empty lists and for values that
// are no list. The second test asks for the bound of a chosen level of nested lists.
TEST(SafeUBoundTest, EmptyOrNotAListIsMinusOne)
{
    EXPECT_EQ(SafeUBound(QVariant(QString())), -1);
    EXPECT_EQ(SafeUBound(QVariant(5)), -1);
    EXPECT_EQ(SafeUBound(QVariant()), -1);
    EXPECT_EQ(SafeUBound(QVariant(QVariantList {})), -1);
    EXPECT_EQ(SafeUBound(QVariant(QVariantList { 1, 2, 3, 4, 5 })), 4);
    EXPECT_EQ(SafeUBound(QList<int> {}), -1);
    EXPECT_EQ(SafeUBound(std::vector<int> { 7, 8 }), 1);
    EXPECT_EQ(SafeUBoundRecipeRows(QList<QString> {}), -1);
    EXPECT_EQ(SafeUBoundPlanRows(QList<int> { 1, 2, 3 }), 2);
}

TEST(SafeUBoundTest, DimensionsOfNestedLists)
{
    const QVariantList row(8, 0);
    // Four rows of eight: level 1 gives 3 and level 2 gives 7. Levels count from 1, so 0 and the
    // missing third give -1.
    const QVariant grid = QVariantList(4, QVariant(row));
    EXPECT_EQ(SafeUBoundDim(grid, 1), 3);
    EXPECT_EQ(SafeUBoundDim(grid, 2), 7);
    EXPECT_EQ(SafeUBoundDim(grid, 3), -1);
    EXPECT_EQ(SafeUBoundDim(grid, 0), -1);
    EXPECT_EQ(SafeUBoundDim(QVariant(QVariantList {}), 2), -1);
}

} // namespace
