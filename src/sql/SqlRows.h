// Rows read straight from SQLite, for the engine loops that read tens of thousands of rows: the
// statement is prepared once per connection and text, and each value is read as the number or text
// it is, without a QVariant per value. Every value reads as the same call on the QVariant the Qt
// driver would give for it (int64 as toLongLong, real as toDouble, text as toString), so that a loop
// moved onto this reader gives exactly the results it gave before.
#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

class Database;
struct sqlite3_stmt;

namespace Sql {

class StatementCache;

// Binds `value` to parameter `index` (from 1) as the Qt driver binds it, so that a value compares and is
// stored the same either way: a null value, null text or null bytes are NULL; booleans and whole numbers
// are integers, bytes a blob, anything else its text. The driver's form, not Sql::bindable's: callers
// that want the program's booleans and dates pass bindable(value).
int bindAsDriver(sqlite3_stmt* statement, int index, const QVariant& value);

class RowReader {
public:
    // Prepares (or takes from the connection's cache) and binds the statement, positioned before its
    // first row; nullopt when it cannot be prepared or bound (logged).
    [[nodiscard]] static std::optional<RowReader> open(
        Database& db, const QString& sql, const QVariantList& params = {}, QString* error = nullptr);

    RowReader(RowReader&& other) noexcept;
    RowReader& operator=(RowReader&& other) noexcept;
    RowReader(const RowReader&) = delete;
    RowReader& operator=(const RowReader&) = delete;
    // Hands the statement back to the cache, reset.
    ~RowReader();

    // Steps to the next row; false at the end and on a failure (then failed() is true, logged).
    [[nodiscard]] bool next();
    [[nodiscard]] bool failed() const { return m_failed; }

    [[nodiscard]] bool isNull(int column) const;
    // The value is stored as a whole number (typeof() 'integer').
    [[nodiscard]] bool isInteger(int column) const;
    [[nodiscard]] qint64 int64(int column) const;
    [[nodiscard]] double real(int column) const;
    // The number, or nullopt when the value is null.
    [[nodiscard]] std::optional<double> optionalReal(int column) const;
    // The number stored as a number; nullopt for a null, a text or a blob.
    [[nodiscard]] std::optional<double> number(int column) const;
    [[nodiscard]] QString text(int column) const;
    // The text as UTF-8 bytes, for values compared as bytes (ISO dates) with no QString made.
    [[nodiscard]] std::string utf8(int column) const;
    // The bytes of a text value as the statement holds them, valid until the next step; nullopt when
    // the value is not a text.
    [[nodiscard]] std::optional<std::string_view> utf8View(int column) const;
    // As Sql::toDate of the value.
    [[nodiscard]] QDate date(int column) const;
    // As Sql::toBool: any non-zero number is true.
    [[nodiscard]] bool boolean(int column) const;
    // The value as the Qt driver gives it (a null value is a null text).
    [[nodiscard]] QVariant value(int column) const;
    // The number of columns, and a column's name as the Qt driver gives it in a record (without
    // double quotes).
    [[nodiscard]] int columnCount() const;
    [[nodiscard]] QString columnName(int column) const;

private:
    RowReader(std::shared_ptr<StatementCache> cache, QString sql, sqlite3_stmt* statement);
    void release();

    std::shared_ptr<StatementCache> m_cache;
    QString m_sql;
    sqlite3_stmt* m_statement = nullptr;
    bool m_failed = false;
    bool m_done = false;
};

// Runs the query and calls `row` for every row; false when it cannot run or fails while stepping (logged).
[[nodiscard]] bool forEachRawRow(
    Database& db, const QString& sql, const QVariantList& params, const std::function<void(const RowReader&)>& row);

// Inserts rows of `columns` values each (`values` holds them one row after another) by `insert`, an
// "INSERT INTO table (columns) VALUES " text, many rows to a statement (`rowsPerStatement`), each
// statement kept prepared: a statement per row costs more than the rows it writes. False on failure
// (logged).
[[nodiscard]] bool insertRows(
    Database& db, const QString& insert, int columns, const QVariantList& values, qsizetype rowsPerStatement = 80);

} // namespace Sql
