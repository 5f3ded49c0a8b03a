// The organisation's switches kept in the first INF row (store accounting, norms, seasonal losses, ...).
#pragma once

#include <QString>
#include <optional>

class Database;

// The switch `field` (a fixed column name, never user input) of the first INF row: true when its
// value is non-zero (-1, or "True" in rows written by older versions), false when it is zero, null
// or there is no row; nullopt when it cannot be read (no database, no such column: logged).
std::optional<bool> InfSwitch(Database* db, const QString& field);
