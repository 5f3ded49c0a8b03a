// The entry of every benchmark program but those of windows: the engine needs a Qt application object.
#include "BenchMain.h"

#include <QCoreApplication>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return RunBenchmarks(argc, argv);
}
