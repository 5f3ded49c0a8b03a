// The floor of a writing benchmark: the rows an operation added, written again by plain prepared
// inserts, which is the least any program writing the same rows (with the same triggers and
// indexes) can take.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantList>

class Database;

// The last rowid of every table of the file but the engine's own and the lots' running totals
// (kept by triggers).
using BenchRowMark = QMap<QString, qint64>;
BenchRowMark BenchMarkRows(Database& db);

// The rows added to one table after a mark, every column with the key, so that links between them hold.
struct BenchAddedRows {
    QString table;
    QStringList columns;
    QList<QVariantList> rows;
};
QList<BenchAddedRows> BenchRowsAfter(Database& db, const BenchRowMark& mark);

// Inserts the rows again, one prepared insert per table in the order of the tables' names (a
// document before its lines), in the caller's transaction.
void BenchInsertRows(Database& db, const QList<BenchAddedRows>& added);
// The same straight through SQLite's own statements, each value bound as the type it holds: the
// tightest copy, for a floor of many rows.
void BenchInsertRowsRaw(Database& db, const QList<BenchAddedRows>& added);
// Removes the rows added after a mark.
void BenchRemoveRowsAfter(Database& db, const BenchRowMark& mark);
