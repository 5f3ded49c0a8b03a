// The store's statements over a month of a generated store: 5 stores, 5,000 products, 100,000 lots
// and 1,000,000 expense and write-off lines over two years (the lot benchmark's store, with more
// products), one document in ten a draft. Each benchmark makes its workbook and saves it, as the menu
// item does, for the last month of the data: every store for the statements that may take them all,
// one store for those that need one.
// Goal: every statement under 1 s (median_ms against goal_ms).
// Set EDOKRON_BENCH_LOTS to a smaller number of lots to try a smaller store (lines scale with it).
#include "BenchDatabase.h"
#include "BenchLots.h"
#include "BenchStore.h"
#include "common/Database.h"
#include "common/ProgramFolder.h"
#include "database/OpenOrCreateDatabase.h"
#include "statements/BalanceStatement.h"
#include "statements/MaterialBook.h"
#include "statements/StockJournal.h"
#include "statements/StockStatements.h"
#include "statements/SupplierTurnover.h"
#include "statements/TurnoverStatement.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

const QDate kFrom(2026, 12, 1);
const QDate kTo(2026, 12, 31);
constexpr double kGoalMs = 1000;

struct Fixture {
    QTemporaryDir dir;
    Session session;
    SilentPrompt prompt { Prompt::Answer::Yes };
};

void generate(Fixture& f)
{
    // EDOKRON_BENCH_FILE keeps the generated store for later runs (opened again by the structure code).
    const QString kept = qEnvironmentVariable("EDOKRON_BENCH_FILE");
    const QString path = kept.isEmpty() ? f.dir.filePath(QStringLiteral("statements.db")) : kept;
    if (!QFileInfo::exists(path)) {
        BenchLotShape shape;
        shape.products = 5000;
        shape.lots = BenchLotCount();
        GenerateBenchLots(*CreateBenchDatabase(path), shape);
    }
    if (!OpenOrCreateDatabase(path, false, f.prompt))
        std::abort();
    f.session.CurrentDatabase = Database::open(path, Database::Options {});
    if (!f.session.CurrentDatabase)
        std::abort();
    f.session.prompt = &f.prompt;
    f.session.clock = [] { return kTo; };
    f.session.folder = ProgramFolder(f.dir.path());
}

Session& session()
{
    return BenchFixture<Fixture>(generate).session;
}

double medianMs(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const size_t middle = times.size() / 2;
    return times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
}

// Times `print` per iteration; the saved file is removed each time, so every run saves anew.
void run(benchmark::State& state, const std::function<QString(Session&)>& print)
{
    Session& s = session();
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const QString path = print(s);
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        if (path.isEmpty()) {
            state.SkipWithError("the statement was not made");
            return;
        }
        state.counters["file_kb"] = static_cast<double>(QFile(path).size()) / 1024;
        QFile::remove(path);
    }
    state.counters["median_ms"] = medianMs(times);
    state.counters["goal_ms"] = kGoalMs;
}

TurnoverRequest everyStore()
{
    TurnoverRequest request;
    request.scope = { kFrom, kTo, std::nullopt, std::nullopt };
    return request;
}

StoreProductRequest oneStore()
{
    return { { kFrom, kTo, 1, std::nullopt } };
}

void BM_BalancesAtDate(benchmark::State& state)
{
    run(state, [](Session& s) { return PrintBalancesAtDate(s, std::nullopt, kTo); });
}
BENCHMARK(BM_BalancesAtDate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_Turnover(benchmark::State& state)
{
    run(state, [](Session& s) { return PrintTurnoverStatement(s, everyStore()); });
}
BENCHMARK(BM_Turnover)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_TurnoverOkud(benchmark::State& state)
{
    run(state, [](Session& s) { return PrintTurnoverOkud(s, everyStore()); });
}
BENCHMARK(BM_TurnoverOkud)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_SupplierTurnover(benchmark::State& state)
{
    run(state, [](Session& s) { return PrintSupplierTurnover(s, kFrom, kTo); });
}
BENCHMARK(BM_SupplierTurnover)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_SupplierCard(benchmark::State& state)
{
    run(state, [](Session& s) { return PrintSupplierCard(s, 1, kFrom, kTo); });
}
BENCHMARK(BM_SupplierCard)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_StockJournal(benchmark::State& state)
{
    run(state, [](Session& s) { return PrintStockJournal(s, oneStore()); });
}
BENCHMARK(BM_StockJournal)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_MaterialBook(benchmark::State& state)
{
    run(state, [](Session& s) { return PrintMaterialBook(s, oneStore()); });
}
BENCHMARK(BM_MaterialBook)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_BalanceStatement(benchmark::State& state)
{
    run(state, [](Session& s) { return PrintBalanceStatement(s, oneStore()); });
}
BENCHMARK(BM_BalanceStatement)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
