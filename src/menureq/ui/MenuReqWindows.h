// The menu-requirement window as the window opener serves it, and the commands that prepare a
// menu-requirement and open it: the journal of menu-requirements (add, edit, copy, double click),
// the day-menu journal's "Ввести на основании" and the day menu's OK.
#pragma once

#include "menureq/MenuReqFromDayMenu.h"

#include <QtGlobal>

class Session;
class WindowOpener;
struct MenuReqOpening;

// Registers frmHPos with the opener, installs the menu-requirement editor of the journals and lets
// a confirmed day menu open its menu-requirement.
void RegisterMenuReqWindows(Session& session, WindowOpener& opener);

// Opens a new menu-requirement window on the opening's working copy; false when none opened (the
// copy is then dropped).
bool OpenMenuReqWindow(Session& session, WindowOpener& opener, const MenuReqOpening& opening);

// Prepares the menu-requirement of `dayMenu` (a new one, or a saved one reopened) and opens it.
bool EnterDayMenuRequirement(
    Session& session, WindowOpener& opener, qint64 dayMenu, DayMenuStatus status = DayMenuStatus::ToDraft);
