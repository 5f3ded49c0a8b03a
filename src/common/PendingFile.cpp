/*
 * Lets a file be written under a temporary name beside its target and renamed once complete; the
 * destructor deletes one that was never placed.
 */
#include "common/PendingFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

PendingFile::PendingFile(const QString& target, const QString& suffix)
    : m_target(target)
{
    QTemporaryFile temporary(QFileInfo(target).absolutePath() + QStringLiteral("/.~XXXXXX") + suffix);
    if (!temporary.open()) {
        m_error = temporary.errorString();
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
    // QFile::rename does not overwrite, so an existing target makes this fail.
    if (!QFile::rename(m_path, m_target)) {
        m_error = QStringLiteral("cannot rename the written file to ") + m_target;
        return false;
    }
    m_placed = true;
    return true;
}
