#include "recordcard/RecordSql.h"

#include "common/TableRegistry.h"
#include "recordcard/CardRequest.h"

using namespace Qt::StringLiterals;

int rowTableCode(int mode)
{
    // The document modes name their header table in the registry; their card edits a line.
    switch (mode) {
    case 2:
        return 32;
    case 24:
        return 19;
    case 25:
        return 21;
    case 28:
        return 20;
    case 11:
        return 17;
    default:
        return mode;
    }
}

RowQuery RecordSql(int mode, const CardRequest& request)
{
    if (mode == 58)
        mode = 39;
    RowQuery q;
    if (mode == 39) {
        q.sql = u"SELECT * FROM INF WHERE idlu = 1"_s;
        q.table = u"INF"_s;
        q.keyField = u"IDLU"_s;
        return q;
    }
    if (mode == 45 || mode == 46) {
        // The meal is left out of the cell when the menu is planned by dish categories.
        const bool withMeal = request.CurrentMenuTypeStatus != 1;
        const QString meal = withMeal ? u" AND id_eating = ?"_s : QString();
        if (mode == 45) {
            q.sql
                = u"SELECT * FROM menutr_point1 WHERE id_type_eating = ? AND id_card = ?"_s + meal + u" AND idm1 = ?"_s;
            q.params = { request.MenuReqCellEaterType, request.MenuReqCellCard };
        } else if (request.MenuReqCellEaterType != 0) {
            q.sql = u"SELECT kol AS k, kolv AS kv, kolN AS n, kolNv AS nv FROM menutr_point1 "
                    "WHERE id_type_eating = ? AND id_card = ?"_s
                + meal + u" AND id_product = ? AND idm1 = ?"_s;
            q.params = { request.MenuReqCellEaterType, request.MenuReqCellCard };
        } else {
            q.sql = u"SELECT sum(kol) AS k, sum(kolv) AS kv, sum(kolN) AS n, sum(kolNv) AS nv FROM menutr_point1 "
                    "WHERE id_card = ?"_s
                + meal + u" AND id_product = ? AND idm1 = ?"_s;
            q.params = { request.MenuReqCellCard };
        }
        if (withMeal)
            q.params << request.MenuReqCellMeal;
        if (mode == 46)
            q.params << request.MenuReqCellProduct;
        q.params << request.MenuReqLineId;
        return q;
    }
    const int code = rowTableCode(mode);
    q.table = TableRegistry::TableNames(toWindowState(code));
    q.keyField = mode == 8 ? u"id"_s : TableRegistry::TableKeyFields(toWindowState(code));
    if (q.table.isEmpty() || q.keyField.isEmpty())
        return q;
    // Table and key come from the fixed registry, never from outside input.
    q.sql = u"SELECT * FROM %1 WHERE %1.%2 = ?"_s.arg(q.table, q.keyField);
    q.params = { request.RecordId };
    return q;
}
