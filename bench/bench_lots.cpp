// Lot balances on a generated store: 5 stores, 2,000 products, 100,000 lots and 1,000,000 expense
// and write-off lines over two years, 10 % of every kind of document a draft, lines pointing at lots
// at random. Each benchmark times the best hand-written query for the same answer over the same
// file before it runs, and reports the median and mean of its own iterations and the ratio of the
// median to that baseline.
//  - BM_AllLotsRecent / BM_AllLotsOld: the balance of every lot at a date in the last month of the
//    data, and at a date in the middle of it.
//  - BM_AllLotsAtDay: the same at days before, through and after the data.
//  - BM_OneProduct: the stock of one product at a recent date (the record checks ask it per line),
//    each of the 2,000 products once; its baseline is the median over the same products, their
//    plain queries run in turn with the reads.
// Goal of every benchmark here: a median no more than 1.0 times its baseline (the ratio counter),
// at every date.
// Set EDOKRON_BENCH_LOTS to a smaller number of lots to try a smaller store (lines scale with it).
// The baselines run on the same file, with the same indexes.
#include "BenchDatabase.h"
#include "BenchLots.h"
#include "common/Database.h"
#include "common/Prompt.h"
#include "common/Sql.h"
#include "common/SqlRows.h"
#include "database/OpenOrCreateDatabase.h"
#include "store/LotBalances.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

namespace {

const QDate kFirstDay(2025, 1, 1);
constexpr int kDays = 730;
constexpr int kStores = 5;
constexpr int kProducts = 2000;
constexpr int kLinesPerDocument = 10;

int lotCount()
{
    const int fromEnvironment = qEnvironmentVariableIntValue("EDOKRON_BENCH_LOTS");
    return fromEnvironment > 0 ? fromEnvironment : 100000;
}

QDate recentDate()
{
    return kFirstDay.addDays(kDays - 15);
}

QDate oldDate()
{
    return kFirstDay.addDays(kDays / 2);
}

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

Fixture& fixture()
{
    static Fixture* f = [] {
        auto* made = new Fixture;
        // EDOKRON_BENCH_FILE keeps the generated store for later runs (opened again by the structure code).
        const QString kept = qEnvironmentVariable("EDOKRON_BENCH_FILE");
        const QString path = kept.isEmpty() ? made->dir.filePath(QStringLiteral("lots.db")) : kept;
        SilentPrompt prompt;
        if (!QFileInfo::exists(path)) {
            BenchLotShape shape;
            shape.firstDay = kFirstDay;
            shape.days = kDays;
            shape.stores = kStores;
            shape.products = kProducts;
            shape.lots = lotCount();
            shape.linesPerDocument = kLinesPerDocument;
            GenerateBenchLots(*CreateBenchDatabase(path), shape);
        }
        if (!OpenOrCreateDatabase(path, false, prompt))
            std::abort();
        // Opened afresh, as the program finds the file.
        made->db = Database::open(path, Database::Options {});
        if (!made->db)
            std::abort();
        return made;
    }();
    return *f;
}

// The best plain query for the same totals: each sum grouped once over its lines.
const QString kBaseline
    = QStringLiteral("SELECT s.id, s.quantity - max(ifnull(x.r, 0), 0) - max(ifnull(y.w, 0), 0) "
                     "FROM storage s LEFT JOIN receipt r ON r.id = s.id_receipt "
                     "LEFT JOIN (SELECT e.id_storage, sum(e.quantity) AS r FROM expense e JOIN expence_docum d "
                     "ON d.id = e.id_expence_docum WHERE d.status <> 0 AND d.ddate < ? GROUP BY e.id_storage) x "
                     "ON x.id_storage = s.id "
                     "LEFT JOIN (SELECT p.id_storage, sum(p.quantity) AS w FROM spisanie_point p JOIN spisanie d "
                     "ON d.id = p.id_spisanie WHERE d.status <> 0 AND d.wdate < ? GROUP BY p.id_storage) y "
                     "ON y.id_storage = s.id "
                     "WHERE (s.status <> 0 OR r.status <> 0) "
                     "AND CASE WHEN s.status <> 0 THEN ifnull(nullif(s.rddate, ''), '1990-01-01') ELSE r.rdate END < ? "
                     "ORDER BY s.id");

// The same through the running totals' index by lot date: the cheapest way to the few lots of an
// early date.
const QString kByDateBaseline
    = QStringLiteral("SELECT b.id, b.quantity - max(ifnull(x.r, 0), 0) - max(ifnull(y.w, 0), 0) "
                     "FROM lot_totals b INDEXED BY \"lot_totals.by_date\" "
                     "LEFT JOIN (SELECT e.id_storage, sum(e.quantity) AS r FROM expense e JOIN expence_docum d "
                     "ON d.id = e.id_expence_docum WHERE d.status <> 0 AND d.ddate < ? GROUP BY e.id_storage) x "
                     "ON x.id_storage = b.id "
                     "LEFT JOIN (SELECT p.id_storage, sum(p.quantity) AS w FROM spisanie_point p JOIN spisanie d "
                     "ON d.id = p.id_spisanie WHERE d.status <> 0 AND d.wdate < ? GROUP BY p.id_storage) y "
                     "ON y.id_storage = b.id WHERE b.lot_date <= ? ORDER BY b.id");

// The best plain query for one product's lots: each lot's sums read through its lines.
const QString kProductBaseline = QStringLiteral(
    "SELECT s.id, s.quantity - max(ifnull((SELECT sum(e.quantity) FROM expense e JOIN expence_docum d "
    "ON d.id = e.id_expence_docum WHERE e.id_storage = s.id AND d.status <> 0 AND d.ddate < ?), 0), 0) "
    "- max(ifnull((SELECT sum(p.quantity) FROM spisanie_point p JOIN spisanie d ON d.id = p.id_spisanie "
    "WHERE p.id_storage = s.id AND d.status <> 0 AND d.wdate < ?), 0), 0) "
    "FROM storage s LEFT JOIN receipt r ON r.id = s.id_receipt "
    "WHERE s.id_product = ? AND (s.status <> 0 OR r.status <> 0) "
    "AND CASE WHEN s.status <> 0 THEN ifnull(nullif(s.rddate, ''), '1990-01-01') ELSE r.rdate END < ?");

// The median of a list of times in milliseconds.
double medianMs(std::vector<double> times)
{
    if (times.empty())
        return 0;
    std::sort(times.begin(), times.end());
    const size_t middle = times.size() / 2;
    return times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
}

// Milliseconds of one run of a query, reading every row's balance.
double runMs(Database& db, const QString& sql, const QVariantList& params, int balanceColumn)
{
    QElapsedTimer timer;
    timer.start();
    double sum = 0;
    if (!Sql::forEachRawRow(db, sql, params, [&](const Sql::RowReader& row) { sum += row.real(balanceColumn); }))
        std::abort();
    benchmark::DoNotOptimize(sum);
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The baseline: the best hand-written query for the same answer, that is the fastest (by its median
// of five runs) of the grouped queries above (over the lots, and over the running totals reached by
// lot date) and the balance clause's own SQL forms run raw over the running totals and over the
// lines up to the date.
double baselineMs(Database& db, const QDate& date, std::optional<qint64> product = std::nullopt)
{
    const QString nextDay = Sql::dateValue(date.addDays(1));
    QList<std::pair<QString, QVariantList>> candidates;
    if (product) {
        candidates.append({ kProductBaseline, { nextDay, nextDay, *product, nextDay } });
    } else {
        candidates.append({ kBaseline, { nextDay, nextDay, nextDay } });
        candidates.append({ kByDateBaseline, { nextDay, nextDay, Sql::dateValue(date) } });
        LotBalanceOptions options;
        options.date = date;
        for (const auto form : { LotBalances::LineSums::TotalLessLater, LotBalances::LineSums::UpToDate }) {
            QVariantList params;
            const QString sql = LotBalances::withClause(options, params, form)
                + QStringLiteral("SELECT id, ostatok FROM lot_balance ORDER BY id");
            candidates.append({ sql, params });
        }
    }
    double best = 1e300;
    for (const auto& [sql, params] : candidates) {
        std::vector<double> times;
        for (int run = 0; run < 5; ++run)
            times.push_back(runMs(db, sql, params, 1));
        best = std::min(best, medianMs(times));
    }
    return best;
}

// Times the body of each iteration and reports the median and the mean (the mean is also the
// benchmark's own time) against the baseline; the ratio is the median's.
class RatioTimer {
public:
    void start() { m_timer.start(); }
    void stop() { m_times.push_back(static_cast<double>(m_timer.nsecsElapsed()) / 1e6); }
    void report(benchmark::State& state, double baseline) const
    {
        double total = 0;
        for (const double t : m_times)
            total += t;
        const double median = medianMs(m_times);
        state.counters["baseline_ms"] = baseline;
        state.counters["median_ms"] = median;
        state.counters["mean_ms"] = m_times.empty() ? 0 : total / static_cast<double>(m_times.size());
        state.counters["ratio"] = median / baseline;
    }

private:
    QElapsedTimer m_timer;
    std::vector<double> m_times;
};

void allLots(benchmark::State& state, const QDate& date)
{
    Fixture& f = fixture();
    const double baseline = baselineMs(*f.db, date);
    LotBalanceOptions options;
    options.date = date;
    qsizetype count = 0;
    RatioTimer timer;
    for (auto _ : state) {
        timer.start();
        const auto lots = LotBalances(*f.db).lots(options);
        timer.stop();
        if (!lots)
            state.SkipWithError("lot balances failed");
        count = lots ? lots->size() : 0;
    }
    state.counters["lots"] = static_cast<double>(count);
    timer.report(state, baseline);
}

void BM_AllLotsRecent(benchmark::State& state)
{
    allLots(state, recentDate());
}
BENCHMARK(BM_AllLotsRecent)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

void BM_AllLotsOld(benchmark::State& state)
{
    allLots(state, oldDate());
}
BENCHMARK(BM_AllLotsOld)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Any date: the day of the data given as the argument (before it, through it, and after it).
void BM_AllLotsAtDay(benchmark::State& state)
{
    allLots(state, kFirstDay.addDays(state.range(0)));
}
BENCHMARK(BM_AllLotsAtDay)
    ->Arg(-1)
    ->Arg(kDays / 8)
    ->Arg(kDays / 4)
    ->Arg(kDays * 5 / 8)
    ->Arg(kDays * 3 / 4)
    ->Arg(kDays + 30)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5);

void BM_OneProduct(benchmark::State& state)
{
    Fixture& f = fixture();
    LotBalanceOptions options;
    options.date = recentDate();
    const QString nextDay = Sql::dateValue(options.date.addDays(1));
    qint64 product = 0;
    RatioTimer timer;
    // The baseline: the products' best plain query, run in turn with the reads (each on a product half
    // the list away, so that neither finds the other's rows freshly read), so that a machine busier in one
    // moment than the next moves both; its median over the same products.
    std::vector<double> baselines;
    for (auto _ : state) {
        options.product = product % kProducts + 1;
        ++product;
        timer.start();
        const auto stock = LotBalances(*f.db).products(options);
        timer.stop();
        if (!stock)
            state.SkipWithError("product stock failed");
        benchmark::DoNotOptimize(stock);
        state.PauseTiming();
        const qint64 other = (*options.product + kProducts / 2 - 1) % kProducts + 1;
        baselines.push_back(runMs(*f.db, kProductBaseline, { nextDay, nextDay, other, nextDay }, 1));
        state.ResumeTiming();
    }
    timer.report(state, medianMs(baselines));
}
BENCHMARK(BM_OneProduct)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kProducts);

} // namespace
