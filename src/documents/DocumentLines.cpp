/*
 * Reads a document's lines into text cells for the list, totals them, and deletes or swaps lines.
 * ReadLines runs a query chosen by the kind and walks the layout's columns, taking each cell by
 * its field name; the amounts of the lines are computed here and not read from the query. Deleting
 * and swapping run under a TransactionGuard and succeed only with its commit, and the sum stored
 * for a receipt, expense, write-off or order is renewed before that commit. A failed read gives
 * nullopt instead of a partial list, so a caller can tell it from a document without lines.
 */
#include "documents/DocumentLines.h"

#include "common/Prompt.h"
#include "common/Rounding.h"
#include "common/TypedNumbers.h"
#include "money/Money.h"
#include "nutrition/DishCost.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/InfSwitch.h"
#include "sql/MenuTypeComposition.h"
#include "sql/Sql.h"
#include "store/DocumentSum.h"
#include "store/LotMoney.h"

#include <QHash>
#include <QLoggingCategory>
#include <QSqlQuery>
#include <QSqlRecord>

Q_LOGGING_CATEGORY(lcLines, "edokron.documents.lines")

using namespace Qt::StringLiterals;

namespace Documents {

namespace {

// Fifteen significant digits, so that a sum of decimals reads 5701,165 and not 5701,164999999999.
QString numberText(double v)
{
    // Printing and parsing back drops the binary tail: 0.1 + 0.2 is held as 0.30000000000000004
    // and comes back as 0.3.
    return TypedNumbers::regionalText(QString::number(v, 'g', 15).toDouble());
}

// A cell's text: numbers in the regional form, dates as dd.MM.yyyy, line breaks as blanks.
QString cellText(const QVariant& v)
{
    // A NULL must leave before the conversions below, where a number would turn it into 0.
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return numberText(v.toDouble());
    default:
        break;
    }
    QString text = v.toString();
    // Hyphens at positions 4 and 7, as in 2024-03-05, only make the text a candidate; Sql::toDate
    // decides. Without a valid date the text goes on unchanged. A time behind the date is not
    // shown.
    if (text.size() >= 10 && text[4] == u'-' && text[7] == u'-') {
        const QDate d = Sql::toDate(v);
        if (d.isValid())
            return d.toString(u"dd.MM.yyyy"_s);
    }
    // Only the pair of carriage return and line feed is replaced; a single line feed stays in the
    // text.
    text.replace(u"\r\n"_s, u" "_s);
    return text;
}

// No value for the switch counts as off. When it is on, the queries show a type of eaters as its
// short name, a full stop and its menu type's name.
bool tipAndTip(Database& db)
{
    return InfSwitch(&db, u"tipAndtip"_s).value_or(false);
}

// Each query takes one parameter, the document's id, and has to name its results as the layout's
// columns do. The NULL given as sum or summ only holds the place, since ReadLines writes the
// amount. The line's key as second sort term keeps lines of the same product in a stable order.
// withMenuType matters to the expense alone.
QString storeQuery(const Layout& layout, bool withMenuType)
{
    switch (layout.kind) {
    case WindowState::Expenses:
        // Lines with a quantity of 0 or less are not listed and so do not reach the total either.
        // The receipt and the menu type are joined loosely: a lot without a receipt still shows
        // its line, with a fixed text in place of the delivery number.
        return u"SELECT p.pname, ex.quantity AS quantity, e.ename, s.cost, NULL AS summ, "_s
            + (withMenuType ? u"t.shname || '. ' || ifnull(tm.tname, '')"_s : u"t.shname"_s)
            + u" AS tt, ifnull(r.\"№docum\", 'Без № поставки') AS docum, st.name, s.id AS s_id, ed.id AS ed_id, "
              "ex.id AS ex_id FROM expense ex JOIN expence_docum ed ON ed.id = ex.id_expence_docum "
              "JOIN storage s ON s.id = ex.id_storage JOIN STORAGES st ON st.IDSS = s.IDSS "
              "JOIN ed_izmer e ON e.id = s.id_ed_izmer JOIN products p ON p.id = s.id_product "
              "JOIN type_eating t ON t.id = ex.id_type_eating LEFT JOIN type_menu tm ON tm.id = t.id_type_menu "
              "LEFT JOIN receipt r ON r.id = s.id_receipt WHERE ed.id = ? AND ex.quantity > 0 ORDER BY p.pname, ex.id"_s;
    case WindowState::Receipts:
        return u"SELECT p.pname, s.quantity, e.ename, s.cost, s.tempHr AS temphr, s.date_realization AS "
               "date_realization1, s.date_izg, s.izg, s.nom_sert, NULL AS sum, s.sum_NDS, st.name, "
               "r.id AS r_id, s.id AS s_id FROM storage s JOIN receipt r ON r.id = s.id_receipt "
               "JOIN STORAGES st ON st.IDSS = s.IDSS JOIN ed_izmer e ON e.id = s.id_ed_izmer "
               "JOIN products p ON p.id = s.id_product WHERE r.id = ? ORDER BY p.pname, s.id"_s;
    case WindowState::WriteOffs:
        // s_id is selected although no column shows it: ReadLines hands it to LotMoney with the
        // line's quantity and price.
        return u"SELECT p.pname, spp.quantity AS quantity, e.ename, s.cost, NULL AS summ, spp.why, "
               "ss.name, sp.id AS sp_id, spp.id AS spp_id, s.id AS s_id FROM spisanie_point spp "
               "JOIN spisanie sp ON sp.id = spp.id_spisanie JOIN storage s ON s.id = spp.id_storage "
               "JOIN STORAGES ss ON ss.IDSS = s.IDSS JOIN ed_izmer e ON e.id = s.id_ed_izmer "
               "JOIN products p ON p.id = s.id_product WHERE sp.id = ? ORDER BY p.pname, spp.id"_s;
    default:
        // Product, unit, price and store come from the order's own line; no lot is joined.
        return u"SELECT p.pname, op.quantity, e.ename, op.cost, NULL AS sum, st.name, o.id AS o_id, "
               "op.id AS op_id FROM order_point op JOIN orders o ON o.id = op.id_orders "
               "JOIN STORAGES st ON st.IDSS = op.IDSS JOIN ed_izmer e ON e.id = op.id_ed_izmer "
               "JOIN products p ON p.id = op.id_product WHERE o.id = ? ORDER BY p.pname, op.id"_s;
    }
}

// Gives one row for each position, type of eaters and department, so a position served in two
// departments appears twice with the same dmp_id. The card's nutrients count per 100 g and only
// output1 scales them: fat 4.2 with an output of 250 gives 10.5. Dividing by 100.0 keeps the
// fraction when both factors are whole numbers. The plain join to output drops a position that has
// no output for the type of eaters.
QString dayMenuQuery(bool byCategories, bool withMenuType)
{
    return u"SELECT ifnull(ot.naim, '') AS oname, c.id AS card, c.cost AS card_cost, c.cname || "
           "iif(c.number IS NULL, '', ' №' || c.number) || iif(c.numrec IS NULL, '', '/' || c.numrec) AS ccname, "
           "qe.quantity, o.output1, o.output2, o.output3, "_s
        // The group column reads either name: the list's layout may have been built before a change of grouping.
        + (byCategories ? u"tmm.tname AS tname, tmm.tname AS ename"_s : u"ee.ename AS ename, ee.ename AS tname"_s)
        + u", round_even(c.fat * o.output1 / 100.0, 2) AS fatt, round_even(c.protein * o.output1 / 100.0, 2) AS "
          "proteinn, round_even(c.carbohyd * o.output1 / 100.0, 2) AS carbohydd, round_even(c.calories * o.output1 / "
          "100.0, 2) AS caloriess, round_even(c.b1 * o.output1 / 100.0, 3) AS b11, round_even(c.b2 * o.output1 / "
          "100.0, 3) AS b22, round_even(c.c * o.output1 / 100.0, 3) AS ccc, round_even(c.ca * o.output1 / 100.0, 3) "
          "AS caa, round_even(c.fe * o.output1 / 100.0, 3) AS fee, "_s
        + (withMenuType ? u"te.shname || '. ' || ifnull(tm.tname, '')"_s : u"te.shname"_s)
        + u" AS tt, qe.ido AS ido, te.id AS te_id, dmp.id AS dmp_id FROM day_menu_point dmp "
          "JOIN quantity_eating qe ON qe.id_day_menu_point = dmp.id JOIN type_eating te ON te.id = qe.id_type_eating "
          // Eaters of no department (0) are the menu's all the same.
          "LEFT JOIN OTDELENIA ot ON ot.IDO = qe.ido JOIN card_recipes c ON c.id = dmp.id_card_recipe "
          "JOIN output o ON o.id_card_recipe = dmp.id_card_recipe AND o.id_type_eating = te.id "
          "LEFT JOIN type_menu tm ON tm.id = te.id_type_menu "_s
        + (byCategories ? u"JOIN type_meal tmm ON tmm.id = c.id_type_meal "_s
                        : u"JOIN eating ee ON ee.id = dmp.id_eating "_s)
        + u"WHERE dmp.id_day_menu = ? ORDER BY "_s + (byCategories ? u"dmp.id, tmm.id"_s : u"ee.id, dmp.id"_s)
        + u", qe.ido, te.id"_s;
}

// The last positive output decides the form, and NULL reads as 0: 200, 30, 0 gives "200 / 30";
// 200, 30, 5 gives "200/30/5"; 200, 0, 0 gives "200". A positive third output shows all three,
// even when the second is 0. With none positive the cell is empty.
QString outputText(const QSqlQuery& q)
{
    const qint64 o1 = q.value(u"output1"_s).toLongLong();
    const qint64 o2 = q.value(u"output2"_s).toLongLong();
    const qint64 o3 = q.value(u"output3"_s).toLongLong();
    if (o3 > 0)
        return u"%1/%2/%3"_s.arg(o1).arg(o2).arg(o3);
    if (o2 > 0)
        return u"%1 / %2"_s.arg(o1).arg(o2);
    return o1 > 0 ? QString::number(o1) : QString();
}

// A composition that cannot be read becomes None, which readDayMenu treats like grouping by meal.
MenuComposition composition(Database& db, qint64 dayMenu)
{
    return ReadDayMenuComposition(&db, dayMenu).value_or(MenuComposition::None);
}

// Prices each row by the chosen method, adds it to the total and only then builds its cells,
// because the cells sum and summ need both results.
std::optional<LineList> readDayMenu(Session& session, const Layout& layout, qint64 id, const DayMenuPricing& pricing)
{
    Database& db = *session.db();
    // The grouping comes from the stored menu and not from the layout, so the joins fit the menu's
    // present composition.
    const bool byCategories = composition(db, id) == MenuComposition::ByDishCategories;
    auto q = Sql::select(db, dayMenuQuery(byCategories, tipAndTip(db)), { id });
    if (!q)
        return std::nullopt;
    const int digits = session.startup.RoundingDigits;
    // One object serves all rows of the menu; creating it inside the loop would start the cost
    // calculation afresh for each dish.
    DishCosts costs(db, session.prompt, digits, session.today());
    costs.keepDeliveryLinesWhole();
    MoneyTotal total;
    LineList list;
    const bool ok = Sql::forEachRow(*q, [&](const QSqlQuery& row) {
        const qint64 card = row.value(u"card"_s).toLongLong();
        const double output = row.value(u"output1"_s).toDouble();
        // Declared inside the loop so that each row starts without a cost; a value kept from the
        // row before would pass for this dish's.
        std::optional<double> cost;
        switch (pricing.method) {
        case PriceMethod::LastDelivery:
            cost = costs.CardCostLastDelivery(0, card, output, pricing.date);
            break;
        case PriceMethod::PlannedProducts:
            cost = costs.CardCostPlanned(card, output, true, pricing.date);
            break;
        case PriceMethod::PlannedCards:
            // The card's stored cost counts per 100 g: 36.00 with an output of 250 makes 90.00 a
            // portion. A NULL cost reads as 0 here.
            cost = row.value(u"card_cost"_s).toDouble() * output / 100.0;
            break;
        }
        // A dish whose cost cannot be computed shows 0 rather than a neighbour's cost. The row's sum is
        // money: the eaters times the whole cost of a portion, to the kopeck.
        const double portion = cost.value_or(0);
        // The portion is multiplied as computed, not as its cell displays it: 12.345 for 100
        // eaters makes 1234.50. add returns the amount the row shows, so cell and total come from
        // the same call.
        const double rowSum = total.add(row.value(u"quantity"_s).toDouble() * portion);
        QStringList cells;
        for (const Column& c : layout.columns) {
            if (c.field.isEmpty())
                cells << QString();
            else if (c.field == u"out"_s)
                cells << outputText(row);
            else if (c.field == u"sum"_s)
                cells << MoneyText(portion);
            else if (c.field == u"summ"_s)
                cells << MoneyText(rowSum);
            else
                cells << cellText(row.value(c.field));
        }
        list.rows << cells;
    });
    // A read that breaks off midway is dropped whole; the rows gathered so far would show too low
    // a total.
    if (!ok)
        return std::nullopt;
    list.total = total.value();
    return list;
}

} // namespace

// A document that is not stored yet has id 0 and gets an empty list, while nullopt is kept for a
// failed read. Day menus are priced apart. The other kinds share one loop, and expenses and
// write-offs need a second pass for their amounts.
std::optional<LineList> ReadLines(Session& session, const Layout& layout, qint64 id, const DayMenuPricing& pricing)
{
    if (id <= 0)
        return LineList {};
    if (layout.kind == WindowState::DayMenus)
        return readDayMenu(session, layout, id, pricing);
    Database& db = *session.db();
    // A norm without meal norms shows one empty row: editing it adds the first meal norm.
    auto q = IsNorm(layout) ? Sql::select(db,
                 u"SELECT e.ename, np.kol, np.IDNP FROM norms n LEFT JOIN NORMS_POINT np ON np.id_norms = n.id "
                 "LEFT JOIN eating e ON e.id = np.id_eating WHERE n.id = ? ORDER BY e.id, np.IDNP"_s,
                 { id })
                            : Sql::select(db, storeQuery(layout, tipAndTip(db)), { id });
    if (!q)
        return std::nullopt;
    // These digits round the price column only; amounts are kept in whole kopecks whatever the
    // setting.
    const int digits = session.startup.RoundingDigits;
    // The name of the layout's amount column. The norm's layout has no such column, so the name
    // matches nothing there.
    const QString totalField
        = layout.kind == WindowState::Expenses || layout.kind == WindowState::WriteOffs ? u"summ"_s : u"sum"_s;
    // An expense's and a write-off's lines show their amounts by the lots' one rule, read once they are all known.
    const int lotKind = layout.kind == WindowState::Expenses ? LotMoney::Issue
        : layout.kind == WindowState::WriteOffs              ? LotMoney::WriteOff
                                                             : 0;
    // Read only when lotKind is not 0, that is for an expense or a write-off.
    const QString lineField = layout.kind == WindowState::Expenses ? u"ex_id"_s : u"spp_id"_s;
    std::vector<LotMoney::DraftLine> drafts;
    Kopecks total;
    LineList list;
    const bool ok = Sql::forEachRow(*q, [&](const QSqlQuery& row) {
        // One entry for each row, in the order of the rows: the second pass pairs the two lists by
        // index, so no row may be skipped here.
        if (lotKind != 0)
            drafts.push_back({ row.value(lineField).toLongLong(), row.value(u"s_id"_s).toLongLong(),
                row.value(u"quantity"_s).toDouble(), row.value(u"cost"_s).toDouble() });
        // A receipt's line is its lot, an order's its own: each quantity x price by the lots' money rule. An
        // expense's and a write-off's are given below.
        const Kopecks amount = IsNorm(layout) || lotKind != 0
            ? Kopecks()
            : Kopecks::whole(LotMoney::kopecks(row.value(u"quantity"_s).toDouble(), row.value(u"cost"_s).toDouble()));
        QStringList cells;
        for (const Column& c : layout.columns) {
            // Column 0 has no field; asking the record for an empty name is avoided.
            const QVariant v = c.field.isEmpty() ? QVariant() : row.value(c.field);
            // Without this test a missing sum with VAT would reach MoneyText as 0 and look like a
            // real zero amount.
            if ((c.field == u"sum_NDS"_s || c.field == u"temphr"_s) && v.isNull())
                cells << u" "_s;
            else if (c.field == totalField)
                cells << amount.text();
            else if (c.field == u"sum"_s || c.field == u"summ"_s || c.field == u"sum_NDS"_s)
                cells << MoneyText(v.toDouble());
            else if (c.field == u"cost"_s)
                cells << numberText(Rounding::roundEven(v.toDouble(), digits));
            else
                cells << cellText(v);
        }
        list.rows << cells;
        // A norm has no money: its amounts stay empty and its total 0. For the other kinds handled
        // here, amounts holds one entry for each row at the same index. In an expense or a
        // write-off that entry is still zero, so adding it now does not count the line twice.
        if (!IsNorm(layout)) {
            list.amounts.push_back(amount);
            total += amount;
        }
    });
    if (!ok)
        return std::nullopt;
    // Second pass for expenses and write-offs: the amounts are asked for all lines at once and
    // replace the zeros of the first pass. If they cannot be had, the whole read fails, as zeros
    // on the screen would pass for real amounts.
    if (lotKind != 0) {
        const auto amounts = LotMoney::lineAmounts(db, lotKind, drafts);
        if (!amounts)
            return std::nullopt;
        // The column is found by name, so that the order of the columns in the layout may change
        // without touching this code.
        qsizetype sumColumn = -1;
        for (qsizetype c = 0; c < layout.columns.size(); ++c)
            if (layout.columns[c].field == totalField)
                sumColumn = c;
        for (qsizetype r = 0; r < list.rows.size() && r < static_cast<qsizetype>(drafts.size()); ++r) {
            // Amounts are looked up by the line's key, not by the lot, since several lines may
            // draw on the same lot.
            const Kopecks amount = Kopecks::whole(amounts->value(drafts[static_cast<std::size_t>(r)].id));
            list.amounts[static_cast<std::size_t>(r)] = amount;
            total += amount;
            if (sumColumn >= 0)
                list.rows[r][sumColumn] = amount.text();
        }
    }
    list.total = total.value();
    return list;
}

// The note on rounding by dish appears only when store accounting is on and the menu is priced by
// the last delivery. A day menu prints its total as given and adds the currency without a blank;
// the other kinds show a total below 0 as 0 and put a blank before the currency.
QString TotalText(const Layout& layout, double total, const QString& currency, bool storeAccounting, PriceMethod method)
{
    if (layout.kind == WindowState::DayMenus) {
        const QString head = storeAccounting && method == PriceMethod::LastDelivery
            ? u"Итого (c учетом округлений по каждому блюду): "_s
            : u"Итого: "_s;
        return head + MoneyText(total) + currency;
    }
    return u"Итого: "_s + MoneyText(total > 0 ? total : 0) + u" "_s + currency;
}

namespace {

// The lots of a receipt among `lots` that later lines point to: named in the refusal. The expense
// lines of `refilled` do not count.
bool refuseUsedLots(
    Session& session, const QString& where, const QVariantList& params, const QList<qint64>& refilled = {})
{
    // The order of the parameters has to follow the question marks: the caller's condition stands
    // first in the statement, the excluded documents come after it. So the caller's values are
    // copied first and the ids of `refilled` are added behind them.
    QVariantList all = params;
    QString expense = u"SELECT 1 FROM expense e WHERE e.id_storage = s.id"_s;
    if (!refilled.isEmpty())
        expense += u" AND e.id_expence_docum NOT IN (%1)"_s.arg(Sql::idMarks(refilled, all));
    // Looks for a lot used by an expense, a write-off or a return, and names one product, the
    // first by name, even when several lots are in use.
    const LookupResult used = LookupValue(session.db(),
        u"SELECT p.pname FROM storage s JOIN products p ON p.id = s.id_product WHERE "_s + where + u" AND (EXISTS ("_s
            + expense
            + u") OR EXISTS (SELECT 1 FROM spisanie_point w WHERE w.id_storage = s.id) "
              "OR EXISTS (SELECT 1 FROM return_point r WHERE r.id_storage = s.id)) ORDER BY p.pname LIMIT 1"_s,
        u"pname"_s, all);
    // Only an empty result lets the caller go on. A failed query refuses like a used lot does,
    // because deleting without knowing could leave lines that point to a lot which is gone.
    if (used.noRow())
        return false;
    // Without a prompt the refusal still holds; only the message is left out.
    if (session.prompt)
        session.prompt->message(used.failed() ? u"Не удалось проверить партии прихода."_s
                                              : u"Невозможно удалить партию продукта \""_s + used.text()
                    + u"\", так как по ней есть расход, списание или возврат. Сначала удалите строки из документов."_s,
            Prompt::Icon::Warning);
    return true;
}

// Has to run after the lines are deleted and before the commit, so that lines and stored sum
// change together. Day menus and norms have no sum to renew here and count as done.
bool storeSum(Session& session, const Layout& layout, qint64 id)
{
    if (layout.kind == WindowState::DayMenus || IsNorm(layout))
        return true;
    return SaveDocumentSum(*session.db(), layout.kind, id, session.startup.RoundingDigits);
}

void reportFailure(Session& session)
{
    if (session.prompt)
        session.prompt->message(u"Строка не удалена."_s, Prompt::Icon::Warning);
}

} // namespace

// Gives the number of keys worked through, 0 when there is nothing to do, and nullopt after a
// refusal or a failure. One failing key stops the loop and leaves the whole deletion uncommitted.
std::optional<int> DeleteLines(Session& session, const Layout& layout, qint64 id, const QList<LineKey>& keys)
{
    if (keys.isEmpty() || id <= 0)
        return 0;
    Database& db = *session.db();
    // The lots are checked before the transaction opens, so no message waits for an answer while
    // one is open. The first used lot refuses the whole request, the unused ones included.
    // refuseUsedLots has given its message by then, hence no call of reportFailure.
    if (layout.kind == WindowState::Receipts) {
        for (const LineKey& k : keys)
            if (refuseUsedLots(session, u"s.id = ?"_s, { k.line }))
                return std::nullopt;
    }
    TransactionGuard guard(db);
    bool ok = guard.active();
    int deleted = 0;
    for (const LineKey& k : keys) {
        if (!ok)
            break;
        // Several rows of the list can share one position. Suppose position 7 has eater types 1
        // and 2 in department 3: deleting type 1 leaves the position, deleting type 2 then removes
        // it too. The eaters have to go first, since the second statement keeps a position that
        // still has any.
        if (layout.kind == WindowState::DayMenus) {
            // Only the eaters of the chosen row: its type of eaters in its department.
            ok = Sql::execute(db,
                     u"DELETE FROM quantity_eating WHERE id_day_menu_point = ? AND id_type_eating = ? AND ido = ?"_s,
                     { k.line, k.eaterType, k.department })
                && Sql::execute(db,
                    u"DELETE FROM day_menu_point WHERE id = ? AND NOT EXISTS (SELECT 1 FROM quantity_eating WHERE "
                    "id_day_menu_point = ?)"_s,
                    { k.line, k.line });
        } else {
            // Names of tables and columns cannot be bound, so they come from the layout, while the
            // ids are bound. The values follow the order of the question marks, line before
            // document, not the numbering of the markers. The condition on the document keeps a
            // key that belongs to another document from deleting its line.
            ok = Sql::execute(db,
                u"DELETE FROM %1 WHERE %3 = ? AND %2 = ?"_s.arg(layout.lineTable, layout.linkField, layout.lineKey),
                { k.line, id });
        }
        if (ok)
            ++deleted;
    }
    // The order counts: the sum is renewed only after all deletions succeeded, and the commit
    // comes last. A failure at any of these points leads to the same message and nullopt.
    if (!ok || !storeSum(session, layout, id) || !guard.commit()) {
        reportFailure(session);
        return std::nullopt;
    }
    return deleted;
}

// True means that the caller must not go on. An empty list is answered before any SQL is built, as
// its IN clause would have no marks. idMarks fills params in step with the marks it returns.
bool RefuseUsedLots(Session& session, const QList<qint64>& lots, const QList<qint64>& refilled)
{
    if (lots.isEmpty())
        return false;
    QVariantList params;
    const QString in = Sql::idMarks(lots, params);
    return refuseUsedLots(session, u"s.id IN (%1)"_s.arg(in), params, refilled);
}

// Exchanges the dish and the meal of two positions while both rows keep their keys, and with them
// the eaters that point to those keys. If row 5 holds soup and row 8 tea, row 5 holds tea
// afterwards, for the eaters of row 5. Equal keys give false, as there is nothing to exchange.
bool SwapDayMenuPositions(Database& db, qint64 dayMenu, qint64 a, qint64 b)
{
    if (a == b)
        return false;
    TransactionGuard guard(db);
    if (!guard.active())
        return false;
    // Both positions are read before either is written.
    QHash<qint64, QVariantList> positions;
    // Both keys must belong to this menu: with one of them missing, fewer than two rows are found
    // and nothing is written.
    if (!Sql::forEachRow(db,
            u"SELECT id, id_card_recipe, id_eating FROM day_menu_point WHERE id_day_menu = ? AND id IN (?, ?)"_s,
            { dayMenu, a, b },
            [&](const QSqlQuery& q) {
                // Kept as QVariant and not as numbers, so that a NULL meal would be written back
                // as NULL and not as 0.
                positions.insert(q.value(0).toLongLong(), { q.value(1), q.value(2) });
            })
        || positions.size() != 2)
        return false;
    // The values bound are the other row's dish and meal, followed by the key of the row that
    // receives them.
    const QString update = u"UPDATE day_menu_point SET id_card_recipe = ?, id_eating = ? WHERE id = ?"_s;
    return Sql::execute(db, update, positions[b] + QVariantList { a })
        && Sql::execute(db, update, positions[a] + QVariantList { b }) && guard.commit();
}

// A document without a stored row has no lines, which counts as success. One used lot keeps all
// lines of a receipt, and the reason has been shown by then.
bool DeleteAllLines(Session& session, const Layout& layout, qint64 id)
{
    if (id <= 0)
        return true;
    Database& db = *session.db();
    if (layout.kind == WindowState::Receipts && refuseUsedLots(session, u"s.id_receipt = ?"_s, { id }))
        return false;
    TransactionGuard guard(db);
    bool ok = guard.active();
    // The eaters are found through their positions, so they must be deleted before the next
    // statement removes those positions.
    if (ok && layout.kind == WindowState::DayMenus)
        ok = Sql::execute(db,
            u"DELETE FROM quantity_eating WHERE id_day_menu_point IN (SELECT id FROM day_menu_point WHERE "
            "id_day_menu = ?)"_s,
            { id });
    // Each step runs only when the one before it succeeded, so a failed deletion neither renews
    // the sum nor commits.
    ok = ok && Sql::execute(db, u"DELETE FROM %1 WHERE %2 = ?"_s.arg(layout.lineTable, layout.linkField), { id })
        && storeSum(session, layout, id) && guard.commit();
    if (!ok)
        reportFailure(session);
    return ok;
}

// Collects what a line of the day menu depends on: the menu's stored list of menu types, the menu
// type that applies and how that type composes days. The composition is read last because it
// follows from the menu type chosen just before.
DayMenuLineContext ReadDayMenuLineContext(Database& db, qint64 dayMenu, qint64 eaterType, qint64 dayMenuType)
{
    DayMenuLineContext context;
    context.menuTypes
        = LookupValue(&db, u"SELECT idd_tm FROM day_menu WHERE id = ?"_s, u"idd_tm"_s, { dayMenu }).text();
    context.menuType = dayMenuType;
    // A chosen type of eaters brings its own menu type, which replaces the document's without
    // falling back to it. With 0 the document's menu type stays.
    if (eaterType > 0)
        context.menuType
            = LookupValue(&db, u"SELECT id_type_menu FROM type_eating WHERE id = ?"_s, u"id_type_menu"_s, { eaterType })
                  .id();
    // A composition that cannot be read is passed on as None, so the caller gets a usable value
    // but no sign of the failure.
    context.composition = ReadMenuComposition(&db, context.menuType).value_or(MenuComposition::None);
    return context;
}

} // namespace Documents
