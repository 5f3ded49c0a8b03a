#include "seed/ui/SeedMenu.h"

#include "common/ui/CommandHost.h"
#include "seed/ui/NormsSwitchCommand.h"

void RegisterSeedMenu(CommandHost& host)
{
    host.setCommand(
        QStringLiteral("mnuNewSanPiN"), [&host] { NormsSwitchCommand(host.commandSession(), host.commandOwner()); });
}
