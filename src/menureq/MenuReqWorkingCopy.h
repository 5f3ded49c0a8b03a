// The menu-requirement working copy (MENUTR1, MENUTM1, MENUTR_POINT1): scratch rows of the
// menu-requirement being edited, emptied when the program ends.
#pragma once

class Database;

// Empties the three tables together or not at all. False when any of them could not be emptied
// (the failure is logged and nothing is deleted).
[[nodiscard]] bool EmptyMenuReqWorkingCopy(Database& db);
