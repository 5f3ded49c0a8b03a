// The store's statements over a month of a generated store: 5 stores, 5,000 products, 100,000 lots
// and 1,000,000 expense and write-off lines over two years (the lot benchmark's store, with more
// products), one document in ten a draft, and some lots issued to their end within the last month, so that
// the line that empties a lot takes the rest of its money. Each benchmark makes its workbook and saves it,
// as the menu item does, for the last month of the data: every store for the statements that may take them
// all, one store for those that need one.
// Goal: every statement under 1 s (median_ms against goal_ms).
// BM_TurnoverFigures/N: the figures of the month's turnover statement (every lot's opening, receipt, issues,
// write-offs and closing, in quantity and money) on a store of N lots, timed in turn with its floor, checked
// to give the same figures, the money of the lots that run out in the month among them (ending_lots; none
// is an error). The floor reads the posted lines from the period's first day on (and the undated ones) once,
// each lot's together by a counting pass, and scans the running totals once in id order with each lot's
// price, own amount and the money its lines have drawn (kept beside the totals): each lot's figures at both
// ends are its totals less its lines from the start or after the end, its money likewise, each line its
// quantity x price but the one that empties the lot, which takes the amount kept for it. That is the least:
// the opening needs every line before the period or the totals less the lines after its start, of which the
// latter are fewer (a month and the undated), each line is read once, every lot counted at the end once, and
// the program does the same with, beyond it, only the count of documents that chooses the side of the
// period's first day. Goal: at most 1.5 times the floor (ratio against ratio_goal; met is 1 when every
// goal holds), under 1 s at 300,000 lots, and linear in the lots (us_per_lot alike at every size);
// BM_TurnoverAt/300000 prints it on the largest store.
// BM_TurnoverStatementFigures/N: the statement's figures as its print makes them (the catalogue, every lot's
// turnover added into its product's row as it is read, the rows and their total) on a store of N lots, timed in turn
// with its floor: the units' and products' names read plainly, the same lines and running totals as the turnover's
// floor read once, each lot's figures added straight into its product's row (no list of lots), the rows put in the
// order of their names; checked to give the same rows. The least: the statement needs the names, units and each lot's
// figures, and these are read once each (the program, as its print, reads the lots' units for rows of products in units
// of their own only when a lot it shows is kept in one, as none is here). Goal: at most 1.5 times the floor, and linear
// in the lots (us_per_lot alike at both sizes). Set EDOKRON_BENCH_LOTS to a smaller number of lots to try a smaller
// store (lines scale with it).
#include "BenchDatabase.h"
#include "BenchGoal.h"
#include "BenchLots.h"
#include "BenchStore.h"
#include "database/OpenOrCreateDatabase.h"
#include "money/Money.h"
#include "runstate/ProgramFolder.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "sql/SqlRows.h"
#include "statements/BalanceStatement.h"
#include "statements/MaterialBook.h"
#include "statements/StatementData.h"
#include "statements/StockJournal.h"
#include "statements/StockStatements.h"
#include "statements/SupplierTurnover.h"
#include "statements/TurnoverStatement.h"
#include "store/LotBalances.h"
#include "store/LotMoney.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <functional>
#include <malloc.h>
#include <map>
#include <memory>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

// Every run allocates its lists afresh, as the first print of a session does. Left to itself the allocator
// keeps a freed block below 32 MB for the next run and returns a larger one to the system, so that repeated
// runs would reuse the memory of 100,000 lots' list but fault in the pages of 300,000 lots' every time, and
// the cost per lot of the two sizes would not be alike. A fixed threshold (the allocator's own initial one)
// makes both sizes take fresh pages on every run. It is fixed by the first benchmark that asks for it and
// stays so (the allocator does not go back to moving it): BM_TurnoverFiguresAllocatorAsIs, which runs first,
// measures the allocator as the program has it.
bool freshMemory()
{
    static const bool fixed = mallopt(M_MMAP_THRESHOLD, 128 * 1024) == 1;
    return fixed;
}
bool freshMemoryAsked = false;

void askFreshMemory()
{
    freshMemoryAsked = true;
    static_cast<void>(freshMemory()); // a threshold the allocator refuses leaves it as it is
}

const QDate kFrom(2026, 12, 1);
const QDate kTo(2026, 12, 31);
constexpr double kGoalMs = 1000;

struct Fixture {
    QTemporaryDir dir;
    Session session;
    SilentPrompt prompt { Prompt::Answer::Yes };
};

void generate(Fixture& f, int lots)
{
    // EDOKRON_BENCH_FILE keeps the generated store for later runs (opened again by the structure code);
    // a store of another size than EDOKRON_BENCH_LOTS is kept beside it under its size.
    QString kept = qEnvironmentVariable("EDOKRON_BENCH_FILE");
    if (!kept.isEmpty() && lots != BenchLotCount())
        kept += u'.' + QString::number(lots);
    const QString path = kept.isEmpty() ? f.dir.filePath(QStringLiteral("statements.db")) : kept;
    if (!QFileInfo::exists(path)) {
        BenchLotShape shape;
        shape.products = 5000;
        shape.lots = lots;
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

void generate(Fixture& f)
{
    generate(f, BenchLotCount());
}

Session& session()
{
    return BenchFixture<Fixture>(generate).session;
}

// The session on a store of `lots` lots: the common one at its size, others made on first use.
Session& sessionOf(int lots)
{
    if (lots == BenchLotCount())
        return session();
    // Kept to the end of the run, as BenchFixture keeps its own: a database must not close after the
    // application object is gone.
    static auto* others = new std::map<int, std::unique_ptr<Fixture>>;
    auto& f = (*others)[lots];
    if (!f) {
        f = std::make_unique<Fixture>();
        generate(*f, lots);
    }
    return f->session;
}

double medianMs(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    const size_t middle = times.size() / 2;
    return times.size() % 2 ? times[middle] : (times[middle - 1] + times[middle]) / 2;
}

// Times `print` per iteration; the saved file is removed each time, so every run saves anew.
void run(benchmark::State& state, const std::function<QString(Session&)>& print, Session& s = session())
{
    askFreshMemory();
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

// The lines the floors read, once: every posted line of a document dated from the period's first day on, or
// undated (lot, kind, row id, quantity, whether dated after the period, whether undated), put by lot id in
// one stable counting pass. With the running totals and the money each lot's lines have drawn (kept beside
// them) they give both ends of the period: the lines before it are never read.
class FloorLines {
public:
    FloorLines(Database& db, const QDate& from, const QDate& to)
    {
        std::vector<Line> read;
        std::size_t lots = 0;
        for (const int kind : { LotMoney::Issue, LotMoney::WriteOff }) {
            const QString sql = kind == LotMoney::Issue
                ? QStringLiteral("SELECT l.id_storage, l.id, l.quantity, (d.ddate >= ? OR d.ddate IS NULL), d.ddate IS "
                                 "NULL FROM expence_docum d JOIN expense l ON l.id_expence_docum = d.id WHERE d.status "
                                 "<> 0 AND (d.ddate >= ? OR d.ddate IS NULL) AND typeof(l.id_storage) = 'integer'")
                : QStringLiteral("SELECT l.id_storage, l.id, l.quantity, (d.wdate >= ? OR d.wdate IS NULL), d.wdate IS "
                                 "NULL FROM spisanie d JOIN spisanie_point l ON l.id_spisanie = d.id WHERE d.status "
                                 "<> 0 AND (d.wdate >= ? OR d.wdate IS NULL) AND typeof(l.id_storage) = 'integer'");
            if (!Sql::forEachRawRow(
                    db, sql, { Sql::dateValue(to.addDays(1)), Sql::dateValue(from) }, [&](const Sql::RowReader& row) {
                        const qint64 lot = row.int64(0);
                        if (lot < 0)
                            return;
                        lots = std::max(lots, static_cast<std::size_t>(lot) + 1);
                        read.push_back({ lot, row.int64(1), row.real(2), kind, row.int64(3) != 0, row.int64(4) != 0 });
                    }))
                std::abort();
        }
        m_first.assign(lots + 1, 0);
        for (const Line& line : read)
            ++m_first[static_cast<std::size_t>(line.lot) + 1];
        for (std::size_t i = 1; i < m_first.size(); ++i)
            m_first[i] += m_first[i - 1];
        std::vector<std::size_t> next(m_first.begin(), m_first.end() - 1);
        m_lines.resize(read.size());
        for (const Line& line : read)
            m_lines[next[static_cast<std::size_t>(line.lot)]++] = line;
    }

    // The query of the running totals both floors scan in id order, its values appended to `params`: the lot,
    // product, store, unit, quantity, whether it entered before the period, its quantities issued and written
    // off, price, own amount, and the money its lines have drawn (the issues', the write-offs', the line that
    // empties it: kind, row id, amount).
    static QString totals(const QDate& from, const QDate& to, QVariantList& params)
    {
        params << Sql::dateValue(from) << Sql::dateValue(to);
        return QStringLiteral(
            "SELECT b.id, b.product, b.store, b.unit, b.quantity, b.lot_date < ?, b.issued, b.written_off, "
            "ifnull(s.cost, 0), s.sum_ost, b.issued_sum, b.written_off_sum, b.ending_kind, b.ending_line, "
            "b.ending_amount FROM lot_totals b JOIN storage s ON s.id = b.id WHERE +b.lot_date <= ? AND b.store IN "
            "(SELECT IDSS FROM STORAGES) ORDER BY b.id");
    }

    // The lot of a row of totals(): its figures in quantity and money.
    LotTurnover lot(const Sql::RowReader& row) const
    {
        LotTurnover t { row.int64(0), row.int64(1), row.int64(2), row.int64(3), row.real(8) };
        if (row.isNull(10))
            std::abort(); // the bench's file has every lot's money counted when it is opened
        const double quantity = row.real(4);
        const auto lot = static_cast<std::size_t>(t.lot);
        const std::size_t first = lot + 1 < m_first.size() ? m_first[lot] : 0;
        const std::size_t last = lot + 1 < m_first.size() ? m_first[lot + 1] : 0;
        // By kind: the quantities and money of the lines read (from the period's start) and of those after it.
        double fromStart[3] = { 0, 0, 0 }, after[3] = { 0, 0, 0 };
        qint64 moneyFromStart[3] = { 0, 0, 0 }, moneyAfter[3] = { 0, 0, 0 };
        for (std::size_t i = first; i < last; ++i) {
            const Line& line = m_lines[i];
            fromStart[line.kind] += line.quantity;
            if (line.after)
                after[line.kind] += line.quantity;
            if (line.undated)
                continue;
            const qint64 amount = !row.isNull(12) && row.int64(12) == line.kind && row.int64(13) == line.id
                ? row.int64(14)
                : LotMoney::kopecks(line.quantity, t.cost);
            moneyFromStart[line.kind] += amount;
            if (line.after)
                moneyAfter[line.kind] += amount;
        }
        const int i = LotMoney::Issue, w = LotMoney::WriteOff;
        const double totals[3] = { 0, row.real(6), row.real(7) };
        const qint64 drawnMoney[3] = { 0, row.int64(10), row.int64(11) };
        double atEnd[3], atStart[3];
        qint64 moneyAtEnd[3], moneyAtStart[3];
        for (const int k : { i, w }) {
            atEnd[k] = totals[k] - after[k];
            atStart[k] = totals[k] - fromStart[k];
            // A kind whose quantities add to 0 or less draws nothing.
            moneyAtEnd[k] = atEnd[k] > 0 ? drawnMoney[k] - moneyAfter[k] : 0;
            moneyAtStart[k] = atStart[k] > 0 ? drawnMoney[k] - moneyFromStart[k] : 0;
        }
        const auto counted = [](double x) { return std::max(x, 0.0); };
        t.closing = LotBalances::balanceOf(quantity, atEnd[i], atEnd[w]);
        if (row.int64(5) != 0) {
            t.opening = LotBalances::balanceOf(quantity, atStart[i], atStart[w]);
            t.issued = counted(atEnd[i]) - counted(atStart[i]);
            t.writtenOff = counted(atEnd[w]) - counted(atStart[w]);
        } else {
            t.received = quantity;
            t.issued = counted(atEnd[i]);
            t.writtenOff = counted(atEnd[w]);
        }
        // A lot that neither holds nor moves has no money.
        if (t.opening == 0 && t.received == 0 && t.issued == 0 && t.writtenOff == 0 && t.closing == 0)
            return t;
        const qint64 amount
            = LotMoney::Lot { quantity, t.cost, {}, LotMoney::ownAmount(row.isNull(9), row.real(9)) }.amount();
        t.closingSum = t.closing == 0 ? 0 : LotMoney::money(amount - moneyAtEnd[i] - moneyAtEnd[w]);
        if (t.received == 0) {
            t.openingSum = t.opening == 0 ? 0 : LotMoney::money(amount - moneyAtStart[i] - moneyAtStart[w]);
            t.issuedSum = LotMoney::money(moneyAtEnd[i] - moneyAtStart[i]);
            t.writtenOffSum = LotMoney::money(moneyAtEnd[w] - moneyAtStart[w]);
        } else {
            t.receivedSum = LotMoney::money(amount);
            t.issuedSum = LotMoney::money(moneyAtEnd[i]);
            t.writtenOffSum = LotMoney::money(moneyAtEnd[w]);
        }
        return t;
    }

private:
    struct Line {
        qint64 lot;
        qint64 id;
        double quantity;
        int kind;
        bool after; // dated after the period, or undated
        bool undated;
    };
    std::vector<Line> m_lines;
    std::vector<std::size_t> m_first; // by lot id: where its lines begin; its next's begin is where they end
};

// The floor of the turnover's figures: the lines from the period's start read once (FloorLines) and one
// ordered read of the running totals beside each lot's price and kept money.
std::vector<LotTurnover> turnoverFloor(Database& db, const QDate& from, const QDate& to)
{
    const FloorLines lines(db, from, to);
    std::vector<LotTurnover> lots;
    // The list sized at once, as the program sizes its own.
    if (!Sql::forEachRawRow(db, QStringLiteral("SELECT count(*) FROM lot_totals"), {},
            [&](const Sql::RowReader& row) { lots.reserve(static_cast<std::size_t>(row.int64(0))); }))
        std::abort();
    QVariantList params;
    const QString sql = FloorLines::totals(from, to, params);
    if (!Sql::forEachRawRow(db, sql, params, [&](const Sql::RowReader& row) { lots.push_back(lines.lot(row)); }))
        std::abort();
    return lots;
}

// The lots that run out within the period (their closing nothing, after a line of it): the money rule's
// rest is met in them.
std::size_t endingLots(const std::vector<LotTurnover>& lots)
{
    return static_cast<std::size_t>(std::count_if(lots.cbegin(), lots.cend(), [](const LotTurnover& t) {
        return t.closing == 0 && (t.opening != 0 || t.received != 0) && t.issued + t.writtenOff > 0;
    }));
}

// The lots whose figures differ between two reads (or are missing from one).
std::size_t differingLots(const std::vector<LotTurnover>& a, const std::vector<LotTurnover>& b)
{
    std::size_t differing = a.size() > b.size() ? a.size() - b.size() : b.size() - a.size();
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        const LotTurnover& x = a[i];
        const LotTurnover& y = b[i];
        if (x.lot != y.lot || x.product != y.product || x.store != y.store || x.unit != y.unit || x.cost != y.cost
            || x.opening != y.opening || x.received != y.received || x.issued != y.issued
            || x.writtenOff != y.writtenOff || x.closing != y.closing || x.openingSum != y.openingSum
            || x.receivedSum != y.receivedSum || x.issuedSum != y.issuedSum || x.writtenOffSum != y.writtenOffSum
            || x.closingSum != y.closingSum)
            ++differing;
    }
    return differing;
}

// The month's figures of every store on a store of state.range(0) lots, in turn with the floor.
void turnoverFigures(benchmark::State& state)
{
    const int lots = static_cast<int>(state.range(0));
    Database& db = *sessionOf(lots).db();
    BenchGoalTimer work(lots >= 300000 ? kGoalMs : 0);
    BenchGoalTimer floor(0);
    std::size_t rows = 0, ending = 0;
    for (auto _ : state) {
        work.start();
        const auto figures = ReadLotTurnover(db, { kFrom, kTo, std::nullopt, std::nullopt });
        work.stop();
        floor.start();
        const std::vector<LotTurnover> expected = turnoverFloor(db, kFrom, kTo);
        floor.stop();
        if (!figures || differingLots(*figures, expected) != 0) {
            state.SkipWithError("the figures differ from the floor's");
            return;
        }
        // The lots that run out in the month are among those compared, their money by the rule's rest.
        ending = endingLots(*figures);
        if (ending == 0) {
            state.SkipWithError("no lot runs out within the month");
            return;
        }
        rows = figures->size();
    }
    work.report(state, floor.median(), 1.5);
    state.counters["lots_counted"] = static_cast<double>(rows);
    state.counters["ending_lots"] = static_cast<double>(ending);
    state.counters["us_per_lot"] = work.median() * 1000 / lots;
}
// With the allocator as the program has it: repeated runs at 100,000 lots reuse the blocks the run before
// freed, and at 300,000 the list of lots (36 MB, beyond the 32 MB the allocator keeps at most) and the floor's
// are mapped afresh every time (the list is sized to every lot of the file at once), so us_per_lot cannot be
// alike here. The program's own run is its first in the session (a statement is printed once, and its blocks go
// back when it is saved): fresh pages at every size, as BM_TurnoverFigures has them.
void BM_TurnoverFiguresAllocatorAsIs(benchmark::State& state)
{
    if (freshMemoryAsked) {
        state.SkipWithError("an earlier benchmark of this run fixed the allocator's threshold");
        return;
    }
    turnoverFigures(state);
}
BENCHMARK(BM_TurnoverFiguresAllocatorAsIs)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)->Iterations(7);

void BM_TurnoverFigures(benchmark::State& state)
{
    askFreshMemory();
    turnoverFigures(state);
}
BENCHMARK(BM_TurnoverFigures)->Arg(10000)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)->Iterations(7);

// The floor of the statement's figures: the same product rows in one pass. The units' weights and the
// products' names and units read plainly, the period's lines summed by lot id, then one scan of the
// running totals with each lot's price, every lot's figures added straight into its product's row (a
// table by product id: no list of lots kept); the rows that moved or hold stock put in the order of
// their names, and the total of their sums.
TurnoverStatement turnoverStatementFloor(Database& db, const QDate& from, const QDate& to)
{
    QHash<qint64, double> unitGrams;
    struct Product {
        QString key;
        qint64 unit = 0;
        double grams = 1;
        bool known = false;
    };
    std::vector<Product> products;
    if (!Sql::forEachRawRow(db, QStringLiteral("SELECT id, koef FROM ed_izmer"), {},
            [&](const Sql::RowReader& row) { unitGrams.insert(row.int64(0), row.real(1)); })
        || !Sql::forEachRawRow(db,
            QStringLiteral("SELECT p.id, p.pname, ifnull(p.id_ed_izmer, 0), ifnull(e.koef, 0) FROM products p LEFT "
                           "JOIN ed_izmer e ON e.id = p.id_ed_izmer"),
            {}, [&](const Sql::RowReader& row) {
                const auto id = static_cast<size_t>(row.int64(0));
                if (id >= products.size())
                    products.resize(id + 1);
                products[id] = { row.text(1).toLower(), row.int64(2), row.real(3) > 0 ? row.real(3) : 1, true };
            }))
        std::abort();
    const FloorLines lines(db, from, to);
    std::vector<TurnoverRow> rows(products.size());
    std::vector<char> met(products.size(), 0);
    QVariantList params;
    const QString sql = FloorLines::totals(from, to, params);
    if (!Sql::forEachRawRow(db, sql, params, [&](const Sql::RowReader& row) {
            const LotTurnover t = lines.lot(row);
            const auto product = static_cast<size_t>(t.product);
            if (product >= rows.size()) {
                rows.resize(product + 1);
                met.resize(product + 1, 0);
                products.resize(product + 1);
            }
            const Product& p = products[product];
            const double lotGrams = unitGrams.value(t.unit, 0);
            const double factor = lotGrams <= 0 || !p.known || t.unit == p.unit ? 1 : lotGrams / p.grams;
            TurnoverRow& r = rows[product];
            r.product = t.product;
            met[product] = 1;
            r.figures.add(t, factor);
            if (t.opening != 0 || t.received != 0 || t.issued != 0 || t.writtenOff != 0 || t.closing != 0)
                r.prices.add(t.cost / factor);
        }))
        std::abort();
    std::vector<qint64> shown;
    for (size_t id = 0; id < rows.size(); ++id)
        if (met[id] && !rows[id].figures.empty())
            shown.push_back(static_cast<qint64>(id));
    std::sort(shown.begin(), shown.end(), [&](qint64 a, qint64 b) {
        const QString& ka = products[static_cast<size_t>(a)].key;
        const QString& kb = products[static_cast<size_t>(b)].key;
        return ka != kb ? ka < kb : a < b;
    });
    TurnoverStatement statement;
    MoneyTotal totals[5];
    double TurnoverFigures::*const sumsOf[5] = { &TurnoverFigures::openingSum, &TurnoverFigures::receivedSum,
        &TurnoverFigures::issuedSum, &TurnoverFigures::writtenOffSum, &TurnoverFigures::closingSum };
    for (const qint64 id : shown) {
        statement.rows.push_back(rows[static_cast<size_t>(id)]);
        for (int i = 0; i < 5; ++i)
            totals[i].add(statement.rows.back().figures.*sumsOf[i]);
    }
    for (int i = 0; i < 5; ++i)
        statement.total.*sumsOf[i] = totals[i].value();
    return statement;
}

// The product rows whose figures differ between two statements (or are missing from one), and the total.
std::size_t differingRows(const TurnoverStatement& a, const TurnoverStatement& b)
{
    const auto same = [](const TurnoverFigures& x, const TurnoverFigures& y) {
        return x.opening == y.opening && x.received == y.received && x.issued == y.issued
            && x.writtenOff == y.writtenOff && x.closing == y.closing && x.openingSum == y.openingSum
            && x.receivedSum == y.receivedSum && x.issuedSum == y.issuedSum && x.writtenOffSum == y.writtenOffSum
            && x.closingSum == y.closingSum;
    };
    std::size_t differing
        = (a.rows.size() > b.rows.size() ? a.rows.size() - b.rows.size() : b.rows.size() - a.rows.size())
        + (same(a.total, b.total) ? 0 : 1);
    for (std::size_t i = 0; i < std::min(a.rows.size(), b.rows.size()); ++i) {
        const TurnoverRow& x = a.rows[i];
        const TurnoverRow& y = b.rows[i];
        if (x.product != y.product || !same(x.figures, y.figures) || x.prices.low != y.prices.low
            || x.prices.high != y.prices.high || x.prices.empty != y.prices.empty)
            ++differing;
    }
    return differing;
}

// The statement's figures (the catalogue, every lot's turnover and the product rows) on a store of
// state.range(0) lots, in turn with their floor.
void BM_TurnoverStatementFigures(benchmark::State& state)
{
    askFreshMemory();
    const int lots = static_cast<int>(state.range(0));
    Database& db = *sessionOf(lots).db();
    BenchGoalTimer work(0);
    BenchGoalTimer floor(0);
    std::size_t rows = 0;
    // The product rows compared hold the money of the lots that run out in the month.
    const std::size_t ending = [&]() -> std::size_t {
        const auto figures = ReadLotTurnover(db, { kFrom, kTo, std::nullopt, std::nullopt });
        return figures ? endingLots(*figures) : 0;
    }();
    if (ending == 0) {
        state.SkipWithError("no lot runs out within the month");
        return;
    }
    for (auto _ : state) {
        work.start();
        // As the print reads them: the lots straight into their rows, the rows of products in units of
        // their own only when a lot needs them.
        auto catalogue = StatementCatalogue::read(db, false);
        const auto statement
            = catalogue ? ReadTurnover(db, { kFrom, kTo, std::nullopt, std::nullopt }, *catalogue) : std::nullopt;
        work.stop();
        floor.start();
        const TurnoverStatement expected = turnoverStatementFloor(db, kFrom, kTo);
        floor.stop();
        if (!statement || differingRows(*statement, expected) != 0) {
            state.SkipWithError("the statement differs from the floor's");
            return;
        }
        rows = statement->rows.size();
    }
    work.report(state, floor.median(), 1.5);
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["ending_lots"] = static_cast<double>(ending);
    state.counters["us_per_lot"] = work.median() * 1000 / lots;
}
BENCHMARK(BM_TurnoverStatementFigures)->Arg(100000)->Arg(300000)->Unit(benchmark::kMillisecond)->Iterations(7);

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

// The printed turnover statement on a store of state.range(0) lots: under 1 s at 300,000.
void BM_TurnoverAt(benchmark::State& state)
{
    run(
        state, [](Session& s) { return PrintTurnoverStatement(s, everyStore()); },
        sessionOf(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_TurnoverAt)->Arg(300000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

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
