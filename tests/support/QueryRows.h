#pragma once

#include "sql/Database.h"
#include "sql/Sql.h"

#include <QSqlRecord>
#include <QString>
#include <QStringList>

// The rows of a query as "a|b;c|d", a null as "-": a whole table's state in one comparable text.
inline QString rowsOf(Database& db, const QString& sql)
{
    auto q = Sql::select(db, sql);
    if (!q)
        return QStringLiteral("<failed>");
    QStringList rows;
    while (q->next()) {
        QStringList values;
        for (int i = 0; i < q->record().count(); ++i)
            values.append(q->value(i).isNull() ? QStringLiteral("-") : q->value(i).toString());
        rows.append(values.join(QLatin1Char('|')));
    }
    return rows.join(QLatin1Char(';'));
}
