#include "database/VerifiedStructure.h"

#include "database/SchemaCatalog.h"
#include "database/StructureCheck.h"
#include "database/TableDeclaration.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <QCryptographicHash>
#include <QLoggingCategory>
#include <QSqlQuery>
#include <QStringList>
#include <sqlite3.h>

Q_LOGGING_CATEGORY(lcVerified, "edokron.structure.verified")

namespace VerifiedStructure {

// Written out from a new file brought up to date step by step (see NewFileScript.cpp).
extern const char kNewFileStatements[];

namespace {

// The catalogue as the file keeps it, without the engine's own tables and automatic indexes.
std::optional<QStringList> catalogueStatements(Database& db)
{
    QStringList statements;
    if (!Sql::forEachRow(db,
            QStringLiteral("SELECT sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite\\_%' "
                           "ESCAPE '\\' ORDER BY rowid"),
            {}, [&](const QSqlQuery& row) { statements.append(row.value(0).toString()); }))
        return std::nullopt;
    return statements;
}

const TableDeclaration* infDeclaration()
{
    for (int position = 1; position <= Schema::BaseTableCount; ++position)
        if (Schema::baseTable(position).CurrentTableName == QLatin1String("INF"))
            return &Schema::baseTable(position);
    return nullptr;
}

// One row per question: each must give 1 for a file that create mode has just written.
QString untouchedRowsQuery()
{
    QStringList checks;
    for (int position = 1; position <= Schema::BaseTableCount; ++position) {
        const TableDeclaration& table = Schema::baseTable(position);
        if (table.CurrentTableName != QLatin1String("INF"))
            checks.append(
                QStringLiteral("NOT EXISTS (SELECT 1 FROM %1)").arg(SchemaCatalog::identifier(table.CurrentTableName)));
    }
    // The INF row holds its key 1 and nothing else; the engine counted that one key.
    QStringList empty;
    QString key;
    if (const TableDeclaration* inf = infDeclaration())
        for (const FieldDeclaration& field : inf->fields) {
            if (field.attributes == FieldAttribute::Counter)
                key = SchemaCatalog::identifier(field.name);
            else
                empty.append(SchemaCatalog::identifier(field.name) + QStringLiteral(" IS NULL"));
        }
    if (key.isEmpty())
        return {};
    empty.prepend(key + QStringLiteral(" = 1"));
    checks.append(
        QStringLiteral("(SELECT count(*) = 1 AND sum(%1) = 1 FROM INF)").arg(empty.join(QStringLiteral(" AND "))));
    checks.append(QStringLiteral("(SELECT count(*) = 1 AND sum(name = 'INF' AND seq = 1) = 1 FROM sqlite_sequence)"));
    return QStringLiteral("SELECT ") + checks.join(QStringLiteral(" AND ")) + QStringLiteral(" AS untouched");
}

} // namespace

QByteArray newFileScript()
{
    return QByteArray::fromRawData(kNewFileStatements, static_cast<qsizetype>(qstrlen(kNewFileStatements)));
}

bool isUntouchedNewFile(Database& db)
{
    QStringList expected;
    for (int position = 1; position <= Schema::BaseTableCount; ++position)
        expected.append(SchemaCatalog::createTableStatements(Schema::baseTable(position)));
    const auto present = catalogueStatements(db);
    if (!present || *present != expected)
        return false;
    const QString query = untouchedRowsQuery();
    if (query.isEmpty())
        return false;
    const LookupResult untouched = LookupValue(&db, query, QStringLiteral("untouched"));
    return untouched.hasValue() && untouched.value().toInt() == 1;
}

bool writeNewFileStructure(Database& db, EngineError* error)
{
    for (int position = 1; position <= Schema::BaseTableCount; ++position)
        if (!ExecuteStructure(db,
                QStringLiteral("DROP TABLE %1")
                    .arg(SchemaCatalog::identifier(Schema::baseTable(position).CurrentTableName)),
                error))
            return false;
    sqlite3* engine = db.handle();
    char* message = nullptr;
    const int code = engine ? sqlite3_exec(engine, kNewFileStatements, nullptr, nullptr, &message) : SQLITE_MISUSE;
    if (code == SQLITE_OK)
        return true;
    const QString text = QString::fromUtf8(message ? message : sqlite3_errstr(code));
    sqlite3_free(message);
    qCWarning(lcVerified).noquote() << "the structure of the new file was not written:" << text;
    if (error)
        *error = { QString::number(code), text };
    return false;
}

std::optional<qint32> fingerprint(Database& db)
{
    // It tells a changed catalogue from the one verified, nothing more: whoever may write the file
    // may change anything in it anyway. The program's side: any change of what it makes or checks
    // changes its script.
    static const QByteArray program = QCryptographicHash::hash(newFileScript(), QCryptographicHash::Blake2b_160);
    QCryptographicHash hash(QCryptographicHash::Blake2b_160);
    hash.addData(program);
    // Read straight from the engine: the catalogue's text goes into the hash without a copy.
    sqlite3* engine = db.handle();
    sqlite3_stmt* statement = nullptr;
    if (!engine
        || sqlite3_prepare_v2(
               engine, "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY rowid", -1, &statement, nullptr)
            != SQLITE_OK) {
        qCWarning(lcVerified).noquote() << "the catalogue cannot be read:"
                                        << (engine ? sqlite3_errmsg(engine) : "no connection");
        return std::nullopt;
    }
    int code = SQLITE_ROW;
    while ((code = sqlite3_step(statement)) == SQLITE_ROW) {
        for (int column = 0; column < 4; ++column) {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            hash.addData(QByteArrayView(text, sqlite3_column_bytes(statement, column)));
            hash.addData(QByteArrayView(column < 3 ? "\x1f" : "\x1e", 1));
        }
    }
    sqlite3_finalize(statement);
    if (code != SQLITE_DONE) {
        qCWarning(lcVerified).noquote() << "the catalogue cannot be read:" << sqlite3_errmsg(engine);
        return std::nullopt;
    }
    const QByteArray digest = hash.result();
    qint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = static_cast<qint32>((static_cast<quint32>(value) << 8) | static_cast<quint8>(digest[i]));
    // 0 is the mark of a file no open has verified.
    return value == 0 ? 1 : value;
}

std::optional<qint32> storedFingerprint(Database& db)
{
    const LookupResult stored = LookupValue(&db, QStringLiteral("PRAGMA user_version"), QStringLiteral("user_version"));
    if (!stored.hasValue())
        return std::nullopt;
    return static_cast<qint32>(stored.value().toLongLong());
}

bool storeFingerprint(Database& db, qint32 value)
{
    // A pragma takes no bound value; the number is the program's own.
    return ExecuteStructure(db, QStringLiteral("PRAGMA user_version = %1").arg(value));
}

} // namespace VerifiedStructure
