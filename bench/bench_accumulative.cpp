// The accumulative statements on a generated store: 300 products in kilograms, a year of history before
// the month and, in the month of 31 days, a receipt a day of 100 lots and two posted expense documents a
// day (a menu-requirement's and one of its own) issuing every product, about 19,000 lines in the month.
// A third of the lots run out on their last line, some after a write-off, so that the lots' money rule
// (the line that empties a lot takes what remains of its amount) changes the month's sums.
//  - BM_ReadAccumulativeMonth: the figures of the month's expense statement (rows, columns, totals).
//  - BM_PrintAccumulativeMonth: the whole print of the statement with running totals, saved as a workbook.
// Goal: a month's accumulative statement for 300 products and 31 days under 1 s (goal_ms), and its figures
// at most 1.5 times their floor (ratio against ratio_goal; met 1 when every goal holds): the month's documents, their
// lines and lots read in one plain pass by date (no sorter, no second read of the month) and summed per document and
// product as the products are met; the lots met have their other lines up to the month's end read by lot and each
// lot's lines walked once by the money rule; then the columns put in the statement's order of products. The floor is
// timed in turn with the work and checked to give the same figures.
//  - BM_PrintAccumulativeLarge: 3,062 documents x 3,459 products printed (goal_ms 1 s), the saved
//    workbook's size beside it; the progress the print reports is counted (progress_steps). The resident
//    memory the print adds at its peak (peak_mb, sampled every 5 ms; goal under 300 MB) and still holds
//    when it returns (held_mb, to be a tenth of that at most) are printed, with memory_met; so are what it
//    holds while its "saved" message is open (at_message_mb: its figures and workbook gone by then) and the
//    process's maximum resident size so far (max_rss_mb, as GNU time -v gives it; goal under 300 MB).
#include "BenchAccumulativeStore.h"
#include "BenchDatabase.h"
#include "BenchGoal.h"
#include "BenchMemory.h"
#include "BenchStore.h"
#include "common/Prompt.h"
#include "money/Money.h"
#include "runstate/ProgramFolder.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "sql/SqlRows.h"
#include "statements/AccumulativeData.h"
#include "statements/AccumulativePrint.h"
#include "store/LotBalances.h"
#include "store/LotMoney.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <malloc.h>
#include <sys/resource.h>
#include <tuple>
#include <vector>

namespace {

constexpr int kProducts = 300;
constexpr int kHistoryDays = 365;
constexpr int kLotsPerReceipt = 100;
constexpr double kGoalMs = 1000;
constexpr double kGoalFloorRatio = 1.5;
const QDate kMonth(2026, 12, 1);

struct Fixture : BenchProgramSession {
    Fixture()
        : BenchProgramSession(QStringLiteral("bench.db"), QDate(2026, 12, 31))
    {
    }
    qint64 store = 0;
};

// How a product's lots end: every product gets a lot every third day, and the two expenses of each of
// those days issue 0.125 from it, six lines in all. A third of the products' lots hold just that and run
// out on their sixth line; another third hold 0.125 more, written off on their first day; the rest hold
// far more. The lines at odd prices round half a kopeck up, so the line that empties a lot takes less than
// its own quantity x price.
double lotQuantity(int product)
{
    return product % 3 == 0 ? 0.75 : product % 3 == 1 ? 0.875 : 100;
}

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
        std::vector<qint64> writtenOff;
        for (int l = 0; l < kLotsPerReceipt; ++l) {
            const int p = next++ % kProducts;
            latest[p] = BenchInsert(db,
                QStringLiteral("INSERT INTO storage (id_product, quantity, id_receipt, cost, id_ed_izmer, IDSS, "
                               "status) VALUES (?, ?, ?, ?, ?, ?, 0)"),
                { products[p], lotQuantity(p), receipt, 40 + p % 50, kg, f.store });
            if (p % 3 == 1)
                writtenOff.push_back(latest[p]);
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
        const qint64 writeOff
            = BenchInsert(db, QStringLiteral("INSERT INTO spisanie (\"№docum\", wdate, status) VALUES (?, ?, -1)"),
                { QStringLiteral("С-%1").arg(day.toJulianDay()), iso });
        for (const qint64 lot : writtenOff)
            BenchRun(db,
                QStringLiteral("INSERT INTO spisanie_point (id_spisanie, id_storage, quantity) VALUES (?, ?, 0.125)"),
                { writeOff, lot });
    }
    if (!tx.commit())
        std::abort();
    BenchReopen(f.session.CurrentDatabase);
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

// The floor of the month's figures in one plain pass: the posted expense documents of the month by date
// (the index by date gives them in date and id order), their lines (in id order, by the index by
// document) and the store's lots that count by the month's end, summed per document and product as the
// products are met. The lines' money by the lots' rule: the lots met have their other posted lines up to
// the month's end read by lot (the issues before the month, the write-offs up to its end), and each lot's
// lines are walked once in order of day, issues before write-offs, then line, each taking its quantity x
// price to the kopeck, except the one that leaves the lot at zero, which takes what remains of the lot's
// amount. Then the names of the products met, in the statement's order, and each row's figures put in it
// (every unit of the fixture is the product's).
AccumulativeStatementData floorFigures(Database& db, const AccumulativeRequest& request)
{
    AccumulativeStatementData data;
    const QString from = Sql::dateValue(request.from);
    const QString nextDay = Sql::dateValue(request.to.addDays(1));
    // A posted line out of a lot met; a line of the month's documents knows its row and column.
    struct Line {
        int lot;
        int day; // Julian day
        int kind; // 1 an issue, 2 a write-off
        qint64 id;
        double quantity;
        int row;
        int column;
    };
    std::vector<Line> lines;
    std::vector<int> lotSlot; // by lot id: its place in the order met, -1 when not met
    std::vector<qint64> lotIds;
    std::vector<std::pair<double, double>> lots; // by place met: quantity and price
    std::vector<int> slot; // by product id: its place in the order met, -1 when not met
    std::vector<qint64> met;
    std::vector<double> metQuantity; // by place met: the product's quantity, added line by line
    // By row, by product's place met: its quantity and money.
    std::vector<std::vector<double>> rowQuantities, rowSums;
    int day = 0;
    const bool read = Sql::forEachRawRow(db,
        QStringLiteral("SELECT d.id, d.ddate, ifnull(m.nom_m, d.\"№docum\"), m.nom_m IS NOT NULL, s.id_product, "
                       "l.quantity, l.id, s.id, s.quantity, s.cost FROM expence_docum d CROSS JOIN expense l "
                       "ON l.id_expence_docum = d.id CROSS JOIN storage s ON s.id = l.id_storage "
                       "LEFT JOIN receipt r ON r.id = s.id_receipt LEFT JOIN MENUTR m ON m.id_ex = d.id "
                       "WHERE d.status <> 0 AND d.ddate >= ? AND d.ddate < ? AND s.IDSS = ? "
                       "AND (s.status <> 0 AND ifnull(s.rddate, '') < ? OR r.status <> 0 AND r.rdate < ?)"),
        { from, nextDay, request.store, nextDay, nextDay }, [&](const Sql::RowReader& row) {
            if (data.rows.empty() || data.rows.back().documentId != row.int64(0)) {
                AccumulativeRow r;
                r.documentId = row.int64(0);
                r.date = row.date(1);
                r.document = (row.int64(3) != 0 ? QStringLiteral("Меню-требование № ") : QStringLiteral("Расход № "))
                    + row.text(2);
                day = static_cast<int>(r.date.toJulianDay());
                data.rows.push_back(std::move(r));
            }
            const auto product = static_cast<std::size_t>(row.int64(4));
            if (product >= slot.size())
                slot.resize(product + 1, -1);
            if (slot[product] < 0) {
                slot[product] = static_cast<int>(met.size());
                met.push_back(row.int64(4));
                metQuantity.push_back(0);
            }
            const auto lot = static_cast<std::size_t>(row.int64(7));
            if (lot >= lotSlot.size())
                lotSlot.resize(lot + 1, -1);
            if (lotSlot[lot] < 0) {
                lotSlot[lot] = static_cast<int>(lots.size());
                lotIds.push_back(row.int64(7));
                lots.emplace_back(row.real(8), row.real(9));
            }
            const auto c = static_cast<std::size_t>(slot[product]);
            if (rowQuantities.size() < data.rows.size()) {
                rowQuantities.emplace_back();
                rowSums.emplace_back();
            }
            std::vector<double>& quantities = rowQuantities.back();
            if (c >= quantities.size()) {
                quantities.resize(met.size(), 0);
                rowSums.back().resize(met.size(), 0);
            }
            quantities[c] += row.real(5);
            metQuantity[c] += row.real(5);
            lines.push_back({ lotSlot[lot], day, 1, row.int64(6), row.real(5), static_cast<int>(data.rows.size()) - 1,
                static_cast<int>(c) });
        });
    // The lots' other lines up to the month's end.
    QString list;
    for (const qint64 id : lotIds)
        list += (list.isEmpty() ? QLatin1Char('[') : QLatin1Char(',')) + QString::number(id);
    list += list.isEmpty() ? QStringLiteral("[]") : QStringLiteral("]");
    if (!read
        || !Sql::forEachRawRow(db,
            QStringLiteral(
                "SELECT l.id_storage, d.ddate, 1, l.id, l.quantity FROM expense l CROSS JOIN expence_docum d "
                "ON d.id = l.id_expence_docum WHERE l.id_storage IN (SELECT value FROM json_each(?)) "
                "AND d.status <> 0 AND d.ddate < ? UNION ALL "
                "SELECT l.id_storage, d.wdate, 2, l.id, l.quantity FROM spisanie_point l CROSS JOIN spisanie d "
                "ON d.id = l.id_spisanie WHERE l.id_storage IN (SELECT value FROM json_each(?)) "
                "AND d.status <> 0 AND d.wdate < ?"),
            { list, from, list, nextDay }, [&](const Sql::RowReader& row) {
                lines.push_back(
                    { lotSlot[static_cast<std::size_t>(row.int64(0))], static_cast<int>(row.date(1).toJulianDay()),
                        static_cast<int>(row.int64(2)), row.int64(3), row.real(4), -1, -1 });
            }))
        std::abort();
    // Each lot's lines together, then in the order the lot is drawn on; each line's kopecks into its cell.
    std::vector<std::size_t> start(lots.size() + 1, 0);
    for (const Line& line : lines)
        ++start[static_cast<std::size_t>(line.lot) + 1];
    for (std::size_t i = 1; i < start.size(); ++i)
        start[i] += start[i - 1];
    std::vector<const Line*> byLot(lines.size());
    {
        std::vector<std::size_t> at(start.cbegin(), start.cend() - 1);
        for (const Line& line : lines)
            byLot[at[static_cast<std::size_t>(line.lot)]++] = &line;
    }
    const auto drawnBefore = [](const Line* a, const Line* b) {
        return std::tie(a->day, a->kind, a->id) < std::tie(b->day, b->kind, b->id);
    };
    for (std::size_t lot = 0; lot < lots.size(); ++lot) {
        const auto first = byLot.begin() + static_cast<std::ptrdiff_t>(start[lot]);
        const auto last = byLot.begin() + static_cast<std::ptrdiff_t>(start[lot + 1]);
        if (!std::is_sorted(first, last, drawnBefore))
            std::sort(first, last, drawnBefore);
        const auto [quantity, cost] = lots[lot];
        const qint64 whole = LotMoney::kopecks(quantity, cost);
        qint64 drawn = 0;
        double issued = 0, writtenOff = 0;
        bool ended = false;
        for (auto it = first; it != last; ++it) {
            const Line& line = **it;
            (line.kind == 2 ? writtenOff : issued) += line.quantity;
            qint64 amount = LotMoney::kopecks(line.quantity, cost);
            if (!ended && line.quantity > 0 && LotBalances::balanceOf(quantity, issued, writtenOff) == 0) {
                amount = whole - drawn;
                ended = true;
            }
            drawn += amount;
            if (line.row >= 0)
                rowSums[static_cast<std::size_t>(line.row)][static_cast<std::size_t>(line.column)]
                    += static_cast<double>(amount);
        }
    }
    // The products met, in the statement's order.
    QVariantList params;
    const QString marks = Sql::idMarks(QList<qint64>(met.cbegin(), met.cend()), params);
    std::vector<std::size_t> order; // by column: the product's place in the order met
    if (!Sql::forEachRawRow(db,
            QStringLiteral("SELECT p.id, p.pname, e.ename FROM products p JOIN ed_izmer e ON e.id = p.id_ed_izmer "
                           "WHERE p.id IN (%1) ORDER BY lower(p.pname), p.id")
                .arg(marks),
            params, [&](const Sql::RowReader& row) {
                const auto at = static_cast<std::size_t>(slot[static_cast<std::size_t>(row.int64(0))]);
                order.push_back(at);
                data.products.push_back({ row.int64(0), row.text(1), row.text(2), metQuantity[at], 0 });
            }))
        std::abort();
    const std::size_t n = data.products.size();
    std::vector<MoneyTotal> productSums(n);
    MoneyTotal total;
    for (std::size_t i = 0; i < data.rows.size(); ++i) {
        AccumulativeRow& r = data.rows[i];
        const std::vector<double>& quantities = rowQuantities[i];
        const std::vector<double>& sums = rowSums[i];
        r.quantities = ColumnFigures(n);
        r.sums = ColumnFigures(n);
        MoneyTotal rowSum;
        for (std::size_t c = 0; c < n; ++c)
            if (order[c] < quantities.size()) {
                const double sum = rowSum.add(LotMoney::money(static_cast<qint64>(sums[order[c]])));
                productSums[c].add(sum);
                r.quantities.append(static_cast<int>(c), quantities[order[c]]);
                r.sums.append(static_cast<int>(c), sum);
            }
        r.sum = rowSum.value();
        total.add(r.sum);
    }
    for (std::size_t c = 0; c < n; ++c)
        data.products[c].sum = productSums[c].value();
    data.sum = total.value();
    return data;
}

// The rows and columns whose figures differ between two reads of a statement.
std::size_t differing(const AccumulativeStatementData& a, const AccumulativeStatementData& b)
{
    std::size_t count = a.rows.size() != b.rows.size() || a.products.size() != b.products.size() || a.sum != b.sum;
    for (std::size_t c = 0; c < std::min(a.products.size(), b.products.size()); ++c) {
        const AccumulativeProduct& x = a.products[c];
        const AccumulativeProduct& y = b.products[c];
        count += x.id != y.id || x.name != y.name || x.unit != y.unit || x.quantity != y.quantity || x.sum != y.sum;
    }
    for (std::size_t r = 0; r < std::min(a.rows.size(), b.rows.size()); ++r) {
        const AccumulativeRow& x = a.rows[r];
        const AccumulativeRow& y = b.rows[r];
        count += x.documentId != y.documentId || x.date != y.date || x.document != y.document
            || x.quantities != y.quantities || x.sums != y.sums || x.sum != y.sum;
    }
    return count;
}

void BM_ReadAccumulativeMonth(benchmark::State& state)
{
    Fixture& f = fixture();
    const AccumulativeRequest request = monthRequest(f);
    BenchGoalTimer timer(kGoalMs);
    BenchGoalTimer floor(0);
    std::size_t rows = 0, columns = 0;
    for (auto _ : state) {
        timer.start();
        const auto data = ReadAccumulativeStatement(*f.session.db(), request);
        timer.stop();
        floor.start();
        const AccumulativeStatementData expected = floorFigures(*f.session.db(), request);
        floor.stop();
        if (!data || differing(*data, expected) != 0) {
            state.SkipWithError("the figures differ from the floor's");
            break;
        }
        rows = data->rows.size();
        columns = data->products.size();
    }
    timer.report(state, floor.median(), kGoalFloorRatio);
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["products"] = static_cast<double>(columns);
}
// A run takes some 30 ms, which the machine moves by a third from one run to the next: the medians take 25.
BENCHMARK(BM_ReadAccumulativeMonth)->Unit(benchmark::kMillisecond)->Iterations(25);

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

// A year of a large store (BenchAccumulativeStore.h).
const QDate kYear = BenchAccumulativeYear;

// A prompt that counts the progress reported.
class ProgressCount : public SilentPrompt {
public:
    ProgressCount()
        : SilentPrompt(Answer::Yes)
    {
    }
    void progress(int value, int maximum) override
    {
        if (maximum > 0 && value != last) {
            ++steps;
            last = value;
        }
    }
    // The resident memory while the "saved" message is open, as the person sees the box.
    void message(const QString&, Icon, const QString&) override { atMessageMb = residentMbOf(); }
    int steps = 0;
    int last = -1;
    double atMessageMb = 0;
    double (*residentMbOf)() = nullptr;
};

struct LargeFixture : BenchProgramSession {
    LargeFixture()
        : BenchProgramSession(QStringLiteral("large.db"), QDate(2026, 12, 31))
    {
        session.prompt = &counted;
    }
    ProgressCount counted;
    qint64 store = 0;
};

void generateLarge(LargeFixture& f)
{
    f.store = GenerateBenchAccumulativeStore(*f.session.db());
    BenchReopen(f.session.CurrentDatabase);
}

constexpr double kPeakGoalMb = 300;

void BM_PrintAccumulativeLarge(benchmark::State& state)
{
    LargeFixture& f = BenchFixture<LargeFixture>(generateLarge);
    AccumulativeRequest request;
    request.expense = true;
    request.from = kYear;
    request.to = QDate(2026, 12, 31);
    request.store = f.store;
    BenchGoalTimer timer(1000);
    double kb = 0;
    std::vector<double> peaks, held, atMessage;
    f.counted.residentMbOf = residentMb;
    for (auto _ : state) {
        f.counted.steps = 0;
        // What an earlier print left in the allocator's free lists is handed back first, so that neither
        // the peak nor what is held after is hidden by memory the process already had.
        malloc_trim(0);
        const double before = residentMb();
        ResidentPeak peak;
        timer.start();
        const QString path = PrintAccumulativeStatement(
            f.session, request, static_cast<AccumulativeForm>(state.range(0)), QStringLiteral("Основной"));
        timer.stop();
        peaks.push_back(peak.stop() - before);
        held.push_back(residentMb() - before);
        atMessage.push_back(f.counted.atMessageMb - before);
        if (path.isEmpty()) {
            state.SkipWithError("print failed");
            break;
        }
        kb = static_cast<double>(QFile(path).size()) / 1024;
        // EDOKRON_BENCH_KEEP: a folder where the last workbook of each form is kept, to compare runs.
        if (const QString keep = qEnvironmentVariable("EDOKRON_BENCH_KEEP"); !keep.isEmpty()) {
            const QString kept = keep + QStringLiteral("/large-%1.xlsx").arg(state.range(0));
            QFile::remove(kept);
            QFile::copy(path, kept);
        }
        QFile::remove(path);
    }
    timer.report(state);
    state.counters["file_kb"] = kb;
    state.counters["progress_steps"] = f.counted.steps;
    // The memory the print takes at its peak and still holds when it returns, above what the process held
    // before it: the goal is a peak under 300 MB, given back.
    const double peakMb = *std::max_element(peaks.begin(), peaks.end());
    const double heldMb = *std::max_element(held.begin(), held.end());
    state.counters["peak_mb"] = peakMb;
    state.counters["peak_goal_mb"] = kPeakGoalMb;
    state.counters["held_mb"] = heldMb;
    // What is held while the "saved" message is open: the print's data is to be gone by then.
    state.counters["at_message_mb"] = *std::max_element(atMessage.begin(), atMessage.end());
    state.counters["memory_met"] = peakMb < kPeakGoalMb && heldMb < kPeakGoalMb / 10 ? 1 : 0;
    // The process's own peak so far, as GNU time -v gives it (its maximum resident size): the fixture's
    // generation counts in it too, so it bounds the print's from above.
    rusage usage {};
    if (getrusage(RUSAGE_SELF, &usage) == 0)
        state.counters["max_rss_mb"] = static_cast<double>(usage.ru_maxrss) / 1024;
}
// The plain form and the one with running totals.
BENCHMARK(BM_PrintAccumulativeLarge)
    ->Arg(static_cast<int>(AccumulativeForm::Plain))
    ->Arg(static_cast<int>(AccumulativeForm::RunningTotal))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

} // namespace
