// The writes and look-ups of one import run: statements prepared once and re-bound, every value
// bound, and the names of reference rows kept in memory so that a look-up does not scan a table.
// A statement that fails ends the data file being imported (ImportAborted), which is then rolled back.
#pragma once

#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <utility>

class Database;
struct sqlite3_stmt;
namespace Sql {
class StatementCache;
}

// Thrown by ImportStore when the database refuses a statement; caught by the loader of the file.
struct ImportAborted {
    // For the log: the engine's text and the statement.
    QString reason;
    // For the person: the engine's number and text (empty when the refusal is not the engine's).
    QString number;
    QString description;
};

using ImportRow = QList<std::pair<QString, QVariant>>;

class ImportStore {
public:
    explicit ImportStore(Database& db);
    ~ImportStore();
    ImportStore(const ImportStore&) = delete;
    ImportStore& operator=(const ImportStore&) = delete;

    Database& db() { return m_db; }

    // Adds a row; table and column names are the code's own, never a file's. Returns its key.
    qint64 insert(const QString& table, const ImportRow& values);
    // Runs a statement that returns no rows.
    void exec(const QString& sql, const QVariantList& params = {});
    // Runs a query; the result is positioned before its first row and valid until the next call
    // with the same text.
    QSqlQuery& query(const QString& sql, const QVariantList& params = {});
    // The first column of the first row as a key; 0 when there is no row.
    qint64 firstId(const QString& sql, const QVariantList& params = {});

    // The key of the first row (lowest key) of `table` whose `column` equals `name` without regard
    // to letter case; 0 when none does. Rows added through remember() are found as well.
    qint64 idByName(const QString& table, const QString& column, const QString& name);
    // Every row of `table` whose `column` equals `name` without regard to letter case, by key.
    QList<qint64> idsByName(const QString& table, const QString& column, const QString& name);
    // Tells the name index of a row just added.
    void remember(const QString& table, const QString& column, const QString& name, qint64 id);
    // Drops every name index (after a rollback, when the indexes may name rows that are gone).
    void forget();

    // Folds a name as the dialect's lower() does, so that index keys and SQL comparisons agree.
    static QString fold(const QString& name);

private:
    using NameIndex = QHash<QString, QList<qint64>>;
    // The statement of one shape of insert (a table and its columns in order), and the name indexes
    // of its columns (null where a column has none) as they stood at `generation`.
    struct InsertShape {
        QString sql;
        QString table;
        QStringList columns;
        quint64 generation = 0;
        QList<NameIndex*> indexes;
    };
    // A statement taken from the connection's cache for the whole import (run thousands of times; the
    // cache finalises it should the connection close first, and it is then not used again).
    sqlite3_stmt* statement(const QString& sql);

    NameIndex& index(const QString& table, const QString& column);
    // Runs the statement through the connection's prepared statements, its values bound as the Qt
    // driver binds them; with `first`, the first column of its first row is read into it (0 when
    // there is none). False, with nothing run, when a value is of a kind that only the driver binds or
    // the statement cannot be prepared so: the caller then runs it through Qt. Throws ImportAborted
    // when the engine refuses it.
    bool runPlain(const QString& sql, const QVariantList& params, qint64* first = nullptr);
    InsertShape& shapeOf(const QString& table, const ImportRow& values);

    Database& m_db;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
    QHash<QString, NameIndex> m_indexes;
    // Changes whenever an index is made or dropped, so that the shapes look their indexes up again.
    quint64 m_generation = 0;
    // By the hash of the table and the columns; the few shapes of one hash in a list.
    QHash<size_t, QList<InsertShape>> m_shapes;
    std::shared_ptr<Sql::StatementCache> m_cache;
    QHash<QString, sqlite3_stmt*> m_taken;
};
