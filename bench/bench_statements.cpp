// The store's statements over a month of a generated store: 5 stores, 5,000 products, 100,000 lots
// and 1,000,000 expense and write-off lines over two years (the lot benchmark's store, with more
// products), one document in ten a draft. Each benchmark makes its workbook and saves it, as the menu
// item does, for the last month of the data: every store for the statements that may take them all,
// one store for those that need one.
// Goal: every statement under 1 s (median_ms against goal_ms).
// BM_TurnoverFigures/N: the figures of the month's turnover statement (every lot's opening, receipt, issues,
// write-offs and closing, in quantity and money) on a store of N lots, timed in turn with its floor: one read
// of the running totals and one of the period's lines, summed by lot id, and the lots' money by their rule
// from one read of the lines up to the period's end (FloorMoney), checked to give the same figures. Goal: at most
// 1.5 times the floor (ratio against ratio_goal; met is 1 when every goal holds), under 1 s at 300,000
// lots, and linear in the lots (us_per_lot alike at every size); BM_TurnoverAt/300000 prints it on the
// largest store.
// BM_TurnoverStatementFigures/N: the statement's figures as its print makes them (the catalogue, every lot's
// turnover, the product rows and their total) on a store of N lots, timed in turn with its floor: the same
// product rows in one pass (the period's lines summed by lot, one scan of the running totals with the lots'
// prices and their money as FloorMoney gives it, each lot added straight into its product's row, no list of
// lots), checked to give the same rows.
// Goal: at most 1.5 times the floor, and linear in the lots (us_per_lot alike at both sizes).
// Set EDOKRON_BENCH_LOTS to a smaller number of lots to try a smaller store (lines scale with it).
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
#include <map>
#include <memory>
#include <string_view>
#include <tuple>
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

// The lots' money by their rule, the floor's own way: every posted line up to the period's end read once
// per kind (lot, line id, day, quantity), put by lot id in one stable counting pass (each lot's lines then
// in the order their documents came, sorted only where they are not by day, kind and line), and each lot's
// lines given their amounts in one pass as its running totals are met.
class FloorMoney {
public:
    FloorMoney(Database& db, const QDate& from, const QDate& to)
        : m_start(dayNumber(Sql::dateValue(from).toStdString()))
    {
        std::vector<Line> read;
        std::size_t lots = 0;
        for (const int kind : { LotMoney::Issue, LotMoney::WriteOff }) {
            const QString sql = kind == LotMoney::Issue
                ? QStringLiteral(
                    "SELECT l.id_storage, l.id, d.ddate, ifnull(l.quantity, 0) FROM expence_docum d JOIN "
                    "expense l ON l.id_expence_docum = d.id WHERE ifnull(d.status, 0) <> 0 AND d.ddate < ? "
                    "AND typeof(l.id_storage) = 'integer'")
                : QStringLiteral(
                    "SELECT l.id_storage, l.id, d.wdate, ifnull(l.quantity, 0) FROM spisanie d JOIN "
                    "spisanie_point l ON l.id_spisanie = d.id WHERE ifnull(d.status, 0) <> 0 AND d.wdate < ? "
                    "AND typeof(l.id_storage) = 'integer'");
            if (!Sql::forEachRawRow(db, sql, { Sql::dateValue(to.addDays(1)) }, [&](const Sql::RowReader& row) {
                    const qint64 lot = row.int64(0);
                    if (lot < 0)
                        return;
                    lots = std::max(lots, static_cast<std::size_t>(lot) + 1);
                    read.push_back({ lot, row.int64(1), dayNumber(row.utf8View(2).value_or(std::string_view())), kind,
                        row.real(3) });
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

    // Gives the lot its sums, as the statement does: a lot that neither holds nor moves has none.
    void add(LotTurnover& t, double quantity)
    {
        if (t.opening == 0 && t.received == 0 && t.issued == 0 && t.writtenOff == 0 && t.closing == 0)
            return;
        const auto lot = static_cast<std::size_t>(t.lot);
        const auto begin = m_lines.begin() + static_cast<std::ptrdiff_t>(lot + 1 < m_first.size() ? m_first[lot] : 0);
        const auto end = m_lines.begin() + static_cast<std::ptrdiff_t>(lot + 1 < m_first.size() ? m_first[lot + 1] : 0);
        const auto before = [](const Line& a, const Line& b) {
            return std::tie(a.day, a.kind, a.id) < std::tie(b.day, b.kind, b.id);
        };
        if (!std::is_sorted(begin, end, before))
            std::sort(begin, end, before);
        const qint64 amount = LotMoney::kopecks(quantity, t.cost);
        qint64 atEnd[3] = { 0, 0, 0 }, atStart[3] = { 0, 0, 0 }, drawn = 0;
        double quantityAtEnd[3] = { 0, 0, 0 }, quantityAtStart[3] = { 0, 0, 0 };
        bool ended = false;
        for (auto line = begin; line != end; ++line) {
            quantityAtEnd[line->kind] += line->quantity;
            qint64 lineAmount = LotMoney::kopecks(line->quantity, t.cost);
            if (!ended && line->quantity > 0
                && LotBalances::balanceOf(quantity, quantityAtEnd[LotMoney::Issue], quantityAtEnd[LotMoney::WriteOff])
                    == 0) {
                lineAmount = amount - drawn;
                ended = true;
            }
            drawn += lineAmount;
            atEnd[line->kind] += lineAmount;
            if (line->day < m_start) {
                atStart[line->kind] += lineAmount;
                quantityAtStart[line->kind] += line->quantity;
            }
        }
        for (const int k : { LotMoney::Issue, LotMoney::WriteOff }) {
            if (quantityAtEnd[k] <= 0)
                atEnd[k] = 0;
            if (quantityAtStart[k] <= 0)
                atStart[k] = 0;
        }
        const int i = LotMoney::Issue, w = LotMoney::WriteOff;
        t.closingSum = t.closing == 0 ? 0 : LotMoney::money(amount - atEnd[i] - atEnd[w]);
        if (t.received == 0) {
            t.openingSum = t.opening == 0 ? 0 : LotMoney::money(amount - atStart[i] - atStart[w]);
            t.issuedSum = LotMoney::money(atEnd[i] - atStart[i]);
            t.writtenOffSum = LotMoney::money(atEnd[w] - atStart[w]);
        } else {
            t.receivedSum = LotMoney::money(amount);
            t.issuedSum = LotMoney::money(atEnd[i]);
            t.writtenOffSum = LotMoney::money(atEnd[w]);
        }
    }

private:
    struct Line {
        qint64 lot;
        qint64 id;
        int day;
        int kind;
        double quantity;
    };
    // An ISO day (its first ten characters) as yyyymmdd; 0 for none.
    static int dayNumber(std::string_view text)
    {
        if (text.size() < 10)
            return 0;
        const auto digits = [&](std::size_t at, std::size_t n) {
            int v = 0;
            for (std::size_t i = at; i < at + n; ++i)
                v = v * 10 + (text[i] - '0');
            return v;
        };
        return digits(0, 4) * 10000 + digits(5, 2) * 100 + digits(8, 2);
    }
    int m_start;
    std::vector<Line> m_lines;
    std::vector<std::size_t> m_first; // by lot id: where its lines begin; its next's begin is where they end
};

// The floor of the turnover's figures: the period's lines summed by lot id (ids are small whole
// numbers) and one ordered read of the running totals beside each lot's price.
std::vector<LotTurnover> turnoverFloor(Database& db, const QDate& from, const QDate& to)
{
    struct Sums {
        double issuedFrom = 0, writtenOffFrom = 0, issuedAfter = 0, writtenOffAfter = 0;
    };
    std::vector<Sums> sums;
    const auto add = [&](const QString& sql, bool issue) {
        const bool read = Sql::forEachRawRow(
            db, sql, { Sql::dateValue(to.addDays(1)), Sql::dateValue(from) }, [&](const Sql::RowReader& row) {
                const auto lot = static_cast<size_t>(row.int64(0));
                if (lot >= sums.size())
                    sums.resize(lot + 1024);
                Sums& s = sums[lot];
                (issue ? s.issuedFrom : s.writtenOffFrom) += row.real(1);
                if (row.int64(2) != 0)
                    (issue ? s.issuedAfter : s.writtenOffAfter) += row.real(1);
            });
        if (!read)
            std::abort();
    };
    add(QStringLiteral("SELECT l.id_storage, l.quantity, (d.ddate >= ? OR d.ddate IS NULL) FROM expence_docum d "
                       "JOIN expense l ON l.id_expence_docum = d.id WHERE d.status <> 0 AND (d.ddate >= ? OR d.ddate "
                       "IS NULL)"),
        true);
    add(QStringLiteral("SELECT l.id_storage, l.quantity, (d.wdate >= ? OR d.wdate IS NULL) FROM spisanie d "
                       "JOIN spisanie_point l ON l.id_spisanie = d.id WHERE d.status <> 0 AND (d.wdate >= ? OR "
                       "d.wdate IS NULL)"),
        false);
    const auto counted = [](double x) { return std::max(x, 0.0); };
    const auto balance = [](double quantity, double issued, double writtenOff) {
        const double b = quantity - std::max(issued, 0.0) - std::max(writtenOff, 0.0);
        return std::abs(b) < 1e-9 ? 0.0 : b;
    };
    FloorMoney money(db, from, to);
    std::vector<LotTurnover> lots;
    const Sums none;
    const bool read = Sql::forEachRawRow(db,
        QStringLiteral("SELECT b.id, b.product, b.store, b.unit, b.quantity, b.lot_date < ?, b.issued, b.written_off, "
                       "ifnull(s.cost, 0) FROM lot_totals b JOIN storage s ON s.id = b.id WHERE +b.lot_date <= ? AND "
                       "b.store IN (SELECT IDSS FROM STORAGES) ORDER BY b.id"),
        { Sql::dateValue(from), Sql::dateValue(to) }, [&](const Sql::RowReader& row) {
            LotTurnover t { row.int64(0), row.int64(1), row.int64(2), row.int64(3), row.real(8) };
            const auto lot = static_cast<size_t>(t.lot);
            const Sums& s = lot < sums.size() ? sums[lot] : none;
            const double quantity = row.real(4);
            const double issuedEnd = row.real(6) - s.issuedAfter;
            const double writtenOffEnd = row.real(7) - s.writtenOffAfter;
            t.closing = balance(quantity, issuedEnd, writtenOffEnd);
            if (row.int64(5) != 0) {
                const double issuedStart = row.real(6) - s.issuedFrom;
                const double writtenOffStart = row.real(7) - s.writtenOffFrom;
                t.opening = balance(quantity, issuedStart, writtenOffStart);
                t.issued = counted(issuedEnd) - counted(issuedStart);
                t.writtenOff = counted(writtenOffEnd) - counted(writtenOffStart);
            } else {
                t.received = quantity;
                t.issued = counted(issuedEnd);
                t.writtenOff = counted(writtenOffEnd);
            }
            money.add(t, quantity);
            lots.push_back(t);
        });
    if (!read)
        std::abort();
    return lots;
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
void BM_TurnoverFigures(benchmark::State& state)
{
    const int lots = static_cast<int>(state.range(0));
    Database& db = *sessionOf(lots).db();
    BenchGoalTimer work(lots >= 300000 ? kGoalMs : 0);
    BenchGoalTimer floor(0);
    std::size_t rows = 0;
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
        rows = figures->size();
    }
    work.report(state, floor.median(), 1.5);
    state.counters["lots_counted"] = static_cast<double>(rows);
    state.counters["us_per_lot"] = work.median() * 1000 / lots;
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
    struct Sums {
        double issuedFrom = 0, writtenOffFrom = 0, issuedAfter = 0, writtenOffAfter = 0;
    };
    std::vector<Sums> sums;
    for (const bool issue : { true, false }) {
        const QString sql = issue
            ? QStringLiteral("SELECT l.id_storage, l.quantity, (d.ddate >= ? OR d.ddate IS NULL) FROM expence_docum d "
                             "JOIN expense l ON l.id_expence_docum = d.id WHERE d.status <> 0 AND (d.ddate >= ? OR "
                             "d.ddate IS NULL)")
            : QStringLiteral("SELECT l.id_storage, l.quantity, (d.wdate >= ? OR d.wdate IS NULL) FROM spisanie d "
                             "JOIN spisanie_point l ON l.id_spisanie = d.id WHERE d.status <> 0 AND (d.wdate >= ? OR "
                             "d.wdate IS NULL)");
        if (!Sql::forEachRawRow(
                db, sql, { Sql::dateValue(to.addDays(1)), Sql::dateValue(from) }, [&](const Sql::RowReader& row) {
                    const auto lot = static_cast<size_t>(row.int64(0));
                    if (lot >= sums.size())
                        sums.resize(lot + 1024);
                    Sums& s = sums[lot];
                    (issue ? s.issuedFrom : s.writtenOffFrom) += row.real(1);
                    if (row.int64(2) != 0)
                        (issue ? s.issuedAfter : s.writtenOffAfter) += row.real(1);
                }))
            std::abort();
    }
    const auto counted = [](double x) { return std::max(x, 0.0); };
    FloorMoney money(db, from, to);
    std::vector<TurnoverRow> rows(products.size());
    std::vector<char> met(products.size(), 0);
    const Sums none;
    if (!Sql::forEachRawRow(db,
            QStringLiteral("SELECT b.id, b.product, b.unit, b.quantity, b.lot_date < ?, b.issued, b.written_off, "
                           "ifnull(s.cost, 0) FROM lot_totals b JOIN storage s ON s.id = b.id WHERE +b.lot_date <= ? "
                           "AND b.store IN (SELECT IDSS FROM STORAGES) ORDER BY b.id"),
            { Sql::dateValue(from), Sql::dateValue(to) }, [&](const Sql::RowReader& row) {
                LotTurnover t;
                t.lot = row.int64(0);
                t.product = row.int64(1);
                t.cost = row.real(7);
                const auto lot = static_cast<size_t>(row.int64(0));
                const Sums& s = lot < sums.size() ? sums[lot] : none;
                const double quantity = row.real(3);
                const double issuedEnd = row.real(5) - s.issuedAfter;
                const double writtenOffEnd = row.real(6) - s.writtenOffAfter;
                t.closing = LotBalances::balanceOf(quantity, issuedEnd, writtenOffEnd);
                if (row.int64(4) != 0) {
                    const double issuedStart = row.real(5) - s.issuedFrom;
                    const double writtenOffStart = row.real(6) - s.writtenOffFrom;
                    t.opening = LotBalances::balanceOf(quantity, issuedStart, writtenOffStart);
                    t.issued = counted(issuedEnd) - counted(issuedStart);
                    t.writtenOff = counted(writtenOffEnd) - counted(writtenOffStart);
                } else {
                    t.received = quantity;
                    t.issued = counted(issuedEnd);
                    t.writtenOff = counted(writtenOffEnd);
                }
                money.add(t, quantity);
                const auto product = static_cast<size_t>(t.product);
                if (product >= rows.size()) {
                    rows.resize(product + 1);
                    met.resize(product + 1, 0);
                    products.resize(product + 1);
                }
                const Product& p = products[product];
                const double lotGrams = unitGrams.value(row.int64(2), 0);
                const double factor = lotGrams <= 0 || !p.known || row.int64(2) == p.unit ? 1 : lotGrams / p.grams;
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
    const int lots = static_cast<int>(state.range(0));
    Database& db = *sessionOf(lots).db();
    BenchGoalTimer work(0);
    BenchGoalTimer floor(0);
    std::size_t rows = 0;
    for (auto _ : state) {
        work.start();
        const auto catalogue = StatementCatalogue::read(db);
        const auto figures = catalogue ? ReadLotTurnover(db, { kFrom, kTo, std::nullopt, std::nullopt }) : std::nullopt;
        const std::optional<TurnoverStatement> statement
            = figures ? std::optional<TurnoverStatement>(ComputeTurnover(*figures, *catalogue)) : std::nullopt;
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
