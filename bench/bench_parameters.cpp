// The parameters' OK that turns store accounting off and on again over a kitchen's years of day menus
// (BM_StoreSwitch/<day menus>, 10,000 and 100,000): the organisation's row, every day menu keeping its
// price method (those whose method changes read to be told) and the settings file, all or nothing. The
// floor writes the organisation's row and rewrites the changed day menus in one UPDATE, in one
// transaction, for each of the two switches. Goal: within 1.5 times the floor.
#include "BenchDatabase.h"
#include "BenchGoal.h"
#include "BenchStore.h"
#include "mainwindow/ProgramParameters.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr double kRatioGoal = 1.5;

struct Fixture : BenchSession {
    Fixture()
        : BenchSession(QStringLiteral("parameters.db"), QDate(2026, 12, 17))
    {
    }
    std::unique_ptr<Settings> settings;
};

void generate(Fixture& f, int dayMenus)
{
    f.settings = std::make_unique<Settings>(f.dir.filePath(QStringLiteral("settings.ini")));
    f.session.settings = f.settings.get();
    f.session.databaseLife.NewDatabaseCreated = true;
    Database& db = *f.session.db();
    BenchRun(db, QStringLiteral("BEGIN"));
    // Day menus over the years, each priced by one of the three methods.
    BenchRun(db,
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < ?) "
                       "INSERT INTO day_menu (ddate, nom, filtr, status) "
                       "SELECT date('2000-01-01', '+' || (i / 4) || ' days'), i % 4 + 1, i % 3, -1 FROM n"),
        { dayMenus });
    BenchRun(db, QStringLiteral("UPDATE INF SET VestSkl = -1"));
    BenchRun(db, QStringLiteral("COMMIT"));
}

// The day menus as generated, before each round.
void resetDayMenus(Database& db)
{
    BenchRun(db, QStringLiteral("UPDATE day_menu SET filtr = id % 3"));
    BenchRun(db, QStringLiteral("UPDATE INF SET VestSkl = -1"));
}

// The floor's switch: the organisation's row and the changed day menus, one statement each.
void floorSwitch(Database& db, bool accounting)
{
    BenchRun(db, QStringLiteral("BEGIN"));
    BenchRun(db, QStringLiteral("UPDATE INF SET VestSkl = ?, AvtSpis = ? WHERE IDLU = (SELECT min(IDLU) FROM INF)"),
        { Sql::boolValue(accounting), Sql::boolValue(true) });
    const QString item = accounting ? QStringLiteral("(CASE filtr WHEN 1 THEN 2 ELSE 1 END)")
                                    : QStringLiteral("(CASE filtr WHEN 2 THEN 1 ELSE 0 END)");
    BenchRun(db, QStringLiteral("UPDATE day_menu SET filtr = %1 WHERE filtr IS NOT %1").arg(item));
    BenchRun(db, QStringLiteral("COMMIT"));
}

void BM_StoreSwitch(benchmark::State& state)
{
    const int dayMenus = static_cast<int>(state.range(0));
    // Kept for the run and never destroyed: a session closed by the static destructors would close its
    // database after Qt's SQL module is gone.
    static auto* fixtures = new std::map<int, std::unique_ptr<Fixture>>;
    std::unique_ptr<Fixture>& made = (*fixtures)[dayMenus];
    if (!made) {
        made = std::make_unique<Fixture>();
        generate(*made, dayMenus);
    }
    Fixture& f = *made;
    Database& db = *f.session.db();
    ParameterValues values = LoadParameters(f.session);
    BenchGoalTimer timer(0);
    std::vector<double> floors;
    for (auto _ : state) {
        state.PauseTiming();
        resetDayMenus(db);
        QElapsedTimer floor;
        floor.start();
        floorSwitch(db, false);
        floorSwitch(db, true);
        floors.push_back(static_cast<double>(floor.nsecsElapsed()) / 1e6);
        resetDayMenus(db);
        state.ResumeTiming();
        timer.start();
        values.vestSkl = false;
        const bool off = SaveParameters(f.session, values).saved;
        values.vestSkl = true;
        const bool on = SaveParameters(f.session, values).saved;
        timer.stop();
        if (!off || !on)
            state.SkipWithError("the parameters were not saved");
    }
    timer.report(state, BenchMedianMs(floors), kRatioGoal);
}
BENCHMARK(BM_StoreSwitch)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(11);

} // namespace
