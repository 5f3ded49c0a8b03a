#include "formats/WholeFile.h"

#include "common/SystemErrors.h"
#include "sql/DatabaseHold.h"

#include <QSaveFile>

bool SaveWholeFile(const QString& path, const QByteArray& bytes, QString* why)
{
    // An open database replaced by this file would be lost to the copy that writes into it.
    const auto held = [&] {
        const QString refusal = DatabaseHold::writeRefusal(path);
        if (!refusal.isEmpty() && why)
            *why = refusal;
        return !refusal.isEmpty();
    };
    if (held())
        return false;
    QSaveFile file(path);
    // Unbuffered: a write the disk takes only in part comes back short at once, and the write of the
    // rest then fails with the system's reason.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        if (why)
            *why = SystemErrors::reasonIn(file.errorString(), QStringLiteral("файл в этой папке не создается"));
        return false;
    }
    qint64 done = 0;
    while (done < bytes.size()) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        if (written <= 0)
            break;
        done += written;
    }
    if (done == bytes.size()) {
        // Asked again just before the file takes the name: the database may have been opened meanwhile.
        if (held()) {
            file.cancelWriting();
            return false;
        }
        if (file.commit())
            return true;
    }
    if (why)
        *why = SystemErrors::reasonIn(file.errorString(), QStringLiteral("ошибка записи файла"));
    file.cancelWriting();
    return false;
}
