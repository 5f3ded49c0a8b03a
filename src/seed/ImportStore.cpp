/*
 * Runs the SQL of an import over one connection and turns a refused statement into a thrown
 * ImportAborted. Statements go through query(), which keeps one prepared statement per SQL text,
 * so a result must be read before the same text runs again. Name look-ups go through index(),
 * which reads a column once and then answers from memory, while insert() and remember() add new
 * rows to those maps. After a rollback forget() has to be called, or look-ups can return keys of
 * rows that are gone.
 */
#include "seed/ImportStore.h"

#include "common/Database.h"

#include <QSqlError>
#include <QStringList>

namespace {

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

ImportStore::~ImportStore() = default;

QString ImportStore::fold(const QString& name)
{
    // The dialect registers QString::toLower as SQL lower(); the same folding keys the indexes.
    return name.toLower();
}

QSqlQuery& ImportStore::query(const QString& sql, const QVariantList& params)
{
    // Callers receive the QSqlQuery behind the shared_ptr, not the slot, so their reference
    // survives the map growing when other SQL is cached.
    auto& slot = m_statements[sql];
    if (!slot) {
        slot = std::make_shared<QSqlQuery>(m_db.connection());
        slot->setForwardOnly(true);
        if (!slot->prepare(sql)) {
            // The error is copied first because removing the slot destroys the query. A slot left
            // behind would make the next call skip prepare() and execute a statement that was
            // never prepared.
            const QSqlError why = slot->lastError();
            m_statements.remove(sql);
            throw refused(why, sql);
        }
    }
    QSqlQuery& q = *slot;
    // Releases the previous result before new values are bound; a caller still stepping through it
    // loses its rows.
    q.finish();
    for (int i = 0; i < params.size(); ++i)
        q.bindValue(i, params[i]);
    if (!q.exec())
        throw refused(q.lastError(), sql);
    return q;
}

void ImportStore::exec(const QString& sql, const QVariantList& params)
{
    query(sql, params).finish();
}

qint64 ImportStore::firstId(const QString& sql, const QVariantList& params)
{
    QSqlQuery& q = query(sql, params);
    qint64 id = 0;
    // next() returns false at the end of the rows and on an error alike, so lastError() separates
    // "no row" (0) from a failed read (an exception).
    if (q.next())
        id = q.value(0).toLongLong();
    else if (q.lastError().isValid())
        throw refused(q.lastError(), sql);
    q.finish();
    return id;
}

qint64 ImportStore::insert(const QString& table, const ImportRow& values)
{
    QStringList names;
    QStringList marks;
    QVariantList params;
    for (const auto& [column, value] : values) {
        names << column;
        marks << QStringLiteral("?");
        params << value;
    }
    const QString sql = values.isEmpty()
        ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)
        : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
              .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    QSqlQuery& q = query(sql, params);
    const qint64 id = q.lastInsertId().toLongLong();
    q.finish();
    if (id <= 0)
        throw ImportAborted { QStringLiteral("no key for the row added to ") + table, {}, {} };
    // The name indexes already read of this table learn the new row.
    const QString prefix = table.toLower() + u'.';
    for (const auto& [column, value] : values) {
        // An index not loaded yet is left alone, since it will read this row from the table
        // itself. Nulls are skipped here just as the SELECT in index() skips them.
        auto it = m_indexes.find(prefix + column.toLower());
        if (it != m_indexes.end() && !value.isNull())
            (*it)[fold(value.toString())].append(id);
    }
    return id;
}

QHash<QString, QList<qint64>>& ImportStore::index(const QString& table, const QString& column)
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
    // Checked before the map is stored, so a read that broke off halfway never stays behind as a
    // complete index.
    if (q.lastError().isValid())
        throw refused(q.lastError(), QString());
    q.finish();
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
    // index() may load the table at this point and find the row already, or insert() may have
    // added it, hence the check for a duplicate key.
    QList<qint64>& ids = index(table, column)[fold(name)];
    if (!ids.contains(id))
        ids.append(id);
}

void ImportStore::forget()
{
    m_indexes.clear();
}
