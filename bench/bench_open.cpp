// Opening an up-to-date database file, as at every start: the write test, the version stamp and the
// fingerprint of the catalogue, which the previous open verified. The baseline is the bare open of
// the same file with one read of its catalogue; the benchmark reports the ratio of its time to that.
// A file whose catalogue was changed since gets the whole structure check (BM_OpenUnverified).
#include "BenchDatabase.h"
#include "common/Database.h"
#include "common/Prompt.h"
#include "common/Sql.h"
#include "database/OpenOrCreateDatabase.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>

namespace {

double bareOpenMs(const QString& path)
{
    double best = 1e300;
    for (int run = 0; run < 20; ++run) {
        QElapsedTimer timer;
        timer.start();
        auto db = Database::open(path, Database::Options {});
        auto q = db ? Sql::select(*db, QStringLiteral("SELECT name, sql FROM sqlite_master")) : std::nullopt;
        if (!q)
            std::abort();
        while (q->next())
            benchmark::DoNotOptimize(q->value(0));
        q.reset();
        db.reset();
        best = std::min(best, static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

void BM_OpenUpToDate(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("open.db"));
    SilentPrompt prompt;
    if (!MakeBenchFile(path))
        std::abort();
    const double baseline = bareOpenMs(path);
    qint64 total = 0;
    qint64 runs = 0;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        if (!OpenOrCreateDatabase(path, false, prompt))
            state.SkipWithError("open failed");
        total += timer.nsecsElapsed();
        ++runs;
    }
    state.counters["baseline_ms"] = baseline;
    state.counters["ratio"]
        = static_cast<double>(total) / 1e6 / static_cast<double>(std::max<qint64>(runs, 1)) / baseline;
}
BENCHMARK(BM_OpenUpToDate)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first open of an up-to-date file whose fingerprint does not match: the structure check of
// every table, the later columns and the further tables found present.
void BM_OpenUnverified(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("unverified.db"));
    SilentPrompt prompt;
    if (!MakeBenchFile(path))
        std::abort();
    for (auto _ : state) {
        state.PauseTiming();
        {
            auto db = Database::open(path, Database::Options {});
            if (!db || !Sql::execute(*db, QStringLiteral("PRAGMA user_version = 0")))
                std::abort();
        }
        state.ResumeTiming();
        if (!OpenOrCreateDatabase(path, false, prompt))
            state.SkipWithError("open failed");
    }
}
BENCHMARK(BM_OpenUnverified)->Unit(benchmark::kMillisecond)->UseRealTime();

// The first open of a file just made with the base tables: the final structure of a new database
// (further tables, later columns, conversions, indexes, first rows) written at once.
void BM_FirstOpenAfterCreate(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.db"));
    SilentPrompt prompt;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        if (!OpenOrCreateDatabase(path, true, prompt))
            state.SkipWithError("create failed");
        state.ResumeTiming();
        if (!OpenOrCreateDatabase(path, false, prompt))
            state.SkipWithError("open failed");
    }
}
BENCHMARK(BM_FirstOpenAfterCreate)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
