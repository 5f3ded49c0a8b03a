#include "menureq/MenuReqPrintData.h"

#include "common/Prompt.h"
#include "common/Rounding.h"
#include "printing/ReportConvention.h"
#include "runstate/Session.h"
#include "sheets/PageLayout.h"
#include "sheets/RowPages.h"
#include "sheets/SignatureBlock.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sql/Database.h"
#include "sql/InfSwitch.h"
#include "sql/MenuTypeComposition.h"
#include "sql/Sql.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <algorithm>
#include <limits>
#include <numeric>
#include <tuple>
#include <utility>

using namespace Qt::StringLiterals;
using sheets::Range;

namespace menureqprint {

const QString Progress = PrintProgressText(ReportKind::MenuRequirement);
const QString TotalOfAllEaters = u"Всего (стоимость на всех едоков)"_s;

void setSize(sheets::Worksheet& sheet, int row, int column, const std::optional<double>& size)
{
    if (size)
        sheet.setFontSize(Range::cell(row, column), *size);
}

void mergeCells(sheets::Worksheet& sheet, int top, int left, int bottom, int right)
{
    sheet.merge(Range::spanning(top, left, bottom, right));
}

bool EaterCaptions::load(Database& db)
{
    const std::optional<bool> withMenu = InfSwitch(&db, u"tipAndtip"_s);
    if (!withMenu)
        return false;
    return Sql::forEachRow(db,
        u"SELECT t.id, t.shname, m.tname FROM type_eating t LEFT JOIN type_menu m ON m.id = t.id_type_menu"_s, {},
        [&](const QSqlQuery& q) {
            QString caption = q.value(1).toString();
            if (*withMenu)
                caption += u". "_s + q.value(2).toString();
            m_captions.insert(q.value(0).toLongLong(), caption);
        });
}

FormFrame::FormFrame(
    Session& session, sheets::Worksheet& sheet, const MenuReqPrintRequest& request, const MenuReqPrintOptions& options)
    : m_session(session)
    , m_db(*session.db())
    , m_sheet(sheet)
    , m_request(request)
    , m_options(options)
    , m_byMeals(MenuReqByMeals(request.composition))
{
}

void FormFrame::status(const QString& percent)
{
    if (m_session.prompt)
        m_session.prompt->status(Progress + percent);
}

std::optional<std::vector<EaterType>> FormFrame::startTypes()
{
    if (!m_captions.load(m_db))
        return std::nullopt;
    auto types = EaterTypes(m_db, m_request.dayMenuId);
    if (!types || types->empty())
        return std::nullopt;
    return types;
}

sheets::Worksheet& FormSheet(sheets::Workbook& book)
{
    sheets::Worksheet* sheet = book.sheet(u"Лист1"_s);
    return sheet ? *sheet : book.activeSheet();
}

std::optional<std::vector<EaterType>> EaterTypes(Database& db, qint64 dayMenu)
{
    const auto composition = ReadDayMenuComposition(&db, dayMenu);
    if (!composition)
        return std::nullopt;
    // By dish categories a line of the day menu holds its dish at every meal it is served at, a row of eaters
    // for each: a department's eaters of the dish are its largest row, not the rows added.
    const QString department = MenuReqByMeals(*composition) ? u"sum"_s : u"max"_s;
    std::vector<EaterType> types;
    const bool ok = Sql::forEachRow(db,
        u"SELECT t, max(q1) FROM (SELECT t, sum(q0) AS q1 FROM (SELECT qe.id_type_eating AS t, dmp.id_eating AS m, "
        u"dmp.id_card_recipe AS c, %1(qe.quantity) AS q0 FROM quantity_eating qe JOIN day_menu_point dmp "
        u"ON dmp.id = qe.id_day_menu_point JOIN type_eating te ON te.id = qe.id_type_eating "
        u"WHERE dmp.id_day_menu = ? AND qe.quantity > 0 GROUP BY t, m, c, qe.ido) GROUP BY t, m, c) "
        u"GROUP BY t ORDER BY t"_s.arg(department),
        { dayMenu }, [&](const QSqlQuery& q) {
            types.push_back({ q.value(0).toLongLong(), q.value(1).toDouble() });
        });
    if (!ok)
        return std::nullopt;
    return types;
}

std::optional<DishPortionsOf> DishPortions(Database& db, qint64 dayMenu)
{
    DishPortionsOf portions;
    if (!Sql::forEachRow(db,
            u"SELECT t, m, c, sum(quantity) FROM (SELECT DISTINCT q.id_type_eating AS t, ifnull(d.id_eating, 0) AS m, "
            u"d.id_card_recipe AS c, q.ido, q.quantity FROM quantity_eating q JOIN day_menu_point d "
            u"ON d.id = q.id_day_menu_point WHERE d.id_day_menu = ? AND q.quantity > 0) GROUP BY t, m, c"_s,
            { dayMenu }, [&](const QSqlQuery& q) {
                portions[{ q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong() }]
                    = q.value(3).toDouble();
            }))
        return std::nullopt;
    return portions;
}

std::optional<double> PerEaterOfDish(
    const DishPortionsOf& portions, qint64 type, qint64 meal, qint64 dish, double amount)
{
    if (meal != 0) {
        const auto it = portions.find({ type, meal, dish });
        return it == portions.end() || it->second <= 0 ? std::nullopt : std::optional<double>(amount / it->second);
    }
    double all = 0;
    int meals = 0;
    for (auto it = portions.lower_bound({ type, 0, 0 }); it != portions.end() && std::get<0>(it->first) == type; ++it)
        if (std::get<2>(it->first) == dish && it->second > 0) {
            all += it->second;
            ++meals;
        }
    return all > 0 ? std::optional<double>(amount / all * meals) : std::nullopt;
}

EaterTypeMoney EaterTypeMoneyOf(double costPerEater, double eaters)
{
    return { Kopecks::ofSum(costPerEater), Kopecks::ofSum(costPerEater * eaters) };
}

std::optional<EaterTypeMoney> ActualTypeMoney(const MenuReqPrintRequest& request, const EaterType& type)
{
    const auto cost = request.costPerEater ? request.costPerEater(type.id) : std::optional<double>(0);
    if (!cost)
        return std::nullopt;
    EaterTypeMoney money = EaterTypeMoneyOf(*cost, type.eaters);
    if (request.moneyOfType) {
        const auto all = request.moneyOfType(type.id);
        if (!all)
            return std::nullopt;
        money.all = Kopecks::ofSum(*all);
    }
    // One eater costs the type's money over its eaters, so that the eaters times it make the money printed
    // beside it, whatever dishes some of them go without.
    if (type.eaters > 0)
        money.perEater = Kopecks::ofSum(money.all.value() / type.eaters);
    return money;
}

std::optional<double> PlannedCost(Database& db, qint64 type, const QDate& date)
{
    const LookupResult cost = LookupValue(&db,
        u"SELECT ifnull(stoim, 0) AS s FROM plstoim WHERE id_type_eating = ? AND pldate <= ? "
        u"ORDER BY pldate DESC"_s,
        u"s"_s, { type, Sql::dateValue(date) });
    if (cost.failed())
        return std::nullopt;
    return cost.number(0);
}

std::optional<std::vector<DishRow>> DishRows(
    Database& db, const MenuReqPrintRequest& request, const QString& order, bool allowanceOnly)
{
    std::vector<DishRow> rows;
    auto add = [&](const QSqlQuery& q) {
        rows.push_back({ q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toLongLong(), q.value(3).toString(),
            q.value(4).toLongLong(), q.value(5).toDouble() });
    };
    bool ok = false;
    if (MenuReqByMeals(request.composition)) {
        ok = Sql::forEachRow(db,
            u"SELECT DISTINCT e.id, e.ename, c.id, c.cname, t.id, m.output FROM menutr_point m "
            u"JOIN card_recipes c ON c.id = m.id_card JOIN eating e ON e.id = m.id_eating "
            u"JOIN type_eating t ON t.id = m.id_type_eating WHERE m.IDM = ?"_s
                + (allowanceOnly ? u" AND t.status <> 0"_s : QString()) + u" ORDER BY e.id, "_s + order
                + u", m.output"_s,
            { request.menuReqId }, add);
    } else {
        // A dish served at two meals is one row: its lines and eaters are added.
        ok = Sql::forEachRow(db,
            u"SELECT DISTINCT e.id, e.tname, c.id, c.cname, t.id, o.output1 FROM day_menu_point dmp "
            u"JOIN card_recipes c ON c.id = dmp.id_card_recipe JOIN type_meal e ON e.id = c.id_type_meal "
            u"JOIN quantity_eating qe ON qe.id_day_menu_point = dmp.id JOIN type_eating t ON t.id = qe.id_type_eating "
            u"JOIN output o ON o.id_card_recipe = c.id AND o.id_type_eating = t.id "
            u"WHERE dmp.id_day_menu = ? AND qe.quantity <> 0 ORDER BY e.id, "_s
                + order,
            { request.dayMenuId }, add);
    }
    if (!ok)
        return std::nullopt;
    return rows;
}

std::optional<std::optional<double>> Portions(
    Database& db, qint64 dayMenu, qint64 dish, std::optional<qint64> meal, std::optional<qint64> type)
{
    QString sql = u"SELECT sum(qe.quantity) AS q FROM quantity_eating qe JOIN day_menu_point d "
                  u"ON d.id = qe.id_day_menu_point WHERE d.id_day_menu = ? AND d.id_card_recipe = ? "
                  u"AND qe.quantity > 0"_s;
    QVariantList params { dayMenu, dish };
    if (meal) {
        sql += u" AND d.id_eating = ?"_s;
        params << *meal;
    }
    if (type) {
        sql += u" AND qe.id_type_eating = ?"_s;
        params << *type;
    }
    const LookupResult portions = LookupValue(&db, sql, u"q"_s, params);
    if (portions.failed())
        return std::nullopt;
    return portions.hasValue() ? std::optional<double>(portions.number(0)) : std::nullopt;
}

std::optional<double> PortionIndex::find(qint64 dish, std::optional<qint64> meal, std::optional<qint64> type) const
{
    std::optional<double> all;
    const auto first
        = type ? m_eaters.find({ dish, *type }) : m_eaters.lower_bound({ dish, std::numeric_limits<qint64>::min() });
    for (auto found = first; found != m_eaters.end() && found->first.first == dish; ++found) {
        if (type && found->first.second != *type)
            break;
        for (const auto& [m, eaters] : found->second)
            if (!meal || m == *meal)
                all = all.value_or(0) + eaters;
    }
    return all;
}

std::optional<PortionIndex> AllPortions(Database& db, qint64 dayMenu)
{
    PortionIndex index;
    if (!Sql::forEachRow(db,
            u"SELECT d.id_card_recipe, qe.id_type_eating, d.id_eating, sum(qe.quantity) FROM quantity_eating qe "
            u"JOIN day_menu_point d ON d.id = qe.id_day_menu_point WHERE d.id_day_menu = ? AND qe.quantity > 0 "
            u"GROUP BY d.id_card_recipe, qe.id_type_eating, d.id_eating"_s,
            { dayMenu }, [&](const QSqlQuery& q) {
                index.m_eaters[{ q.value(0).toLongLong(), q.value(1).toLongLong() }][q.value(2).toLongLong()]
                    = q.value(3).toDouble();
            }))
        return std::nullopt;
    return index;
}

namespace {

// Adds a saved line (product, per portion, all portions from column `first`): the quantity for all
// portions added over the lines, the one per portion of the last line.
void addLine(std::map<qint64, Quantity>& byProduct, const QSqlQuery& q, int first)
{
    Quantity& quantity = byProduct[q.value(first).toLongLong()];
    if (!q.value(first + 1).isNull())
        quantity.perPortion = q.value(first + 1).toDouble();
    if (!q.value(first + 2).isNull())
        quantity.allPortions = quantity.allPortions.value_or(0) + q.value(first + 2).toDouble();
}

QString quantityFields(const MenuReqPrintRequest& request)
{
    return request.gross ? u"id_product, kol, kolv"_s : u"id_product, kolN, kolNv"_s;
}

} // namespace

std::optional<std::map<qint64, Quantity>> RowQuantities(
    Database& db, const MenuReqPrintRequest& request, const DishRow& row)
{
    QString sql = u"SELECT "_s + quantityFields(request)
        + u" FROM menutr_point WHERE IDM = ? AND id_type_eating = ? AND id_card = ?"_s;
    QVariantList params { request.menuReqId, row.type, row.dish };
    if (MenuReqByMeals(request.composition)) {
        sql += u" AND id_eating = ? AND output = ?"_s;
        params << row.group << row.output;
    }
    sql += u" ORDER BY IDMP"_s;
    std::map<qint64, Quantity> byProduct;
    if (!Sql::forEachRow(db, sql, params, [&](const QSqlQuery& q) { addLine(byProduct, q, 0); }))
        return std::nullopt;
    return byProduct;
}

RowQuantityIndex::Key RowQuantityIndex::key(qint64 type, qint64 dish, qint64 meal, double output) const
{
    // By dish categories a dish row takes the lines of every meal and output.
    return m_byMeals ? Key { type, dish, meal, output } : Key { type, dish, 0, 0 };
}

const std::map<qint64, Quantity>* RowQuantityIndex::find(const DishRow& row) const
{
    const auto found = m_rows.find(key(row.type, row.dish, row.group, row.output));
    return found == m_rows.end() ? nullptr : &found->second;
}

std::optional<RowQuantityIndex> AllRowQuantities(Database& db, const MenuReqPrintRequest& request)
{
    RowQuantityIndex index;
    index.m_byMeals = MenuReqByMeals(request.composition);
    if (!Sql::forEachRow(db,
            u"SELECT id_type_eating, id_card, id_eating, output, "_s + quantityFields(request)
                + u" FROM menutr_point WHERE IDM = ? ORDER BY IDMP"_s,
            { request.menuReqId }, [&](const QSqlQuery& q) {
                const auto key = index.key(
                    q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(), q.value(3).toDouble());
                addLine(index.m_rows[key], q, 4);
            }))
        return std::nullopt;
    return index;
}

std::optional<std::vector<std::map<qint64, Quantity>>> RowsQuantities(
    Database& db, const MenuReqPrintRequest& request, const std::vector<DishRow>& rows)
{
    const auto index = AllRowQuantities(db, request);
    if (!index)
        return std::nullopt;
    std::vector<std::map<qint64, Quantity>> quantities(rows.size());
    for (size_t k = 0; k < rows.size(); ++k)
        if (const auto* found = index->find(rows[k]))
            quantities[k] = *found;
    return quantities;
}

double PortionGrams(double grams)
{
    // Hundredths of a gram are as fine as a portion is weighed; a smaller quantity keeps what it has.
    double shown = Rounding::roundEven(grams, 2);
    for (int digits = 3; shown == 0 && digits <= 5; ++digits)
        shown = Rounding::roundEven(grams, digits);
    return shown;
}

void WriteQuantity(sheets::Worksheet& sheet, int row, int column, int secondRow, int secondColumn,
    const Quantity& quantity, const MenuReqPrintOptions& options, const std::optional<double>& secondSize)
{
    setSize(sheet, row, column, options.general);
    if (!options.perPortion) {
        if (quantity.allPortions)
            sheet.setValue(row, column, *quantity.allPortions);
        sheet.setBold(Range::cell(row, column), true);
        setSize(sheet, row, column, options.allPortions);
    } else {
        if (quantity.perPortion)
            sheet.setValue(row, column, PortionGrams(*quantity.perPortion));
        if (quantity.allPortions)
            sheet.setValue(secondRow, secondColumn, *quantity.allPortions);
        const Range second = Range::cell(secondRow, secondColumn);
        sheet.setHorizontalAlignment(second, sheets::HAlign::Right);
        sheet.setBold(second, true);
        setSize(sheet, secondRow, secondColumn, secondSize);
    }
    sheet.setHorizontalAlignment(Range::cell(row, column), sheets::HAlign::Right);
}

namespace {

// A cell showing a figure: a number or a formula.
bool figureAt(const sheets::Worksheet& sheet, int row, int column)
{
    const sheets::Cell* cell = sheet.cell(row, column);
    return cell && (cell->formula || (cell->value.isValid() && cell->value.typeId() != QMetaType::QString));
}

// Every formula of a sheet, changed by `change`.
void changeFormulas(sheets::Worksheet& sheet, const std::function<void(sheets::Formula&)>& change)
{
    for (const auto& [row, column] : sheet.formulaCells())
        change(*sheet.editCell(row, column)->formula);
}

// A later page across of a form: its columns and the products (by their first row) it shows a figure of.
struct LaterPage {
    int left = 0;
    int right = 0;
    std::vector<int> products;
};

// The later pages across of a sheet by its column breaks, each with the products it shows a figure of. A page
// whose columns show no product's figure (those of types of eaters with no portion of any dish) would print
// only the table's head: its columns join the next page across (the last page's the one before), which is
// fitted to the page's width; alone, they are left out.
std::vector<LaterPage> laterPages(const sheets::Worksheet& sheet, const std::vector<int>& products, int lastColumn)
{
    const std::vector<int>& breaks = sheet.pageSetup().columnBreaks;
    std::vector<LaterPage> pages;
    for (size_t i = 0; i < breaks.size() && breaks[i] < lastColumn; ++i)
        pages.push_back(
            { breaks[i] + 1, i + 1 < breaks.size() ? std::min(breaks[i + 1], lastColumn) : lastColumn, {} });
    if (pages.empty())
        return pages;
    // The page of each column, and each product's two rows read once along the columns they hold: a long day's
    // form has many products and many columns.
    const int from = pages.front().left;
    std::vector<size_t> pageOf(static_cast<size_t>(lastColumn - from + 1));
    for (size_t i = 0; i < pages.size(); ++i)
        for (int c = pages[i].left; c <= pages[i].right; ++c)
            pageOf[static_cast<size_t>(c - from)] = i;
    std::vector<char> shown(pages.size());
    for (const int first : products) {
        std::fill(shown.begin(), shown.end(), 0);
        for (const int row : { first, first + 1 })
            sheet.forEachCellOfRow(row, from, lastColumn, [&](int c, const sheets::Cell&) {
                if (figureAt(sheet, row, c))
                    shown[pageOf[static_cast<size_t>(c - from)]] = 1;
            });
        for (size_t i = 0; i < pages.size(); ++i)
            if (shown[i])
                pages[i].products.push_back(first);
    }
    for (size_t i = 0; i < pages.size();) {
        if (!pages[i].products.empty()) {
            ++i;
            continue;
        }
        if (i + 1 < pages.size())
            pages[i + 1].left = pages[i].left;
        else if (i > 0)
            pages[i - 1].right = pages[i].right;
        pages.erase(pages.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return pages;
}

} // namespace

PrintedProductCells::PrintedProductCells(
    const sheets::Worksheet& sheet, const std::vector<int>& products, int lastColumn)
    : m_lastColumn(lastColumn)
{
    const std::vector<int>& breaks = sheet.pageSetup().columnBreaks;
    m_firstPageEnd = breaks.empty() ? lastColumn : breaks.front();
    if (products.empty() || m_firstPageEnd >= lastColumn)
        return;
    const auto [lowest, highest] = std::minmax_element(products.begin(), products.end());
    m_firstRow = *lowest;
    m_productOf.assign(static_cast<size_t>(*highest - m_firstRow + 2), -1);
    for (size_t k = 0; k < products.size(); ++k)
        for (const int row : { products[k], products[k] + 1 })
            m_productOf[static_cast<size_t>(row - m_firstRow)] = static_cast<int>(k);
    // A column of a page left out (no figure on it, none beside it) prints nowhere.
    m_pageOf.assign(static_cast<size_t>(lastColumn - m_firstPageEnd), -1);
    const std::vector<LaterPage> pages = laterPages(sheet, products, lastColumn);
    for (size_t i = 0; i < pages.size(); ++i) {
        for (int c = pages[i].left; c <= pages[i].right; ++c)
            m_pageOf[static_cast<size_t>(c - m_firstPageEnd - 1)] = static_cast<int>(i);
        std::vector<char>& shown = m_shown.emplace_back(products.size(), 0);
        for (const int first : pages[i].products)
            shown[static_cast<size_t>(m_productOf[static_cast<size_t>(first - m_firstRow)])] = 1;
    }
}

bool PrintedProductCells::shown(int row, int column) const
{
    if (column <= m_firstPageEnd || column > m_lastColumn || row < m_firstRow
        || row - m_firstRow >= static_cast<int>(m_productOf.size()))
        return true;
    const int product = m_productOf[static_cast<size_t>(row - m_firstRow)];
    if (product <= 0)
        return true; // none, or the first, whose top line closes the heads on every page
    const int page = m_pageOf[static_cast<size_t>(column - m_firstPageEnd - 1)];
    return page >= 0 && m_shown[static_cast<size_t>(page)][static_cast<size_t>(product)] != 0;
}

bool PrintedProductCells::operator()(int row, int column) const
{
    // A line between two cells is held by one of them: the neighbours of a printed cell are drawn too.
    return shown(row, column) || shown(row, column - 1) || shown(row, column + 1);
}

std::optional<std::vector<sheets::Worksheet*>> PrintPagesAcrossOnSheets(
    sheets::Worksheet& sheet, int headTop, int headBottom, const std::vector<int>& products, int lastColumn)
{
    const sheets::PageSetup page = sheet.pageSetup();
    const std::vector<int>& breaks = page.columnBreaks;
    if (breaks.empty() || breaks.front() >= lastColumn)
        return std::vector<sheets::Worksheet*> {};
    // The columns every page across repeats, and those left of them that only the first page prints.
    const int lead = page.titleFirstColumn > 1 ? page.titleFirstColumn - 1 : 0;
    const int titles = page.titleFirstColumn > 0 ? page.titleLastColumn : 0;
    // A later page across: its columns, the rows it keeps (by their row on the form's sheet) and its sheet.
    struct Block {
        int left = 0;
        int right = 0;
        std::map<int, int> rows;
        sheets::Worksheet* sheet = nullptr;
    };
    const size_t headRows = static_cast<size_t>(headBottom - headTop + 1);
    std::vector<Block> blocks;
    for (const LaterPage& later : laterPages(sheet, products, lastColumn)) {
        Block& block = blocks.emplace_back(Block { later.left, later.right, {}, nullptr });
        int row = 0;
        for (int r = headTop; r <= headBottom; ++r)
            block.rows[r] = ++row;
        for (const int first : later.products) {
            block.rows[first] = ++row;
            block.rows[first + 1] = ++row;
        }
    }
    // The lines where the pages across cut the table, by the row on the form's sheet: a line between two columns
    // is held by one of them, and the sheet left without it would print its table open at its edge.
    const auto linesAt = [&](const auto& rows, int column, sheets::Side side) {
        std::vector<std::pair<int, sheets::Border>> lines;
        for (const int r : rows)
            if (const sheets::Border line = sheet.edge(r, column, side); line.present())
                lines.emplace_back(r, line);
        return lines;
    };
    std::vector<int> formRows(static_cast<size_t>(sheet.lastRow()));
    std::iota(formRows.begin(), formRows.end(), 1);
    const auto firstRight = linesAt(formRows, breaks.front(), sheets::Side::Right);
    std::vector<std::pair<std::vector<std::pair<int, sheets::Border>>, std::vector<std::pair<int, sheets::Border>>>>
        seams;
    // And the line under the heads, which a page's first product holds only when it is the table's first.
    std::vector<std::vector<std::pair<int, sheets::Border>>> underHeads;
    for (const Block& block : blocks) {
        std::vector<int> rows;
        for (const auto& [r, at] : block.rows)
            rows.push_back(r);
        seams.emplace_back(
            linesAt(rows, block.left, sheets::Side::Left), linesAt(rows, block.right, sheets::Side::Right));
        std::vector<std::pair<int, sheets::Border>>& under = underHeads.emplace_back();
        int at = 0;
        for (int c = lead + 1; c <= titles; ++c)
            if (++at; sheet.edge(headBottom, c, sheets::Side::Bottom).present())
                under.emplace_back(at, sheet.edge(headBottom, c, sheets::Side::Bottom));
        for (int c = std::max(block.left, titles + 1); c <= block.right; ++c)
            if (++at; sheet.edge(headBottom, c, sheets::Side::Bottom).present())
                under.emplace_back(at, sheet.edge(headBottom, c, sheets::Side::Bottom));
    }
    sheets::Workbook& book = sheet.workbook();
    const QString name = sheet.name();
    // The columns a page's sheet keeps: those every page repeats, then its own, and the widths set past the
    // form's columns as a copy of the whole sheet would keep them.
    int widthsEnd = lastColumn;
    for (const auto& [column, width] : sheet.columnWidths())
        widthsEnd = std::max(widthsEnd, column);
    // The sheets placed after it, the last first, so that they stand in order; each made of only what its
    // page prints. Their sums read the form's sheet until they find their figures' own sheets.
    for (size_t i = blocks.size(); i-- > 0;) {
        Block& block = blocks[i];
        std::vector<int> columns;
        for (int c = lead + 1; c <= titles; ++c)
            columns.push_back(c);
        for (int c = std::max(block.left, titles + 1); c <= block.right; ++c)
            columns.push_back(c);
        for (int c = std::max(lastColumn, sheet.lastColumn()) + 1; c <= widthsEnd; ++c)
            columns.push_back(c);
        // The rows it keeps, and those below the last holding a cell of its columns, which hold at most a
        // height.
        int last = sheet.lastRow();
        while (last > 0 && (columns.empty() || !sheet.cell(last, columns.front())))
            --last;
        std::vector<int> rows;
        for (const auto& [r, at] : block.rows)
            if (r <= last)
                rows.push_back(r);
        for (const auto& [r, height] : sheet.rowHeights())
            if (r > last)
                for (int below = std::max(last, rows.empty() ? 0 : rows.back()) + 1; below <= r; ++below)
                    rows.push_back(below);
        const QString suffix = u" (%1)"_s.arg(i + 2);
        // Its own columns are moved, not copied: the form's sheet loses every column past its first page.
        block.sheet
            = book.copySheetPart(name, name.left(31 - suffix.size()) + suffix, rows, columns, breaks.front() + 1);
        if (!block.sheet)
            return std::nullopt;
        sheets::Worksheet& copy = *block.sheet;
        sheets::PageSetup& setup = copy.pageSetup();
        setup.columnBreaks.clear();
        setup.rowBreaks.clear();
        setup.titleFirstColumn = 0;
        setup.titleLastColumn = 0;
        setup.titleFirstRow = 1;
        setup.titleLastRow = headBottom - headTop + 1;
        const int own = titles - lead + 1;
        for (const auto& [r, line] : seams[i].first)
            static_cast<void>(copy.setBorder(sheets::Range::cell(block.rows.at(r), own), 7, line));
        for (const auto& [r, line] : seams[i].second)
            static_cast<void>(
                copy.setBorder(sheets::Range::cell(block.rows.at(r), own + block.right - block.left), 10, line));
        if (block.rows.size() > headRows)
            for (const auto& [column, line] : underHeads[i])
                static_cast<void>(copy.setBorder(sheets::Range::cell(static_cast<int>(headRows) + 1, column), 8, line));
    }
    // Each sum reads its figures where they now stand: on the form's sheet (its first page across), on the
    // sheet of their page across, or nowhere where that page keeps no figure of the product.
    for (const Block& block : blocks)
        changeFormulas(*block.sheet, [&](sheets::Formula& formula) {
            formula.mapCells([&](const QString& sheetName,
                                 const sheets::FormulaRef& cell) -> std::optional<sheets::Formula::CellPlace> {
                if (sheetName.compare(name, Qt::CaseInsensitive) != 0 || cell.column <= breaks.front())
                    return sheets::Formula::CellPlace { sheetName, cell };
                // The pages across stand in order: the one holding the column is found by its left edge.
                const auto after = std::upper_bound(blocks.begin(), blocks.end(), cell.column,
                    [](int column, const Block& later) { return column < later.left; });
                if (after != blocks.begin() && cell.column <= std::prev(after)->right) {
                    const Block& other = *std::prev(after);
                    const auto row = other.rows.find(cell.row);
                    if (row == other.rows.end())
                        return std::nullopt;
                    sheets::FormulaRef moved = cell;
                    moved.row = row->second;
                    moved.column = titles - lead + 1 + cell.column - other.left;
                    return sheets::Formula::CellPlace { &other == &block ? QString() : other.sheet->name(), moved };
                }
                return std::nullopt;
            });
        });
    if (!sheet.deleteColumns(breaks.front() + 1, lastColumn - breaks.front()))
        return std::nullopt;
    for (const auto& [r, line] : firstRight)
        static_cast<void>(sheet.setBorder(sheets::Range::cell(r, breaks.front()), 10, line));
    sheets::PageSetup& setup = sheet.pageSetup();
    setup.columnBreaks.clear();
    setup.titleFirstColumn = 0;
    setup.titleLastColumn = 0;
    // Down each new sheet: a product's two rows together.
    std::vector<sheets::Worksheet*> made;
    for (const Block& block : blocks) {
        sheets::Worksheet& copy = *block.sheet;
        sheets::RowPages rows;
        rows.first = headBottom - headTop + 2;
        rows.last = copy.lastRow();
        rows.width = titles - lead + block.right - block.left + 1;
        // A page that the pager filled to its edge may be drawn a little wider than it reckoned: such a sheet
        // is fitted to the page's width rather than running over onto a page of its own.
        double points = 0;
        for (int c = 1; c <= rows.width; ++c)
            points += sheets::ColumnPoints(copy.columnWidth(c));
        sheets::PageSetup& fitted = copy.pageSetup();
        if (points * 8 / 7 * fitted.scale / 100.0 > sheets::PrintableAreaOf(fitted).width) {
            fitted.fitToPage = true;
            fitted.fitWidth = 1;
            fitted.fitHeight = 0;
        }
        rows.blockEnd = [&](int row) { return (row - rows.first) % 2 == 0 ? row + 1 : row; };
        rows.room = sheets::PageRoom(copy, rows.width);
        sheets::BreakRowsDown(copy, rows);
        made.push_back(&copy);
    }
    return made;
}

bool FiguredWithin(const sheets::Worksheet& sheet, const Range& area)
{
    bool shown = false;
    for (int row = area.top; row <= area.bottom && !shown; ++row)
        sheet.forEachCellOfRow(row, area.left, area.right,
            [&](int column, const sheets::Cell&) { shown = shown || figureAt(sheet, row, column); });
    return shown;
}

bool FiguredOnEveryPageAcross(const sheets::Worksheet& sheet, int from, int to, int width)
{
    std::vector<int> ends = sheet.pageSetup().columnBreaks;
    ends.push_back(width);
    int left = 1;
    for (const int end : ends) {
        if (left <= width && !FiguredWithin(sheet, { from, left, to, std::min(end, width) }))
            return false;
        left = end + 1;
    }
    return true;
}

std::vector<int> JoinFigurelessGroups(const sheets::Worksheet& sheet, const std::vector<int>& ends, int firstRow,
    int lastRow, int firstJoined, const std::function<bool(int from, int to)>& fits)
{
    std::vector<int> joined;
    const auto startOf = [&](size_t group) { return group == 0 ? 1 : ends[group - 1] + 1; };
    for (size_t i = 0; i < ends.size(); ++i) {
        const int from = startOf(i);
        const bool figureless = !joined.empty() && joined.back() >= firstJoined
            && !FiguredWithin(sheet, { firstRow, from, lastRow, ends[i] });
        if (!figureless) {
            joined.push_back(ends[i]);
            continue;
        }
        const int before = joined.size() < 2 ? 1 : joined[joined.size() - 2] + 1;
        if (fits(before, ends[i])) {
            joined.back() = ends[i];
        } else if (i + 1 < ends.size() && fits(from, ends[i + 1])) {
            joined.push_back(ends[++i]);
        } else {
            // Too wide to go over whole with either neighbour at a readable size: its columns may part, so that
            // they fill the pages beside it rather than make one of their own.
            for (int c = from; c <= ends[i]; ++c)
                joined.push_back(c);
        }
    }
    return joined;
}

void KeepProductRowsDown(sheets::Worksheet& sheet, int first, int last, int signing, int width, int headFirst,
    double readable, int numbersRow, int withSignatures)
{
    if (last <= first)
        return;
    sheets::RowPages rows;
    rows.first = first;
    rows.last = signing + sheets::SignatureBlockRows - 1;
    const auto blankRow = [&](int row) {
        for (int column = 1; column <= width; ++column)
            if (!sheet.text(row, column).trimmed().isEmpty())
                return false;
        return true;
    };
    while (rows.last > signing && blankRow(rows.last))
        --rows.last;
    // The rows as tall as they print, as BreakRowsDown makes them.
    const auto height = [&](int from, int to) {
        sheets::WrapCutTexts(sheet, from, to);
        sheets::FitRowsToTexts(sheet, from, to);
        double sum = 0;
        for (int row = from; row <= to; ++row)
            sum += sheet.rowHeight(row);
        return sum;
    };
    // The room of a page, and its room where the page prints smaller, down to the readable scale, to keep its
    // heads with the rows they head.
    const double room = sheets::PageRoom(sheet, width);
    double points = 0;
    for (int c = 1; c <= width; ++c)
        points += sheets::ColumnPoints(sheet.columnWidth(c));
    const double scale = sheets::PrintScale(sheet.pageSetup(), points);
    const double widest = readable > 0 && readable < scale ? room * scale / readable : room;
    // The first product goes over with the rows it keeps: the only one with the signatures. A header longer
    // than a page runs on to the next with as many of its last rows as leave the table's heads and first
    // product room under them: a page of its last rows alone, or of them with the heads, would be torn.
    const int opening = first + 1 == last ? rows.last : first + 1;
    if (headFirst > 1 && height(1, headFirst - 1) <= widest && height(1, opening) > widest) {
        sheet.pageSetup().rowBreaks.push_back(headFirst - 1);
    } else if (headFirst > 1 && height(1, headFirst - 1) > widest) {
        int top = headFirst;
        while (top > 2 && height(top - 1, opening) <= widest)
            --top;
        if (top < headFirst)
            sheet.pageSetup().rowBreaks.push_back(top - 1);
    }
    // A head too tall to stand with the last product and the signatures on one page repeats only its rows from
    // the column numbers down: the signatures then keep their product rather than fill a page of their own.
    sheets::PageSetup& page = sheet.pageSetup();
    if (numbersRow > page.titleFirstRow && numbersRow <= page.titleLastRow
        && height(page.titleFirstRow, page.titleLastRow) + height(last - 1, rows.last) > widest)
        page.titleFirstRow = numbersRow;
    rows.width = width;
    // The first row of the products that go over with the signatures.
    const int closing = std::max(first, last + 1 - 2 * withSignatures);
    rows.blockEnd = [&](int row) {
        if (row == closing)
            return rows.last;
        return row < closing && (row - first) % 2 == 0 ? row + 1 : row;
    };
    // The signatures are no figure of the table.
    rows.figured = [&](int from, int to) { return FiguredOnEveryPageAcross(sheet, from, std::min(to, last), width); };
    rows.room = room;
    rows.readable = readable;
    sheets::BreakRowsDown(sheet, rows);
}

void WriteColumnQuantities(sheets::Worksheet& sheet, int column, const std::map<qint64, Quantity>& quantities,
    const QHash<qint64, int>& rowOf, const MenuReqPrintOptions& options, const std::optional<double>& secondSize)
{
    for (const auto& [product, quantity] : quantities) {
        const auto row = rowOf.constFind(product);
        if (row != rowOf.constEnd())
            WriteQuantity(sheet, *row, column, *row + 1, column, quantity, options, secondSize);
    }
}

std::optional<std::vector<PrintedProduct>> PrintedProducts(Database& db, qint64 menuReq, bool byCode)
{
    std::vector<PrintedProduct> products;
    const bool ok = Sql::forEachRow(db,
        u"SELECT DISTINCT p.id, trim(p.pname), trim(e.ename), trim(p.schif), p.rule_okr, e.koef FROM menutr_point m "
        u"JOIN products p ON p.id = m.id_product LEFT JOIN ed_izmer e ON e.id = p.id_ed_izmer WHERE m.IDM = ? "
        u"ORDER BY "_s
            + (byCode ? u"trim(p.schif), "_s : QString()) + u"trim(p.pname), p.id"_s,
        { menuReq }, [&](const QSqlQuery& q) {
            products.push_back({ q.value(0).toLongLong(), q.value(1).toString(), q.value(2).toString(),
                q.value(3).toString(), q.value(4).toInt(), q.value(5).toDouble() });
        });
    if (!ok)
        return std::nullopt;
    return products;
}

namespace {

QString startMenuReqPrint(Session& session, const QString& templateName, qint64 dayMenu, FinalStop refusal)
{
    Prompt& prompt = *session.prompt;
    // Shown before the template is looked for, and left standing when the print stops on a guard.
    prompt.status(Progress);
    if (!RequireReportTemplate(prompt, session.folder, templateName, ReportKind::MenuRequirement, refusal))
        return {};
    const auto types = CountRows(session.db(),
        u"SELECT DISTINCT t.shname, t.id FROM quantity_eating q JOIN day_menu_point dm ON dm.id = q.id_day_menu_point "
        u"JOIN type_eating t ON t.id = q.id_type_eating WHERE dm.id_day_menu = ? AND q.quantity > 0"_s,
        { dayMenu });
    if (!types)
        return PrintReadFailed(prompt, ReportKind::MenuRequirement, u"меню на день"_s);
    if (*types == 0) {
        prompt.message(u"Печать невозможна! Нет активных типов довольствующихся!"_s, Prompt::Icon::Warning);
        return {};
    }
    return ReportTemplatePath(session.folder, templateName);
}

} // namespace

QString RunMenuReqPrint(Session& session, const QString& templateName, const QString& title, qint64 dayMenu,
    const std::function<bool(sheets::Workbook&)>& fill, FinalStop templateRefusal)
{
    const QString path = startMenuReqPrint(session, templateName, dayMenu, templateRefusal);
    if (path.isEmpty())
        return {};
    auto book = StartReportWorkbook(*session.prompt, path, ReportKind::MenuRequirement);
    if (!book)
        return {};
    if (!fill(*book))
        return MenuReqReadFailed(session);
    return SaveMenuReqPrint(session, *book, title, dayMenu);
}

QString MenuReqReadFailed(Session& session)
{
    return PrintReadFailed(*session.prompt, ReportKind::MenuRequirement, u"меню-требование"_s);
}

std::optional<MenuReqPrintRequest> WithCostsRead(Session& session, const MenuReqPrintRequest& request)
{
    if (!request.costPerEater && !request.moneyOfType)
        return request;
    const auto types = EaterTypes(*session.db(), request.dayMenuId);
    if (!types) {
        MenuReqReadFailed(session);
        return std::nullopt;
    }
    MenuReqPrintRequest read = request;
    // Each given figure of every type read now; a type the day menu does not count reads as unknown.
    using Read = std::function<std::optional<double>(qint64)>;
    for (Read* figure : { &read.costPerEater, &read.moneyOfType }) {
        if (!*figure)
            continue;
        auto values = std::make_shared<QHash<qint64, double>>();
        for (const EaterType& type : *types) {
            const std::optional<double> value = (*figure)(type.id);
            if (!value) {
                PrintReadFailed(
                    *session.prompt, ReportKind::MenuRequirement, u"стоимость питания одного довольствующегося"_s);
                return std::nullopt;
            }
            values->insert(type.id, *value);
        }
        *figure = [values](qint64 type) -> std::optional<double> {
            const auto it = values->constFind(type);
            return it == values->cend() ? std::nullopt : std::optional<double>(*it);
        };
    }
    return read;
}

QString SaveMenuReqPrint(Session& session, sheets::Workbook& book, const QString& title, qint64 dayMenu, bool announce)
{
    const LookupResult date
        = LookupValue(session.db(), u"SELECT ddate FROM day_menu WHERE id = ?"_s, u"ddate"_s, { dayMenu });
    const QString folder = ReportResultsFolder(session.folder);
    const QString fileName = FirstFreeResultName(folder, title + Sql::toDate(date.value()).toString(u"dd.MM.yyyy"_s));
    if (!SaveReport(*session.prompt, book, folder, fileName, ReportKind::MenuRequirement, {}, announce))
        return {};
    return QDir(folder).filePath(fileName);
}

} // namespace menureqprint
