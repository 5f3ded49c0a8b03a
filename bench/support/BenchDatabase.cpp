/*
 * Creates and reopens database files for benchmarks and runs their SQL, aborting on failure so
 * that no benchmark measures a half-prepared database; only MakeBenchFile reports failure to its
 * caller.
 */
#include "BenchDatabase.h"

#include "common/Prompt.h"
#include "database/OpenOrCreateDatabase.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <cstdlib>

bool MakeBenchFile(const QString& path)
{
    SilentPrompt prompt;
    return OpenOrCreateDatabase(path, true, prompt) && OpenOrCreateDatabase(path, false, prompt);
}

std::unique_ptr<Database> CreateBenchDatabase(const QString& path)
{
    if (!MakeBenchFile(path))
        std::abort();
    auto db = Database::open(path, Database::Options {});
    if (!db)
        std::abort();
    return db;
}

void BenchReopen(std::unique_ptr<Database>& db)
{
    // The path is copied first, since reset destroys the database it comes from; the old one is
    // gone before the new one opens.
    const QString path = db->path();
    db.reset();
    db = Database::open(path, Database::Options {});
    if (!db)
        std::abort();
}

void BenchRun(Database& db, const QString& sql, const QVariantList& params)
{
    if (!Sql::execute(db, sql, params))
        std::abort();
}

qint64 BenchInsert(Database& db, const QString& sql, const QVariantList& params)
{
    BenchRun(db, sql, params);
    // Must directly follow the insert: another insert in between would change the id.
    return Sql::lastInsertId(db);
}
