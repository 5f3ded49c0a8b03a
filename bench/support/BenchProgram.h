// What the benchmarks that run the program itself share: their entry, the program folder with its
// database generated in a process of their own, the events handled, the start-up less the splash it
// waits for, and the process's own memory figures.
#pragma once

#include "app/ui/StartupWindows.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <optional>

// The folder of the program's settings and files, and the database it opens.
struct BenchProgramFolder {
    QTemporaryDir dir;
    QString database;
};

// Names the database (EDOKRON_BENCH_FILE, or `fileName` in the folder) and, when it does not exist yet,
// has this benchmark program generate it in a process of its own (BenchProgramMain's `generate`), so
// that the memory of the filling stays out of the figures.
void PrepareBenchProgramFolder(BenchProgramFolder& f, const QString& fileName);

// The events queued so far handled, the painting of what was shown among them.
void BenchSettle();

// A figure of /proc/self/status in kilobytes ("VmHWM", "VmRSS"); 0 when it cannot be read.
qint64 ProcStatusKb(const QByteArray& field);

// Start-up without the splash that is waited for; the one shown while the database opens stays.
class BenchStartupWindows : public StartupWindows {
public:
    using StartupWindows::StartupWindows;
    void showSplash(bool wait) override;
};

// The entry: the windows on the offscreen platform unless QT_QPA_PLATFORM says otherwise; asked to
// generate, `generate` fills the database of the path given and the program ends; otherwise the widget
// application as the program prepares it, its start-up trace silent unless QT_LOGGING_RULES asks for
// it, then `own` (an exit code when the command line was its own) or the benchmarks.
int BenchProgramMain(int argc, char** argv, const std::function<void(const QString& database)>& generate,
    const std::function<std::optional<int>(int argc, char** argv)>& own = {});
