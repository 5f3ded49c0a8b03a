#include "imports/ImportStore.h"

#include "sql/Database.h"
#include "sql/SqlCache.h"
#include "sql/SqlRows.h"

#include <QSqlError>
#include <QStringList>
#include <sqlite3.h>

namespace {

// The kinds of value bound here as the Qt driver binds them: SQLite's own types. Any other kind
// (dates, times, bytes, ...) goes through the driver, which has its own forms for them.
bool plainValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
    case QMetaType::Int:
    case QMetaType::Bool:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::QString:
        return true;
    default:
        return false;
    }
}

// A column's value as a key, as the driver's value of it would give one (QVariant::toLongLong).
qint64 keyOf(sqlite3_stmt* statement, int column)
{
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return sqlite3_column_int64(statement, column);
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(statement, column)).toLongLong();
    case SQLITE_TEXT:
        return QVariant(QString::fromUtf16(static_cast<const char16_t*>(sqlite3_column_text16(statement, column)),
                            sqlite3_column_bytes16(statement, column) / static_cast<int>(sizeof(char16_t))))
            .toLongLong();
    default:
        return 0;
    }
}

ImportAborted refused(const QSqlError& error, const QString& sql)
{
    const QString text = error.text();
    return { sql.isEmpty() ? text : text + QStringLiteral(" (") + sql + u')', error.nativeErrorCode(),
        error.databaseText().isEmpty() ? text : error.databaseText() };
}

} // namespace

ImportStore::ImportStore(Database& db)
    : m_db(db)
{
}

ImportStore::~ImportStore()
{
    // Through the cache held, which outlives the connection: a statement of a closed one was finalised
    // by it, and handing it back does nothing.
    if (m_cache)
        for (auto it = m_taken.cbegin(); it != m_taken.cend(); ++it)
            m_cache->giveRaw(it.key(), it.value());
}

sqlite3_stmt* ImportStore::statement(const QString& sql)
{
    if (!m_cache)
        m_cache = m_db.statementCache();
    if (!m_cache || m_cache->isClosed())
        return nullptr;
    const auto it = m_taken.constFind(sql);
    if (it != m_taken.cend())
        return *it;
    sqlite3_stmt* taken = m_cache->takeRaw(sql, nullptr);
    if (taken)
        m_taken.insert(sql, taken);
    return taken;
}

QString ImportStore::fold(const QString& name)
{
    // The dialect registers QString::toLower as SQL lower(); the same folding keys the indexes.
    return name.toLower();
}

QSqlQuery& ImportStore::query(const QString& sql, const QVariantList& params)
{
    auto& slot = m_statements[sql];
    if (!slot) {
        slot = std::make_shared<QSqlQuery>(m_db.connection());
        slot->setForwardOnly(true);
        if (!slot->prepare(sql)) {
            const QSqlError why = slot->lastError();
            m_statements.remove(sql);
            throw refused(why, sql);
        }
    }
    QSqlQuery& q = *slot;
    q.finish();
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params[i]);
    if (!q.exec())
        throw refused(q.lastError(), sql);
    return q;
}

bool ImportStore::runPlain(const QString& sql, const QVariantList& params, qint64* first)
{
    for (const QVariant& value : params)
        if (!plainValue(value))
            return false;
    sqlite3_stmt* statement = this->statement(sql);
    if (!statement)
        return false;
    // Reset however the run ends, so that it holds no lock, no row and no value.
    const std::unique_ptr<sqlite3_stmt, void (*)(sqlite3_stmt*)> held(statement, [](sqlite3_stmt* s) {
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
    });
    if (sqlite3_bind_parameter_count(statement) != params.size())
        return false;
    for (int i = 0; i < params.size(); ++i)
        if (Sql::bindAsDriver(statement, i + 1, params[i]) != SQLITE_OK)
            return false;
    const int stepped = sqlite3_step(statement);
    if (stepped == SQLITE_ROW || stepped == SQLITE_DONE) {
        if (first)
            *first = stepped == SQLITE_ROW ? keyOf(statement, 0) : 0;
        return true;
    }
    // As the driver reports it: the code the reset gives and the engine's text.
    const int code = sqlite3_reset(statement);
    const QString text = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(statement)));
    throw ImportAborted { text + QStringLiteral(" Unable to fetch row (") + sql + u')', QString::number(code), text };
}

void ImportStore::exec(const QString& sql, const QVariantList& params)
{
    if (!runPlain(sql, params))
        query(sql, params).finish();
}

qint64 ImportStore::firstId(const QString& sql, const QVariantList& params)
{
    qint64 id = 0;
    if (runPlain(sql, params, &id))
        return id;
    QSqlQuery& q = query(sql, params);
    if (q.next())
        id = q.value(0).toLongLong();
    else if (q.lastError().isValid())
        throw refused(q.lastError(), sql);
    q.finish();
    return id;
}

ImportStore::InsertShape& ImportStore::shapeOf(const QString& table, const ImportRow& values)
{
    size_t hash = qHash(table);
    for (const auto& [column, value] : values)
        hash = hash * 31 + qHash(column);
    QList<InsertShape>& shapes = m_shapes[hash];
    InsertShape* shape = nullptr;
    for (InsertShape& candidate : shapes) {
        if (candidate.table != table || candidate.columns.size() != values.size())
            continue;
        bool same = true;
        for (qsizetype i = 0; i < values.size() && same; ++i)
            same = candidate.columns[i] == values[i].first;
        if (same) {
            shape = &candidate;
            break;
        }
    }
    if (!shape) {
        InsertShape made;
        made.table = table;
        QStringList marks;
        for (const auto& [column, value] : values) {
            made.columns << column;
            marks << QStringLiteral("?");
        }
        made.sql = values.isEmpty()
            ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
            : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                  .arg(table, made.columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
        // Never the generation of now: its indexes are looked up on first use.
        made.generation = m_generation + 1;
        shapes.append(made);
        shape = &shapes.last();
    }
    if (shape->generation != m_generation) {
        // The name indexes already read of this table, by column.
        shape->indexes.clear();
        const QString prefix = table.toLower() + u'.';
        for (const QString& column : std::as_const(shape->columns)) {
            auto index = m_indexes.find(prefix + column.toLower());
            shape->indexes << (index == m_indexes.end() ? nullptr : &*index);
        }
        shape->generation = m_generation;
    }
    return *shape;
}

qint64 ImportStore::insert(const QString& table, const ImportRow& values)
{
    InsertShape& shape = shapeOf(table, values);
    QVariantList params;
    params.reserve(values.size());
    for (const auto& [column, value] : values)
        params << value;
    qint64 id = 0;
    if (runPlain(shape.sql, params)) {
        id = sqlite3_last_insert_rowid(m_db.handle());
    } else {
        QSqlQuery& q = query(shape.sql, params);
        id = q.lastInsertId().toLongLong();
        q.finish();
    }
    if (id <= 0)
        throw ImportAborted { QStringLiteral("no key for the row added to ") + table, {}, {} };
    // The name indexes already read of this table learn the new row.
    for (qsizetype i = 0; i < values.size(); ++i) {
        NameIndex* index = shape.indexes[i];
        const QVariant& value = values[i].second;
        if (index && !value.isNull())
            (*index)[fold(value.toString())].append(id);
    }
    return id;
}

ImportStore::NameIndex& ImportStore::index(const QString& table, const QString& column)
{
    const QString key = table.toLower() + u'.' + column.toLower();
    auto it = m_indexes.find(key);
    if (it != m_indexes.end())
        return *it;
    QHash<QString, QList<qint64>> names;
    // Keys read through the dialect's lower(), each name's rows by key: the first is the "first row".
    QSqlQuery& q = query(
        QStringLiteral("SELECT rowid, lower(%1) FROM %2 WHERE %1 IS NOT NULL ORDER BY rowid").arg(column, table));
    while (q.next())
        names[q.value(1).toString()].append(q.value(0).toLongLong());
    if (q.lastError().isValid())
        throw refused(q.lastError(), QString());
    q.finish();
    ++m_generation;
    return *m_indexes.insert(key, names);
}

qint64 ImportStore::idByName(const QString& table, const QString& column, const QString& name)
{
    const auto& names = index(table, column);
    const auto it = names.constFind(fold(name));
    return it == names.constEnd() || it->isEmpty() ? 0 : it->first();
}

QList<qint64> ImportStore::idsByName(const QString& table, const QString& column, const QString& name)
{
    return index(table, column).value(fold(name));
}

void ImportStore::remember(const QString& table, const QString& column, const QString& name, qint64 id)
{
    QList<qint64>& ids = index(table, column)[fold(name)];
    if (!ids.contains(id))
        ids.append(id);
}

void ImportStore::forget()
{
    m_indexes.clear();
    ++m_generation;
}
