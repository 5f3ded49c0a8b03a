/*
 * Ties two main-menu commands to the opening of the plan-menu and planned-days windows, and lets
 * callers holding a plain QWidget ask a plan-menu window about its view or follow its changes.
 */
#include "planmenu/ui/PlanMenuCommands.h"

#include "planmenu/PlanDaysMenu.h"
#include "planmenu/ui/frmPM.h"
#include "widgets/ui/CommandHost.h"

void RegisterPlanMenuCommands(CommandHost& host)
{
    RegisterPlanMenuWindow(host.opener());
    host.setCommand(QStringLiteral("mnuPlan"), [&host] { host.openWindow(WindowState::PlanMenu); });
    host.setCommand(QStringLiteral("mnuDays"), [&host] {
        if (PlanDaysMenuCommand(host.commandSession()))
            host.openWindow(WindowState::PlannedDays);
    });
}

bool PlanMenuTabletShown(const QWidget* window)
{
    const auto* w = qobject_cast<const frmPM*>(window);
    return w && w->tabletShown();
}

void FollowPlanMenuView(QWidget* window, QObject* receiver, const std::function<void()>& changed)
{
    // Once per window: a unique connection cannot be asked of a function object.
    auto* w = qobject_cast<frmPM*>(window);
    // The mark stays on the window itself, so a later call connects nothing, even with another
    // receiver or function.
    if (!w || w->property("viewFollowed").toBool())
        return;
    w->setProperty("viewFollowed", true);
    QObject::connect(w, &frmPM::viewChanged, receiver, changed);
}
