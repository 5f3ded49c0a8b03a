// The per-vitamin column and field lists.
#include "nutrition/VitaminColumns.h"

#include <gtest/gtest.h>

namespace {

// Checks that a list of vitamins becomes several parallel texts with one item per vitamin, in the
// order given and joined by slashes. The first flag chooses between a card and a list: a card
// leaves the maximum lengths and flags empty, a list leaves the card kinds empty.
TEST(VitaminColumnsTest, CardModeListsOneFieldPerVitamin)
{
    const VitaminColumnLists one = VitaminColumns({ { 3, QStringLiteral("C") } }, true, false);
    EXPECT_EQ(one.VitaminCaptions, QStringLiteral("C"));
    EXPECT_EQ(one.VitaminWidths, QStringLiteral("1"));
    EXPECT_EQ(one.VitaminKinds, QStringLiteral("0"));
    EXPECT_EQ(one.VitaminFields, QStringLiteral("$C"));
    EXPECT_EQ(one.VitaminCardKinds, QStringLiteral("0"));
    EXPECT_EQ(one.VitaminCardRequired, QStringLiteral("0"));
    EXPECT_EQ(one.VitaminCardLocked, QStringLiteral("0"));
    EXPECT_EQ(one.VitaminCardNumberKinds, QStringLiteral("2"));
    EXPECT_TRUE(one.VitaminMaxLengths.isEmpty());
    EXPECT_TRUE(one.VitaminFlags.isEmpty());
}

TEST(VitaminColumnsTest, ListModeJoinsItemsAndKeepsNamesUnchanged)
{
    // The last name contains a comma, which must pass through as it is; only the slash separates
    // items, so there are still three.
    const QList<VitaminInfo> three
        = { { 1, QStringLiteral("B1") }, { 2, QStringLiteral("C") }, { 5, QStringLiteral("A, B") } };
    const VitaminColumnLists wide = VitaminColumns(three, false, true);
    EXPECT_EQ(wide.VitaminCaptions, QStringLiteral("B1, мг/C, мг/A, B, мг"));
    EXPECT_EQ(wide.VitaminWidths, QStringLiteral("20/20/20"));
    EXPECT_EQ(wide.VitaminMaxLengths, QStringLiteral("500/500/500"));
    EXPECT_EQ(wide.VitaminKinds, QStringLiteral("2/2/2"));
    EXPECT_EQ(wide.VitaminFields, QStringLiteral("$B1/$C/$A, B"));
    EXPECT_EQ(wide.VitaminFlags, QStringLiteral("1/1/1"));
    EXPECT_TRUE(wide.VitaminCardKinds.isEmpty());
    // In list mode the last flag changes the maximum length from 500 to 150.
    EXPECT_EQ(VitaminColumns(three, false, false).VitaminMaxLengths, QStringLiteral("150/150/150"));
}

TEST(VitaminColumnsTest, NoVitaminGivesEmptyLists)
{
    // In both modes no vitamins must give truly empty texts, without a stray separator or default
    // item.
    for (bool forCard : { true, false }) {
        const VitaminColumnLists none = VitaminColumns({}, forCard, true);
        EXPECT_TRUE(none.VitaminCaptions.isEmpty());
        EXPECT_TRUE(none.VitaminWidths.isEmpty());
        EXPECT_TRUE(none.VitaminKinds.isEmpty());
        EXPECT_TRUE(none.VitaminFields.isEmpty());
        EXPECT_TRUE(none.VitaminMaxLengths.isEmpty());
        EXPECT_TRUE(none.VitaminCardNumberKinds.isEmpty());
    }
}

} // namespace
