// The day-menu creation dialog gives its captions the room they need.
#include "documents/ui/FrmDayMenu.h"
#include "openings/DocumentOpening.h"
#include "support/StoreFixture.h"

#include <QCheckBox>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class DayMenuDialogTest : public ::testing::Test, public StoreFixture { };

TEST_F(DayMenuDialogTest, TheFromPlanCaptionIsNotClipped)
{
    DocumentOpening opening;
    FrmDayMenu dialog(env.session(), opening);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_GE(dialog.fromPlan()->width(), dialog.fromPlan()->sizeHint().width());
}

} // namespace
