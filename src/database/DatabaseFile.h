// The commands on the database file as a whole: opening another file, copies of the open one,
// restoring a copy, compacting and archiving. Copies are taken through the session's open
// connection, which holds the file exclusively, so they are consistent; every file is written
// under a temporary name in its own folder and renamed into place, so a failure leaves nothing
// half-written. Every refusal and failure is shown through the session's prompt.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Database;
class Prompt;
class Session;
class Settings;

// The start-up's way into a database file: the structure check and upgrade on a connection of
// their own, then the exclusive open as session.CurrentDatabase, with session.DatabasePath set.
// The session must have no database open.
[[nodiscard]] bool OpenDatabaseForUse(Session& session, const QString& path);

// Opens `path` in place of the open database through OpenDatabaseForUse. When that fails the
// previous database is opened again (and when even that fails, the person is told and the session
// has none). True when `path` is open.
[[nodiscard]] bool SwitchDatabase(Session& session, const QString& path);

// Writes a consistent copy of the open database to `target`, replacing a file there; the open file
// itself is refused. The session goes on with its database.
[[nodiscard]] bool CopyDatabase(Session& session, const QString& target);

// A copy of the open database made by the engine at `target` (a new file, its owner's only), for a reader that is not
// the engine: the file itself is never opened by anything else while it is held, since closing such a
// reader would end the engine's own locks. False, with the reason, when it could not be written.
[[nodiscard]] bool WriteEngineCopy(Database& db, const QString& target, Prompt& prompt, QString* error);

// Writes a consistent copy of the open database under a temporary name beside `target`, readable by
// its owner only, hands its path to `change` (which opens it on a connection of its own, reworks it,
// closes it and returns false with the reason on failure) and renames it into place, replacing a
// file there. Any failure leaves nothing new beside `target` and the file there as it was; the open
// database is only read. False with the reason in `error`; nothing is said to the person.
// The reason is in Russian, given by `change` or found from the engine's and the system's. The
// staged copy is noted in the settings before it is made (see database/TemporaryFiles.h).
using DerivedDatabaseChange = std::function<bool(const QString& staged, QString* error)>;
[[nodiscard]] bool WriteDerivedDatabase(
    Session& session, const QString& target, const DerivedDatabaseChange& change, QString* error);

// Why the database file at `path` cannot be taken as whole, in Russian: a page the engine cannot read (a
// page zeroed or cut off by a drive, a file that is no database at all); nullopt when every page reads.
// The file is only read, on a connection of its own; a file this copy has open, or no regular file,
// is refused without being opened.
[[nodiscard]] std::optional<QString> UnreadableDatabasePages(const QString& path);

// Why the last statement on `db` failed, in Russian. A failed write of the file is told by the
// system's reason behind it (a full disk, a file larger than the system allows), not as a broken disk.
QString DatabaseFailureReason(Database& db);

// Both names lead to one file (links and relative parts resolved where the file exists).
[[nodiscard]] bool SameFile(const QString& a, const QString& b);

// True, having said so, when a folder stands at `path`, where a file is to be written.
[[nodiscard]] bool RefuseFolderAt(Prompt& prompt, const QString& path);

// True when there is no file at `path` or the person agreed to replace it (the question proposes
// "Нет"); a folder at `path` is refused before any question.
[[nodiscard]] bool MayReplaceFile(Prompt& prompt, const QString& path);

// The copy of the open database on a removable drive: its file name at the drive's root. Asks
// before replacing a file there; false when the person declined or the copy failed.
[[nodiscard]] bool CopyDatabaseToDrive(Session& session, const QString& drive);

// Where the file open so far is kept when a copy is restored over it: beside it, with the time.
QString RestoreBackupPath(const QString& databasePath, const QDateTime& now);

// The points of a restore after which the files on the disk change: the copy written beside the
// database under a temporary name, the open file given its second name at RestoreBackupPath, the
// copy renamed into the database's place.
enum class RestoreStep { Staged, Kept, Placed };

// Puts the database copy `copy` in place of the open database file. The copy must be a database
// of this program (checked before anything is touched) and the person must agree; then
// `releaseDatabase` is called (it closes what uses the database and may refuse, which ends the
// command quietly), the copy is written beside the open file and read back (one that does not read
// whole is refused, the open database left as it was), the open file is kept at RestoreBackupPath,
// the copy replaces it in one rename and is opened through OpenDatabaseForUse, so that a file stands
// at the database's place at every moment. Any failure after the copy was put in place brings the previous file back
// and opens it. True when the restored copy is open. `stopAt`, called after each step, ends the restore there when it
// returns false, leaving the files as a killed program would (for tests of interruption).
[[nodiscard]] bool RestoreDatabase(Session& session, const QString& copy, const QDateTime& now,
    const std::function<bool()>& releaseDatabase = {}, const std::function<bool(RestoreStep)>& stopAt = {});

// The file kept beside `databasePath` by the latest restore (see RestoreBackupPath), when there is
// one; empty otherwise.
QString LatestRestoreBackup(const QString& databasePath);

// Compacts the open database file (VACUUM).
[[nodiscard]] bool CompactDatabase(Session& session);

// The archive of the database on `date` in `folder`: the database's name followed by the date.
QString DatabaseArchivePath(const QString& databasePath, const QString& folder, const QDate& date);

// Writes a zip archive at `archive` holding a consistent copy of the open database under its own
// file name; a file there is replaced.
[[nodiscard]] bool ArchiveDatabase(Session& session, const QString& archive);

// Runs a program with its arguments (never through a shell); its exit code, or nullopt with the
// reason when it could not be started.
using ProgramRunner
    = std::function<std::optional<int>(const QString& program, const QStringList& arguments, QString* error)>;

// Archives the database into `folder` and hands the archive to the desktop's mail program
// (xdg-email) as an attachment of a new letter. When no mail program can be started the archive
// stays and the person is told where it is.
[[nodiscard]] bool MailDatabase(Session& session, const QString& folder, const ProgramRunner& run);
