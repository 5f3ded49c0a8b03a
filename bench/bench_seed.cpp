// Import of standard data into a new database:
//  - BM_ImportShippedPackage: the package the program ships, whole (unpacking included).
//  - BM_ImportGeneratedPackage/N: the same package with its products, cards and plan rows copied N
//    times under new names, to show that the time grows in proportion to the data.
// The structure of each new database is made outside the timing.
#include "BenchDatabase.h"
#include "GeneratedPackage.h"
#include "common/Prompt.h"
#include "formats/Packages.h"
#include "imports/ImportContext.h"
#include "imports/StandardDataImport.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// The folder of the run: logs and the unpacking folder go there.
QTemporaryDir& home()
{
    static QTemporaryDir dir;
    return dir;
}

ProgramFolder folder()
{
    return ProgramFolder(home().path());
}

void importInto(benchmark::State& state, const QString& package)
{
    int round = 0;
    qint64 cards = 0;
    for (auto _ : state) {
        state.PauseTiming();
        SilentPrompt prompt;
        const QString path = QDir(home().path()).filePath(QStringLiteral("new%1.db").arg(++round));
        auto db = CreateBenchDatabase(path);
        state.ResumeTiming();
        ImportContext ctx(*db, prompt, folder(), ActionLog(folder(), Clock()));
        const auto result = ImportRecipeCollection(ctx, package);
        if (result.filesImported != 3 || result.skipped != 0)
            state.SkipWithError("the package was not imported whole");
        state.PauseTiming();
        cards
            = LookupValue(db.get(), QStringLiteral("SELECT count(*) AS n FROM card_recipes"), QStringLiteral("n")).id();
        db.reset();
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.counters["cards"] = static_cast<double>(cards);
}

void BM_ImportShippedPackage(benchmark::State& state)
{
    importInto(state, ShippedPackagePath());
}
BENCHMARK(BM_ImportShippedPackage)->Unit(benchmark::kMillisecond);

void BM_ImportGeneratedPackage(benchmark::State& state)
{
    const int copies = static_cast<int>(state.range(0));
    const QString package = QDir(home().path()).filePath(QStringLiteral("generated%1.zip").arg(copies));
    if (!QFileInfo::exists(package))
        WritePackage(ScaledPackageFiles(ShippedPackageFiles(folder()), copies), package);
    importInto(state, package);
}
BENCHMARK(BM_ImportGeneratedPackage)->Arg(1)->Arg(5)->Arg(10)->Unit(benchmark::kMillisecond);

} // namespace
