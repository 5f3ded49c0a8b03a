/*
 * Keeps prepared statements under their SQL text, so that a repeated call only binds and runs. A
 * statement leaves the cache while in use and is handed back reset, by CachedQuery's destructor or
 * by giveRaw; one entry holds the idle QSqlQuery objects and the idle raw SQLite statements of a
 * text side by side. The cache also counts the failures noted on its connection and keeps the last
 * one. Once closed it gives out no more statements.
 */
#include "sql/SqlCache.h"

#include "sql/Database.h"
#include "sql/Sql.h"

#include <QLoggingCategory>
#include <QSqlDriver>
#include <QSqlError>
#include <cstring>
#include <sqlite3.h>

Q_LOGGING_CATEGORY(lcSqlCache, "edokron.sql")

namespace Sql {

namespace {

// Enough for the texts of every engine loop; a text built per call (a list of keys) ages out.
constexpr std::size_t kMaxTexts = 64;

std::optional<CachedQuery> run(Database& db, const QString& sql, const QVariantList& params, QString* error)
{
    const std::shared_ptr<StatementCache>& cache = db.statementCache();
    std::unique_ptr<QSqlQuery> query = cache ? cache->take(sql, error) : nullptr;
    if (!query)
        return std::nullopt;
    // Binding by index overwrites the values left from the statement's previous run, so the list
    // must cover every mark of the text.
    for (qsizetype i = 0; i < params.size(); ++i)
        query->bindValue(static_cast<int>(i), bindable(params[i]));
    if (!query->exec()) {
        const QString text = query->lastError().text();
        if (error)
            *error = text;
        qCWarning(lcSqlCache).noquote() << "failed:" << text << "in" << sql;
        cache->noteFailure(query->lastError());
        query->finish();
        // The text did prepare, so the statement stays usable and goes back although this run
        // failed.
        cache->give(sql, std::move(query));
        return std::nullopt;
    }
    return CachedQuery(cache, sql, std::move(query));
}

} // namespace

// The shared pointer keeps the cache object alive until the query is handed back, even if its
// Database lets go of it first.
CachedQuery::CachedQuery(std::shared_ptr<StatementCache> cache, QString sql, std::unique_ptr<QSqlQuery> query)
    : m_cache(std::move(cache))
    , m_sql(std::move(sql))
    , m_query(std::move(query))
{
}

CachedQuery::~CachedQuery()
{
    // A moved-from CachedQuery holds no query, so the statement is given back only once.
    if (m_query && m_cache)
        m_cache->give(m_sql, std::move(m_query));
}

quint64 statementFailures(const Database& db)
{
    const std::shared_ptr<StatementCache>& cache = db.statementCache();
    return cache ? cache->failures() : 0;
}

std::optional<StatementFailure> statementFailureSince(const Database& db, quint64 count)
{
    const std::shared_ptr<StatementCache>& cache = db.statementCache();
    // With a count of 3 taken before the operation and 5 now, two failures came since, and the
    // later one is returned.
    if (!cache || cache->failures() <= count)
        return std::nullopt;
    return cache->lastFailure();
}

std::optional<CachedQuery> selectCached(Database& db, const QString& sql, const QVariantList& params, QString* error)
{
    return run(db, sql, params, error);
}

bool executeCached(Database& db, const QString& sql, const QVariantList& params, QString* error)
{
    // The temporary CachedQuery ends with this line, so the statement is reset before the caller
    // goes on.
    return run(db, sql, params, error).has_value();
}

StatementCache::StatementCache(QSqlDatabase connection)
    : m_connection(std::move(connection))
{
}

StatementCache::~StatementCache()
{
    close();
}

std::unique_ptr<QSqlQuery> StatementCache::take(const QString& sql, QString* error)
{
    if (m_closed) {
        if (error)
            *error = QStringLiteral("the database is closed");
        qCWarning(lcSqlCache).noquote() << "no open database for" << sql;
        return nullptr;
    }
    const auto it = m_entries.find(sql);
    if (it != m_entries.end() && !it->second.idle.empty()) {
        std::unique_ptr<QSqlQuery> query = std::move(it->second.idle.back());
        it->second.idle.pop_back();
        it->second.lastUse = ++m_clock;
        return query;
    }
    auto query = std::make_unique<QSqlQuery>(m_connection);
    query->setForwardOnly(true);
    if (!query->prepare(sql)) {
        const QString text = query->lastError().text();
        if (error)
            *error = text;
        qCWarning(lcSqlCache).noquote() << "failed:" << text << "in" << sql;
        noteFailure(query->lastError());
        return nullptr;
    }
    return query;
}

void StatementCache::give(const QString& sql, std::unique_ptr<QSqlQuery> query)
{
    if (m_closed)
        return;
    // Reset, so that an idle statement holds no lock and no rows.
    query->finish();
    // The entry is made here when the text is new or was dropped while its statement was out; take
    // does not create one.
    m_entries[sql].idle.push_back(std::move(query));
    used(sql);
}

namespace {

sqlite3* handleOf(const QSqlDatabase& connection)
{
    const QVariant v = connection.driver() ? connection.driver()->handle() : QVariant();
    // The handle comes as an untyped QVariant; checking the type name keeps another driver's
    // handle from being read as a sqlite3 pointer.
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

} // namespace

QString withSystemError(sqlite3* handle, int code, const QString& text)
{
    // An extended result code holds the primary one in its low byte: SQLITE_IOERR_WRITE is 778,
    // and 778 & 0xff is 10, SQLITE_IOERR.
    const int primary = code & 0xff;
    if (!handle || (primary != SQLITE_IOERR && primary != SQLITE_CANTOPEN && primary != SQLITE_FULL))
        return text;
    // SQLite keeps only the most recent system error, so this has to be asked soon after the
    // failure.
    const int system = sqlite3_system_errno(handle);
    if (system == 0)
        return text;
    const QString words = QString::fromLocal8Bit(std::strerror(system));
    // Words already in the text are not added again, so a text that has been through here before
    // does not grow.
    return text.contains(words) ? text : text + QStringLiteral(" (") + words + QLatin1Char(')');
}

void StatementCache::noteFailure(int code, const QString& text)
{
    ++m_failures;
    m_lastFailure = { code, withSystemError(m_closed ? nullptr : handleOf(m_connection), code, text) };
}

void StatementCache::Finalize::operator()(sqlite3_stmt* statement) const
{
    sqlite3_finalize(statement);
}

sqlite3_stmt* StatementCache::takeRaw(const QString& sql, QString* error)
{
    sqlite3* handle = m_closed ? nullptr : handleOf(m_connection);
    if (!handle) {
        if (error)
            *error = QStringLiteral("the database is closed");
        qCWarning(lcSqlCache).noquote() << "no open database for" << sql;
        return nullptr;
    }
    const auto it = m_entries.find(sql);
    if (it != m_entries.end() && !it->second.idleRaw.empty()) {
        // Ownership passes from the entry to m_outRaw, through which close() can still finalise
        // the statement while a reader holds it.
        sqlite3_stmt* statement = it->second.idleRaw.back().release();
        it->second.idleRaw.pop_back();
        it->second.lastUse = ++m_clock;
        m_outRaw.insert(statement);
        return statement;
    }
    sqlite3_stmt* statement = nullptr;
    // The length is given in bytes, two for each UTF-16 unit. Only the first statement of the text
    // is compiled.
    const int prepared = sqlite3_prepare16_v2(
        handle, sql.utf16(), static_cast<int>(sql.size() * sizeof(char16_t)), &statement, nullptr);
    // A text with nothing but blanks or comments prepares without an error yet yields no
    // statement, hence the second test.
    if (prepared != SQLITE_OK || !statement) {
        sqlite3_finalize(statement);
        const QString text = QString::fromUtf8(sqlite3_errmsg(handle));
        if (error)
            *error = text;
        qCWarning(lcSqlCache).noquote() << "failed:" << text << "in" << sql;
        noteFailure(prepared != SQLITE_OK ? prepared : sqlite3_errcode(handle), text);
        return nullptr;
    }
    m_outRaw.insert(statement);
    return statement;
}

void StatementCache::giveRaw(const QString& sql, sqlite3_stmt* statement)
{
    // Not out: finalised when the cache closed.
    if (m_outRaw.erase(statement) == 0)
        return;
    // Reset, so that an idle statement holds no lock, no rows and no bound values.
    sqlite3_reset(statement);
    // sqlite3_reset leaves the bound values in place, so they are cleared separately.
    sqlite3_clear_bindings(statement);
    m_entries[sql].idleRaw.emplace_back(statement);
    used(sql);
}

void StatementCache::used(const QString& sql)
{
    // m_clock is a counter, not a time: the greater lastUse is the later use. The text just used
    // has the greatest, so it is never the one dropped below.
    m_entries[sql].lastUse = ++m_clock;
    if (m_entries.size() <= kMaxTexts)
        return;
    auto oldest = m_entries.begin();
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
        if (it->second.lastUse < oldest->second.lastUse)
            oldest = it;
    // Dropping an entry finalises its idle statements of both kinds; those in use are not touched.
    m_entries.erase(oldest);
}

void StatementCache::close()
{
    // A QSqlQuery still out is not deleted here; give() destroys it when it comes back, because
    // m_closed is set. A second call finds nothing left, so the destructor may follow an explicit
    // close.
    m_entries.clear();
    for (sqlite3_stmt* statement : m_outRaw)
        sqlite3_finalize(statement);
    m_outRaw.clear();
    m_connection = QSqlDatabase();
    m_closed = true;
}

} // namespace Sql
