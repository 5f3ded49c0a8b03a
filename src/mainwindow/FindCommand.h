// Which list the main window's "Найти..." searches: the list window's caption names its table.
#pragma once

#include <QString>
#include <optional>

class Database;

// The window-state code of the table shown in a list window of this caption: the first of the
// codes 0 to 42 whose plural caption it is, and only when NAMETABLE holds search fields for it;
// nullopt when such a window cannot be searched.
[[nodiscard]] std::optional<int> SearchableTableCode(Database* db, const QString& caption);

// Gives the plan-menu's day list ("День", list column 1) its search field where the file has none:
// the seeded fields cover the reference books only. False when it cannot be written (logged).
[[nodiscard]] bool EnsurePlanMenuSearchField(Database& db);
