// The automatic supplier order on a generated store of 100,000 lots over 2,000 products
// (EDOKRON_BENCH_LOTS for another number), 1,000 dishes of 8 products each planned over a 14-day
// cycle, and 5 types of eaters of 100 eaters each.
//  - BM_AutoOrderFourteenDays: the whole run for 14 days ahead, from the stock to the written order.
//    Goal: under 1 s.
#include "BenchDatabase.h"
#include "BenchGoal.h"
#include "BenchPlanMenu.h"
#include "BenchStore.h"
#include "autoorder/AutoOrder.h"
#include "common/Prompt.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <random>

namespace {

// The session's date is fixed, and the receipts are dated back from it, so the stock's age doesn't
// depend on the day the benchmark is run.
const QDate kToday(2026, 6, 1);
constexpr int kProducts = 2000;
constexpr int kDishes = 1000;
constexpr int kTypes = 5;
constexpr int kCycle = 14;

struct Fixture : BenchSession {
    Fixture()
        : BenchSession(QStringLiteral("autoorder.db"), kToday)
    {
    }
    qint64 firstDay = 0;
};

void generate(Fixture& f)
{
    Database& db = *f.session.db();
    std::mt19937 random(20261213);
    // Both bounds are included. All draws share one seeded generator, so their order decides the
    // data.
    auto uniform = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    TransactionGuard tx(db);
    const qint64 kg = BenchProducts(db, kProducts, [&] { return uniform(0, 4); });
    BenchPlanMenuShape shape;
    shape.eaterTypes = kTypes;
    const BenchPlanMenu menu = BenchMenuType(db, shape);
    const qint64 meal = BenchInsert(db, QStringLiteral("INSERT INTO eating (ename) VALUES ('Обед')"));
    const qint64 parameters = BenchInsert(db,
        QStringLiteral("INSERT INTO AVTZAK (id_storge, id_type_menu, day) VALUES (0, ?, ?)"), { menu.menu, kCycle });
    // Five types of 100 make 500 eaters for the order to feed.
    for (const qint64 type : menu.eaterTypes)
        BenchRun(db, QStringLiteral("INSERT INTO AVTZAK_POINT (IDAvt, id_type_eating, kol) VALUES (?, ?, 100)"),
            { parameters, type });
    QList<qint64> days;
    for (int d = 0; d < kCycle; ++d)
        days << BenchInsert(db, QStringLiteral("INSERT INTO days (dname, id_type_menu) VALUES (?, ?)"),
            { QStringLiteral("День %1").arg(d + 1), menu.menu });
    // The id of the cycle's first day is kept for the benchmark, which gives it as the answer when
    // the run asks for a day.
    f.firstDay = days.first();
    const QList<qint64> dishes = BenchDishes(db, kDishes, kProducts, menu.eaterTypes, random);
    // Dishes go round the days in turn, all under one meal: dishes 0 and 14 both fall on the first
    // day. As 1,000 = 14 x 71 + 6, the first six days get 72 dishes and the others 71.
    for (int d = 0; d < kDishes; ++d)
        BenchRun(db, QStringLiteral("INSERT INTO plan_menu (id_day, id_eating, id_card_recipes) VALUES (?, ?, ?)"),
            { days[d % kCycle], meal, dishes[d] });
    const int lots = BenchLotCount();
    QList<qint64> receipts;
    for (int r = 0; r < lots / 10; ++r)
        receipts << BenchInsert(db, QStringLiteral("INSERT INTO receipt (rdate, status) VALUES (?, -1)"),
            { Sql::dateValue(kToday.addDays(-uniform(1, 300))) });
    // Product ids are drawn directly as 1 to 2,000, so the products must have been given just
    // those ids. With 100,000 lots a product has about 50, each of 0.01 to 0.50, and a receipt
    // about ten.
    for (int l = 0; l < lots; ++l)
        BenchRun(db,
            QStringLiteral("INSERT INTO storage (id_product, id_ed_izmer, quantity, cost, IDSS, id_receipt, status) "
                           "VALUES (?, ?, ?, ?, 1, ?, 0)"),
            { uniform(1, kProducts), kg, uniform(1, 50) / 100.0, uniform(20, 900),
                receipts[uniform(0, int(receipts.size()) - 1)] });
    if (!tx.commit())
        std::abort();
    // The planner's statistics are gathered once the rows are committed, so they describe the full
    // store.
    BenchRun(db, QStringLiteral("ANALYZE"));
}

Fixture& fixture()
{
    return BenchFixture<Fixture>(generate);
}

void BM_AutoOrderFourteenDays(benchmark::State& state)
{
    Fixture& f = fixture();
    BenchGoalTimer timer(1000);
    for (auto _ : state) {
        timer.start();
        // The callback gives the same first day whatever pass it is asked about.
        const AutoOrderResult result
            = ComposeAutoOrder(f.session, [&f](const AutoOrderPass&) { return std::optional<qint64>(f.firstDay); });
        timer.stop();
        // Any other outcome aborts, so that a run that stopped early is never reported as a fast
        // one.
        if (result.outcome != AutoOrderResult::Outcome::Created)
            std::abort();
    }
    timer.report(state);
}
// Wall-clock time is reported, so waiting for the disk counts too.
BENCHMARK(BM_AutoOrderFourteenDays)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace
