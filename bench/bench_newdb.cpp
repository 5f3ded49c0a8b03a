// A new database filled with the whole standard data package the program ships: goal under 2 s;
// the dish-to-menu-type links of a large package in proportion to the cards.
#include "BenchDatabase.h"
#include "app/NewDatabase.h"
#include "common/Database.h"
#include "common/Prompt.h"
#include "common/Session.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

static void BM_CreateNewDatabase(benchmark::State& state)
{
    QTemporaryDir home;
    SilentPrompt prompt;
    Session session;
    session.folder = ProgramFolder(home.path());
    session.prompt = &prompt;
    PresetNewDatabaseHost host;
    int run = 0;
    for (auto _ : state) {
        const QString path = QDir(home.path()).filePath(QStringLiteral("new%1.db").arg(++run));
        if (CreateNewDatabase(session, path, host) != -1) {
            state.SkipWithError("the database was not created");
            break;
        }
        state.PauseTiming();
        CloseDatabase(session);
        QFile::remove(path);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreateNewDatabase)->Unit(benchmark::kMillisecond)->Iterations(3);

// The diets of the dishes of a new database: every technological card linked to every menu type it
// is not linked to yet. It must grow in proportion to the pairs, for a package of 20,000 cards too.
static void BM_FillDietDishes(benchmark::State& state)
{
    QTemporaryDir home;
    const qint64 cards = state.range(0);
    int run = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto db = CreateBenchDatabase(QDir(home.path()).filePath(QStringLiteral("diets%1.db").arg(++run)));
        BenchRun(*db, QStringLiteral("DELETE FROM complect"));
        BenchRun(*db,
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                           "INSERT INTO card_recipes (cname) SELECT 'Блюдо ' || i FROM n"),
            { cards });
        BenchRun(*db,
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 8) "
                           "INSERT INTO type_menu (tname) SELECT 'Меню ' || i FROM n"));
        // A package links every card to one diet of its own.
        BenchRun(*db,
            QStringLiteral("INSERT INTO complect (id_card_recipes, id_type_menu) "
                           "SELECT id, (SELECT min(id) FROM type_menu) FROM card_recipes"));
        state.ResumeTiming();
        if (!FillDietDishes(*db))
            state.SkipWithError("the diets were not filled");
    }
    state.SetComplexityN(cards);
}
BENCHMARK(BM_FillDietDishes)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity(benchmark::oN);
