// What the code that opens a menu-requirement window hands to it: the day menu, the saved
// menu-requirement (0 for a new one) and the working copy just built or loaded for the window.
#pragma once

#include "menureq/MenuRequirement.h"

struct MenuReqOpening {
    qint64 dayMenu = 0;
    qint64 savedMenuReqId = 0;
    MenuReqCopy copy;
};
