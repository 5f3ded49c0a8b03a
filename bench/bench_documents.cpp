// The document editor's core on a database of a large kitchen: 500 products, 300 dishes of 6 recipe
// lines with outputs for 5 types of eaters, a plan-menu day of 40 dishes, and documents of 200 lines.
//  - BM_OpenDocument/<kind>: the header and the priced line list of a 200-line document (a day menu
//    of 40 dishes for 5 types of eaters, priced by the planned prices of its products); under 50 ms.
//  - BM_DayMenuFromPlan: a day menu made from the plan-menu day for 5 types of eaters; under 100 ms.
#include "BenchDatabase.h"
#include "common/Prompt.h"
#include "documents/DayMenuFromPlan.h"
#include "documents/DocumentHeader.h"
#include "documents/DocumentLines.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <random>

namespace {

constexpr int kProducts = 500;
constexpr int kDishes = 300;
// The receipt, expense, write-off and order get this many lines directly. The day menu has to
// reach the same number as kPlannedDishes times kEaterTypes, 40 * 5 = 200, because BM_OpenDocument
// checks every kind against kLines. Change one of the three and the others must follow.
constexpr int kLines = 200;
constexpr int kEaterTypes = 5;
constexpr int kPlannedDishes = 40;

// Holds the ids generate() hands to the benchmarks, one open document of each kind plus the plan
// day, ward and eater types that the day menu is built from. The session keeps a pointer to the
// prompt, so both live in the same object.
struct Fixture {
    QTemporaryDir dir;
    SilentPrompt prompt;
    Session session;
    qint64 receipt = 0, expense = 0, writeOff = 0, order = 0, dayMenu = 0, menuType = 0, day = 0, ward = 0;
    QList<qint64> eaterTypes;
};

// Fills the database in dependency order, since each insert needs ids returned by earlier ones:
// units and products, then dishes, then documents, then the plan day and its day menu.
void generate(Fixture& f)
{
    Database& db = *f.session.db();
    // The fixed seed repeats the same database on each run with the same standard library. The
    // draws share one sequence, so adding or moving a call to uniform() changes all values drawn
    // after it, and timings are then no longer comparable with earlier ones.
    std::mt19937 random(20261213);
    // Both ends are included, which is why index draws stop at the count minus one.
    auto uniform = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    // One transaction around all the inserts spares a commit for each of the thousands of rows.
    TransactionGuard tx(db);
    const qint64 kg = BenchInsert(db, QStringLiteral("INSERT INTO ed_izmer (ename, koef) VALUES ('кг', 1000)"));
    const qint64 store = BenchInsert(db, QStringLiteral("INSERT INTO STORAGES (name) VALUES ('Основной')"));
    f.ward = BenchInsert(db, QStringLiteral("INSERT INTO OTDELENIA (naim) VALUES ('Терапия')"));
    f.menuType = BenchInsert(
        db, QStringLiteral("INSERT INTO type_menu (tname, status, status_diet) VALUES ('Основное', 2, 0)"));
    for (int t = 0; t < kEaterTypes; ++t)
        f.eaterTypes << BenchInsert(db,
            QStringLiteral("INSERT INTO type_eating (ename, shname, status, id_type_menu) VALUES (?, ?, -1, ?)"),
            { QStringLiteral("Тип %1").arg(t), QStringLiteral("Т%1").arg(t), f.menuType });
    QList<qint64> meals;
    for (int m = 0; m < 4; ++m)
        meals << BenchInsert(
            db, QStringLiteral("INSERT INTO eating (ename) VALUES (?)"), { QStringLiteral("П%1").arg(m) });
    QList<qint64> products;
    for (int p = 0; p < kProducts; ++p)
        products << BenchInsert(db,
            QStringLiteral("INSERT INTO products (pname, id_ed_izmer, plpris, rule_okr) VALUES (?, ?, ?, 3)"),
            { QStringLiteral("Продукт %1").arg(p), kg, uniform(10, 400) });
    const qint64 category = BenchInsert(db, QStringLiteral("INSERT INTO type_meal (tname) VALUES ('Супы')"));
    QList<qint64> dishes;
    for (int d = 0; d < kDishes; ++d) {
        const qint64 dish = BenchInsert(db,
            QStringLiteral("INSERT INTO card_recipes (cname, id_type_meal, cost, fat, protein) VALUES (?, ?, ?, 3, 4)"),
            { QStringLiteral("Блюдо %1").arg(d), category, uniform(20, 90) });
        dishes << dish;
        // Products are drawn with repetition, so a dish may name the same product on two lines,
        // and netto is drawn apart from brutto.
        for (int l = 0; l < 6; ++l)
            BenchRun(db,
                QStringLiteral("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isCard, isVariant, "
                               "isComment) VALUES (?, ?, ?, ?, 0, 0, 0)"),
                { dish, products[uniform(0, kProducts - 1)], uniform(10, 80), uniform(5, 70) });
        for (qint64 type : f.eaterTypes)
            BenchRun(db,
                QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?, ?, ?)"),
                { dish, type, uniform(100, 300) });
    }
    // The SQL goes through fromUtf8 because the column name holds the non-ASCII sign №.
    const auto document = [&](const char* sql) { return BenchInsert(db, QString::fromUtf8(sql)); };
    // A separate receipt with status -1, dated before the others, owns the lots that the expense
    // and write-off draw on. The receipt being measured keeps status 0 and has lots of its own.
    const qint64 posted = document("INSERT INTO receipt (\"№docum\", rdate, status) VALUES ('Н-1', '2026-12-01', -1)");
    f.receipt = document("INSERT INTO receipt (\"№docum\", rdate, status) VALUES ('1', '2026-12-10', 0)");
    f.expense = document("INSERT INTO expence_docum (\"№docum\", ddate, status) VALUES ('1', '2026-12-10', 0)");
    f.writeOff = document("INSERT INTO spisanie (\"№docum\", wdate, status) VALUES ('1', '2026-12-10', 0)");
    f.order = document("INSERT INTO orders (\"№docum\", odate, status) VALUES ('1', '2026-12-10', 0)");
    // Each pass adds one line to each of the four documents, all for the same product, so they all
    // end with exactly kLines lines.
    for (int l = 0; l < kLines; ++l) {
        const qint64 product = products[uniform(0, kProducts - 1)];
        // Both lots of a pass use this statement. They differ in the receipt they belong to, in
        // quantity and in the drawn cost.
        const QString lot
            = QStringLiteral("INSERT INTO storage (id_product, id_ed_izmer, id_receipt, IDSS, quantity, "
                             "cost, status, date_realization) VALUES (?, ?, ?, ?, ?, ?, 0, '2026-12-30')");
        BenchRun(db, lot, { product, kg, f.receipt, store, uniform(1, 50), uniform(10, 300) });
        const qint64 stock = BenchInsert(db, lot, { product, kg, posted, store, 100, uniform(10, 300) });
        BenchRun(db,
            QStringLiteral("INSERT INTO expense (id_storage, quantity, id_expence_docum, id_type_eating) VALUES (?, ?, "
                           "?, ?)"),
            { stock, uniform(1, 5), f.expense, f.eaterTypes[0] });
        BenchRun(db,
            QStringLiteral("INSERT INTO spisanie_point (id_storage, quantity, id_spisanie, why) VALUES (?, 1, ?, "
                           "'Порча')"),
            { stock, f.writeOff });
        BenchRun(db,
            QStringLiteral("INSERT INTO order_point (id_product, quantity, id_ed_izmer, cost, IDSS, id_orders) VALUES "
                           "(?, ?, ?, ?, ?, ?)"),
            { product, uniform(1, 20), kg, uniform(10, 300), store, f.order });
    }
    f.day = BenchInsert(
        db, QStringLiteral("INSERT INTO days (dname, id_type_menu) VALUES ('День 1', ?)"), { f.menuType });
    // idd_tm is text joining the menu type and the plan day with an asterisk: ids 1 and 7 would
    // give "1*7". Both rows must therefore exist before this insert.
    f.dayMenu = BenchInsert(db,
        QStringLiteral(
            "INSERT INTO day_menu (ddate, status, id_type_menu, nom, idd_tm, filtr) VALUES ('2026-12-10', 0, "
            "?, '1', ?, 1)"),
        { f.menuType, QStringLiteral("%1*%2").arg(f.menuType).arg(f.day) });
    // Each drawn dish goes both into the plan day and into the ready day menu under the same meal,
    // so the two benchmarks work on the same 40 dishes. The remainder spreads them over the four
    // meals, ten to each.
    for (int p = 0; p < kPlannedDishes; ++p) {
        const qint64 dish = dishes[uniform(0, kDishes - 1)];
        const qint64 meal = meals[p % meals.size()];
        BenchRun(db, QStringLiteral("INSERT INTO plan_menu (id_day, id_eating, id_card_recipes) VALUES (?, ?, ?)"),
            { f.day, meal, dish });
        const qint64 point = BenchInsert(db,
            QStringLiteral("INSERT INTO day_menu_point (id_card_recipe, id_eating, id_day_menu) VALUES (?, ?, ?)"),
            { dish, meal, f.dayMenu });
        // One quantity for each type of eaters makes five rows a dish, which gives the day menu
        // its 200 lines.
        for (qint64 type : f.eaterTypes)
            BenchRun(db,
                QStringLiteral("INSERT INTO quantity_eating (id_day_menu_point, id_type_eating, quantity, ido) VALUES "
                               "(?, ?, ?, ?)"),
                { point, type, uniform(5, 60), f.ward });
    }
    // Without the commit the guard's work would be lost and the benchmarks would measure an empty
    // database, so the run stops here.
    if (!tx.commit())
        std::abort();
}

Fixture& fixture()
{
    // The static initialiser runs once, on the first call, so the cost of generating is paid
    // before a timed loop begins and both benchmarks share one database.
    static Fixture* f = [] {
        auto* made = new Fixture;
        made->session.CurrentDatabase = CreateBenchDatabase(made->dir.filePath(QStringLiteral("bench.db")));
        made->session.prompt = &made->prompt;
        // The clock is pinned to the date of the documents, so results do not depend on the day
        // the benchmark is run.
        made->session.clock = [] { return QDate(2026, 12, 10); };
        generate(*made);
        return made;
    }();
    return *f;
}

void BM_OpenDocument(benchmark::State& state)
{
    Fixture& f = fixture();
    // The benchmark argument is the numeric value of the window state. It selects both the id
    // below and the layout, and these two must belong to the same kind.
    const WindowState kind = toWindowState(static_cast<int>(state.range(0)));
    qint64 id = 0;
    switch (kind) {
    case WindowState::Receipts:
        id = f.receipt;
        break;
    case WindowState::Expenses:
        id = f.expense;
        break;
    case WindowState::WriteOffs:
        id = f.writeOff;
        break;
    case WindowState::Orders:
        id = f.order;
        break;
    // Day menus are the only registered kind that reaches this branch. A new kind added to the
    // registration needs its own case, or it would be opened with the day menu's id.
    default:
        id = f.dayMenu;
        break;
    }
    // The layout is made once, outside the loop, so only the header and the lines are timed.
    const Documents::Layout layout = Documents::LayoutOf(kind, QStringLiteral("руб."));
    for (auto _ : state) {
        const auto header = Documents::LoadHeader(*f.session.db(), layout, id);
        // The price method and date are passed for all kinds alike.
        const auto lines
            = Documents::ReadLines(f.session, layout, id, { PriceMethod::PlannedProducts, QDate(2026, 12, 10) });
        // A missing header or a wrong line count would make the timing meaningless, so the run is
        // reported as an error instead of a fast result.
        if (!header || !lines || lines->rows.size() != kLines) {
            state.SkipWithError("the document did not open with its lines");
            return;
        }
        // Keeps the compiler from dropping work whose result is otherwise unused.
        benchmark::DoNotOptimize(lines->total);
    }
}
BENCHMARK(BM_OpenDocument)
    ->Arg(static_cast<int>(WindowState::Receipts))
    ->Arg(static_cast<int>(WindowState::Expenses))
    ->Arg(static_cast<int>(WindowState::WriteOffs))
    ->Arg(static_cast<int>(WindowState::Orders))
    ->Arg(static_cast<int>(WindowState::DayMenus))
    ->Unit(benchmark::kMillisecond);

void BM_DayMenuFromPlan(benchmark::State& state)
{
    Fixture& f = fixture();
    // One choice for each type of eaters, all with the same menu type, plan day, ward and the
    // number 25, so the build has five choices over the 40 planned dishes.
    QList<Documents::DayMenuChoice> choices;
    for (qint64 type : f.eaterTypes)
        choices << Documents::DayMenuChoice { f.menuType, f.day, type, 25, f.ward };
    for (auto _ : state) {
        // The date is the day after the fixture's own day menu, which is dated 10 December, so the
        // two do not share a date.
        const Documents::DayMenuBuild built = Documents::BuildDayMenuFromPlan(f.session, choices, QDate(2026, 12, 11));
        // An id of zero counts as failure too, so a build that made no day menu cannot pass as a
        // quick one.
        if (built.failed || built.dayMenu == 0) {
            state.SkipWithError("the day menu was not made");
            return;
        }
    }
}
BENCHMARK(BM_DayMenuFromPlan)->Unit(benchmark::kMillisecond);

} // namespace
