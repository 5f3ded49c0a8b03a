// The plan-menu analyses on a generated database: a 28-day cycle by meals with 5 types of eaters and
// 1,000 dishes (each with five products and every tenth with a nested dish), norms for every type.
// Goal: each analysis under 300 ms.
#include "BenchDatabase.h"
#include "BenchGoal.h"
#include "BenchPlanMenu.h"
#include "analysis/DishRepeats.h"
#include "analysis/MealDistribution.h"
#include "analysis/NormsAnalysis.h"
#include "analysis/ProductsByDishes.h"
#include "nutrition/RecipeGraph.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <random>

namespace {

constexpr int kDays = 28;
constexpr int kMeals = 5;
constexpr int kDishesPerMeal = 7;
constexpr int kEaterTypes = 5;
constexpr int kDishes = 1000;
constexpr int kProducts = 200;

// One object serves all four benchmarks. It is made with new and nothing here deletes it, so the
// database session stays open until the process ends.
struct Fixture {
    QTemporaryDir dir;
    Session session;
    qint64 menu = 0;
};

Fixture* fixture()
{
    // The static's initializer runs on the first call only, so whichever benchmark comes first
    // pays for the generation. Each benchmark calls fixture() before it starts its timer, which
    // keeps that cost out of the figures.
    static Fixture* made = [] {
        auto* f = new Fixture;
        f->session.CurrentDatabase = CreateBenchDatabase(f->dir.filePath(QStringLiteral("bench.db")));
        Database& db = *f->session.db();
        // The fixed seed repeats the same draws in every run. Products, nested dishes and the
        // helpers given this generator all draw from one sequence, so adding or moving a draw
        // changes all the data after it and makes timings hard to compare with earlier ones.
        std::mt19937 random(38);
        TransactionGuard tx(db);
        const BenchPlanMenuShape shape { QStringLiteral("allDays"), kEaterTypes, kMeals, kDays, kDishesPerMeal };
        BenchPlanMenu menu = BenchMenuType(db, shape);
        f->menu = menu.menu;
        QList<qint64> products;
        for (int i = 0; i < kProducts; ++i)
            products.append(BenchInsert(db, QStringLiteral("INSERT INTO products (pname, rule_okr) VALUES (?, ?)"),
                { QStringLiteral("Продукт %1").arg(i), i % 4 }));
        for (const qint64 type : menu.eaterTypes) {
            // Every fifth product gets a norm, 40 for each type of eater. The norms run from 50 to
            // 245 and fall into ten groups of four: products 0, 5, 10 and 15 go to group 0,
            // product 20 starts group 1.
            for (int i = 0; i < kProducts; i += 5)
                BenchRun(db,
                    QStringLiteral("INSERT INTO norms (id_type_eating, id_product, norm, gname) VALUES (?, ?, ?, ?)"),
                    { type, products.at(i), 50 + i, QStringLiteral("Группа %1").arg(i / 20) });
        }
        QList<qint64> dishes;
        for (int i = 0; i < kDishes; ++i) {
            const qint64 dish = BenchInsert(db,
                QStringLiteral("INSERT INTO card_recipes (cname, number, calories, protein) VALUES (?, ?, 140, 5)"),
                { QStringLiteral("Блюдо %1").arg(i), QString::number(i) });
            // The five products are drawn independently, so a dish may hold the same product
            // twice.
            for (int k = 0; k < 5; ++k)
                BenchRun(db,
                    QStringLiteral(
                        "INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isCard, isComment, "
                        "isVariant) VALUES (?, ?, 20, 18, 0, 0, 0)"),
                    { dish, products.at(static_cast<int>(random() % kProducts)) });
            // The nested dish is drawn from the dishes already in the list, and this one joins the
            // list only afterwards, so the nesting can't form a cycle. Dish 9 picks among dishes 0
            // to 8; dish 19 may pick dish 9 and so nest two levels deep. In such a line id_product
            // holds a dish's id, marked by isCard = -1.
            if (i % 10 == 9)
                BenchRun(db,
                    QStringLiteral(
                        "INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isCard, isComment, "
                        "isVariant) VALUES (?, ?, 15, 15, -1, 0, 0)"),
                    { dish, dishes.at(static_cast<int>(random() % dishes.size())) });
            BenchPortions(db, dish, menu, random);
            dishes.append(dish);
        }
        BenchPlanDays(db, shape, dishes, random, menu);
        for (const qint64 meal : menu.meals)
            BenchRun(db,
                QStringLiteral("INSERT INTO RASPS_CALL (id_eating, status, proz1, proz2) VALUES (?, 0, 20, 0)"),
                { meal });
        // A failed commit ends the process, since the benchmarks would otherwise time the analyses
        // on a database without its rows.
        if (!tx.commit())
            std::abort();
        return f;
    }();
    return made;
}

// Each analysis's goal, for its median.
constexpr double kGoalMs = 300;

// The comparison over the period and its list, then the by-days list of every day.
void BM_NormsAnalysis(benchmark::State& state)
{
    Fixture& f = *fixture();
    Database& db = *f.session.db();
    BenchGoalTimer timer(kGoalMs);
    for (auto _ : state) {
        timer.start();
        // The graph is built anew inside the timed part, so its cost counts in every pass and
        // nothing it holds carries over to the next.
        RecipeGraph graph(db, nullptr);
        const auto result = PeriodNormsAnalysis(db, graph, f.menu);
        if (!result) {
            // SkipWithError only marks the run as failed and doesn't leave the loop, hence the
            // break; it also keeps the empty result from being dereferenced below.
            state.SkipWithError("the analysis failed");
            break;
        }
        benchmark::DoNotOptimize(PeriodNormsRows(*result));
        // The by-days analysis takes the planned figures of the period's result, so it has to come
        // second.
        const auto days = DayNormsAnalysis(db, f.menu, result->planned, -1);
        benchmark::DoNotOptimize(DayNormsRows(days.value_or(std::vector<NormComparison>()), true));
        timer.stop();
    }
    timer.report(state);
}
BENCHMARK(BM_NormsAnalysis)->Unit(benchmark::kMillisecond);

void BM_MealDistribution(benchmark::State& state)
{
    Fixture& f = *fixture();
    Database& db = *f.session.db();
    BenchGoalTimer timer(kGoalMs);
    for (auto _ : state) {
        timer.start();
        benchmark::DoNotOptimize(MealDistributionAnalysis(db, f.menu, 0));
        timer.stop();
    }
    timer.report(state);
}
BENCHMARK(BM_MealDistribution)->Unit(benchmark::kMillisecond);

void BM_DishRepetition(benchmark::State& state)
{
    Fixture& f = *fixture();
    Database& db = *f.session.db();
    BenchGoalTimer timer(kGoalMs);
    for (auto _ : state) {
        timer.start();
        benchmark::DoNotOptimize(DishRepetitionRows(db, f.menu));
        timer.stop();
    }
    timer.report(state);
}
BENCHMARK(BM_DishRepetition)->Unit(benchmark::kMillisecond);

// The products and the dishes of the first product.
void BM_ProductsByDishes(benchmark::State& state)
{
    Fixture& f = *fixture();
    Database& db = *f.session.db();
    BenchGoalTimer timer(kGoalMs);
    for (auto _ : state) {
        timer.start();
        RecipeGraph graph(db, nullptr);
        const auto uses = PlanProductUses(db, graph, f.menu);
        // An empty list of uses is refused as well, because first() below needs at least one row.
        if (!uses || uses->empty()) {
            state.SkipWithError("the analysis failed");
            break;
        }
        const AnalysisRows products = UsedProductRows(*uses);
        // The key of the first row picks the product whose dishes are listed, so the rows have to
        // be built before the second call.
        benchmark::DoNotOptimize(ProductDishRows(db, f.menu, *uses, products.first().key));
        timer.stop();
    }
    timer.report(state);
}
BENCHMARK(BM_ProductsByDishes)->Unit(benchmark::kMillisecond);

} // namespace
