// After a long operation the first reference window loaded is shown again with fresh data.
#include "widgets/ui/ReferenceRefresh.h"
#include "support/TestEnvironment.h"
#include "support/ui/TestChildWindow.h"

#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

namespace {

// Three windows are opened in the order plan menu, products, units. The refresh must pass over the
// first, activate the second and stop before the third; each window's calls list shows whether it
// was reached.
TEST(ReferenceRefreshTest, OnlyTheFirstReferenceWindowIsActivated)
{
    TestEnvironment env;
    QMainWindow main;
    auto* area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.show();
    RefreshReferenceWindow(area, env.session()); // none open: nothing happens

    auto* planMenu = new TestChildWindow(stateNumber(WindowState::PlanMenu));
    auto* products = new TestChildWindow(stateNumber(WindowState::Products));
    auto* units = new TestChildWindow(stateNumber(WindowState::Units));
    for (QWidget* w :
        { static_cast<QWidget*>(planMenu), static_cast<QWidget*>(products), static_cast<QWidget*>(units) })
        area->addSubWindow(w)->show();
    // Units, the last one added, is made active first, so the final check holds only if the
    // refresh itself moves the activation to products.
    area->setActiveSubWindow(area->subWindowList().last());

    RefreshReferenceWindow(area, env.session());
    EXPECT_TRUE(planMenu->calls.isEmpty());
    EXPECT_EQ(products->calls, QStringList { QStringLiteral("activate") });
    EXPECT_TRUE(units->calls.isEmpty());
    EXPECT_EQ(area->activeSubWindow()->widget(), products);
}

} // namespace
