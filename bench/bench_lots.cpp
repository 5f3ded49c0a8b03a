// Lot balances on a generated store: 5 stores, 2,000 products, 100,000 lots and 1,000,000 expense
// and write-off lines over two years, 10 % of every kind of document a draft, lines pointing at lots
// at random.
//  - BM_AllLots/<day>: the balance of every lot at a day of the data: the day before it (-1), early
//    (91), a quarter in (182), the middle (365), three quarters in (547), recent (715, the last month)
//    and after it (760). Floor: the tightest C++ pass for the same figures, timed in turn with the
//    reads: the posted lines dated after the day (subtracted from the running totals) or those up to
//    it, summed from a plain join into a table by lot id, and one read of the running totals of the
//    lots counted at the day, by a scan in id order, through the index by lot date, or (with the lines
//    up to the day, which need no running totals) through the index by lot date that carries the
//    lot's own columns, as the program reads them: of the five forms the quickest (the median of
//    three runs each, before the turns; its name is the label), each checked to give the reads'
//    figures. Goal: no more than 1.2 times the floor, and no more than 1.0 times it the day before
//    the data.
//  - BM_OneProduct: the stock of one product at a recent date (the record checks ask it per line),
//    each of the 2,000 products once. Floor: the product's plain query for the same figures (the
//    balance of each of its lots read through its lines, times the grams of the lot's unit, summed),
//    run in turn with the reads on a product half the list away. Goal: no more than 1.3 times it.
// Each prints its median beside its goal and its floor (median_ms, floor_ms, ratio, ratio_goal, met).
// Set EDOKRON_BENCH_LOTS to a smaller number of lots to try a smaller store (lines scale with it);
// EDOKRON_BENCH_FILE keeps the generated store for later runs.
#include "BenchDatabase.h"
#include "BenchGoal.h"
#include "BenchLots.h"
#include "common/Prompt.h"
#include "database/OpenOrCreateDatabase.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "sql/SqlRows.h"
#include "store/LotBalances.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <string>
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

// The lines of posted documents of one kind dated after the day (or not dated), or up to it, summed
// by lot into a table by lot id; false when the query fails.
bool sumLines(Database& db, const QDate& date, bool later, std::vector<double>& issued, std::vector<double>& writtenOff)
{
    const QString nextDay = Sql::dateValue(date.addDays(1));
    const char* const kinds[][3]
        = { { "expence_docum", "expense", "id_expence_docum" }, { "spisanie", "spisanie_point", "id_spisanie" } };
    const char* const dates[] = { "ddate", "wdate" };
    for (int k = 0; k < 2; ++k) {
        std::vector<double>& sums = k == 0 ? issued : writtenOff;
        const QString d = QString::fromLatin1(dates[k]);
        const QString lines = QStringLiteral("SELECT l.id_storage, l.quantity FROM %1 d CROSS JOIN %2 l ON l.%3 = d.id "
                                             "WHERE d.status <> 0 AND ")
                                  .arg(QString::fromLatin1(kinds[k][0]), QString::fromLatin1(kinds[k][1]),
                                      QString::fromLatin1(kinds[k][2]));
        // The later and the undated documents one after the other: the engine's merge of the two index
        // searches costs more.
        const QString sql = later
            ? lines + QStringLiteral("d.%1 >= ? UNION ALL ").arg(d) + lines + QStringLiteral("d.%1 IS NULL").arg(d)
            : lines + QStringLiteral("d.%1 < ?").arg(d);
        if (!Sql::forEachRawRow(db, sql, { nextDay }, [&](const Sql::RowReader& row) {
                const auto lot = static_cast<size_t>(row.int64(0));
                if (lot >= sums.size())
                    sums.resize(std::max(lot + 1, sums.size() * 2), 0.0);
                sums[lot] += row.real(1);
            }))
            return false;
    }
    return true;
}

// How the lots are reached: a scan in id order, the index by lot date, or the index by lot date that
// carries the lot's own columns (partial on the opening flag, which every dated lot has), read without
// a look at the table.
enum class LotRead { Scan, ByDate, LotsByDate };

// The counted lots at the day from the running totals, with the sums of their lines: those dated
// after the day taken from the totals (`later`), or those up to it as they are. Read by `reach`, and
// put in id order here when it is an index by date.
QList<LotBalance> readLots(Database& db, const QDate& date, LotRead reach, bool later,
    const std::vector<double>& issued, const std::vector<double>& writtenOff)
{
    const QString sql = reach == LotRead::ByDate
        ? QStringLiteral("SELECT id, product, store, unit, lot_date, opening, quantity, issued, written_off FROM "
                         "lot_totals INDEXED BY \"lot_totals.by_date\" WHERE lot_date <= ?")
        : reach == LotRead::LotsByDate
        ? QStringLiteral("SELECT id, product, store, unit, lot_date, opening, quantity FROM lot_totals INDEXED BY "
                         "\"lot_totals.lots_by_date\" WHERE lot_date <= ? AND opening IS NOT NULL")
        : QStringLiteral("SELECT id, product, store, unit, lot_date, opening, quantity, issued, written_off FROM "
                         "lot_totals WHERE +lot_date <= ? ORDER BY id");
    auto sumOf = [](const std::vector<double>& sums, qint64 lot) {
        return static_cast<size_t>(lot) < sums.size() ? sums[static_cast<size_t>(lot)] : 0.0;
    };
    QList<LotBalance> lots;
    lots.reserve(static_cast<qsizetype>(lotCount()));
    if (!Sql::forEachRawRow(db, sql, { Sql::dateValue(date) }, [&](const Sql::RowReader& row) {
            LotBalance lot;
            lot.lotId = row.int64(0);
            lot.productId = row.int64(1);
            lot.store = row.int64(2);
            lot.unitId = row.int64(3);
            lot.lotDate = row.date(4);
            lot.opening = row.int64(5) != 0;
            lot.quantity = row.real(6);
            lot.issued = later ? row.real(7) - sumOf(issued, lot.lotId) : sumOf(issued, lot.lotId);
            lot.writtenOff = later ? row.real(8) - sumOf(writtenOff, lot.lotId) : sumOf(writtenOff, lot.lotId);
            lot.balance = LotBalances::balanceOf(lot.quantity, lot.issued, lot.writtenOff);
            lots.append(lot);
        }))
        std::abort();
    if (reach != LotRead::Scan)
        std::sort(lots.begin(), lots.end(), [](const LotBalance& a, const LotBalance& b) { return a.lotId < b.lotId; });
    return lots;
}

double msSince(const QElapsedTimer& timer)
{
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// One form of the floor: the lines dated after the day (taken from the running totals) or those up
// to it; the lots by a scan or through an index by lot date.
struct FloorForm {
    bool later = true;
    LotRead reach = LotRead::Scan;
};

// One run of a form of the floor; its figures in `lots` when asked.
double floorRunMs(Database& db, const QDate& date, FloorForm form, QList<LotBalance>* lots = nullptr)
{
    QElapsedTimer timer;
    timer.start();
    std::vector<double> issued, writtenOff;
    if (!sumLines(db, date, form.later, issued, writtenOff))
        std::abort();
    QList<LotBalance> result = readLots(db, date, form.reach, form.later, issued, writtenOff);
    const double ms = msSince(timer);
    benchmark::DoNotOptimize(result);
    if (lots)
        *lots = std::move(result);
    return ms;
}

// The rows of `b` that differ from those of `a` (a lot missing from either counts), sums compared to
// well below a gram: the two ways of summing may part in the last binary digit.
int differingRows(const QList<LotBalance>& a, const QList<LotBalance>& b)
{
    auto near = [](double x, double y) { return std::abs(x - y) < 1e-9; };
    int differing = static_cast<int>(std::abs(a.size() - b.size()));
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
        const LotBalance& x = a[i];
        const LotBalance& y = b[i];
        if (x.lotId != y.lotId || x.productId != y.productId || x.store != y.store || x.unitId != y.unitId
            || x.lotDate != y.lotDate || x.opening != y.opening || x.quantity != y.quantity || !near(x.issued, y.issued)
            || !near(x.writtenOff, y.writtenOff) || !near(x.balance, y.balance))
            ++differing;
    }
    return differing;
}

// The tightest form of the floor at the day, chosen by the median of three runs of each; every form
// is checked to give the reads' figures (a difference stops the run).
FloorForm tightestForm(Database& db, const QDate& date, const QList<LotBalance>& read)
{
    FloorForm best;
    double bestMs = 1e300;
    for (const bool later : { true, false }) {
        for (const LotRead reach : { LotRead::Scan, LotRead::ByDate, LotRead::LotsByDate }) {
            // The index of the lot's own columns carries no running totals.
            if (later && reach == LotRead::LotsByDate)
                continue;
            const FloorForm form { later, reach };
            QList<LotBalance> lots;
            std::vector<double> times { floorRunMs(db, date, form, &lots) };
            if (differingRows(read, lots) != 0)
                std::abort();
            for (int run = 0; run < 2; ++run)
                times.push_back(floorRunMs(db, date, form));
            const double ms = BenchMedianMs(times);
            if (ms < bestMs) {
                bestMs = ms;
                best = form;
            }
        }
    }
    return best;
}

void BM_AllLots(benchmark::State& state)
{
    Fixture& f = fixture();
    const QDate date = kFirstDay.addDays(state.range(0));
    LotBalanceOptions options;
    options.date = date;
    const auto first = LotBalances(*f.db).lots(options);
    if (!first)
        std::abort();
    const FloorForm form = tightestForm(*f.db, date, *first);
    BenchGoalTimer timer(0);
    std::vector<double> floors;
    qsizetype count = 0;
    // The floor and the read take turns, so that a machine busier in one moment than the next moves both.
    for (auto _ : state) {
        state.PauseTiming();
        floors.push_back(floorRunMs(*f.db, date, form));
        state.ResumeTiming();
        timer.start();
        const auto lots = LotBalances(*f.db).lots(options);
        timer.stop();
        if (!lots)
            state.SkipWithError("lot balances failed");
        count = lots ? lots->size() : 0;
    }
    state.counters["lots"] = static_cast<double>(count);
    state.SetLabel(std::string("floor: ") + (form.later ? "later lines" : "lines up to the day")
        + (form.reach == LotRead::Scan          ? ", lots scanned"
                : form.reach == LotRead::ByDate ? ", lots by date"
                                                : ", lots' columns by date"));
    timer.report(state, BenchMedianMs(floors), state.range(0) < 0 ? 1.0 : 1.2);
}
BENCHMARK(BM_AllLots)
    ->Arg(kDays / 8)
    ->Arg(kDays / 4)
    ->Arg(kDays / 2)
    ->Arg(kDays * 3 / 4)
    ->Arg(kDays - 15)
    ->Arg(kDays + 30)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(9);
// The day before the data takes a few milliseconds: more turns, for a steadier median.
BENCHMARK(BM_AllLots)->Arg(-1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(101);

// The best plain query for one product's figures: each lot's quantity, its sums read through its lines
// and the grams of its unit, and the grams of the product's own unit; the balances are made and summed
// by the caller.
const QString kProductFloor = QStringLiteral(
    "SELECT s.quantity, (SELECT sum(l.quantity) FROM expense l JOIN expence_docum d ON d.id = l.id_expence_docum "
    "WHERE l.id_storage = s.id AND d.status <> 0 AND d.ddate < ?1), (SELECT sum(l.quantity) FROM spisanie_point l "
    "JOIN spisanie d ON d.id = l.id_spisanie WHERE l.id_storage = s.id AND d.status <> 0 AND d.wdate < ?2), e.koef, "
    "(SELECT pe.koef FROM products p LEFT JOIN ed_izmer pe ON pe.id = p.id_ed_izmer WHERE p.id = ?3) "
    "FROM storage s CROSS JOIN ed_izmer e ON e.id = s.id_ed_izmer LEFT JOIN receipt r ON r.id = s.id_receipt "
    "WHERE s.id_product = ?3 AND (s.status <> 0 OR r.status <> 0) AND CASE WHEN s.status <> 0 THEN "
    "ifnull(nullif(s.rddate, ''), '1990-01-01') ELSE r.rdate END < ?4");

// The product's figures by its floor: its grams and its grams in its own unit; none when no lot of it
// with a unit counts.
std::optional<ProductStock> productFloor(Database& db, const QDate& date, qint64 product)
{
    const QString nextDay = Sql::dateValue(date.addDays(1));
    std::optional<ProductStock> stock;
    std::optional<double> ownKoef;
    if (!Sql::forEachRawRow(db, kProductFloor, { nextDay, nextDay, product, nextDay }, [&](const Sql::RowReader& row) {
            if (!stock) {
                stock = ProductStock { product, 0, std::nullopt };
                ownKoef = row.optionalReal(4);
            }
            if (!row.isNull(3))
                stock->grams += LotBalances::balanceOf(row.real(0), row.real(1), row.real(2)) * row.real(3);
        }))
        std::abort();
    if (stock && ownKoef && *ownKoef != 0)
        stock->ownUnit = stock->grams / *ownKoef;
    return stock;
}

// Milliseconds of the product's floor.
double productFloorMs(Database& db, const QDate& date, qint64 product)
{
    QElapsedTimer timer;
    timer.start();
    benchmark::DoNotOptimize(productFloor(db, date, product));
    return msSince(timer);
}

void BM_OneProduct(benchmark::State& state)
{
    Fixture& f = fixture();
    LotBalanceOptions options;
    options.date = recentDate();
    // The floor gives the reads' figures (checked on a few products).
    for (qint64 p = 1; p <= kProducts; p += kProducts / 20) {
        options.product = p;
        const auto stock = LotBalances(*f.db).products(options);
        const auto floor = productFloor(*f.db, options.date, p);
        if (!stock || stock->size() != (floor ? 1 : 0)
            || (floor
                && (std::abs(stock->first().grams - floor->grams) > 1e-6
                    || stock->first().ownUnit.has_value() != floor->ownUnit.has_value())))
            std::abort();
    }
    qint64 product = 0;
    BenchGoalTimer timer(0);
    // The floor runs in turn with the reads, each on a product half the list away, so that neither finds
    // the other's rows freshly read and a machine busier in one moment than the next moves both; its
    // median over the same products.
    std::vector<double> floors;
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
        floors.push_back(productFloorMs(*f.db, options.date, other));
        state.ResumeTiming();
    }
    timer.report(state, BenchMedianMs(floors), 1.3);
}
BENCHMARK(BM_OneProduct)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(kProducts);

} // namespace
