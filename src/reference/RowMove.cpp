/*
 * Swaps two rows of the meals or planned days by exchanging their contents while both ids stay
 * where they are; for meals the references to the two ids are then swapped as well. All writes
 * share one transaction, committed last, so a failure on the way leaves nothing changed.
 */
#include "reference/RowMove.h"

#include "sql/Database.h"
#include "sql/RowExchange.h"
#include "sql/Sql.h"

using namespace Qt::StringLiterals;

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
        return ExchangeRowContents(db, u"days"_s, { u"dname"_s }, selected, neighbour) && transaction.commit();
    if (!ExchangeRowContents(db, u"eating"_s, { u"ename"_s, u"time"_s }, selected, neighbour))
        return false;
    // Every row of one meal goes to the other at once, so no scratch copy is needed.
    for (const QString& table : { u"plan_menu"_s, u"MENUTR_POINT"_s, u"MENUTR_POINT1"_s, u"day_menu_point"_s }) {
        // With selected 3 and neighbour 5, rows holding 3 get 5 and the rest get 3.
        if (!Sql::execute(db,
                u"UPDATE %1 SET id_eating = CASE id_eating WHEN ? THEN ? ELSE ? END WHERE id_eating IN (?, ?)"_s.arg(
                    table),
                { selected, neighbour, selected, selected, neighbour }))
            return false;
    }
    return transaction.commit();
}
