/*
 * Copies the rows a piece of work adds to a database, so that the same rows can be taken out and
 * put in again. A mark of each table's highest rowid has to be taken before the work; the rows
 * above it are then read back with their column names, inserted through Qt or through SQLite's own
 * calls, or deleted by the same mark. Neither insert begins a transaction, so outside one SQLite
 * commits row by row. A failed statement checked here aborts the process.
 */
#include "BenchRows.h"

#include "BenchDatabase.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <QSqlQuery>
#include <cstdlib>
#include <sqlite3.h>

namespace {

// A table left out here, as lot_totals is, gets no mark, so its rows are neither collected nor
// deleted by the functions below.
QStringList tables(Database& db)
{
    QStringList names;
    if (!Sql::forEachRow(db,
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' AND name "
                           "<> 'lot_totals' ORDER BY name"),
            {}, [&](const QSqlQuery& q) { names << q.value(0).toString(); }))
        std::abort();
    return names;
}

QString quoted(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

BenchRowMark BenchMarkRows(Database& db)
{
    BenchRowMark mark;
    for (const QString& table : tables(db)) {
        // An empty table gives a null maximum, read as 0, so its rows numbered from 1 up later
        // count as added.
        auto q = Sql::select(db, QStringLiteral("SELECT ifnull(max(rowid), 0) FROM %1").arg(quoted(table)));
        if (!q || !q->next())
            std::abort();
        mark.insert(table, q->value(0).toLongLong());
    }
    return mark;
}

// With a mark of 40, rows 41 and 42 are returned; a change to row 40 or below goes unnoticed.
QList<BenchAddedRows> BenchRowsAfter(Database& db, const BenchRowMark& mark)
{
    QList<BenchAddedRows> added;
    for (auto it = mark.cbegin(); it != mark.cend(); ++it) {
        BenchAddedRows rows;
        rows.table = it.key();
        if (!Sql::forEachRow(db, QStringLiteral("SELECT name FROM pragma_table_info(?)"), { it.key() },
                [&](const QSqlQuery& q) { rows.columns << q.value(0).toString(); }))
            std::abort();
        QStringList names;
        for (const QString& column : std::as_const(rows.columns))
            names << quoted(column);
        if (!Sql::forEachRow(db,
                QStringLiteral("SELECT %1 FROM %2 WHERE rowid > ? ORDER BY rowid")
                    .arg(names.join(QLatin1Char(',')), quoted(it.key())),
                { it.value() }, [&](const QSqlQuery& q) {
                    // Values follow the order of the column names, which both inserts rely on. An
                    // integer primary key comes along as a column, so the old rows must be gone
                    // before they are inserted again.
                    QVariantList values;
                    for (int i = 0; i < names.size(); ++i)
                        values << q.value(i);
                    rows.rows << values;
                }))
            std::abort();
        if (!rows.rows.isEmpty())
            added << rows;
    }
    return added;
}

void BenchInsertRows(Database& db, const QList<BenchAddedRows>& added)
{
    for (const BenchAddedRows& rows : added) {
        QStringList names, marks;
        for (const QString& column : rows.columns) {
            names << quoted(column);
            marks << QStringLiteral("?");
        }
        QSqlQuery insert(db.connection());
        if (!insert.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                .arg(quoted(rows.table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))))
            std::abort();
        for (const QVariantList& row : rows.rows) {
            for (int i = 0; i < row.size(); ++i)
                insert.bindValue(i, row[i]);
            if (!insert.exec())
                std::abort();
        }
    }
}

// Gives the same rows as BenchInsertRows without Qt's query layer, choosing each value's SQLite
// type itself.
void BenchInsertRowsRaw(Database& db, const QList<BenchAddedRows>& added)
{
    sqlite3* handle = db.handle();
    for (const BenchAddedRows& rows : added) {
        QStringList names, marks;
        for (const QString& column : rows.columns) {
            names << quoted(column);
            marks << QStringLiteral("?");
        }
        const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(quoted(rows.table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))
                                   .toUtf8();
        sqlite3_stmt* insert = nullptr;
        if (sqlite3_prepare_v2(handle, sql.constData(), -1, &insert, nullptr) != SQLITE_OK)
            std::abort();
        for (const QVariantList& row : rows.rows) {
            for (int i = 0; i < row.size(); ++i) {
                const QVariant& value = row[i];
                // SQLite numbers parameters from 1, the list from 0.
                const int at = i + 1;
                // Tested before the types, as a null variant can still carry a number type and
                // would be bound as 0.
                if (value.isNull()) {
                    sqlite3_bind_null(insert, at);
                } else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
                    sqlite3_bind_int64(insert, at, value.toLongLong());
                } else if (value.typeId() == QMetaType::Double) {
                    sqlite3_bind_double(insert, at, value.toDouble());
                } else if (value.typeId() == QMetaType::QByteArray) {
                    const QByteArray bytes = value.toByteArray();
                    // The copy is needed because the bytes are gone before the statement is
                    // stepped.
                    sqlite3_bind_blob(insert, at, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
                } else {
                    const QString text = value.toString();
                    // The length is in bytes: three UTF-16 units give 6.
                    sqlite3_bind_text16(insert, at, text.utf16(),
                        static_cast<int>(text.size() * static_cast<qsizetype>(sizeof(char16_t))), SQLITE_TRANSIENT);
                }
            }
            if (sqlite3_step(insert) != SQLITE_DONE)
                std::abort();
            // A stepped statement takes new bindings only after a reset.
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
    }
}

void BenchRemoveRowsAfter(Database& db, const BenchRowMark& mark)
{
    for (auto it = mark.cbegin(); it != mark.cend(); ++it)
        BenchRun(db, QStringLiteral("DELETE FROM %1 WHERE rowid > ?").arg(quoted(it.key())), { it.value() });
}
