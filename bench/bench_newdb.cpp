// A new database filled with the whole standard data package the program ships: goal under 2 s.
#include "app/NewDatabase.h"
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
