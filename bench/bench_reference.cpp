// The reference lists on a generated database: 5,000 products, 1,000 dishes with nested dishes and
// 100,000 lots with their expense lines, and 300 norms in 30 groups for each type of eaters. Each benchmark fills one
// list as the window does when it is activated (its main list, and for the detail lists the card of one dish or the
// lots of one product).
#include "BenchDatabase.h"
#include "reference/ReferenceList.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <random>

namespace {

// Times how long ReferenceList takes to fill its lists from a database that is generated once and
// then shared. The first call of fixture() creates the database, fixes the session's clock and
// runs generate(), which writes all rows in one transaction and leaves in the Fixture the ids the
// benchmarks filter by. Each benchmark builds its own list on the shared session and sets the
// filter before the first refresh(). A detail list is filled by a row number of the main list, so
// refresh() has to come before fillDetail().
constexpr int kProducts = 5000;
// Products take the groups in turn, so a list filtered by one group covers 5000 / 20 = 250 of
// them.
constexpr int kGroups = 20;
constexpr int kDishes = 1000;
constexpr int kCategories = 5;
constexpr int kLots = 100000;
constexpr int kReceipts = 2000;
constexpr int kEaterTypes = 6;
constexpr int kNormGroups = 30;
// Ten consecutive norms share a group and a value: n = 0 to 9 give group 0 with norm 10, n = 290
// to 299 give group 29 with norm 39. The product index n * 7 stays below 5000, so no product
// repeats within a type.
constexpr int kProductsPerNormGroup = 10;
// Receipts and the expense document are dated back from this day and the session's clock returns
// it, so the data does not depend on the day of the run.
const QDate kToday(2026, 12, 13);

struct Fixture {
    QTemporaryDir dir;
    Session session;
    qint64 category = 0;
    qint64 group = 0;
    qint64 store = 0;
    // The dish at index 1000 - 5 = 995. As 995 % 5 = 0 it belongs to `category`, so BM_DishCard
    // can find it in the list filtered by that category, and being past the first hundred it nests
    // another dish.
    qint64 dish = 0;
    qint64 eaterType = 0;
};

void generate(Fixture& f)
{
    Database& db = *f.session.db();
    // The fixed seed makes the random ingredients and nested dishes the same in every run, so
    // timings stay comparable.
    std::mt19937 random(7);
    // One transaction spans more than 160,000 inserts, which would otherwise each be committed
    // alone.
    TransactionGuard tx(db);
    BenchRun(db, QStringLiteral("INSERT INTO ed_izmer (ename, koef) VALUES ('кг', 1000)"), {});
    const qint64 kg = Sql::lastInsertId(db);
    BenchRun(db, QStringLiteral("INSERT INTO type_culinary (cname) VALUES ('Варка')"), {});
    const qint64 culinary = Sql::lastInsertId(db);
    BenchRun(db, QStringLiteral("INSERT INTO RECEPTUR (namev, namesh) VALUES ('Сборник', 'Сб')"), {});
    const qint64 collection = Sql::lastInsertId(db);
    BenchRun(db, QStringLiteral("INSERT INTO type_menu (tname, status) VALUES ('Основное', 1)"), {});
    const qint64 menuType = Sql::lastInsertId(db);
    QList<qint64> types;
    for (int t = 0; t < kEaterTypes; ++t) {
        BenchRun(db,
            QStringLiteral("INSERT INTO type_eating (ename, shname, status, id_type_menu) VALUES (?, ?, -1, ?)"),
            { QStringLiteral("Тип %1").arg(t), QStringLiteral("Т%1").arg(t), menuType });
        types << Sql::lastInsertId(db);
    }
    f.eaterType = types.first();
    for (int v = 0; v < 5; ++v)
        BenchRun(db, QStringLiteral("INSERT INTO vitamin (vname, shname, ispCard) VALUES (?, ?, -1)"),
            { QStringLiteral("Витамин %1").arg(v), QStringLiteral("V%1").arg(v) });
    QList<qint64> groups;
    for (int g = 0; g < kGroups; ++g) {
        BenchRun(
            db, QStringLiteral("INSERT INTO product_group (pname) VALUES (?)"), { QStringLiteral("Группа %1").arg(g) });
        groups << Sql::lastInsertId(db);
    }
    f.group = groups.first();
    QList<qint64> products;
    // The number in the name is padded to five digits (42 becomes 00042), so products sorted by
    // name are also in the order of their numbers.
    for (int p = 0; p < kProducts; ++p) {
        BenchRun(db,
            QStringLiteral(
                "INSERT INTO products (pname, id_product_group, id_ed_izmer, protein, fat, carbohyd, calories) "
                "VALUES (?, ?, ?, 2, 1, 10, 60)"),
            { QStringLiteral("Продукт %1").arg(p, 5, 10, QLatin1Char('0')), groups[p % kGroups], kg });
        products << Sql::lastInsertId(db);
        BenchRun(db, QStringLiteral("INSERT INTO vitamin_quantity (id_product, id_vitamin, quantity) VALUES (?, 1, 3)"),
            { products.last() });
    }
    QList<qint64> categories;
    for (int c = 0; c < kCategories; ++c) {
        BenchRun(
            db, QStringLiteral("INSERT INTO type_meal (tname) VALUES (?)"), { QStringLiteral("Категория %1").arg(c) });
        categories << Sql::lastInsertId(db);
    }
    f.category = categories.first();
    QList<qint64> dishes;
    for (int d = 0; d < kDishes; ++d) {
        BenchRun(db,
            QStringLiteral(
                "INSERT INTO card_recipes (cname, number, id_type_meal, id_type_culinary, id_receptur, cost) "
                "VALUES (?, ?, ?, ?, ?, 25)"),
            { QStringLiteral("Блюдо %1").arg(d), QString::number(d), categories[d % kCategories], culinary,
                collection });
        const qint64 dish = Sql::lastInsertId(db);
        for (int l = 0; l < 8; ++l)
            BenchRun(db,
                QStringLiteral(
                    "INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isCard, isVariant, isComment) "
                    "VALUES (?, ?, 12, 10, 0, 0, 0)"),
                { dish, products[random() % kProducts] });
        // Every dish after the first hundred nests an earlier one.
        if (d >= 100)
            BenchRun(db,
                QStringLiteral(
                    "INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isCard, isVariant, isComment) "
                    "VALUES (?, ?, 0, 30, -1, 0, 0)"),
                { dish, dishes[random() % dishes.size()] });
        for (qint64 t : types)
            BenchRun(db,
                QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?, ?, 200)"),
                { dish, t });
        BenchRun(db, QStringLiteral("INSERT INTO card_vitamin (id_card_recipes, id_vitamin, kol) VALUES (?, 1, 4)"),
            { dish });
        // Added only after the dish's own rows are written, so the random choice above sees
        // earlier dishes only. A dish can therefore never nest itself or close a cycle, though
        // chains are possible: 500 may nest 300, which may nest 120.
        dishes << dish;
    }
    // The norms of every type of eaters: 30 groups of 10 products each, one norm per group.
    for (qint64 t : types)
        for (int n = 0; n < kNormGroups * kProductsPerNormGroup; ++n)
            BenchRun(db,
                QStringLiteral("INSERT INTO norms (id_type_eating, norm, id_product, gname) VALUES (?, ?, ?, ?)"),
                { t, 10 + n / kProductsPerNormGroup, products[(n * 7) % kProducts],
                    QStringLiteral("Группа норм %1").arg(n / kProductsPerNormGroup) });
    // A dish of the benchmarked category that nests another.
    f.dish = dishes[kDishes - kCategories];

    BenchRun(db, QStringLiteral("INSERT INTO STORAGES (name) VALUES ('Основной')"), {});
    f.store = Sql::lastInsertId(db);
    QList<qint64> receipts;
    // The dates run from 1 to 300 days before kToday and then start over. The latest equals the
    // date of the expense document below, so no lot is issued before it was received.
    for (int r = 0; r < kReceipts; ++r) {
        BenchRun(db, QStringLiteral("INSERT INTO receipt (rdate, status) VALUES (?, -1)"),
            { Sql::dateValue(kToday.addDays(-1 - r % 300)) });
        receipts << Sql::lastInsertId(db);
    }
    BenchRun(db, QStringLiteral("INSERT INTO expence_docum (ddate, status) VALUES (?, -1)"),
        { Sql::dateValue(kToday.addDays(-1)) });
    const qint64 expense = Sql::lastInsertId(db);
    for (int l = 0; l < kLots; ++l) {
        BenchRun(db,
            QStringLiteral("INSERT INTO storage (id_product, id_ed_izmer, id_receipt, IDSS, quantity, cost, status) "
                           "VALUES (?, ?, ?, ?, 10, ?, 0)"),
            { products[l % kProducts], kg, receipts[l % kReceipts], f.store, 50 + l % 70 });
        // Every third lot gives up 2 of its 10 units. The lot's id is read while the arguments are
        // built, before the expense row is inserted and becomes the last one itself.
        if (l % 3 == 0)
            BenchRun(db,
                QStringLiteral("INSERT INTO expense (id_storage, quantity, id_expence_docum) VALUES (?, 2, ?)"),
                { Sql::lastInsertId(db), expense });
    }
    // Without the commit the benchmarks would time empty lists, so the run ends here.
    if (!tx.commit())
        std::abort();
}

Fixture& fixture()
{
    // Built on the first call and never deleted, so the open database is not torn down among the
    // static objects at exit. The benchmark functions may be entered several times while the
    // library looks for an iteration count; later calls reuse this data.
    static Fixture* f = [] {
        auto* made = new Fixture;
        made->session.CurrentDatabase = CreateBenchDatabase(made->dir.filePath(QStringLiteral("bench.db")));
        made->session.clock = [] { return kToday; };
        generate(*made);
        return made;
    }();
    return *f;
}

// The main list of a code with its filter (and the detail list of its first row when it has one).
void BM_MainList(benchmark::State& state)
{
    Fixture& f = fixture();
    const auto code = toWindowState(static_cast<int>(state.range(0)));
    ReferenceList list(f.session, code);
    // The key stands for a different table in each kind of list, so it must match the code. Codes
    // without a case keep the filter as constructed.
    switch (code) {
    case WindowState::Products:
    case WindowState::VitaminContents:
    case WindowState::Substitutions:
        list.filter.key = f.group;
        break;
    case WindowState::StockLots:
        list.filter.key = f.store;
        list.filter.from = kToday;
        break;
    case WindowState::Dishes:
    case WindowState::Recipes:
    case WindowState::TechCards:
        list.filter.key = f.category;
        break;
    case WindowState::Norms:
        list.filter.key = f.eaterType;
        break;
    default:
        break;
    }
    for (auto _ : state) {
        if (!list.refresh())
            state.SkipWithError("list failed");
        // Row 0 is asked for only when the layout has a detail list and the main list is not
        // empty, so an empty main list is no error. Any result but Failed passes here, while
        // BM_DishCard insists on Filled.
        if (list.layout().hasDetail() && list.mainModel().rowCount() > 0
            && list.fillDetail(0) == ReferenceList::DetailResult::Failed)
            state.SkipWithError("detail list failed");
    }
    state.counters["rows"] = list.mainModel().rowCount();
}
BENCHMARK(BM_MainList)
    ->Arg(stateNumber(WindowState::Products))
    ->Arg(stateNumber(WindowState::VitaminContents))
    ->Arg(stateNumber(WindowState::StockLots))
    ->Arg(stateNumber(WindowState::Recipes))
    ->Arg(stateNumber(WindowState::TechCards))
    ->Arg(stateNumber(WindowState::Norms))
    ->Unit(benchmark::kMillisecond);

// The card of a dish that nests another, with its costs at the latest delivery prices.
void BM_DishCard(benchmark::State& state)
{
    Fixture& f = fixture();
    ReferenceList list(f.session, WindowState::Dishes);
    list.filter.key = f.category;
    // The main list is filled once, outside the timing, because rowOfKey() searches its rows. It
    // is not refreshed again, so the row number stays good for every iteration and only the card
    // is measured.
    if (!list.refresh())
        state.SkipWithError("list failed");
    const int row = list.mainModel().rowOfKey(f.dish);
    for (auto _ : state)
        if (list.fillDetail(row) != ReferenceList::DetailResult::Filled)
            state.SkipWithError("dish card failed");
    state.counters["rows"] = list.detailModel().rowCount();
}
BENCHMARK(BM_DishCard)->Unit(benchmark::kMillisecond);

} // namespace
