/*
 * Runs SQL on SQLite's own statements and reads each column straight from the engine's value,
 * falling back on a QVariant where the stored type does not match the one asked for. A reader
 * borrows a statement from the connection's cache, binds it, is stepped with next() until that
 * gives false, and hands the statement back when it is destroyed. Column reads hold only for the
 * row the last successful next() stopped on. The two free functions at the end build on this: one
 * drives a reader through a callback, the other sends batches of rows through the first.
 */
#include "sql/SqlRows.h"

#include "sql/Database.h"
#include "sql/Sql.h"
#include "sql/SqlCache.h"

#include <QByteArray>
#include <QLoggingCategory>
#include <QStringList>
#include <algorithm>
#include <sqlite3.h>
#include <utility>

Q_LOGGING_CATEGORY(lcSqlRows, "edokron.sql")

namespace Sql {

namespace {

// SQLite keeps one message per connection, that of the latest call, so this must be read before
// anything else runs on the connection.
QString errorOf(sqlite3_stmt* statement)
{
    return QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(statement)));
}

} // namespace

int bindAsDriver(sqlite3_stmt* statement, int index, const QVariant& value)
{
    if (value.isNull())
        return sqlite3_bind_null(statement, index);
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::Bool:
        return sqlite3_bind_int(statement, index, value.toInt());
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble());
    // An unsigned value such as 4000000000 is past the largest int, 2147483647, so it goes the
    // 64-bit way.
    case QMetaType::UInt:
    case QMetaType::LongLong:
        return sqlite3_bind_int64(statement, index, value.toLongLong());
    case QMetaType::QByteArray: {
        const auto* bytes = static_cast<const QByteArray*>(value.constData());
        // In Qt 6 QVariant::isNull does not ask the value inside, so null bytes get past the check
        // above and are caught here. Bytes that are empty but not null are still bound as a blob.
        if (bytes->isNull())
            return sqlite3_bind_null(statement, index);
        return sqlite3_bind_blob(
            statement, index, bytes->constData(), static_cast<int>(bytes->size()), SQLITE_TRANSIENT);
    }
    case QMetaType::QString: {
        const auto* text = static_cast<const QString*>(value.constData());
        if (text->isNull())
            return sqlite3_bind_null(statement, index);
        // The length is in bytes, not characters: "abc" gives 6. SQLITE_TRANSIENT makes SQLite
        // copy the text at once, needed because the caller may pass a temporary, as open() does.
        return sqlite3_bind_text16(
            statement, index, text->utf16(), static_cast<int>(text->size() * sizeof(char16_t)), SQLITE_TRANSIENT);
    }
    default: {
        const QString text = value.toString();
        return sqlite3_bind_text16(
            statement, index, text.utf16(), static_cast<int>(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
    }
    }
}

std::optional<RowReader> RowReader::open(Database& db, const QString& sql, const QVariantList& params, QString* error)
{
    const std::shared_ptr<StatementCache>& cache = db.statementCache();
    sqlite3_stmt* statement = cache ? cache->takeRaw(sql, error) : nullptr;
    if (!statement)
        return std::nullopt;
    // The reader owns the statement before the first bind, so an early return below still hands it
    // back through the destructor.
    RowReader reader(cache, sql, statement);
    for (qsizetype i = 0; i < params.size(); ++i) {
        // SQLite counts parameters from 1 and the list from 0, so params[0] goes to parameter 1.
        if (const int bound = bindAsDriver(statement, static_cast<int>(i + 1), bindable(params[i]));
            bound != SQLITE_OK) {
            // Copied before the cache or the reader's destructor touches the connection and can
            // replace the message.
            const QString text = errorOf(statement);
            if (error)
                *error = text;
            qCWarning(lcSqlRows).noquote() << "failed:" << text << "in" << sql;
            cache->noteFailure(bound, text);
            return std::nullopt;
        }
    }
    return reader;
}

RowReader::RowReader(std::shared_ptr<StatementCache> cache, QString sql, sqlite3_stmt* statement)
    : m_cache(std::move(cache))
    , m_sql(std::move(sql))
    , m_statement(statement)
{
}

// The source is left with no statement, so its destructor gives nothing back and the statement has
// one owner.
RowReader::RowReader(RowReader&& other) noexcept
    : m_cache(std::move(other.m_cache))
    , m_sql(std::move(other.m_sql))
    , m_statement(std::exchange(other.m_statement, nullptr))
    , m_failed(other.m_failed)
    , m_done(other.m_done)
{
}

RowReader& RowReader::operator=(RowReader&& other) noexcept
{
    if (this != &other) {
        // The statement held so far goes back first, while m_cache and m_sql are still the ones it
        // belongs to.
        release();
        m_cache = std::move(other.m_cache);
        m_sql = std::move(other.m_sql);
        m_statement = std::exchange(other.m_statement, nullptr);
        m_failed = other.m_failed;
        m_done = other.m_done;
    }
    return *this;
}

RowReader::~RowReader()
{
    release();
}

void RowReader::release()
{
    if (!m_statement)
        return;
    if (m_cache)
        m_cache->giveRaw(m_sql, m_statement);
    else
        sqlite3_finalize(m_statement);
    m_statement = nullptr;
}

bool RowReader::next()
{
    if (!m_statement || m_done)
        return false;
    // The database was closed under the reader, which finalised its statement.
    if (m_cache && m_cache->isClosed()) {
        // Forgetting the pointer keeps release() from handing a finalised statement to the cache.
        m_statement = nullptr;
        m_failed = true;
        qCWarning(lcSqlRows).noquote() << "the database was closed while reading" << m_sql;
        return false;
    }
    const int stepped = sqlite3_step(m_statement);
    if (stepped == SQLITE_ROW)
        return true;
    // Stepping a finished statement again would run it anew.
    m_done = true;
    // A failure ends the reading just as the last row does; only failed() tells the two apart.
    if (stepped != SQLITE_DONE) {
        m_failed = true;
        const QString text = errorOf(m_statement);
        qCWarning(lcSqlRows).noquote() << "failed while reading rows:" << text << "in" << m_sql;
        if (m_cache)
            m_cache->noteFailure(stepped, text);
    }
    return false;
}

// Each value is taken with one call into the statement, which locks the connection and checks the
// statement each time, and then read from the value: in loops over many rows this halves the calls.
bool RowReader::isNull(int column) const
{
    return sqlite3_value_type(sqlite3_column_value(m_statement, column)) == SQLITE_NULL;
}

bool RowReader::isInteger(int column) const
{
    return sqlite3_value_type(sqlite3_column_value(m_statement, column)) == SQLITE_INTEGER;
}

qint64 RowReader::int64(int column) const
{
    sqlite3_value* v = sqlite3_column_value(m_statement, column);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return sqlite3_value_int64(v);
    case SQLITE_NULL:
        return 0;
    default:
        // Text is converted by Qt and not by SQLite, since they differ: for "12abc" Qt gives 0,
        // SQLite's own conversion 12.
        return value(column).toLongLong();
    }
}

namespace {

// A number read as QVariant::toDouble reads the driver's value of it; nullopt for a null.
template <typename Converted> std::optional<double> realOf(sqlite3_value* v, const Converted& converted)
{
    // `converted` is called for text and blobs only, so plain numbers never pay for a QVariant.
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return static_cast<double>(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_NULL:
        return std::nullopt;
    default:
        return converted();
    }
}

} // namespace

double RowReader::real(int column) const
{
    return realOf(sqlite3_column_value(m_statement, column), [&] { return value(column).toDouble(); }).value_or(0);
}

std::optional<double> RowReader::optionalReal(int column) const
{
    return realOf(sqlite3_column_value(m_statement, column), [&] { return value(column).toDouble(); });
}

std::optional<double> RowReader::number(int column) const
{
    sqlite3_value* v = sqlite3_column_value(m_statement, column);
    const int type = sqlite3_value_type(v);
    // The stored type decides, not whether the value could be converted: a text "12" gives nullopt
    // here but 12 from optionalReal().
    if (type != SQLITE_INTEGER && type != SQLITE_FLOAT)
        return std::nullopt;
    // The fallback is never reached, as only the two number types get this far.
    return realOf(v, [] { return 0.0; });
}

namespace {

// The bytes of a text value; nullopt for any other.
std::optional<std::string_view> textOf(sqlite3_value* v)
{
    if (sqlite3_value_type(v) != SQLITE_TEXT)
        return std::nullopt;
    // The text is asked for before its size, so that the size is that of the UTF-8 form. The view
    // points into memory SQLite owns.
    const auto* chars = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return std::string_view(chars, static_cast<std::size_t>(sqlite3_value_bytes(v)));
}

} // namespace

QString RowReader::text(int column) const
{
    // The file keeps UTF-8: decoded here once, not converted by the engine first.
    if (const auto bytes = textOf(sqlite3_column_value(m_statement, column)))
        return QString::fromUtf8(bytes->data(), static_cast<qsizetype>(bytes->size()));
    return value(column).toString();
}

std::string RowReader::utf8(int column) const
{
    // The bytes are copied, so unlike utf8View() the result outlives the next step.
    if (const auto bytes = textOf(sqlite3_column_value(m_statement, column)))
        return std::string(*bytes);
    return value(column).toString().toStdString();
}

std::optional<std::string_view> RowReader::utf8View(int column) const
{
    return textOf(sqlite3_column_value(m_statement, column));
}

QDate RowReader::date(int column) const
{
    // A stored day "YYYY-MM-DD..." is read without a text made for it; anything else as Sql::toDate.
    if (const auto bytes = textOf(sqlite3_column_value(m_statement, column))) {
        const char* c = bytes->data();
        const auto length = bytes->size();
        const auto digit = [&](int i) { return c[i] >= '0' && c[i] <= '9'; };
        // Builds the number digit by digit, "2024" going 2, 20, 202, 2024. It does not check the
        // characters; the condition below does so first.
        const auto number = [&](int from, int count) {
            int n = 0;
            for (int i = from; i < from + count; ++i)
                n = n * 10 + (c[i] - '0');
            return n;
        };
        // The length is tested first so that no index runs past the text. "2024-03-15T10:00" gives
        // 2024, 3, 15 and the rest is ignored; "2024-02-30" has the right shape and gives an
        // invalid QDate.
        if (length >= 10 && digit(0) && digit(1) && digit(2) && digit(3) && c[4] == '-' && digit(5) && digit(6)
            && c[7] == '-' && digit(8) && digit(9))
            return QDate(number(0, 4), number(5, 2), number(8, 2));
    }
    return toDate(value(column));
}

bool RowReader::boolean(int column) const
{
    sqlite3_value* v = sqlite3_column_value(m_statement, column);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        // Compared in 64 bits: 4294967296 is true, though its low 32 bits are all zero.
        return sqlite3_value_int64(v) != 0;
    case SQLITE_FLOAT:
        return sqlite3_value_double(v) != 0;
    case SQLITE_NULL:
        return false;
    default:
        return toBool(value(column));
    }
}

QVariant RowReader::value(int column) const
{
    sqlite3_value* v = sqlite3_column_value(m_statement, column);
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return QVariant(static_cast<qlonglong>(sqlite3_value_int64(v)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_value_double(v));
    case SQLITE_NULL:
        // A typed null: isNull() is true, toString() gives a null text, and bindAsDriver() would
        // bind it as NULL again.
        return QVariant(QMetaType::fromType<QString>());
    case SQLITE_BLOB:
        // The bytes are copied, because SQLite's buffer does not last beyond the row.
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(v)), sqlite3_value_bytes(v)));
    default: {
        const auto* chars = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return QVariant(QString::fromUtf8(chars, sqlite3_value_bytes(v)));
    }
    }
}

int RowReader::columnCount() const
{
    return sqlite3_column_count(m_statement);
}

QString RowReader::columnName(int column) const
{
    const auto* name = static_cast<const char16_t*>(sqlite3_column_name16(m_statement, column));
    return name ? QString::fromUtf16(name).remove(u'"') : QString();
}

bool forEachRawRow(
    Database& db, const QString& sql, const QVariantList& params, const std::function<void(const RowReader&)>& row)
{
    // The reader lives only in this call, so the callback must not keep the reference, nor a view
    // taken from it, after it returns.
    auto reader = RowReader::open(db, sql, params);
    if (!reader)
        return false;
    while (reader->next())
        row(*reader);
    return !reader->failed();
}

bool insertRows(
    Database& db, const QString& insert, int columns, const QVariantList& values, qsizetype rowsPerStatement)
{
    // Values that do not divide into whole rows are refused before anything is written, such as 7
    // values for 3 columns. An empty list passes, runs no statement and gives true.
    if (columns <= 0 || values.size() % columns != 0 || rowsPerStatement <= 0) {
        qCWarning(lcSqlRows).noquote() << "rows of" << columns << "values asked from" << values.size() << "in"
                                       << insert;
        return false;
    }
    QStringList marks;
    for (int i = 0; i < columns; ++i)
        marks << QStringLiteral("?");
    const QString row = QLatin1Char('(') + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    const qsizetype rows = values.size() / columns;
    for (qsizetype first = 0; first < rows; first += rowsPerStatement) {
        // With 200 rows and 80 to a statement the counts are 80, 80 and 40. Full batches share one
        // SQL text, and so one cached statement; only a shorter last batch needs another.
        const qsizetype count = std::min(rowsPerStatement, rows - first);
        QStringList statementRows;
        for (qsizetype i = 0; i < count; ++i)
            statementRows << row;
        // With 3 columns the third batch above starts at value 480 and takes 120. The first
        // failure stops the loop, and no transaction is opened here, so a caller that needs all
        // rows or none must hold one.
        if (!forEachRawRow(db, insert + statementRows.join(QStringLiteral(", ")),
                values.mid(first * columns, count * columns), [](const RowReader&) {}))
            return false;
    }
    return true;
}

} // namespace Sql
