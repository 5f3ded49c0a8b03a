/*
 * Runs one generated UPDATE twice, with the values read from the two rows crossed over.
 */
#include "sql/RowExchange.h"

#include "sql/Sql.h"

bool ExchangeRowContents(Database& db, const QString& table, const QStringList& columns, qint64 first, qint64 second)
{
    // Both rows are read before either is written.
    QList<QVariantList> contents;
    for (const qint64 id : { first, second }) {
        auto q = Sql::select(db,
            QStringLiteral("SELECT %1 FROM %2 WHERE id = ?").arg(columns.join(QStringLiteral(", ")), table), { id });
        if (!q || !q->next())
            return false;
        QVariantList row;
        for (int i = 0; i < columns.size(); ++i)
            row.append(q->value(i));
        contents.append(row);
    }
    QStringList sets;
    for (const QString& c : columns)
        sets.append(c + QStringLiteral(" = ?"));
    const QString write = QStringLiteral("UPDATE %1 SET %2 WHERE id = ?").arg(table, sets.join(QStringLiteral(", ")));
    // The bound values follow the marks: the new contents in column order, then the id. If the
    // second write fails the first row is already changed, so the caller must roll its transaction
    // back on false.
    return Sql::execute(db, write, contents.at(1) + QVariantList { first })
        && Sql::execute(db, write, contents.at(0) + QVariantList { second });
}
