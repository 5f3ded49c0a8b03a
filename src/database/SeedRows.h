// The first rows of a further table that an open has just created: the store, the currency, the
// department, the search captions, the first recipe collection, and, in a file that already holds
// data, the seasonal losses of its root vegetables and the vitamin rows of its dishes and norms.
#pragma once

class Database;
struct TableDeclaration;

// Writes the seed rows of `table`, run inside the transaction that created it. False when a statement
// fails (logged), so that the creation is rolled back rather than left with part of its rows.
[[nodiscard]] bool WriteSeedRows(Database& db, const TableDeclaration& table);
