/*
 * Records the window code in the session before asking the opener for the window.
 */
#include "common/ui/CommandHost.h"

#include "common/ui/WindowOpener.h"
#include "runstate/Session.h"

void CommandHost::openWindow(WindowState code)
{
    commandSession().CurrentWindowState = code;
    opener().OpenTableWindow();
}
