// A day executed late on a generated store of 100,000 lots over 2,000 products (EDOKRON_BENCH_LOTS for
// another number), 40 dishes of 8 products each, 5 types of eaters, and 61 days of daily menu-requirements
// expensed and executed.
//  - BM_LateDay/<later days>: a day menu dated so that 5, 15, 30 or 60 executed days follow it, its
//    menu-requirement built and expensed (outside the timing), then its expense executed with Да to the
//    re-posting's questions: the later days are refilled from what it leaves, in one transaction. Each
//    iteration starts from the same file. Goal: the time per later day from 30 to 60 within 1.5 times that
//    from 5 to 30 (step_ratio at 60, step_goal, step_met); the peak memory the execution adds (peak_mb) stays
//    flat as the later days grow. Floor: the same execution done plainly on an identical copy of the file,
//    in one transaction: the expense, its menu-requirement and day menu marked executed, then the
//    re-posting from the day written anew (the days' lines deleted, each day's needs issued in date order
//    from the lots earliest sale-by date first, then earliest receipt, the lines inserted, each document's
//    total and each menu-requirement's money written), taken in turn with the program, the order swapped
//    each iteration. The two files must end with the same lines per document (lot, quantity, type of
//    eaters, the lot's price), heads, totals and money. Goal: no more than 1.5 times the floor at each
//    number of later days (floor_ms, ratio, ratio_goal, met).
// Each prints its median (median_ms) and the time per later day (per_day_ms).
#include "BenchDatabase.h"
#include "BenchGoal.h"
#include "BenchPlanMenu.h"
#include "BenchRepostFloor.h"
#include "BenchStore.h"
#include "menureq/MenuReqExpense.h"
#include "menureq/MenuReqWorkingCopy.h"
#include "posting/DocumentExecution.h"
#include "posting/RepostAfterChange.h"
#include "runstate/StartupSettings.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "store/LotTotals.h"

#include <QFile>
#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>

using namespace Qt::StringLiterals;

namespace {

const QDate kFirstDay(2025, 1, 1);
constexpr int kDays = 400;
constexpr int kProducts = 2000;
constexpr int kDishes = 40;
constexpr int kTypes = 5;
constexpr int kExecutedDays = 61;
const QDate kFirstExecuted = kFirstDay.addDays(kDays - 70);
const QDate kLastExecuted = kFirstExecuted.addDays(kExecutedDays - 1);

struct Fixture : BenchSession {
    Fixture()
        : BenchSession(u"lateday.db"_s, kLastExecuted)
    {
    }
    qint64 menuType = 0;
    QList<qint64> types, dishes;
    QString path, copy;
    // The copy of each iteration's file the floor works on.
    QString floorPath;
    // The median time of each number of later days run so far.
    QMap<int, double> medians;
};

qint64 addDayMenu(Fixture& f, const QDate& day)
{
    return BenchDayMenu(*f.session.db(), f.menuType, day, f.dishes, f.types, 20, [](qint64) { return qint64(1); });
}

void generate(Fixture& f)
{
    Database& db = *f.session.db();
    std::mt19937 random(20261217);
    TransactionGuard tx(db);
    BenchRun(db, u"INSERT INTO STORAGES (name) VALUES ('Склад')"_s);
    const qint64 kg = BenchProducts(db, kProducts, [] { return 4; });
    BenchPlanMenuShape shape;
    shape.eaterTypes = kTypes;
    const BenchPlanMenu menuType = BenchMenuType(db, shape);
    f.menuType = menuType.menu;
    f.types = menuType.eaterTypes;
    BenchRun(db, u"INSERT INTO eating (ename) VALUES ('Обед')"_s);
    f.dishes = BenchDishes(db, kDishes, kProducts, f.types, random);
    BenchAddReceiptLots(db, { BenchLotCount(), kProducts, kg, kFirstDay, kDays, false }, random);
    if (!tx.commit())
        std::abort();
    BenchRun(db, u"ANALYZE"_s);
    BenchExpensedDays(f.session, kFirstExecuted, kExecutedDays, [&f](const QDate& day) { return addDayMenu(f, day); });
    // The days were marked executed without the re-posting the program runs with each execution, so the file
    // keeps the first of them pending, and the lots made above keep their money uncounted, which the program
    // counts when it opens a file. Both are done here once, by the program, so that every iteration starts
    // from a file the program leaves: the execution then re-posts from its own day alone.
    if (RepostPendingChanges(f.session) != RepostOutcome::Reposted || !LotTotals::settle(*f.session.db()))
        std::abort();
    BenchReopen(f.session.CurrentDatabase);
    // Every iteration starts from this file.
    f.path = f.session.db()->path();
    f.copy = f.path + u".kept"_s;
    f.floorPath = f.path + u".floor"_s;
    if (!QFile::copy(f.path, f.copy))
        std::abort();
}

Fixture& fixture()
{
    return BenchFixture<Fixture>(generate);
}

// The file as the fixture left it, opened again.
void restore(Fixture& f)
{
    f.session.CurrentDatabase.reset();
    if (!QFile::remove(f.path) || !QFile::copy(f.copy, f.path))
        std::abort();
    f.session.CurrentDatabase = Database::open(f.path, Database::Options {});
    if (!f.session.CurrentDatabase)
        std::abort();
}

// The program's file closed, copied for the floor, and both opened: the floor starts from the same file.
std::unique_ptr<Database> floorCopy(Fixture& f)
{
    f.session.CurrentDatabase.reset();
    if ((QFile::exists(f.floorPath) && !QFile::remove(f.floorPath)) || !QFile::copy(f.path, f.floorPath))
        std::abort();
    f.session.CurrentDatabase = Database::open(f.path, Database::Options {});
    auto floor = Database::open(f.floorPath, Database::Options {});
    if (!f.session.CurrentDatabase || !floor)
        std::abort();
    return floor;
}

// The execution of the expense `document` of `day` done plainly, in one transaction: the expense, its
// menu-requirement and its day menu marked executed (no other expense of the day menu was), then every
// document from the day on written anew.
double floorMs(Database& db, qint64 document, qint64 dayMenu, const QDate& day, int defaultDigits, int sumDigits)
{
    QElapsedTimer timer;
    timer.start();
    TransactionGuard tx(db);
    const int executed = Sql::boolValue(true);
    BenchRun(db, u"UPDATE expence_docum SET status = ? WHERE id = ?"_s, { executed, document });
    BenchRun(db, u"UPDATE menutr SET status = ? WHERE id_ex = ?"_s, { executed, document });
    BenchRun(db, u"UPDATE day_menu SET status = ? WHERE id = ?"_s, { executed, dayMenu });
    RepostFloor plain;
    RepostMoney money;
    RepostMenuReqMoney menuReqMoney;
    BenchRewriteRepostFloor(db, day, defaultDigits, sumDigits, plain, money, menuReqMoney, dayMenu);
    if (!tx.commit())
        std::abort();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// What the execution leaves from `day` on: each executed document's expense lines (lot, quantity, type of
// eaters, the lot's price) in id order, the heads of the documents (date, status, total) and of their
// menu-requirements (link, dates, status, money), and the day menus' status.
QList<QVariantList> stateFrom(Database& db, const QDate& day)
{
    QList<QVariantList> rows;
    for (const QString& sql :
        { u"SELECT l.id_expence_docum, l.id_storage, l.quantity, l.id_type_eating, s.cost FROM expense l JOIN storage "
          u"s ON s.id = l.id_storage WHERE l.id_expence_docum IN (SELECT id_ex FROM menutr WHERE date >= ? AND "
          u"status <> 0) ORDER BY l.id_expence_docum, l.id"_s,
            u"SELECT d.id, d.ddate, d.status, d.\"SUM\", r.IDM, r.id_ex, r.date, r.date_m, r.status, r.STOIM FROM "
            u"menutr r JOIN expence_docum d ON d.id = r.id_ex WHERE r.date >= ? ORDER BY r.IDM"_s,
            u"SELECT id, status FROM day_menu WHERE ddate >= ? ORDER BY id"_s })
        if (!Sql::forEachRow(db, sql, { Sql::dateValue(day) }, [&](const QSqlQuery& q) {
                QVariantList row;
                for (int i = 0; i < q.record().count(); ++i)
                    row << q.value(i);
                rows << row;
            }))
            std::abort();
    return rows;
}

// The process's resident memory, now and at its peak since the peak was last reset, in megabytes.
std::pair<double, double> residentMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    double now = 0, peak = 0;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0)
            now = std::stod(line.substr(6)) / 1024;
        else if (line.rfind("VmHWM:", 0) == 0)
            peak = std::stod(line.substr(6)) / 1024;
    }
    return { now, peak };
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

void BM_LateDay(benchmark::State& state)
{
    Fixture& f = fixture();
    const int later = static_cast<int>(state.range(0));
    const QDate day = kLastExecuted.addDays(1 - later);
    BenchGoalTimer timer(0);
    std::vector<double> added, floorTimes;
    const int defaultDigits = f.session.settings ? StartupSettings::roundingDigits(*f.session.settings) : 3;
    const int sumDigits = f.session.startup.RoundingDigits;
    bool floorFirst = true;
    for (auto _ : state) {
        state.PauseTiming();
        restore(f);
        const qint64 menu = addDayMenu(f, day);
        Database& db = *f.session.db();
        const auto copy = ComputeMenuRequirement(f.session, menu);
        MenuReqExpenseRequest request;
        request.dayMenuId = menu;
        request.workId = copy ? copy->workId : 0;
        const auto done = copy ? PerformMenuReqExpense(f.session, request) : std::nullopt;
        if (!done || !done->performed || !ClearMenuReqWorkingCopy(db, copy->workId))
            std::abort();
        const std::unique_ptr<Database> floor = floorCopy(f);
        if (floorFirst)
            floorTimes.push_back(floorMs(*floor, done->documentId, menu, day, defaultDigits, sumDigits));
        resetPeak();
        const double before = residentMb().first;
        state.ResumeTiming();
        timer.start();
        const bool executed = ExecuteDocument(f.session, { WindowState::Expenses, done->documentId, true, true, {} });
        timer.stop();
        added.push_back(residentMb().second - before);
        if (!executed)
            std::abort();
        if (!floorFirst)
            floorTimes.push_back(floorMs(*floor, done->documentId, menu, day, defaultDigits, sumDigits));
        floorFirst = !floorFirst;
        // The program's file, opened again by the floor's copy.
        Database& executedDb = *f.session.db();
        // Every later day was refilled: the day's menu-requirements each name a posted expense.
        const auto refilled = CountRows(&executedDb,
            u"SELECT 1 FROM menutr r JOIN expence_docum d ON d.id = r.id_ex WHERE r.date > ? AND d.status <> 0"_s,
            { Sql::dateValue(day) });
        if (!refilled || *refilled < later - 1)
            std::abort();
        // The floor leaves what the program leaves, row for row.
        if (stateFrom(executedDb, day) != stateFrom(*floor, day)) {
            state.SkipWithError("the floor's lines, heads, totals or money differ from the program's");
            return;
        }
    }
    timer.report(state, BenchMedianMs(floorTimes), 1.5);
    const double median = timer.median();
    f.medians.insert(later, median);
    state.counters["per_day_ms"] = median / later;
    state.counters["peak_mb"] = BenchMedianMs(added);
    // From 5 to 30 and from 30 to 60 later days: what each more day costs.
    if (later == 60 && f.medians.contains(5) && f.medians.contains(30)) {
        const double early = (f.medians.value(30) - f.medians.value(5)) / 25;
        const double late = (median - f.medians.value(30)) / 30;
        state.counters["step_ratio"] = late / early;
        state.counters["step_goal"] = 1.5;
        state.counters["step_met"] = late <= early * 1.5 ? 1 : 0;
    }
}
BENCHMARK(BM_LateDay)->Arg(5)->Arg(15)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

} // namespace
