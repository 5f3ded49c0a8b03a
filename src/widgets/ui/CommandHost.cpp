/*
 * Stores a window-state code in the session, then opens its window.
 */
#include "widgets/ui/CommandHost.h"

#include "runstate/Session.h"
#include "widgets/ui/WindowOpener.h"

void CommandHost::openWindow(WindowState code)
{
    commandSession().CurrentWindowState = code;
    opener().OpenTableWindow();
}
