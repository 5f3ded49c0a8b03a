// The plan-menu on a generated database: a 28-day cycle by meals with 5 types of eaters (about 2,000
// planned dishes), and 5,000 dishes with their outputs for the dish picker. Goals: opening the plan-menu
// (its status, its days and the dishes of the first day) under 100 ms; the picker's search per keystroke
// over the 5,000 dishes under 30 ms. The tablet of the cycle for one type of eaters with all its checks
// under 100 ms; the summary of the plan-menu against the norms under 50 ms.
#include "BenchDatabase.h"
#include "BenchGoal.h"
#include "BenchPlanMenu.h"
#include "planmenu/DishPicker.h"
#include "planmenu/PlanMenuAnalysis.h"
#include "planmenu/PlanMenuEdit.h"
#include "planmenu/PlanMenuTablet.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/MenuTypeComposition.h"
#include "sql/Sql.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {

constexpr int kDays = 28;
constexpr int kMeals = 5;
constexpr int kDishesPerMeal = 14;
constexpr int kEaterTypes = 5;
constexpr int kDishes = 5000;

const char* const kWords[]
    = { "Котлеты", "Суп", "Каша", "Рагу", "Салат", "Запеканка", "Компот", "Пюре", "Омлет", "Тефтели" };

struct Fixture {
    QTemporaryDir dir;
    Session session;
    qint64 menu = 0;
    qint64 eaters = 0;
};

Fixture* fixture()
{
    static Fixture* made = [] {
        auto* f = new Fixture;
        f->session.CurrentDatabase = CreateBenchDatabase(f->dir.filePath(QStringLiteral("bench.db")));
        Database& db = *f->session.db();
        std::mt19937 random(31);
        TransactionGuard tx(db);
        const BenchPlanMenuShape shape { QStringLiteral("status_diet"), kEaterTypes, kMeals, kDays, kDishesPerMeal };
        BenchPlanMenu menu = BenchMenuType(db, shape);
        f->menu = menu.menu;
        f->eaters = menu.eaterTypes.first();
        const qint64 category
            = BenchInsert(db, QStringLiteral("INSERT INTO type_meal (tname) VALUES (?)"), { QStringLiteral("Блюда") });
        QList<qint64> dishes;
        for (int i = 0; i < kDishes; ++i) {
            const qint64 dish = BenchInsert(db,
                QStringLiteral(
                    "INSERT INTO card_recipes (cname, number, id_type_meal, protein, fat, carbohyd, calories) "
                    "VALUES (?, ?, ?, 5, 4, 20, 140)"),
                { QStringLiteral("%1 № %2").arg(QString::fromUtf8(kWords[i % 10])).arg(i), QString::number(i),
                    category });
            dishes.append(dish);
            BenchRun(db, QStringLiteral("INSERT INTO complect (id_card_recipes, id_type_menu) VALUES (?, ?)"),
                { dish, f->menu });
            BenchPortions(db, dish, menu, random);
        }
        BenchPlanDays(db, shape, dishes, random, menu);
        // The norms the checks read: physiological norms, dish volumes and energy shares by meals.
        for (const qint64 type : menu.eaterTypes) {
            BenchRun(db,
                QStringLiteral("INSERT INTO fnorms (id_type_eating, nprotein, nfat, ncarbohyd, ncalories) "
                               "VALUES (?, 90, 80, 350, 2500)"),
                { type });
            for (const qint64 meal : menu.meals)
                BenchRun(db,
                    QStringLiteral("INSERT INTO sobblud (id_type_eating, id_eating, objemMin, objemMax, status) "
                                   "VALUES (?, ?, 300, 900, -1)"),
                    { type, meal });
        }
        for (const qint64 meal : menu.meals)
            BenchRun(db,
                QStringLiteral("INSERT INTO rasps_call (id_eating, status, proz1, proz2) VALUES (?, -1, 15, 30)"),
                { meal });
        if (!tx.commit())
            std::abort();
        return f;
    }();
    return made;
}

void BM_OpenPlanMenu(benchmark::State& state)
{
    Fixture& f = *fixture();
    Database& db = *f.session.db();
    BenchGoalTimer timer(100);
    for (auto _ : state) {
        timer.start();
        const auto status = ReadMenuComposition(&db, f.menu);
        const auto days = PlanMenuDays(db, f.menu);
        if (!status || !days || days->isEmpty()) {
            state.SkipWithError("the plan-menu cannot be read");
            break;
        }
        benchmark::DoNotOptimize(PlanMenuDayDishes(db, days->first().id, *status));
        timer.stop();
    }
    timer.report(state);
}
BENCHMARK(BM_OpenPlanMenu)->Unit(benchmark::kMillisecond);

// Every day of the cycle in turn, as the dietitian clicks through the days.
void BM_EveryDayOfTheCycle(benchmark::State& state)
{
    Fixture& f = *fixture();
    Database& db = *f.session.db();
    const auto days = PlanMenuDays(db, f.menu);
    for (auto _ : state) {
        for (const PlanDayRow& day : days.value_or(QList<PlanDayRow>()))
            benchmark::DoNotOptimize(PlanMenuDayDishes(db, day.id, MenuComposition::ByMeals));
    }
}
BENCHMARK(BM_EveryDayOfTheCycle)->Unit(benchmark::kMillisecond);

// One keystroke of the picker's search: the list refilled for the text typed so far.
void BM_PickerSearch(benchmark::State& state)
{
    Fixture& f = *fixture();
    Database& db = *f.session.db();
    DishPickerRequest request;
    request.AnalysisMenuType = f.menu;
    request.PlanCellEaterType = f.eaters;
    const bool byProduct = state.range(0) != 0;
    BenchGoalTimer timer(30);
    for (auto _ : state) {
        timer.start();
        const auto rows = PickerDishes(db, request, { DishQueryKind::Search, 0, 0, QStringLiteral("кот"), byProduct });
        if (!rows) {
            state.SkipWithError("the search failed");
            break;
        }
        benchmark::DoNotOptimize(rows);
        timer.stop();
    }
    timer.report(state);
}
BENCHMARK(BM_PickerSearch)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The picker opened without a search: every dish of the diet.
void BM_PickerAllDishes(benchmark::State& state)
{
    Fixture& f = *fixture();
    Database& db = *f.session.db();
    DishPickerRequest request;
    request.AnalysisMenuType = f.menu;
    request.PlanCellEaterType = f.eaters;
    for (auto _ : state)
        benchmark::DoNotOptimize(PickerDishes(db, request, { DishQueryKind::All, 0, 0, {}, false }));
}
BENCHMARK(BM_PickerAllDishes)->Unit(benchmark::kMillisecond);

// The tablet of the whole cycle for one type of eaters, with the volume and energy-share checks.
void BM_PlanMenuTablet(benchmark::State& state)
{
    Fixture& f = *fixture();
    BenchGoalTimer timer(100);
    for (auto _ : state) {
        timer.start();
        const auto tablet = PMTablet(f.session, f.menu, f.eaters);
        if (!tablet) {
            state.SkipWithError("the tablet cannot be built");
            break;
        }
        benchmark::DoNotOptimize(tablet);
        timer.stop();
    }
    timer.report(state);
}
BENCHMARK(BM_PlanMenuTablet)->Unit(benchmark::kMillisecond);

// The summary of the whole plan-menu against the norms, for every type of eaters.
void BM_PlanMenuSummary(benchmark::State& state)
{
    Fixture& f = *fixture();
    const auto days = PlanMenuDays(*f.session.db(), f.menu);
    SummaryRequest request;
    request.menuType = f.menu;
    request.day = days && !days->isEmpty() ? days->first().id : 0;
    request.listsFilled = true;
    request.tab = static_cast<SummaryTab>(state.range(0));
    BenchGoalTimer timer(50);
    for (auto _ : state) {
        timer.start();
        const auto summary = PMSummary(f.session, request);
        if (!summary) {
            state.SkipWithError("the summary cannot be made");
            break;
        }
        benchmark::DoNotOptimize(summary);
        timer.stop();
    }
    timer.report(state);
}
BENCHMARK(BM_PlanMenuSummary)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The details of one cell: its dish, meal, day, the average day and the norms.
void BM_PlanMenuDetails(benchmark::State& state)
{
    Fixture& f = *fixture();
    const auto tablet = PMTablet(f.session, f.menu, f.eaters);
    const TabletCellIds cell = tablet ? ReadTabletCell(*tablet, 2, 1) : TabletCellIds {};
    for (auto _ : state)
        benchmark::DoNotOptimize(
            PMDetails(f.session, { f.menu, f.eaters, cell.dish, cell.meal, cell.day, false, false }));
}
BENCHMARK(BM_PlanMenuDetails)->Unit(benchmark::kMillisecond);

} // namespace
