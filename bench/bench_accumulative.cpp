// The accumulative statements on a generated store: 300 products in kilograms, a year of history before
// the month and, in the month of 31 days, a receipt a day of 100 lots and two posted expense documents a
// day (a menu-requirement's and one of its own) issuing every product, about 19,000 lines in the month.
//  - BM_ReadAccumulativeMonth: the figures of the month's expense statement (rows, columns, totals).
//  - BM_PrintAccumulativeMonth: the whole print of the statement with running totals, saved as a workbook.
// Goal: a month's accumulative statement for 300 products and 31 days under 1 s (goal_ms); each reports
// the median of its iterations (median_ms) beside it.
#include "BenchDatabase.h"
#include "BenchGoal.h"
#include "BenchStore.h"
#include "common/Database.h"
#include "common/ProgramFolder.h"
#include "common/Prompt.h"
#include "common/Session.h"
#include "common/Sql.h"
#include "statements/AccumulativeData.h"
#include "statements/AccumulativePrint.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kProducts = 300;
constexpr int kHistoryDays = 365;
constexpr int kLotsPerReceipt = 100;
constexpr double kGoalMs = 1000;
const QDate kMonth(2026, 12, 1);

struct Fixture : BenchProgramSession {
    Fixture()
        : BenchProgramSession(QStringLiteral("bench.db"), QDate(2026, 12, 31))
    {
    }
    qint64 store = 0;
};

void generate(Fixture& f)
{
    Database& db = *f.session.db();
    TransactionGuard tx(db);
    const qint64 kg = BenchInsert(db, QStringLiteral("INSERT INTO ed_izmer (ename, koef) VALUES ('кг', 1000)"));
    std::vector<qint64> products;
    for (int p = 0; p < kProducts; ++p)
        products.push_back(BenchInsert(db, QStringLiteral("INSERT INTO products (pname, id_ed_izmer) VALUES (?, ?)"),
            { QStringLiteral("Продукт %1").arg(p, 3, 10, QLatin1Char('0')), kg }));
    f.store = BenchInsert(db, QStringLiteral("INSERT INTO STORAGES (name) VALUES ('Основной')"));
    const qint64 supplier = BenchInsert(db, QStringLiteral("INSERT INTO supplier (sname) VALUES ('Поставщик')"));
    // The latest lot of each product, which the day's expenses issue from.
    std::vector<qint64> latest(kProducts, 0);
    const QDate first = kMonth.addDays(-kHistoryDays);
    const QDate last = kMonth.addMonths(1).addDays(-1);
    int next = 0;
    for (QDate day = first; day <= last; day = day.addDays(1)) {
        const QString iso = Sql::dateValue(day);
        const qint64 receipt = BenchInsert(db,
            QStringLiteral("INSERT INTO receipt (\"№docum\", id_supplier, rdate, status) VALUES (?, ?, ?, -1)"),
            { QStringLiteral("П-%1").arg(day.toJulianDay()), supplier, iso });
        for (int l = 0; l < kLotsPerReceipt; ++l) {
            const int p = next++ % kProducts;
            latest[p] = BenchInsert(db,
                QStringLiteral("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, IDSS, "
                               "status) VALUES (?, 100, ?, ?, ?, ?, 0)"),
                { products[p], receipt, 40 + p % 50, kg, f.store });
        }
        for (int d = 0; d < 2; ++d) {
            const qint64 expense = BenchInsert(db,
                QStringLiteral("INSERT INTO expence_docum (\"№docum\", ddate, status) VALUES (?, ?, -1)"),
                { QStringLiteral("Р-%1-%2").arg(day.toJulianDay()).arg(d), iso });
            if (d == 0)
                BenchRun(db, QStringLiteral("INSERT INTO MENUTR (date, status, id_ex, nom_m) VALUES (?, -1, ?, ?)"),
                    { iso, expense, QString::number(day.toJulianDay()) });
            for (int p = 0; p < kProducts; ++p)
                if (latest[p] != 0)
                    BenchRun(db,
                        QStringLiteral(
                            "INSERT INTO expense (id_storage, quantity, id_expence_docum) VALUES (?, 0.125, ?)"),
                        { latest[p], expense });
        }
    }
    if (!tx.commit())
        std::abort();
}

Fixture& fixture()
{
    return BenchFixture<Fixture>(generate);
}

AccumulativeRequest monthRequest(const Fixture& f)
{
    AccumulativeRequest request;
    request.expense = true;
    request.from = kMonth;
    request.to = kMonth.addMonths(1).addDays(-1);
    request.store = f.store;
    return request;
}

void BM_ReadAccumulativeMonth(benchmark::State& state)
{
    Fixture& f = fixture();
    const AccumulativeRequest request = monthRequest(f);
    BenchGoalTimer timer(kGoalMs);
    std::size_t rows = 0, columns = 0;
    for (auto _ : state) {
        timer.start();
        const auto data = ReadAccumulativeStatement(*f.session.db(), request);
        timer.stop();
        if (!data) {
            state.SkipWithError("statement not read");
            break;
        }
        rows = data->rows.size();
        columns = data->products.size();
    }
    timer.report(state);
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["products"] = static_cast<double>(columns);
}
BENCHMARK(BM_ReadAccumulativeMonth)->Unit(benchmark::kMillisecond);

void BM_PrintAccumulativeMonth(benchmark::State& state)
{
    Fixture& f = fixture();
    const AccumulativeRequest request = monthRequest(f);
    BenchGoalTimer timer(kGoalMs);
    for (auto _ : state) {
        timer.start();
        const QString path = PrintAccumulativeStatement(
            f.session, request, AccumulativeForm::RunningTotal, QStringLiteral("Основной"));
        timer.stop();
        if (path.isEmpty())
            state.SkipWithError("print failed");
        state.PauseTiming();
        QFile::remove(path);
        state.ResumeTiming();
    }
    timer.report(state);
}
BENCHMARK(BM_PrintAccumulativeMonth)->Unit(benchmark::kMillisecond);

} // namespace
