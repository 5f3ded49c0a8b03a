#include "sql/DatabaseHold.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcDatabaseHold, "edokron.databasehold")

namespace {

struct Entry {
    int fd = -1;
    bool exclusive = false;
    int users = 0;
};

// The locks this process holds, by the lock file's identity: an open-file-description lock conflicts
// with every other description of the file, this process's own included, so each file is opened once.
std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Never destroyed: a connection closed during the program's exit still finds it.
template <typename Key> std::map<Key, Entry>& registry()
{
    static auto* entries = new std::map<Key, Entry>;
    return *entries;
}

// Locks the whole of `fd` without waiting; errno tells a refusal (EAGAIN, EACCES) from a failure.
bool lockWhole(int fd, bool exclusive)
{
    struct flock lock;
    std::memset(&lock, 0, sizeof lock);
    lock.l_type = exclusive ? F_WRLCK : F_RDLCK;
    lock.l_whence = SEEK_SET;
    lock.l_start = 0;
    lock.l_len = 0;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool refusal(int error)
{
    return error == EAGAIN || error == EACCES;
}

} // namespace

QString DatabaseHold::lockPath(const QString& databasePath)
{
    const QFileInfo info(databasePath);
    return info.dir().filePath(QLatin1Char('.') + info.fileName() + QStringLiteral("-lock"));
}

std::shared_ptr<DatabaseHold> DatabaseHold::take(const QString& databasePath, bool exclusive, Outcome* outcome)
{
    const auto unavailable = [&](const QString& lock, int error) -> std::shared_ptr<DatabaseHold> {
        qCWarning(lcDatabaseHold).noquote()
            << "no hold on" << databasePath << "through" << lock << ":" << QString::fromLocal8Bit(std::strerror(error));
        *outcome = Outcome::Unavailable;
        return nullptr;
    };
    const QFileInfo info(databasePath);
    // Every name of the file (a link, a relative path) leads to the one lock file.
    const QString canonical = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const QString lock = lockPath(canonical);
    const QByteArray name = QFile::encodeName(lock);
    // A lock file removed and made again between its opening and its lock is a file nobody else
    // locks: the lock counts only on the file that stands at the name.
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int creating = exclusive ? O_CREAT : 0;
        bool readOnly = false;
        int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | creating, 0666);
        if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
            // Another person's lock file, or a folder that is only read: a read lock still meets theirs.
            readOnly = true;
            fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        }
        if (fd < 0) {
            if (!exclusive && errno == ENOENT) {
                *outcome = Outcome::Unavailable;
                return nullptr;
            }
            return unavailable(lock, errno);
        }
        struct stat opened;
        if (::fstat(fd, &opened) != 0) {
            const int error = errno;
            ::close(fd);
            return unavailable(lock, error);
        }
        const Key key { static_cast<unsigned long long>(opened.st_dev),
            static_cast<unsigned long long>(opened.st_ino) };
        std::lock_guard<std::mutex> guard(registryMutex());
        auto& entries = registry<Key>();
        if (const auto found = entries.find(key); found != entries.end()) {
            // Closing this second description leaves the held one's lock alone.
            ::close(fd);
            Entry& entry = found->second;
            if (exclusive && !entry.exclusive) {
                if (!lockWhole(entry.fd, true)) {
                    if (!refusal(errno))
                        return unavailable(lock, errno);
                    *outcome = Outcome::Refused;
                    return nullptr;
                }
                entry.exclusive = true;
            }
            ++entry.users;
            *outcome = Outcome::Held;
            return std::shared_ptr<DatabaseHold>(new DatabaseHold(key));
        }
        const bool writeLock = exclusive && !readOnly;
        if (!lockWhole(fd, writeLock)) {
            const int error = errno;
            ::close(fd);
            if (!refusal(error))
                return unavailable(lock, error);
            *outcome = Outcome::Refused;
            return nullptr;
        }
        struct stat standing;
        if (::lstat(name.constData(), &standing) != 0 || standing.st_dev != opened.st_dev
            || standing.st_ino != opened.st_ino) {
            ::close(fd);
            continue;
        }
        entries[key] = Entry { fd, writeLock, 1 };
        *outcome = Outcome::Held;
        return std::shared_ptr<DatabaseHold>(new DatabaseHold(key));
    }
    return unavailable(lock, EAGAIN);
}

bool DatabaseHold::heldElsewhere(const QString& databasePath)
{
    const QFileInfo info(databasePath);
    const QString canonical = info.exists() ? info.canonicalFilePath() : info.absoluteFilePath();
    const int fd = ::open(QFile::encodeName(lockPath(canonical)).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false; // no lock file: nobody holds the file
    struct stat opened;
    bool held = false;
    if (::fstat(fd, &opened) == 0) {
        const Key key { static_cast<unsigned long long>(opened.st_dev),
            static_cast<unsigned long long>(opened.st_ino) };
        std::lock_guard<std::mutex> guard(registryMutex());
        if (registry<Key>().count(key) == 0) {
            struct flock lock;
            std::memset(&lock, 0, sizeof lock);
            lock.l_type = F_WRLCK;
            lock.l_whence = SEEK_SET;
            held = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
        }
    }
    ::close(fd);
    return held;
}

DatabaseHold::~DatabaseHold()
{
    std::lock_guard<std::mutex> guard(registryMutex());
    auto& entries = registry<Key>();
    const auto found = entries.find(m_key);
    if (found == entries.end() || --found->second.users > 0)
        return;
    // The lock ends with the description; the file stays for the next copy to lock.
    ::close(found->second.fd);
    entries.erase(found);
}
