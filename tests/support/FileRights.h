// The rights of files, for the tests of what the program writes: a umask set while an object lives,
// the rights a file has, and a thread that checks files as a person without the owner's rights would.
#pragma once

#include <QFile>
#include <QString>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <sys/types.h>

// The umask `mask` while the object lives; the one before comes back after it.
class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask)
        : m_before(::umask(mask))
    {
    }
    ~ScopedUmask() { ::umask(m_before); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t m_before;
};

// The permission bits of the file at `path` (a link is followed); -1 when there is none.
inline int FileMode(const QString& path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return int(info.st_mode & 07777);
}

// While the object lives, this thread reaches files as the user `uid` would (nobody by default): the
// system's checks of rights apply even to a test run as the administrator, whose rights pass them all.
class FilesAsAnotherUser {
public:
    explicit FilesAsAnotherUser(uid_t uid = 65534)
        : m_uid(::setfsuid(uid))
        , m_gid(::setfsgid(uid))
    {
    }
    ~FilesAsAnotherUser()
    {
        ::setfsgid(m_gid);
        ::setfsuid(m_uid);
    }
    FilesAsAnotherUser(const FilesAsAnotherUser&) = delete;
    FilesAsAnotherUser& operator=(const FilesAsAnotherUser&) = delete;

private:
    int m_uid;
    int m_gid;
};
