// The large store of the accumulative statements' benchmarks: a year of 3,062 posted expense documents
// of 30 lines each on 3,459 products with a lot each, so that every product has a column.
#pragma once

#include <QDate>
#include <QtGlobal>

class Database;

// The year of its documents, and the name of its one store.
inline const QDate BenchAccumulativeYear(2026, 1, 1);
inline constexpr const char* BenchAccumulativeStoreName = "Основной";

// Fills an empty program database with the store; the id of the store.
qint64 GenerateBenchAccumulativeStore(Database& db);
