#include "common/ActionLog.h"

#include "common/ProgramFolder.h"
#include "common/Rounding.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLog, "edokron.log")

namespace {

constexpr double RotationLimitMiB = 15.0;

// Each entry ends with a line feed of its own followed by the CR LF that ends every written
// line, so entries stay separated by LF CR LF as support has always read them.
bool appendEntry(const QString& path, const QString& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qCWarning(lcLog).noquote() << "cannot write" << path << file.errorString();
        return false;
    }
    const QByteArray bytes = text.toUtf8() + "\n\r\n";
    const bool ok = file.write(bytes) == bytes.size();
    if (!ok)
        qCWarning(lcLog).noquote() << "cannot write" << path << file.errorString();
    return ok;
}

void rotateWhenFull(const QString& log)
{
    const QFileInfo info(log);
    if (!info.exists())
        return;
    const double mebibytes = Rounding::roundEven(static_cast<double>(info.size()) / (1024.0 * 1024.0), 2);
    if (mebibytes <= RotationLimitMiB)
        return;
    // A rename keeps the entries in one file at every moment: when it fails, the log stays as it is.
    const QString backup = ProgramFolder::file(QString(ActionLogFiles::Backup));
    if (QFileInfo::exists(backup) && !QFile::remove(backup)) {
        qCWarning(lcLog).noquote() << "cannot replace" << backup;
        return;
    }
    if (!QFile::rename(log, backup))
        qCWarning(lcLog).noquote() << "cannot rotate" << log << "to" << backup;
}

} // namespace

void WriteLog(const QString& text)
{
    const QString log = ProgramFolder::file(QString(ActionLogFiles::Log));
    // The date and time as a Russian system shows them, whatever the locale of this machine.
    const QDateTime now = QDateTime::currentDateTime();
    const QString entry = now.toString(QStringLiteral("dd.MM.yyyy (HH:mm:ss): ")) + text;
    appendEntry(log, entry);
    rotateWhenFull(log);
}

void WriteSanpinLog(const QString& text, bool restart)
{
    const QString path = ProgramFolder::file(QString(ActionLogFiles::Sanpin));
    if (restart && QFileInfo::exists(path) && !QFile::remove(path))
        qCWarning(lcLog).noquote() << "cannot restart" << path;
    appendEntry(path, text);
}
