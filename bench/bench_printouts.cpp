// The printing and import of the reference books on a generated database of 5,000 products: the
// products book printed as its catalogue for all groups, and an opening stock list of 5,000 rows
// imported from a workbook (read, checked and written in one transaction). Each should take well under
// a second.
#include "BenchDatabase.h"
#include "BenchStore.h"
#include "common/Prompt.h"
#include "reference/ListPrint.h"
#include "reference/RowImport.h"
#include "runstate/ProgramFolder.h"
#include "runstate/Session.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxWriter.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

constexpr int kProducts = 5000;
constexpr int kGroups = 20;
constexpr int kImportRows = 5000;
const QDate kToday(2026, 12, 13);

struct Fixture : BenchProgramSession {
    Fixture()
        : BenchProgramSession(QStringLiteral("bench.db"), kToday)
    {
    }
    qint64 store = 0;
    QString stockList;
};

void generate(Fixture& f)
{
    Database& db = *f.session.db();
    // The price caption of the stock list names the main currency.
    BenchRun(db, QStringLiteral("UPDATE valuta SET shnamev = 'руб.' WHERE status = -1"));
    TransactionGuard tx(db);
    const qint64 kg = BenchInsert(db, QStringLiteral("INSERT INTO ed_izmer (ename, koef) VALUES ('кг', 1000)"));
    QList<qint64> groups;
    for (int g = 0; g < kGroups; ++g)
        groups << BenchInsert(
            db, QStringLiteral("INSERT INTO product_group (pname) VALUES (?)"), { QStringLiteral("Группа %1").arg(g) });
    for (int v = 0; v < 5; ++v)
        BenchRun(db, QStringLiteral("INSERT INTO vitamin (vname, shname, ispCard) VALUES (?, ?, -1)"),
            { QStringLiteral("Витамин %1").arg(v), QStringLiteral("V%1").arg(v) });
    for (int p = 0; p < kProducts; ++p) {
        const qint64 product = BenchInsert(db,
            QStringLiteral("INSERT INTO products (pname, id_product_group, id_ed_izmer, protein, fat, carbohyd, "
                           "calories, plpris, rule_okr) VALUES (?, ?, ?, 2, 1, 10, 60, 45.5, 3)"),
            { QStringLiteral("Продукт %1").arg(p, 5, 10, QLatin1Char('0')), groups[p % kGroups], kg });
        BenchRun(db, QStringLiteral("INSERT INTO vitamin_quantity (id_product, id_vitamin, quantity) VALUES (?, 1, 3)"),
            { product });
    }
    f.store = BenchInsert(db, QStringLiteral("INSERT INTO STORAGES (name) VALUES ('Основной')"));
    if (!tx.commit())
        std::abort();

    // The stock list as a storekeeper fills it: one lot of every product.
    sheets::Workbook book;
    sheets::Worksheet& sheet = book.activeSheet();
    if (!book.renameSheet(sheet.name(), QStringLiteral("По приходам")))
        std::abort();
    const QStringList captions { QStringLiteral("Продукт"), QStringLiteral("Ед.изм."), QStringLiteral("Количество"),
        QStringLiteral("Цена, руб."), QStringLiteral("Реализовать до"), QStringLiteral("Дата поставки") };
    for (int c = 0; c < captions.size(); ++c)
        sheet.setValue(1, c + 1, captions[c]);
    for (int r = 0; r < kImportRows; ++r) {
        sheet.setValue(r + 2, 1, QStringLiteral("Продукт %1").arg(r % kProducts, 5, 10, QLatin1Char('0')));
        sheet.setValue(r + 2, 2, QStringLiteral("кг"));
        sheet.setValue(r + 2, 3, 0.125 + r % 7);
        sheet.setValue(r + 2, 4, 40.5);
        sheet.setValue(r + 2, 5, kToday.addDays(30));
        sheet.setValue(r + 2, 6, kToday.addDays(-1));
    }
    f.stockList = f.dir.filePath(QStringLiteral("остатки.xlsx"));
    if (!sheets::writeXlsx(book, f.stockList))
        std::abort();
}

Fixture& fixture()
{
    return BenchFixture<Fixture>(generate);
}

// The products book for all groups (the catalogue), saved; the file is removed between runs.
void BM_PrintProductsBook(benchmark::State& state)
{
    Fixture& f = fixture();
    ListPrintRequest request;
    request.code = WindowState::Products;
    for (auto _ : state) {
        const QString path = PrintReferenceList(f.session, request, {});
        if (path.isEmpty())
            state.SkipWithError("print failed");
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.counters["products"] = kProducts;
}
BENCHMARK(BM_PrintProductsBook)->Unit(benchmark::kMillisecond);

// An opening stock list of 5,000 rows: the workbook read, its sheet taken, every row checked and the
// good ones written.
void BM_ImportStockList(benchmark::State& state)
{
    Fixture& f = fixture();
    const ImportColumnSet set = ImportColumnsFor(f.session, WindowState::StockLots);
    qint64 written = 0;
    for (auto _ : state) {
        QString error;
        const auto book = ReadImportWorkbook(f.stockList, &error);
        if (!book) {
            state.SkipWithError("workbook not read");
            break;
        }
        const ImportSheet sheet = ReadImportSheet(f.session, *book, WindowState::StockLots, set);
        const ImportOutcome outcome = ImportRows(f.session, WindowState::StockLots, set, sheet.rows, f.store);
        if (!outcome.written || !outcome.refused.isEmpty())
            state.SkipWithError("rows refused");
        written = outcome.passed.size();
    }
    state.counters["rows"] = static_cast<double>(written);
}
BENCHMARK(BM_ImportStockList)->Unit(benchmark::kMillisecond);

} // namespace
