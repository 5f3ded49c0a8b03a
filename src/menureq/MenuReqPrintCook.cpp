// The menu-requirement for the cook: dishes across, products down.
#include "menureq/MenuReqPrint.h"
#include "menureq/MenuReqPrintData.h"
#include "printing/SignatureSource.h"
#include "runstate/Session.h"
#include "sheets/ExcelBorders.h"
#include "sheets/PageLayout.h"
#include "sheets/SignatureBlock.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sql/Sql.h"

#include <QHash>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;
using namespace menureqprint;
using sheets::Range;

namespace {

// Rows of the printed sheet: the head from row 5, two rows per product from row 16.
constexpr int HeadRow = 5;
constexpr int GroupRow = 6;
constexpr int DishRowTop = 7;
constexpr int TypeRowTop = 10;
constexpr int NumberRow = 13;
constexpr int PortionsRow = 14;
constexpr int OutputRow = 15;
constexpr int FirstProductRow = 16;
constexpr int FirstDishColumn = 10;

struct CookColumn {
    // Null for the total column of a dish.
    const DishRow* row = nullptr;
    const DishRow* dish = nullptr; // the dish (and its group) the column belongs to
};

class CookForm : FormFrame {
public:
    using FormFrame::FormFrame;

    [[nodiscard]] bool fill();

private:
    [[nodiscard]] bool head();
    [[nodiscard]] bool typeColumns();
    [[nodiscard]] bool productRows();
    // `products`: the first row of each product.
    void productGrid(const std::vector<int>& products);
    [[nodiscard]] bool quantities();
    void formulas();
    void fitCaptions();
    [[nodiscard]] bool title();
    void number(int column, bool bold)
    {
        const QVariant left = m_sheet.value(NumberRow, column - 1);
        m_sheet.setValue(NumberRow, column, (left.isValid() ? left.toDouble() : 2.0) + 1);
        m_sheet.setHorizontalAlignment(Range::cell(NumberRow, column), sheets::HAlign::Center);
        m_sheet.setBold(Range::cell(NumberRow, column), bold);
        general(NumberRow, column);
    }
    std::optional<qint64> meal(const DishRow& row) const
    {
        return m_byMeals ? std::optional<qint64>(row.group) : std::nullopt;
    }
    int lastProductRow() const { return FirstProductRow - 1 + 2 * static_cast<int>(m_products.size()); }
    static int productRow(int index) { return FirstProductRow + 2 * index; }
    int lastColumn() const { return m_types.size() > 1 ? m_code + static_cast<int>(m_types.size()) + 1 : m_code + 1; }

    std::vector<EaterType> m_types;
    std::vector<DishRow> m_rows;
    std::vector<CookColumn> m_columns;
    std::vector<PrintedProduct> m_products;
    // For each product, the dish columns (not the dishes' totals) holding a quantity of it, left to right.
    std::vector<std::vector<int>> m_figured;
    int m_code = FirstDishColumn; // the product code column
    QString m_number;
    QDate m_date;
};

bool CookForm::fill()
{
    const auto types = startTypes();
    if (!types)
        return false;
    m_types = *types;
    status(u"1%"_s);
    if (!head() || !typeColumns() || !productRows() || !quantities())
        return false;
    formulas();
    fitCaptions();
    if (!title())
        return false;
    // The cook reads the form at the stove: a day of many dishes runs over several pages across at a
    // readable size, the products' names and units on each, rather than shrinking to one page; of the
    // readable scales the one taking the fewest pages in all. The pages break between dishes, so that a
    // dish's name reads whole over its columns.
    std::vector<int> ends { FirstDishColumn - 1 };
    for (int c = FirstDishColumn; c <= lastColumn(); ++c) {
        if (c < m_code)
            c = std::max(c, m_sheet.mergeAt(DishRowTop, c).value_or(sheets::Range::cell(DishRowTop, c)).right);
        ends.push_back(c);
    }
    const int signing = lastProductRow() + 4;
    // The rows down to the signatures, and the rows the signatures take at most.
    double down = sheets::SignatureBlockRows * sheets::Worksheet::DefaultRowHeight;
    for (int row = 1; row < signing; ++row)
        down += m_sheet.rowHeight(row);
    static_cast<void>(sheets::BreakPagesAcross(
        m_sheet, 2, ends, 2, FirstDishColumn - 1, 0, sheets::ReadableScale, down)); // the pages it needs
    sheets::NameEveryPage(m_sheet, u"Меню-требование для повара"_s, m_number, m_date);
    std::vector<int> products;
    for (size_t k = 0; k < m_products.size(); ++k)
        products.push_back(productRow(static_cast<int>(k)));
    productGrid(products);
    // Every page across but the first from a sheet of its own, with the products its dishes use.
    const std::vector<int>& breaks = m_sheet.pageSetup().columnBreaks;
    const int width = breaks.empty() ? lastColumn() : std::min(breaks.front(), lastColumn());
    if (!PrintPagesAcrossOnSheets(m_sheet, HeadRow, OutputRow, products, lastColumn()))
        return false;
    WriteSignatures(m_sheet, signing, &m_db, *m_session.settings, width);
    // A signature's caption at a page's edge stays on its page.
    sheets::KeepTextsWithinPages(m_sheet);
    // Pages down: a product's two rows together, the last two products with the signatures (a product whose
    // dishes print on a later page across shows only its name here). Where the heads every page repeats leave
    // too little room for them, the sheet prints smaller, still readable, rather than put the signatures on a
    // page of their own.
    if (!m_products.empty())
        KeepProductRowsDown(
            m_sheet, FirstProductRow, lastProductRow(), signing, width, 0, sheets::ReadableScale + 0.01, 0, 2);
    status(u"100%"_s);
    return true;
}

// The dish columns: one per dish and type of eaters within its meal (or dish category), each dish
// closed by a total column when there are several types of eaters.
bool CookForm::head()
{
    const auto rows = DishRows(m_db, m_request, m_byMeals ? u"c.cname, c.id, t.id"_s : u"c.id, t.id"_s, false);
    if (!rows)
        return false;
    m_rows = *rows;
    status(u"10%"_s);
    const bool totals = m_types.size() > 1;
    for (size_t k = 0; k < m_rows.size(); ++k) {
        const DishRow& row = m_rows[k];
        m_columns.push_back({ &row, &row });
        const bool dishEnds
            = k + 1 == m_rows.size() || m_rows[k + 1].group != row.group || m_rows[k + 1].dish != row.dish;
        if (dishEnds && totals)
            m_columns.push_back({ nullptr, &row });
    }
    m_code = FirstDishColumn + static_cast<int>(m_columns.size());

    // The eaters of every column from one read of the day menu, not a read per column.
    const auto eaters = AllPortions(m_db, m_request.dayMenuId);
    if (!eaters)
        return false;
    int groupStart = FirstDishColumn;
    int dishStart = FirstDishColumn;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const CookColumn& column = m_columns[i];
        const int c = FirstDishColumn + static_cast<int>(i);
        const bool last = i + 1 == m_columns.size();
        const DishRow* next = last ? nullptr : m_columns[i + 1].dish;
        const bool groupEnds = last || next->group != column.dish->group;
        const bool dishEnds = groupEnds || next->dish != column.dish->dish;
        mergeCells(m_sheet, TypeRowTop, c, TypeRowTop + 2, c);
        const Range caption = Range::cell(TypeRowTop, c);
        m_sheet.setOrientation(caption, 90);
        m_sheet.setNumberFormat(caption, u"@"_s);
        m_sheet.setBold(caption, true);
        general(TypeRowTop, c);
        std::optional<double> portions;
        if (column.row) {
            m_sheet.setValue(TypeRowTop, c, m_captions.caption(column.row->type));
            number(c, true);
            portions = eaters->find(column.row->dish, meal(*column.row), column.row->type);
            m_sheet.setValue(OutputRow, c, column.row->output);
        } else {
            m_sheet.setValue(TypeRowTop, c, u"Итого"_s);
            m_sheet.setHorizontalAlignment(caption, sheets::HAlign::Center);
            // The total closing a group keeps its number plain, as the form always had it.
            number(c, !(groupEnds && !last));
            portions = eaters->find(column.dish->dish, meal(*column.dish), std::nullopt);
        }
        if (portions)
            m_sheet.setValue(PortionsRow, c, *portions);
        for (const int row : { PortionsRow, OutputRow }) {
            general(row, c);
            m_sheet.setBold(Range::cell(row, c), true);
            m_sheet.setHorizontalAlignment(Range::cell(row, c), sheets::HAlign::Center);
        }
        if (dishEnds) {
            mergeCells(m_sheet, DishRowTop, dishStart, DishRowTop + 2, c);
            general(DishRowTop, dishStart);
            m_sheet.setBold(Range::cell(DishRowTop, dishStart), true);
            m_sheet.setValue(DishRowTop, dishStart, QString(u'\'' + column.dish->dishName));
            dishStart = c + 1;
        }
        if (groupEnds) {
            mergeCells(m_sheet, GroupRow, groupStart, GroupRow, c);
            general(GroupRow, groupStart);
            // Only the last group's caption is bold, as the form always had it.
            m_sheet.setBold(Range::cell(GroupRow, groupStart), last);
            m_sheet.setValue(GroupRow, groupStart, QString(u'\'' + column.dish->groupName));
            groupStart = c + 1;
        }
    }
    const int p = m_code;
    if (p > FirstDishColumn) {
        sheets::ExcelBorders(m_sheet, { HeadRow, FirstDishColumn, NumberRow, p - 1 });
        sheets::ExcelBorders(m_sheet, { PortionsRow, FirstDishColumn, OutputRow, p - 1 });
        mergeCells(m_sheet, HeadRow, FirstDishColumn, HeadRow, p - 1);
    }
    mergeCells(m_sheet, HeadRow, p, TypeRowTop + 2, p);
    m_sheet.setHorizontalAlignment(Range::cell(HeadRow, p), sheets::HAlign::Center);
    general(HeadRow, p);
    m_sheet.setValue(HeadRow, p, u"Шифр продукта"_s);
    mergeCells(m_sheet, PortionsRow, p, OutputRow, p);
    number(p, true);
    if (totals) {
        m_sheet.setValue(HeadRow, p + 1, u"Итого"_s);
        m_sheet.setHorizontalAlignment(Range::cell(HeadRow, p + 1), sheets::HAlign::Center);
        general(HeadRow, p + 1);
    }
    status(u"15%"_s);
    return true;
}

bool CookForm::typeColumns()
{
    const int p = m_code;
    const int t = static_cast<int>(m_types.size());
    for (int k = 0; k < t; ++k) {
        const int c = p + 1 + k;
        const int top = t == 1 ? HeadRow : GroupRow;
        mergeCells(m_sheet, top, c, TypeRowTop + 2, c);
        m_sheet.setNumberFormat(Range::cell(top, c), u"@"_s);
        m_sheet.setValue(top, c, m_captions.caption(m_types[static_cast<size_t>(k)].id));
        general(top, c);
        number(c, true);
    }
    const int e = lastColumn();
    if (t > 1) {
        mergeCells(m_sheet, HeadRow, p + 1, HeadRow, e);
        mergeCells(m_sheet, GroupRow, e, TypeRowTop + 2, e);
        m_sheet.setHorizontalAlignment(Range::cell(GroupRow, e), sheets::HAlign::Center);
        general(GroupRow, e);
        m_sheet.setValue(GroupRow, e, u"Всего"_s);
        number(e, true);
    }
    sheets::ExcelBorders(m_sheet, { HeadRow, p, NumberRow, e });
    sheets::ExcelBorders(m_sheet, { PortionsRow, p, OutputRow, e });
    return true;
}

bool CookForm::productRows()
{
    const auto products = PrintedProducts(m_db, m_request.menuReqId, m_options.sortByCode);
    if (!products)
        return false;
    m_products = *products;
    const int p = m_code;
    for (size_t k = 0; k < m_products.size(); ++k) {
        const PrintedProduct& product = m_products[k];
        const int r = FirstProductRow + 2 * static_cast<int>(k);
        mergeCells(m_sheet, r, 2, r + 1, 7);
        general(r, 2);
        m_sheet.setHorizontalAlignment(Range::cell(r, 2), sheets::HAlign::Left);
        m_sheet.setValue(r, 2, QString(u'\'' + product.name));
        mergeCells(m_sheet, r, 8, r + 1, 9);
        general(r, 8);
        m_sheet.setHorizontalAlignment(Range::cell(r, 8), sheets::HAlign::Center);
        if (!product.unit.isEmpty())
            m_sheet.setValue(r, 8, QString(u'\'' + product.unit));
        // The code's cell is merged now: the columns' widths leave it out as they leave every merged cell.
        mergeCells(m_sheet, r, p, r + 1, p);
        general(r, p);
        m_sheet.setHorizontalAlignment(Range::cell(r, p), sheets::HAlign::Center);
        if (!product.code.isEmpty())
            m_sheet.setValue(r, p, QString(u'\'' + product.code));
    }
    if (lastProductRow() >= FirstProductRow)
        sheets::ExcelBorders(m_sheet, { FirstProductRow, 2, lastProductRow(), 9 });
    return true;
}

// The lines and merges of the products' rows under the dishes, the code and the types' sums, once the pages
// across are known: only on the cells a page prints (PrintedProductCells).
void CookForm::productGrid(const std::vector<int>& products)
{
    const int last = lastProductRow();
    if (last < FirstProductRow)
        return;
    const int p = m_code;
    const int e = lastColumn();
    const PrintedProductCells printed(m_sheet, products, e);
    if (!m_options.perPortion)
        for (const int r : products)
            for (int c = FirstDishColumn; c <= e; ++c)
                if (c != p && printed(r, c))
                    mergeCells(m_sheet, r, c, r + 1, c);
    const std::function<bool(int, int)> drawn = std::cref(printed);
    if (p > FirstDishColumn)
        sheets::ExcelBorders(m_sheet, { FirstProductRow, FirstDishColumn, last, p - 1 }, drawn);
    if (m_types.size() > 1) {
        sheets::ExcelBorders(m_sheet, { FirstProductRow, p, last, p }, drawn);
        sheets::ExcelBorders(m_sheet, { FirstProductRow, p + 1, last, e }, drawn);
    } else {
        sheets::ExcelBorders(m_sheet, { FirstProductRow, p, last, p + 1 }, drawn);
    }
}

bool CookForm::quantities()
{
    status(u"80%"_s);
    QHash<qint64, int> indexOf;
    for (size_t k = 0; k < m_products.size(); ++k)
        indexOf.insert(m_products[k].id, static_cast<int>(k));
    QHash<qint64, int> rowOf;
    for (size_t k = 0; k < m_products.size(); ++k)
        rowOf.insert(m_products[k].id, productRow(static_cast<int>(k)));
    m_figured.assign(m_products.size(), {});
    // Every column's quantities from one read of the lines, not a read per column.
    const auto lines = AllRowQuantities(m_db, m_request);
    if (!lines)
        return false;
    // The products the current dish's columns hold a quantity of: only their rows have a total.
    std::vector<int> inDish;
    int totalFrom = FirstDishColumn;
    for (size_t i = 0; i < m_columns.size(); ++i) {
        const int c = FirstDishColumn + static_cast<int>(i);
        const CookColumn& column = m_columns[i];
        if (!column.row) {
            // The dish's total: the sums of its columns, row by row.
            std::sort(inDish.begin(), inDish.end());
            inDish.erase(std::unique(inDish.begin(), inDish.end()), inDish.end());
            for (const int k : inDish) {
                const int r = productRow(k);
                double first = 0;
                double second = 0;
                for (int d = totalFrom; d < c; ++d) {
                    if (!m_sheet.value(r, d).isValid())
                        continue;
                    first += m_sheet.value(r, d).toDouble();
                    second += m_sheet.value(r + 1, d).toDouble();
                }
                if (first == 0 && second == 0)
                    continue;
                general(r, c);
                m_sheet.setValue(r, c, first);
                m_sheet.setHorizontalAlignment(Range::cell(r, c), sheets::HAlign::Right);
                if (m_options.perPortion) {
                    m_sheet.setValue(r + 1, c, second);
                    m_sheet.setHorizontalAlignment(Range::cell(r + 1, c), sheets::HAlign::Right);
                    m_sheet.setBold(Range::cell(r + 1, c), true);
                    setSize(m_sheet, r + 1, c, m_options.totals);
                }
            }
            inDish.clear();
            totalFrom = c + 1;
            continue;
        }
        const auto* byProduct = lines->find(*column.row);
        if (!byProduct)
            continue;
        WriteColumnQuantities(m_sheet, c, *byProduct, rowOf, m_options, m_options.totals);
        for (const auto& [product, quantity] : *byProduct) {
            const auto k = indexOf.constFind(product);
            if (k == indexOf.constEnd())
                continue;
            m_figured[static_cast<size_t>(*k)].push_back(c);
            inDish.push_back(*k);
        }
    }
    return true;
}

// The sums per type of eaters over its dish columns, and over all types in "Всего". A type's sum reads the
// dish columns of its type that hold a quantity of the product (an empty cell adds nothing): a term for
// every dish of the day in every product's row made the form grow as dishes times products.
void CookForm::formulas()
{
    const int p = m_code;
    const int t = static_cast<int>(m_types.size());
    QHash<qint64, int> typeIndex;
    for (int k = 0; k < t; ++k)
        typeIndex.insert(m_types[static_cast<size_t>(k)].id, k);
    // Whether a type has a dish column at all: a type without one keeps its cells empty.
    std::vector<bool> served(static_cast<size_t>(t), false);
    for (const CookColumn& column : m_columns)
        if (column.row)
            if (const auto k = typeIndex.constFind(column.row->type); k != typeIndex.constEnd())
                served[static_cast<size_t>(*k)] = true;
    const auto reference = [](QString& text, int row, int column) {
        text += u'R';
        text += QString::number(row);
        text += u'C';
        text += QString::number(column);
    };
    // With one merged cell per product only the first row carries a quantity.
    const int rows = m_options.perPortion ? 2 : 1;
    std::vector<QString> sums(static_cast<size_t>(t));
    for (size_t product = 0; product < m_products.size(); ++product) {
        const int first = productRow(static_cast<int>(product));
        for (int r = first; r < first + rows; ++r) {
            for (QString& sum : sums)
                sum = u"="_s;
            for (const int c : m_figured[product]) {
                // A column of a type without eaters in the day menu has no sum of its own.
                const auto k = typeIndex.constFind(m_columns[static_cast<size_t>(c - FirstDishColumn)].row->type);
                if (k == typeIndex.constEnd())
                    continue;
                QString& sum = sums[static_cast<size_t>(*k)];
                if (sum.size() > 1)
                    sum += u'+';
                reference(sum, r, c);
            }
            const bool second = r != first;
            for (int k = 0; k < t; ++k) {
                const int column = p + 1 + k;
                setSize(m_sheet, r, column, second ? m_options.totals : m_options.general);
                m_sheet.setHorizontalAlignment(Range::cell(r, column), sheets::HAlign::Right);
                if (!served[static_cast<size_t>(k)])
                    continue;
                // None of the type's dishes uses the product: its sum is nought, as the empty cells gave.
                QString& sum = sums[static_cast<size_t>(k)];
                if (sum.size() == 1)
                    sum += u'0';
                static_cast<void>(m_sheet.setFormulaLocal(r, column, sum)); // cells of the sheet
            }
        }
    }
    status(u"95%"_s);
    if (t > 1) {
        const int all = p + t + 1;
        for (size_t product = 0; product < m_products.size(); ++product) {
            const int first = productRow(static_cast<int>(product));
            for (int r = first; r < first + rows; ++r) {
                QString sum = u"=СУММ("_s;
                for (int c = p + 1; c <= p + t; ++c) {
                    if (c > p + 1)
                        sum += u'+';
                    reference(sum, r, c);
                }
                sum += u')';
                setSize(m_sheet, r, all, r != first ? m_options.totals : m_options.general);
                m_sheet.setHorizontalAlignment(Range::cell(r, all), sheets::HAlign::Right);
                static_cast<void>(m_sheet.setFormulaLocal(r, all, sum));
            }
        }
    }
    if (!m_products.empty())
        m_sheet.setWrap({ FirstProductRow, 8, lastProductRow(), 9 }, true);
    // Every column as wide as its figures, a dish column no narrower than its rotated captions need. With one
    // cell per product the products' cells will be merged, and merged cells leave the widths alone.
    m_sheet.autoFitColumns(FirstDishColumn, lastColumn(), m_options.perPortion ? sheets::MaxRows : FirstProductRow - 1);
    for (int c = FirstDishColumn; c < p; ++c)
        m_sheet.setColumnWidth(c, std::max(m_sheet.columnWidth(c), 5.5));
    // The codes' caption goes on two lines over a column as wide as a code or the caption's longer word.
    m_sheet.setWrap(Range::cell(HeadRow, p), true);
    m_sheet.setColumnWidth(p, std::max(m_sheet.columnWidth(p), 9.0));
}

// The dish names wrap between words within their columns, and the rows under them are raised until the
// upright captions of the types of eaters fit, so that no caption is cut or crossed by a border.
void CookForm::fitCaptions()
{
    sheets::FitCaptions(m_sheet, { HeadRow, 2, HeadRow, 8 });
    if (m_code > FirstDishColumn)
        sheets::FitCaptions(m_sheet, { DishRowTop, FirstDishColumn, DishRowTop, m_code - 1 });
    // The types' own columns are as narrow as their figures, which would break a caption's long word
    // ("беременные") in two: they are widened to it.
    const int typesTop = m_types.size() == 1 ? HeadRow : GroupRow;
    sheets::FitCaptions(m_sheet, { typesTop, m_code + 1, typesTop, lastColumn() });
    double needed = 0;
    for (int c = FirstDishColumn; c <= lastColumn(); ++c) {
        const QString caption = m_sheet.text(TypeRowTop, c);
        if (caption.isEmpty() || m_sheet.format(TypeRowTop, c).orientation != 90)
            continue;
        const sheets::CellFormat format = m_sheet.format(TypeRowTop, c);
        const double size = format.fontSize > 0 ? format.fontSize : m_sheet.workbook().defaultFontSize();
        needed = std::max(needed, static_cast<double>(caption.size()) * size * (format.bold ? 0.66 : 0.6) + 6);
    }
    double height = 0;
    for (int row = TypeRowTop; row <= TypeRowTop + 2; ++row)
        height += m_sheet.rowHeight(row);
    if (needed > height)
        m_sheet.setRowHeight(TypeRowTop + 2, m_sheet.rowHeight(TypeRowTop + 2) + needed - height);
}

bool CookForm::title()
{
    auto menu = Sql::select(m_db, u"SELECT nom, ddate FROM day_menu WHERE id = ?"_s, { m_request.dayMenuId });
    if (!menu || !menu->next())
        return false;
    m_number = menu->value(0).toString();
    m_date = Sql::toDate(menu->value(1));
    // The title over the product's columns, which every page across repeats, rather than centred over
    // the whole day, which put it on a later page.
    mergeCells(m_sheet, 2, 3, 3, std::min(m_code, FirstDishColumn - 1));
    const Range cell = Range::cell(2, 3);
    m_sheet.setHorizontalAlignment(cell, sheets::HAlign::Center);
    m_sheet.setBold(cell, true);
    m_sheet.setWrap(cell, true);
    m_sheet.setValue(2, 3, QString(u"'МЕНЮ-ТРЕБОВАНИЕ №"_s + m_number + u" на "_s + m_date.toString(u"dd.MM.yyyy"_s)));
    return true;
}

} // namespace

bool FillMenuReqForCook(
    Session& session, sheets::Workbook& book, const MenuReqPrintRequest& request, const MenuReqPrintOptions& options)
{
    if (!session.db() || !session.settings)
        return false;
    return CookForm(session, FormSheet(book), request, options).fill();
}

QString PrintMenuReqForCook(Session& session, const MenuReqPrintRequest& request)
{
    return RunMenuReqPrint(session, u"Меню-требование"_s, u"Меню-требование для повара на "_s, request.dayMenuId,
        [&](sheets::Workbook& book) {
            return FillMenuReqForCook(session, book, request, ReadMenuReqPrintOptions(*session.settings, 11));
        });
}
