// One open database file: a Qt SQL (QSQLITE) connection of its own on which the system's
// SQL dialect is registered (Unicode lower/upper/LIKE, the NAMES collation, round_even).
#pragma once

#include <QSqlDatabase>
#include <QString>
#include <memory>

namespace Sql {
class StatementCache;
}
struct SchemaSnapshot;
struct TableChangeState;
struct sqlite3;
class DatabaseHold;

class Database {
public:
    struct Options {
        // Hold SQLite's exclusive lock from the moment of opening: no other program or
        // connection can read or write the file while this one is open. Either way the file is held
        // against other programs by a DatabaseHold taken before it is opened and kept until it is
        // closed (exclusive or shared as asked). An exclusive open of a file that cannot be held
        // fails; a shared one then only reads.
        bool exclusive = true;
        // Create the file when it does not exist (otherwise a missing file is an error).
        bool create = false;
    };

    // Why a file could not be opened.
    struct Failure {
        // The engine's result code (primary code), 0 when the refusal is not the engine's.
        int code = 0;
        QString description;
        // The file is held by another connection or program.
        bool locked() const;
        // The file can only be read.
        bool readOnly() const;
        // No hold against other copies of the program could be taken (the description says why): the
        // file was not opened for writing.
        bool unheld = false;
        // The file is this program's open database (whatever name reached it): a second connection
        // to it is never opened, since its failure would end the engine's own locks on the file.
        bool openHere = false;
        // Another copy of the program holds the file open.
        bool heldElsewhere = false;
    };

    // Opens (or creates) the file. On failure returns null and, when given, sets *error
    // to the engine's text; *locked tells a refusal because the file is in use.
    static std::unique_ptr<Database> open(
        const QString& path, const Options& options, QString* error = nullptr, bool* locked = nullptr);
    // The same, with the engine's code of a refusal.
    static std::unique_ptr<Database> open(const QString& path, const Options& options, Failure& failure);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    QSqlDatabase& connection() { return m_db; }
    // The engine's own handle of the connection, for what Qt SQL does not offer (a script of
    // several statements, backups); null once it is closed.
    sqlite3* handle();
    const QString& path() const { return m_path; }
    [[nodiscard]] bool isOpen() const { return m_db.isOpen(); }
    void close();

    // This connection's hold of the file against other programs (null where none can be taken).
    // Whoever keeps a copy keeps the file held after the connection is closed, as a restore does
    // while it replaces the file.
    const std::shared_ptr<DatabaseHold>& hold() const { return m_hold; }

    // Registers the dialect functions on an already open QSQLITE connection.
    [[nodiscard]] static bool registerDialect(QSqlDatabase& db);

    // The statements kept prepared on this connection (null once it is closed).
    const std::shared_ptr<Sql::StatementCache>& statementCache() const { return m_statements; }

    // The file's catalogue as last read (SchemaCatalog keeps it while the schema is unchanged).
    std::shared_ptr<SchemaSnapshot>& schemaSnapshot() { return m_schema; }

    // The writes to watched tables counted on this connection and the data kept while they are
    // unchanged (TableChanges).
    std::shared_ptr<TableChangeState>& tableChanges() { return m_changes; }

    // Nesting depth of open transaction guards (savepoints).
    int transactionDepth() const { return m_depth; }

    // Whether the engine holds a transaction open. A full disk or an I/O error makes it roll the
    // whole transaction back by itself; later statements would then each be written at once.
    [[nodiscard]] bool inTransaction();
    // The engine's code and text of the last statement that failed on this connection; read it
    // right after the failure.
    [[nodiscard]] Failure lastFailure();

private:
    Database(QSqlDatabase db, QString path);
    friend class TransactionGuard;

    QSqlDatabase m_db;
    QString m_path;
    std::shared_ptr<Sql::StatementCache> m_statements;
    std::shared_ptr<SchemaSnapshot> m_schema;
    std::shared_ptr<TableChangeState> m_changes;
    std::shared_ptr<DatabaseHold> m_hold;
    int m_depth = 0;
    // Counted with the hold as a connection for exclusive use (see DatabaseHold::inUseHere).
    bool m_exclusiveNoted = false;
};
