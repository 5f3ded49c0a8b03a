#include "formats/WholeFile.h"

#include "common/SystemErrors.h"
#include "sql/DatabaseHold.h"

#include <QFile>
#include <QSaveFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

namespace OwnerOnly {

namespace {

constexpr mode_t kRights = S_IRUSR | S_IWUSR;

bool failed(QString* why, int code)
{
    if (why)
        *why = SystemErrors::reason(code);
    return false;
}

// Opens `path` for writing with the owner's rights only: the umask may take rights away when the file
// is made, never give any, and an existing file keeps its own until they are set here. -1 with the
// reason otherwise.
int openOwnerOnly(const QString& path, int flags, QString* why)
{
    // Nothing is ever written into a database open here or in another copy, whatever name reaches it.
    if (const QString refusal = DatabaseHold::writeRefusal(path); !refusal.isEmpty()) {
        if (why)
            *why = refusal;
        return -1;
    }
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC | flags, kRights);
    if (fd >= 0 && ::fchmod(fd, kRights) == 0)
        return fd;
    failed(why, errno);
    if (fd >= 0)
        ::close(fd);
    return -1;
}

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size_t(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// Closes `fd` after the file reached the disk; the first failure's number, 0 when none.
int syncAndClose(int fd)
{
    int code = ::fsync(fd) == 0 ? 0 : errno;
    if (::close(fd) != 0 && code == 0)
        code = errno;
    return code;
}

} // namespace

bool create(const QString& path, QString* why)
{
    const int fd = openOwnerOnly(path, O_CREAT | O_EXCL, why);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

bool write(const QString& path, const QByteArray& bytes, QString* why)
{
    const int fd = openOwnerOnly(path, O_CREAT | O_EXCL, why);
    if (fd < 0)
        return false;
    int code = writeAll(fd, bytes.constData(), bytes.size()) ? 0 : errno;
    const int closed = syncAndClose(fd);
    if (code == 0)
        code = closed;
    if (code == 0)
        return true;
    ::unlink(QFile::encodeName(path).constData());
    return failed(why, code);
}

bool copy(const QString& from, const QString& to, QString* why)
{
    // A file the engine has open here is read only through it: closing this reader would end its locks.
    if (DatabaseHold::inUseHere(from)) {
        if (why)
            *why = DatabaseHold::openHereReason();
        return false;
    }
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return failed(why, errno);
    const int out = openOwnerOnly(to, O_CREAT | O_TRUNC, why);
    if (out < 0) {
        ::close(in);
        return false;
    }
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    int code = 0;
    for (;;) {
        const ssize_t read = ::read(in, buffer.data(), size_t(buffer.size()));
        if (read < 0 && errno == EINTR)
            continue;
        if (read < 0) {
            code = errno;
            break;
        }
        if (read == 0)
            break;
        if (!writeAll(out, buffer.constData(), read)) {
            code = errno;
            break;
        }
    }
    ::close(in);
    const int closed = syncAndClose(out);
    if (code == 0)
        code = closed;
    return code == 0 || failed(why, code);
}

} // namespace OwnerOnly
