// The printed forms of the menu-requirement window's print menu: the menu-requirement in the
// organisation's form (by products, or OKUD 0504202 after its print options) and for the cook, and the
// documents of the day's food issue, each from the saved menu-requirement.
#pragma once

#include <functional>

class QString;

// Installs every form in the window's print menu. `open` shows a saved file (the desktop's program);
// unset, nothing is opened.
void InstallMenuReqPrintCommands(std::function<bool(const QString&)> open);
