/*
 * Builds the SELECT behind a record card and names the table and key for saving it. Most modes
 * read one row by RecordId through the table registry, after rowTableCode has swapped document
 * modes for their line tables. Print options and menu-requirement cells are answered earlier with
 * queries of their own.
 */
#include "recordcard/RecordSql.h"

#include "openings/CardRequest.h"
#include "sql/TableRegistry.h"

using namespace Qt::StringLiterals;

WindowState rowTableCode(WindowState mode)
{
    // The document modes name their header table in the registry; their card edits a line.
    switch (mode) {
    case WindowState::Dishes:
        return WindowState::TechCards;
    case WindowState::Receipts:
        return WindowState::StockLots;
    case WindowState::WriteOffs:
        return WindowState::WriteOffLines;
    case WindowState::Orders:
        return WindowState::OrderLines;
    case WindowState::DayMenus:
        return WindowState::DayMenuLines;
    default:
        return mode;
    }
}

RowQuery RecordSql(WindowState mode, const CardRequest& request)
{
    // Both print modes share one query, so the copy is folded into the other before any test.
    if (mode == WindowState::PrintParametersCopy)
        mode = WindowState::PrintParameters;
    RowQuery q;
    // The organisation row is fixed, so RecordId plays no part.
    if (mode == WindowState::PrintParameters) {
        q.sql = u"SELECT * FROM INF WHERE idlu = 1"_s;
        q.table = u"INF"_s;
        q.keyField = u"IDLU"_s;
        return q;
    }
    // Table and key stay empty for these cells. Parameters are bound by position, so they are
    // appended in the order of the conditions: eater type, card, meal, product, line. A product
    // line with type and meal binds all five; without the meal it binds four.
    if (mode == WindowState::MenuReqEaterTypes || mode == WindowState::MenuReqLines) {
        // The meal is left out of the cell when the menu is planned by dish categories.
        const bool withMeal = request.CurrentMenuTypeStatus != MenuComposition::ByDishCategories;
        const QString meal = withMeal ? u" AND id_eating = ?"_s : QString();
        if (mode == WindowState::MenuReqEaterTypes) {
            q.sql
                = u"SELECT * FROM menutr_point1 WHERE id_type_eating = ? AND id_card = ?"_s + meal + u" AND idm1 = ?"_s;
            q.params = { request.MenuReqCellEaterType, request.MenuReqCellCard };
        } else if (request.MenuReqCellEaterType != 0) {
            q.sql = u"SELECT kol AS k, kolv AS kv, kolN AS n, kolNv AS nv FROM menutr_point1 "
                    "WHERE id_type_eating = ? AND id_card = ?"_s
                + meal + u" AND id_product = ? AND idm1 = ?"_s;
            q.params = { request.MenuReqCellEaterType, request.MenuReqCellCard };
        } else {
            // Eater type 0 adds up the cell over all types. The aliases match the query above, so
            // both results read alike; a sum over no rows still returns one row, with Null values.
            q.sql = u"SELECT sum(kol) AS k, sum(kolv) AS kv, sum(kolN) AS n, sum(kolNv) AS nv FROM menutr_point1 "
                    "WHERE id_card = ?"_s
                + meal + u" AND id_product = ? AND idm1 = ?"_s;
            q.params = { request.MenuReqCellCard };
        }
        if (withMeal)
            q.params << request.MenuReqCellMeal;
        if (mode == WindowState::MenuReqLines)
            q.params << request.MenuReqCellProduct;
        q.params << request.MenuReqLineId;
        return q;
    }
    const WindowState code = rowTableCode(mode);
    q.table = TableRegistry::TableNames(code);
    // Norms take "id" as their key instead of the registry's entry.
    q.keyField = mode == WindowState::Norms ? u"id"_s : TableRegistry::TableKeyFields(code);
    // A mode without a registered table or key gets an empty statement.
    if (q.table.isEmpty() || q.keyField.isEmpty())
        return q;
    // Table and key come from the fixed registry, never from outside input.
    q.sql = u"SELECT * FROM %1 WHERE %1.%2 = ?"_s.arg(q.table, q.keyField);
    q.params = { request.RecordId };
    return q;
}
