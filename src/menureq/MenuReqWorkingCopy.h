// The menu-requirement working copy (MENUTR1, MENUTM1, MENUTR_POINT1): scratch rows of the
// menu-requirement being edited, emptied when the program ends.
#pragma once

#include <QtGlobal>

class Database;

// Empties the three tables together or not at all. False when any of them could not be emptied
// (the failure is logged and nothing is deleted).
[[nodiscard]] bool EmptyMenuReqWorkingCopy(Database& db);

// Deletes the copy `workId` (its head, link and lines) together or not at all; a copy without rows
// deletes nothing and succeeds. False on failure (logged).
[[nodiscard]] bool ClearMenuReqWorkingCopy(Database& db, qint64 workId);
