// The automatic supplier order on a generated store of 100,000 lots over 2,000 products
// (EDOKRON_BENCH_LOTS for another number), 1,000 dishes of 8 products each planned over a 14-day
// cycle, and 5 types of eaters of 100 eaters each.
//  - BM_AutoOrderFourteenDays: the whole run for 14 days ahead, from the stock to the written order.
//    Goal: under 1 s.
#include "BenchDatabase.h"
#include "common/Database.h"
#include "common/Prompt.h"
#include "common/Session.h"
#include "common/Sql.h"
#include "menureq/AutoOrder.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <random>

namespace {

const QDate kToday(2026, 6, 1);
constexpr int kProducts = 2000;
constexpr int kDishes = 1000;
constexpr int kTypes = 5;
constexpr int kCycle = 14;

int lotCount()
{
    const int fromEnvironment = qEnvironmentVariableIntValue("EDOKRON_BENCH_LOTS");
    return fromEnvironment > 0 ? fromEnvironment : 100000;
}

struct Fixture {
    QTemporaryDir dir;
    Session session;
    SilentPrompt yes { Prompt::Answer::Yes };
    qint64 firstDay = 0;
};

void generate(Fixture& f)
{
    Database& db = *f.session.db();
    std::mt19937 random(20261213);
    auto uniform = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    TransactionGuard tx(db);
    const qint64 kg = BenchInsert(db, QStringLiteral("INSERT INTO ed_izmer (ename, koef) VALUES ('кг', 1000)"));
    for (int p = 0; p < kProducts; ++p)
        BenchRun(db, QStringLiteral("INSERT INTO products (pname, id_ed_izmer, rule_okr) VALUES (?, ?, ?)"),
            { QStringLiteral("Продукт %1").arg(p), kg, uniform(0, 4) });
    const qint64 menuType = BenchInsert(db, QStringLiteral("INSERT INTO type_menu (tname, status) VALUES ('Меню', 2)"));
    const qint64 meal = BenchInsert(db, QStringLiteral("INSERT INTO eating (ename) VALUES ('Обед')"));
    const qint64 parameters = BenchInsert(
        db, QStringLiteral("INSERT INTO AVTZAK (id_storge, id_type_menu, day) VALUES (0, ?, ?)"), { menuType, kCycle });
    QList<qint64> types;
    for (int t = 0; t < kTypes; ++t) {
        types << BenchInsert(db,
            QStringLiteral("INSERT INTO type_eating (ename, shname, status, id_type_menu) VALUES (?, ?, -1, ?)"),
            { QStringLiteral("Тип %1").arg(t), QStringLiteral("Т%1").arg(t), menuType });
        BenchRun(db, QStringLiteral("INSERT INTO AVTZAK_POINT (IDAvt, id_type_eating, kol) VALUES (?, ?, 100)"),
            { parameters, types.last() });
    }
    QList<qint64> days;
    for (int d = 0; d < kCycle; ++d)
        days << BenchInsert(db, QStringLiteral("INSERT INTO days (dname, id_type_menu) VALUES (?, ?)"),
            { QStringLiteral("День %1").arg(d + 1), menuType });
    f.firstDay = days.first();
    for (int d = 0; d < kDishes; ++d) {
        const qint64 dish = BenchInsert(
            db, QStringLiteral("INSERT INTO card_recipes (cname) VALUES (?)"), { QStringLiteral("Блюдо %1").arg(d) });
        for (int i = 0; i < 8; ++i)
            BenchRun(db,
                QStringLiteral("INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isCard, isVariant, "
                               "isComment) VALUES (?, ?, ?, ?, 0, 0, 0)"),
                { dish, uniform(1, kProducts), uniform(5, 60), uniform(5, 50) });
        for (const qint64 type : std::as_const(types))
            BenchRun(db,
                QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?, ?, 200)"),
                { dish, type });
        BenchRun(db, QStringLiteral("INSERT INTO plan_menu (id_day, id_eating, id_card_recipes) VALUES (?, ?, ?)"),
            { days[d % kCycle], meal, dish });
    }
    const int lots = lotCount();
    QList<qint64> receipts;
    for (int r = 0; r < lots / 10; ++r)
        receipts << BenchInsert(db, QStringLiteral("INSERT INTO receipt (rdate, status) VALUES (?, -1)"),
            { Sql::dateValue(kToday.addDays(-uniform(1, 300))) });
    for (int l = 0; l < lots; ++l)
        BenchRun(db,
            QStringLiteral("INSERT INTO storage (id_product, id_ed_izmer, quantity, cost, IDSS, id_receipt, status) "
                           "VALUES (?, ?, ?, ?, 1, ?, 0)"),
            { uniform(1, kProducts), kg, uniform(1, 50) / 100.0, uniform(20, 900),
                receipts[uniform(0, int(receipts.size()) - 1)] });
    if (!tx.commit())
        std::abort();
    BenchRun(db, QStringLiteral("ANALYZE"));
}

Fixture& fixture()
{
    static Fixture* f = [] {
        auto* made = new Fixture;
        made->session.CurrentDatabase = CreateBenchDatabase(made->dir.filePath(QStringLiteral("autoorder.db")));
        made->session.prompt = &made->yes;
        made->session.clock = [] { return kToday; };
        generate(*made);
        return made;
    }();
    return *f;
}

void BM_AutoOrderFourteenDays(benchmark::State& state)
{
    Fixture& f = fixture();
    for (auto _ : state) {
        const AutoOrderResult result
            = ComposeAutoOrder(f.session, [&f](const AutoOrderPass&) { return std::optional<qint64>(f.firstDay); });
        if (result.outcome != AutoOrderResult::Outcome::Created)
            std::abort();
    }
}
BENCHMARK(BM_AutoOrderFourteenDays)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
