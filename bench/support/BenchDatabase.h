// The generated databases of the benchmarks: a program database made as the program makes a new
// file, and statements that must not fail while it is filled (a failure stops the benchmark).
#pragma once

#include <QString>
#include <QVariantList>
#include <memory>

class Database;

// Creates the program database at `path` and checks it once as an existing file, as the program
// finds a file it made before; false when either fails.
[[nodiscard]] bool MakeBenchFile(const QString& path);
// MakeBenchFile, then the file opened for the benchmark.
std::unique_ptr<Database> CreateBenchDatabase(const QString& path);

// Closes `db` and opens its file again, as the program opens a file it finds: its page cache sized to
// the file as it now stands (a file made empty and filled afterwards keeps the small cache of the
// empty one).
void BenchReopen(std::unique_ptr<Database>& db);

void BenchRun(Database& db, const QString& sql, const QVariantList& params = {});
// BenchRun, giving the id of the inserted row.
qint64 BenchInsert(Database& db, const QString& sql, const QVariantList& params = {});
