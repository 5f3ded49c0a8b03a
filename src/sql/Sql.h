// Helpers every window and engine uses to talk to the database: statements with bound
// values, single values, row counts, transactions, and the storage forms of booleans and dates.
// A failing statement is logged and reported to the caller as a failure, never read as a value.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <optional>

class Database;

namespace Sql {

// Storage forms: booleans as -1/0, dates as ISO text (sorts and compares as text).
inline int boolValue(bool b)
{
    return b ? -1 : 0;
}
QString dateValue(const QDate& d);
QString dateTimeValue(const QDateTime& dt);
// Reads a stored date ("YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS"); an invalid date when it is neither.
QDate toDate(const QVariant& v);
// A stored boolean: any non-zero number is true.
[[nodiscard]] bool toBool(const QVariant& v);

// Normalises a value before binding: bool -> -1/0, QDate/QDateTime -> ISO text.
QVariant bindable(const QVariant& v);

// Runs a statement with positional (?) parameters. False on failure (logged; *error gets the text).
[[nodiscard]] bool execute(Database& db, const QString& sql, const QVariantList& params = {}, QString* error = nullptr);

// Prepares and runs a query, forward only, positioned before its first row; nullopt on failure (logged).
[[nodiscard]] std::optional<QSqlQuery> select(
    Database& db, const QString& sql, const QVariantList& params = {}, QString* error = nullptr);

// Calls `row` for every row of a selected query, then checks the query's error: a query that fails
// while stepping is a failure, not the end of its rows. False on failure (logged).
[[nodiscard]] bool forEachRow(QSqlQuery& query, const std::function<void(const QSqlQuery&)>& row);
// Runs the query and calls `row` for every row; false when it cannot run or fails while stepping.
[[nodiscard]] bool forEachRow(
    Database& db, const QString& sql, const QVariantList& params, const std::function<void(const QSqlQuery&)>& row);

// The first row of a query, told apart from no row and from a failure (a hand-stepped select's next()
// is false for both).
struct RowRead {
    bool failed = false; // logged
    std::optional<QSqlRecord> row; // none: the query has no row
};
// Runs the query and reads its first row.
[[nodiscard]] RowRead firstRow(Database& db, const QString& sql, const QVariantList& params = {});

// The id of the last inserted row of the connection.
qint64 lastInsertId(Database& db);

// The bound marks of an IN list of `ids` ("?,?,?"), the ids appended to `params`.
[[nodiscard]] QString idMarks(const QList<qint64>& ids, QVariantList& params);

// Calls `read(marks, params)` for the ids in chunks of at most 500, well below the engine's limit of
// bound values: `marks` the chunk's IN list as idMarks gives it, `params` its ids. False as soon as a call
// returns false.
template <typename Read> [[nodiscard]] bool forEachIdChunk(const QList<qint64>& ids, Read read)
{
    for (qsizetype i = 0; i < ids.size(); i += 500) {
        QVariantList params;
        const QString marks = idMarks(ids.mid(i, 500), params);
        if (!read(marks, params))
            return false;
    }
    return true;
}

} // namespace Sql

// The result of LookupValue: a value, a row whose field is null, no row, or a failure.
class LookupResult {
public:
    enum class State { NoRow, Failed, Null, Value };

    LookupResult() = default;
    LookupResult(State state, QVariant value = {})
        : m_state(state)
        , m_value(std::move(value))
    {
    }

    State state() const { return m_state; }
    [[nodiscard]] bool failed() const { return m_state == State::Failed; }
    [[nodiscard]] bool noRow() const { return m_state == State::NoRow; }
    [[nodiscard]] bool isNull() const { return m_state == State::Null; }
    [[nodiscard]] bool hasValue() const { return m_state == State::Value; }
    const QVariant& value() const { return m_value; }
    QString text() const { return hasValue() ? m_value.toString() : QString(); }
    // The value as a number; `fallback` when it is empty, null or not a number.
    double number(double fallback = 0) const;
    qint64 id(qint64 fallback = 0) const;

private:
    State m_state = State::NoRow;
    QVariant m_value;
};

// The named field of the first row of the query (in the query's own order).
[[nodiscard]] LookupResult LookupValue(
    Database* db, const QString& sql, const QString& field, const QVariantList& params = {});

// The number of rows of the query; nullopt when the query fails (logged).
[[nodiscard]] std::optional<qint64> CountRows(Database* db, const QString& sql, const QVariantList& params = {});

// Whether the file holds the index of that name; nullopt when it cannot be told (logged).
[[nodiscard]] std::optional<bool> HasIndex(Database& db, const QString& name);

// Doubles every double-quote character. Only for a fixed text or identifier that cannot be a
// bound parameter; anything typed by a person or read from a file is bound, never quoted.
QString SqlText(const QString& text);

// One change, all or nothing: rolls back unless commit() was called. Guards nest: the outermost is a
// transaction, the ones inside it savepoints. A
// guard inside one whose transaction the engine has already rolled back (a full disk) does not
// start, so that nothing of the change is written outside its transaction.
class TransactionGuard {
public:
    explicit TransactionGuard(Database& db);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    // False when the transaction could not be started.
    [[nodiscard]] bool active() const { return m_active; }
    // Makes the change permanent (or part of the enclosing one); false on failure (then rolled back).
    [[nodiscard]] bool commit();
    void rollback();
    // Why the guard did not start or commit: the engine's code (0 when the refusal is the
    // program's own) and text.
    [[nodiscard]] int failureCode() const { return m_failureCode; }
    [[nodiscard]] const QString& failure() const { return m_failure; }

private:
    void keepFailure();

    Database& m_db;
    QString m_name;
    bool m_active = false;
    int m_failureCode = 0;
    QString m_failure;
};

// A LIKE pattern that finds `text` anywhere, the text taken as typed: its "%", "_" and "\" are escaped
// with "\", so the statement must say ESCAPE '\'.
QString LikeContainsPattern(const QString& text);
