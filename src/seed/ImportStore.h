// The writes and look-ups of one import run: statements prepared once and re-bound, every value
// bound, and the names of reference rows kept in memory so that a look-up does not scan a table.
// A statement that fails ends the data file being imported (ImportAborted), which is then rolled back.
#pragma once

#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <memory>
#include <utility>

class Database;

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
    QHash<QString, QList<qint64>>& index(const QString& table, const QString& column);

    Database& m_db;
    QHash<QString, std::shared_ptr<QSqlQuery>> m_statements;
    QHash<QString, QHash<QString, QList<qint64>>> m_indexes;
};
