// The nutrition and cost engine on a generated database: 2,000 products, 1,000 dishes nested up to
// four deep, and a 28-day plan-menu with 5 meals and 10 types of eaters.
//  - BM_RecalculateAllDishes: the nutrients and the planned cost per 100 g of every dish, stored, when
//    they are as the last run stored them; BM_RecalculateAllDishesChanged: the same after every
//    product's composition and planned price changed, so that every dish is written. Floor of the
//    latter: the rows the values are made of read by plain prepared statements, and the columns a
//    recalculation changes written by plain prepared updates in one transaction. Goal: no more than
//    1.3 times the floor.
//  - BM_PlanMenuCostAfterWrite: the cost of the whole plan-menu for one type of eaters, at both price
//    bases, asked first after a write to the products. Floor: every row the cost is made of read by
//    plain prepared statements after the same write (as below). Goal: no more than 1.0 times it:
//    what the write leaves standing is kept, so the cost reads less than its rows.
//  - BM_PlanMenuCostOpened: the same asked first on a connection just opened. Floor: on a connection
//    just opened too, the rows the cost is made of read by plain prepared statements and summed: the
//    plan rows of the menu, the portions of the type of eaters, every recipe line that takes part, the
//    products with their unit's factor and planned price, the seasonal losses, and every counted lot
//    with its day, cost and unit's factor. Goal: no more than 1.5 times it.
// The floors are taken in turn with the work, so that the ratios hold at any load; the absolute
// goals of earlier (30, 3 and 5 ms) moved with the load and are retired. Each prints its median
// beside its goal and its floor (median_ms, floor_ms, ratio, ratio_goal, met).
#include "BenchDatabase.h"
#include "BenchGoal.h"
#include "nutrition/CardNutrients.h"
#include "nutrition/CardRecalculation.h"
#include "nutrition/DishCost.h"
#include "nutrition/PlanMenuCost.h"
#include "nutrition/Season.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "sql/SqlRows.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <sqlite3.h>
#include <vector>

namespace {

constexpr int kProducts = 2000;
constexpr int kDishesPerLevel = 250; // four levels: a dish of level k nests dishes of level k - 1
constexpr int kLevels = 4;
constexpr int kDays = 28;
constexpr int kMeals = 5;
constexpr int kDishesPerMeal = 3;
constexpr int kTypesOfEaters = 10;
constexpr int kCardVitamins = 5;
const QDate kToday(2026, 12, 13);
// The goals of the medians against their floors of the same run.
constexpr double kRecalculationRatioGoal = 1.3;
// What a write to the products leaves standing is kept: a cost after it reads no more than its rows do.
constexpr double kAfterWriteRatioGoal = 1.0;
constexpr double kOpenedRatioGoal = 1.5;

struct Fixture {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    qint64 typeMenu = 0;
    qint64 typeEating = 0;
};

void generate(Fixture& f)
{
    Database& db = *f.db;
    std::mt19937 random(20261213);
    auto uniform = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    TransactionGuard tx(db);
    BenchRun(db, QStringLiteral("UPDATE INF SET Sezonnost = -1"));
    const qint64 kg = BenchInsert(db, QStringLiteral("INSERT INTO ed_izmer (ename, koef) VALUES ('кг', 1000)"), {});
    const qint64 piece = BenchInsert(db, QStringLiteral("INSERT INTO ed_izmer (ename, koef) VALUES ('шт', 50)"), {});
    QList<qint64> vitamins;
    for (int v = 0; v < kCardVitamins + 2; ++v)
        vitamins.append(BenchInsert(db, QStringLiteral("INSERT INTO vitamin (shname, ispCard) VALUES (?, ?)"),
            { QStringLiteral("V%1").arg(v), v < kCardVitamins ? -1 : 0 }));
    QList<qint64> products;
    for (int p = 0; p < kProducts; ++p) {
        const qint64 unit = p % 10 == 0 ? piece : kg;
        const QString name = p % 100 == 0 ? QStringLiteral("Картофель %1").arg(p) : QStringLiteral("Продукт %1").arg(p);
        const qint64 id = BenchInsert(db,
            QStringLiteral("INSERT INTO products (PNAME, id_ed_izmer, plpris, rule_okr, fat, "
                           "protein, carbohyd, calories, procNe) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            { name, unit, uniform(20, 900), uniform(1, 4), uniform(0, 30), uniform(0, 25), uniform(0, 70),
                uniform(20, 600), uniform(0, 30) });
        products.append(id);
        for (qint64 v : vitamins)
            BenchRun(db,
                QStringLiteral("INSERT INTO vitamin_quantity (id_product, id_vitamin, quantity) VALUES (?, ?, ?)"),
                { id, v, uniform(0, 500) / 10.0 });
        // Three deliveries of every product, one of them in a draft receipt.
        for (int l = 0; l < 3; ++l) {
            const qint64 receipt = BenchInsert(db, QStringLiteral("INSERT INTO receipt (rdate, status) VALUES (?, ?)"),
                { Sql::dateValue(kToday.addDays(-uniform(0, 120))), l == 2 ? 0 : -1 });
            BenchRun(db,
                QStringLiteral(
                    "INSERT INTO storage (id_product, id_receipt, quantity, cost, id_ed_izmer, IDSS, status) "
                    "VALUES (?, ?, ?, ?, ?, 1, 0)"),
                { id, receipt, uniform(1, 100), uniform(20, 900), unit });
        }
    }
    CheckSeasonTable(db);

    QList<QList<qint64>> levels(kLevels);
    for (int level = 0; level < kLevels; ++level) {
        for (int d = 0; d < kDishesPerLevel; ++d) {
            const qint64 dish = BenchInsert(db,
                QStringLiteral("INSERT INTO card_recipes (cname, id_type_meal, pr_fat, "
                               "pr_calories, vih) VALUES (?, 1, ?, ?, 250)"),
                { QStringLiteral("Блюдо %1-%2").arg(level).arg(d), uniform(0, 20), uniform(0, 10) });
            levels[level].append(dish);
            for (int line = 0; line < 8; ++line) {
                const int netto = uniform(5, 60);
                BenchRun(db,
                    QStringLiteral("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isCard, "
                                   "isComment, isVariant) VALUES (?, ?, ?, ?, 0, 0, 0)"),
                    { dish, products[uniform(0, kProducts - 1)], netto + uniform(0, 15), netto });
            }
            if (level > 0) {
                for (int nested = 0; nested < 2; ++nested)
                    BenchRun(db,
                        QStringLiteral("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isCard, "
                                       "isComment, isVariant) VALUES (?, ?, ?, ?, -1, 0, 0)"),
                        { dish, levels[level - 1][uniform(0, kDishesPerLevel - 1)], 30, 30 });
            }
            for (qint64 v : vitamins.mid(0, kCardVitamins))
                BenchRun(db,
                    QStringLiteral("INSERT INTO CARD_VITAMIN (id_card_recipes, id_vitamin, kolpr) VALUES (?, ?, ?)"),
                    { dish, v, uniform(0, 40) });
        }
    }

    f.typeMenu = BenchInsert(db, QStringLiteral("INSERT INTO type_menu (tname, status) VALUES ('Общий', 0)"), {});
    QList<qint64> eaters;
    for (int t = 0; t < kTypesOfEaters; ++t)
        eaters.append(
            BenchInsert(db, QStringLiteral("INSERT INTO type_eating (ename, status, id_type_menu) VALUES (?, -1, ?)"),
                { QStringLiteral("Тип %1").arg(t), f.typeMenu }));
    f.typeEating = eaters.first();
    for (const QList<qint64>& level : levels)
        for (qint64 dish : level)
            for (qint64 t : eaters)
                BenchRun(db,
                    QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?, ?, ?)"),
                    { dish, t, uniform(100, 300) });
    for (int day = 0; day < kDays; ++day) {
        const qint64 dayId = BenchInsert(db, QStringLiteral("INSERT INTO days (dname, id_type_menu) VALUES (?, ?)"),
            { QStringLiteral("День %1").arg(day + 1), f.typeMenu });
        for (int meal = 1; meal <= kMeals; ++meal)
            for (int i = 0; i < kDishesPerMeal; ++i)
                BenchRun(db,
                    QStringLiteral("INSERT INTO plan_menu (id_day, id_eating, id_card_recipes, id_type_meal) "
                                   "VALUES (?, ?, ?, 1)"),
                    { dayId, meal, levels[uniform(0, kLevels - 1)][uniform(0, kDishesPerLevel - 1)] });
    }
    if (!tx.commit())
        std::abort();
}

Fixture& fixture()
{
    static Fixture* f = [] {
        auto* made = new Fixture;
        made->db = CreateBenchDatabase(made->dir.filePath(QStringLiteral("bench.db")));
        generate(*made);
        return made;
    }();
    return *f;
}

// Both recalculations of every dish as the program runs them: the nutrients, then the planned cost.
// With `changeFirst`, every product's composition (its vitamins too) and planned price moves before each run, so that
// every dish gets new values to write; otherwise the values stored by the previous run stand.
// The sum of every value of every row of `sql` (texts by their length), read by a plain prepared
// statement with one integer bound when `param` is given.
double sumRows(sqlite3* handle, const char* sql, std::optional<qint64> param = std::nullopt)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr) != SQLITE_OK)
        std::abort();
    if (param)
        sqlite3_bind_int64(statement, 1, *param);
    double sum = 0;
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int column = 0; column < sqlite3_column_count(statement); ++column)
            sum += sqlite3_column_type(statement, column) == SQLITE_TEXT ? sqlite3_column_bytes(statement, column)
                                                                         : sqlite3_column_double(statement, column);
    }
    sqlite3_finalize(statement);
    if (code != SQLITE_DONE)
        std::abort();
    return sum;
}

// Every column of every row of `table`, with its key first.
QList<QVariantList> allRows(Database& db, const QString& table, QStringList& columns)
{
    columns.clear();
    if (!Sql::forEachRow(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"), { table },
            [&](const QSqlQuery& q) { columns << q.value(0).toString(); }))
        std::abort();
    QList<QVariantList> rows;
    if (!Sql::forEachRawRow(db, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(columns.join(u','), table), {},
            [&](const Sql::RowReader& row) {
                QVariantList values;
                for (int i = 0; i < columns.size(); ++i)
                    values << row.value(i);
                rows << values;
            }))
        std::abort();
    return rows;
}

// The rows a recalculation stores: every dish's row and its vitamins, as one run left them.
struct StoredDishes {
    QStringList dishColumns, vitaminColumns;
    QList<QVariantList> dishes, vitamins;
};

StoredDishes storedDishes(Database& db)
{
    StoredDishes stored;
    stored.dishes = allRows(db, QStringLiteral("card_recipes"), stored.dishColumns);
    stored.vitamins = allRows(db, QStringLiteral("CARD_VITAMIN"), stored.vitaminColumns);
    return stored;
}

// The columns (after the key) in which any row of `a` differs from the same row of `b`.
QList<int> changedColumns(const QList<QVariantList>& a, const QList<QVariantList>& b)
{
    QList<int> changed;
    for (qsizetype c = 1; !a.isEmpty() && c < a.first().size(); ++c)
        for (qsizetype r = 0; r < std::min(a.size(), b.size()); ++r)
            if (a[r][c] != b[r][c]) {
                changed << static_cast<int>(c);
                break;
            }
    return changed;
}

// Writes the `changed` columns of the rows back by one prepared update, by the row's key.
void writeBack(Database& db, const QString& table, const QStringList& columns, const QList<int>& changed,
    const QList<QVariantList>& rows)
{
    if (changed.isEmpty())
        return;
    QStringList sets;
    for (const int c : changed)
        sets << columns[c] + QStringLiteral(" = ?");
    const QByteArray sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                               .arg(table, sets.join(QStringLiteral(", ")), columns.first())
                               .toUtf8();
    sqlite3_stmt* update = nullptr;
    if (sqlite3_prepare_v2(db.handle(), sql.constData(), -1, &update, nullptr) != SQLITE_OK)
        std::abort();
    for (const QVariantList& row : rows) {
        int at = 0;
        for (const int c : changed) {
            const QVariant& value = row[c];
            ++at;
            if (value.isNull())
                sqlite3_bind_null(update, at);
            else if (value.typeId() == QMetaType::LongLong)
                sqlite3_bind_int64(update, at, value.toLongLong());
            else if (value.typeId() == QMetaType::Double)
                sqlite3_bind_double(update, at, value.toDouble());
            else
                sqlite3_bind_text(update, at, value.toString().toUtf8().constData(), -1, SQLITE_TRANSIENT);
        }
        sqlite3_bind_int64(update, at + 1, row.first().toLongLong());
        if (sqlite3_step(update) != SQLITE_DONE)
            std::abort();
        sqlite3_reset(update);
    }
    sqlite3_finalize(update);
}

// The floor of a recalculation after every product changed: the rows the values are made of read by
// plain prepared statements (the recipe lines, the products with their composition, price and unit,
// their vitamins, the dishes' vitamins and the dishes), then, in one transaction, the columns a
// recalculation changed (those in which `stored` and `current` differ) written by plain prepared
// updates, with the values of `stored`, over the rows of `current`.
double recalculationFloorMs(Database& db, const StoredDishes& stored, const StoredDishes& current)
{
    const QList<int> dishColumns = changedColumns(stored.dishes, current.dishes);
    const QList<int> vitaminColumns = changedColumns(stored.vitamins, current.vitamins);
    sqlite3* handle = db.handle();
    QElapsedTimer timer;
    timer.start();
    double sum = sumRows(handle,
        "SELECT id_card_recipes, id_product, brutto, netto, isCard FROM recipes "
        "WHERE ifnull(isComment, 0) = 0 AND ifnull(isVariant, 0) = 0");
    sum += sumRows(handle,
        "SELECT p.id, p.fat, p.protein, p.carbohyd, p.calories, p.procNe, p.plpris, e.koef FROM products AS p "
        "LEFT JOIN ed_izmer AS e ON e.id = p.id_ed_izmer");
    sum += sumRows(handle, "SELECT id_product, id_vitamin, quantity FROM vitamin_quantity");
    sum += sumRows(handle, "SELECT id_card_recipes, id_vitamin, kolpr FROM CARD_VITAMIN");
    sum += sumRows(handle, "SELECT id, vih, pr_fat, pr_protein, pr_carbohyd, pr_calories FROM card_recipes");
    benchmark::DoNotOptimize(sum);
    TransactionGuard tx(db);
    writeBack(db, QStringLiteral("card_recipes"), stored.dishColumns, dishColumns, stored.dishes);
    writeBack(db, QStringLiteral("CARD_VITAMIN"), stored.vitaminColumns, vitaminColumns, stored.vitamins);
    if (!tx.commit())
        std::abort();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Both recalculations of every dish as the program runs them: the nutrients, then the planned cost.
// With `changeFirst`, every product's composition (its vitamins too) and planned price moves before
// each run, so that every dish gets new values to write; otherwise the values stored by the previous
// run stand. With `changeFirst` its floor (recalculationFloorMs) runs in turn with it, writing the
// values the run before the last stored, so that its rows change as the recalculation's do.
void recalculateAll(benchmark::State& state, bool changeFirst)
{
    Fixture& f = fixture();
    BenchGoalTimer timer(0);
    Database& db = *f.db;
    QList<qint64> dishes;
    if (!Sql::forEachRawRow(db, QStringLiteral("SELECT id FROM card_recipes ORDER BY id"), {},
            [&](const Sql::RowReader& row) { dishes.append(row.int64(0)); }))
        std::abort();
    int step = 0;
    std::vector<double> floors;
    StoredDishes before = storedDishes(db);
    for (auto _ : state) {
        if (changeFirst) {
            state.PauseTiming();
            // The floor writes the values stored before the last run over those of the last run.
            StoredDishes last = storedDishes(db);
            floors.push_back(recalculationFloorMs(db, before, last));
            before = std::move(last);
            ++step;
            BenchRun(db, QStringLiteral("UPDATE products SET plpris = plpris + ?, fat = fat + ?"),
                { step % 2 ? 1 : -1, step % 2 ? 0.5 : -0.5 });
            BenchRun(db, QStringLiteral("UPDATE vitamin_quantity SET quantity = quantity + ?"), { step % 2 ? 1 : -1 });
            state.ResumeTiming();
        }
        timer.start();
        // As the program does, what is read is read before the transaction that writes the values.
        CardNutrientCalculator nutrients(db, nullptr);
        DishCosts costs(db, nullptr, 3, kToday);
        if (!nutrients.preload() || !costs.expansion().graph().preload())
            state.SkipWithError("recipes not read");
        TransactionGuard tx(db);
        for (const auto& values : nutrients.CalcCardNutrients(dishes))
            if (!values || !values->stored)
                state.SkipWithError("nutrients not stored");
        if (StoreCardCosts(db, costs, dishes, 3) != 0)
            state.SkipWithError("costs not stored");
        if (!tx.commit())
            state.SkipWithError("recalculation not saved");
        timer.stop();
    }
    state.counters["dishes"] = static_cast<double>(dishes.size());
    if (changeFirst)
        timer.report(state, BenchMedianMs(floors), kRecalculationRatioGoal);
    else
        timer.report(state);
}

void BM_RecalculateAllDishes(benchmark::State& state)
{
    recalculateAll(state, false);
}
BENCHMARK(BM_RecalculateAllDishes)->Unit(benchmark::kMillisecond);

void BM_RecalculateAllDishesChanged(benchmark::State& state)
{
    recalculateAll(state, true);
}
BENCHMARK(BM_RecalculateAllDishesChanged)->Unit(benchmark::kMillisecond);

// One plan-menu cost on `db`, timed.
void planMenuCost(benchmark::State& state, Database& db, BenchGoalTimer& timer)
{
    Fixture& f = fixture();
    timer.start();
    const auto result
        = PlanMenuCost(db, nullptr, 3, kToday, f.typeMenu, f.typeEating, PlanMenuCostScope::PlanMenu, std::nullopt, 0);
    timer.stop();
    if (!result || result->cost <= 0)
        state.SkipWithError("plan-menu cost failed");
    benchmark::DoNotOptimize(result);
}

double planMenuRowsMs(Fixture& f);

void BM_PlanMenuCostAfterWrite(benchmark::State& state)
{
    Fixture& f = fixture();
    BenchGoalTimer timer(0);
    int step = 0;
    std::vector<double> floors;
    for (auto _ : state) {
        state.PauseTiming();
        BenchRun(
            *f.db, QStringLiteral("UPDATE products SET plpris = plpris + ? WHERE id = 1"), { ++step % 2 ? 1 : -1 });
        // The floor: after the same write, every row the cost is made of read plainly.
        floors.push_back(planMenuRowsMs(f));
        BenchRun(
            *f.db, QStringLiteral("UPDATE products SET plpris = plpris + ? WHERE id = 1"), { ++step % 2 ? 1 : -1 });
        state.ResumeTiming();
        planMenuCost(state, *f.db, timer);
    }
    timer.report(state, BenchMedianMs(floors), kAfterWriteRatioGoal);
}
BENCHMARK(BM_PlanMenuCostAfterWrite)->Unit(benchmark::kMillisecond)->Iterations(50);

// The file opened again, as the program opens it: the connection holds it alone, so the one open
// before is closed first.
void reopen(Fixture& f)
{
    f.db.reset();
    f.db = Database::open(f.dir.filePath(QStringLiteral("bench.db")), Database::Options {});
    if (!f.db)
        std::abort();
}

// Milliseconds of the plain reads of the rows a plan-menu cost is made of.
double planMenuRowsMs(Fixture& f)
{
    sqlite3* handle = f.db->handle();
    QElapsedTimer timer;
    timer.start();
    double sum = sumRows(handle,
        "SELECT id_card_recipes FROM plan_menu WHERE id_day IN (SELECT id FROM days WHERE id_type_menu = ?)",
        f.typeMenu);
    sum += sumRows(handle, "SELECT id_card_recipe, output1 FROM output WHERE id_type_eating = ?", f.typeEating);
    sum += sumRows(handle,
        "SELECT id_card_recipes, id_product, brutto, netto, isCard FROM recipes "
        "WHERE ifnull(isComment, 0) = 0 AND ifnull(isVariant, 0) = 0");
    sum += sumRows(
        handle, "SELECT p.id, p.plpris, e.koef FROM products AS p LEFT JOIN ed_izmer AS e ON e.id = p.id_ed_izmer");
    sum += sumRows(handle, "SELECT Sezonnost FROM INF");
    sum += sumRows(handle, "SELECT id_PRODUCT, MES_N, MES_O, PROZ FROM sezon");
    sum += sumRows(handle,
        "SELECT s.id_product, s.cost, e.koef, CASE WHEN s.status <> 0 THEN s.rddate ELSE r.rdate END "
        "FROM storage AS s LEFT JOIN receipt AS r ON r.id = s.id_receipt "
        "LEFT JOIN ed_izmer AS e ON e.id = s.id_ed_izmer WHERE s.status <> 0 OR r.status <> 0");
    const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    benchmark::DoNotOptimize(sum);
    return ms;
}

// Milliseconds of the same reads on a connection just opened.
double planMenuCostFloorMs(Fixture& f)
{
    reopen(f);
    return planMenuRowsMs(f);
}

void BM_PlanMenuCostOpened(benchmark::State& state)
{
    Fixture& f = fixture();
    BenchGoalTimer timer(0);
    // The floor is read before each iteration, so that both medians see the machine alike.
    std::vector<double> floorTimes;
    for (auto _ : state) {
        state.PauseTiming();
        floorTimes.push_back(planMenuCostFloorMs(f));
        reopen(f);
        state.ResumeTiming();
        planMenuCost(state, *f.db, timer);
    }
    timer.report(state, BenchMedianMs(floorTimes), kOpenedRatioGoal);
}
BENCHMARK(BM_PlanMenuCostOpened)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace
