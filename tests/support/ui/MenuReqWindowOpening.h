// Opens a day menu's menu-requirement window as the journal of day menus does, in a test's document area.
#pragma once

#include "menureq/MenuReqOpening.h"
#include "menureq/MenuRequirement.h"
#include "menureq/ui/MenuReqWindows.h"
#include "menureq/ui/frmHPos.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

// The window in front after the opening; null (and a failed expectation) when it did not open.
inline frmHPos* OpenMenuReqForTest(Session& session, WindowOpener& opener, QMdiArea& area, qint64 dayMenu)
{
    const auto copy = ComputeMenuRequirement(session, dayMenu);
    EXPECT_TRUE(copy);
    if (!copy)
        return nullptr;
    MenuReqOpening opening;
    opening.dayMenu = dayMenu;
    opening.copy = *copy;
    EXPECT_TRUE(OpenMenuReqWindow(session, opener, opening));
    QApplication::processEvents();
    auto* sub = area.activeSubWindow();
    return sub ? qobject_cast<frmHPos*>(sub->widget()) : nullptr;
}
