/*
 * Runs the program's windows under the benchmark library, with the database made by a second run
 * of the same executable. PrepareBenchProgramFolder starts that run with the generate switch, and
 * BenchProgramMain recognises it, fills the file and exits before any widget application exists.
 * The remaining functions drain events, read memory figures and skip the awaited splash.
 */
#include "BenchProgram.h"

#include "BenchMain.h"
#include "app/ui/ProgramRun.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QTimer>
#include <QTranslator>
#include <cstdlib>

namespace {

const char* const kGenerateSwitch = "--generate";

} // namespace

void PrepareBenchProgramFolder(BenchProgramFolder& f, const QString& fileName)
{
    const QString kept = qEnvironmentVariable("EDOKRON_BENCH_FILE");
    f.database = kept.isEmpty() ? f.dir.filePath(fileName) : QFileInfo(kept).absoluteFilePath();
    // An existing file is used as it stands, so a path kept in the variable is filled only once.
    if (QFileInfo::exists(f.database))
        return;
    // Waits for the child; a failed start or a crash also gives a non-zero result and aborts.
    if (QProcess::execute(QCoreApplication::applicationFilePath(), { QString::fromLatin1(kGenerateSwitch), f.database })
        != 0)
        std::abort();
}

void BenchSettle()
{
    QEventLoop loop;
    // A zero timer fires once the events already queued have been handled, which ends the loop.
    QTimer::singleShot(0, &loop, &QEventLoop::quit);
    loop.exec();
}

qint64 ProcStatusKb(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // The colon makes the whole name match: "VmRSS" finds "VmRSS:   5120 kB" and gives 5120.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return 0;
}

void BenchStartupWindows::showSplash(bool wait)
{
    if (!wait)
        StartupWindows::showSplash(false);
}

int BenchProgramMain(int argc, char** argv, const std::function<void(const QString& database)>& generate,
    const std::function<std::optional<int>(int argc, char** argv)>& own)
{
    // The windows need no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Handled before QApplication is made, as a process may hold only one application object.
    if (argc == 3 && qstrcmp(argv[1], kGenerateSwitch) == 0) {
        QCoreApplication app(argc, argv);
        generate(QString::fromLocal8Bit(argv[2]));
        return 0;
    }
    // The program's start-up trace would break into the table; QT_LOGGING_RULES brings it back.
    if (qEnvironmentVariableIsEmpty("QT_LOGGING_RULES"))
        QLoggingCategory::setFilterRules(QStringLiteral("edokron.startup.info=false"));
    QApplication app(argc, argv);
    // Declared after `app`, so it outlives the benchmarks but is destroyed before the application.
    QTranslator qtTranslator;
    PrepareApplication(qtTranslator);
    // The optional is tested, not the code, so an exit code of 0 also ends here without
    // benchmarks.
    if (own)
        if (const std::optional<int> code = own(argc, argv))
            return *code;
    return RunBenchmarks(argc, argv);
}
