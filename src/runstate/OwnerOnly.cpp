#include "runstate/OwnerOnly.h"

#include "common/SystemErrors.h"
#include "sql/DatabaseHold.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace OwnerOnly {

namespace {

constexpr mode_t kRights = S_IRUSR | S_IWUSR;
constexpr mode_t kFolderRights = S_IRWXU;

bool failed(QString* why, int code)
{
    if (why)
        *why = SystemErrors::reason(code);
    return false;
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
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
    const int fd = ::open(encoded(path).constData(), O_WRONLY | O_CLOEXEC | flags, kRights);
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

// Gives the folder `path` exactly the owner's rights: the umask may have taken some of the owner's own.
bool ownFolder(const QString& path, QString* why)
{
    struct stat info;
    if (::stat(encoded(path).constData(), &info) != 0)
        return failed(why, errno);
    if (!S_ISDIR(info.st_mode))
        return failed(why, ENOTDIR);
    return ::chmod(encoded(path).constData(), kFolderRights) == 0 || failed(why, errno);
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
    ::unlink(encoded(path).constData());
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
    const int in = ::open(encoded(from).constData(), O_RDONLY | O_CLOEXEC);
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

bool append(const QString& path, const QByteArray& bytes, QString* why)
{
    const int fd = openOwnerOnly(path, O_CREAT | O_APPEND, why);
    if (fd < 0)
        return false;
    int code = writeAll(fd, bytes.constData(), bytes.size()) ? 0 : errno;
    // Not synced: a log's entry is not worth a wait for the disk at every action.
    if (::close(fd) != 0 && code == 0)
        code = errno;
    return code == 0 || failed(why, code);
}

bool makeFolder(const QString& path, QString* why)
{
    // The folders that are missing, the outermost first.
    const QString target = QDir::cleanPath(QDir(path).absolutePath());
    QStringList missing;
    for (QString at = target;;) {
        struct stat info;
        if (::stat(encoded(at).constData(), &info) == 0)
            break;
        if (errno != ENOENT)
            return failed(why, errno);
        missing.prepend(at);
        const QString parent = QFileInfo(at).path();
        if (parent == at)
            break;
        at = parent;
    }
    if (missing.isEmpty())
        return ownFolder(target, why);
    for (const QString& folder : missing) {
        // Another copy of the program may have made it meanwhile: it is taken as made here.
        if (::mkdir(encoded(folder).constData(), kFolderRights) != 0 && errno != EEXIST)
            return failed(why, errno);
        if (!ownFolder(folder, why))
            return false;
    }
    return true;
}

} // namespace OwnerOnly
