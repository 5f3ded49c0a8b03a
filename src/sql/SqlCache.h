// Statements kept prepared on their connection: the engines run the same few texts thousands of
// times, and preparing them again on every call costs more than running them.
#pragma once

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class Database;
struct sqlite3;
struct sqlite3_stmt;

namespace Sql {

class StatementCache;

// A query taken from its connection's cache, positioned before its first row. Read like a QSqlQuery
// (q->next(), q->value(0)); it goes back to the cache, reset, when it goes out of scope. A text in
// use is prepared a second time, so the same statement may be read in a nested loop.
class CachedQuery {
public:
    CachedQuery(std::shared_ptr<StatementCache> cache, QString sql, std::unique_ptr<QSqlQuery> query);
    CachedQuery(CachedQuery&&) noexcept = default;
    CachedQuery& operator=(CachedQuery&&) noexcept = default;
    ~CachedQuery();

    QSqlQuery& query() { return *m_query; }
    // The reading calls, as on the QSqlQuery itself.
    bool next() { return m_query->next(); }
    QVariant value(int index) const { return m_query->value(index); }
    QSqlRecord record() const { return m_query->record(); }
    QSqlError lastError() const { return m_query->lastError(); }
    int numRowsAffected() const { return m_query->numRowsAffected(); }

private:
    std::shared_ptr<StatementCache> m_cache;
    QString m_sql;
    std::unique_ptr<QSqlQuery> m_query;
};

// As Sql::select, with the statement prepared once per connection and text and re-bound on later calls.
[[nodiscard]] std::optional<CachedQuery> selectCached(
    Database& db, const QString& sql, const QVariantList& params = {}, QString* error = nullptr);

// As Sql::execute, with the statement kept prepared.
[[nodiscard]] bool executeCached(
    Database& db, const QString& sql, const QVariantList& params = {}, QString* error = nullptr);

// `text`, the engine's words for its failure `code` on `handle`, followed by the system's words in
// brackets when the failure was the system's (a read, a write, an open, a lock of the file) and the
// engine kept the system's error number.
[[nodiscard]] QString withSystemError(sqlite3* handle, int code, const QString& text);

// A statement that failed: the engine's result code (0 when not known) and its text.
struct StatementFailure {
    int code = 0;
    QString text;
};

// How many statements of the program's SQL helpers (Sql, the cached statements, RowReader) failed on
// `db` so far, and the last of them when any failed after `count` of them: an operation that gets a
// plain false from deep inside still tells why (a full disk). Taken before the operation, asked after.
[[nodiscard]] quint64 statementFailures(const Database& db);
[[nodiscard]] std::optional<StatementFailure> statementFailureSince(const Database& db, quint64 count);

// The prepared statements of one connection, owned by its Database. Idle statements are reset;
// the least recently used texts are dropped beyond a fixed number.
class StatementCache {
public:
    explicit StatementCache(QSqlDatabase connection);
    ~StatementCache();
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // An idle statement of the text, or a newly prepared one; null when it cannot be prepared.
    std::unique_ptr<QSqlQuery> take(const QString& sql, QString* error);
    // Hands a statement back; deleted when the cache is closed.
    void give(const QString& sql, std::unique_ptr<QSqlQuery> query);
    // The same for statements read straight from SQLite (RowReader). A statement still out when
    // the cache closes is finalised then; handing it back afterwards does nothing.
    sqlite3_stmt* takeRaw(const QString& sql, QString* error);
    void giveRaw(const QString& sql, sqlite3_stmt* statement);
    // Deletes every idle statement and every raw one still out, and takes no more: the connection
    // is closing, and the engine keeps a connection open while a statement of it lives.
    void close();
    [[nodiscard]] bool isClosed() const { return m_closed; }

    // The failures the program's SQL helpers met on this connection: how many, and the last one
    // (statementFailureSince).
    // A failure of the disk or the file carries the system's own words after the engine's, so that the
    // reason told is the system's ("operation not permitted"), not the engine's "disk I/O error".
    void noteFailure(int code, const QString& text);
    void noteFailure(const QSqlError& error)
    {
        noteFailure(
            error.nativeErrorCode().toInt(), error.databaseText().isEmpty() ? error.text() : error.databaseText());
    }
    [[nodiscard]] quint64 failures() const { return m_failures; }
    [[nodiscard]] const StatementFailure& lastFailure() const { return m_lastFailure; }

private:
    struct Finalize {
        void operator()(sqlite3_stmt* statement) const;
    };
    struct Entry {
        std::vector<std::unique_ptr<QSqlQuery>> idle;
        std::vector<std::unique_ptr<sqlite3_stmt, Finalize>> idleRaw;
        quint64 lastUse = 0;
    };
    // Marks the entry used and drops the least recently used text beyond the limit.
    void used(const QString& sql);
    QSqlDatabase m_connection;
    std::unordered_map<QString, Entry> m_entries;
    std::unordered_set<sqlite3_stmt*> m_outRaw;
    quint64 m_clock = 0;
    bool m_closed = false;
    quint64 m_failures = 0;
    StatementFailure m_lastFailure;
};

} // namespace Sql
