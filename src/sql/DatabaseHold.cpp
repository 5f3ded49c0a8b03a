#include "sql/DatabaseHold.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

Q_LOGGING_CATEGORY(lcDatabaseHold, "edokron.databasehold")

namespace {

struct Entry {
    int fd = -1;
    bool exclusive = false;
    int users = 0;
    // The engine's connections of this process that hold the file for exclusive use.
    int exclusiveConnections = 0;
    // Further descriptors of the same file opened by a race of names, closed with the hold.
    std::vector<int> spare;
};

// The byte the hold locks: far past any page of a database (the engine's own lock bytes sit at 1 GiB)
// and never written, so that it meets only another copy's hold.
constexpr off_t kHoldOffset = off_t(1) << 62;

// The locks this process holds, by the database file's identity: an open-file-description lock
// conflicts with every other description of the file, this process's own included, so each file is
// opened once for all its connections.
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

struct flock holdRange(short type)
{
    struct flock lock;
    std::memset(&lock, 0, sizeof lock);
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = kHoldOffset;
    lock.l_len = 1;
    return lock;
}

// Locks the hold's byte of `fd` without waiting; errno tells a refusal (EAGAIN, EACCES) from a failure.
bool lockHold(int fd, bool exclusive)
{
    struct flock lock = holdRange(exclusive ? F_WRLCK : F_RDLCK);
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

bool refusal(int error)
{
    return error == EAGAIN || error == EACCES;
}

bool permissionDenied(int error)
{
    return error == EACCES || error == EPERM || error == EROFS || error == ETXTBSY;
}

template <typename Key> std::optional<Key> identity(const QString& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return Key { static_cast<unsigned long long>(info.st_dev), static_cast<unsigned long long>(info.st_ino) };
}

} // namespace

DatabaseHold::Result DatabaseHold::take(const QString& databasePath, bool exclusive, bool create)
{
    Result result;
    const auto unavailable = [&](int error) {
        result.reason = QString::fromLocal8Bit(std::strerror(error));
        qCWarning(lcDatabaseHold).noquote() << "no hold on" << databasePath << ":" << result.reason;
        result.outcome = Outcome::Unavailable;
        return result;
    };
    const QByteArray name = QFile::encodeName(databasePath);
    std::lock_guard<std::mutex> guard(registryMutex());
    auto& entries = registry<Key>();
    // Another connection of this process to a held file shares its hold.
    const auto joinHeld = [&](Entry& entry, const Key& key) {
        if (exclusive && !entry.exclusive) {
            if (!lockHold(entry.fd, true)) {
                const int error = errno;
                if (error == EBADF) {
                    result.outcome = Outcome::ReadOnly; // held through a description that only reads
                    return result;
                }
                if (!refusal(error))
                    return unavailable(error);
                result.outcome = Outcome::Refused;
                return result;
            }
            entry.exclusive = true;
        }
        ++entry.users;
        result.outcome = Outcome::Held;
        result.hold.reset(new DatabaseHold(key));
        return result;
    };
    // A file this process holds already is never opened again: closing that second descriptor would
    // end every POSIX lock of the process on the file, the engine's own included.
    if (const std::optional<Key> known = identity<Key>(databasePath)) {
        if (const auto found = entries.find(*known); found != entries.end())
            return joinHeld(found->second, *known);
    }
    const auto cannotOpen = [&](int error) {
        result.reason = QString::fromLocal8Bit(std::strerror(error));
        result.outcome = Outcome::CannotOpen;
        return result;
    };
    // A pipe or a device is no database file, and is not opened to find that out: its open may wait or act.
    if (!notRegularReason(databasePath).isEmpty())
        return cannotOpen(QFileInfo(databasePath).isDir() ? EISDIR : ENODEV);
    // The file itself is opened (following a link to it): its identity, not its name, is held. Only
    // an exclusive hold needs to write; a shared one may be a file the person can only read.
    int fd = ::open(name.constData(), O_RDWR | O_CLOEXEC | (create ? O_CREAT : 0), 0600);
    if (fd < 0 && permissionDenied(errno)) {
        if (exclusive) {
            result.outcome = Outcome::ReadOnly;
            return result;
        }
        fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0)
        return cannotOpen(errno);
    struct stat opened;
    if (::fstat(fd, &opened) != 0) {
        const int error = errno;
        ::close(fd);
        return unavailable(error);
    }
    if (!S_ISREG(opened.st_mode)) {
        // A device or a pipe is no database file.
        ::close(fd);
        return cannotOpen(ENODEV);
    }
    const Key key { static_cast<unsigned long long>(opened.st_dev), static_cast<unsigned long long>(opened.st_ino) };
    if (const auto found = entries.find(key); found != entries.end()) {
        // A held file put under this name between the look and the open: this descriptor is kept with
        // the held one and closed only when the hold ends, so that its close ends nothing early.
        found->second.spare.push_back(fd);
        return joinHeld(found->second, key);
    }
    if (!lockHold(fd, exclusive)) {
        const int error = errno;
        ::close(fd);
        if (!refusal(error))
            return unavailable(error);
        result.outcome = Outcome::Refused;
        return result;
    }
    entries[key] = Entry { fd, exclusive, 1, 0, {} };
    result.outcome = Outcome::Held;
    result.hold.reset(new DatabaseHold(key));
    return result;
}

bool DatabaseHold::heldHere(const QString& path)
{
    const std::optional<Key> key = identity<Key>(path);
    if (!key)
        return false;
    std::lock_guard<std::mutex> guard(registryMutex());
    return registry<Key>().count(*key) > 0;
}

bool DatabaseHold::inUseHere(const QString& path)
{
    const std::optional<Key> key = identity<Key>(path);
    if (!key)
        return false;
    std::lock_guard<std::mutex> guard(registryMutex());
    const auto& entries = registry<Key>();
    const auto found = entries.find(*key);
    return found != entries.end() && found->second.exclusiveConnections > 0;
}

void DatabaseHold::noteExclusiveConnection(bool opened)
{
    std::lock_guard<std::mutex> guard(registryMutex());
    auto& entries = registry<Key>();
    if (const auto found = entries.find(m_key); found != entries.end())
        found->second.exclusiveConnections += opened ? 1 : -1;
}

QString DatabaseHold::openHereReason()
{
    return QStringLiteral("это открытая база данных программы");
}

QString DatabaseHold::heldHereReason()
{
    return QStringLiteral("это открытая база данных программы, а не файл для чтения");
}

QString DatabaseHold::heldElsewhereReason()
{
    return QStringLiteral("этот файл открыт другой копией программы");
}

QString DatabaseHold::notRegularReason(const QString& path)
{
    struct stat info;
    // A link is followed: what it leads to is what an open would meet.
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || S_ISREG(info.st_mode))
        return {};
    if (S_ISDIR(info.st_mode))
        return QStringLiteral("это папка, а не файл");
    if (S_ISFIFO(info.st_mode))
        return QStringLiteral("это именованный канал, а не файл");
    if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode))
        return QStringLiteral("это устройство, а не файл");
    return QStringLiteral("это не обычный файл");
}

QString DatabaseHold::writeRefusal(const QString& path)
{
    if (QString reason = notRegularReason(path); !reason.isEmpty())
        return reason;
    if (heldHere(path))
        return openHereReason();
    if (heldElsewhere(path))
        return heldElsewhereReason();
    return {};
}

QString DatabaseHold::readRefusal(const QString& path)
{
    if (QString reason = notRegularReason(path); !reason.isEmpty())
        return reason;
    if (heldHere(path))
        return heldHereReason();
    return {};
}

bool DatabaseHold::heldElsewhere(const QString& databasePath)
{
    // A file this process holds is never opened here: closing the probe would end the engine's locks.
    const std::optional<Key> key = identity<Key>(databasePath);
    if (!key)
        return false;
    std::lock_guard<std::mutex> guard(registryMutex());
    if (registry<Key>().count(*key) > 0 || !notRegularReason(databasePath).isEmpty())
        return false;
    // Only a regular file can be a database; a pipe's open would wait for a writer, a device's may act.
    // The open waits for nothing either way: a pipe put under the name since the look is not waited on.
    const int fd = ::open(QFile::encodeName(databasePath).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
        ::close(fd);
        return false;
    }
    struct flock lock = holdRange(F_WRLCK);
    const bool held = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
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
    // Only once every connection of this process to the file is closed: this close ends the engine's
    // POSIX locks of the process on the file as well as the hold.
    ::close(found->second.fd);
    for (const int spare : found->second.spare)
        ::close(spare);
    entries.erase(found);
}
