// Moving a meal or a planned day one place in its list. Meals and days have no order of their own: they
// are listed by id, so a move exchanges the contents of two rows, and a meal takes along everything
// planned, ordered and issued for it.
#pragma once

#include "common/WindowState.h"

#include <QtGlobal>

class Database;

// Exchanges the row `selected` with `neighbour` in the meals (name and reception time, and every
// plan-menu, menu-requirement and day-menu row that refers to either) or the planned days (names only),
// in one transaction. False for another code, a missing row or a failed write (nothing changed then).
[[nodiscard]] bool MoveReferenceRow(Database& db, WindowState code, qint64 selected, qint64 neighbour);
