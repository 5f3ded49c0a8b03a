#include "database/DatabaseFile.h"

#include "common/Prompt.h"
#include "common/SystemErrors.h"
#include "database/OpenOrCreateDatabase.h"
#include "database/StructureCheck.h"
#include "database/TableDeclaration.h"
#include "database/TemporaryFiles.h"
#include "runstate/OwnerOnly.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "sql/Database.h"
#include "sql/DatabaseHold.h"
#include "sql/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStorageInfo>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <memory>
#include <sqlite3.h>
#include <sys/stat.h>
#include <system_error>
#include <zip.h>

Q_LOGGING_CATEGORY(lcDatabaseFile, "edokron.databasefile")

namespace {

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

// The reason in Russian: the system's own text is English on most machines.
QString systemText(const std::error_code& code)
{
    return SystemErrors::reason(code);
}

// A copy of `bytes` into `folder` that failed: a disk without room for it is named as such, since a
// full disk is often reported by the system as an input/output error.
QString copyFailure(const QString& folder, qint64 bytes, const QString& reason)
{
    const QStorageInfo disk(folder);
    if (disk.isValid() && disk.bytesAvailable() >= 0 && disk.bytesAvailable() < bytes)
        return SystemErrors::reason(ENOSPC);
    return reason;
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

} // namespace

bool SameFile(const QString& a, const QString& b)
{
    const QFileInfo first(a), second(b);
    if (first.exists() && second.exists()) {
        // By identity: a hard link is the same file under a name of its own.
        struct stat one, other;
        if (::stat(QFile::encodeName(a).constData(), &one) == 0
            && ::stat(QFile::encodeName(b).constData(), &other) == 0)
            return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
        return first.canonicalFilePath() == second.canonicalFilePath();
    }
    return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

namespace {

Database* openDatabase(Session& session)
{
    Database* db = session.db();
    if (!db)
        session.prompt->message(QStringLiteral("База данных не открыта."), Prompt::Icon::Warning);
    return db;
}

// Long steps show themselves in the status bar with a progress bar; `done` hides the bar.
void showStep(Prompt& prompt, const QString& text, int value, int maximum)
{
    prompt.status(text);
    prompt.progress(value, maximum);
}

void done(Prompt& prompt)
{
    prompt.progress(0, 0);
}

// The reason, in Russian, for the engine's failure `code` on the connection `db` (may be null). The
// engine tells every failed write as an input/output error whatever the system said: the system's
// number it kept for the file is the reason then (a file larger than the system lets a program write
// is no broken disk).
QString engineFailure(sqlite3* db, int code)
{
    int system = 0;
    if (db && (code & 0xff) == SQLITE_IOERR
        && sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &system) == SQLITE_OK && system != 0)
        return SystemErrors::reason(system);
    return SystemErrors::engineReason(code, QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(code)));
}

struct SqliteCloser {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};

// True, with the reason, when the copy just written at `path` does not read back whole.
bool writtenNotWhole(const QString& path, QString* error)
{
    const std::optional<QString> unreadable = UnreadableDatabasePages(path);
    if (!unreadable)
        return false;
    *error = QStringLiteral("записанная копия не читается целиком (%1)").arg(*unreadable);
    return true;
}

// A consistent copy through the open connection with SQLite's backup, which reads the file under
// the connection's own exclusive hold, goes on while the open windows keep statements running and
// tells its progress. `target` must not exist or be empty.
bool backupInto(Database& db, const QString& target, Prompt& prompt, QString* error)
{
    sqlite3* source = db.handle();
    if (!source) {
        *error = QStringLiteral("нет соединения с базой данных");
        return false;
    }
    // A copy is never written into a database open here or in another copy, whatever name reaches it.
    if (const QString refusal = DatabaseHold::writeRefusal(target); !refusal.isEmpty()) {
        *error = refusal;
        return false;
    }
    sqlite3* opened = nullptr;
    const int openCode
        = sqlite3_open_v2(target.toUtf8().constData(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    std::unique_ptr<sqlite3, SqliteCloser> copy(opened);
    // The engine's reason, in Russian, for what failed on the copy's connection. A failed write is
    // told by the engine as an input/output error whatever the system said: the system's number
    // behind it is the reason (a file larger than the system lets a program write is no broken disk).
    const auto failed = [&](int code) {
        *error = engineFailure(copy.get(), code);
        return false;
    };
    if (openCode != SQLITE_OK)
        return failed(openCode);
    sqlite3_backup* backup = sqlite3_backup_init(copy.get(), "main", source, "main");
    if (!backup)
        return failed(sqlite3_errcode(copy.get()));
    int code = SQLITE_OK;
    while (code == SQLITE_OK) {
        code = sqlite3_backup_step(backup, 256);
        const int total = sqlite3_backup_pagecount(backup);
        prompt.progress(total - sqlite3_backup_remaining(backup), total);
    }
    const int finished = sqlite3_backup_finish(backup);
    if (code != SQLITE_DONE || finished != SQLITE_OK)
        return failed(code != SQLITE_DONE ? code : finished);
    return true;
}

// True, with the reason, when this or another copy of the program has the file at `target` open: a
// file renamed into its place would be lost to that copy, and what it writes lost to everyone.
bool heldTarget(const QString& target, QString* error)
{
    const QString refusal = DatabaseHold::writeRefusal(target);
    if (refusal.isEmpty())
        return false;
    *error = refusal;
    return true;
}

// Writes the copy under a temporary name beside `target` and renames it into place, so that a
// failure never leaves a half-written file at `target`.
bool writeCopy(Database& db, Settings* settings, const QString& target, Prompt& prompt, QString* error)
{
    RemoveTemporaryLeftoversIn(settings, QFileInfo(target).absolutePath());
    StagedFile staged(settings, target);
    // The copy keeps the staged file's rights, the database's own: it holds the users' password hashes
    // and every document. It is read back before it takes its place: a drive may lose what it was given.
    if (heldTarget(target, error) || !staged.create(error) || !backupInto(db, staged.path(), prompt, error)
        || writtenNotWhole(staged.path(), error) || heldTarget(target, error))
        return false;
    std::error_code code;
    std::filesystem::rename(fsPath(staged.path()), fsPath(target), code);
    if (code) {
        *error = systemText(code);
        return false;
    }
    return true;
}

// A copy refused as damaged before the open database was let go, which stays as it was; always false.
bool refuseDamagedCopy(Prompt& prompt, const QString& copy, const QString& why)
{
    done(prompt);
    qCWarning(lcDatabaseFile).noquote() << "restore of" << copy << "refused:" << why;
    prompt.message(QStringLiteral("Не удалось восстановить базу данных из копии %1: %2. Открытая база данных "
                                  "оставлена без изменений.")
                       .arg(native(copy), why),
        Prompt::Icon::Critical);
    return false;
}

// Why `path` is no database of this program; nullopt when its base tables are as declared. Reads
// the file only.
std::optional<QString> notProgramDatabase(const QString& path)
{
    Database::Options options;
    options.exclusive = false;
    Database::Failure failure;
    std::unique_ptr<Database> db = Database::open(path, options, failure);
    if (!db)
        return failure.locked() ? QStringLiteral("файл занят другой программой") : failure.description;
    for (int position = 1; position <= Schema::BaseTableCount; ++position) {
        const StructureCheckResult result = CheckBaseTable(*db, Schema::baseTable(position));
        if (result.outcome == StructureCheckResult::Outcome::Failed)
            return QStringLiteral("структура файла не читается");
        if (result.outcome == StructureCheckResult::Outcome::Mismatch)
            return result.message;
    }
    return std::nullopt;
}

// Renames `from` to `to`, replacing a file there, which must be no database of this copy or another;
// but for `ownPlace`: the restore putting a file at its own database's place, which it holds itself.
bool renameFile(const QString& from, const QString& to, QString* error, bool ownPlace = false)
{
    if (!ownPlace) {
        if (const QString refusal = DatabaseHold::writeRefusal(to); !refusal.isEmpty()) {
            if (error)
                *error = refusal;
            return false;
        }
    }
    std::error_code code;
    std::filesystem::rename(fsPath(from), fsPath(to), code);
    if (code && error)
        *error = systemText(code);
    return !code;
}

// Gives `path` the second name `kept` (a file there is refused) without touching the file at
// `path`: a hard link, or a full copy where the file system has no links.
bool keepUnderSecondName(const QString& path, const QString& kept, QString* error)
{
    // Only a file the engine has closed is copied: a copy's reader closing it would end the engine's locks.
    if (DatabaseHold::inUseHere(path)) {
        *error = DatabaseHold::openHereReason();
        return false;
    }
    std::error_code code;
    std::filesystem::create_hard_link(fsPath(path), fsPath(kept), code);
    if (!code)
        return true;
    if (code == std::errc::file_exists) {
        *error = systemText(code);
        return false;
    }
    // The copy is the database's as much as the file: its owner's only, whatever the file's rights.
    if (!OwnerOnly::create(kept, error))
        return false;
    if (OwnerOnly::copy(path, kept, error))
        return true;
    std::error_code ignored; // a half-written copy goes; the reason told is the copy's
    std::filesystem::remove(fsPath(kept), ignored);
    return false;
}

struct ZipCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

// Why libzip failed on `zip`, in Russian.
QString zipFailure(zip_t* zip)
{
    return SystemErrors::zipReason(zip_get_error(zip));
}

// Where libzip writes an archive: a file of ours made beforehand (libzip's own file output would make a
// temporary file of its own, under a name nobody noted). An archive made anew reads nothing.
struct ZipOutput {
    QFile& file;
    zip_error_t error {};
};

zip_int64_t zipOutput(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* out = static_cast<ZipOutput*>(state);
    // A failed write keeps the system's reason, which QFile passes on in its text.
    const auto failed = [&](int zipCode) {
        zip_error_set(&out->error, zipCode, SystemErrors::codeIn(out->file.errorString()));
        return zip_int64_t(-1);
    };
    switch (command) {
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
            ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL, ZIP_SOURCE_BEGIN_WRITE,
            ZIP_SOURCE_WRITE, ZIP_SOURCE_COMMIT_WRITE, ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_SEEK_WRITE,
            ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
    case ZIP_SOURCE_STAT: {
        // An empty file: libzip starts a new archive.
        auto* stat = static_cast<zip_stat_t*>(data);
        zip_stat_init(stat);
        stat->size = 0;
        stat->valid |= ZIP_STAT_SIZE;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return zip_error_to_data(&out->error, data, length);
    case ZIP_SOURCE_BEGIN_WRITE:
        if (!out->file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered))
            return failed(ZIP_ER_OPEN);
        return 0;
    case ZIP_SOURCE_WRITE: {
        const qint64 written = out->file.write(static_cast<const char*>(data), qint64(length));
        return written < 0 || zip_uint64_t(written) != length ? failed(ZIP_ER_WRITE) : written;
    }
    case ZIP_SOURCE_SEEK_WRITE: {
        const zip_int64_t to = zip_source_seek_compute_offset(
            zip_uint64_t(out->file.pos()), zip_uint64_t(out->file.size()), data, length, &out->error);
        if (to < 0)
            return -1;
        return out->file.seek(to) ? 0 : failed(ZIP_ER_SEEK);
    }
    case ZIP_SOURCE_TELL_WRITE:
        return out->file.pos();
    case ZIP_SOURCE_COMMIT_WRITE:
        if (!out->file.flush())
            return failed(ZIP_ER_WRITE);
        out->file.close();
        return 0;
    case ZIP_SOURCE_ROLLBACK_WRITE:
        out->file.close();
        return 0;
    default: // nothing to read, nothing held; the file itself goes with its staged name
        return 0;
    }
}

// Writes a zip archive holding `file` as `entryName` into `output` (an empty file of ours).
bool zipFile(const QString& output, const QString& file, const QString& entryName, Prompt& prompt, QString* error)
{
    // Neither the archive nor the copy it holds is ever a database open here or in another copy.
    if (QString refusal = DatabaseHold::writeRefusal(output); !refusal.isEmpty() || DatabaseHold::heldHere(file)) {
        *error = refusal.isEmpty() ? DatabaseHold::heldHereReason() : refusal;
        return false;
    }
    QFile written(output);
    ZipOutput out { written };
    zip_error_init(&out.error);
    const auto zipError = [&](zip_error_t* reason) {
        *error = SystemErrors::zipReason(reason);
        return false;
    };
    zip_error_t openError;
    zip_error_init(&openError);
    zip_source_t* target = zip_source_function_create(zipOutput, &out, &openError);
    zip_t* opened = target ? zip_open_from_source(target, ZIP_CREATE | ZIP_TRUNCATE, &openError) : nullptr;
    if (!opened) {
        if (target)
            zip_source_free(target);
        const bool result = zipError(&openError);
        zip_error_fini(&openError);
        zip_error_fini(&out.error);
        return result;
    }
    zip_error_fini(&openError);
    std::unique_ptr<zip_t, ZipCloser> zip(opened);
    // libzip compresses while closing; its progress is the bar's.
    zip_register_progress_callback_with_state(
        zip.get(), 0.01,
        [](zip_t*, double done, void* state) {
            static_cast<Prompt*>(state)->progress(static_cast<int>(done * 100), 100);
        },
        nullptr, &prompt);
    zip_source_t* source = zip_source_file(zip.get(), QFile::encodeName(file).constData(), 0, 0);
    const bool added = source
        && zip_file_add(zip.get(), entryName.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) >= 0;
    if (!added && source)
        zip_source_free(source);
    const bool zipped = added && zip_close(zip.get()) == 0;
    if (zipped)
        static_cast<void>(zip.release()); // closed: nothing left to discard
    else
        *error = zipFailure(zip.get());
    zip.reset(); // before the output it writes to
    zip_error_fini(&out.error);
    return zipped;
}

// Whether the archive just written at `archive` reads back whole: its entry `entryName` of `size` bytes is
// read to its end, which checks its sum. False with the reason otherwise.
bool zippedWhole(const QString& archive, const QString& entryName, qint64 size, QString* error)
{
    if (const QString refusal = DatabaseHold::readRefusal(archive); !refusal.isEmpty()) {
        *error = refusal;
        return false;
    }
    const auto notWhole = [&](const QString& why) {
        qCWarning(lcDatabaseFile).noquote() << "archive" << archive << "does not read back:" << why;
        *error = QStringLiteral("записанный архив не читается целиком (%1)").arg(why);
        return false;
    };
    int code = 0;
    std::unique_ptr<zip_t, ZipCloser> zip(
        zip_open(QFile::encodeName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!zip) {
        zip_error_t reason;
        zip_error_init_with_code(&reason, code);
        const QString why = SystemErrors::zipReason(&reason);
        zip_error_fini(&reason);
        return notWhole(why);
    }
    zip_file_t* entry = zip_fopen(zip.get(), entryName.toUtf8().constData(), ZIP_FL_ENC_UTF_8);
    if (!entry)
        return notWhole(zipFailure(zip.get()));
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    qint64 total = 0;
    zip_int64_t read = 0;
    while ((read = zip_fread(entry, buffer.data(), zip_uint64_t(buffer.size()))) > 0)
        total += read;
    const QString failure = read < 0 ? SystemErrors::zipReason(zip_file_get_error(entry)) : QString();
    zip_fclose(entry);
    if (read < 0)
        return notWhole(failure);
    if (total != size)
        return notWhole(QStringLiteral("в архиве %1 байт вместо %2").arg(total).arg(size));
    return true;
}

} // namespace

// The engine's quick check reads and checks each page of each tree, without the slower comparison of
// every index with its table's rows.
std::optional<QString> UnreadableDatabasePages(const QString& path)
{
    // Never a file this copy has open through the engine: closing this reader would end its locks.
    if (const QString refusal = DatabaseHold::readRefusal(path); !refusal.isEmpty())
        return refusal;
    sqlite3* opened = nullptr;
    const int openCode = sqlite3_open_v2(
        QFile::encodeName(path).constData(), &opened, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    std::unique_ptr<sqlite3, SqliteCloser> db(opened);
    if (openCode != SQLITE_OK)
        return engineFailure(db.get(), openCode);
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db.get(), "PRAGMA quick_check(1)", -1, &statement, nullptr);
    QString finding;
    if (code == SQLITE_OK) {
        code = sqlite3_step(statement);
        if (code == SQLITE_ROW)
            finding = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
    sqlite3_finalize(statement);
    if (code != SQLITE_ROW) {
        qCWarning(lcDatabaseFile).noquote() << "pages of" << path << "not checked:" << sqlite3_errmsg(db.get());
        return engineFailure(db.get(), sqlite3_extended_errcode(db.get()));
    }
    if (finding == QLatin1String("ok"))
        return std::nullopt;
    qCWarning(lcDatabaseFile).noquote() << "pages of" << path << "do not read:" << finding;
    return QStringLiteral("файл поврежден: часть его страниц не читается");
}

QString DatabaseFailureReason(Database& db)
{
    sqlite3* handle = db.handle();
    return engineFailure(handle, handle ? sqlite3_extended_errcode(handle) : 0);
}

bool OpenDatabaseForUse(Session& session, const QString& path)
{
    Prompt& prompt = *session.prompt;
    if (!OpenOrCreateDatabase(path, false, prompt))
        return false;
    std::unique_ptr<Database> db = OpenExclusive(prompt, path);
    if (!db)
        return false;
    session.CurrentDatabase = std::move(db);
    session.DatabasePath = path;
    return true;
}

bool SwitchDatabase(Session& session, const QString& path)
{
    Prompt& prompt = *session.prompt;
    const QString previous = session.db() ? session.db()->path() : QString();
    // What makes the file unfit is found before the open database is let go, which then stays as it
    // was: no file, another copy's database, or pages that do not read. The open one is opened again.
    if (previous.isEmpty() || !SameFile(path, previous)) {
        std::optional<QString> refusal;
        if (QString notFile = DatabaseHold::notRegularReason(path); !notFile.isEmpty())
            refusal = notFile;
        else if (QString unreadable = SystemErrors::unreadableReason(path); !unreadable.isEmpty())
            refusal = unreadable;
        else if (DatabaseHold::heldElsewhere(path))
            refusal = DatabaseHold::heldElsewhereReason();
        else if (QFileInfo::exists(path)) {
            showStep(prompt, QStringLiteral("Проверка базы данных..."), 0, 1);
            refusal = UnreadableDatabasePages(path);
            done(prompt);
        }
        if (refusal) {
            prompt.message(
                QStringLiteral("Не удалось открыть базу данных %1: %2.%3")
                    .arg(native(path), *refusal,
                        previous.isEmpty()
                            ? QString()
                            : QStringLiteral(" Открытой осталась прежняя база данных %1.").arg(native(previous))),
                Prompt::Icon::Warning);
            return false;
        }
    }
    // Until the switch is over no other copy of the program may take the previous file, which is
    // opened again when the new one fails.
    const std::shared_ptr<DatabaseHold> kept = session.db() ? session.db()->hold() : nullptr;
    showStep(prompt, QStringLiteral("Открытие базы данных..."), 0, 1);
    // The file may be the open one; it is held exclusively and must be let go first.
    CloseDatabase(session);
    const bool opened = OpenDatabaseForUse(session, path);
    if (!opened && !previous.isEmpty() && !OpenDatabaseForUse(session, previous))
        prompt.message(QStringLiteral("Не удалось снова открыть прежнюю базу данных %1.").arg(native(previous)),
            Prompt::Icon::Critical);
    done(prompt);
    return opened;
}

bool WriteEngineCopy(Database& db, const QString& target, Prompt& prompt, QString* error)
{
    // Made the owner's only before the engine writes into it: the engine would make it readable by all.
    return OwnerOnly::create(target, error) && backupInto(db, target, prompt, error);
}

bool CopyDatabase(Session& session, const QString& target)
{
    Database* db = openDatabase(session);
    if (!db)
        return false;
    Prompt& prompt = *session.prompt;
    if (SameFile(target, db->path())) {
        prompt.message(QStringLiteral("Копию нельзя записать на место открытой базы данных. Выберите другой файл."),
            Prompt::Icon::Warning);
        return false;
    }
    showStep(prompt, QStringLiteral("Копирование базы данных..."), 0, 1);
    QString error;
    const bool copied = writeCopy(*db, session.settings, target, prompt, &error);
    done(prompt);
    if (!copied) {
        qCWarning(lcDatabaseFile).noquote() << "copy to" << target << "failed:" << error;
        prompt.message(QStringLiteral("Не удалось записать копию базы данных в файл %1: %2")
                           .arg(native(target), SystemErrors::reasonIn(error, error)),
            Prompt::Icon::Critical);
    }
    return copied;
}

bool WriteDerivedDatabase(Session& session, const QString& target, const DerivedDatabaseChange& change, QString* error)
{
    Database* db = session.db();
    if (!db) {
        *error = QStringLiteral("база данных не открыта");
        return false;
    }
    if (SameFile(target, db->path())) {
        *error = QStringLiteral("новый файл не может заменить открытую базу данных");
        return false;
    }
    const QFileInfo info(target);
    RemoveTemporaryLeftoversIn(session.settings, info.absolutePath());
    // Whatever fails, the staged copy and its journal go with it.
    StagedFile staged(session.settings, target);
    const auto finished = [&](bool made) {
        // A full disk is often reported as an input/output error or a failure of the step itself.
        if (!made && *error != SystemErrors::reason(ENOSPC) && *error != SystemErrors::reason(EDQUOT))
            *error = copyFailure(info.absolutePath(), QFileInfo(db->path()).size(), *error);
        return made;
    };
    if (heldTarget(target, error))
        return false;
    // A new database holds the users' password hashes and every document: the staged file is made
    // readable by its owner only.
    if (!staged.create(error) || !backupInto(*db, staged.path(), *session.prompt, error))
        return finished(false);
    if (change && !change(staged.path(), error))
        return finished(false);
    if (heldTarget(target, error))
        return false;
    // The engine's journal of a change that ended well is gone; any other goes with the staged file.
    RemoveMadeFile(staged.path() + QStringLiteral("-journal"));
    if (!renameFile(staged.path(), target, error))
        return finished(false);
    return finished(true);
}

bool CopyDatabaseToDrive(Session& session, const QString& drive)
{
    Database* db = openDatabase(session);
    if (!db)
        return false;
    const QString target = QDir(drive).filePath(QFileInfo(db->path()).fileName());
    return MayReplaceFile(*session.prompt, target) && CopyDatabase(session, target);
}

bool RefuseFolderAt(Prompt& prompt, const QString& path)
{
    if (!QFileInfo(path).isDir())
        return false;
    prompt.message(QStringLiteral("%1 — это папка, а не файл. Выберите другое имя файла.").arg(native(path)),
        Prompt::Icon::Warning);
    return true;
}

bool MayReplaceFile(Prompt& prompt, const QString& path)
{
    if (RefuseFolderAt(prompt, path))
        return false;
    // Enter keeps the file: replacing it cannot be undone.
    return !QFileInfo::exists(path)
        || prompt.ask(QStringLiteral("Файл %1 уже есть. Заменить его?").arg(native(path)), Prompt::Buttons::YesNo,
               Prompt::Icon::Question, {}, Prompt::Answer::No)
        == Prompt::Answer::Yes;
}

QString RestoreBackupPath(const QString& databasePath, const QDateTime& now)
{
    const QFileInfo info(databasePath);
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(" до восстановления ")
        + now.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")) + QLatin1Char('.') + info.suffix());
}

QString LatestRestoreBackup(const QString& databasePath)
{
    const QFileInfo info(databasePath);
    const QString pattern = info.completeBaseName() + QStringLiteral(" до восстановления *.") + info.suffix();
    // The time in the name sorts the files in the order they were made.
    const QStringList kept = info.dir().entryList({ pattern }, QDir::Files, QDir::Name);
    return kept.isEmpty() ? QString() : info.dir().filePath(kept.last());
}

bool RestoreDatabase(Session& session, const QString& copy, const QDateTime& now,
    const std::function<bool()>& releaseDatabase, const std::function<bool(RestoreStep)>& stopAt)
{
    Database* db = openDatabase(session);
    if (!db)
        return false;
    Prompt& prompt = *session.prompt;
    const QString current = db->path();
    if (SameFile(copy, current)) {
        prompt.message(QStringLiteral("Выбран файл открытой базы данных. Выберите копию."), Prompt::Icon::Warning);
        return false;
    }
    // A pipe, a device or a folder is refused before anything opens it: a pipe's open would wait. So is
    // a copy that cannot be read, with its reason.
    QString notFile = DatabaseHold::notRegularReason(copy);
    if (notFile.isEmpty())
        notFile = SystemErrors::unreadableReason(copy);
    if (!notFile.isEmpty()) {
        prompt.message(
            QStringLiteral("Не удалось восстановить базу данных из копии %1: %2.").arg(native(copy), notFile),
            Prompt::Icon::Warning);
        return false;
    }
    // A copy another running copy of the program has open is that copy's database, whatever it holds.
    if (DatabaseHold::heldElsewhere(copy)) {
        prompt.message(QStringLiteral("Не удалось восстановить базу данных из копии %1: %2. Закройте ее в той копии "
                                      "программы и повторите восстановление.")
                           .arg(native(copy), DatabaseHold::writeRefusal(copy)),
            Prompt::Icon::Warning);
        return false;
    }
    showStep(prompt, QStringLiteral("Проверка копии базы данных..."), 0, 3);
    // A copy whose pages do not read would be opened as whole and fail later, in the middle of a sum.
    if (const std::optional<QString> unreadable = UnreadableDatabasePages(copy))
        return refuseDamagedCopy(prompt, copy, *unreadable);
    const std::optional<QString> refused = notProgramDatabase(copy);
    done(prompt);
    if (refused) {
        prompt.message(QStringLiteral("Файл %1 не является базой данных программы: %2").arg(native(copy), *refused),
            Prompt::Icon::Critical);
        return false;
    }
    const QString backup = RestoreBackupPath(current, now);
    if (prompt.ask(QStringLiteral("Заменить открытую базу данных копией %1?\nОткрытая база данных будет сохранена в "
                                  "файле %2.")
                       .arg(native(copy), native(backup)),
            Prompt::Buttons::YesNo, Prompt::Icon::Question)
        != Prompt::Answer::Yes)
        return false;
    if (releaseDatabase && !releaseDatabase())
        return false;

    // The copy is brought into the database's folder first, so that the swap is a rename within one
    // folder and cannot stop half-way through writing.
    showStep(prompt, QStringLiteral("Восстановление базы данных..."), 1, 3);
    QString error;
    StagedFile staged(session.settings, current);
    bool stagedMade = staged.create(&error);
    // The restored file is the owner's only, whatever rights the copy had (a drive's file system or
    // another program may have left it readable by all); the engine gives its journal the same.
    if (stagedMade && !OwnerOnly::copy(copy, staged.path(), &error)) {
        error = copyFailure(QFileInfo(current).absolutePath(), QFileInfo(copy).size(), error);
        stagedMade = false;
    }
    const auto failed = [&](const QString& why) {
        done(prompt);
        qCWarning(lcDatabaseFile).noquote() << "restore of" << copy << "failed:" << why;
        prompt.message(QStringLiteral("Не удалось восстановить базу данных из копии %1: %2").arg(native(copy), why),
            Prompt::Icon::Critical);
        return false;
    };
    if (!stagedMade)
        return failed(SystemErrors::reasonIn(error, error));
    // A stop leaves the files as a killed program would, the staged copy included.
    const auto stop = [&](RestoreStep step) {
        if (!stopAt || stopAt(step))
            return false;
        staged.abandon();
        return true;
    };
    if (stop(RestoreStep::Staged))
        return false;
    // Read back before it takes the database's place: the drive that wrote it, or the one it came from,
    // may have given other bytes than the ones checked above.
    if (writtenNotWhole(staged.path(), &error))
        return refuseDamagedCopy(prompt, copy, error);
    if (QFileInfo::exists(backup))
        return failed(QStringLiteral("файл %1 уже есть").arg(native(backup)));

    // The swap never leaves the database's place empty: the open file first gets its second name
    // (the kept file), then the copy replaces it in one rename. A kill at any point leaves either
    // the previous file or the restored one at the database's place. The place stays held against
    // other copies of the program from the close to the reopening.
    const std::shared_ptr<DatabaseHold> kept = db->hold();
    // The hold is on a file, not on its name: the copy is held before it takes the database's place.
    const DatabaseHold::Result placing = DatabaseHold::take(staged.path(), true);
    if (placing.outcome != DatabaseHold::Outcome::Held)
        return failed(
            placing.reason.isEmpty() ? QStringLiteral("копию не удалось закрепить за программой") : placing.reason);
    CloseDatabase(session);
    if (!keepUnderSecondName(current, backup, &error)) {
        if (!OpenDatabaseForUse(session, current))
            prompt.message(QStringLiteral("Не удалось снова открыть базу данных %1.").arg(native(current)),
                Prompt::Icon::Critical);
        return failed(error);
    }
    if (stop(RestoreStep::Kept))
        return false;
    bool placed = renameFile(staged.path(), current, &error, true);
    if (placed) {
        if (stop(RestoreStep::Placed))
            return false;
        showStep(prompt, QStringLiteral("Открытие базы данных..."), 2, 3);
        placed = OpenDatabaseForUse(session, current);
        if (!placed)
            error = QStringLiteral("восстановленная база данных не открывается");
    }
    if (placed) {
        done(prompt);
        return true;
    }
    // Whatever stands at the database's place now is not the file the person had: the kept one
    // replaces it, again in one rename.
    CloseDatabase(session);
    QString backError;
    if (!renameFile(backup, current, &backError, true) || !OpenDatabaseForUse(session, current)) {
        qCWarning(lcDatabaseFile).noquote() << "previous file not back in place:" << backError;
        prompt.message(
            QStringLiteral("Не удалось вернуть прежнюю базу данных: она сохранена в файле %1.").arg(native(backup)),
            Prompt::Icon::Critical);
    }
    return failed(error + QStringLiteral(". Прежняя база данных оставлена на месте"));
}

bool CompactDatabase(Session& session)
{
    Database* db = openDatabase(session);
    if (!db)
        return false;
    Prompt& prompt = *session.prompt;
    // The engine compacts no file that a list is still reading; it would say so in English only.
    for (sqlite3_stmt* statement = sqlite3_next_stmt(db->handle(), nullptr); statement;
         statement = sqlite3_next_stmt(db->handle(), statement)) {
        if (sqlite3_stmt_busy(statement)) {
            prompt.message(QStringLiteral("Не удалось сжать базу данных: ее сейчас читают открытые окна программы. "
                                          "Закройте их и повторите сжатие."),
                Prompt::Icon::Critical);
            return false;
        }
    }
    showStep(prompt, QStringLiteral("Сжатие базы данных..."), 0, 1);
    const bool compacted = Sql::execute(*db, QStringLiteral("VACUUM"));
    done(prompt);
    // The reason in Russian (a full disk named as such), never the engine's English.
    if (!compacted)
        prompt.message(
            QStringLiteral("Не удалось сжать базу данных: %1").arg(DatabaseFailureReason(*db)), Prompt::Icon::Critical);
    return compacted;
}

QString DatabaseArchivePath(const QString& databasePath, const QString& folder, const QDate& date)
{
    return QDir(folder).filePath(QFileInfo(databasePath).completeBaseName() + QLatin1Char(' ')
        + date.toString(Qt::ISODate) + QStringLiteral(".zip"));
}

bool ArchiveDatabase(Session& session, const QString& archive)
{
    Database* db = openDatabase(session);
    if (!db)
        return false;
    Prompt& prompt = *session.prompt;
    const QString name = QFileInfo(db->path()).fileName();
    showStep(prompt, QStringLiteral("Архивирование базы данных..."), 0, 1);
    QString error;
    // The copy and the archive are written under names of ours beside the archive, so that a failure
    // leaves nothing at `archive` (and an older archive there untouched).
    RemoveTemporaryLeftoversIn(session.settings, QFileInfo(archive).absolutePath());
    StagedFile copy(session.settings, archive);
    StagedFile zipped(session.settings, archive);
    // The archive keeps the staged file's rights, the database's own: it holds the users' password hashes
    // and every document. The copy is read back before it is packed, and the archive after it is written.
    bool archived = copy.create(&error) && backupInto(*db, copy.path(), prompt, &error)
        && !writtenNotWhole(copy.path(), &error) && zipped.create(&error);
    if (archived) {
        prompt.status(QStringLiteral("Сжатие архива базы данных..."));
        archived = zipFile(zipped.path(), copy.path(), name, prompt, &error)
            && zippedWhole(zipped.path(), name, QFileInfo(copy.path()).size(), &error);
        archived = archived && !heldTarget(archive, &error) && renameFile(zipped.path(), archive, &error);
    }
    done(prompt);
    if (!archived) {
        qCWarning(lcDatabaseFile).noquote() << "archive" << archive << "failed:" << error;
        prompt.message(QStringLiteral("Не удалось создать архив базы данных %1: %2").arg(native(archive), error),
            Prompt::Icon::Critical);
    }
    return archived;
}

bool MailDatabase(Session& session, const QString& folder, const ProgramRunner& run)
{
    Database* db = openDatabase(session);
    if (!db)
        return false;
    const QString archive = DatabaseArchivePath(db->path(), folder, session.today());
    if (!ArchiveDatabase(session, archive))
        return false;
    QString error;
    const std::optional<int> exitCode
        = run(QStringLiteral("xdg-email"), { QStringLiteral("--attach"), archive }, &error);
    if (exitCode == 0)
        return true;
    if (exitCode)
        error = QStringLiteral("код %1").arg(*exitCode);
    session.prompt->message(QStringLiteral("Не удалось открыть почтовую программу (%1). Архив базы данных сохранен в "
                                           "файле %2: вложите его в письмо сами.")
                                .arg(error, native(archive)),
        Prompt::Icon::Warning);
    return false;
}
