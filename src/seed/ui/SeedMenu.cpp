/*
 * Ties the item mnuNewSanPiN to NormsSwitchCommand; the callback keeps a reference to `host`,
 * which must outlive it.
 */
#include "seed/ui/SeedMenu.h"

#include "seed/ui/NormsSwitchCommand.h"
#include "widgets/ui/CommandHost.h"

using namespace Qt::StringLiterals;

void RegisterSeedMenu(CommandHost& host)
{
    host.setCommand(
        QStringLiteral("mnuNewSanPiN"), [&host] { NormsSwitchCommand(host.commandSession(), host.commandOwner()); });
}
