#include "formats/PendingFile.h"

#include "common/RunningCopy.h"
#include "common/SystemErrors.h"
#include "sql/DatabaseHold.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>

PendingFile::PendingFile(const QString& target, const QString& suffix)
    : m_target(target)
{
    // The maker is written in lower-case hexadecimal: any file system takes it, and it never holds the
    // XXXXXX that QTemporaryFile fills.
    QTemporaryFile temporary(QFileInfo(target).absolutePath() + QStringLiteral("/.~")
        + QString::fromLatin1(ThisCopy().toUtf8().toHex()) + QStringLiteral("~XXXXXX") + suffix);
    if (!temporary.open()) {
        m_error = SystemErrors::reasonIn(temporary.errorString(), QStringLiteral("файл в этой папке не создается"));
        return;
    }
    // The name is kept; the empty file goes with `temporary`.
    m_path = temporary.fileName();
}

PendingFile::~PendingFile()
{
    if (!m_placed && !m_path.isEmpty())
        QFile::remove(m_path);
}

bool PendingFile::place()
{
    if (!taken())
        return false;
    // Whatever name reaches an open database, the file written never takes its place.
    if (const QString refusal = DatabaseHold::writeRefusal(m_target); !refusal.isEmpty()) {
        m_error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(m_target), refusal);
        return false;
    }
    QFile written(m_path);
    if (!written.rename(m_target)) {
        m_error = QStringLiteral("записанный файл не удалось переименовать в %1: %2")
                      .arg(m_target,
                          QFileInfo::exists(m_target)
                              ? QStringLiteral("файл или папка с этим именем уже есть")
                              : SystemErrors::reasonIn(written.errorString(), QStringLiteral("ошибка переименования")));
        return false;
    }
    m_placed = true;
    return true;
}

namespace {

// The copy of the program named in a hidden file's name, as ThisCopy wrote it ("machine pid start"); empty
// when the name holds none. A name a person gave a file of theirs ("~report") names no copy.
QString makerIn(const QString& hex)
{
    static const QRegularExpression copyName(QStringLiteral(R"(^\S.* [1-9][0-9]* [0-9]+$)"));
    const QByteArray bytes = QByteArray::fromHex(hex.toLatin1());
    // Only the program's own lower-case hexadecimal, read back to the very same text, counts.
    if (bytes.toHex() != hex.toLatin1())
        return {};
    const QString maker = QString::fromUtf8(bytes);
    return maker.toUtf8() == bytes && copyName.match(maker).hasMatch() ? maker : QString();
}

} // namespace

int PendingFile::RemoveLeftovers(const QString& folder)
{
    // QTemporaryFile and libzip fill their six places with letters and digits. Only a name that holds
    // the copy that made it is the program's: a hidden ".~report.xlsx" may be anyone's.
    static const QRegularExpression leftover(
        QStringLiteral(R"(^\.~([0-9a-f]+)~[A-Za-z0-9]{6}\.(xlsx|docx)(\.[A-Za-z0-9]{6})?$)"));
    const QDir dir(folder);
    int removed = 0;
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch match = leftover.match(entry);
        if (!match.hasMatch())
            continue;
        const QString maker = makerIn(match.captured(1));
        if (maker.isEmpty() || CopyMayRun(maker))
            continue;
        if (QFile::remove(dir.filePath(entry)))
            ++removed;
        else
            qWarning().noquote() << "cannot remove the leftover" << dir.filePath(entry);
    }
    return removed;
}
