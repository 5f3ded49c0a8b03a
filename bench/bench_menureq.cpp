// The menu-requirement and its expense on a generated store of 100,000 lots over 2,000 products
// (EDOKRON_BENCH_LOTS for another number), with 40 dishes of 8 products each and 5 types of eaters.
//  - BM_MenuReqBuildSaveExpense: a day menu of the 40 dishes for 500 eaters (100 of each type)
//    built into a working copy, saved, and expensed from the lots. Goal: under 150 ms, however large
//    the store (its stock column reads the lots of the day's products only), and no more than 1.2
//    times its floor: the rows it leaves written by prepared inserts through SQLite's own
//    statements, with the stock of the day's products at the day read once (the later lines summed by
//    lot, then the products' lots from the running totals), checked to be the build's. Both start
//    from the same file (the rows either wrote removed outside the timings), so neither deletes what
//    the other wrote.
//  - BM_MenuReqSheetOpen: the window's opening on such a copy: the stock of its lines, the product
//    list, the three grids and the total. Goal: under 150 ms.
//  - BM_MenuReqCellEdit: the total of one product in one dish for all eaters changed in the
//    cell's card and saved, then the window's recount (product list, grid, panel and total; the
//    stock stays as the modal card found it). Goal: under 20 ms.
//  - BM_RepostMonth: a month of daily approved menu-requirements with executed expenses re-posted
//    from its first day. Goal: under 1 s and no more than 1.2 times its floor, taken in turn: the
//    month's old expense lines removed and the lines a re-posting gives inserted again by one prepared
//    insert, after one read of every lot's running totals, of the lines dated from the first day and
//    of the month's menu-requirement lines. Nothing changed since the month was posted, so every
//    document comes out as it stands: the re-posting keeps such a document's lines where the floor
//    writes every line again.
// Each prints its median beside its goal (median_ms, goal_ms) and its floor of the same run
// (floor_ms, ratio).
#include "BenchDatabase.h"
#include "BenchGoal.h"
#include "BenchPlanMenu.h"
#include "BenchRows.h"
#include "BenchStore.h"
#include "common/Database.h"
#include "common/Prompt.h"
#include "common/Session.h"
#include "common/Sql.h"
#include "common/SqlRows.h"
#include "menureq/DocumentExecution.h"
#include "menureq/MenuReqExpense.h"
#include "menureq/MenuReqSheet.h"
#include "menureq/MenuReqWorkingCopy.h"
#include "menureq/MenuRequirement.h"
#include "menureq/Repost.h"
#include "recordcard/CardLoader.h"
#include "recordcard/FieldEvents.h"
#include "recordcard/RecordSaveService.h"
#include "store/LotBalances.h"

#include <QElapsedTimer>
#include <QHash>
#include <QSqlQuery>
#include <benchmark/benchmark.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>

namespace {

const QDate kFirstDay(2025, 1, 1);
constexpr int kDays = 400;
constexpr int kProducts = 2000;
constexpr int kDishes = 40;
constexpr int kTypes = 5;
const QDate kMonth = kFirstDay.addDays(kDays - 60);

struct Fixture : BenchSession {
    Fixture()
        : BenchSession(QStringLiteral("menureq.db"), kMonth)
    {
    }
    qint64 menuType = 0;
    QList<qint64> types, dishes;
};

qint64 addDayMenu(Fixture& f, const QDate& day, int eatersPerType)
{
    return BenchDayMenu(
        *f.session.db(), f.menuType, day, f.dishes, f.types, eatersPerType, [](qint64) { return qint64(1); });
}

void generate(Fixture& f)
{
    Database& db = *f.session.db();
    std::mt19937 random(20261213);
    const int lots = BenchLotCount();
    TransactionGuard tx(db);
    BenchRun(db, QStringLiteral("INSERT INTO STORAGES (name) VALUES ('Склад')"));
    const qint64 kg = BenchProducts(db, kProducts, [] { return 4; });
    BenchPlanMenuShape shape;
    shape.eaterTypes = kTypes;
    const BenchPlanMenu menuType = BenchMenuType(db, shape);
    f.menuType = menuType.menu;
    f.types = menuType.eaterTypes;
    BenchRun(db, QStringLiteral("INSERT INTO eating (ename) VALUES ('Обед')"));
    f.dishes = BenchDishes(db, kDishes, kProducts, f.types, random);
    BenchAddReceiptLots(db, { lots, kProducts, kg, kFirstDay, kDays, false }, random);
    if (!tx.commit())
        std::abort();
    BenchRun(db, QStringLiteral("ANALYZE"));
    // A month of daily menu-requirements, expensed and executed.
    BenchExpensedDays(f.session, kMonth, 30, [&f](const QDate& day) { return addDayMenu(f, day, 20); });
}

Fixture& fixture()
{
    return BenchFixture<Fixture>(generate);
}

// Milliseconds of `work` in one transaction, committed.
template <typename Work> double committedMs(Database& db, Work work)
{
    QElapsedTimer timer;
    timer.start();
    TransactionGuard tx(db);
    work();
    if (!tx.commit())
        std::abort();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The stock of the products at a day in grams, as the build's stock column sums it: the lines of
// posted documents dated after the day (or not dated) read once and summed by lot, then the products'
// lots read once from the running totals (found through the lots' index by product), less those sums,
// times the grams of the lot's unit.
QHash<qint64, double> readStock(Database& db, const QDate& day, const QList<qint64>& products)
{
    const QString nextDay = Sql::dateValue(day.addDays(1));
    QHash<qint64, std::pair<double, double>> later;
    const char* const kinds[][4] = { { "expence_docum", "expense", "id_expence_docum", "ddate" },
        { "spisanie", "spisanie_point", "id_spisanie", "wdate" } };
    for (int k = 0; k < 2; ++k) {
        const QString sql = QStringLiteral("SELECT l.id_storage, l.quantity FROM %1 d CROSS JOIN %2 l ON l.%3 = d.id "
                                           "WHERE d.status <> 0 AND (d.%4 >= ? OR d.%4 IS NULL)")
                                .arg(QString::fromLatin1(kinds[k][0]), QString::fromLatin1(kinds[k][1]),
                                    QString::fromLatin1(kinds[k][2]), QString::fromLatin1(kinds[k][3]));
        if (!Sql::forEachRawRow(db, sql, { nextDay }, [&](const Sql::RowReader& row) {
                auto& sums = later[row.int64(0)];
                (k == 0 ? sums.first : sums.second) += row.real(1);
            }))
            std::abort();
    }
    QHash<qint64, double> koef;
    if (!Sql::forEachRawRow(db, QStringLiteral("SELECT id, koef FROM ed_izmer"), {},
            [&](const Sql::RowReader& row) { koef.insert(row.int64(0), row.real(1)); }))
        std::abort();
    QStringList marks;
    QVariantList params { Sql::dateValue(day) };
    for (const qint64 product : products) {
        marks << QStringLiteral("?");
        params << product;
    }
    QHash<qint64, double> grams;
    if (!Sql::forEachRawRow(db,
            QStringLiteral("SELECT id, product, unit, quantity, issued, written_off FROM lot_totals WHERE lot_date <= "
                           "? AND id IN (SELECT id FROM storage WHERE id_product IN (%1))")
                .arg(marks.join(QLatin1Char(','))),
            params, [&](const Sql::RowReader& row) {
                const auto held = later.value(row.int64(0));
                const double balance
                    = LotBalances::balanceOf(row.real(3), row.real(4) - held.first, row.real(5) - held.second);
                const auto unit = koef.constFind(row.int64(2));
                if (unit != koef.cend())
                    grams[row.int64(1)] += balance * *unit;
            }))
        std::abort();
    return grams;
}

// The products of the dishes of a day menu.
QList<qint64> menuProducts(Database& db, qint64 menu)
{
    QList<qint64> products;
    if (!Sql::forEachRow(db,
            QStringLiteral("SELECT DISTINCT r.id_product FROM day_menu_point p JOIN recipes r ON r.id_card_recipes = "
                           "p.id_card_recipe WHERE p.id_day_menu = ? ORDER BY 1"),
            { menu }, [&](const QSqlQuery& q) { products << q.value(0).toLongLong(); }))
        std::abort();
    return products;
}

// Builds, saves and expenses the menu-requirement of `menu`; gives its working copy, which stays.
qint64 buildSaveExpense(Fixture& f, qint64 menu)
{
    const auto copy = ComputeMenuRequirement(f.session, menu);
    if (!copy)
        std::abort();
    MenuReqSaveRequest save;
    save.dayMenuId = menu;
    save.workId = copy->workId;
    const auto saved = SaveMenuRequirement(*f.session.db(), save);
    MenuReqExpenseRequest request;
    request.dayMenuId = menu;
    request.workId = copy->workId;
    request.menuReqId = saved.value_or(0);
    request.silent = true;
    const auto done = PerformMenuReqExpense(f.session, request);
    if (!saved || !done)
        std::abort();
    return copy->workId;
}

void BM_MenuReqBuildSaveExpense(benchmark::State& state)
{
    Fixture& f = fixture();
    Database& db = *f.session.db();
    const QDate day = kMonth.addDays(35);
    const qint64 menu = addDayMenu(f, day, 100);
    const QList<qint64> products = menuProducts(db, menu);
    // The floor's stock is the build's, product by product (to the gram, which the build rounds to).
    LotBalanceOptions options;
    options.date = day;
    options.products = products;
    options.stockedLotsOnly = true;
    const auto stock = LotBalances(db).products(options);
    const QHash<qint64, double> floorStock = readStock(db, day, products);
    if (!stock)
        std::abort();
    for (const ProductStock& p : *stock)
        if (std::abs(floorStock.value(p.productId) - p.grams) > 1e-6)
            std::abort();
    for (auto it = floorStock.cbegin(); it != floorStock.cend(); ++it)
        if (std::abs(it.value()) > 1e-6
            && std::none_of(stock->cbegin(), stock->cend(), [&](const ProductStock& p) { return p.productId == it.key(); }))
            std::abort();
    // The floor: what one build leaves (its working copy included), written again.
    const BenchRowMark mark = BenchMarkRows(db);
    buildSaveExpense(f, menu);
    const QList<BenchAddedRows> written = BenchRowsAfter(db, mark);
    // Back to the file as it was before the build, outside the timings: the floor and the build each
    // start from it and write the same rows, deleting nothing of the other's.
    auto restore = [&] {
        TransactionGuard tx(db);
        BenchRemoveRowsAfter(db, mark);
        if (!tx.commit())
            std::abort();
    };
    std::vector<double> floorTimes;
    BenchGoalTimer timer(150);
    // The floor and the build take turns, so that a machine busier in one moment than the next moves both.
    for (auto _ : state) {
        state.PauseTiming();
        restore();
        floorTimes.push_back(committedMs(db, [&] {
            benchmark::DoNotOptimize(readStock(db, day, products));
            BenchInsertRowsRaw(db, written);
        }));
        restore();
        state.ResumeTiming();
        timer.start();
        buildSaveExpense(f, menu);
        timer.stop();
    }
    restore();
    timer.report(state, BenchMedianMs(floorTimes), 1.2);
}
BENCHMARK(BM_MenuReqBuildSaveExpense)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(9);

void BM_MenuReqSheetOpen(benchmark::State& state)
{
    Fixture& f = fixture();
    const qint64 menu = addDayMenu(f, kMonth.addDays(36), 100);
    const auto copy = ComputeMenuRequirement(f.session, menu);
    if (!copy)
        std::abort();
    BenchGoalTimer timer(150);
    for (auto _ : state) {
        timer.start();
        MenuReqSheet sheet(f.session, menu, copy->workId, copy->expenseId);
        if (!sheet.readDayMenu() || !sheet.refreshStock(0))
            std::abort();
        const auto products = sheet.products(ProductFilter::All);
        if (!products || products->isEmpty())
            std::abort();
        const qint64 product = products->first().id;
        const auto all = sheet.ShowByProducts(QuantityDisplay::Gross);
        const auto byTypes = sheet.ShowByEaterTypes(product, true, QuantityDisplay::Gross);
        const auto one
            = sheet.ShowDishesWithProduct(f.types.first(), QStringLiteral("1"), product, true, QuantityDisplay::Gross);
        const auto total = sheet.total(0);
        timer.stop();
        if (!all || !byTypes || !one || !total)
            std::abort();
    }
    timer.report(state);
    if (!ClearMenuReqWorkingCopy(*f.session.db(), copy->workId))
        std::abort();
}
BENCHMARK(BM_MenuReqSheetOpen)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_MenuReqCellEdit(benchmark::State& state)
{
    Fixture& f = fixture();
    const qint64 menu = addDayMenu(f, kMonth.addDays(37), 100);
    const auto copy = ComputeMenuRequirement(f.session, menu);
    if (!copy)
        std::abort();
    MenuReqSheet sheet(f.session, menu, copy->workId, copy->expenseId);
    const auto opened
        = sheet.readDayMenu() && sheet.refreshStock(0) ? sheet.ShowByProducts(QuantityDisplay::Gross) : std::nullopt;
    if (!opened)
        std::abort();
    // The first quantity of the first dish in the grid of all eaters.
    int row = 0;
    while (row < opened->rowCount() && (!opened->isDataRow(row) || opened->text(row, 1).isEmpty()))
        ++row;
    if (row == opened->rowCount())
        std::abort();
    CardRequest request;
    request.CurrentWindowState = WindowState::MenuReqLines;
    request.CurrentMenuTypeStatus = MenuComposition::ByMeals;
    request.MenuReqLineId = copy->workId;
    request.MenuReqCellCard = opened->columnDish.value(1);
    request.MenuReqCellMeal = opened->columnMeal.value(1);
    request.MenuReqCellProduct = opened->rowProduct.value(row);
    RecordSaveService saver(f.session);
    int edit = 0;
    BenchGoalTimer timer(20);
    for (auto _ : state) {
        timer.start();
        CardModel card;
        if (LoadCard(f.session, request, card) != CardLoadStatus::Loaded)
            std::abort();
        ComputeCellShares(f.session, card);
        // A new total for all eaters, its amount per portion recounted (the question answered yes).
        FieldEvents::textChanged(card, 2, QString::number(2 + ++edit % 2) + QStringLiteral(",5"));
        static_cast<void>(FieldEvents::textLeft(f.session, card, 2)); // nothing to refocus here
        if (!saver.save(card).saved)
            std::abort();
        if (!sheet.readDayMenu())
            std::abort();
        const auto products = sheet.products(ProductFilter::All);
        const auto grid = sheet.ShowByProducts(QuantityDisplay::Gross);
        const auto total = sheet.total(0);
        if (!products || !grid || !total)
            std::abort();
        benchmark::DoNotOptimize(sheet.cellInfo(*grid, row, 1, 0, -1, QStringLiteral("Все довольствующиеся")));
        timer.stop();
    }
    timer.report(state);
    if (!ClearMenuReqWorkingCopy(*f.session.db(), copy->workId))
        std::abort();
}
BENCHMARK(BM_MenuReqCellEdit)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

void BM_RepostMonth(benchmark::State& state)
{
    Fixture& f = fixture();
    Database& db = *f.session.db();
    // The floor: the lines a re-posting gives, written again in place of the month's lines.
    if (RepostAfterChange(f.session, { kMonth, std::nullopt, {} }) != RepostOutcome::Reposted)
        std::abort();
    const QString from = Sql::dateValue(kMonth);
    BenchAddedRows lines { QStringLiteral("expense"),
        { QStringLiteral("id"), QStringLiteral("id_storage"), QStringLiteral("quantity"),
            QStringLiteral("id_expence_docum"), QStringLiteral("id_type_eating") },
        {} };
    if (!Sql::forEachRow(db,
            QStringLiteral(
                "SELECT id, id_storage, quantity, id_expence_docum, id_type_eating FROM expense WHERE "
                "id_expence_docum IN (SELECT id_ex FROM menutr WHERE date >= ? AND status <> 0) ORDER BY id"),
            { from },
            [&](const QSqlQuery& q) {
                lines.rows << QVariantList { q.value(0), q.value(1), q.value(2), q.value(3), q.value(4) };
            })
        || lines.rows.isEmpty())
        std::abort();
    const QList<BenchAddedRows> written { lines };
    std::vector<double> floorTimes;
    auto floor = [&] {
        floorTimes.push_back(committedMs(db, [&] {
            double read = 0;
            if (!Sql::forEachRawRow(db,
                    QStringLiteral("SELECT id, product, quantity, issued, written_off, lot_date FROM lot_totals"), {},
                    [&](const Sql::RowReader& row) { read += row.real(2) - row.real(3) - row.real(4); })
                || !Sql::forEachRawRow(db,
                    QStringLiteral("SELECT l.id_storage, l.quantity, d.ddate FROM expence_docum d CROSS JOIN expense "
                                   "l ON l.id_expence_docum = d.id WHERE d.status <> 0 AND d.ddate >= ?"),
                    { from }, [&](const Sql::RowReader& row) { read += row.real(1); })
                || !Sql::forEachRawRow(db,
                    QStringLiteral("SELECT p.IDM, p.id_type_eating, p.id_product, p.kolv FROM menutr r JOIN "
                                   "menutr_point p ON p.IDM = r.IDM WHERE r.date >= ? AND r.status <> 0"),
                    { from }, [&](const Sql::RowReader& row) { read += row.real(3); }))
                std::abort();
            benchmark::DoNotOptimize(read);
            BenchRun(db,
                QStringLiteral("DELETE FROM expense WHERE id_expence_docum IN (SELECT id_ex FROM menutr WHERE date >= "
                               "? AND status <> 0)"),
                { from });
            BenchInsertRows(db, written);
        }));
    };
    BenchGoalTimer timer(1000);
    // The floor and the re-posting take turns (each leaves the lines the other leaves), so that a machine
    // busier in one moment than the next moves both.
    for (auto _ : state) {
        state.PauseTiming();
        floor();
        state.ResumeTiming();
        timer.start();
        const RepostOutcome outcome = RepostAfterChange(f.session, { kMonth, std::nullopt, {} });
        timer.stop();
        if (outcome != RepostOutcome::Reposted)
            std::abort();
    }
    timer.report(state, BenchMedianMs(floorTimes), 1.2);
}
BENCHMARK(BM_RepostMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(7);

} // namespace
