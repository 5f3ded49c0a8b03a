// The cost of a day menu and of the menu-requirement made from it: money by one rule, so that the
// same portions at the same delivery prices give the same sum to the kopeck.
#include "documents/DocumentLines.h"
#include "menureq/MenuReqMoney.h"
#include "menureq/MenuRequirement.h"
#include "money/Money.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/ReferenceData.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace Documents;

const QDate D(2026, 3, 10);

class DayMenuCostTest : public ::testing::Test, public StoreFixture {
protected:
    DayMenuCostTest()
    {
        const qint64 r = receipt(D.addDays(-1), true);
        // A portion of the dish for a child: 300 g of potato, 40 g of milk, one egg; the milk costs
        // 2,4492 a portion, so a cost rounded per portion loses 0,02 over a hundred children.
        lot(potato, 50, D.addDays(5), r, 37.77);
        lot(milk, 10, D.addDays(5), r, 61.23);
        lot(egg, 200, D.addDays(5), r, 9.87);
        const qint64 ward
            = InsertRow(*db, QStringLiteral("OTDELENIA"), { { QStringLiteral("naim"), QStringLiteral("Первое") } });
        menu = dayMenu(D, 100, 0);
        EXPECT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE quantity_eating SET ido = ?"), { ward }));
        // Store accounting on and the day menu priced at the last delivery.
        EXPECT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE INF SET VestSkl = -1")));
        EXPECT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE day_menu SET filtr = 0")));
    }

    std::optional<LineList> dayMenuList()
    {
        return ReadLines(env.session(),
            LayoutOf(WindowState::DayMenus, QStringLiteral("руб."), QStringLiteral("Стоимость")), menu,
            { PriceMethod::LastDelivery, D });
    }

    qint64 menu = 0;
};

TEST_F(DayMenuCostTest, ADayMenuAndItsMenuRequirementAgreeToTheKopeckAtTheLastDelivery)
{
    const auto list = dayMenuList();
    ASSERT_TRUE(list);
    // 100 x (11,331 + 2,4492 + 9,87): the whole cost of a portion times the eaters, to the kopeck.
    ASSERT_EQ(list->rows.size(), 2);
    EXPECT_EQ(list->rows[0][7], QStringLiteral("23,65"));
    EXPECT_EQ(list->rows[0][8], QStringLiteral("2365,02"));
    EXPECT_EQ(list->rows[1][8], QStringLiteral("0,00")); // the staff's row without eaters
    EXPECT_DOUBLE_EQ(list->total, 2365.02);

    // 30 kg x 37,77 + 4 kg x 61,23 + 100 x 9,87.
    const auto copy = ComputeMenuRequirement(env.session(), menu);
    ASSERT_TRUE(copy);
    const auto cost = MenuReqCopyCost(env.session(), *db, menu, copy->workId, 0);
    ASSERT_TRUE(cost);
    EXPECT_DOUBLE_EQ(*cost, list->total);
    EXPECT_EQ(MoneyText(*cost), QStringLiteral("2365,02"));
}

// A day menu made without a department keeps its eaters in department 0, which no row of the
// departments holds: its lines are listed all the same, priced as any other.
TEST_F(DayMenuCostTest, ADayMenuOfEatersInNoDepartmentListsItsLines)
{
    ASSERT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE quantity_eating SET ido = 0")));
    const auto list = dayMenuList();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->rows.size(), 2);
    EXPECT_EQ(list->rows[0][7], QStringLiteral("23,65"));
    EXPECT_DOUBLE_EQ(list->total, 2365.02);
}

} // namespace
