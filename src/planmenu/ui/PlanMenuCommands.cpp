#include "planmenu/ui/PlanMenuCommands.h"

#include "common/ui/CommandHost.h"
#include "planmenu/PlanDaysMenu.h"

void RegisterPlanMenuCommands(CommandHost& host)
{
    host.setCommand(QStringLiteral("mnuDays"), [&host] {
        if (PlanDaysMenuCommand(host.commandSession()))
            host.openWindow(WindowState::PlannedDays);
    });
}
