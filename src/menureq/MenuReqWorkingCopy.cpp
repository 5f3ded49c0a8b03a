/*
 * Clears the menu-requirement scratch tables, whole or for one copy by IDM1, under a transaction
 * guard: the first delete that fails returns before the commit, so the deletes already done do not
 * stand.
 */
#include "menureq/MenuReqWorkingCopy.h"

#include "sql/Sql.h"

bool EmptyMenuReqWorkingCopy(Database& db)
{
    TransactionGuard guard(db);
    if (!guard.active())
        return false;
    for (const char* table : { "menutr1", "menutm1", "menutr_point1" }) {
        if (!Sql::execute(db, QStringLiteral("DELETE FROM ") + QLatin1String(table)))
            return false;
    }
    return guard.commit();
}

bool ClearMenuReqWorkingCopy(Database& db, qint64 workId)
{
    TransactionGuard guard(db);
    if (!guard.active())
        return false;
    for (const char* table : { "menutr1", "menutm1", "menutr_point1" }) {
        if (!Sql::execute(db, QStringLiteral("DELETE FROM %1 WHERE IDM1 = ?").arg(QLatin1String(table)), { workId }))
            return false;
    }
    return guard.commit();
}
