/*
 * Runs `write` over consecutive ranges and, where a range fails, again for each of its records, so
 * `write` must bear being repeated for a record.
 */
#include "sql/BatchWrite.h"

#include "sql/Database.h"
#include "sql/Sql.h"

#include <algorithm>

QList<bool> WriteInBatches(Database& db, int count, int batch, const std::function<bool(int, int)>& write)
{
    QList<bool> stored(count, false);
    // A step of zero would never end the loop.
    batch = std::max(batch, 1);
    for (int from = 0; from < count; from += batch) {
        const int to = std::min(count, from + batch);
        bool whole = false;
        {
            // This guard's scope closes before the retries open theirs, so they do not nest inside
            // the failed batch.
            TransactionGuard tx(db);
            whole = tx.active() && write(from, to) && tx.commit();
        }
        if (whole) {
            std::fill(stored.begin() + from, stored.begin() + to, true);
        } else {
            // The batch was rolled back: each record again in a savepoint of its own.
            for (int i = from; i < to; ++i) {
                TransactionGuard one(db);
                stored[i] = one.active() && write(i, i + 1) && one.commit();
            }
        }
    }
    return stored;
}
