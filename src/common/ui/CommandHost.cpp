#include "common/ui/CommandHost.h"

#include "common/Session.h"
#include "common/ui/WindowOpener.h"

void CommandHost::openWindow(WindowState code)
{
    commandSession().CurrentWindowState = code;
    opener().OpenTableWindow();
}
