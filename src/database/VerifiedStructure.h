// What lets an open skip the work of bringing a file up to date table by table: the structure a
// new file has after its first open, written at once, and the fingerprint of the structure the
// program verified last, kept in the file.
//
// Bringing the base tables of a new file up to date adds some two hundred columns one at a time,
// and the engine reads the whole catalogue again after each of them; writing the final structure
// at once takes a fraction of that. An open of a file whose structure is the one verified at its
// previous open has nothing to check or add.
#pragma once

#include <QByteArray>
#include <optional>

class Database;
struct EngineError;

namespace VerifiedStructure {

// The statements that make the structure and the first rows of a new file as its first open
// leaves them (without the version stamp): every table and index in the order of the catalogue,
// the rows, the engine's counters of the keys, then the triggers.
QByteArray newFileScript();

// Whether the file holds exactly what create mode writes and nothing else: the base tables and
// their indexes as declared, no rows but the one empty INF row. False also when it cannot be read.
[[nodiscard]] bool isUntouchedNewFile(Database& db);

// Puts the final structure of a new file in place of the base tables of an untouched new file.
// The caller holds the transaction. False on failure (*error filled).
[[nodiscard]] bool writeNewFileStructure(Database& db, EngineError* error);

// The fingerprint of the file's catalogue together with the structure this program makes (never 0);
// nullopt when the catalogue cannot be read.
[[nodiscard]] std::optional<qint32> fingerprint(Database& db);
// The fingerprint kept in the file by the last open that verified it; 0 when none did.
[[nodiscard]] std::optional<qint32> storedFingerprint(Database& db);
// Keeps `value` in the file, inside the caller's transaction.
[[nodiscard]] bool storeFingerprint(Database& db, qint32 value);

} // namespace VerifiedStructure
