// The program's hold on a database file, which refuses the file to every other copy of the program
// for as long as this one has it open.
//
// The engine's own locks are POSIX locks on the database file: any close() of another descriptor of
// that file in this process (a file dialog reading the file to show its type, a copy, an archive)
// ends all of them silently. The hold is therefore an open-file-description lock on a file of its own
// beside the database ("." + the database's name + "-lock"), which only the hold ever opens: it ends
// only when the hold lets it go or the process ends. A lock file left by a killed copy holds nothing;
// lock files are never removed while a copy may use them (removing one would let two copies lock two
// different files).
#pragma once

#include <QString>
#include <memory>

class DatabaseHold {
public:
    enum class Outcome {
        Held,
        // Another program holds the file.
        Refused,
        // No hold can be taken here (a folder that cannot be written, a file system without such
        // locks); the engine's own locks are all there is.
        Unavailable,
    };

    // Takes the hold of the database at `databasePath` before it is opened: exclusive (no other
    // program may hold the file at all) or shared (others may only read it too). A shared hold makes
    // no lock file: where there is none, nobody holds the file. The connections of this process to one
    // file share one hold, their own conflicts being the engine's to refuse; an exclusive request
    // makes a shared hold of the process exclusive. Null unless Held.
    static std::shared_ptr<DatabaseHold> take(const QString& databasePath, bool exclusive, Outcome* outcome);

    // The file that carries the hold of the database at `databasePath`.
    static QString lockPath(const QString& databasePath);

    // Whether another program holds the database at `databasePath` (this process's own hold aside), so
    // that a file written in its place would be lost to it. Takes nothing and makes no file.
    [[nodiscard]] static bool heldElsewhere(const QString& databasePath);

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
