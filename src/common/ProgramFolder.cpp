/*
 * Works out where the program's own files live and where shipped ones are found. The program
 * folder is searched before the data folder, so a local copy of a resource overrides the shipped
 * one.
 */
#include "common/ProgramFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace ProgramFolder {

QString path()
{
    QString dir = qEnvironmentVariable("EDOKRON_HOME");
    if (dir.isEmpty())
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty())
        dir = QDir::homePath() + QStringLiteral("/.edokron");
    // mkpath also succeeds when the folder exists, so every call can repeat it.
    QDir().mkpath(dir);
    return QDir::cleanPath(dir);
}

QString file(const QString& relative)
{
    return QDir(path()).filePath(relative);
}

QString dataFolder()
{
    // Beside an installed program first, then the source tree this build came from.
    const QString installed = QCoreApplication::applicationDirPath() + QStringLiteral("/../share/edokron");
    if (QFileInfo(installed).isDir())
        return QDir::cleanPath(installed);
    return QStringLiteral(EDOKRON_SOURCE_DATA_DIR);
}

QString resource(const QString& relative)
{
    const QString own = file(relative);
    if (QFileInfo::exists(own))
        return own;
    const QString shipped = QDir(dataFolder()).filePath(relative);
    if (QFileInfo::exists(shipped))
        return shipped;
    // Callers get a path even when neither copy exists, so they must test for the file themselves.
    return own;
}

} // namespace ProgramFolder
