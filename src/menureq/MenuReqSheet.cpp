/*
 * Turns the lines of a menu-requirement's working copy into grids of dish columns by product or by
 * type of eaters, and answers for the copy's stock, money and single cells. A grid is made in one
 * path: dishColumns fixes the columns, GridBuilder adds pairs of rows, grouped SQL sums fill their
 * cells, and finish() appends the totals. The amounts are kept beside the texts, so
 * refreshProductRows can redo a few rows of a finished grid and total it again. readDayMenu has to
 * run first, since refreshStock uses its date and the product list and cell details use its store
 * accounting flag. The money kept between calls belongs to one copy and one store; linesEdited
 * marks what to read again, and a change of copy or a stock refresh drops it.
 */
#include "menureq/MenuReqSheet.h"

#include "common/Rounding.h"
#include "common/TypedNumbers.h"
#include "menureq/MenuReqMoney.h"
#include "menureq/MenuReqPrintData.h"
#include "nutrition/QuantityRounding.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/InfSwitch.h"
#include "sql/PriceMethod.h"
#include "sql/Sql.h"
#include "store/LotBalances.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

const QString Total = u"Итого"_s;

using Amount = MenuReqAmount;

// The amount of a sum row: gross and net from the columns given, each missing when the sum is null.
Amount amountOf(const QSqlQuery& q, int grossColumn, int netColumn)
{
    // A null sum converts to 0 here, so the totals can add gross and net without testing the
    // flags; the flags only keep the text of that half blank instead of "0".
    const QVariant gross = q.value(grossColumn), net = q.value(netColumn);
    return { gross.toDouble(), net.toDouble(), true, gross.isNull(), net.isNull() };
}

// One dish under one group, the group being a meal or a dish category. In a menu by meals a dish
// served at two meals gives two columns, so a column is found by dish and group together, not by
// dish alone.
struct DishColumn {
    qint64 group = 0;
    QString groupName;
    qint64 dish = 0;
    QString caption;
};

struct EaterTypeRow {
    qint64 id = 0;
    QString name;
};

// The text of an amount; the grams of a portion as the printed forms show them (PortionGrams), so that the tail
// a card's arithmetic leaves (25,0008 g stored as 25,001 at the thousandths of its kilogram's rule) reads 25.
QString amountText(const Amount& a, QuantityDisplay display, bool perPortion)
{
    // A cell without lines stays blank, while a present amount of zero is written as a number.
    if (!a.present)
        return {};
    const auto shown
        = [perPortion](double x) { return MenuReqNumberText(perPortion ? menureqprint::PortionGrams(x) : x); };
    const QString gross = a.grossMissing ? QString() : shown(a.gross);
    const QString net = a.netMissing ? QString() : shown(a.net);
    // In the Both form a missing half leaves its side of the slash empty: gross 30 with a null net
    // reads "30/".
    switch (display) {
    case QuantityDisplay::Net:
        return net;
    case QuantityDisplay::Both:
        return gross + u"/"_s + net;
    case QuantityDisplay::Gross:
        break;
    }
    return gross;
}

// A whole-unit product shows every fraction raised to the next whole unit.
double upToWhole(double x)
{
    // 2 stays 2, while 2.1 has the floor 2 and becomes 3.
    const double whole = std::floor(x);
    return x == whole ? x : whole + 1;
}

// The dish columns of the copy, grouped by meal or by dish category, in group then dish order; only
// the dishes holding `product` when it is given.
std::optional<QList<DishColumn>> dishColumns(Database& db, qint64 work, bool byCategories, qint64 product)
{
    // The inner joins leave out lines whose dish, meal or category has no record. Such lines get
    // no column, and the grid methods then skip their sums. By categories the meal is not
    // selected, so DISTINCT folds a dish served at several meals into one column.
    QString sql = byCategories
        ? u"SELECT DISTINCT g.id, g.tname, c.id, c.cname, c.number, c.numrec FROM menutr_point1 m "
          "JOIN card_recipes c ON c.id = m.id_card JOIN type_meal g ON g.id = c.id_type_meal WHERE m.IDM1 = ?"_s
        : u"SELECT DISTINCT g.id, g.ename, c.id, c.cname, c.number, c.numrec FROM menutr_point1 m "
          "JOIN card_recipes c ON c.id = m.id_card JOIN eating g ON g.id = m.id_eating WHERE m.IDM1 = ?"_s;
    QVariantList params { work };
    // Only 0 lifts the filter. Callers with no product chosen who want just its dishes pass -1,
    // which keeps the condition in the query instead of bringing in every dish.
    if (product != 0) {
        sql += u" AND m.id_product = ?"_s;
        params << product;
    }
    sql += u" ORDER BY g.id, c.id"_s;
    QList<DishColumn> columns;
    const bool ok = Sql::forEachRow(db, sql, params, [&](const QSqlQuery& q) {
        // The number and the recipe are added independently: name, number 12 and recipe 5 give
        // "name №12/5", and without a number "name/5".
        QString caption = q.value(3).toString();
        if (const QString number = q.value(4).toString(); !number.isEmpty())
            caption += u" №"_s + number;
        if (const QString recipe = q.value(5).toString(); !recipe.isEmpty())
            caption += u"/"_s + recipe;
        columns.append({ q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(), caption });
    });
    if (!ok)
        return std::nullopt;
    return columns;
}

// These rows hold grams and go through the portion rounding in amountText; the rows for all eaters
// hold the product's own unit and are shown without it.
bool gramsPerPortion(MenuReqGrid::RowKind kind)
{
    return kind == MenuReqGrid::RowKind::PerPortion || kind == MenuReqGrid::RowKind::TotalPerPortion;
}

// The text of the cell (row, column) of `grid` from its amount.
void setCellText(MenuReqGrid& grid, int row, int column, const Amount& amount)
{
    // Only the text and the size flag are set, so the cell's other flags survive a refill. An
    // emptied cell also loses its large type, because its amount is not present.
    MenuReqGridCell& cell = grid.cells[row][column];
    cell.text = amountText(amount, grid.display, gramsPerPortion(grid.rowKinds[row]));
    cell.large = grid.rowKinds[row] == MenuReqGrid::RowKind::AllEaters && amount.present;
}

// The total rows and the total column of `grid` added up from the amounts of its data rows: column totals,
// then row totals over the dish columns (the total rows included); of the data rows only `rows`, when given
// (the others' totals stand).
void addTotals(MenuReqGrid& grid, const QSet<int>* rows = nullptr)
{
    // The fixed layout used throughout: rows 0 and 1 are headers, the last two rows are totals,
    // column 0 holds the labels and the last column the row totals. dataEnd is therefore both the
    // end of the data rows and the index of the first total row.
    const int width = grid.columnCount();
    const int dataEnd = grid.rowCount() - 2;
    const int perPortionTotal = dataEnd;
    const int allEatersTotal = dataEnd + 1;
    // Column totals run over every data row even when `rows` is given, because one edited row
    // changes the sum of its whole column. Absent cells come back from value() as a default amount
    // and add nothing.
    for (int c = 1; c < width - 1; ++c) {
        // Marked present from the start, so a column without amounts totals to 0 rather than to a
        // blank.
        Amount perPortion { 0, 0, true }, allEaters { 0, 0, true };
        for (int r = 2; r < dataEnd; ++r) {
            const Amount a = grid.amounts.value({ r, c });
            Amount& sum = grid.rowKinds[r] == MenuReqGrid::RowKind::PerPortion ? perPortion : allEaters;
            sum.gross += a.gross;
            sum.net += a.net;
        }
        // The column totals are stored as amounts because the next loop adds them across to get
        // the grand totals in the corner. The row totals are written as text only.
        grid.amounts[{ perPortionTotal, c }] = perPortion;
        grid.amounts[{ allEatersTotal, c }] = allEaters;
        grid.cells[perPortionTotal][c] = { amountText(perPortion, grid.display, true), true, false, false };
        grid.cells[allEatersTotal][c] = { amountText(allEaters, grid.display, false), true, true, false };
    }
    for (int r = 2; r < grid.rowCount(); ++r) {
        // The two total rows are never skipped: their sums across depend on the column totals just
        // recomputed.
        if (rows && r < dataEnd && !rows->contains(r))
            continue;
        Amount sum { 0, 0, true };
        for (int c = 1; c < width - 1; ++c) {
            const Amount a = grid.amounts.value({ r, c });
            sum.gross += a.gross;
            sum.net += a.net;
        }
        const bool large = grid.rowKinds[r] == MenuReqGrid::RowKind::AllEaters
            || grid.rowKinds[r] == MenuReqGrid::RowKind::TotalAllEaters;
        grid.cells[r][width - 1]
            = { amountText(sum, grid.display, gramsPerPortion(grid.rowKinds[r])), true, large, false };
    }
}

// The column of (dish, group) in `grid`; -1 when it has none.
int gridColumn(const MenuReqGrid& grid, qint64 dish, qint64 group)
{
    // The bound leaves out the last column, whose dish and group are both 0 and would otherwise
    // answer a search for (0, 0).
    for (int c = 1; c + 1 < grid.columnCount(); ++c)
        if (grid.columnDish[c] == dish && grid.columnGroup[c] == group)
            return c;
    return -1;
}

// Fills the header rows, the labels and the cells of a grid and adds its totals.
class GridBuilder {
public:
    // The width is the number of dishes plus the label and total columns, so three dishes give
    // five columns and an empty copy still gives two. It is settled here: rows added later take
    // their width from the grid, and no column can be added afterwards.
    GridBuilder(const QList<DishColumn>& columns, bool byCategories, QuantityDisplay display)
    {
        m_grid.display = display;
        m_grid.byCategories = byCategories;
        const int width = static_cast<int>(columns.size()) + 2;
        appendRow(MenuReqGrid::RowKind::Group, width);
        appendRow(MenuReqGrid::RowKind::Dish, width);
        m_grid.columnDish.fill(0, width);
        m_grid.columnMeal.fill(0, width);
        m_grid.columnGroup.fill(0, width);
        for (int i = 0; i < columns.size(); ++i) {
            const DishColumn& c = columns[i];
            m_grid.cells[0][i + 1] = { c.groupName, false, false, true };
            m_grid.cells[1][i + 1] = { c.caption, false, false, false };
            m_grid.columnDish[i + 1] = c.dish;
            // Zero in a menu by categories, where a column may join several meals. Later lookups
            // by this column add a meal condition only when the meal is above 0, so they then
            // cover all its meals.
            m_grid.columnMeal[i + 1] = byCategories ? 0 : c.group;
            m_grid.columnGroup[i + 1] = c.group;
        }
        for (int r = 0; r < 2; ++r) {
            m_grid.cells[r][0].text = u" "_s;
            m_grid.cells[r][width - 1] = { Total, true, false, true };
        }
    }

    // A pair of rows (per portion, for all eaters) for a product or a type of eaters.
    int addPair(const QString& label, qint64 product, qint64 eaterType)
    {
        // Returns the index of the per-portion row; the row for all eaters is the next one, which
        // setPair counts on. Both rows carry the same product and type, so a cell of either leads
        // back to its line.
        const int width = m_grid.columnCount();
        const int first = m_grid.rowCount();
        for (const auto kind : { MenuReqGrid::RowKind::PerPortion, MenuReqGrid::RowKind::AllEaters }) {
            appendRow(kind, width);
            m_grid.cells.last()[0].text = label;
            m_grid.rowProduct.last() = product;
            m_grid.rowEaterType.last() = eaterType;
        }
        return first;
    }

    // The column of (dish, group); -1 when it has none.
    int column(qint64 dish, qint64 group) const { return gridColumn(m_grid, dish, group); }

    // The cells of the pair at `row` in `column`.
    void set(int row, int column, const Amount& perPortion, const Amount& allEaters)
    {
        setPair(m_grid, row, column, perPortion, allEaters);
    }

    // Static, so that refreshProductRows can refill a finished grid without a builder. The numbers
    // are stored beside the texts because totals added from displayed texts would gather their
    // rounding.
    static void setPair(MenuReqGrid& grid, int row, int column, const Amount& perPortion, const Amount& allEaters)
    {
        grid.amounts[{ row, column }] = perPortion;
        grid.amounts[{ row + 1, column }] = allEaters;
        setCellText(grid, row, column, perPortion);
        setCellText(grid, row + 1, column, allEaters);
    }

    // To be called once, after all pairs are added and filled: addTotals takes the last two rows
    // for the totals and whatever lies between them and the headers for data.
    MenuReqGrid finish()
    {
        const int width = m_grid.columnCount();
        appendRow(MenuReqGrid::RowKind::TotalPerPortion, width);
        appendRow(MenuReqGrid::RowKind::TotalAllEaters, width);
        for (const int r : { m_grid.rowCount() - 2, m_grid.rowCount() - 1 })
            m_grid.cells[r][0] = { Total, true, false, true };
        addTotals(m_grid);
        return m_grid;
    }

private:
    // The four lists share one row index and must grow together. addPair overwrites the zeros for
    // data rows; headers and totals keep product 0 and type 0.
    void appendRow(MenuReqGrid::RowKind kind, int width)
    {
        m_grid.cells.append(QList<MenuReqGridCell>(width));
        m_grid.rowKinds.append(kind);
        m_grid.rowProduct.append(0);
        m_grid.rowEaterType.append(0);
    }

    MenuReqGrid m_grid;
};

} // namespace

// The trip through text drops the binary tail of a sum: 0.1 + 0.2, held as 0.30000000000000004,
// comes back as 0.3 before it is formatted.
QString MenuReqNumberText(double value)
{
    // Fifteen significant digits, as a general number form shows a sum of decimals.
    return TypedNumbers::regionalText(QString::number(value, 'g', 15).toDouble());
}

// Works on the session's own database, which must already be there since the pointer is
// dereferenced at once.
MenuReqSheet::MenuReqSheet(Session& session, qint64 dayMenuId, qint64 workId, qint64 expenseId)
    : MenuReqSheet(session, *session.db(), dayMenuId, workId, expenseId)
{
}

MenuReqSheet::MenuReqSheet(Session& session, Database& db, qint64 dayMenuId, qint64 workId, qint64 expenseId)
    : m_session(session)
    , m_db(db)
    , m_dayMenu(dayMenuId)
    , m_work(workId)
    , m_expense(expenseId)
{
}

// The kept money records its store but not its copy, so without the reset money() would answer
// with the sum of the former copy. The day menu and the values read from it stay.
void MenuReqSheet::setWorkId(qint64 workId, qint64 expenseId)
{
    m_work = workId;
    m_expense = expenseId;
    forgetMoney();
}

// Returns false when any of the three reads fails. The date and the composition may have been
// replaced by then while the accounting flag still has its former value, so the members are to be
// relied on only after true. A day menu without a record leaves the date unchanged.
bool MenuReqSheet::readDayMenu()
{
    auto q = Sql::select(m_db, u"SELECT d.ddate FROM day_menu d WHERE d.id = ?"_s, { m_dayMenu });
    const auto composition = ReadDayMenuComposition(&m_db, m_dayMenu);
    if (!q || !composition)
        return false;
    if (q->next())
        m_date = Sql::toDate(q->value(0));
    m_composition = *composition;
    const std::optional<bool> accounting = InfSwitch(&m_db, u"VestSkl"_s);
    if (!accounting)
        return false;
    m_storeAccounting = *accounting;
    return true;
}

// Gives, for number 12 of 5 March 2024 and nk 3, "Меню-требование № 12 от 05.03.2024 (3)";
// asterisks are removed from the finished text. In SQL a null operand makes the whole
// concatenation null, so a missing number or date costs the entire middle part.
QString MenuReqSheet::caption() const
{
    const LookupResult head = LookupValue(&m_db,
        u"SELECT ' № ' || d.nom || ' от ' || strftime('%d.%m.%Y', d.ddate) AS t FROM day_menu d WHERE d.id = ?"_s,
        u"t"_s, { m_dayMenu });
    const LookupResult nk = LookupValue(&m_db, u"SELECT nk FROM menutr1 WHERE IDM1 = ?"_s, u"nk"_s, { m_work });
    // The window is named, not left to begin with the blank before its number.
    QString text = u"Меню-требование"_s + head.text() + u" ("_s + nk.text() + u")"_s;
    return text.remove(u'*');
}

// The store of the copy's first record by IDTM1, or 0 when there is none. refreshStock takes 0 as
// no limit to one store.
qint64 MenuReqSheet::copyStore() const
{
    const LookupResult r
        = LookupValue(&m_db, u"SELECT IDSkl FROM menutm1 WHERE IDM1 = ? ORDER BY IDTM1"_s, u"IDSkl"_s, { m_work });
    return static_cast<qint64>(r.number(0));
}

// Stores each product's stock on the copy's own lines, where products() and cellInfo() read it.
// They show the stock as of the last refresh, not the lots as they stand.
bool MenuReqSheet::refreshStock(qint64 store)
{
    // The lots may have moved since the money was read.
    forgetMoney();
    LotBalanceOptions options;
    options.date = m_date.isValid() ? m_date : QDate(1899, 12, 30);
    if (store > 0)
        options.store = store;
    // The stock is then counted without this document's issue, so what it has already taken is not
    // held against the same need again. An id of 0 or less excludes nothing.
    if (m_expense > 0)
        options.excludedExpenseDocument = m_expense;
    // Lots that hold nothing at the day and after it add nothing: they are not read.
    options.stockedLotsOnly = true;
    // A line without a product reads as product 0, so the list is empty only when the copy has no
    // lines at all. The null itself never matches the IN list below, which is why such lines have
    // a statement of their own after the loop.
    if (!Sql::forEachRow(m_db, u"SELECT DISTINCT id_product FROM menutr_point1 WHERE IDM1 = ?"_s, { m_work },
            [&](const QSqlQuery& q) { options.products << q.value(0).toLongLong(); }))
        return false;
    if (options.products.isEmpty())
        return true;
    // Whole grams, turned once into the product's unit.
    const auto stock = LotBalances(m_db).products(options, 0);
    if (!stock)
        return false;
    QHash<qint64, double> ownUnit;
    for (const ProductStock& s : *stock)
        ownUnit.insert(s.productId, s.ownUnit.value_or(0));
    // Each line of the copy takes its product's stock (0 without one) in one statement per some hundred
    // products, and only the lines whose stock changed are written: a return to the window whose lots
    // did not move writes nothing.
    constexpr qsizetype kChunk = 400;
    // Opened only after the lots are read, so that longer work stays outside the transaction.
    // Every failure below returns before the commit, and the chunks are meant to take effect
    // together.
    TransactionGuard guard(m_db);
    if (!guard.active())
        return false;
    for (qsizetype from = 0; from < options.products.size(); from += kChunk) {
        QString cases;
        QStringList marks;
        QVariantList values;
        QVariantList inList;
        for (const qint64 product : options.products.mid(from, kChunk)) {
            cases += u" WHEN ? THEN ?"_s;
            values << product << ownUnit.value(product, 0);
            marks << u"?"_s;
            inList << product;
        }
        // The CASE text is used twice in the statement, in SET and in the comparison, so its
        // values are bound twice, around the copy's id and the product list. The order of the
        // parameters must follow the text. A full chunk binds 800 + 1 + 400 + 800 = 2001 values.
        const QString value = u"CASE id_product%1 END"_s.arg(cases);
        const QVariantList params = values + QVariantList { m_work } + inList + values;
        // IS NOT also compares nulls, so a line whose stock was never filled in is written; with
        // <> the result would be null and the line would be passed over. The IN list holds exactly
        // the products of the CASE, so the CASE never falls through to null.
        if (!Sql::execute(m_db,
                u"UPDATE menutr_point1 SET ost = %1 WHERE IDM1 = ? AND id_product IN (%2) AND ost IS NOT %1"_s.arg(
                    value, marks.join(u',')),
                params))
            return false;
    }
    // A line of no product has no stock.
    if (!Sql::execute(m_db,
            u"UPDATE menutr_point1 SET ost = 0 WHERE IDM1 = ? AND id_product IS NULL AND ost IS NOT 0"_s, { m_work }))
        return false;
    return guard.commit();
}

// Balances each product's stock against its need over the whole copy. refreshStock writes one
// stock to every line of a product, so max() takes it once while the needs are summed: a stock of
// 5 on two lines needing 2 and 2.5 leaves 0.5.
std::optional<QList<MenuReqProduct>> MenuReqSheet::products(ProductFilter filter) const
{
    QList<MenuReqProduct> list;
    const int precision = m_session.startup.RoundingDigits;
    const bool ok = Sql::forEachRow(m_db,
        u"SELECT m.id_product, p.pname, p.rule_okr, max(m.ost) - sum(m.kolv) FROM menutr_point1 m "
        "JOIN products p ON p.id = m.id_product WHERE m.IDM1 = ? GROUP BY m.id_product, p.pname, p.rule_okr "
        "ORDER BY p.pname, m.id_product"_s,
        { m_work }, [&](const QSqlQuery& q) {
            // The rule's decimals; an unset rule takes the configured precision.
            const int rule = q.value(2).toInt();
            // Rule 1 means no decimals, rule 2 one, rule 3 two. The state below is judged on the
            // rounded balance, so with two decimals -0.004 counts as exactly used and not as
            // short.
            const double balance = Rounding::roundEven(q.value(3).toDouble(), rule >= 1 ? rule - 1 : precision);
            MenuReqProduct p;
            p.id = q.value(0).toLongLong();
            p.name = q.value(1).toString().replace(u"\r\n"_s, u" "_s);
            p.balance = balance;
            p.state = balance < 0 ? StockState::Short : balance == 0 ? StockState::ExactlyUsed : StockState::Enough;
            // A return inside a case drops only the current product, as this runs once per row.
            // Exactly used products belong to the Enough list, and there they are coloured whether
            // or not store accounting is on.
            switch (filter) {
            case ProductFilter::All:
                p.coloured = m_storeAccounting && p.state != StockState::Enough;
                break;
            case ProductFilter::Short:
                if (p.state != StockState::Short)
                    return;
                p.coloured = m_storeAccounting;
                break;
            case ProductFilter::Enough:
                if (p.state == StockState::Short)
                    return;
                p.coloured = p.state == StockState::ExactlyUsed;
                break;
            }
            list.append(p);
        });
    if (!ok)
        return std::nullopt;
    return list;
}

namespace {

// The sums of the copy's lines by dish, group and product (of `products` only, when given), as the grid by
// products shows them: each dish's column takes the sums of all its lines of its group (every type of eaters
// and, in a menu by dish categories, every meal at which the dish is served); a whole-unit product's are
// raised to whole units.
bool readProductSums(Database& db, qint64 work, bool byCategories, const QSet<qint64>* products,
    const std::function<void(
        qint64 dish, qint64 group, qint64 product, const Amount& perPortion, const Amount& allEaters)>& take)
{
    // Must name the same id that dishColumns selects as the group, because the callers find the
    // column by it.
    const QString group = byCategories ? u"c.id_type_meal"_s : u"m.id_eating"_s;
    QString only;
    QVariantList params { work };
    // A null pointer means every product. The product ids are bound after the copy's id, as their
    // condition stands after it in the query.
    if (products) {
        QStringList marks;
        for (const qint64 product : *products) {
            marks << u"?"_s;
            params << product;
        }
        only = u" AND m.id_product IN (%1)"_s.arg(marks.join(u','));
    }
    return Sql::forEachRow(db,
        u"SELECT m.id_card, %1, m.id_product, p.rule_okr, sum(m.kol), sum(m.kolv), sum(m.kolN), sum(m.kolNv) "
        "FROM menutr_point1 m JOIN products p ON p.id = m.id_product JOIN card_recipes c ON c.id = m.id_card "
        "WHERE m.IDM1 = ?%2 GROUP BY m.id_card, %1, m.id_product, p.rule_okr"_s.arg(group, only),
        params, [&](const QSqlQuery& q) {
            // The query gives gross per portion, gross for all, net per portion and net for all,
            // in that order, hence the crossed column numbers.
            Amount perPortion = amountOf(q, 4, 6), allEaters = amountOf(q, 5, 7);
            // Raised after the summing, not line by line: two lines of 0.4 make 0.8 and show 1,
            // where raising each first would show 2. The missing flags are untouched, so a null
            // sum still shows blank.
            if (q.value(3).toInt() == 1) {
                for (Amount* a : { &perPortion, &allEaters }) {
                    a->gross = upToWhole(a->gross);
                    a->net = upToWhole(a->net);
                }
            }
            take(q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(), perPortion, allEaters);
        });
}

} // namespace

// All rows are created in name order before any sum is read, because the sums arrive in no set
// order and are placed through rowOf. Any failed read gives nullopt rather than a half-filled
// grid.
std::optional<MenuReqGrid> MenuReqSheet::ShowByProducts(QuantityDisplay display) const
{
    const auto columns = dishColumns(m_db, m_work, byCategories(), 0);
    if (!columns)
        return std::nullopt;
    GridBuilder grid(*columns, byCategories(), display);
    // Rows by product id: two products of one name keep their own rows.
    QHash<qint64, int> rowOf;
    if (!Sql::forEachRow(m_db,
            u"SELECT DISTINCT m.id_product, p.pname FROM menutr_point1 m JOIN products p ON p.id = m.id_product "
            "WHERE m.IDM1 = ? ORDER BY p.pname, m.id_product"_s,
            { m_work }, [&](const QSqlQuery& q) {
                const qint64 product = q.value(0).toLongLong();
                rowOf.insert(product, grid.addPair(q.value(1).toString(), product, 0));
            }))
        return std::nullopt;
    if (!readProductSums(m_db, m_work, byCategories(), nullptr,
            [&](qint64 dish, qint64 group, qint64 product, const Amount& perPortion, const Amount& allEaters) {
                const int column = grid.column(dish, group);
                const auto row = rowOf.constFind(product);
                // A sum without a column or a row is passed over, for example one whose meal has
                // no record in `eating`.
                if (column >= 0 && row != rowOf.cend())
                    grid.set(*row, column, perPortion, allEaters);
            }))
        return std::nullopt;
    return grid.finish();
}

// Redoes the rows of the given products in place, sparing a full rebuild. It adds no rows or
// columns, so products the grid does not hold are ignored. False calls for a new grid by
// ShowByProducts: after a failed read the edited cells are already blank while the totals are
// still the old ones.
bool MenuReqSheet::refreshProductRows(MenuReqGrid& grid, const QSet<qint64>& products) const
{
    // Only a grid by products (its rows name no type of eaters) of the copy's grouping as it stands.
    if (grid.byCategories != byCategories() || grid.rowCount() < 4
        || std::any_of(grid.rowEaterType.cbegin(), grid.rowEaterType.cend(), [](qint64 type) { return type != 0; }))
        return false;
    if (products.isEmpty())
        return true;
    // The edited products' cells emptied, then filled from their lines as ShowByProducts fills them.
    QHash<qint64, int> rowOf;
    QSet<int> rows;
    // Steps over the data rows pair by pair and stops before the two total rows; r is always the
    // per-portion row.
    for (int r = 2; r + 1 < grid.rowCount() - 2; r += 2) {
        const qint64 product = grid.rowProduct[r];
        if (!products.contains(product))
            continue;
        rowOf.insert(product, r);
        rows << r << r + 1;
        // Emptying comes first because the query returns nothing for a cell whose lines are gone,
        // and its old amount would otherwise stay in view and in the totals.
        for (int c = 1; c + 1 < grid.columnCount(); ++c)
            for (const int row : { r, r + 1 }) {
                grid.amounts.remove({ row, c });
                setCellText(grid, row, c, Amount {});
            }
    }
    if (!readProductSums(m_db, m_work, byCategories(), &products,
            [&](qint64 dish, qint64 group, qint64 product, const Amount& perPortion, const Amount& allEaters) {
                const int column = gridColumn(grid, dish, group);
                const auto row = rowOf.constFind(product);
                if (column >= 0 && row != rowOf.cend())
                    GridBuilder::setPair(grid, *row, column, perPortion, allEaters);
            }))
        return false;
    // Only the edited rows get new row totals; the column totals and the total rows are recomputed
    // in full.
    addTotals(grid, &rows);
    return true;
}

namespace {

// With the switch on, the name of the menu type follows the short name after a full stop. The left
// join keeps a type of eaters without a menu type; its name then ends in the full stop, the blank
// after it being trimmed.
std::optional<QList<EaterTypeRow>> eaterTypes(Database& db, qint64 work, std::optional<qint64> only)
{
    const std::optional<bool> withMenuType = InfSwitch(&db, u"tipAndtip"_s);
    if (!withMenuType)
        return std::nullopt;
    QString sql = u"SELECT DISTINCT t.id, t.shname, tm.tname FROM type_eating t JOIN menutr_point1 m "
                  "ON m.id_type_eating = t.id LEFT JOIN type_menu tm ON tm.id = t.id_type_menu WHERE m.IDM1 = ?"_s;
    QVariantList params { work };
    if (only) {
        sql += u" AND t.id = ?"_s;
        params << *only;
    }
    QList<EaterTypeRow> rows;
    if (!Sql::forEachRow(db, sql + u" ORDER BY t.id"_s, params, [&](const QSqlQuery& q) {
            QString name = q.value(1).toString();
            if (*withMenuType)
                name += u". "_s + q.value(2).toString();
            rows.append({ q.value(0).toLongLong(), name.trimmed() });
        }))
        return std::nullopt;
    return rows;
}

} // namespace

// Every type of eaters in the copy gets its pair of rows, even one without a line of the product;
// its cells stay blank and its totals show 0.
std::optional<MenuReqGrid> MenuReqSheet::ShowByEaterTypes(qint64 product, bool allDishes, QuantityDisplay display) const
{
    const auto types = eaterTypes(m_db, m_work, std::nullopt);
    if (!types)
        return std::nullopt;
    // -1 stands for no product chosen: the filter stays in force and the grid comes out without
    // dish columns, where 0 would show them all.
    const auto columns = dishColumns(m_db, m_work, byCategories(), allDishes ? 0 : (product != 0 ? product : -1));
    if (!columns)
        return std::nullopt;
    GridBuilder grid(*columns, byCategories(), display);
    QHash<qint64, int> rowOf;
    for (const EaterTypeRow& t : *types)
        rowOf.insert(t.id, grid.addPair(t.name, product, t.id));
    // A type's line of the product in a dish; in a menu by dish categories the lines of every meal add up.
    const QString group = byCategories() ? u"c.id_type_meal"_s : u"m.id_eating"_s;
    const bool ok = Sql::forEachRow(m_db,
        u"SELECT m.id_card, %1, m.id_type_eating, sum(m.kol), sum(m.kolv), sum(m.kolN), sum(m.kolNv) "
        "FROM menutr_point1 m JOIN card_recipes c ON c.id = m.id_card WHERE m.IDM1 = ? AND m.id_product = ? "
        "GROUP BY m.id_card, %1, m.id_type_eating"_s.arg(group),
        { m_work, product }, [&](const QSqlQuery& q) {
            const int column = grid.column(q.value(0).toLongLong(), q.value(1).toLongLong());
            const auto row = rowOf.constFind(q.value(2).toLongLong());
            if (column < 0 || row == rowOf.cend())
                return;
            grid.set(*row, column, amountOf(q, 3, 5), amountOf(q, 4, 6));
        });
    if (!ok)
        return std::nullopt;
    return grid.finish();
}

// The single-type counterpart of ShowByEaterTypes, with one pair of rows labelled by the caller's
// text. The pair is there even when no line matches. Its rows carry the type's id, by which
// refreshProductRows turns such a grid down.
std::optional<MenuReqGrid> MenuReqSheet::ShowDishesWithProduct(
    qint64 eaterType, const QString& typeName, qint64 product, bool allDishes, QuantityDisplay display) const
{
    const auto columns = dishColumns(m_db, m_work, byCategories(), allDishes ? 0 : (product != 0 ? product : -1));
    if (!columns)
        return std::nullopt;
    GridBuilder grid(*columns, byCategories(), display);
    const int row = grid.addPair(typeName.trimmed(), product, eaterType);
    const QString group = byCategories() ? u"c.id_type_meal"_s : u"m.id_eating"_s;
    const bool ok = Sql::forEachRow(m_db,
        u"SELECT m.id_card, %1, sum(m.kol), sum(m.kolv), sum(m.kolN), sum(m.kolNv) FROM menutr_point1 m "
        "JOIN card_recipes c ON c.id = m.id_card WHERE m.IDM1 = ? AND m.id_product = ? AND m.id_type_eating = ? "
        "GROUP BY m.id_card, %1"_s.arg(group),
        { m_work, product, eaterType }, [&](const QSqlQuery& q) {
            const int column = grid.column(q.value(0).toLongLong(), q.value(1).toLongLong());
            if (column < 0)
                return;
            grid.set(row, column, amountOf(q, 2, 4), amountOf(q, 3, 5));
        });
    if (!ok)
        return std::nullopt;
    return grid.finish();
}

// Counts from the day menu's own quantities, not from the working copy. A meal or type of 0 or
// less drops that condition: a dish eaten by 20 at breakfast and 25 at lunch gives 45 without a
// meal.
double MenuReqSheet::eaters(qint64 dish, qint64 meal, qint64 eaterType) const
{
    QString sql = u"SELECT sum(q.quantity) AS q FROM quantity_eating q JOIN day_menu_point d "
                  "ON d.id = q.id_day_menu_point WHERE d.id_day_menu = ? AND d.id_card_recipe = ?"_s;
    QVariantList params { m_dayMenu, dish };
    if (meal > 0) {
        sql += u" AND d.id_eating = ?"_s;
        params << meal;
    }
    if (eaterType > 0) {
        sql += u" AND q.id_type_eating = ?"_s;
        params << eaterType;
    }
    return LookupValue(&m_db, sql, u"q"_s, params).number(0);
}

// The type always has to match, the meal only when it is above 0, as for a column by categories.
// The set has the form that linesEdited and refreshProductRows take; a line without a product puts
// 0 into it.
std::optional<QSet<qint64>> MenuReqSheet::dishProducts(qint64 dish, qint64 meal, qint64 eaterType) const
{
    QString sql
        = u"SELECT DISTINCT id_product FROM menutr_point1 WHERE IDM1 = ? AND id_card = ? AND id_type_eating = ?"_s;
    QVariantList params { m_work, dish, eaterType };
    if (meal > 0) {
        sql += u" AND id_eating = ?"_s;
        params << meal;
    }
    QSet<qint64> products;
    if (!Sql::forEachRow(m_db, sql, params, [&](const QSqlQuery& q) { products.insert(q.value(0).toLongLong()); }))
        return std::nullopt;
    return products;
}

// For the last delivery method the money is kept per product, so after an edit only the edited
// products are read. With 1000 and 500 kopecks kept and the second product now at 700, one product
// is read and the sum is 1700. A different store leads to a whole read.
std::optional<double> MenuReqSheet::money(qint64 store)
{
    const auto method = ReadDayMenuPriceMethod(m_db, m_dayMenu);
    if (!method)
        return std::nullopt;
    // Other price methods are costed over the whole copy on each call, and nothing is kept for
    // them.
    if (*method != PriceMethod::LastDelivery) {
        m_money.reset();
        return MenuReqCopyCost(m_session, m_db, m_dayMenu, m_work, store);
    }
    MenuReqMoneyRequest request { m_dayMenu, m_work, true, store, MenuReqIssueDigits(m_session) };
    if (m_money && m_money->store == store && !m_money->edited.isEmpty()) {
        // Points into the kept money, so the edited set must stay unchanged until the read is
        // done.
        request.products = &m_money->edited;
        const auto edited = ReadMenuReqMoney(m_db, request);
        if (!edited)
            return std::nullopt;
        // What lies beyond the cap is not kept by product: such money is read whole.
        if (edited->beyondCap != 0 || m_money->beyondCap != 0) {
            // With nothing kept, the whole read further down takes over within the same call.
            m_money.reset();
        } else {
            // Products that come to zero are removed rather than stored, matching the whole read,
            // which keeps only non-zero ones.
            for (const qint64 product : std::as_const(m_money->edited)) {
                const Kopecks kopecks = edited->byProduct.value(product);
                if (kopecks.count() == 0)
                    m_money->kopecksByProduct.remove(product);
                else
                    m_money->kopecksByProduct.insert(product, kopecks.count());
            }
            // Cleared only once the new amounts are in; after a failed read the marks remain and
            // the next call tries the same products again.
            m_money->edited.clear();
        }
        // The set it pointed to has just been cleared, or destroyed along with the kept money, and
        // the whole read below must not be limited to certain products.
        request.products = nullptr;
    }
    if (!m_money || m_money->store != store) {
        const auto whole = ReadMenuReqMoney(m_db, request);
        if (!whole)
            return std::nullopt;
        KeptMoney kept;
        kept.store = store;
        kept.beyondCap = whole->beyondCap;
        for (auto it = whole->byProduct.cbegin(); it != whole->byProduct.cend(); ++it)
            if (it->count() != 0)
                kept.kopecksByProduct.insert(it.key(), it->count());
        m_money = std::move(kept);
    }
    // Added as whole kopecks and converted once, so no fractions build up over many products.
    qint64 kopecks = 0;
    for (const qint64 k : std::as_const(m_money->kopecksByProduct))
        kopecks += k;
    // As MenuReqMoney::storedMoney adds it.
    return Kopecks::whole(kopecks).value() + m_money->beyondCap;
}

// To be called after every change of the copy's lines, or money() goes on returning the old sum.
// Marks gather over several edits until the next call. With nothing kept there is nothing to mark,
// as the next call reads everything.
void MenuReqSheet::linesEdited(const QSet<qint64>& products)
{
    if (m_money)
        m_money->edited.unite(products);
}

void MenuReqSheet::forgetMoney()
{
    m_money.reset();
}

// The sign of eaterType tells which grid is asked about: below 0, all eaters with the product
// taken from the row; 0, the type taken from the row; above 0, one fixed type named by typeText.
// The details are filled in stages, and each early return leaves the rest at its default.
MenuReqCellInfo MenuReqSheet::cellInfo(
    const MenuReqGrid& grid, int row, int column, qint64 product, qint64 eaterType, const QString& typeText) const
{
    MenuReqCellInfo info;
    const QString none = u"-"_s;
    info.group = info.dish = info.output = info.eaterType = info.eaters = info.stock = none;
    info.need = u"0"_s;
    if (row < 0 || column < 0 || row >= grid.rowCount() || column >= grid.columnCount())
        return info;
    const bool dataRow = grid.isDataRow(row);
    const int last = grid.columnCount() - 1;
    const bool allEaters = eaterType < 0;
    if (allEaters && dataRow)
        product = grid.rowProduct[row];
    // The product's name, unit, rule and stock.
    double ost = 0, koef = 0;
    int rule = 0;
    QString unit;
    bool hasLine = false;
    if (product != 0) {
        // The left join finds the product even when the copy has no line of it; its null stock
        // then marks the line as missing and the stock shows a dash. LIMIT 1 is enough because
        // refreshStock gives all lines of a product the same stock.
        auto q = Sql::select(m_db,
            u"SELECT p.pname, e.ename, e.koef, p.rule_okr, m.ost FROM products p LEFT JOIN ed_izmer e "
            "ON e.id = p.id_ed_izmer LEFT JOIN menutr_point1 m ON m.id_product = p.id AND m.IDM1 = ? "
            "WHERE p.id = ? LIMIT 1"_s,
            { m_work, product });
        if (q && q->next()) {
            info.product = q->value(0).toString();
            unit = q->value(1).toString();
            koef = std::round(q->value(2).toDouble());
            rule = q->value(3).toInt();
            hasLine = !q->value(4).isNull();
            ost = q->value(4).toDouble();
        }
    }
    const int digits = rule == -1 || rule == 0 ? m_session.startup.RoundingDigits : rule;
    // The grams in brackets are the stock times the unit's coefficient, itself rounded to a whole
    // number: 2.5 at 1000 adds 2500.
    const auto stockText = [&](bool withGrams) {
        if (!m_storeAccounting || !hasLine)
            return none;
        QString text = MenuReqNumberText(RoundQty(ost, digits, m_session.startup.RoundingDigits)) + u" "_s + unit;
        if (withGrams)
            text += u" ("_s + MenuReqNumberText(RoundQty(koef * ost, digits, m_session.startup.RoundingDigits))
                + u"г)"_s;
        return text;
    };
    // Totals span many dishes, so besides the product only its stock applies here, without the
    // grams.
    if (grid.isTotalRow(row) || column == last) {
        info.stock = stockText(false);
        return info;
    }
    // A label cell ends here with just the type. A header cell above a dish goes on, to have its
    // group and dish filled in below.
    if (column == 0 || row < 2) {
        info.eaterType = allEaters ? typeText : (eaterType == 0 ? none : typeText);
        if (eaterType == 0 && dataRow)
            info.eaterType = grid.text(row, 0);
        if (column == 0)
            return info;
    }
    info.group = grid.text(0, column).trimmed().isEmpty() ? none : grid.text(0, column);
    info.dish = grid.text(1, column).trimmed().isEmpty() ? none : grid.text(1, column);
    info.dishId = grid.columnDish.value(column);
    info.mealId = grid.columnMeal.value(column);
    qint64 type = 0;
    if (eaterType == 0) {
        type = dataRow ? grid.rowEaterType[row] : 0;
        info.eaterType = dataRow ? grid.text(row, 0) : none;
    } else {
        type = eaterType > 0 ? eaterType : 0;
        info.eaterType = typeText;
    }
    info.eaterTypeId = type;
    // The output belongs to one dish for one type, so it is not looked up for all eaters together.
    // Without a meal, the first line by IDMP1 over all meals supplies it.
    if (!allEaters && type > 0 && info.dishId > 0) {
        QString sql = u"SELECT output FROM menutr_point1 WHERE IDM1 = ? AND id_card = ? AND id_type_eating = ?"_s;
        QVariantList params { m_work, info.dishId, type };
        if (info.mealId > 0) {
            sql += u" AND id_eating = ?"_s;
            params << info.mealId;
        }
        const LookupResult output = LookupValue(&m_db, sql + u" ORDER BY IDMP1"_s, u"output"_s, params);
        info.output = output.hasValue() ? MenuReqNumberText(output.value().toDouble()) : QString();
    }
    // A header cell in a grid by types has no type of its own and keeps the dash, while for all
    // eaters the types are summed.
    if (info.dishId > 0 && (allEaters || type > 0))
        info.eaters = MenuReqNumberText(eaters(info.dishId, info.mealId, allEaters ? 0 : type));
    if (dataRow) {
        const QString text = grid.text(row, column);
        const bool perPortion = grid.rowKinds[row] == MenuReqGrid::RowKind::PerPortion;
        info.need = (text.isEmpty() ? u"0"_s : text) + (perPortion ? u" г"_s : u" "_s + unit);
        info.stock = stockText(true);
        info.productId = product;
        // A replacement needs one definite line, so a dish, a type and a product must all be
        // known. A blank text means that the copy has nothing in this cell to replace.
        info.replaceable = !allEaters && !text.isEmpty() && info.dishId > 0 && type > 0 && product != 0;
    }
    return info;
}

// Nothing is added below 15000; from there the extra starts at 400 and grows by 1 for every full
// 39 of width, the division dropping the remainder. A width of 18900 gives 3900 / 39 + 400 = 500.
int MenuReqExtraColumnWidth(double windowWidth)
{
    if (windowWidth < 15000)
        return 0;
    return static_cast<int>(std::llround(windowWidth - 15000) / 39) + 400;
}

// The first column, which holds the labels, is 400 narrower than the others: an extra of 500 gives
// 1400 and then 1800 for each. A negative count is taken as 0 and gives an empty list.
QList<int> MenuReqColumnWidths(int columns, int extra)
{
    QList<int> widths(std::max(columns, 0), extra + 1300);
    if (!widths.isEmpty())
        widths[0] = extra + 900;
    return widths;
}
