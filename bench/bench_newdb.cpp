// A new database filled with the whole standard data package the program ships: goal under 2 s;
// the dish-to-menu-type links of a large package; and a whole creation from a generated package of
// 5,000, 10,000 and 20,000 cards (BM_CreateFromLargePackage): five samples of each size, each in turn
// with its floor, the parse and copy of the same rows: the file's structure made as for any new
// database, the package unpacked and its files parsed as the creation does, and every row the
// creation leaves written by SQLite's own prepared inserts in one transaction. Goal: no more than 3 times
// the floor; per_card_ratio, the time per card against that of 5,000 cards (20,000 against 5,000 in
// the last row), must stay near 1.
#include "BenchDatabase.h"
#include "BenchGoal.h"
#include "BenchRows.h"
#include "GeneratedPackage.h"
#include "common/Prompt.h"
#include "formats/Packages.h"
#include "formats/XmlPath.h"
#include "runstate/Session.h"
#include "seed/NewDatabase.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <pugixml.hpp>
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
    auto create = [&](const QString& path) {
        if (CreateNewDatabase(session, path, host, packages) != -1) {
            state.SkipWithError("the database was not created");
            return false;
        }
        return true;
    };
    // The rows one creation leaves: those beyond the rows of a file with the structure alone.
    const QString bare = QDir(home.path()).filePath(QStringLiteral("bare.db"));
    const QString first = QDir(home.path()).filePath(QStringLiteral("first.db"));
    BenchRowMark mark;
    QList<BenchAddedRows> rows;
    qint64 cards = 0;
    {
        mark = BenchMarkRows(*CreateBenchDatabase(bare));
        if (!create(first))
            return;
        cards = LookupValue(session.db(), QStringLiteral("SELECT count(*) AS n FROM card_recipes"), QStringLiteral("n"))
                    .id();
        rows = BenchRowsAfter(*session.db(), mark);
        CloseDatabase(session);
        QFile::remove(first);
        QFile::remove(bare);
    }
    // The floor: the structure, the package unpacked and parsed, the rows copied.
    std::vector<double> floors;
    auto floor = [&] {
        const QString path = QDir(home.path()).filePath(QStringLiteral("floor%1.db").arg(++run));
        QElapsedTimer timer;
        timer.start();
        {
            auto db = CreateBenchDatabase(path);
            SilentPrompt quiet;
            UnpackedFilesCleanup cleanup(session.folder);
            if (!Unzip(quiet, session.folder, QDir(packages).filePath(QStringLiteral("large.zip"))))
                std::abort();
            for (const QString& file : ListFiles(Packages::unpackFolder(session.folder), QStringLiteral(".xml"), 1)) {
                pugi::xml_document doc;
                if (!XmlLoadFile(doc, file))
                    std::abort();
            }
            TransactionGuard tx(*db);
            BenchInsertRowsRaw(*db, rows);
            if (!tx.commit())
                std::abort();
        }
        floors.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        QFile::remove(path);
    };
    BenchGoalTimer timer(0);
    // The floor and the creation take turns, so that a machine busier in one moment than the next moves both.
    for (auto _ : state) {
        state.PauseTiming();
        floor();
        state.ResumeTiming();
        const QString path = QDir(home.path()).filePath(QStringLiteral("large%1.db").arg(++run));
        timer.start();
        const bool created = create(path);
        timer.stop();
        if (!created)
            break;
        state.PauseTiming();
        CloseDatabase(session);
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.counters["cards"] = static_cast<double>(cards);
    state.SetComplexityN(cards);
    timer.report(state, BenchMedianMs(floors), 3.0);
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
    ->UseRealTime()
    ->Iterations(5)
    ->Complexity(benchmark::oN);
