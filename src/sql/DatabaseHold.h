// The program's hold on a database file, which refuses the file to every other copy of the program
// for as long as this one has it open.
//
// The engine's own locks are POSIX locks on the database file: any close() of another descriptor of
// that file in this process (a file dialog reading the file to show its type, a copy, an archive)
// ends all of them silently. The hold is therefore an open-file-description lock on the database
// file itself, on a byte range far beyond the ones the engine locks: it conflicts with every other
// description of that file, whatever name (a hard link, a symlink, a second mount) it was opened by,
// no close() elsewhere ends it, and it ends only when the hold lets it go or the process ends. It
// needs no file of its own that could be deleted, replaced or made unusable under it.
#pragma once

#include <QString>
#include <memory>

class DatabaseHold {
public:
    enum class Outcome {
        Held,
        // Another program holds the file.
        Refused,
        // The file can only be read by this person: no hold for writing can be taken.
        ReadOnly,
        // The file cannot be opened at all (a folder, a missing file); the engine could not either.
        CannotOpen,
        // No hold can be taken here (a file system without such locks, the file gone); the reason says
        // why. The file must not be opened for writing then: nothing would keep a second copy out.
        Unavailable,
    };

    struct Result {
        std::shared_ptr<DatabaseHold> hold; // null unless Held
        Outcome outcome = Outcome::Unavailable;
        QString reason; // the system's reason when Unavailable
    };

    // Takes the hold of the database at `databasePath` before it is opened: exclusive (no other
    // program may hold the file at all) or shared (others may only read it too). With `create` a
    // missing file is made empty (readable by its owner only), so that it is held before the engine
    // writes its first page. The connections of this process to one file share one hold, their own
    // conflicts being the engine's to refuse; an exclusive request makes a shared hold of the process
    // exclusive.
    static Result take(const QString& databasePath, bool exclusive, bool create = false);

    // Whether another program holds the database at `databasePath` (this process's own hold aside), so
    // that a file written in its place would be lost to it. Takes nothing and makes no file.
    [[nodiscard]] static bool heldElsewhere(const QString& databasePath);

    // Whether `path` is (by its identity, whatever its name) a file this process holds open as a
    // database. Such a file is read only through the engine: any other reader's close would end the
    // engine's own locks. Opens nothing.
    [[nodiscard]] static bool heldHere(const QString& path);
    // Whether this process has the file at `path` (by its identity) open through the engine for
    // exclusive use: the program's open database. No second connection is opened to such a file.
    [[nodiscard]] static bool inUseHere(const QString& path);
    // Why such a file is not opened again, as a clause of a message.
    static QString openHereReason();
    // Counts a connection of the engine holding this file for exclusive use, as it opens and closes.
    void noteExclusiveConnection(bool opened);

    // Why a reader refuses such a file, as a clause of its message.
    static QString heldHereReason();

    // Why no file may be written at `path` (replaced, or written into), whatever name reaches it: it is
    // no regular file (a folder, a pipe, a device), this copy's open database, or another copy's; empty
    // when none. Every writer asks it just before the file takes its place or is opened.
    [[nodiscard]] static QString writeRefusal(const QString& path);
    // Why the file at `path` may not be read by a reader of its own: it is no regular file (a pipe,
    // whose open would wait for a writer, a device, a folder), or this copy's open database; empty
    // otherwise, and for a missing file (its reader tells that). Looks at the file without opening it.
    [[nodiscard]] static QString readRefusal(const QString& path);
    // Why `path`, when something stands there, is no regular file, as a clause of a message; empty for
    // a regular file or a missing one. Opens nothing.
    static QString notRegularReason(const QString& path);
    // Why a file another copy of the program holds is not taken, as a clause of a message.
    static QString heldElsewhereReason();

    ~DatabaseHold();
    DatabaseHold(const DatabaseHold&) = delete;
    DatabaseHold& operator=(const DatabaseHold&) = delete;

private:
    struct Key {
        unsigned long long device = 0;
        unsigned long long inode = 0;
        bool operator<(const Key& other) const
        {
            return device != other.device ? device < other.device : inode < other.inode;
        }
    };
    explicit DatabaseHold(Key key)
        : m_key(key)
    {
    }
    Key m_key;
};
