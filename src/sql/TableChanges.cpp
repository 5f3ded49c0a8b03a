#include "sql/TableChanges.h"

#include "sql/Database.h"
#include "sql/SqlRows.h"

#include <QLoggingCategory>
#include <sqlite3.h>

Q_LOGGING_CATEGORY(lcChanges, "edokron.sql.changes")

namespace {

const char kCountFunction[] = "edokron_table_written";

// Called by the temporary triggers: counts one write under the trigger's number.
void countWrite(sqlite3_context* context, int, sqlite3_value** argv)
{
    auto* state = static_cast<TableChangeState*>(sqlite3_user_data(context));
    const sqlite3_int64 index = sqlite3_value_int64(argv[0]);
    if (index >= 0 && static_cast<size_t>(index) < state->writes.size())
        ++state->writes[static_cast<size_t>(index)];
    sqlite3_result_null(context);
}

QString quoted(const QString& name)
{
    QString text = name;
    return QLatin1Char('"') + text.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

bool run(sqlite3* handle, const QString& sql)
{
    char* message = nullptr;
    const int code = sqlite3_exec(handle, sql.toUtf8().constData(), nullptr, nullptr, &message);
    if (code != SQLITE_OK) {
        qCWarning(lcChanges) << "counting writes failed:" << sql << (message ? message : "");
        sqlite3_free(message);
        return false;
    }
    return true;
}

// The three triggers of a watched table, made when missing (a table dropped and made again loses
// them), as statements to run.
QString triggerStatements(const WatchedTable& table, qsizetype index)
{
    const QString body = QStringLiteral("BEGIN SELECT %1(%2); END").arg(QLatin1String(kCountFunction)).arg(index);
    const QString name = QStringLiteral("edokron_written_%1").arg(index);
    QStringList quotedColumns;
    for (const QString& column : table.columns)
        quotedColumns.append(quoted(column));
    const QString update = quotedColumns.isEmpty()
        ? QStringLiteral("UPDATE")
        : QStringLiteral("UPDATE OF ") + quotedColumns.join(QLatin1Char(','));
    const QString on = QStringLiteral("main.") + quoted(table.table);
    return QStringLiteral("CREATE TEMP TRIGGER IF NOT EXISTS %1_i AFTER INSERT ON %2 %3;"
                          "CREATE TEMP TRIGGER IF NOT EXISTS %1_u AFTER %4 ON %2 %3;"
                          "CREATE TEMP TRIGGER IF NOT EXISTS %1_d AFTER DELETE ON %2 %3;")
        .arg(name, on, body, update);
}

QString keyOf(const WatchedTable& table)
{
    return table.table.toLower() + QLatin1Char(':') + table.columns.join(QLatin1Char(',')).toLower();
}

WatchedTable tableOfKey(const QString& key)
{
    const QString columns = key.section(QLatin1Char(':'), 1);
    return { key.section(QLatin1Char(':'), 0, 0), columns.isEmpty() ? QStringList() : columns.split(QLatin1Char(',')) };
}

std::optional<qint64> pragma(Database& db, const QString& sql)
{
    std::optional<qint64> value;
    if (!Sql::forEachRawRow(db, sql, {}, [&](const Sql::RowReader& row) { value = row.int64(0); }))
        return std::nullopt;
    return value;
}

// The counting function registered and the triggers of `tables` made, all that are missing in one
// statement; with the schema changed since the last check, every trigger made before is made sure
// of too. The index of each table's counter goes to `indexes` when given. False when the counting
// cannot be set up (inside a transaction it is never set up: one rolled back would take the
// triggers with it).
bool ensureCounted(Database& db, sqlite3* handle, TableChangeState& state, const QList<WatchedTable>& tables,
    qint64 schema, QList<qsizetype>* indexes)
{
    if (!state.functionRegistered) {
        if (sqlite3_create_function(handle, kCountFunction, 1, SQLITE_UTF8, &state, countWrite, nullptr, nullptr)
            != SQLITE_OK)
            return false;
        state.functionRegistered = true;
    }
    QStringList added;
    QString statements;
    for (const WatchedTable& table : tables) {
        const QString key = keyOf(table);
        qsizetype index = state.keys.indexOf(key);
        if (index < 0) {
            index = added.indexOf(key);
            if (index < 0) {
                index = added.size();
                added.append(key);
                statements += triggerStatements(table, state.keys.size() + index);
            }
            index += state.keys.size();
        }
        if (indexes)
            indexes->append(index);
    }
    const bool schemaChanged = schema != state.checkedSchema;
    if (added.isEmpty() && !schemaChanged)
        return true;
    if (db.inTransaction())
        return false;
    // The structure changed: make sure no trigger went with a table that was dropped.
    if (schemaChanged)
        for (qsizetype i = 0; i < state.keys.size(); ++i)
            statements += triggerStatements(tableOfKey(state.keys[i]), i);
    // All or none: triggers made before a statement that fails would stand under numbers that other
    // tables take later, which would then count each other's writes.
    if (!run(handle,
            QStringLiteral("SAVEPOINT edokron_watch;") + statements + QStringLiteral("RELEASE edokron_watch;"))) {
        if (!sqlite3_get_autocommit(handle))
            static_cast<void>(run(handle, QStringLiteral("ROLLBACK TO edokron_watch; RELEASE edokron_watch;")));
        return false;
    }
    for (const QString& key : added) {
        state.keys.append(key);
        state.writes.push_back(0);
    }
    state.checkedSchema = schema;
    state.unwrittenChanges.reset();
    state.triggersMade = true;
    return true;
}

// While the connection has written nothing since its first stamp, the rows it has changed (taken as
// that stamp's); nullopt once it has written, or the triggers count.
std::optional<qint64> unwritten(sqlite3* handle, TableChangeState& state)
{
    if (state.triggersMade)
        return std::nullopt;
    const qint64 changes = sqlite3_total_changes64(handle);
    if (!state.unwrittenChanges)
        state.unwrittenChanges = changes;
    if (*state.unwrittenChanges != changes)
        return std::nullopt;
    return changes;
}

} // namespace

namespace TableChanges {

bool watch(Database& db, const QList<WatchedTable>& tables)
{
    sqlite3* handle = db.handle();
    if (!handle)
        return false;
    auto& state = db.tableChanges();
    if (!state)
        state = std::make_shared<TableChangeState>();
    const auto schema = pragma(db, QStringLiteral("PRAGMA main.schema_version"));
    if (!schema)
        return false;
    return unwritten(handle, *state) || ensureCounted(db, handle, *state, tables, *schema, nullptr);
}

std::optional<ChangeStamp> stamp(Database& db, const QList<WatchedTable>& tables)
{
    sqlite3* handle = db.handle();
    if (!handle)
        return std::nullopt;
    auto& state = db.tableChanges();
    if (!state)
        state = std::make_shared<TableChangeState>();
    const auto schema = pragma(db, QStringLiteral("PRAGMA main.schema_version"));
    const auto data = pragma(db, QStringLiteral("PRAGMA main.data_version"));
    if (!schema || !data)
        return std::nullopt;
    if (const auto changes = unwritten(handle, *state)) {
        ChangeStamp result;
        result.dataVersion = *data;
        result.schemaVersion = *schema;
        result.connectionChanges = *changes;
        return result;
    }
    QList<qsizetype> indexes;
    if (!ensureCounted(db, handle, *state, tables, *schema, &indexes))
        return std::nullopt;
    ChangeStamp result;
    for (qsizetype index : indexes)
        result.writes += state->writes[static_cast<size_t>(index)];
    result.dataVersion = *data;
    result.schemaVersion = *schema;
    return result;
}

std::shared_ptr<const void> findKept(Database& db, const QString& name)
{
    const auto& state = db.tableChanges();
    return state ? state->kept.value(name) : nullptr;
}

bool mayKeep(Database& db)
{
    return !db.inTransaction();
}

void storeKept(Database& db, const QString& name, std::shared_ptr<const void> data)
{
    auto& state = db.tableChanges();
    if (!state)
        state = std::make_shared<TableChangeState>();
    state->kept.insert(name, std::move(data));
}

} // namespace TableChanges
