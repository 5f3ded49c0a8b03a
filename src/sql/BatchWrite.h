// Storing the results of a run over many records (cards, dishes): a savepoint per batch of records
// instead of one per record, since opening and releasing a savepoint costs about as much as a
// small write. A batch that cannot be stored is rolled back and stored again record by record, so
// a record that fails leaves the others of its batch stored.
#pragma once

#include <QList>
#include <functional>

class Database;

// Calls `write(from, to)` to store the records from..to-1 together, `batch` records per savepoint (a
// record again alone is write(i, i + 1); false: not stored). Returns whether each record was stored.
[[nodiscard]] QList<bool> WriteInBatches(
    Database& db, int count, int batch, const std::function<bool(int, int)>& write);
