// Opening the record card (row, layout, lists, values, completion) on a database of a large
// kitchen: 2,000 products with 7 vitamins each, 1,000 dishes of 8 lines, 6,000 stock lots.
//  - BM_OpenCard/<mode>: a card of that mode editing an existing row (a new row where the mode has
//    none to edit). Floor, taken in turn with the openings: every query the card runs (recorded from
//    the engine on an opening after the first), each run by a plain prepared statement reading every
//    column of as many rows as the card reads. Goal: no more than 1.3 times the floor (a card that
//    runs no query has none), and under 50 ms.
// Each prints its median beside its goals and its floor (median_ms, goal_ms, floor_ms, ratio,
// ratio_goal, met) and the number of queries the floor runs.
#include "BenchDatabase.h"
#include "BenchGoal.h"
#include "common/Prompt.h"
#include "recordcard/CardLoader.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <functional>
#include <random>
#include <sqlite3.h>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kProducts = 2000;
constexpr int kDishes = 1000;
constexpr int kVitamins = 7;
// The goals of an opening: a ratio to its floor, and an absolute time.
constexpr double kRatioGoal = 1.3;
constexpr double kGoalMs = 50;

struct Fixture {
    QTemporaryDir dir;
    SilentPrompt prompt;
    Session session;
    qint64 product = 0, dish = 0, recipeLine = 0, lot = 0, dayLine = 0, menuType = 0;
};

void generate(Fixture& f)
{
    Database& db = *f.session.db();
    std::mt19937 random(20261213);
    auto uniform = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    TransactionGuard tx(db);
    const qint64 kg = BenchInsert(db, QStringLiteral("INSERT INTO ed_izmer (ename, koef) VALUES ('кг', 1000)"));
    QList<qint64> vitamins;
    for (int v = 0; v < kVitamins; ++v)
        vitamins << BenchInsert(db, QStringLiteral("INSERT INTO vitamin (shname, ispCard) VALUES (?, -1)"),
            { QStringLiteral("V%1").arg(v) });
    const qint64 group = BenchInsert(db, QStringLiteral("INSERT INTO product_group (pname) VALUES ('Разное')"));
    QList<qint64> products;
    for (int p = 0; p < kProducts; ++p) {
        const qint64 id = BenchInsert(db,
            QStringLiteral("INSERT INTO products (pname, id_ed_izmer, id_product_group, time_period, rule_okr) "
                           "VALUES (?, ?, ?, 2, 3)"),
            { QStringLiteral("Продукт %1").arg(p), kg, group });
        products << id;
        for (qint64 v : vitamins)
            BenchRun(db,
                QStringLiteral("INSERT INTO vitamin_quantity (id_product, id_vitamin, quantity) VALUES (?, ?, ?)"),
                { id, v, uniform(0, 500) / 10.0 });
        for (int l = 0; l < 3; ++l)
            f.lot = BenchInsert(db,
                QStringLiteral("INSERT INTO storage (id_product, quantity, cost, id_ed_izmer, IDSS, status, "
                               "date_realization) VALUES (?, ?, ?, ?, 1, -1, '2027-01-01')"),
                { id, uniform(1, 100), uniform(20, 900), kg });
    }
    f.product = products.first();
    f.menuType
        = BenchInsert(db, QStringLiteral("INSERT INTO type_menu (tname, status, status_diet) VALUES ('Общее', 1, 0)"));
    for (int d = 0; d < kDishes; ++d) {
        const qint64 dish
            = BenchInsert(db, QStringLiteral("INSERT INTO card_recipes (cname, number, id_type_meal) VALUES (?, ?, 1)"),
                { QStringLiteral("Блюдо %1").arg(d), d });
        BenchRun(db, QStringLiteral("INSERT INTO complect (id_card_recipes, id_type_menu) VALUES (?, ?)"),
            { dish, f.menuType });
        for (int line = 0; line < 8; ++line)
            f.recipeLine = BenchInsert(db,
                QStringLiteral("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isCard, isComment, "
                               "isVariant) VALUES (?, ?, 10, 8, 0, 0, 0)"),
                { dish, products[uniform(0, kProducts - 1)] });
        f.dish = dish;
    }
    f.dayLine = BenchInsert(
        db, QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_eating) VALUES (?, 1)"), { f.dish });
    if (!tx.commit())
        std::abort();
}

Fixture& fixture()
{
    static Fixture* f = [] {
        auto* made = new Fixture;
        made->session.CurrentDatabase = CreateBenchDatabase(made->dir.filePath(QStringLiteral("bench.db")));
        made->session.prompt = &made->prompt;
        generate(*made);
        return made;
    }();
    return *f;
}

CardRequest requestFor(WindowState mode, const Fixture& f)
{
    CardRequest r;
    r.CurrentWindowState = mode;
    switch (mode) {
    case WindowState::Recipes:
        r.RecordId = f.recipeLine;
        r.PresetRecipeRow = f.dish;
        break;
    case WindowState::Products:
        r.RecordId = f.product;
        break;
    case WindowState::StockLots:
    case WindowState::Receipts:
        r.RecordId = f.lot;
        r.LotCardFromStockList = true;
        break;
    case WindowState::DayMenus:
        r.RecordId = f.dayLine;
        r.CurrentMenuTypeStatus = MenuComposition::ByDishCategories;
        r.DependentListFilter = f.menuType;
        break;
    case WindowState::TechCards:
        r.RecordId = f.dish;
        break;
    case WindowState::Organisation:
    case WindowState::PrintParameters:
    case WindowState::PrintParametersCopy:
        r.RecordId = 1;
        break;
    default:
        break;
    }
    return r;
}

// One opening of the card, timed.
void openCard(benchmark::State& state, Fixture& f, const CardRequest& request, BenchGoalTimer& timer)
{
    timer.start();
    CardModel model;
    if (LoadCard(f.session, request, model) != CardLoadStatus::Loaded)
        state.SkipWithError("the card did not load");
    timer.stop();
    benchmark::DoNotOptimize(model.fields.size());
}

// A query the card runs: its text with its values in place, and how many of its rows it reads.
struct CardQuery {
    std::string text;
    qint64 rows = 0;
};

// The queries the engine runs while `work` runs, each with the rows stepped to.
std::vector<CardQuery> queriesOf(Database& db, const std::function<void()>& work)
{
    struct Trace {
        std::vector<CardQuery> queries;
        // The latest query of each running statement.
        std::unordered_map<sqlite3_stmt*, size_t> running;
    } trace;
    auto onEvent = [](unsigned event, void* context, void* statement, void*) -> int {
        auto* t = static_cast<Trace*>(context);
        auto* s = static_cast<sqlite3_stmt*>(statement);
        if (event == SQLITE_TRACE_ROW) {
            const auto it = t->running.find(s);
            if (it != t->running.end())
                ++t->queries[it->second].rows;
            return 0;
        }
        if (sqlite3_stmt_readonly(s)) {
            char* text = sqlite3_expanded_sql(s);
            if (text) {
                t->running[s] = t->queries.size();
                t->queries.push_back({ text, 0 });
            }
            sqlite3_free(text);
        }
        return 0;
    };
    sqlite3_trace_v2(db.handle(), SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, onEvent, &trace);
    work();
    sqlite3_trace_v2(db.handle(), 0, nullptr, nullptr);
    return trace.queries;
}

// Milliseconds of the queries run by plain prepared statements, every column of each row the card
// reads read.
double plainQueriesMs(Database& db, const std::vector<CardQuery>& queries)
{
    QElapsedTimer timer;
    timer.start();
    double sum = 0;
    for (const CardQuery& query : queries) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db.handle(), query.text.c_str(), -1, &statement, nullptr) != SQLITE_OK)
            std::abort();
        for (qint64 row = 0; row < query.rows && sqlite3_step(statement) == SQLITE_ROW; ++row)
            for (int column = 0; column < sqlite3_column_count(statement); ++column)
                sum += sqlite3_column_type(statement, column) == SQLITE_TEXT ? sqlite3_column_bytes16(statement, column)
                                                                             : sqlite3_column_double(statement, column);
        sqlite3_finalize(statement);
    }
    benchmark::DoNotOptimize(sum);
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

void BM_OpenCard(benchmark::State& state)
{
    Fixture& f = fixture();
    const WindowState mode = toWindowState(static_cast<int>(state.range(0)));
    const CardRequest request = requestFor(mode, f);
    Database& db = *f.session.db();
    auto open = [&] {
        CardModel model;
        if (LoadCard(f.session, request, model) != CardLoadStatus::Loaded)
            std::abort();
    };
    // The queries of an opening after the first, as every timed one runs them: what the first fills
    // in the connection's caches is not asked again.
    open();
    const std::vector<CardQuery> queries = queriesOf(db, open);
    BenchGoalTimer timer(kGoalMs);
    std::vector<double> floors;
    // The floor and the opening take turns, so that a machine busier in one moment than the next moves both.
    for (auto _ : state) {
        state.PauseTiming();
        floors.push_back(plainQueriesMs(db, queries));
        state.ResumeTiming();
        openCard(state, f, request, timer);
    }
    state.counters["queries"] = static_cast<double>(queries.size());
    // A card that runs no query has no floor: its absolute goal alone.
    timer.report(state, queries.empty() ? 0.0 : BenchMedianMs(floors), kRatioGoal);
}
BENCHMARK(BM_OpenCard)
    ->ArgName("mode")
    ->Arg(stateNumber(WindowState::DishCategories))
    ->Arg(stateNumber(WindowState::Recipes))
    ->Arg(stateNumber(WindowState::Outputs))
    ->Arg(stateNumber(WindowState::PlanMenu))
    ->Arg(stateNumber(WindowState::Norms))
    ->Arg(stateNumber(WindowState::DayMenus))
    ->Arg(stateNumber(WindowState::Products))
    ->Arg(stateNumber(WindowState::VitaminContents))
    ->Arg(stateNumber(WindowState::Substitutions))
    ->Arg(stateNumber(WindowState::VitaminJournal))
    ->Arg(stateNumber(WindowState::StockLots))
    ->Arg(stateNumber(WindowState::Expenses))
    ->Arg(stateNumber(WindowState::Receipts))
    ->Arg(stateNumber(WindowState::Orders))
    ->Arg(stateNumber(WindowState::TechCards))
    ->Arg(stateNumber(WindowState::Organisation))
    ->Arg(stateNumber(WindowState::PhysiologicalNorms))
    ->Arg(stateNumber(WindowState::PrintParameters))
    ->Arg(stateNumber(WindowState::Search))
    ->Arg(stateNumber(WindowState::DishDiets))
    ->Arg(stateNumber(WindowState::SeasonalLosses))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(21);

} // namespace
