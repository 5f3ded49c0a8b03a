#include "menureq/MenuReqPrintOkud.h"

#include "menureq/MenuReqCaptions.h"
#include "menureq/MenuReqPrintData.h"
#include "money/Money.h"
#include "nutrition/QuantityRounding.h"
#include "printing/SignatureSource.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "sheets/ExcelBorders.h"
#include "sheets/PageLayout.h"
#include "sheets/SignatureBlock.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sql/InfSwitch.h"
#include "sql/Sql.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <functional>

using namespace Qt::StringLiterals;
using namespace menureqprint;
using sheets::Range;

namespace {

// The template holds rows 9 and 10 for the first two types of eaters; the rest of the form lies below.
constexpr int FirstTypeRow = 9;
constexpr int InsertAtRow = 11;
constexpr int FirstDishColumn = 9;
// The table head takes the nine rows below the row after the eaters' total; its last two are working rows
// of the form, left empty (the columns are known here) and removed before saving, so that the entries
// and page ends keep the form's positions.
constexpr int HeadRows = 9;
constexpr int PrintedHeadRows = 7;
constexpr double DishNameRowHeight = 75;
// The header's last column: the box of codes.
constexpr int HeadLastColumn = 32;
// The product's name, code and unit: repeated on every page across.
constexpr int ProductLastColumn = 8;
// The director's name in the approval, right of the repeated columns.
constexpr int DirectorColumn = 16;

QString text(const QVariant& value)
{
    return QString(u'\'' + value.toString());
}

class OkudForm : FormFrame {
public:
    using FormFrame::FormFrame;

    [[nodiscard]] bool fill();

private:
    [[nodiscard]] bool header();
    [[nodiscard]] bool eaters(const std::vector<EaterType>& types);
    [[nodiscard]] bool dishes();
    void dishColumn(int c, const DishRow& row, const std::optional<double>& portions);
    void productHead();
    void fitDishNames();
    void layOutAcross();
    void keepPlannedCostAcross();
    void fitCaptionsAtBreaks();
    [[nodiscard]] bool products();
    void entry(int q, const PrintedProduct& product);
    void entryBorders(int first, int last);
    // The lines and merges of the entries under the dishes and the pairs of types, once the pages across and
    // the figures are known: only on the cells a page prints (PrintedProductCells). `products`: the first row
    // of each entry.
    void productGrid(const std::vector<int>& products);
    [[nodiscard]] bool quantities();
    void totals();
    [[nodiscard]] bool finish();
    [[nodiscard]] bool pagesAcross();
    void layOutDown();

    Quantity shown(const Quantity& quantity, const PrintedProduct& product) const;
    // F: the first staff dish column, right after the patients' ones.
    int staffColumn() const { return FirstDishColumn + static_cast<int>(m_patients.size()); }
    // P: the first column of the pairs of the types of eaters, right after the last dish column.
    int blockColumn() const { return staffColumn() + static_cast<int>(m_staff.size()); }
    int staffPair() const { return blockColumn() + 2 * static_cast<int>(m_pairs.size()); }
    // E: the last column of the form.
    int lastColumn() const { return staffPair() + 1; }

    QDate m_date;
    // The row after the eaters' total; the table head follows it.
    int m_r = 0;
    QSet<qint64> m_staffTypes;
    std::vector<DishRow> m_patients;
    std::vector<DishRow> m_staff;
    // The patients' types of eaters of the day, one pair of columns each.
    std::vector<qint64> m_pairs;
    std::vector<PrintedProduct> m_products;
    // The first row of each product's entry, and the entries' last row (the head's last working row when
    // there is none), as the working rows and column stand.
    std::vector<int> m_entryRows;
    int m_lastRow = 0;
};

bool OkudForm::fill()
{
    const auto types = startTypes();
    if (!types)
        return false;
    if (!Sql::forEachRow(m_db, u"SELECT id FROM type_eating WHERE ifnull(Pes, 0) <> 0 ORDER BY id"_s, {},
            [&](const QSqlQuery& q) { m_staffTypes.insert(q.value(0).toLongLong()); }))
        return false;
    for (const EaterType& type : *types)
        if (!m_staffTypes.contains(type.id))
            m_pairs.push_back(type.id);
    if (!header())
        return false;
    status(u"1%"_s);
    if (!eaters(*types) || !dishes())
        return false;
    productHead();
    // Every caption of both heads whole, before the columns' widths set the pages.
    sheets::FitCaptions(m_sheet, { 6, 3, 8, 18 });
    sheets::FitCaptions(m_sheet, { m_r + 1, 3, m_r + 4, lastColumn() });
    fitDishNames();
    if (!products() || !quantities())
        return false;
    totals();
    return finish() && pagesAcross();
}

bool OkudForm::header()
{
    const Sql::RowRead inf
        = InfRow(m_db, u"Naim, FamDir, ImDir, OtchDir, famMat, ImMat, OtchMat, okpo, struktur, INN"_s);
    // The number is the day menu's, as the other forms of the menu-requirement print it.
    auto menu = Sql::select(m_db, u"SELECT ddate, nom FROM day_menu WHERE id = ?"_s, { m_request.dayMenuId });
    if (inf.failed || !menu || !menu->next())
        return false;
    m_date = Sql::toDate(menu->value(0));
    general(6, 22);
    // The approval stands right of the products' columns, which print again on every page across: it
    // prints with the head on the first page only.
    general(2, DirectorColumn);
    if (inf.row) {
        const QSqlRecord& r = *inf.row;
        m_sheet.setValue(6, 22, text(PrintedOrganisationName(r.value(0).toString())));
        m_sheet.setValue(2, DirectorColumn, text(sheets::SignerName(r.value(1), r.value(2), r.value(3))));
        m_sheet.setValue(9, 25, text(sheets::SignerName(r.value(4), r.value(5), r.value(6))));
        m_sheet.setValue(7, 32, text(r.value(7)));
        m_sheet.setValue(8, 24, text(r.value(8)));
        m_sheet.setValue(7, 24, text(r.value(9)));
    }
    m_sheet.setValue(5, 21, m_date);
    m_sheet.setValue(6, 32, m_date);
    // The box of codes as wide as the longest code or date it holds, its captions whole beside it.
    for (const int row : { 6, 7 })
        m_sheet.widenToFit(row, 32);
    m_sheet.widenToFit(7, 31);
    general(5, 21);
    m_sheet.setValue(1, 29, text(menu->value(1)));
    return true;
}

// One row per type of eaters from row 9 with its planned cost, eaters and actual cost, and the total row.
bool OkudForm::eaters(const std::vector<EaterType>& types)
{
    const int n = static_cast<int>(types.size());
    // Rows 9 and 10 are the template's; every further type and the total push the rest of the form down.
    if (n >= 2)
        static_cast<void>(m_sheet.insertRows(InsertAtRow, n - 1)); // the template merges nothing across row 11
    // The categories' codes take the first five columns, as the head's first caption does.
    const std::pair<int, int> runs[] = { { 3, 7 }, { 8, 9 }, { 10, 12 }, { 13, 14 }, { 15, 16 }, { 17, 18 } };
    QStringList eaterCells, plannedCells;
    double staffEaters = 0;
    Kopecks actualTotal;
    int r = FirstTypeRow;
    for (const EaterType& type : types) {
        status({});
        for (const auto& [from, to] : runs)
            mergeCells(m_sheet, r, from, r, to);
        const Range caption = Range::cell(r, 3);
        m_sheet.setNumberFormat(caption, u"@"_s);
        m_sheet.setValue(r, 3, m_captions.caption(type.id));
        m_sheet.setHorizontalAlignment(caption, sheets::HAlign::Left);
        const auto planned = PlannedCost(m_db, type.id, m_date);
        if (!planned)
            return false;
        // Money to the kopeck: the planned cost of all eaters of the type is then whole kopecks too.
        m_sheet.setValue(r, 8, Kopecks::ofSum(*planned).value());
        m_sheet.setValue(r, 10, type.eaters);
        static_cast<void>(m_sheet.setFormulaLocal(r, 13, u"=R%1C8*R%1C10"_s.arg(r))); // cells of this row
        const auto actual = ActualTypeMoney(m_request, type);
        if (!actual)
            return false;
        m_sheet.setValue(r, 15, actual->perEater.value());
        actualTotal += actual->all;
        for (const int c : { 3, 8, 10, 13, 15 })
            general(r, c);
        for (const int c : { 8, 13, 15 })
            m_sheet.setNumberFormat(Range::cell(r, c), MoneyFormat);
        eaterCells << u"R%1C10"_s.arg(r);
        plannedCells << u"R%1C13"_s.arg(r);
        // Every staff type counts, not only the first one.
        if (m_staffTypes.contains(type.id))
            staffEaters += type.eaters;
        status(u"3%"_s);
        ++r;
    }
    mergeCells(m_sheet, r, 3, r, 9);
    // Its actual cost is that of all eaters, which the costs of one eater times their eaters, each to the
    // kopeck, may miss by a few kopecks.
    m_sheet.setValue(r, 3, TotalOfAllEaters);
    general(r, 3);
    m_sheet.setHorizontalAlignment(Range::cell(r, 3), sheets::HAlign::Right);
    m_sheet.setBold(Range::cell(r, 3), true);
    for (const auto& [from, to] : { std::pair { 10, 12 }, { 13, 14 }, { 15, 16 }, { 17, 18 } })
        mergeCells(m_sheet, r, from, r, to);
    for (const auto& [column, cells] : { std::pair { 10, &eaterCells }, std::pair { 13, &plannedCells } }) {
        static_cast<void>(m_sheet.setFormulaLocal(r, column, u"=СУММ("_s + cells->join(u';') + u')')); // cells above
        general(r, column);
        m_sheet.setBold(Range::cell(r, column), true);
    }
    // The actual cost of the day is that of all its eaters, not a sum of the costs of one eater.
    m_sheet.setValue(r, 15, actualTotal.value());
    general(r, 15);
    m_sheet.setBold(Range::cell(r, 15), true);
    for (const int c : { 13, 15 })
        m_sheet.setNumberFormat(Range::cell(r, c), MoneyFormat);
    m_sheet.setValue(r, 17, staffEaters);
    general(r, 17);
    sheets::ExcelBorders(m_sheet, { FirstTypeRow, 3, r, 18 });
    m_r = r + 1;
    return true;
}

// The dish columns: the patients' under the captions of their groups and types of eaters, then the staff's
// under one caption.
bool OkudForm::dishes()
{
    const auto rows = DishRows(m_db, m_request, m_byMeals ? u"c.cname, c.id, t.id"_s : u"c.id, t.id"_s, false);
    if (!rows)
        return false;
    for (const DishRow& row : *rows)
        (m_staffTypes.contains(row.type) ? m_staff : m_patients).push_back(row);
    status(u"10%"_s);
    const int r = m_r;
    const auto portions = AllPortions(m_db, m_request.dayMenuId);
    if (!portions)
        return false;
    int c = FirstDishColumn;
    for (const auto* columns : { &m_patients, &m_staff })
        for (const DishRow& row : *columns)
            // Every row of eaters of the dish counts, whichever department it is of.
            dishColumn(c++, row,
                portions->find(row.dish, m_byMeals ? std::optional<qint64>(row.group) : std::nullopt, row.type));

    int groupStart = FirstDishColumn;
    int typeStart = FirstDishColumn;
    for (size_t k = 0; k < m_patients.size(); ++k) {
        const int column = FirstDishColumn + static_cast<int>(k);
        const DishRow& row = m_patients[k];
        const DishRow* next = k + 1 < m_patients.size() ? &m_patients[k + 1] : nullptr;
        const bool groupEnds = !next || next->group != row.group;
        if (groupEnds || next->type != row.type) {
            mergeCells(m_sheet, r + 3, typeStart, r + 3, column);
            const Range caption = Range::cell(r + 3, typeStart);
            general(r + 3, typeStart);
            m_sheet.setNumberFormat(caption, u"@"_s);
            m_sheet.setValue(r + 3, typeStart, m_captions.caption(row.type));
            m_sheet.setHorizontalAlignment(caption, sheets::HAlign::Center);
            m_sheet.setBold(caption, true);
            TurnCaptionIfNarrow(m_sheet, r + 3, typeStart, column);
            typeStart = column + 1;
        }
        if (groupEnds) {
            mergeCells(m_sheet, r + 2, groupStart, r + 2, column);
            const Range caption = Range::cell(r + 2, groupStart);
            general(r + 2, groupStart);
            m_sheet.setValue(r + 2, groupStart, text(row.groupName));
            m_sheet.setBold(caption, true);
            m_sheet.setHorizontalAlignment(caption, sheets::HAlign::Center);
            TurnCaptionIfNarrow(m_sheet, r + 2, groupStart, column);
            groupStart = column + 1;
        }
    }
    const int f = staffColumn();
    if (!m_staff.empty()) {
        mergeCells(m_sheet, r + 2, f, r + 3, blockColumn() - 1);
        general(r + 2, f);
        m_sheet.setHorizontalAlignment(Range::cell(r + 2, f), sheets::HAlign::Center);
        m_sheet.setValue(r + 2, f, u"Для обслуживающего персонала"_s);
    }
    if (blockColumn() > FirstDishColumn)
        mergeCells(m_sheet, r + 1, FirstDishColumn, r + 1, blockColumn() - 1);
    return true;
}

void OkudForm::dishColumn(int c, const DishRow& row, const std::optional<double>& portions)
{
    const int r = m_r;
    // The column numbers go on from the template's numbers of the product columns.
    const QVariant left = m_sheet.value(r + 5, c - 1);
    m_sheet.setValue(r + 5, c, (left.isValid() ? left.toDouble() : 0) + 1);
    m_sheet.setHorizontalAlignment(Range::cell(r + 5, c), sheets::HAlign::Center);
    const Range name = Range::cell(r + 4, c);
    m_sheet.setValue(r + 4, c, text(row.dishName));
    m_sheet.setOrientation(name, 90);
    m_sheet.setRowHeight(r + 4, DishNameRowHeight);
    if (portions)
        m_sheet.setValue(r + 6, c, *portions);
    m_sheet.setValue(r + 7, c, row.output);
    for (int line = r + 4; line <= r + 7; ++line) {
        general(line, c);
        m_sheet.setBold(Range::cell(line, c), true);
    }
}

// The head of the quantities: a pair of columns per patients' type of eaters and one for the staff.
void OkudForm::productHead()
{
    const int r = m_r;
    const int p = blockColumn();
    const int e = lastColumn();
    // The form says which quantities it carries: the window's own print takes the net ones.
    m_sheet.setValue(r + 1, p,
        m_request.gross ? u"Расход продуктов питания (количество, брутто)"_s
                        : u"Расход продуктов питания (количество, нетто)"_s);
    m_sheet.setBold(Range::cell(r + 1, p), true);
    general(r + 1, p);
    m_sheet.setHorizontalAlignment(Range::cell(r + 1, p), sheets::HAlign::Center);
    general(r + 3, p);
    m_sheet.setHorizontalAlignment(Range::cell(r + 3, p), sheets::HAlign::Center);
    m_sheet.setValue(r + 3, p, u"операция"_s);
    m_sheet.setBold(Range::cell(r + 3, p), true);
    const QVariant left = m_sheet.value(r + 5, p - 1);
    double number = (left.isValid() ? left.toDouble() : 0) + 1;
    auto pair = [&](int t, const QString& caption) {
        for (const int row : { r + 4, r + 5 }) {
            mergeCells(m_sheet, row, t, row, t + 1);
            general(row, t);
            m_sheet.setHorizontalAlignment(Range::cell(row, t), sheets::HAlign::Center);
            m_sheet.setBold(Range::cell(row, t), true);
        }
        m_sheet.setNumberFormat(Range::cell(r + 4, t), u"@"_s);
        m_sheet.setValue(r + 4, t, caption);
        m_sheet.setValue(r + 5, t, number++);
        mergeCells(m_sheet, r + 7, t, r + 7, t + 1);
        mergeCells(m_sheet, r + 6, t, r + 6, t + 1);
    };
    for (size_t i = 0; i < m_pairs.size(); ++i)
        pair(p + 2 * static_cast<int>(i), m_captions.caption(m_pairs[i]));
    pair(staffPair(), u"на персонал"_s);
    mergeCells(m_sheet, r + 1, p, r + 2, e);
    mergeCells(m_sheet, r + 3, p, r + 3, e);
    sheets::ExcelBorders(m_sheet, { r + 1, 3, r + PrintedHeadRows, 8 });
    if (p > FirstDishColumn) {
        sheets::ExcelBorders(m_sheet, { r + 1, FirstDishColumn, r + PrintedHeadRows, p - 1 });
        m_sheet.setHorizontalAlignment(Range::cell(r + 1, FirstDishColumn), sheets::HAlign::Center);
    }
    sheets::ExcelBorders(m_sheet, { r + 1, p, r + PrintedHeadRows, e });
    // Dish and quantity columns past the template's own as wide as its first dish column.
    const double columnWidth = m_sheet.columnWidth(FirstDishColumn);
    for (int c = FirstDishColumn + 1; c <= e; ++c)
        if (!m_sheet.hasColumnWidth(c))
            m_sheet.setColumnWidth(c, columnWidth);
    status(u"15%"_s);
}

// A day of many dishes keeps its dish columns as narrow as the template has them, so that the head with
// its box of codes stays on the first page at a readable size: a caption of a meal or a type of eaters
// over fewer columns than its longest word needs reads upright, as the dish names do, rather than
// widening them; each upright text wraps between words and its row is raised until it reads whole.
void OkudForm::fitDishNames()
{
    FitUprightCaptions(m_sheet, { m_r + 2, FirstDishColumn, m_r + 4, blockColumn() - 1 });
}

// The number, the box of codes and the head stand on the first page however wide the day and whatever
// the page: the form prints at the largest scale that takes no more pages across than the readable one
// and still holds them (below the readable scale only when the page cannot hold them at it). The pages
// across break between columns, never inside a pair of a type of eaters. Every page says which
// quantities it carries.
void OkudForm::layOutAcross()
{
    sheets::PageSetup& page = m_sheet.pageSetup();
    page.header = u"Меню-требование № %1 на %2 (ОКУД 0504202): количество продуктов питания %3"_s.arg(
        m_sheet.text(1, 29), m_date.toString(u"dd.MM.yyyy"_s), m_request.gross ? u"брутто"_s : u"нетто"_s);
    // The pages across break between the dishes of one type of eaters at a meal and the next, a run too
    // wide for half a page between its dishes.
    const double half = sheets::PrintableAreaOf(page).width / sheets::ReadableScale / 2;
    std::vector<int> ends { ProductLastColumn };
    const int typeRow = m_r + 3;
    for (int c = FirstDishColumn; c < blockColumn();) {
        const Range run = m_sheet.mergeAt(typeRow, c).value_or(Range::cell(typeRow, c));
        const int end = std::max(c, run.right);
        double width = 0;
        for (int column = c; column <= end; ++column)
            width += sheets::ColumnPoints(m_sheet.columnWidth(column));
        for (int column = width > half ? c : end; column <= end; ++column)
            ends.push_back(column);
        c = end + 1;
    }
    for (int t = blockColumn(); t < lastColumn(); t += 2)
        ends.push_back(t + 1);
    // The first page ends with the box of codes, whatever group runs on past it; a day of few dishes
    // still prints the head through it.
    ends.push_back(HeadLastColumn);
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    static_cast<void>(
        sheets::BreakPagesAcross(m_sheet, 2, ends, 2, ProductLastColumn, HeadLastColumn)); // the pages it needs
    fitCaptionsAtBreaks();
}

// The pager writes a caption over the dishes that runs over a page's edge again over its columns on the
// next page, so that every page says whose dishes it carries: a part too narrow for its longest word then
// reads upright, as the dish names do, whether it is still a merge or one column alone.
void OkudForm::fitCaptionsAtBreaks()
{
    for (const int b : m_sheet.pageSetup().columnBreaks)
        for (const int column : { b, b + 1 })
            if (column >= FirstDishColumn && column < blockColumn())
                for (int row = m_r + 2; row <= m_r + 3; ++row) {
                    const Range part = m_sheet.mergeAt(row, column).value_or(Range::cell(row, column));
                    if (part.top == row && !m_sheet.text(row, part.left).isEmpty()
                        && m_sheet.format(row, part.left).orientation == 0)
                        TurnCaptionIfNarrow(m_sheet, row, part.left, part.right);
                }
    fitDishNames();
}

// The planned cost of one day spans the columns 8 and 9, its caption and its figures, as the form has it,
// though the pager keeps what begins in the repeated columns within them. Column 8 prints again on every
// page across, the left of the field with it: the caption is broken into lines that column holds and
// stands, with the figures, at the field's left, so that they read whole there too.
void OkudForm::keepPlannedCostAcross()
{
    // On one page across nothing repeats and nothing was kept within the repeated columns.
    if (m_sheet.pageSetup().titleLastColumn < ProductLastColumn)
        return;
    constexpr int Caption = 6;
    constexpr int CaptionBottom = 8;
    std::vector<std::pair<int, int>> spans { { Caption, CaptionBottom } };
    for (int row = FirstTypeRow; row < m_r - 1; ++row)
        spans.emplace_back(row, row);
    for (const auto& [top, bottom] : spans) {
        for (const int column : { ProductLastColumn, ProductLastColumn + 1 })
            if (const auto merge = m_sheet.mergeAt(top, column))
                m_sheet.unmerge(*merge);
        m_sheet.merge({ top, ProductLastColumn, bottom, ProductLastColumn + 1 });
        m_sheet.setHorizontalAlignment(Range::cell(top, ProductLastColumn), sheets::HAlign::Left);
    }
    // The total row's caption spans the columns 3 to 9, at its right.
    const int total = m_r - 1;
    for (const int column : { 3, ProductLastColumn + 1 })
        if (const auto merge = m_sheet.mergeAt(total, column))
            m_sheet.unmerge(*merge);
    m_sheet.merge({ total, 3, total, ProductLastColumn + 1 });
    // A letter as the caption text measures it, points, with room to spare, and the cell's margins.
    const sheets::CellFormat format = m_sheet.format(Caption, ProductLastColumn);
    const double size = format.fontSize > 0 ? format.fontSize : m_sheet.workbook().defaultFontSize();
    const double room = sheets::ColumnPoints(m_sheet.columnWidth(ProductLastColumn)) - 4;
    QStringList lines;
    for (const QString& word : m_sheet.text(Caption, ProductLastColumn).simplified().split(u' ', Qt::SkipEmptyParts)) {
        if (!lines.isEmpty() && static_cast<double>(lines.last().size() + 1 + word.size()) * size * 0.6 <= room)
            lines.last() += u' ' + word;
        else
            lines << word;
    }
    if (!lines.isEmpty())
        m_sheet.setValue(Caption, ProductLastColumn, lines.join(u'\n'));
    m_sheet.setWrap(Range::cell(Caption, ProductLastColumn), true);
}

// Two rows per product by name, one entry after the other: where the pages break is set once the pages
// across have set the scale the form prints at (layOutDown).
bool OkudForm::products()
{
    const auto products = PrintedProducts(m_db, m_request.menuReqId, false);
    if (!products)
        return false;
    m_products = *products;
    const int headBottom = m_r + HeadRows;
    // A form too wide for a readable page runs over several pages across, the product's name, code and unit
    // repeated on each.
    layOutAcross();
    keepPlannedCostAcross();
    status(u"35%"_s);
    for (size_t k = 0; k < m_products.size(); ++k) {
        m_entryRows.push_back(headBottom + 1 + 2 * static_cast<int>(k));
        entry(m_entryRows.back(), m_products[k]);
    }
    m_lastRow = headBottom + 2 * static_cast<int>(m_products.size());
    entryBorders(headBottom + 1, m_lastRow);
    status(u"75%"_s);
    return true;
}

void OkudForm::entry(int q, const PrintedProduct& product)
{
    mergeCells(m_sheet, q, 3, q + 1, 6);
    general(q, 3);
    m_sheet.setHorizontalAlignment(Range::cell(q, 3), sheets::HAlign::Left);
    m_sheet.setValue(q, 3, text(product.name));
    for (const auto& [column, value] : { std::pair { 8, &product.unit }, std::pair { 7, &product.code } }) {
        mergeCells(m_sheet, q, column, q + 1, column);
        general(q, column);
        m_sheet.setHorizontalAlignment(Range::cell(q, column), sheets::HAlign::Center);
        // A code keeps its leading zeros as text.
        if (!value->isEmpty())
            m_sheet.setValue(q, column, text(*value));
    }
}

void OkudForm::entryBorders(int first, int last)
{
    if (first <= last)
        sheets::ExcelBorders(m_sheet, { first, 3, last, 8 });
}

void OkudForm::productGrid(const std::vector<int>& products)
{
    if (products.empty())
        return;
    const int first = products.front();
    const int last = products.back() + 1;
    const int dishes = FirstDishColumn;
    const int staff = staffColumn();
    const int block = blockColumn();
    const int end = lastColumn();
    const PrintedProductCells printed(m_sheet, products, end);
    if (!m_options.perPortion)
        for (const int r : products)
            for (int c = dishes; c < block; ++c)
                if (printed(r, c))
                    mergeCells(m_sheet, r, c, r + 1, c);
    const std::function<bool(int, int)> drawn = std::cref(printed);
    if (staff > dishes)
        sheets::ExcelBorders(m_sheet, { first, dishes, last, staff - 1 }, drawn);
    if (block > staff)
        sheets::ExcelBorders(m_sheet, { first, staff, last, block - 1 }, drawn);
    sheets::ExcelBorders(m_sheet, { first, block, last, end }, drawn);
}

bool OkudForm::quantities()
{
    status(u"80%"_s);
    QHash<qint64, size_t> indexOf;
    for (size_t k = 0; k < m_products.size(); ++k)
        indexOf.insert(m_products[k].id, k);
    const auto lines = AllRowQuantities(m_db, m_request);
    if (!lines)
        return false;
    int c = FirstDishColumn;
    for (const auto* columns : { &m_patients, &m_staff })
        for (const DishRow& row : *columns) {
            if (const auto* byProduct = lines->find(row))
                for (const auto& [product, quantity] : *byProduct) {
                    const auto found = indexOf.constFind(product);
                    if (found == indexOf.constEnd())
                        continue;
                    const int q = m_entryRows[*found];
                    WriteQuantity(
                        m_sheet, q, c, q + 1, c, shown(quantity, m_products[*found]), m_options, m_options.allPortions);
                }
            ++c;
        }
    return true;
}

// A quantity as the form prints it: for all portions in the product's unit, rounded by its rule (the
// rounding precision when it has none); a portion's grams keep their fraction (WriteQuantity).
Quantity OkudForm::shown(const Quantity& quantity, const PrintedProduct& product) const
{
    const int precision = m_session.startup.RoundingDigits;
    const int digits = product.rule >= 1 ? product.rule - 1 : precision;
    Quantity rounded = quantity;
    if (rounded.allPortions)
        rounded.allPortions = RoundQty(*rounded.allPortions, digits, precision);
    return rounded;
}

// The sum of the filled cells of `columns` in the row; the cell stays empty when none is filled.
// Each pair adds up its type's dish columns per product, the staff pair every staff dish column; without
// staff dishes the staff pair shows 0. A sum names the dish columns of its type that hold a quantity of the
// product, read along the product's row once for every pair.
void OkudForm::totals()
{
    // The pair of each dish column, and each pair's column.
    std::vector<int> pairOf(static_cast<size_t>(blockColumn() - FirstDishColumn), -1);
    std::vector<int> pairColumns;
    for (size_t i = 0; i < m_pairs.size(); ++i) {
        for (size_t k = 0; k < m_patients.size(); ++k)
            if (m_patients[k].type == m_pairs[i])
                pairOf[k] = static_cast<int>(pairColumns.size());
        pairColumns.push_back(blockColumn() + 2 * static_cast<int>(i));
    }
    for (int c = staffColumn(); c < blockColumn(); ++c)
        pairOf[static_cast<size_t>(c - FirstDishColumn)] = static_cast<int>(pairColumns.size());
    pairColumns.push_back(staffPair());
    std::vector<QStringList> terms(pairColumns.size());
    for (const int q : m_entryRows) {
        const std::vector<int> rows = m_options.perPortion ? std::vector<int> { q, q + 1 } : std::vector<int> { q };
        for (const int row : rows) {
            for (QStringList& sum : terms)
                sum.clear();
            m_sheet.forEachCellOfRow(row, FirstDishColumn, blockColumn() - 1, [&](int c, const sheets::Cell&) {
                if (const int pair = pairOf[static_cast<size_t>(c - FirstDishColumn)];
                    pair >= 0 && m_sheet.value(row, c).isValid())
                    terms[static_cast<size_t>(pair)] << u"R%1C%2"_s.arg(row).arg(c);
            });
            for (size_t i = 0; i < pairColumns.size(); ++i) {
                const int t = pairColumns[i];
                if (row == q && !m_options.perPortion)
                    mergeCells(m_sheet, q, t, q + 1, t + 1);
                if (m_options.perPortion)
                    mergeCells(m_sheet, row, t, row, t + 1);
                const std::optional<double>& size
                    = m_options.perPortion && row == q ? m_options.general : m_options.totals;
                setSize(m_sheet, row, t, size);
                m_sheet.setHorizontalAlignment(Range::cell(row, t), sheets::HAlign::Right);
                if (t == staffPair() && m_staff.empty())
                    m_sheet.setValue(row, t, 0);
                else if (!terms[i].isEmpty())
                    static_cast<void>(
                        m_sheet.setFormulaLocal(row, t, u'=' + terms[i].join(u'+'))); // cells of the sheet
            }
        }
    }
    status(u"95%"_s);
}

bool OkudForm::finish()
{
    const int last = m_lastRow;
    // Drawn above the working rows, so that the head's own last line stays when they go.
    productGrid(m_entryRows);
    // The working rows of the head and the working column go; the formulas follow their cells.
    if (!m_sheet.deleteRows(m_r + HeadRows - 1, 2) || !m_sheet.deleteColumns(1))
        return false;
    WriteSignatures(m_sheet, last - 1, &m_db, *m_session.settings);
    status(u"100%"_s);
    m_sheet.setWrap({ m_r + 1, 8, std::max(m_r + 1, last - 2), 9 }, true);
    return true;
}

// Every page across but the first from a sheet of its own: under the table's head, the products its dishes
// use, and not the stub of the eaters' table that the repeated columns would carry there.
bool OkudForm::pagesAcross()
{
    // The head's working rows and the working column are gone.
    std::vector<int> products;
    for (const int q : m_entryRows)
        products.push_back(q - 2);
    if (!PrintPagesAcrossOnSheets(m_sheet, m_r + 1, m_r + PrintedHeadRows, products, lastColumn() - 1))
        return false;
    layOutDown();
    return true;
}

// The pages down of the first page across, at the scale it prints at: a product's two rows together, the
// last product with the signatures, the table's head repeated atop every later page when asked (`Dub`).
// The head stands with the first products under the header; where the header leaves them no room even at
// the readable scale, the head begins the second page rather than end the first.
void OkudForm::layOutDown()
{
    if (m_products.empty())
        return;
    // The head's working rows and the working column are gone.
    const int headTop = m_r + 1;
    const int headLast = m_r + PrintedHeadRows;
    if (m_options.repeatHead) {
        m_sheet.pageSetup().titleFirstRow = headTop;
        m_sheet.pageSetup().titleLastRow = headLast;
    }
    KeepProductRowsDown(m_sheet, headLast + 1, m_lastRow - 2, m_lastRow - 1, m_sheet.lastColumn(), headTop,
        sheets::ReadableScale, m_r + 5);
}

} // namespace

bool FillMenuReq0504202(
    Session& session, sheets::Workbook& book, const MenuReqPrintRequest& request, const MenuReqPrintOptions& options)
{
    if (!session.db() || !session.settings)
        return false;
    return OkudForm(session, FormSheet(book), request, options).fill();
}

QString PrintMenuReq0504202(Session& session, const MenuReqPrintRequest& request)
{
    if (!session.db() || !session.settings || !session.prompt)
        return {};
    const auto priced = WithCostsRead(session, request);
    if (!priced)
        return {};
    return RunMenuReqPrint(session, u"Меню-требование (ОКУД 0504202)"_s, u"Меню-требование (ОКУД 0504202) на "_s,
        request.dayMenuId, [&](sheets::Workbook& book) {
            return FillMenuReq0504202(session, book, *priced, ReadMenuReqPrintOptions(*session.settings));
        });
}
