/*
 * Fills a database with one store's data for benchmarks, inside a single transaction. Rows go in
 * parent first, because the ids returned by BenchInsert become the foreign values of later rows:
 * unit, store and receipt, then products with their lots, then expense documents with their lines.
 * The lot ids gathered in the product loop are what the expense lines draw on. A failed statement
 * or commit aborts the process, so a caller that gets the store id has the whole set.
 */
#include "BenchAccumulativeStore.h"

#include "BenchDatabase.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr int kProducts = 3459;
constexpr int kDocuments = 3062;
constexpr int kLinesPerDocument = 30;

} // namespace

qint64 GenerateBenchAccumulativeStore(Database& db)
{
    TransactionGuard tx(db);
    const qint64 kg = BenchInsert(db, QStringLiteral("INSERT INTO ed_izmer (ename, koef) VALUES ('кг', 1000)"));
    const qint64 store = BenchInsert(db, QStringLiteral("INSERT INTO STORAGES (name) VALUES (?)"),
        { QString::fromUtf8(BenchAccumulativeStoreName) });
    // Dated the day before the year starts, so the lots precede the first expense, which falls on
    // January 1.
    const qint64 receipt
        = BenchInsert(db, QStringLiteral("INSERT INTO receipt (\"№docum\", rdate, status) VALUES ('П-1', ?, -1)"),
            { Sql::dateValue(BenchAccumulativeYear.addDays(-1)) });
    std::vector<qint64> lots;
    for (int p = 0; p < kProducts; ++p) {
        const qint64 product
            = BenchInsert(db, QStringLiteral("INSERT INTO products (pname, id_ed_izmer) VALUES (?, ?)"),
                { QStringLiteral("Продукт %1").arg(p, 4, 10, QLatin1Char('0')), kg });
        lots.push_back(BenchInsert(db,
            QStringLiteral("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, IDSS, status) "
                           "VALUES (?, 1000000, ?, ?, ?, ?, 0)"),
            { product, receipt, 40 + p % 50, kg, store }));
    }
    // The fixed seed repeats the same picks on each run with the same standard library.
    std::mt19937 random(65);
    std::uniform_int_distribution<int> pick(0, kProducts - 1);
    for (int d = 0; d < kDocuments; ++d) {
        // Integer division spreads the documents over the year in order: d = 3061 gives day 364,
        // December 31.
        const qint64 expense
            = BenchInsert(db, QStringLiteral("INSERT INTO expence_docum (\"№docum\", ddate, status) VALUES (?, ?, -1)"),
                { QStringLiteral("Р-%1").arg(d), Sql::dateValue(BenchAccumulativeYear.addDays(d * 365 / kDocuments)) });
        for (int l = 0; l < kLinesPerDocument; ++l)
            BenchRun(db,
                QStringLiteral("INSERT INTO expense (id_storage, quantity, id_expence_docum) VALUES (?, 0.125, ?)"),
                { lots[static_cast<size_t>(
                      d * kLinesPerDocument + l < kProducts ? d * kLinesPerDocument + l : pick(random))],
                    expense });
    }
    if (!tx.commit())
        std::abort();
    return store;
}
