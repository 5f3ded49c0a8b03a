// Opening an up-to-date database file, as at every start: the write test, the version stamp and the
// fingerprint of the catalogue, which the previous open verified. The floor is the bare open of the
// same file with one read of its catalogue, taken before each open. A file whose catalogue was
// changed since gets the whole structure check (BM_OpenUnverified); a file just made, its final
// structure (BM_FirstOpenAfterCreate). Each prints its median beside its goal and its floor.
#include "BenchDatabase.h"
#include "BenchGoal.h"
#include "common/Prompt.h"
#include "database/OpenOrCreateDatabase.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// The goals: an up-to-date open within 1.5 times its floor; the structure check of a file whose
// catalogue changed under 50 ms, and the first open of a new file under 100 ms (each far from the
// bare open, which their work dwarfs; the floor is printed for scale).
constexpr double kUpToDateRatioGoal = 1.5;
constexpr double kUnverifiedGoalMs = 50;
constexpr double kAfterCreateGoalMs = 100;

// The floor: the bare open of the file and one read of its catalogue, closed again.
double bareOpenMs(const QString& path)
{
    QElapsedTimer timer;
    timer.start();
    {
        auto db = Database::open(path, Database::Options {});
        auto q = db ? Sql::select(*db, QStringLiteral("SELECT name, sql FROM sqlite_master")) : std::nullopt;
        if (!q)
            std::abort();
        while (q->next())
            benchmark::DoNotOptimize(q->value(0));
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Opens of the file at `path`, each after its floor; `before` readies the file outside the timings.
void timedOpens(
    benchmark::State& state, const QString& path, double goalMs, double ratioGoal, const std::function<void()>& before)
{
    SilentPrompt prompt;
    BenchGoalTimer timer(goalMs);
    std::vector<double> floors;
    for (auto _ : state) {
        state.PauseTiming();
        before();
        floors.push_back(bareOpenMs(path));
        state.ResumeTiming();
        timer.start();
        const bool opened = OpenOrCreateDatabase(path, false, prompt);
        timer.stop();
        if (!opened)
            state.SkipWithError("open failed");
    }
    timer.report(state, BenchMedianMs(floors), ratioGoal);
}

void BM_OpenUpToDate(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("open.db"));
    if (!MakeBenchFile(path))
        std::abort();
    timedOpens(state, path, 0, kUpToDateRatioGoal, [] {});
}
BENCHMARK(BM_OpenUpToDate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(51);

// The first open of an up-to-date file whose fingerprint does not match: the structure check of
// every table, the later columns and the further tables found present.
void BM_OpenUnverified(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("unverified.db"));
    if (!MakeBenchFile(path))
        std::abort();
    timedOpens(state, path, kUnverifiedGoalMs, 0, [&] {
        auto db = Database::open(path, Database::Options {});
        if (!db || !Sql::execute(*db, QStringLiteral("PRAGMA user_version = 0")))
            std::abort();
    });
}
BENCHMARK(BM_OpenUnverified)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(21);

// The first open of a file just made with the base tables: the final structure of a new database
// (further tables, later columns, conversions, indexes, first rows) written at once.
void BM_FirstOpenAfterCreate(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.db"));
    SilentPrompt prompt;
    timedOpens(state, path, kAfterCreateGoalMs, 0, [&] {
        QFile::remove(path);
        if (!OpenOrCreateDatabase(path, true, prompt))
            std::abort();
    });
}
BENCHMARK(BM_FirstOpenAfterCreate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(21);

} // namespace
