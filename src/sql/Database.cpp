#include "sql/Database.h"

#include "common/Rounding.h"
#include "sql/DatabaseHold.h"
#include "sql/SqlCache.h"

#include <QAtomicInteger>
#include <QCollator>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <sqlite3.h>

Q_LOGGING_CATEGORY(lcDatabase, "edokron.database")

namespace {

QString valueText(sqlite3_value* v)
{
    const auto* p = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(p, sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& s)
{
    const QByteArray utf8 = s.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

void lowerFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, valueText(argv[0]).toLower());
}

void upperFunc(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, valueText(argv[0]).toUpper());
}

// LIKE pattern match over already case-folded texts: % any run, _ one character.
bool likeMatch(const QString& pattern, qsizetype pi, const QString& text, qsizetype ti, QChar escape, bool hasEscape)
{
    while (pi < pattern.size()) {
        const QChar p = pattern[pi];
        if (hasEscape && p == escape) {
            if (pi + 1 >= pattern.size())
                return false;
            if (ti >= text.size() || text[ti] != pattern[pi + 1])
                return false;
            pi += 2;
            ++ti;
            continue;
        }
        if (p == QLatin1Char('%')) {
            while (pi < pattern.size() && pattern[pi] == QLatin1Char('%'))
                ++pi;
            if (pi == pattern.size())
                return true;
            for (qsizetype k = ti; k <= text.size(); ++k)
                if (likeMatch(pattern, pi, text, k, escape, hasEscape))
                    return true;
            return false;
        }
        if (ti >= text.size())
            return false;
        if (p != QLatin1Char('_') && p != text[ti])
            return false;
        ++pi;
        ++ti;
    }
    return ti == text.size();
}

void likeFunc(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    // like(pattern, text[, escape]) implements "text LIKE pattern".
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL || sqlite3_value_type(argv[1]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    QChar escape;
    bool hasEscape = false;
    if (argc == 3) {
        const QString e = valueText(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "ESCAPE expression must be a single character", -1);
            return;
        }
        escape = e[0];
        hasEscape = true;
    }
    const QString pattern = valueText(argv[0]).toLower();
    const QString text = valueText(argv[1]).toLower();
    sqlite3_result_int(ctx, likeMatch(pattern, 0, text, 0, escape, hasEscape) ? 1 : 0);
}

void roundEvenFunc(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const int digits = argc > 1 ? sqlite3_value_int(argv[1]) : 0;
    sqlite3_result_double(ctx, Rounding::roundEven(sqlite3_value_double(argv[0]), digits));
}

int namesCollation(void* arg, int len1, const void* s1, int len2, const void* s2)
{
    const auto* collator = static_cast<const QCollator*>(arg);
    const QString a = QString::fromUtf8(static_cast<const char*>(s1), len1);
    const QString b = QString::fromUtf8(static_cast<const char*>(s2), len2);
    return collator->compare(a, b);
}

void destroyCollator(void* arg)
{
    delete static_cast<QCollator*>(arg);
}

sqlite3* handleOf(QSqlDatabase& db)
{
    const QVariant v = db.driver()->handle();
    if (!v.isValid() || qstrcmp(v.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(v.constData());
}

QString newConnectionName()
{
    static QAtomicInteger<int> counter;
    return QStringLiteral("edokron-%1").arg(counter.fetchAndAddRelaxed(1));
}

} // namespace

bool Database::registerDialect(QSqlDatabase& db)
{
    sqlite3* h = handleOf(db);
    if (!h)
        return false;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    bool ok = true;
    ok &= sqlite3_create_function(h, "lower", 1, flags, nullptr, lowerFunc, nullptr, nullptr) == SQLITE_OK;
    ok &= sqlite3_create_function(h, "upper", 1, flags, nullptr, upperFunc, nullptr, nullptr) == SQLITE_OK;
    ok &= sqlite3_create_function(h, "like", 2, flags, nullptr, likeFunc, nullptr, nullptr) == SQLITE_OK;
    ok &= sqlite3_create_function(h, "like", 3, flags, nullptr, likeFunc, nullptr, nullptr) == SQLITE_OK;
    ok &= sqlite3_create_function(h, "round_even", 1, flags, nullptr, roundEvenFunc, nullptr, nullptr) == SQLITE_OK;
    ok &= sqlite3_create_function(h, "round_even", 2, flags, nullptr, roundEvenFunc, nullptr, nullptr) == SQLITE_OK;
    auto* collator = new QCollator(QLocale(QLocale::Russian, QLocale::Russia));
    collator->setCaseSensitivity(Qt::CaseInsensitive);
    collator->setNumericMode(true);
    ok &= sqlite3_create_collation_v2(h, "NAMES", SQLITE_UTF8, collator, namesCollation, destroyCollator) == SQLITE_OK;
    return ok;
}

Database::Database(QSqlDatabase db, QString path)
    : m_db(std::move(db))
    , m_path(std::move(path))
    , m_statements(std::make_shared<Sql::StatementCache>(m_db))
{
}

sqlite3* Database::handle()
{
    return m_db.isValid() ? handleOf(m_db) : nullptr;
}

bool Database::inTransaction()
{
    sqlite3* h = handleOf(m_db);
    return h && sqlite3_get_autocommit(h) == 0;
}

Database::Failure Database::lastFailure()
{
    sqlite3* h = handleOf(m_db);
    Failure failure;
    if (!h) {
        failure.description = QStringLiteral("the database is closed");
        return failure;
    }
    failure.code = sqlite3_errcode(h);
    failure.description = Sql::withSystemError(h, sqlite3_extended_errcode(h), QString::fromUtf8(sqlite3_errmsg(h)));
    return failure;
}

bool Database::Failure::locked() const
{
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

bool Database::Failure::readOnly() const
{
    return code == SQLITE_READONLY;
}

std::unique_ptr<Database> Database::open(const QString& path, const Options& options, QString* error, bool* locked)
{
    Failure failure;
    auto result = open(path, options, failure);
    if (!result) {
        if (error)
            *error = failure.description;
        if (locked)
            *locked = failure.locked();
    } else if (locked) {
        *locked = false;
    }
    return result;
}

std::unique_ptr<Database> Database::open(const QString& path, const Options& options, Failure& failure)
{
    auto fail = [&](const QSqlError& e, const QString& text) -> std::unique_ptr<Database> {
        // Extended codes carry the primary code in their low byte.
        failure.code = e.nativeErrorCode().toInt() & 0xff;
        failure.description = e.databaseText().isEmpty() ? text : e.databaseText();
        qCWarning(lcDatabase).noquote() << "open" << path << "failed:" << failure.code << failure.description;
        return nullptr;
    };
    if (!options.create && !QFileInfo::exists(path))
        return fail(QSqlError(), QStringLiteral("file not found"));
    // The program's open database is never opened a second time, by whatever name.
    if (DatabaseHold::inUseHere(path)) {
        // In use, as the engine would say; the reason names the use.
        failure.code = SQLITE_BUSY;
        failure.openHere = true;
        failure.description = DatabaseHold::openHereReason();
        qCWarning(lcDatabase).noquote() << "open" << path << "refused: this program has it open";
        return nullptr;
    }
    // The hold comes first: a file another copy of the program holds is never opened at all, and one
    // that cannot be held is not opened for writing, since nothing would then keep a second copy out.
    DatabaseHold::Result held = DatabaseHold::take(path, options.exclusive, options.create);
    switch (held.outcome) {
    case DatabaseHold::Outcome::Held:
        break;
    case DatabaseHold::Outcome::Refused:
        failure.code = SQLITE_BUSY;
        failure.heldElsewhere = true;
        failure.description = QString::fromUtf8(sqlite3_errstr(SQLITE_BUSY));
        qCWarning(lcDatabase).noquote() << "open" << path << "refused: another program holds it";
        return nullptr;
    case DatabaseHold::Outcome::ReadOnly:
        failure.code = SQLITE_READONLY;
        failure.description = QString::fromUtf8(sqlite3_errstr(SQLITE_READONLY));
        qCWarning(lcDatabase).noquote() << "open" << path << "refused: the file can only be read";
        return nullptr;
    case DatabaseHold::Outcome::CannotOpen:
        // As the engine says it of such a file.
        failure.code = SQLITE_CANTOPEN;
        failure.description = QString::fromUtf8(sqlite3_errstr(SQLITE_CANTOPEN));
        qCWarning(lcDatabase).noquote() << "open" << path << "failed:" << held.reason;
        return nullptr;
    case DatabaseHold::Outcome::Unavailable:
        if (options.exclusive) {
            failure.unheld = true;
            failure.description = held.reason;
            qCWarning(lcDatabase).noquote() << "open" << path << "refused: no hold:" << held.reason;
            return nullptr;
        }
        break; // read only, below
    }
    std::shared_ptr<DatabaseHold> hold = std::move(held.hold);

    const QString name = newConnectionName();
    std::unique_ptr<Database> result;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        // A file in use is refused at once rather than waited for.
        db.setConnectOptions(hold ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=0")
                                  : QStringLiteral("QSQLITE_BUSY_TIMEOUT=0;QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            const QSqlError e = db.lastError();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            return fail(e, e.text());
        }
        result.reset(new Database(db, path));
        result->m_hold = std::move(hold);
    }
    QSqlDatabase& db = result->m_db;
    if (!registerDialect(db)) {
        result.reset();
        return fail(QSqlError(), QStringLiteral("cannot register SQL functions"));
    }
    QSqlQuery q(db);
    // Nothing here may write: a file that is refused later must stay exactly as it was. (Ending
    // the first transaction of an empty file with COMMIT would write its first page.)
    const bool checked = options.exclusive
        // Take the exclusive lock now, so that a file in use is refused at open and not at the first
        // write; in exclusive locking mode the lock outlives the transaction.
        ? q.exec(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE")) && q.exec(QStringLiteral("BEGIN EXCLUSIVE"))
            && q.exec(QStringLiteral("ROLLBACK"))
        // Even a shared open must not be a file that is held by another program.
        : q.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    if (!checked) {
        const QSqlError e = q.lastError();
        q = QSqlQuery();
        result.reset();
        return fail(e, e.text());
    }
    // A row replaced by INSERT OR REPLACE fires the delete triggers of the row it replaces, so that
    // the totals kept by triggers see it go. The page cache holds a file of the usual size whole
    // (SQLite's default is 2 MB), and the file is read through memory mapping.
    const qint64 cacheKib = std::clamp<qint64>(QFileInfo(path).size() / 1024 + 8 * 1024, 8 * 1024, 512 * 1024);
    for (const QString& pragma : { QStringLiteral("PRAGMA recursive_triggers = ON"),
             QStringLiteral("PRAGMA cache_size = -%1").arg(cacheKib), QStringLiteral("PRAGMA temp_store = MEMORY"),
             QStringLiteral("PRAGMA mmap_size = %1").arg(qint64(1) << 30) }) {
        if (!q.exec(pragma)) {
            const QSqlError e = q.lastError();
            q = QSqlQuery();
            result.reset();
            return fail(e, e.text());
        }
    }
    if (options.exclusive && result->m_hold) {
        result->m_hold->noteExclusiveConnection(true);
        result->m_exclusiveNoted = true;
    }
    return result;
}

void Database::close()
{
    if (!m_db.isValid())
        return;
    // Prepared statements must go before their connection.
    if (m_statements) {
        m_statements->close();
        m_statements.reset();
    }
    const QString name = m_db.connectionName();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
    // Let go only once the engine has closed the file.
    if (m_exclusiveNoted)
        m_hold->noteExclusiveConnection(false);
    m_exclusiveNoted = false;
    m_hold.reset();
}

Database::~Database()
{
    close();
}
