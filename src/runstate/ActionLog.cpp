#include "runstate/ActionLog.h"

#include "common/Rounding.h"
#include "runstate/OwnerOnly.h"
#include "sql/DatabaseHold.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <utility>

Q_LOGGING_CATEGORY(lcLog, "edokron.log")

namespace {

constexpr double RotationLimitMiB = 15.0;

// Each entry ends with a line feed of its own followed by the CR LF that ends every written
// line, so entries stay separated by LF CR LF as support has always read them. Both logs are their
// owner's only, as the settings and the database are: the action log names what every user did, the
// norms log the types of eaters and where the database's copy lies.
void appendEntry(const QString& path, const QString& text)
{
    QString why;
    if (!OwnerOnly::append(path, text.toUtf8() + "\n\r\n", &why))
        qCWarning(lcLog).noquote() << "cannot write" << path << why;
}

void rotateWhenFull(const QString& log, const QString& backup)
{
    const QFileInfo info(log);
    if (!info.exists())
        return;
    const double mebibytes = Rounding::roundEven(static_cast<double>(info.size()) / (1024.0 * 1024.0), 2);
    if (mebibytes <= RotationLimitMiB)
        return;
    // The backup's name may lead to a database, this copy's or another's: the log then stays as it is.
    if (const QString refusal = DatabaseHold::writeRefusal(backup); !refusal.isEmpty()) {
        qCWarning(lcLog).noquote() << "cannot rotate" << log << "to" << backup << refusal;
        return;
    }
    // A rename keeps the entries in one file at every moment: when it fails, the log stays as it is.
    if (QFileInfo::exists(backup) && !QFile::remove(backup)) {
        qCWarning(lcLog).noquote() << "cannot replace" << backup;
        return;
    }
    if (!QFile::rename(log, backup))
        qCWarning(lcLog).noquote() << "cannot rotate" << log << "to" << backup;
}

} // namespace

ActionLog::ActionLog(ProgramFolder folder, Clock clock)
    : m_folder(std::move(folder))
    , m_clock(std::move(clock))
{
}

void ActionLog::write(const QString& text) const
{
    if (!m_folder.isSet())
        return;
    const QString log = m_folder.file(QString(ActionLogFiles::Log));
    // The date and time as a Russian system shows them, whatever the locale of this machine.
    const QString entry = m_clock.now().toString(QStringLiteral("dd.MM.yyyy (HH:mm:ss): ")) + text;
    appendEntry(log, entry);
    rotateWhenFull(log, m_folder.file(QString(ActionLogFiles::Backup)));
}

void ActionLog::writeSanpin(const QString& text, bool restart) const
{
    if (!m_folder.isSet())
        return;
    const QString path = m_folder.file(QString(ActionLogFiles::Sanpin));
    if (restart && QFileInfo::exists(path) && !QFile::remove(path))
        qCWarning(lcLog).noquote() << "cannot restart" << path;
    appendEntry(path, text);
}
