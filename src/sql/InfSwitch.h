// The organisation's row INF, read in one way: the table holds one row, and where a file holds more the
// first by IDLU counts. Its switches (store accounting, norms, seasonal losses, ...), its values and rows.
#pragma once

#include "sql/Sql.h"

#include <QString>
#include <optional>

class Database;

// The query of `columns` (fixed column names of INF, never a person's text) of the organisation's row.
QString InfRowSql(const QString& columns);
// One column of the organisation's row (a value, null, no row, or a failure).
[[nodiscard]] LookupResult InfValue(Database* db, const QString& column);
// Several columns of the organisation's row: a failure, the row, or none.
[[nodiscard]] Sql::RowRead InfRow(Database& db, const QString& columns);

// The organisation's name as every form prints it, from INF's `Naim` (its name with the address, which
// may hold line breaks): on one line, each line break (a CR LF pair, a lone CR or LF) one blank, no
// blanks at its ends.
QString PrintedOrganisationName(const QString& naim);
// The same read from the organisation's row: nullopt when it cannot be read, empty without a row or name.
[[nodiscard]] std::optional<QString> PrintedOrganisationName(Database& db);

// Whether `field` is one of INF's Boolean switch columns; only these are ever put into a query.
[[nodiscard]] bool isInfSwitchName(const QString& field);

// The switch `field` of the first INF row: true when its value is non-zero (-1, or "True" in rows
// of older files), false when it is zero, null or there is no row; nullopt when it cannot
// be read (no database, an unknown switch name, a failed query: logged).
[[nodiscard]] std::optional<bool> InfSwitch(Database* db, const QString& field);

// The switch read strictly as a Boolean: nullopt as above and also when there is no INF row or the
// value is null or is neither a number nor "True"/"False", for callers that leave things as they are when the switch is
// not set.
[[nodiscard]] std::optional<bool> InfSwitchIfSet(Database* db, const QString& field);
