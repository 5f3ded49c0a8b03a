// The nutrition, cost and food-safety reports over a month: 300 products, 40 dishes of 8 products each
// served every day to 5 types of eaters (20 of each), a month of daily menu-requirements expensed and
// posted from a store of 20,000 lots (EDOKRON_BENCH_LOTS for another number), norms of 15 groups, 5
// card vitamins, physiological norms, planned costs and a plan-menu of 10 days.
// Each benchmark makes its report for the month and saves the workbook. Goal: each under 1 s.
#include "BenchDatabase.h"
#include "BenchPlanMenu.h"
#include "BenchStore.h"
#include "reports/ChemicalComposition.h"
#include "reports/EaterDays.h"
#include "reports/RationControl.h"
#include "reports/RejectionJournals.h"
#include "runstate/ProgramFolder.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <QElapsedTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

namespace {

// Measures reports that each cover the same 30 days of one generated database. generate() commits
// the catalogue, norms, plan and lots first, then adds the daily menus on top, since these draw on
// the dishes and types of eaters made before. Each benchmark fetches the shared fixture before
// timing starts and hands timed() a call that makes one report; timed() runs it per iteration and
// publishes the median beside the goal.
const QDate kFirstDay(2025, 1, 1);
constexpr int kDays = 400;
constexpr int kProducts = 300;
constexpr int kDishes = 40;
constexpr int kTypes = 5;
// Day 400 - 60 = 340 after the first, 7 December 2025; with 29 more days the period ends on 5
// January 2026, both ends included. These constants are computed in the order written, so
// kFirstDay must stay above them.
const QDate kMonth = kFirstDay.addDays(kDays - 60);
const QDate kMonthEnd = kMonth.addDays(29);

// An unset variable or one that is not a number reads as 0, so these and negative values all give
// 20,000.
int lotCount()
{
    const int fromEnvironment = qEnvironmentVariableIntValue("EDOKRON_BENCH_LOTS");
    return fromEnvironment > 0 ? fromEnvironment : 20000;
}

// The saved workbooks go to the fixture's own folder.
struct Fixture : BenchProgramSession {
    Fixture()
        : BenchProgramSession(QStringLiteral("reports.db"), kMonthEnd)
    {
    }
    qint64 menuType = 0;
    QList<qint64> types, dishes;
};

// The callback spreads dishes over the numbers 1 to 5 by id: dish 7 gives 7 % 5 + 1 = 3.
qint64 addDayMenu(Fixture& f, const QDate& day, int eatersPerType)
{
    return BenchDayMenu(
        *f.session.db(), f.menuType, day, f.dishes, f.types, eatersPerType, [](qint64 dish) { return dish % 5 + 1; });
}

void generate(Fixture& f)
{
    Database& db = *f.session.db();
    std::mt19937 random(20261214);
    const int lots = lotCount();
    TransactionGuard tx(db);
    BenchRun(db, QStringLiteral("INSERT INTO STORAGES (name) VALUES ('Склад')"));
    BenchRun(db, QStringLiteral("INSERT INTO supplier (sname) VALUES ('Поставщик')"));
    const qint64 kg = BenchProducts(db, kProducts, [] { return 4; });
    // Values derived from the id differ between products yet repeat in every run: product 137 gets
    // protein 17, fat 2, carbohydrates 17, calories 137 and a planned price of 187.
    BenchRun(db,
        QStringLiteral("UPDATE products SET protein = id % 20, fat = id % 15, carbohyd = id % 60, "
                       "calories = id % 400, plpris = 50 + id % 300"));
    BenchPlanMenuShape shape;
    shape.eaterTypes = kTypes;
    shape.days = 10;
    shape.dishesPerMeal = 4;
    BenchPlanMenu menuType = BenchMenuType(db, shape);
    f.menuType = menuType.menu;
    f.types = menuType.eaterTypes;
    // The dishes need the types of eaters from the menu type, and the plan days below need the
    // dishes, so these calls keep this order.
    f.dishes = BenchDishes(db, kDishes, kProducts, f.types, random);
    BenchPlanDays(db, shape, f.dishes, random, menuType);
    for (int v = 0; v < 5; ++v) {
        const qint64 vitamin
            = BenchInsert(db, QStringLiteral("INSERT INTO vitamin (vname, shname, ispCard) VALUES (?, ?, -1)"),
                { QStringLiteral("Витамин %1").arg(v), QStringLiteral("V%1").arg(v) });
        BenchRun(db,
            QStringLiteral("INSERT INTO vitamin_quantity (id_product, id_vitamin, quantity) "
                           "SELECT id, ?, id % 7 FROM products"),
            { vitamin });
    }
    for (const qint64 type : std::as_const(f.types)) {
        // Group and norm come from the same remainder, so a group has a single norm: product 137
        // falls in group 2 with norm 120.
        BenchRun(db,
            QStringLiteral("INSERT INTO norms (id_type_eating, norm, id_product, gname) "
                           "SELECT ?, 100 + (id % 15) * 10, id, 'Группа ' || (id % 15) FROM products"),
            { type });
        const qint64 fnorm = BenchInsert(db,
            QStringLiteral("INSERT INTO FNORMS (id_type_eating, nprotein, nfat, ncarbohyd, ncalories) "
                           "VALUES (?, 70, 70, 300, 2400)"),
            { type });
        // Takes every vitamin in the table, so the loop that adds vitamins has to run first.
        BenchRun(db, QStringLiteral("INSERT INTO FNORMS_VIT (idf, id_vitamin, kol) SELECT ?, id, 50 FROM vitamin"),
            { fnorm });
        BenchRun(db, QStringLiteral("INSERT INTO PLSTOIM (id_type_eating, pldate, stoim) VALUES (?, ?, 250)"),
            { type, Sql::dateValue(kFirstDay) });
    }
    BenchAddReceiptLots(db, { lots, kProducts, kg, kFirstDay, kDays, true }, random);
    if (!tx.commit())
        std::abort();
    // Gives the query planner statistics on the filled tables before the daily menus are made and
    // the reports read them.
    BenchRun(db, QStringLiteral("ANALYZE"));
    // A month of daily menu-requirements, expensed and executed.
    BenchExpensedDays(f.session, kMonth, 30, [&f](const QDate& day) { return addDayMenu(f, day, 20); });
}

Fixture& fixture()
{
    return BenchFixture<Fixture>(generate);
}

constexpr double kGoalMs = 1000;

// Runs one report per iteration and reports the median of their times beside the goal.
void timed(benchmark::State& state, const std::function<QString()>& print)
{
    std::vector<double> times;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // An empty result means no report was made. The whole run stops, as a quick failure would
        // otherwise lower the median.
        if (print().isEmpty())
            std::abort();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    // Needs at least one time, which the fixed iteration count of each registration provides. Five
    // times give the third in order; an even number would give the mean of the middle two.
    state.counters["median_ms"] = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    state.counters["goal_ms"] = kGoalMs;
}

void BM_RationControlMonth(benchmark::State& state)
{
    Fixture& f = fixture();
    timed(state, [&f] { return reports::PrintRationControl(f.session, kMonth, kMonthEnd, true); });
}
// Wall-clock time is used, so waiting for the disk while the workbook is saved counts too.
BENCHMARK(BM_RationControlMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_ChemicalCompositionMonth(benchmark::State& state)
{
    Fixture& f = fixture();
    timed(state, [&f] { return reports::PrintChemicalComposition(f.session, kMonth, kMonthEnd, true); });
}
BENCHMARK(BM_ChemicalCompositionMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_BedDaysMonth(benchmark::State& state)
{
    Fixture& f = fixture();
    timed(state, [&f] { return reports::PrintEaterDays(f.session, kMonth, kMonthEnd); });
}
BENCHMARK(BM_BedDaysMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_CostDeviationMonth(benchmark::State& state)
{
    Fixture& f = fixture();
    timed(state, [&f] { return reports::PrintCostDeviation(f.session, kMonth, kMonthEnd); });
}
BENCHMARK(BM_CostDeviationMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_FinishedDishJournalMonth(benchmark::State& state)
{
    Fixture& f = fixture();
    timed(state, [&f] { return reports::PrintFinishedDishJournal(f.session, kMonth, kMonthEnd); });
}
BENCHMARK(BM_FinishedDishJournalMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

void BM_PerishableJournalMonth(benchmark::State& state)
{
    // Whichever benchmark runs first builds the data here, outside its timed loop, so any of them
    // can also be run alone.
    Fixture& f = fixture();
    timed(state, [&f] { return reports::PrintPerishableJournal(f.session, kMonth, kMonthEnd); });
}
BENCHMARK(BM_PerishableJournalMonth)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
