// Faults of the disk and the file system under SQLite, for tests: while a FaultyFiles object
// lives, every connection opened goes through a file layer that can refuse to open files, open
// the database read-only, run out of space or end the process at a chosen write (a kill).
#pragma once

#include <QString>
#include <functional>

class Database;
class Session;

class FaultyFiles {
public:
    FaultyFiles();
    ~FaultyFiles();
    FaultyFiles(const FaultyFiles&) = delete;
    FaultyFiles& operator=(const FaultyFiles&) = delete;

    // Opening a database file fails with this SQLite code (0: it opens).
    int refuseDatabaseOpen = 0;
    // Database files open read-only, as a file without write permission does.
    bool readOnlyDatabase = false;
    // Journal and WAL files cannot be created, as in a folder without write permission.
    bool noJournal = false;
    // Writes fail with SQLITE_FULL once this many more bytes would be written (negative: never).
    long long bytesUntilFull = -1;
    // The process ends at once with exitCode at this write call, counted from 1 (0: never).
    int exitAtWrite = 0;
    int exitCode = 9;
    // Called with the file's path once a database file a connection wrote into is closed, before its
    // next reader opens it (a drive that loses what it was given).
    std::function<void(const QString& path)> afterWrittenDatabaseClosed;

    // Write calls seen so far.
    int writes = 0;

    // Closes the session's database and opens it again, its connection going through this layer;
    // null when it does not open.
    Database* reopen(Session& session);
};
