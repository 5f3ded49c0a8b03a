#include "seed/ui/SeedMenu.h"

#include "common/ui/CommandHost.h"
#include "runstate/Session.h"
#include "seed/ui/NormsSwitchCommand.h"

using namespace Qt::StringLiterals;

void RegisterSeedMenu(CommandHost& host)
{
    host.setCommand(
        QStringLiteral("mnuNewSanPiN"), [&host] { NormsSwitchCommand(host.commandSession(), host.commandOwner()); });
}
