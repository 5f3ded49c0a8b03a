#include "planmenu/ui/PlanMenuCommands.h"

#include "common/ui/CommandHost.h"
#include "planmenu/PlanDaysMenu.h"
#include "planmenu/ui/frmPM.h"

void RegisterPlanMenuCommands(CommandHost& host)
{
    RegisterPlanMenuWindow(host.opener());
    host.setCommand(QStringLiteral("mnuPlan"), [&host] { host.openWindow(WindowState::PlanMenu); });
    host.setCommand(QStringLiteral("mnuDays"), [&host] {
        if (PlanDaysMenuCommand(host.commandSession()))
            host.openWindow(WindowState::PlannedDays);
    });
}
