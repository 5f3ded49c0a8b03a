// The structure check of a base table against its declaration, and the creation of a table with
// its indexes from its declaration.
#pragma once

#include <QString>

class Database;
class Prompt;
struct TableDeclaration;

struct StructureCheckResult {
    enum class Outcome {
        Matches, // the table is there as declared (extra fields and indexes allowed)
        Mismatch, // the first difference found; `message` names it
        Failed, // the file's structure could not be read
    };
    Outcome outcome = Outcome::Matches;
    QString message;
};

// Compares the base table with the file: the table by its exact name, then each declared field
// (name without regard to case; type, size, attributes), then each declared index (field string
// compared exactly). Stops at the first difference. Reads the catalogue only; changes nothing.
[[nodiscard]] StructureCheckResult CheckBaseTable(Database& db, const TableDeclaration& table);

// The engine's error number and description, for the messages that show them.
struct EngineError {
    QString number;
    QString description;
};

// Runs one structure statement; false on failure (logged, *error filled when given).
[[nodiscard]] bool ExecuteStructure(Database& db, const QString& sql, EngineError* error = nullptr);

// Creates the table and its indexes; the caller holds the transaction. False on failure.
[[nodiscard]] bool CreateTable(Database& db, const TableDeclaration& table, EngineError* error = nullptr);

// Creates the further tables 1..36 that the file lacks (found whatever their letter case) with
// their seed rows, one transaction per table; a table the file has is left as it is. A failure is
// shown through `prompt` and returns false; tables made before it stay.
[[nodiscard]] bool CreateMissingFurtherTables(Database& db, Prompt& prompt);

// Creates the indexes that serve only speed (the balance joins read the lines of a lot or of a
// document from them without touching the rows), where the file lacks them. Failing statements
// are skipped: the queries stay right without them, only slower.
void CreateFurtherIndexes(Database& db);

// The indexes of the store as this version keeps them, after the lots' running totals exist: the
// running totals get an index by lot date (the balances at an early date reach their few lots
// through it), and the expense lines lose the link indexes by lot and by document, which the
// further indexes by_lot and by_document begin with (each line written kept both), where those are
// there. The expense
// lines keep their primary index, which the structure check asks for. The caller holds the
// transaction. False on failure (logged).
[[nodiscard]] bool UpdateStoreIndexes(Database& db);
