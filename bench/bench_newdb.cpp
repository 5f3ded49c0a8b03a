// A new database filled with the whole standard data package the program ships: goal under 2 s;
// the dish-to-menu-type links of a large package, and a whole creation from a generated package of
// 5,000 to 20,000 cards, in proportion to the cards: per_card_ratio, the time per card against that of
// 5,000 cards, must stay near 1.
#include "BenchDatabase.h"
#include "BenchGoal.h"
#include "GeneratedPackage.h"
#include "common/Database.h"
#include "common/Packages.h"
#include "common/Prompt.h"
#include "common/Session.h"
#include "common/Sql.h"
#include "seed/NewDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <string>

static void BM_CreateNewDatabase(benchmark::State& state)
{
    QTemporaryDir home;
    SilentPrompt prompt;
    Session session;
    session.folder = ProgramFolder(home.path());
    session.prompt = &prompt;
    PresetNewDatabaseHost host;
    int run = 0;
    BenchGoalTimer timer(2000);
    for (auto _ : state) {
        const QString path = QDir(home.path()).filePath(QStringLiteral("new%1.db").arg(++run));
        timer.start();
        const int created = CreateNewDatabase(session, path, host);
        timer.stop();
        if (created != -1) {
            state.SkipWithError("the database was not created");
            break;
        }
        state.PauseTiming();
        CloseDatabase(session);
        QFile::remove(path);
        state.ResumeTiming();
    }
    timer.report(state);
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

// A whole creation from a large standard data package: the shipped package copied over to at least
// the given number of cards and found as the default package of its folder. The time must grow in
// proportion to the cards (compare the three sizes); the package is made outside the timing.
static void BM_CreateFromLargePackage(benchmark::State& state)
{
    QTemporaryDir home;
    SilentPrompt prompt;
    Session session;
    session.folder = ProgramFolder(home.path());
    session.prompt = &prompt;
    std::map<std::string, std::string> files = ShippedPackageFiles(session.folder);
    const auto collection = std::find_if(
        files.begin(), files.end(), [](const auto& file) { return file.first.find("Сборник") != std::string::npos; });
    if (collection == files.end()) {
        state.SkipWithError("the shipped package has no collection");
        return;
    }
    const std::string collectionName = collection->first;
    const qint64 shippedCards = qMax<qint64>(1, QString::fromStdString(collection->second).count(u"<recipe>"));
    const int copies = static_cast<int>((state.range(0) + shippedCards - 1) / shippedCards);
    files = ScaledPackageFiles(files, copies);
    // The creation takes the package of its folder whose collection has a default title.
    std::string& text = files[collectionName];
    const std::string::size_type open = text.find("<title>");
    const std::string::size_type close = text.find("</title>", open);
    if (open == std::string::npos || close == std::string::npos) {
        state.SkipWithError("the collection has no title");
        return;
    }
    text.replace(open + 7, close - open - 7, Packages::defaultCollectionTitles().constFirst().toStdString());
    const QString packages = QDir(home.path()).filePath(QStringLiteral("packages"));
    if (!QDir().mkpath(packages)) {
        state.SkipWithError("no folder for the package");
        return;
    }
    WritePackage(files, QDir(packages).filePath(QStringLiteral("large.zip")));

    PresetNewDatabaseHost host;
    int run = 0;
    qint64 cards = 0;
    BenchGoalTimer timer(0);
    for (auto _ : state) {
        const QString path = QDir(home.path()).filePath(QStringLiteral("large%1.db").arg(++run));
        timer.start();
        const int created = CreateNewDatabase(session, path, host, packages);
        timer.stop();
        if (created != -1) {
            state.SkipWithError("the database was not created");
            break;
        }
        state.PauseTiming();
        cards = LookupValue(session.db(), QStringLiteral("SELECT count(*) AS n FROM card_recipes"), QStringLiteral("n"))
                    .id();
        CloseDatabase(session);
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.counters["cards"] = static_cast<double>(cards);
    state.SetComplexityN(cards);
    timer.report(state);
    // Linear in the cards: the time per card of each size against that of the smallest size run.
    static double smallestPerCard = 0;
    if (cards > 0) {
        const double perCard = timer.median() / static_cast<double>(cards);
        if (smallestPerCard == 0)
            smallestPerCard = perCard;
        state.counters["ms_per_1000_cards"] = perCard * 1000;
        state.counters["per_card_ratio"] = perCard / smallestPerCard;
    }
}
BENCHMARK(BM_CreateFromLargePackage)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Complexity(benchmark::oN);
