// The generated store of the lot benchmarks: stores, products in kilograms and pieces, receipts from
// suppliers, lots and expense and write-off lines over two years, one document in ten of every kind a
// draft, lines pointing at lots at random; and in the last month of the data, one lot in eight of those
// that count and still hold stock issued all it holds, so that the line that empties a lot (and takes the
// rest of its money) is met in every month's figures.
#pragma once

#include <QDate>

class Database;

struct BenchLotShape {
    QDate firstDay { 2025, 1, 1 };
    int days = 730;
    int stores = 5;
    int products = 2000;
    int suppliers = 20;
    int lots = 100000;
    // Ten times the lots, in documents of ten lines.
    int linesPerDocument = 10;
};

// Fills the store of `shape` in one transaction and analyses the file; a failure stops the benchmark.
void GenerateBenchLots(Database& db, const BenchLotShape& shape);
