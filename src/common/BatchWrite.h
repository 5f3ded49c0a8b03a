// Storing the results of a run over many records (cards, dishes): a savepoint per batch of records
// instead of one per record, since opening and releasing a savepoint costs about as much as a
// small write. A batch that cannot be stored is rolled back and stored again record by record, so
// a record that fails leaves the others of its batch stored.
#pragma once

#include <QList>
#include <functional>

class Database;

// Calls `write(i)` for i in 0..count-1 (false: the record was not stored), `batch` records per
// savepoint. Returns whether each record was stored.
[[nodiscard]] QList<bool> WriteInBatches(Database& db, int count, int batch, const std::function<bool(int)>& write);
