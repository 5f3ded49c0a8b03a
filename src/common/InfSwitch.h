// The organisation's switches kept in the first INF row (store accounting, norms, seasonal losses, ...).
#pragma once

#include <QString>
#include <optional>

class Database;

// Whether `field` is one of INF's Boolean switch columns; only these are ever put into a query.
[[nodiscard]] bool isInfSwitchName(const QString& field);

// The switch `field` of the first INF row: true when its value is non-zero (-1, or "True" in rows
// written by older versions), false when it is zero, null or there is no row; nullopt when it cannot
// be read (no database, an unknown switch name, a failed query: logged).
[[nodiscard]] std::optional<bool> InfSwitch(Database* db, const QString& field);

// The switch read strictly as a Boolean: nullopt as above and also when there is no INF row or the
// value is null or is neither a number nor "True"/"False", for callers that leave things as they are when the switch is
// not set.
[[nodiscard]] std::optional<bool> InfSwitchIfSet(Database* db, const QString& field);
