#include "database/OpenOrCreateDatabase.h"

#include "common/Prompt.h"
#include "common/SystemErrors.h"
#include "common/Version.h"
#include "database/ColumnRetyping.h"
#include "database/LaterColumns.h"
#include "database/SchemaCatalog.h"
#include "database/StructureCheck.h"
#include "database/TableDeclaration.h"
#include "database/TemporaryFiles.h"
#include "database/VerifiedStructure.h"
#include "sql/Database.h"
#include "sql/DatabaseHold.h"
#include "sql/Sql.h"
#include "store/LotTotals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <filesystem>
#include <memory>
#include <sqlite3.h>
#include <system_error>

Q_LOGGING_CATEGORY(lcCreate, "edokron.create")

namespace {

void showError(Prompt& prompt, const QString& text)
{
    prompt.message(text, Prompt::Icon::Critical);
}

// The engine's failure said in Russian ("файл базы данных поврежден"), without the engine's number,
// which says nothing to the person; a refusal of the system has its reason only.
QString engineText(const EngineError& error)
{
    if (error.number.isEmpty())
        return error.description;
    qWarning().noquote() << "database engine failure" << error.number << error.description;
    return SystemErrors::engineReason(error.number.toInt(), error.description);
}

void creationFailed(Prompt& prompt, const EngineError& error)
{
    showError(prompt,
        QStringLiteral("Произошла непредвиденная ошибка при создании файла базы данных: %1").arg(engineText(error)));
}

void inUse(Prompt& prompt, const QString& path)
{
    prompt.message(QStringLiteral("Для открытия базы данных: %1 требуется монопольный доступ. Закройте все программы, "
                                  "использующие эту базу данных, после чего запустите программу \"%2\" заново.")
                       .arg(path, ApplicationTitle),
        Prompt::Icon::Warning);
}

// A failure the routine has no message of its own for, in the start-up's form for one.
void unexpected(Prompt& prompt, const EngineError& error)
{
    QString reason = engineText(error);
    if (!reason.isEmpty())
        reason[0] = reason[0].toUpper(); // a sentence of its own
    showError(prompt, UnexpectedErrorText(reason));
}

// The program has no read-only mode: a file it cannot write is refused at once rather than found
// out at the first save.
void notWritable(Prompt& prompt, const QString& path, const EngineError& error)
{
    // A full disk refuses the write test as well; the rights are not what to look at then.
    if ((error.number.toInt() & 0xff) == SQLITE_FULL
        || SystemErrors::isDiskFull(SystemErrors::codeIn(error.description))) {
        showError(prompt,
            QStringLiteral("Файл базы данных %1 нельзя изменить: на диске нет свободного места. Освободите "
                           "место на диске и запустите программу снова.")
                .arg(path));
        return;
    }
    // The file may be written, but its folder, which holds the journal of every change, may not.
    if (error.number.toInt() == SystemErrors::ReadOnlyFolderCode) {
        showError(prompt,
            QStringLiteral("Файл базы данных %1 нельзя изменить: папка %2, в которой он находится, недоступна для "
                           "записи. Для работы программе нужно право записи в эту папку. Продолжение работы "
                           "с этим файлом невозможно.")
                .arg(path, QDir::toNativeSeparators(QFileInfo(path).absolutePath())));
        return;
    }
    showError(prompt,
        QStringLiteral("Файл базы данных %1 недоступен для записи (%2). Для работы программе нужно право записи в "
                       "этот файл и в папку, в которой он находится. Продолжение работы с этим файлом невозможно.")
            .arg(path, engineText(error)));
}

// Ends a transaction after a failure. SQLite has often ended it itself (a failed COMMIT, a full
// disk), so a refused ROLLBACK only means that nothing was left to undo.
void rollBack(Database& db)
{
    if (!ExecuteStructure(db, QStringLiteral("ROLLBACK")))
        qCDebug(lcCreate) << "no transaction left to roll back";
}

// SQLite quietly opens a file it may not write read-only, and it needs the folder for its journal.
// A write is tried and taken back whole, so that the file stays as it was. *userVersion gets the
// file's user version, read on the way.
std::optional<EngineError> writeRefused(Database& db, qint64* userVersion)
{
    EngineError error;
    if (!ExecuteStructure(db, QStringLiteral("BEGIN IMMEDIATE"), &error))
        return error;
    qint64 version = 0;
    {
        QSqlQuery current(db.connection());
        if (!current.exec(QStringLiteral("PRAGMA user_version")) || !current.next()) {
            error = { current.lastError().nativeErrorCode(), current.lastError().databaseText() };
            rollBack(db);
            return error;
        }
        version = current.value(0).toLongLong();
    }
    *userVersion = version;
    const bool wrote = ExecuteStructure(db, QStringLiteral("PRAGMA user_version = %1").arg(version), &error);
    EngineError rollbackError;
    const bool undone = ExecuteStructure(db, QStringLiteral("ROLLBACK"), &rollbackError);
    if (!wrote)
        return error;
    if (!undone)
        return rollbackError;
    return std::nullopt;
}

void checkFailed(Prompt& prompt)
{
    showError(prompt,
        QStringLiteral("Возникли непредвиденные ошибки при проверке файла базы данных на соответствие "
                       "формату. Продолжение работы с этим файлом невозможно."));
}

// A version part as stored: the number at the start of "0" followed by the value's text, so that
// an empty column counts as 0.
double versionPart(const QVariant& value)
{
    static const QRegularExpression leadingNumber(QStringLiteral("^\\d+(\\.\\d*)?"));
    const QString text = QStringLiteral("0") + (value.isNull() ? QString() : value.toString().trimmed());
    return leadingNumber.match(text).captured(0).toDouble();
}

// The version stamped in the first INF row; nullopt when it cannot be read (no table, columns or row).
std::optional<double> fileVersion(Database& db)
{
    auto q = Sql::select(db, QStringLiteral("SELECT appMajor, appMinor, appRevision FROM INF ORDER BY rowid LIMIT 1"));
    if (!q || !q->next())
        return std::nullopt;
    return versionPart(q->value(0)) * 1000000.0 + versionPart(q->value(1)) * 1000.0 + versionPart(q->value(2));
}

// A refusal of the system, not the engine's: no engine number, the reason in Russian.
EngineError systemError(std::error_code code)
{
    return { QString(), SystemErrors::reason(code) };
}

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

// The base tables and the empty INF row, in one transaction on a connection of their own.
bool writeBaseTables(const QString& path, EngineError* error)
{
    Database::Options options;
    options.create = true;
    Database::Failure failure;
    std::unique_ptr<Database> db = Database::open(path, options, failure);
    if (!db) {
        *error = { QString::number(failure.code), failure.description };
        return false;
    }
    bool ok = ExecuteStructure(*db, QStringLiteral("BEGIN"), error);
    for (int position = 1; ok && position <= Schema::BaseTableCount; ++position)
        ok = CreateTable(*db, Schema::baseTable(position), error);
    ok = ok && ExecuteStructure(*db, QStringLiteral("INSERT INTO INF DEFAULT VALUES"), error)
        && ExecuteStructure(*db, QStringLiteral("COMMIT"), error);
    if (!ok)
        rollBack(*db);
    return ok;
}

// Puts the finished file in place without replacing one that appeared at `target` meanwhile: a
// hard link fails when the target exists; a file system without hard links gets a plain rename.
bool moveIntoPlace(const QString& temporary, const QString& target, EngineError* error)
{
    // Never into a database of this copy or another, whatever name reaches it.
    if (const QString refusal = DatabaseHold::writeRefusal(target); !refusal.isEmpty()) {
        *error = { QString(), refusal };
        return false;
    }
    std::error_code code;
    std::filesystem::create_hard_link(fsPath(temporary), fsPath(target), code);
    if (code && code != std::errc::file_exists) {
        if (QFileInfo::exists(target)) {
            code = std::make_error_code(std::errc::file_exists);
        } else {
            code.clear();
            std::filesystem::rename(fsPath(temporary), fsPath(target), code);
        }
    }
    if (code) {
        *error = systemError(code);
        return false;
    }
    return true;
}

} // namespace

std::unique_ptr<Database> OpenExclusive(Prompt& prompt, const QString& path)
{
    Database::Options options;
    options.exclusive = true;
    Database::Failure failure;
    std::unique_ptr<Database> db = Database::open(path, options, failure);
    if (!db)
        ReportOpenFailure(prompt, path, failure);
    return db;
}

void ReportOpenFailure(Prompt& prompt, const QString& path, const Database::Failure& failure)
{
    // Only a file in use gets the exclusive-use warning; a damaged file, a folder or a file that
    // is not a database is refused with the engine's own reason.
    if (failure.unheld)
        showError(prompt,
            QStringLiteral("Файл базы данных %1 не открыт: программа не может закрепить его за собой (%2), и другая "
                           "копия программы могла бы одновременно записывать в него. Поместите файл в папку на "
                           "локальном диске и запустите программу снова.")
                .arg(path, failure.description));
    else if (failure.openHere)
        prompt.message(QStringLiteral("Файл базы данных %1 не открыт второй раз: %2.").arg(path, failure.description),
            Prompt::Icon::Warning);
    else if (failure.heldElsewhere)
        // Named as the cause it is: closing "every program" says nothing of the copy that holds it.
        prompt.message(QStringLiteral("Файл базы данных %1 не открыт: %2. Закройте его в той копии программы, после "
                                      "чего запустите программу \"%3\" заново.")
                           .arg(path, DatabaseHold::heldElsewhereReason(), ApplicationTitle),
            Prompt::Icon::Warning);
    else if (failure.locked())
        inUse(prompt, path);
    else if (failure.readOnly())
        notWritable(prompt, path, { QString::number(failure.code), failure.description });
    else
        unexpected(prompt, { QString::number(failure.code), failure.description });
}

bool CreateDatabaseFile(const QString& path, Prompt& prompt, Settings* settings, const DatabaseFilling& fill)
{
    // SQLite would open an existing file as well; a new database is never written over one, and the
    // file found is never opened here: it may be this program's own open database.
    if (RefuseExistingFile(prompt, path))
        return false;
    RemoveTemporaryLeftoversIn(settings, QFileInfo(path).absolutePath());
    // The database holds the users' password hashes and every document: the file is made readable by
    // its owner only (the engine gives its journals the same permissions). Whatever fails, it goes.
    StagedFile temporary(settings, path);
    EngineError error;
    if (!temporary.create(&error.description) || !writeBaseTables(temporary.path(), &error)) {
        creationFailed(prompt, error);
        return false;
    }
    if (fill && !fill(temporary.path()))
        return false;
    // Another copy may have put its new database there while this one filled its own: this one is
    // then the later copy, refused as any second copy is.
    if (RefuseExistingFile(prompt, path))
        return false;
    const bool placed = moveIntoPlace(temporary.path(), path, &error);
    if (!placed && RefuseExistingFile(prompt, path))
        return false;
    if (!placed)
        creationFailed(prompt, error);
    return placed;
}

bool RefuseExistingFile(Prompt& prompt, const QString& path)
{
    const QFileInfo found(path);
    // A link that leads nowhere is a name taken as well.
    if (!found.exists() && !found.isSymLink())
        return false;
    QString reason = DatabaseHold::writeRefusal(path);
    if (reason.isEmpty())
        reason = SystemErrors::reason(std::make_error_code(std::errc::file_exists));
    prompt.message(QStringLiteral("Новую базу данных нельзя создать в файле %1: %2. Для новой базы данных выберите "
                                  "имя файла, которого еще нет.")
                       .arg(QDir::toNativeSeparators(path), reason),
        Prompt::Icon::Warning);
    return true;
}

namespace {

// Tables with at most one index get an index on each link field (a name beginning with "id" and
// longer than that), named like the field. Failing statements are skipped.
void indexLinkFields(Database& db)
{
    const auto tables = SchemaCatalog::tableNames(db);
    if (!tables)
        return;
    TransactionGuard guard(db);
    if (!guard.active())
        return;
    for (const QString& table : *tables) {
        const auto indexes = SchemaCatalog::indexes(db, table);
        const auto columns = SchemaCatalog::columns(db, table);
        if (!indexes || !columns || indexes->size() > 1)
            continue;
        for (const FieldDeclaration& column : *columns) {
            if (column.name.size() <= 2 || !column.name.startsWith(QLatin1String("id"), Qt::CaseInsensitive))
                continue;
            // Made by an earlier open (a table whose only index is on its link field).
            if (!indexes->isEmpty() && indexes->first().name.compare(column.name, Qt::CaseInsensitive) == 0)
                continue;
            // A link field whose index cannot be made is left without one (logged); the table works.
            if (!ExecuteStructure(
                    db, SchemaCatalog::createIndexStatement(table, { column.name, QLatin1Char('+') + column.name })))
                continue;
        }
    }
    if (!guard.commit())
        qCWarning(lcCreate) << "the indexes of link fields were not written";
}

// A stamp that fails is skipped: the next open writes it again. A file already stamped is not
// written, so that opening an up-to-date file changes nothing on the disk (and waits for no sync).
void stampVersion(Database& db)
{
    if (!Sql::execute(db,
            QStringLiteral("UPDATE INF SET appMajor = ?, appMinor = ?, appRevision = ? "
                           "WHERE rowid = (SELECT rowid FROM INF ORDER BY rowid LIMIT 1) "
                           "AND (appMajor IS NOT ? OR appMinor IS NOT ? OR appRevision IS NOT ?)"),
            { Version::Major, Version::Minor, Version::Revision, Version::Major, Version::Minor, Version::Revision }))
        qCWarning(lcCreate) << "the version stamp was not written";
}

// Notes in the file that its structure is the one this program has just verified or written, so
// that the next open skips the work. Not kept, the next open does it all again: nothing is lost.
void keepFingerprint(Database& db)
{
    const auto current = VerifiedStructure::fingerprint(db);
    if (!current || VerifiedStructure::storedFingerprint(db) == current)
        return;
    if (!VerifiedStructure::storeFingerprint(db, *current))
        qCWarning(lcCreate) << "the fingerprint of the verified structure was not kept";
}

// The file's structure is the one an open of this program verified last: nothing to check or add.
bool verifiedBefore(Database& db, qint64 stored)
{
    return stored != 0 && VerifiedStructure::fingerprint(db) == stored;
}

// The first open of a file create mode has just written: its final structure and first rows at
// once, in one transaction, stamped and verified.
bool writeNewFileStructure(Database& db, Prompt& prompt)
{
    EngineError error;
    if (!ExecuteStructure(db, QStringLiteral("BEGIN"), &error)) {
        unexpected(prompt, error);
        return false;
    }
    if (!VerifiedStructure::writeNewFileStructure(db, &error)) {
        rollBack(db);
        unexpected(prompt, error);
        return false;
    }
    stampVersion(db);
    keepFingerprint(db);
    if (!ExecuteStructure(db, QStringLiteral("COMMIT"), &error)) {
        unexpected(prompt, error);
        rollBack(db);
        return false;
    }
    return true;
}

// The repair of number texts in a transaction of its own: written whole or not at all.
bool repairNumberTextsAlone(Database& db, Prompt& prompt)
{
    EngineError error;
    if (!ExecuteStructure(db, QStringLiteral("BEGIN"), &error)) {
        unexpected(prompt, error);
        return false;
    }
    if (!RepairNumberTexts(db, prompt)) {
        rollBack(db);
        return false;
    }
    if (!ExecuteStructure(db, QStringLiteral("COMMIT"), &error)) {
        unexpected(prompt, error);
        rollBack(db);
        return false;
    }
    return true;
}

bool openMode(const QString& path, Prompt& prompt)
{
    if (!QFileInfo::exists(path)) {
        showError(prompt, QStringLiteral("Файл базы данных %1 не найден!").arg(path));
        return false;
    }
    std::unique_ptr<Database> db = OpenExclusive(prompt, path);
    if (!db)
        return false;
    // The write test takes back what it wrote, and an open of a verified file writes nothing that
    // must reach the disk: neither waits for the disk. The upgrade is written with the syncs again.
    const LookupResult synchronous
        = LookupValue(db.get(), QStringLiteral("PRAGMA synchronous"), QStringLiteral("synchronous"));
    if (!synchronous.hasValue() || !ExecuteStructure(*db, QStringLiteral("PRAGMA synchronous = OFF"))) {
        checkFailed(prompt);
        return false;
    }
    qint64 stored = 0;
    if (const auto refused = writeRefused(*db, &stored)) {
        notWritable(prompt, path, *refused);
        return false;
    }

    // A file written by a newer program is still opened, but keeps its stamp.
    bool newer = false;
    const auto version = fileVersion(*db);
    if (version && *version > Version::Number) {
        newer = true;
        prompt.message(QStringLiteral("Версия базы данных новее, чем версия программы. Для работы с этой базой "
                                      "рекомендуется обновить программу."),
            Prompt::Icon::Information);
    }

    const bool stamped = !newer && version && *version == Version::Number;
    const auto syncsBack = [&] {
        if (ExecuteStructure(*db, QStringLiteral("PRAGMA synchronous = %1").arg(synchronous.value().toInt())))
            return true;
        checkFailed(prompt);
        return false;
    };
    if (stamped && verifiedBefore(*db, stored)) {
        // Texts in number columns may have been written since the structure was verified (an import, an
        // older copy): they are repaired whenever one is found, all or nothing.
        const std::optional<bool> texts = HasNumberTexts(*db);
        if (!texts) {
            checkFailed(prompt);
            return false;
        }
        if (*texts && !(syncsBack() && repairNumberTextsAlone(*db, prompt)))
            return false;
        // Only the energy shares look at rows; menu types made since the last open get theirs.
        return CloseEnergyShares(*db, prompt, false);
    }
    if (!syncsBack())
        return false;
    if (VerifiedStructure::isUntouchedNewFile(*db))
        return writeNewFileStructure(*db, prompt);

    for (int position = 1; position <= Schema::BaseTableCount; ++position) {
        const StructureCheckResult result = CheckBaseTable(*db, Schema::baseTable(position));
        if (result.outcome == StructureCheckResult::Outcome::Failed) {
            checkFailed(prompt);
            return false;
        }
        if (result.outcome == StructureCheckResult::Outcome::Mismatch) {
            showError(prompt, result.message);
            return false;
        }
    }

    // The upgrade is written as one transaction, with each table, column and conversion in a nested
    // one of its own. What was done before a refusal is still committed, so the next open goes on
    // from there; an interrupted program leaves the file as it was before the open.
    EngineError error;
    if (!ExecuteStructure(*db, QStringLiteral("BEGIN"), &error)) {
        unexpected(prompt, error);
        return false;
    }
    bool departmentsAdded = false;
    bool ok = CreateMissingFurtherTables(*db, prompt)
        && AddLaterColumns(*db, prompt, LaterColumns::StepCount, &departmentsAdded)
        && CloseEnergyShares(*db, prompt, departmentsAdded) && RetypeColumns(*db, prompt)
        && RepairNumberTexts(*db, prompt);
    if (ok) {
        indexLinkFields(*db);
        CreateFurtherIndexes(*db);
        IndexNumberTexts(*db);
        // The balances read the lots' running totals: a file that cannot keep them is not opened.
        ok = LotTotals::ensure(*db) && UpdateStoreIndexes(*db);
        if (!ok)
            checkFailed(prompt);
        else if (!newer)
            stampVersion(*db);
    }
    if (ok && !newer)
        keepFingerprint(*db);
    // A write that fails at the end (a full disk) undoes the whole upgrade: the file must not be
    // taken as up to date.
    if (!ExecuteStructure(*db, QStringLiteral("COMMIT"), &error)) {
        if (ok)
            unexpected(prompt, error);
        rollBack(*db);
        return false;
    }
    return ok;
}

} // namespace

QString UnexpectedErrorText(const QString& description)
{
    return QStringLiteral("Произошла непредвиденная ошибка. ") + description;
}

bool OpenOrCreateDatabase(const QString& path, bool createNew, Prompt& prompt)
{
    return createNew ? CreateDatabaseFile(path, prompt, nullptr) : openMode(path, prompt);
}
