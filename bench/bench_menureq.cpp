// The menu-requirement and its expense on a generated store of 100,000 lots over 2,000 products
// (EDOKRON_BENCH_LOTS for another number), with 40 dishes of 8 products each and 5 types of eaters.
//  - BM_MenuReqBuildSaveExpense: a day menu of the 40 dishes for 500 eaters (100 of each type)
//    built into a working copy, saved, and expensed from the lots. Goal: under 150 ms, however large
//    the store (its stock column reads the lots of the day's products only).
//  - BM_MenuReqSheetOpen: the window's opening on such a copy: the stock of its lines, the product
//    list, the three grids and the total. Goal: under 150 ms.
//  - BM_MenuReqCellEdit: the total of one product in one dish for all eaters changed in the
//    cell's card and saved, then the window's recount (product list, grid, panel and total; the
//    stock stays as the modal card found it). Goal: under 20 ms.
//  - BM_RepostMonth: a month of daily approved menu-requirements with executed expenses re-posted
//    from its first day. Goal: under 1 s.
// Each prints its median beside its goal (median_ms, goal_ms).
#include "BenchDatabase.h"
#include "BenchGoal.h"
#include "BenchPlanMenu.h"
#include "BenchStore.h"
#include "common/Database.h"
#include "common/Prompt.h"
#include "common/Session.h"
#include "common/Sql.h"
#include "menureq/DocumentExecution.h"
#include "menureq/MenuReqExpense.h"
#include "menureq/MenuReqSheet.h"
#include "menureq/MenuReqWorkingCopy.h"
#include "menureq/MenuRequirement.h"
#include "menureq/Repost.h"
#include "recordcard/CardLoader.h"
#include "recordcard/FieldEvents.h"
#include "recordcard/RecordSaveService.h"

#include <benchmark/benchmark.h>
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

void BM_MenuReqBuildSaveExpense(benchmark::State& state)
{
    Fixture& f = fixture();
    const qint64 menu = addDayMenu(f, kMonth.addDays(35), 100);
    BenchGoalTimer timer(150);
    for (auto _ : state) {
        timer.start();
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
        timer.stop();
        if (!saved || !done || !ClearMenuReqWorkingCopy(*f.session.db(), copy->workId))
            std::abort();
    }
    timer.report(state);
}
BENCHMARK(BM_MenuReqBuildSaveExpense)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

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
    BenchGoalTimer timer(1000);
    for (auto _ : state) {
        timer.start();
        const RepostOutcome outcome = RepostAfterChange(f.session, { kMonth, std::nullopt, {} });
        timer.stop();
        if (outcome != RepostOutcome::Reposted)
            std::abort();
    }
    timer.report(state);
}
BENCHMARK(BM_RepostMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
