/*
 * Runs statements on a Database's connection, converts values to and from their stored forms, and
 * nests transactions. Plain statements go through run, which puts each parameter in its stored
 * form, logs a failure and notes it in the connection's statement cache, where callers can later
 * ask for the reason. These are prepared anew on each call, while LookupValue reads through
 * RowReader and the transaction guards use the cached statements. Guards share the depth counter
 * of the Database, raised on a start and lowered on commit or rollback, so they have to end in the
 * reverse order of their start.
 */
#include "sql/Sql.h"

#include "sql/Database.h"
#include "sql/SqlCache.h"
#include "sql/SqlRows.h"

#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlRecord>
#include <QStringList>

Q_LOGGING_CATEGORY(lcSql, "edokron.sql")

namespace Sql {

QString dateValue(const QDate& d)
{
    return d.isValid() ? d.toString(Qt::ISODate) : QString();
}

QString dateTimeValue(const QDateTime& dt)
{
    // Whole seconds only, with a space instead of the ISO "T"; toDate reads the date back from the
    // first ten characters.
    return dt.isValid() ? dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
}

QDate toDate(const QVariant& v)
{
    if (v.isNull())
        return {};
    if (v.typeId() == QMetaType::QDate)
        return v.toDate();
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date();
    const QString s = v.toString().trimmed();
    // Cutting at ten characters drops a time: "2024-03-05 14:30:00" gives 2024-03-05. Text that
    // does not start with an ISO date gives an invalid QDate.
    return QDate::fromString(s.left(10), Qt::ISODate);
}

bool toBool(const QVariant& v)
{
    if (v.isNull())
        return false;
    bool ok = false;
    const double d = v.toDouble(&ok);
    // Numeric text counts as a number too, so "-1" is true and "0" is false.
    if (ok)
        return d != 0;
    const QString s = v.toString().trimmed().toLower();
    // Of the texts that are not numbers only "true" counts, in any letter case; "yes" reads as
    // false.
    return s == QLatin1String("true");
}

QVariant bindable(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return boolValue(v.toBool());
    case QMetaType::QDate:
        // An invalid date is bound as NULL, not as an empty text that would sort and compare as a
        // value.
        return v.toDate().isValid() ? QVariant(dateValue(v.toDate())) : QVariant();
    case QMetaType::QDateTime:
        return v.toDateTime().isValid() ? QVariant(dateTimeValue(v.toDateTime())) : QVariant();
    default:
        return v;
    }
}

namespace {

void note(Database& db, const QSqlError& error)
{
    if (const auto& cache = db.statementCache())
        cache->noteFailure(error);
}

bool run(Database& db, QSqlQuery& q, const QString& sql, const QVariantList& params, QString* error)
{
    bool ok = q.prepare(sql);
    // A failed prepare skips the binding and ends in the same failure branch as a failed exec. The
    // values fill the marks from left to right in list order.
    if (ok) {
        for (const QVariant& p : params)
            q.addBindValue(bindable(p));
        ok = q.exec();
    }
    if (!ok) {
        const QString text = q.lastError().text();
        if (error)
            *error = text;
        qCWarning(lcSql).noquote() << "failed:" << text << "in" << sql;
        note(db, q.lastError());
    }
    return ok;
}

} // namespace

bool execute(Database& db, const QString& sql, const QVariantList& params, QString* error)
{
    QSqlQuery q(db.connection());
    return run(db, q, sql, params, error);
}

std::optional<QSqlQuery> select(Database& db, const QString& sql, const QVariantList& params, QString* error)
{
    QSqlQuery q(db.connection());
    // Has to be set before the query is prepared. Rows already passed are not kept, so the caller
    // can step only with next().
    q.setForwardOnly(true);
    if (!run(db, q, sql, params, error))
        return std::nullopt;
    return q;
}

bool forEachRow(QSqlQuery& query, const std::function<void(const QSqlQuery&)>& row)
{
    while (query.next())
        row(query);
    if (query.lastError().isValid()) {
        qCWarning(lcSql).noquote() << "failed while reading rows:" << query.lastError().text() << "in"
                                   << query.lastQuery();
        // Rows read before the failure have already reached the callback, so a caller that gathers
        // them must discard them on false.
        return false;
    }
    return true;
}

bool forEachRow(
    Database& db, const QString& sql, const QVariantList& params, const std::function<void(const QSqlQuery&)>& row)
{
    auto q = select(db, sql, params);
    if (!q)
        return false;
    if (!forEachRow(*q, row)) {
        // The overload above has no Database to note a stepping failure in, so it is noted here;
        // select has already noted its own.
        note(db, q->lastError());
        return false;
    }
    return true;
}

RowRead firstRow(Database& db, const QString& sql, const QVariantList& params)
{
    auto q = select(db, sql, params);
    if (!q)
        return { true, std::nullopt };
    if (!q->next()) {
        if (q->lastError().isValid()) {
            qCWarning(lcSql).noquote() << "failed:" << q->lastError().text() << "in" << sql;
            note(db, q->lastError());
            return { true, std::nullopt };
        }
        return {};
    }
    // The record carries the values of the row, so it stays readable after the query is gone.
    return { false, q->record() };
}

qint64 lastInsertId(Database& db)
{
    // SQLite keeps this id per connection, so it must be asked before another insert runs there. 0
    // also stands for a failed query.
    QSqlQuery q(db.connection());
    if (q.exec(QStringLiteral("SELECT last_insert_rowid()")) && q.next())
        return q.value(0).toLongLong();
    return 0;
}

QString idMarks(const QList<qint64>& ids, QVariantList& params)
{
    QStringList marks;
    // For the ids 4 and 9 the text is "?,?" and both ids go after the values already in params, so
    // these marks must stand in the statement after the marks of those values.
    for (const qint64 id : ids) {
        marks << QStringLiteral("?");
        params << id;
    }
    return marks.join(QLatin1Char(','));
}

} // namespace Sql

double LookupResult::number(double fallback) const
{
    if (!hasValue())
        return fallback;
    bool ok = false;
    const double d = m_value.toDouble(&ok);
    return ok ? d : fallback;
}

qint64 LookupResult::id(qint64 fallback) const
{
    if (!hasValue())
        return fallback;
    bool ok = false;
    const qint64 v = m_value.toLongLong(&ok);
    // A text such as "12a" does not convert and gives the fallback, as null and a missing row do.
    return ok ? v : fallback;
}

LookupResult LookupValue(Database* db, const QString& sql, const QString& field, const QVariantList& params)
{
    if (!db || !db->isOpen()) {
        qCWarning(lcSql).noquote() << "no open database for" << sql;
        return { LookupResult::State::Failed };
    }
    // Through the connection's prepared statements: a card or a check asks many small lookups, and
    // preparing each anew cost more than reading it.
    auto q = Sql::RowReader::open(*db, sql, params);
    if (!q)
        return { LookupResult::State::Failed };
    // The name is matched without regard to letter case and the first match wins: for "SELECT id,
    // name" the field "Name" gives index 1. No match leaves -1, a failure rather than an empty
    // result.
    int index = -1;
    for (int c = 0; c < q->columnCount() && index < 0; ++c)
        if (q->columnName(c).compare(field, Qt::CaseInsensitive) == 0)
            index = c;
    if (index < 0) {
        qCWarning(lcSql).noquote() << "field" << field << "not returned by" << sql;
        return { LookupResult::State::Failed };
    }
    // A failure while stepping is logged by the reader.
    if (!q->next())
        return { q->failed() ? LookupResult::State::Failed : LookupResult::State::NoRow };
    if (q->isNull(index))
        return { LookupResult::State::Null };
    return { LookupResult::State::Value, q->value(index) };
}

std::optional<qint64> CountRows(Database* db, const QString& sql, const QVariantList& params)
{
    if (!db || !db->isOpen()) {
        qCWarning(lcSql).noquote() << "no open database for" << sql;
        return std::nullopt;
    }
    // The query becomes a subquery, where a closing semicolon would be a syntax error: "SELECT id
    // FROM t;" is counted as "SELECT count(*) FROM (SELECT id FROM t)".
    QString inner = sql.trimmed();
    while (inner.endsWith(QLatin1Char(';')))
        inner.chop(1);
    auto q = Sql::select(*db, QStringLiteral("SELECT count(*) FROM (%1)").arg(inner), params);
    if (!q || !q->next())
        return std::nullopt;
    return q->value(0).toLongLong();
}

std::optional<bool> HasIndex(Database& db, const QString& name)
{
    // The name is compared exactly, letter case included, although SQLite itself ignores case in
    // index names.
    const std::optional<qint64> count
        = CountRows(&db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"), { name });
    return count ? std::optional<bool>(*count > 0) : std::nullopt;
}

QString SqlText(const QString& text)
{
    QString result = text;
    // The surrounding quotes are left to the caller: a"b becomes a""b.
    result.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return result;
}

TransactionGuard::TransactionGuard(Database& db)
    : m_db(db)
{
    // Inside an outermost guard the next ones are tx1, tx2 and so on, so open savepoints have
    // different names. At depth 0 with a transaction already open that no guard began, tx0 is kept
    // and this guard is a savepoint within it.
    m_name = QStringLiteral("tx%1").arg(db.m_depth);
    if (db.m_depth > 0 && !db.inTransaction()) {
        m_failure = QStringLiteral("the enclosing transaction was rolled back");
        qCWarning(lcSql) << "no" << m_name << "after the engine rolled back the enclosing transaction";
        return;
    }
    // The outermost guard is a transaction of its own, its name left empty; the nested ones are savepoints.
    // A savepoint around the whole change would have the engine keep every page it changes in a journal in
    // memory that it walks at the end of each statement after: a long change (a re-posting of many days)
    // would cost more with every statement.
    if (db.m_depth == 0 && !db.inTransaction())
        m_name.clear();
    // Kept prepared: every user action and every engine step opens one.
    m_active
        = Sql::executeCached(db, m_name.isEmpty() ? QStringLiteral("BEGIN") : QStringLiteral("SAVEPOINT ") + m_name);
    // Only a started guard counts in the depth; commit and rollback lower it for an active guard
    // alone, so each start is matched by one decrease.
    if (m_active)
        ++m_db.m_depth;
    else
        keepFailure();
}

void TransactionGuard::keepFailure()
{
    const Database::Failure failure = m_db.lastFailure();
    m_failureCode = failure.code;
    m_failure = failure.description;
    if (const auto& cache = m_db.statementCache())
        cache->noteFailure(failure.code, failure.description);
}

TransactionGuard::~TransactionGuard()
{
    // A caller that returns early thus undoes its change. After a commit or an explicit rollback
    // the guard is inactive and nothing runs.
    if (m_active)
        rollback();
}

bool TransactionGuard::commit()
{
    if (!m_active)
        return false;
    if (!Sql::executeCached(
            m_db, m_name.isEmpty() ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE SAVEPOINT ") + m_name)) {
        // Kept before the rollback, whose own statements could replace the connection's last
        // failure.
        keepFailure();
        rollback();
        return false;
    }
    m_active = false;
    --m_db.m_depth;
    return true;
}

void TransactionGuard::rollback()
{
    if (!m_active)
        return;
    // A full disk or an I/O error made the engine roll the whole transaction back itself: nothing is
    // left to undo, and the failure that did it stays the one to tell. A failed rollback is logged by
    // execute; the savepoint is gone either way, so the depth still drops.
    if (m_db.inTransaction() && m_name.isEmpty()) {
        if (!Sql::executeCached(m_db, QStringLiteral("ROLLBACK")))
            qCWarning(lcSql) << "rollback failed";
    } else if (m_db.inTransaction()) {
        // ROLLBACK TO undoes the changes but leaves the savepoint open; RELEASE then removes it,
        // so that a later guard at this depth can use the name again.
        const bool rolledBack = Sql::executeCached(m_db, QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_name);
        const bool released = Sql::executeCached(m_db, QStringLiteral("RELEASE SAVEPOINT ") + m_name);
        if (!rolledBack || !released)
            qCWarning(lcSql) << "rollback of" << m_name << "failed";
    }
    m_active = false;
    --m_db.m_depth;
}

QString LikeContainsPattern(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    escaped += QLatin1Char('%');
    for (const QChar c : text) {
        // The text 50%_a becomes %50\%\_a%. The backslash is escaped as well, or a typed one would
        // escape the character after it. An empty text gives %%, which matches any value but NULL.
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('\\'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    escaped += QLatin1Char('%');
    return escaped;
}
