#include "reference/RowMove.h"

#include "common/Database.h"
#include "common/Sql.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Exchanges the `columns` of two rows of `table` (fixed names, never input).
bool exchange(Database& db, const QString& table, const QStringList& columns, qint64 first, qint64 second)
{
    QList<QVariantList> contents;
    for (const qint64 id : { first, second }) {
        auto q = Sql::select(db, u"SELECT %1 FROM %2 WHERE id = ?"_s.arg(columns.join(u", "_s), table), { id });
        if (!q || !q->next())
            return false;
        QVariantList row;
        for (int i = 0; i < columns.size(); ++i)
            row.append(q->value(i));
        contents.append(row);
    }
    QStringList sets;
    for (const QString& c : columns)
        sets.append(c + u" = ?"_s);
    const QString write = u"UPDATE %1 SET %2 WHERE id = ?"_s.arg(table, sets.join(u", "_s));
    return Sql::execute(db, write, contents.at(1) + QVariantList { first })
        && Sql::execute(db, write, contents.at(0) + QVariantList { second });
}

} // namespace

bool MoveReferenceRow(Database& db, WindowState code, qint64 selected, qint64 neighbour)
{
    if (code != WindowState::Meals && code != WindowState::PlannedDays)
        return false;
    if (selected == neighbour)
        return true;
    TransactionGuard transaction(db);
    if (!transaction.active())
        return false;
    if (code == WindowState::PlannedDays)
        return exchange(db, u"days"_s, { u"dname"_s }, selected, neighbour) && transaction.commit();
    if (!exchange(db, u"eating"_s, { u"ename"_s, u"time"_s }, selected, neighbour))
        return false;
    // Every row of one meal goes to the other at once, so no scratch copy is needed.
    for (const QString& table : { u"plan_menu"_s, u"MENUTR_POINT"_s, u"MENUTR_POINT1"_s, u"day_menu_point"_s }) {
        if (!Sql::execute(db,
                u"UPDATE %1 SET id_eating = CASE id_eating WHEN ? THEN ? ELSE ? END WHERE id_eating IN (?, ?)"_s.arg(
                    table),
                { selected, neighbour, selected, selected, neighbour }))
            return false;
    }
    return transaction.commit();
}
