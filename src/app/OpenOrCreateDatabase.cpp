#include "app/OpenOrCreateDatabase.h"

#include "app/ColumnRetyping.h"
#include "app/LaterColumns.h"
#include "app/SchemaCatalog.h"
#include "app/StructureCheck.h"
#include "app/TableDeclaration.h"
#include "common/Database.h"
#include "common/Prompt.h"
#include "common/Sql.h"
#include "common/Version.h"
#include "store/LotTotals.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>
#include <memory>

namespace {

// The application title, as the exclusive-use warning names it.
const QString kProductName = QStringLiteral("Едокрон");

void showError(Prompt& prompt, const QString& text)
{
    prompt.message(text, Prompt::Icon::Critical);
}

void creationFailed(Prompt& prompt, const EngineError& error)
{
    showError(prompt,
        QStringLiteral("Произошла непредвиденная ошибка при создании файла базы данных: %1 %2")
            .arg(error.number, error.description));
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

bool createMode(const QString& path, Prompt& prompt)
{
    // SQLite would open an existing file as well; a new database is never written over one.
    if (QFileInfo::exists(path)) {
        creationFailed(prompt, { QStringLiteral("14"), QStringLiteral("database file already exists") });
        return false;
    }
    Database::Options options;
    options.create = true;
    QString openError;
    std::unique_ptr<Database> db = Database::open(path, options, &openError);
    if (!db) {
        creationFailed(prompt, { QStringLiteral("14"), openError });
        return false;
    }
    // All or nothing: a file that failed half-way is removed rather than left for the next open to refuse.
    EngineError error;
    bool ok = false;
    {
        TransactionGuard guard(*db);
        ok = guard.active();
        for (int position = 1; ok && position <= Schema::BaseTableCount; ++position)
            ok = CreateTable(*db, Schema::baseTable(position), &error);
        ok = ok && ExecuteStructure(*db, QStringLiteral("INSERT INTO INF DEFAULT VALUES"), &error);
        ok = ok && guard.commit();
    }
    db.reset();
    if (!ok) {
        if (error.description.isEmpty())
            error.description = QStringLiteral("transaction failed");
        creationFailed(prompt, error);
        QFile::remove(path);
    }
    return ok;
}

// Tables with at most one index get an index on each link field (a name beginning with "id" and
// longer than that), named like the field. Failing statements are skipped.
void indexLinkFields(Database& db)
{
    const auto tables = SchemaCatalog::tableNames(db);
    if (!tables)
        return;
    TransactionGuard guard(db);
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
            static_cast<void>(ExecuteStructure(
                db, SchemaCatalog::createIndexStatement(table, { column.name, QLatin1Char('+') + column.name })));
        }
    }
    // These indexes only serve speed; a failure is logged and the file works without them.
    static_cast<void>(guard.commit());
}

void stampVersion(Database& db)
{
    static_cast<void>(Sql::execute(db,
        QStringLiteral("UPDATE INF SET appMajor = ?, appMinor = ?, appRevision = ? "
                       "WHERE rowid = (SELECT rowid FROM INF ORDER BY rowid LIMIT 1)"),
        { Version::Major, Version::Minor, Version::Revision }));
}

bool openMode(const QString& path, Prompt& prompt)
{
    if (!QFileInfo::exists(path)) {
        showError(prompt, QStringLiteral("Файл базы данных %1 не найден!").arg(path));
        return false;
    }
    Database::Options options;
    options.exclusive = true;
    std::unique_ptr<Database> db = Database::open(path, options);
    if (!db) {
        prompt.message(
            QStringLiteral("Для открытия базы данных: %1 требуется монопольный доступ. Закройте все программы, "
                           "использующие эту базу данных, после чего запустите программу \"%2\" заново.")
                .arg(path, kProductName),
            Prompt::Icon::Warning);
        return false;
    }

    // A file written by a newer program is still opened, but keeps its stamp.
    bool newer = false;
    if (const auto version = fileVersion(*db); version && *version > Version::Number) {
        newer = true;
        prompt.message(QStringLiteral("Версия базы данных новее, чем версия программы. Для работы с этой базой "
                                      "рекомендуется обновить программу."),
            Prompt::Icon::Information);
    }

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
    TransactionGuard upgrade(*db);
    bool departmentsAdded = false;
    bool ok = CreateMissingFurtherTables(*db, prompt)
        && AddLaterColumns(*db, prompt, LaterColumns::StepCount, &departmentsAdded)
        && CloseEnergyShares(*db, prompt, departmentsAdded) && RetypeColumns(*db, prompt);
    if (ok) {
        indexLinkFields(*db);
        CreateFurtherIndexes(*db);
        // The balances read the lots' running totals: a file that cannot keep them is not opened.
        ok = LotTotals::ensure(*db);
        if (!ok)
            checkFailed(prompt);
        else if (!newer)
            stampVersion(*db);
    }
    // A write that fails at the end (a full disk) undoes the whole upgrade: the file must not be
    // taken as up to date.
    if (upgrade.active() && !upgrade.commit()) {
        if (ok)
            checkFailed(prompt);
        return false;
    }
    return ok;
}

} // namespace

bool OpenOrCreateDatabase(const QString& path, bool createNew, Prompt& prompt)
{
    return createNew ? createMode(path, prompt) : openMode(path, prompt);
}
