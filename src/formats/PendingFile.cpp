#include "formats/PendingFile.h"

#include "common/RunningCopy.h"
#include "common/SystemErrors.h"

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

int PendingFile::RemoveLeftovers(const QString& folder)
{
    // QTemporaryFile and libzip fill their six places with letters and digits.
    static const QRegularExpression leftover(
        QStringLiteral(R"(^\.~(?:([0-9a-f]+)~)?[A-Za-z0-9]{6}\.(xlsx|docx)(\.[A-Za-z0-9]{6})?$)"));
    const QDir dir(folder);
    int removed = 0;
    for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
        const QRegularExpressionMatch match = leftover.match(entry);
        if (!match.hasMatch() || CopyMayRun(QString::fromUtf8(QByteArray::fromHex(match.captured(1).toLatin1()))))
            continue;
        if (QFile::remove(dir.filePath(entry)))
            ++removed;
        else
            qWarning().noquote() << "cannot remove the leftover" << dir.filePath(entry);
    }
    return removed;
}
