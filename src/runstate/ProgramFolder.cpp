#include "runstate/ProgramFolder.h"

#include "runstate/OwnerOnly.h"

#include "SourceDataDir.h"
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

ProgramFolder::ProgramFolder(const QString& path)
{
    if (path.isEmpty())
        return;
    // A folder made here is the owner's only: it holds the database, the logs and the files the program
    // reads back (its templates among them), which nobody else may change. One that stands already
    // keeps the rights its owner gave it. A folder that cannot be made is told at start-up, when
    // nothing can be written there.
    if (!QFileInfo(path).isDir())
        static_cast<void>(OwnerOnly::makeFolder(path, nullptr));
    m_path = QDir::cleanPath(path);
}

ProgramFolder ProgramFolder::fromEnvironment()
{
    QString dir = qEnvironmentVariable("EDOKRON_HOME");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.edokron");
    return ProgramFolder(dir);
}

QString ProgramFolder::file(const QString& relative) const
{
    return isSet() ? QDir(m_path).filePath(relative) : QString();
}

QString ProgramFolder::dataFolder()
{
    // Beside an installed program first, then the data folder of the build it came from.
    const QString installed = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/edokron");
    if (QFileInfo(installed).isDir())
        return QDir::cleanPath(installed);
    return QStringLiteral(EDOKRON_BUILD_DATA_DIR);
}

QString ProgramFolder::resource(const QString& relative) const
{
    const QString own = file(relative);
    if (!own.isEmpty() && QFileInfo::exists(own))
        return own;
    const QString shipped = QDir(dataFolder()).filePath(relative);
    if (QFileInfo::exists(shipped))
        return shipped;
    return own;
}
