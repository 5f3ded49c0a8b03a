/*
 * Puts an SQLite VFS in front of the default one and injects the faults set on the living
 * FaultyFiles object. The constructor fills the method tables once and makes the layer the
 * default; each file opened through it is a ShimFile that forwards its calls to the real file
 * stored behind it. Opening and writing consult g_faults, closing reports to it, and the other
 * calls mostly just forward. The tables and the fault pointer are globals, so one object at a time
 * is in effect.
 */
#include "support/FaultyFiles.h"

#include "runstate/Session.h"
#include "sql/Database.h"

#include <QString>
#include <cstdlib>
#include <sqlite3.h>
#include <unistd.h>

namespace {

FaultyFiles* g_faults = nullptr;
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods;

// Our file record followed by the real VFS's own.
struct ShimFile {
    // Must stay the first member: SQLite passes a sqlite3_file*, and the shim functions cast it
    // back to the whole record.
    sqlite3_file base;
    sqlite3_file* real;
    // A main database file's name (SQLite keeps it until the file is closed) and whether it was written.
    const char* databaseName;
    bool written;
};

sqlite3_file* realOf(sqlite3_file* f)
{
    return reinterpret_cast<ShimFile*>(f)->real;
}

int shimClose(sqlite3_file* f)
{
    sqlite3_file* real = realOf(f);
    auto* shim = reinterpret_cast<ShimFile*>(f);
    // Copied before the close, because the name's memory is only good until then. It stays empty
    // for journals and for databases that were merely read.
    const QString written = shim->databaseName && shim->written ? QString::fromUtf8(shim->databaseName) : QString();
    const int rc = real->pMethods ? real->pMethods->xClose(real) : SQLITE_OK;
    // Runs after the real close, so the callback finds the file already released by this
    // connection and can alter it.
    if (!written.isEmpty() && g_faults && g_faults->afterWrittenDatabaseClosed)
        g_faults->afterWrittenDatabaseClosed(written);
    return rc;
}

int shimRead(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
{
    return realOf(f)->pMethods->xRead(realOf(f), buffer, amount, offset);
}

int shimWrite(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset)
{
    // Set before the faults are checked, so a write refused as full marks the file too.
    reinterpret_cast<ShimFile*>(f)->written = true;
    if (g_faults) {
        ++g_faults->writes;
        // The process ends before this write is forwarded: with exitAtWrite 3, two writes go on to
        // the real file and the third is lost. _exit runs no destructors or exit handlers, so
        // SQLite gets no chance to roll back or tidy up, as in a kill.
        if (g_faults->exitAtWrite > 0 && g_faults->writes >= g_faults->exitAtWrite)
            _exit(g_faults->exitCode);
        if (g_faults->bytesUntilFull >= 0) {
            // A write passes whole or not at all. With 5000 bytes left, a write of 4096 passes and
            // leaves 904; the next 4096 fail and leave the budget as it was, so a later write of
            // 904 or less still fits.
            if (amount > g_faults->bytesUntilFull)
                return SQLITE_FULL;
            g_faults->bytesUntilFull -= amount;
        }
    }
    return realOf(f)->pMethods->xWrite(realOf(f), buffer, amount, offset);
}

int shimTruncate(sqlite3_file* f, sqlite3_int64 size)
{
    return realOf(f)->pMethods->xTruncate(realOf(f), size);
}

int shimSync(sqlite3_file* f, int flags)
{
    return realOf(f)->pMethods->xSync(realOf(f), flags);
}

int shimFileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return realOf(f)->pMethods->xFileSize(realOf(f), size);
}

int shimLock(sqlite3_file* f, int lock)
{
    return realOf(f)->pMethods->xLock(realOf(f), lock);
}

int shimUnlock(sqlite3_file* f, int lock)
{
    return realOf(f)->pMethods->xUnlock(realOf(f), lock);
}

int shimCheckReservedLock(sqlite3_file* f, int* result)
{
    return realOf(f)->pMethods->xCheckReservedLock(realOf(f), result);
}

int shimFileControl(sqlite3_file* f, int op, void* arg)
{
    return realOf(f)->pMethods->xFileControl(realOf(f), op, arg);
}

int shimSectorSize(sqlite3_file* f)
{
    return realOf(f)->pMethods->xSectorSize(realOf(f));
}

int shimDeviceCharacteristics(sqlite3_file* f)
{
    return realOf(f)->pMethods->xDeviceCharacteristics(realOf(f));
}

int shimShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** address)
{
    return realOf(f)->pMethods->xShmMap(realOf(f), region, size, extend, address);
}

int shimShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return realOf(f)->pMethods->xShmLock(realOf(f), offset, n, flags);
}

void shimShmBarrier(sqlite3_file* f)
{
    realOf(f)->pMethods->xShmBarrier(realOf(f));
}

int shimShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return realOf(f)->pMethods->xShmUnmap(realOf(f), deleteFlag);
}

int shimFetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** pointer)
{
    // Memory-mapped pages would bypass the faults of xRead; none are offered.
    (void)f;
    (void)offset;
    (void)amount;
    *pointer = nullptr;
    // A null page together with SQLITE_OK tells SQLite to fall back to xRead.
    return SQLITE_OK;
}

int shimUnfetch(sqlite3_file* f, sqlite3_int64 offset, void* pointer)
{
    (void)f;
    (void)offset;
    (void)pointer;
    // There is nothing to release, since shimFetch hands out no page.
    return SQLITE_OK;
}

int shimOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* shim = reinterpret_cast<ShimFile*>(f);
    // SQLite calls xClose after a failed open only when pMethods is set. It therefore stays null
    // until the real open has succeeded, and the early returns below rely on that.
    shim->base.pMethods = nullptr;
    // SQLite allocates szOsFile bytes for a file, which setUp makes large enough for both records;
    // the real one starts right after ours.
    shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
    shim->real->pMethods = nullptr;
    shim->databaseName = (flags & SQLITE_OPEN_MAIN_DB) ? name : nullptr;
    shim->written = false;
    int openFlags = flags;
    if (g_faults) {
        if ((flags & SQLITE_OPEN_MAIN_DB) && g_faults->refuseDatabaseOpen != 0)
            return g_faults->refuseDatabaseOpen;
        // As SQLite's own layer refuses a journal that a folder without write permission cannot take.
        if ((flags & (SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL)) && g_faults->noJournal)
            return SQLITE_READONLY_DIRECTORY;
        // SQLITE_OPEN_CREATE goes as well, because it is valid only together with read-write. The
        // real open fills outFlags from the changed flags, which is how SQLite learns that the
        // database is read-only.
        if ((flags & SQLITE_OPEN_MAIN_DB) && g_faults->readOnlyDatabase && (flags & SQLITE_OPEN_READWRITE))
            openFlags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    }
    const int rc = g_real->xOpen(g_real, name, shim->real, openFlags, outFlags);
    if (rc != SQLITE_OK) {
        // A failed xOpen may still leave pMethods set, and then the file has to be closed. SQLite
        // does not see the inner file, so it is done here.
        if (shim->real->pMethods)
            shim->real->pMethods->xClose(shim->real);
        return rc;
    }
    shim->base.pMethods = &g_methods;
    return SQLITE_OK;
}

// Here and in the functions below, the real VFS gets its own record instead of ours, as it may
// keep private data there.
int shimDelete(sqlite3_vfs*, const char* name, int syncDir)
{
    return g_real->xDelete(g_real, name, syncDir);
}

int shimAccess(sqlite3_vfs*, const char* name, int flags, int* result)
{
    return g_real->xAccess(g_real, name, flags, result);
}

int shimFullPathname(sqlite3_vfs*, const char* name, int size, char* out)
{
    return g_real->xFullPathname(g_real, name, size, out);
}

int shimRandomness(sqlite3_vfs*, int size, char* out)
{
    return g_real->xRandomness(g_real, size, out);
}

int shimSleep(sqlite3_vfs*, int microseconds)
{
    return g_real->xSleep(g_real, microseconds);
}

int shimCurrentTime(sqlite3_vfs*, double* now)
{
    return g_real->xCurrentTime(g_real, now);
}

int shimGetLastError(sqlite3_vfs*, int size, char* out)
{
    return g_real->xGetLastError(g_real, size, out);
}

int shimCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* now)
{
    return g_real->xCurrentTimeInt64(g_real, now);
}

void setUp()
{
    // Done once per process. A second lookup while this layer is the default would find the layer
    // itself, and every forwarded call would then recurse.
    if (g_real)
        return;
    g_real = sqlite3_vfs_find(nullptr);
    g_vfs = sqlite3_vfs {};
    // Version 2 is what lets SQLite use xCurrentTimeInt64; the system call hooks of version 3 are
    // not offered.
    g_vfs.iVersion = 2;
    g_vfs.szOsFile = static_cast<int>(sizeof(ShimFile)) + g_real->szOsFile;
    g_vfs.mxPathname = g_real->mxPathname;
    g_vfs.zName = "edokron-faulty";
    g_vfs.xOpen = shimOpen;
    g_vfs.xDelete = shimDelete;
    g_vfs.xAccess = shimAccess;
    g_vfs.xFullPathname = shimFullPathname;
    g_vfs.xRandomness = shimRandomness;
    g_vfs.xSleep = shimSleep;
    g_vfs.xCurrentTime = shimCurrentTime;
    g_vfs.xGetLastError = shimGetLastError;
    g_vfs.xCurrentTimeInt64 = shimCurrentTimeInt64;

    g_methods = sqlite3_io_methods {};
    // Version 2 adds the xShm methods that WAL needs, version 3 adds xFetch and xUnfetch.
    g_methods.iVersion = 3;
    g_methods.xClose = shimClose;
    g_methods.xRead = shimRead;
    g_methods.xWrite = shimWrite;
    g_methods.xTruncate = shimTruncate;
    g_methods.xSync = shimSync;
    g_methods.xFileSize = shimFileSize;
    g_methods.xLock = shimLock;
    g_methods.xUnlock = shimUnlock;
    g_methods.xCheckReservedLock = shimCheckReservedLock;
    g_methods.xFileControl = shimFileControl;
    g_methods.xSectorSize = shimSectorSize;
    g_methods.xDeviceCharacteristics = shimDeviceCharacteristics;
    g_methods.xShmMap = shimShmMap;
    g_methods.xShmLock = shimShmLock;
    g_methods.xShmBarrier = shimShmBarrier;
    g_methods.xShmUnmap = shimShmUnmap;
    g_methods.xFetch = shimFetch;
    g_methods.xUnfetch = shimUnfetch;
}

} // namespace

FaultyFiles::FaultyFiles()
{
    setUp();
    g_faults = this;
    // The 1 makes the layer the default, so connections that name no VFS take it. Those already
    // open keep the VFS they were opened with.
    sqlite3_vfs_register(&g_vfs, 1);
}

FaultyFiles::~FaultyFiles()
{
    // Cleared first, as the shim functions test this pointer before they touch a fault. The layer
    // itself stays registered; only the default moves back.
    g_faults = nullptr;
    // Connections still open keep working through the layer, without faults.
    sqlite3_vfs_register(g_real, 1);
}

// The session must have a database open, since its path is read from it, and read before
// CloseDatabase.
Database* FaultyFiles::reopen(Session& session)
{
    const QString path = session.db()->path();
    CloseDatabase(session);
    session.CurrentDatabase = Database::open(path, Database::Options {});
    return session.db();
}
