#include "BenchMain.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

int RunBenchmarks(int argc, char** argv)
{
    // The fixtures' temporary folders are made inside this one, which goes when the run ends: a
    // fixture kept for the whole process (never destroyed) leaves nothing behind either.
    QTemporaryDir scratch(
        QDir(QDir::tempPath()).filePath(QCoreApplication::applicationName() + QStringLiteral("-XXXXXX")));
    if (!scratch.isValid())
        return 1;
    qputenv("TMPDIR", QFile::encodeName(scratch.path()));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
