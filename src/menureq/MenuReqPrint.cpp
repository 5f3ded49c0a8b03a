#include "menureq/MenuReqPrint.h"
#include "menureq/MenuReqPrintData.h"

#include "menureq/MenuReqCaptions.h"

#include "printing/SignatureSource.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "sheets/ExcelBorders.h"
#include "sheets/PageLayout.h"
#include "sheets/RowPages.h"
#include "sheets/SignatureBlock.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sql/InfSwitch.h"
#include "sql/Sql.h"

#include <QHash>
#include <QLoggingCategory>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <map>

using namespace Qt::StringLiterals;
using sheets::Range;

using namespace menureqprint;

namespace {

Q_LOGGING_CATEGORY(lcMenuReqPrint, "edokron.menureq.print")

std::optional<double> fontSize(const Settings& settings, const QString& key, const QString& fallback)
{
    double size = 0;
    if (!Settings::parseNumber(settings.text(Settings::User, key, fallback), &size) || size < 1 || size > 409)
        return std::nullopt;
    return size;
}

// Empties the cells of `area` as a blank sheet has them, the merges reaching into it undone.
void ClearArea(sheets::Worksheet& sheet, const Range& area)
{
    sheet.unmerge(area);
    for (int row = area.top; row <= area.bottom; ++row)
        for (int column = area.left; column <= area.right; ++column)
            if (sheet.cell(row, column)) {
                sheet.setValue(row, column, QVariant());
                sheet.setFormat(row, column, sheets::CellFormat {});
            }
}

class ByProductsForm : FormFrame {
public:
    using FormFrame::FormFrame;

    [[nodiscard]] bool fill();

private:
    [[nodiscard]] bool header(const std::vector<EaterType>& types);
    void writeBlocks(int left, int perBand);
    [[nodiscard]] int blocksThatFit(int codes) const;
    [[nodiscard]] bool fold(int perBand, int codes, double codesWidth, int written);
    void rightHead(int codes);
    [[nodiscard]] bool rows();
    void groups();
    [[nodiscard]] bool products(int types);
    [[nodiscard]] bool quantities(int types);

    // A type of eaters in the header: its eaters and their planned and actual costs.
    struct EaterBlock {
        qint64 type = 0;
        double eaters = 0;
        EaterTypeMoney planned, actual;
    };
    // The rows of one band of blocks of eaters: a band under another stands this many rows lower.
    static constexpr int BandRows = 9;

    QDate m_date;
    // What the right of the header shows; it is laid out once the table's width is known.
    QString m_director, m_okpo, m_inn, m_number;
    std::vector<EaterBlock> m_blocks;
    // The bands the blocks of eaters stand in, the table beginning under the last, and the most blocks one holds.
    int m_bands = 1;
    int m_perBand = 1;
    // The column after the last of the first band of blocks of eaters (before the key column goes), and the
    // cell of its total planned sum as the saved sheet has it (row, column).
    int m_blockEnd = 9;
    std::pair<int, int> m_plannedSum { 14, 6 };
    std::vector<DishRow> m_rows;
    std::vector<std::optional<double>> m_portions;
    std::vector<PrintedProduct> m_products;
};

bool ByProductsForm::fill()
{
    const auto types = startTypes();
    if (!types)
        return false;
    status(u"1%"_s);
    const int t = static_cast<int>(types->size());
    if (!header(*types) || !rows() || !products(t) || !quantities(t))
        return false;
    // The key column goes, so the saved form starts with the groups.
    static_cast<void>(m_sheet.deleteColumns(2)); // nothing is merged across column 2
    const int dishes = static_cast<int>(m_rows.size());
    // The table's rows stand under the last band of blocks of eaters: `shift` rows lower than under the first.
    const auto shift = [&] { return BandRows * (m_bands - 1); };
    const auto tableEnd = [&] { return std::max(8 + 2 * static_cast<int>(m_products.size()), m_blockEnd) - 1; };
    // Every caption and dish name reads whole: the labels of the block of eaters in the form's size, the
    // captions of the columns and the products' names wrapped between words, the dish names wrapped in
    // their column, the rows raised to hold them.
    for (int row = 6; row <= 14; ++row)
        general(row, 2);
    sheets::FitCaptions(m_sheet, { 6, 2, 14, 2 });
    // The types of eaters over the block wrap within their two columns, their rows raised to hold them.
    sheets::FitCaptions(m_sheet, { 6, 6, 6, m_blockEnd - 1 });
    const double uprightWidth = m_sheet.columnWidth(4);
    sheets::FitCaptions(m_sheet, { 15, 3, 17, tableEnd() });
    if (!m_options.groupByDishes)
        sheets::FitCaptions(m_sheet, { 18, 5, 18 + dishes - 1, 5 });
    // A row of one line is as tall as its largest text in the columns to `last`, as the printing program
    // makes it, so that the pages are counted as they print; 0 for a row without a text.
    const auto lineHeight = [&](int row, int last) {
        double size = 0;
        for (int column = 1; column <= last; ++column)
            if (!m_sheet.text(row, column).isEmpty()) {
                const double own = m_sheet.format(row, column).fontSize;
                size = std::max(size, own > 0 ? own : m_sheet.workbook().defaultFontSize());
            }
        return size > 0 ? std::min(sheets::Worksheet::DefaultRowHeight, size * 1.3 + 1) : 0.0;
    };
    // The table sets the page: readable at its own width, over several pages across when it is wide,
    // the groups and dishes repeated on each. The right of the header, with its box of codes, stands on
    // the first page: it ends with the table, or with the first page of a wide one, but never runs into
    // the block of eaters; the signatures stay within it.
    int codes = 0;
    int pageEnd = 0;
    double codesWidth = 0;
    const auto layOutAcross = [&] {
        const int c = 18 + shift() + dishes;
        // The table's rows down the pages, points at full size, so that the scale takes the fewest pages in all.
        double down = 0;
        for (int row = 1; row <= c + t + 1; ++row)
            down += m_sheet.hasRowHeight(row) ? m_sheet.rowHeight(row) : lineHeight(row, tableEnd());
        const int nearest = m_blockEnd - 1 + 3;
        // A block of eaters too wide for the first page with the box of codes beside it at a readable scale
        // gains the room the caption over the upright types (or dishes) takes: it reads upright too, its
        // column as narrow as the upright texts under it.
        double headWidth = 0;
        for (int column = 1; column <= nearest; ++column)
            headWidth += sheets::ColumnPoints(m_sheet.columnWidth(column));
        // The box of codes widens to its code, and a program printing the sheet may draw it a little wider.
        constexpr double Spare = 1.1;
        if (headWidth * Spare * sheets::ReadableScale > sheets::PrintableAreaOf(m_sheet.pageSetup()).width) {
            const int heads = 17 + shift();
            m_sheet.setColumnWidth(4, uprightWidth);
            TurnNarrowCaptions(m_sheet, { heads, 3, heads, 4 });
            FitUprightCaptions(m_sheet, { heads, 3, heads, 4 });
        }
        // The pages across break between products, at one scale the pages down are counted at too, the
        // first page holding the columns through `through`.
        const auto across = [&](int last, int through) {
            std::vector<int> ends { 7 };
            for (int end = 9; end <= last; end += 2)
                ends.push_back(end);
            if (ends.back() < last)
                ends.push_back(last);
            static_cast<void>(sheets::BreakPagesAcross(
                m_sheet, 1, ends, 1, 7, through, sheets::ReadableScale, down)); // the pages it needs
        };
        across(std::max(tableEnd(), nearest), nearest);
        codes = std::max(nearest, sheets::FirstPageLastColumn(m_sheet, 1, std::max(tableEnd(), nearest)));
        codesWidth = m_sheet.columnWidth(codes);
        rightHead(codes);
        pageEnd = std::max(tableEnd(), codes);
        across(pageEnd, codes);
    };
    layOutAcross();
    // A first page that must print small to hold the blocks of eaters with the box of codes beside them
    // (the pages across set below the readable scale) takes fewer blocks in a row, the others in bands
    // under them, and is laid out again.
    const auto small = [&] {
        const sheets::PageSetup& page = m_sheet.pageSetup();
        return !page.fitToPage && page.scale < std::ceil(100 * sheets::ReadableScale - 1e-9);
    };
    while (m_byMeals && small()) {
        const int perBand = blocksThatFit(codes);
        if (perBand == 0 || !fold(perBand, codes, codesWidth, pageEnd))
            break;
        layOutAcross();
    }
    const int c = 18 + shift() + dishes;
    // The template's cells right of the form go, so that a program printing it to the width of its page
    // takes the form's own columns only.
    if (m_sheet.lastColumn() > pageEnd)
        ClearArea(m_sheet, { 1, pageEnd + 1, 14 + shift(), m_sheet.lastColumn() });
    const int firstLast = sheets::FirstPageLastColumn(m_sheet, 1, pageEnd);
    const int signing = c + t + 2;
    // The signatures stand within the first page across, whole.
    WriteSignatures(m_sheet, signing, &m_db, *m_session.settings, std::min(pageEnd, firstLast));
    sheets::KeepTextsWithinPages(m_sheet);
    sheets::NameEveryPage(m_sheet, u"Меню-требование"_s, m_number, m_date);
    // Pages down: the heads of the products on every page, the totals with the signatures on the page
    // of the product codes they follow.
    sheets::PageSetup& page = m_sheet.pageSetup();
    page.titleFirstRow = 15 + shift();
    page.titleLastRow = 17 + shift();
    sheets::RowPages rows;
    rows.first = 18 + shift();
    // The signatures end with their last written row, however many rows their wrapped roles took.
    rows.last = std::max(signing, m_sheet.lastRow());
    const auto blankRow = [&](int row) {
        for (int column = 1; column <= pageEnd; ++column)
            if (!m_sheet.text(row, column).trimmed().isEmpty())
                return false;
        return true;
    };
    while (rows.last > signing && blankRow(rows.last))
        --rows.last;
    rows.width = pageEnd;
    rows.lineHeight = sheets::Worksheet::DefaultRowHeight;
    // The row of the products' codes, the totals (from row c + 1, a row per type of eaters and the day's) and
    // the signatures go over with the last two rows of the table they close (its only row on a day of one
    // dish): no page holds them torn from their rows.
    const int closing = std::max(rows.first, c - 2);
    rows.blockEnd = [&](int row) { return row == closing ? rows.last : row; };
    // The meals and the types of eaters (or dishes) read upright down their rows, on every page they run on.
    // A closing block longer than a page runs on from the table's last row with the codes and the first total
    // under it, and ends with the last type's total, the day's and the signatures whole on one page.
    const auto upright = KeepUprightCaptionsWhole(m_sheet, 2, 4);
    rows.keepsWithNext
        = [&](int row) { return row == c - 1 || row == c || (row >= c + t && row < rows.last) || upright(row); };
    for (int row = 1; row <= rows.last; ++row)
        if (!m_sheet.hasRowHeight(row))
            if (const double height = lineHeight(row, pageEnd); height > 0)
                m_sheet.setRowHeight(row, height);
    rows.room = sheets::PageRoom(m_sheet, pageEnd);
    // A header (bands of blocks of eaters, say) that leaves the first page no room for the table's heads with
    // its first part under them (two rows, or the rows that close the table with the totals and signatures)
    // ends that page, the table beginning the next.
    {
        const int partEnd = closing <= rows.first + 1 ? rows.last : rows.first + 1;
        double header = 0;
        double table = 0;
        for (int row = 1; row <= partEnd; ++row) {
            header += m_sheet.rowHeight(row);
            table += row > 14 + shift() ? m_sheet.rowHeight(row) : 0;
        }
        double opening = 0;
        for (int row = 1; row <= std::min(rows.last, rows.first + 1); ++row)
            opening += m_sheet.rowHeight(row);
        if (header > rows.room && (table <= rows.room || opening > rows.room))
            page.rowBreaks.insert(
                std::lower_bound(page.rowBreaks.begin(), page.rowBreaks.end(), 14 + shift()), 14 + shift());
    }
    sheets::BreakRowsDown(m_sheet, rows);
    static_cast<void>(SplitCaptionsAtRowBreaks(m_sheet, 2, 4)); // a caption cut or not, each part reads whole
    status(u"100%"_s);
    return true;
}

// The approval, the number and date, the planned sum, the tax number and the box of codes, in the
// columns ending with `codes` (the column of the codes, as wide as the longest of them).
void ByProductsForm::rightHead(int codes)
{
    const int e = codes;
    auto label = [&](int top, int bottom, int left, int right, const QString& text, sheets::HAlign align) {
        mergeCells(m_sheet, top, left, bottom, right);
        m_sheet.setValue(top, left, text);
        m_sheet.setHorizontalAlignment(Range::cell(top, left), align);
        general(top, left);
    };
    auto value = [&](int row, const QVariant& v) {
        general(row, e);
        m_sheet.setValue(row, e, v);
        m_sheet.setHorizontalAlignment(Range::cell(row, e), sheets::HAlign::Center);
    };
    auto text = [&](int row, const QString& t) {
        if (!t.isEmpty())
            value(row, QString(u'\'' + t));
    };
    // The organisation's name stops where the approval begins.
    if (e - 6 > 2)
        mergeCells(m_sheet, 1, 2, 1, e - 6);
    label(1, 1, e - 5, e - 2, u"Утверждаю. Руководитель:"_s, sheets::HAlign::Right);
    if (!m_director.isEmpty())
        label(1, 1, e - 1, e, QString(u'\'' + m_director), sheets::HAlign::Left);

    m_sheet.setValue(4, e, u"Коды"_s);
    m_sheet.setHorizontalAlignment(Range::cell(4, e), sheets::HAlign::Center);
    label(5, 6, e - 2, e - 1, u"Дата"_s, sheets::HAlign::Center);
    value(5, m_date);
    label(7, 8, e - 2, e - 1, u"ОКПО"_s, sheets::HAlign::Center);
    text(7, m_okpo);
    sheets::ExcelBorders(m_sheet, { 5, e, 8, e });

    label(10, 10, e - 2, e - 1, u"№"_s, sheets::HAlign::Right);
    text(10, m_number);
    label(11, 11, e - 2, e - 1, u"на"_s, sheets::HAlign::Right);
    value(11, m_date);
    label(12, 12, e - 2, e - 1, u"Плановая сумма:"_s, sheets::HAlign::Right);
    general(12, e);
    // The total planned sum of the block of eaters.
    static_cast<void>(m_sheet.setFormulaLocal(12, e, u"=R%1C%2"_s.arg(m_plannedSum.first).arg(m_plannedSum.second)));
    label(13, 13, e - 2, e - 1, u"ИНН"_s, sheets::HAlign::Right);
    text(13, m_inn);
    for (const int row : { 5, 7, 10, 11, 12, 13 })
        m_sheet.widenToFit(row, e);
}

bool ByProductsForm::header(const std::vector<EaterType>& types)
{
    const Sql::RowRead inf = InfRow(m_db, u"Naim, FamDir, ImDir, OtchDir, okpo, INN"_s);
    auto menu = Sql::select(m_db, u"SELECT ddate, nom FROM day_menu WHERE id = ?"_s, { m_request.dayMenuId });
    if (inf.failed || !menu)
        return false;
    if (!menu->next()) {
        qCWarning(lcMenuReqPrint) << "no day menu" << m_request.dayMenuId;
        return false;
    }
    m_date = Sql::toDate(menu->value(0));
    m_number = menu->value(1).toString();
    // The template's right of the header is laid out anew once the table's width is known.
    for (const auto& [row, column] : { std::pair { 1, 23 }, { 4, 20 }, { 8, 15 }, { 12, 18 }, { 13, 18 }, { 4, 34 } })
        m_sheet.setValue(row, column, QVariant());

    general(1, 3);
    if (inf.row) {
        const QSqlRecord& r = *inf.row;
        m_sheet.setValue(1, 3, QString(u'\'' + PrintedOrganisationName(r.value(0).toString())));
        m_director = sheets::SignerName(r.value(1), r.value(2), r.value(3));
        m_okpo = r.value(4).toString();
        m_inn = r.value(5).toString();
    }

    if (!m_byMeals) {
        mergeCells(m_sheet, 4, 3, 5, 9);
        for (const auto& [top, bottom] :
            { std::pair { 6, 7 }, { 8, 9 }, { 10, 10 }, { 11, 12 }, { 13, 13 }, { 14, 14 } })
            mergeCells(m_sheet, top, 7, bottom, 9);
        general(6, 6);
        m_sheet.setValue(6, 6, u"Всего"_s);
        // All eaters, each type's counted once for the day, and the money the menu-requirement holds for them.
        double eaters = 0;
        Kopecks money;
        for (const EaterType& type : types) {
            const auto actual = ActualTypeMoney(m_request, type);
            if (!actual)
                return false;
            eaters += type.eaters;
            money += actual->all;
        }
        for (const auto& [row, value] : { std::pair { 8, eaters }, { 14, money.value() } }) {
            general(row, 7);
            m_sheet.setValue(row, 7, value);
        }
        general(11, 7);
        if (eaters > 0)
            m_sheet.setValue(11, 7, Kopecks::ofSum(money.value() / eaters).value());
        for (const int row : { 11, 14 })
            m_sheet.setNumberFormat(Range::cell(row, 7), MoneyFormat);
        // The day's money stands for the planned sum where there are no blocks of eaters.
        m_blockEnd = 9;
        m_plannedSum = { 14, 6 };
        sheets::ExcelBorders(m_sheet, { 4, 3, 14, 7 });
        return true;
    }

    for (const EaterType& type : types) {
        status({});
        const auto actual = ActualTypeMoney(m_request, type);
        const auto planned = PlannedCost(m_db, type.id, m_date);
        if (!actual || !planned)
            return false;
        m_blocks.push_back({ type.id, type.eaters, EaterTypeMoneyOf(*planned, type.eaters), *actual });
        status(u"3%"_s);
    }
    writeBlocks(7, static_cast<int>(m_blocks.size()) + 1);
    return true;
}

// The blocks of the types of eaters and their total from column `left`, `perBand` blocks side by side in a
// band, each further band in rows of its own under the one before (the labels of the rows left of it).
void ByProductsForm::writeBlocks(int left, int perBand)
{
    const int count = static_cast<int>(m_blocks.size()) + 1;
    const int labels = left - 4;
    const auto top = [&](int block) { return BandRows * (block / perBand); };
    const auto column = [&](int block) { return left + 2 * (block % perBand); };
    const auto bandEnd = [&](int band) { return column(std::min(count, (band + 1) * perBand) - 1) + 1; };
    auto mergeBlock = [&](int o, int c) {
        mergeCells(m_sheet, 6 + o, c, 7 + o, c + 1);
        for (const auto& [first, last] : { std::pair { 8, 9 }, { 10, 10 }, { 11, 12 }, { 13, 13 }, { 14, 14 } })
            mergeCells(m_sheet, first + o, c, last + o, c + 1);
    };
    QStringList eaters, plannedSums;
    Kopecks actualTotal;
    for (int j = 0; j + 1 < count; ++j) {
        const EaterBlock& block = m_blocks[static_cast<size_t>(j)];
        const int o = top(j);
        const int c = column(j);
        mergeBlock(o, c);
        m_sheet.setNumberFormat(Range::cell(6 + o, c), u"@"_s);
        m_sheet.setValue(6 + o, c, m_captions.caption(block.type));
        general(6 + o, c);
        m_sheet.setValue(8 + o, c, block.eaters);
        general(8 + o, c);
        general(13 + o, c);
        eaters << u"R%1C%2"_s.arg(8 + o).arg(c);
        plannedSums << u"R%1C%2"_s.arg(13 + o).arg(c);
        m_sheet.setValue(10 + o, c, block.planned.perEater.value());
        actualTotal += block.actual.all;
        m_sheet.setValue(14 + o, c, block.actual.all.value());
        m_sheet.setValue(11 + o, c, block.actual.perEater.value());
        general(14 + o, c);
        general(11 + o, c);
        m_sheet.setValue(13 + o, c, block.planned.all.value());
        for (const int row : { 10, 11, 13, 14 })
            m_sheet.setNumberFormat(Range::cell(row + o, c), MoneyFormat);
    }
    const int o = top(count - 1);
    const int c = column(count - 1);
    mergeCells(m_sheet, 4, labels, 5, bandEnd(0));
    mergeBlock(o, c);
    general(6 + o, c);
    m_sheet.setValue(6 + o, c, u"Всего"_s);
    // The sums are built from the block columns written above, so they always read.
    static_cast<void>(m_sheet.setFormulaLocal(8 + o, c, u"=СУММ("_s + eaters.join(u';') + u')'));
    // The costs of the total are those of all eaters; the rows of the cost of one eater stay empty there,
    // as no eater costs the sum of the types' costs or their average.
    static_cast<void>(m_sheet.setFormulaLocal(13 + o, c, u"=СУММ("_s + plannedSums.join(u';') + u')'));
    m_bands = top(count - 1) / BandRows + 1;
    m_perBand = perBand;
    // Before the key column goes every column stands one further right than in the saved sheet.
    const int keyColumn = left == 7 ? 1 : 0;
    m_blockEnd = bandEnd(0) + 1 - keyColumn;
    m_plannedSum = { 13 + o, c - keyColumn };
    m_sheet.setValue(14 + o, c, actualTotal.value());
    for (const int row : { 13, 14 })
        m_sheet.setNumberFormat(Range::cell(row + o, c), MoneyFormat);
    sheets::ExcelBorders(m_sheet, { 4, labels, 14, bandEnd(0) });
    for (int band = 1; band < m_bands; ++band)
        sheets::ExcelBorders(m_sheet, { 6 + BandRows * band, labels, 14 + BandRows * band, bandEnd(band) });
}

// The most blocks of eaters a band may hold for the first page to take them with the box of codes beside
// them at a readable scale, the bands then made even; 0 when a band holds one block already.
int ByProductsForm::blocksThatFit(int codes) const
{
    if (m_perBand <= 1)
        return 0;
    // The codes take the width of their longest, as the right of the header widened their column to.
    double codesNeed = 0;
    for (const int row : { 5, 7, 10, 11, 12, 13 })
        codesNeed = std::max(codesNeed, m_sheet.shownWidth(row, codes) + 0.7);
    // A program printing the sheet may draw a column up to a fourteenth wider than its characters make it.
    const double room = sheets::PrintableAreaOf(m_sheet.pageSetup()).width / sheets::ReadableScale * 14.0 / 15.0;
    int fit = 1;
    for (int k = m_perBand - 1; k > 1; --k) {
        // The band's blocks from column 6, two columns each, then the two of the codes' captions and the codes.
        const int e = 8 + 2 * k;
        double width = sheets::ColumnPoints(std::max(m_sheet.columnWidth(e), codesNeed));
        for (int column = 1; column < e; ++column)
            width += sheets::ColumnPoints(m_sheet.columnWidth(column));
        if (width <= room) {
            fit = k;
            break;
        }
    }
    const int count = static_cast<int>(m_blocks.size()) + 1;
    const int bands = (count + fit - 1) / fit;
    return (count + bands - 1) / bands;
}

// Lays the blocks of eaters out again, `perBand` to a band, the rows of the further bands put in above the
// table with the labels of the first: the right of the header as the last layout wrote it (to column
// `written`, the codes in column `codes`, `codesWidth` wide before they widened it) is emptied first. False,
// nothing changed, when the rows cannot be put in.
bool ByProductsForm::fold(int perBand, int codes, double codesWidth, int written)
{
    const int before = m_bands;
    const int count = static_cast<int>(m_blocks.size()) + 1;
    const int bands = (count + perBand - 1) / perBand;
    if (bands > before && !m_sheet.insertRows(15 + BandRows * (before - 1), BandRows * (bands - before)))
        return false;
    ClearArea(m_sheet, { 1, 6, 1, written });
    ClearArea(m_sheet, { 4, 6, 14 + BandRows * (before - 1), written });
    m_sheet.setColumnWidth(codes, codesWidth);
    for (int band = before; band < bands; ++band) {
        const int o = BandRows * band;
        static_cast<void>(m_sheet.copyTo({ 6, 1, 14, 5 }, m_sheet, 6 + o, 1)); // within the sheet
        for (int row = 6; row <= 14; ++row)
            if (m_sheet.hasRowHeight(row))
                m_sheet.setRowHeight(row + o, m_sheet.rowHeight(row));
    }
    writeBlocks(6, perBand);
    for (int band = 0; band < m_bands; ++band) {
        const int row = 6 + BandRows * band;
        sheets::FitCaptions(m_sheet, { row, 6, row, m_blockEnd - 1 });
    }
    return true;
}

bool ByProductsForm::rows()
{
    const auto rows = DishRows(
        m_db, m_request, m_options.groupByDishes ? u"c.id, t.id"_s : u"t.id, c.id"_s, /*allowanceOnly=*/true);
    if (!rows)
        return false;
    m_rows = *rows;
    status(u"10%"_s);
    m_portions.clear();
    for (const DishRow& row : m_rows) {
        const auto portions = Portions(
            m_db, m_request.dayMenuId, row.dish, m_byMeals ? std::optional<qint64>(row.group) : std::nullopt, row.type);
        if (!portions)
            return false;
        m_portions.push_back(*portions);
    }
    for (size_t k = 0; k < m_rows.size(); ++k) {
        const DishRow& row = m_rows[k];
        const int r = 18 + static_cast<int>(k);
        for (int column = 6; column <= 8; ++column)
            general(r, column);
        if (m_options.groupByDishes) {
            m_sheet.setNumberFormat(Range::cell(r, 6), u"@"_s);
            m_sheet.setValue(r, 6, m_captions.caption(row.type));
        } else {
            m_sheet.setBold(Range::cell(r, 6), true);
            m_sheet.setValue(r, 6, QString(u'\'' + row.dishName));
        }
        if (m_portions[k])
            m_sheet.setValue(r, 7, *m_portions[k]);
        m_sheet.setValue(r, 8, row.output);
        m_sheet.setHorizontalAlignment({ r, 7, r, 8 }, sheets::HAlign::Center);
    }
    groups();
    const int n = static_cast<int>(m_rows.size());
    const QStringList captions { u"Прием пищи"_s,
        m_options.groupByDishes ? u"Наименование блюда"_s : u"Тип довольствующегося"_s,
        m_options.groupByDishes ? u"Тип довольствующегося"_s : u"Наименование блюда"_s, u"Количество порций"_s,
        u"Выход - вес"_s };
    for (int i = 0; i < captions.size(); ++i)
        m_sheet.setValue(17, 4 + i, captions.at(i));
    for (const auto& [row, text] : { std::pair { 15, u"Наименование продуктов"_s }, { 16, u"Ед. изм."_s } }) {
        mergeCells(m_sheet, row, 4, row, 8);
        m_sheet.setValue(row, 4, text);
    }
    const Range captionRows { 15, 4, 17, 8 };
    m_sheet.setBold(captionRows, true);
    m_sheet.setHorizontalAlignment(captionRows, sheets::HAlign::Center);
    if (m_options.general)
        m_sheet.setFontSize(captionRows, *m_options.general);
    if (n > 0) {
        sheets::ExcelBorders(m_sheet, { 15, 3, n + 17, 6 });
        sheets::ExcelBorders(m_sheet, { 15, 7, n + 17, 8 });
    }
    mergeCells(m_sheet, n + 18, 4, n + 18, 8);
    m_sheet.setValue(n + 18, 4, u"Шифр продукта"_s);
    m_sheet.setValue(n + 19, 4, u"Итого"_s);
    for (const int row : { n + 18, n + 19 }) {
        general(row, 4);
        m_sheet.setHorizontalAlignment(Range::cell(row, 4), sheets::HAlign::Center);
    }
    m_sheet.setOrientation(Range::cell(n + 19, 4), 90);
    status(u"15%"_s);
    return true;
}

// The two levels of group labels: columns 4 (the meal or category) and 5 (the dish, or the type of
// eaters), each merged over the run of rows it heads.
void ByProductsForm::groups()
{
    auto close = [&](int column, int first, int last, const QString& text, bool bold, bool asText) {
        mergeCells(m_sheet, first, column, last, column);
        const Range cell = Range::cell(first, column);
        m_sheet.setOrientation(cell, 90);
        m_sheet.setHorizontalAlignment(cell, sheets::HAlign::Center);
        general(first, column);
        m_sheet.setBold(cell, bold);
        if (asText)
            m_sheet.setNumberFormat(cell, u"@"_s);
        m_sheet.setValue(first, column, asText ? text : QString(u'\'' + text));
        // The upright label wraps between words on the lines its column holds, and its rows are raised
        // until its longest line fits along them.
        m_sheet.setWrap(cell, true);
        const double size = m_options.general.value_or(m_sheet.workbook().defaultFontSize());
        const int lines
            = std::max(1, static_cast<int>((sheets::ColumnPoints(m_sheet.columnWidth(column)) - 2) / (size * 1.2)));
        const QStringList words = text.simplified().split(u' ', Qt::SkipEmptyParts);
        qsizetype longest = 0;
        for (const QString& word : words)
            longest = std::max(longest, word.size());
        const qsizetype letters = std::max(longest, (text.simplified().size() + lines - 1) / lines);
        const double needed = static_cast<double>(letters) * size * (bold ? 0.66 : 0.6) + 6;
        double height = 0;
        for (int row = first; row <= last; ++row)
            height += m_sheet.rowHeight(row);
        if (height < needed)
            for (int row = first; row <= last; ++row)
                m_sheet.setRowHeight(row, m_sheet.rowHeight(row) * needed / height);
    };
    const int n = static_cast<int>(m_rows.size());
    int firstStart = 0;
    int secondStart = 0;
    auto second = [&](const DishRow& row) { return m_options.groupByDishes ? row.dish : row.type; };
    auto closeSecond = [&](int end) {
        const DishRow& row = m_rows[static_cast<size_t>(secondStart)];
        if (m_options.groupByDishes)
            close(5, 18 + secondStart, 18 + end, row.dishName, true, false);
        else
            close(5, 18 + secondStart, 18 + end, m_captions.caption(row.type), false, true);
    };
    for (int k = 1; k <= n; ++k) {
        const bool end = k == n;
        const DishRow& previous = m_rows[static_cast<size_t>(k - 1)];
        const bool firstBreak = end || m_rows[static_cast<size_t>(k)].group != previous.group;
        if (firstBreak || second(m_rows[static_cast<size_t>(k)]) != second(previous)) {
            closeSecond(k - 1);
            secondStart = k;
        }
        if (firstBreak) {
            close(4, 18 + firstStart, 18 + k - 1, m_rows[static_cast<size_t>(firstStart)].groupName, false, false);
            mergeCells(m_sheet, 18 + firstStart, 3, 18 + k - 1, 3);
            firstStart = k;
        }
    }
}

bool ByProductsForm::products(int types)
{
    const auto products = PrintedProducts(m_db, m_request.menuReqId, false);
    if (!products)
        return false;
    m_products = *products;
    const int c0 = 18 + static_cast<int>(m_rows.size());
    for (int t = 0; t < types; ++t) {
        const int r = c0 + 1 + t;
        mergeCells(m_sheet, r, 5, r, 8);
        m_sheet.setHorizontalAlignment(Range::cell(r, 5), sheets::HAlign::Right);
        general(r, 5);
        m_sheet.setNumberFormat(Range::cell(r, 5), u"@"_s);
    }
    mergeCells(m_sheet, c0 + 1, 4, c0 + types + 1, 4);
    const int total = c0 + types + 1;
    mergeCells(m_sheet, total, 5, total, 8);
    general(total, 5);
    m_sheet.setHorizontalAlignment(Range::cell(total, 5), sheets::HAlign::Right);
    m_sheet.setValue(total, 5, u"Всего"_s);
    sheets::ExcelBorders(m_sheet, { c0, 3, total, 8 });

    for (size_t k = 0; k < m_products.size(); ++k) {
        const PrintedProduct& p = m_products[k];
        const int c = 9 + 2 * static_cast<int>(k);
        mergeCells(m_sheet, 15, c, 15, c + 1);
        general(15, c);
        m_sheet.setValue(15, c, QString(u'\'' + p.name));
        mergeCells(m_sheet, 16, c, 17, c + 1);
        general(16, c);
        if (!p.unit.isEmpty())
            m_sheet.setValue(16, c, QString(u'\'' + p.unit));
        mergeCells(m_sheet, c0, c, c0, c + 1);
        setSize(m_sheet, c0, c, m_options.totals);
        if (!p.code.isEmpty())
            m_sheet.setValue(c0, c, QString(u'\'' + p.code));
        for (const int row : { 15, 16, c0 })
            m_sheet.setHorizontalAlignment(Range::cell(row, c), sheets::HAlign::Center);
    }
    const int last = 8 + 2 * static_cast<int>(m_products.size());
    if (!m_options.perPortion)
        for (int c = 9; c < last; c += 2)
            for (int row = 18; row < c0; ++row)
                mergeCells(m_sheet, row, c, row, c + 1);
    if (!m_products.empty()) {
        sheets::ExcelBorders(m_sheet, { 15, 4, 17, last });
        if (c0 > 18)
            sheets::ExcelBorders(m_sheet, { 18, 9, c0 - 1, last });
        sheets::ExcelBorders(m_sheet, { c0, 9, c0, last });
        sheets::ExcelBorders(m_sheet, { c0 + 1, 9, total, last });
    }
    return true;
}

bool ByProductsForm::quantities(int types)
{
    status(u"80%"_s);
    QHash<qint64, int> columnOf;
    for (size_t k = 0; k < m_products.size(); ++k)
        columnOf.insert(m_products[k].id, 9 + 2 * static_cast<int>(k));
    for (size_t k = 0; k < m_rows.size(); ++k) {
        const int i = 18 + static_cast<int>(k);
        const auto byProduct = RowQuantities(m_db, m_request, m_rows[k]);
        if (!byProduct)
            return false;
        for (const auto& [product, quantity] : *byProduct) {
            const auto column = columnOf.constFind(product);
            if (column == columnOf.constEnd())
                continue;
            WriteQuantity(m_sheet, i, *column, i, *column + 1, quantity, m_options, m_options.allPortions);
        }
    }

    // Totals per type of eaters and over all of them; the caption rows follow the types of the header.
    const auto typeList = EaterTypes(m_db, m_request.dayMenuId);
    if (!typeList)
        return false;
    const int c0 = 18 + static_cast<int>(m_rows.size());
    const int last = 8 + 2 * static_cast<int>(m_products.size());
    const int step = m_options.perPortion ? 1 : 2;
    auto formatTotal = [&](int r, int c) {
        if (!m_options.perPortion) {
            mergeCells(m_sheet, r, c, r, c + 1);
            setSize(m_sheet, r, c, m_options.totals);
        } else {
            setSize(m_sheet, r, c, c % 2 == 0 ? m_options.totals : m_options.general);
        }
        m_sheet.setHorizontalAlignment(Range::cell(r, c), sheets::HAlign::Right);
    };
    for (int t = 0; t < types && t < static_cast<int>(typeList->size()); ++t) {
        const qint64 type = typeList->at(static_cast<size_t>(t)).id;
        const int r = c0 + 1 + t;
        m_sheet.setValue(r, 5, m_captions.caption(type));
        for (int c = 9; c <= last; c += step) {
            formatTotal(r, c);
            QStringList terms;
            for (size_t k = 0; k < m_rows.size(); ++k)
                if (m_rows[k].type == type)
                    terms << u"R%1C%2"_s.arg(18 + static_cast<int>(k)).arg(c);
            if (!terms.isEmpty())
                static_cast<void>(m_sheet.setFormulaLocal(r, c, u'=' + terms.join(u'+'))); // references in the sheet
        }
    }
    status(u"95%"_s);
    const int total = c0 + types + 1;
    for (int c = 9; c <= last; c += step) {
        formatTotal(total, c);
        QStringList terms;
        for (int r = c0 + 1; r < total; ++r)
            terms << u"R%1C%2"_s.arg(r).arg(c);
        static_cast<void>(m_sheet.setFormulaLocal(total, c, u"=СУММ("_s + terms.join(u'+') + u')'));
    }
    return true;
}

} // namespace

MenuReqPrintOptions ReadMenuReqPrintOptions(const Settings& settings, double totalsDefault)
{
    MenuReqPrintOptions options;
    options.general = fontSize(settings, u"Schrif"_s, u"8"_s);
    options.allPortions = fontSize(settings, u"Schrif1"_s, {});
    options.totals = fontSize(settings, u"Schrif2"_s, QString::number(totalsDefault));
    options.groupByDishes = settings.text(Settings::User, u"GroupMT"_s).trimmed() == u"1"_s;
    options.perPortion = settings.number(Settings::User, u"ChOdin"_s, 1) != 0;
    options.sortByCode = std::lround(settings.number(Settings::User, u"SortShif"_s, 0)) == 1;
    double repeat = 1;
    options.repeatHead = !Settings::parseNumber(settings.text(Settings::User, u"Dub"_s), &repeat) || repeat == 1;
    return options;
}

MenuReqPrintDialogState LoadMenuReqPrintDialog(const Settings& settings, bool compact)
{
    MenuReqPrintDialogState state;
    // A stored tick that is not a whole number leaves the box as designed.
    auto tick = [&](const QString& key, bool& box) {
        const QString stored = settings.text(Settings::User, key).trimmed();
        bool ok = false;
        const int value = stored.toInt(&ok);
        if (stored.isEmpty())
            box = key == u"Dub"_s;
        else if (ok)
            box = value != 0;
    };
    tick(u"Dub"_s, state.repeatHead);
    if (!compact) {
        tick(u"ProdMT"_s, state.namesInHead);
        // Product names in the head leave no room for a repeated head and need the fewer columns.
        if (state.namesInHead) {
            state.repeatHead = false;
            state.fewerColumns = true;
        }
        tick(u"GroupMT"_s, state.groupByDishes);
        tick(u"MinGr"_s, state.fewerColumns);
        tick(u"SortShif"_s, state.sortByCode);
    }
    auto size = [&](const QString& key, const QString& fallback, const QString& whenEmpty) {
        const QString stored = settings.text(Settings::User, key, fallback);
        return stored.isEmpty() ? whenEmpty : stored;
    };
    state.general = size(u"Schrif"_s, u"8"_s, u"8"_s);
    state.allPortions = size(u"Schrif1"_s, {}, u"10"_s);
    state.totals = size(u"Schrif2"_s, u"8"_s, u"12"_s);
    return state;
}

void SaveMenuReqPrintDialog(Settings& settings, const MenuReqPrintDialogState& state, bool compact)
{
    auto tick = [&](const QString& key, bool box) { settings.setValue(Settings::User, key, box ? u"1"_s : u"0"_s); };
    tick(u"Dub"_s, state.repeatHead);
    if (!compact) {
        tick(u"ProdMT"_s, state.namesInHead);
        tick(u"GroupMT"_s, state.groupByDishes);
        tick(u"MinGr"_s, state.fewerColumns);
        tick(u"SortShif"_s, state.sortByCode);
    }
    settings.setValue(Settings::User, u"Schrif"_s, state.general);
    settings.setValue(Settings::User, u"Schrif1"_s, state.allPortions);
    settings.setValue(Settings::User, u"Schrif2"_s, state.totals);
    settings.sync();
}

QString StepFontSizeText(const QString& text, bool up, const QLocale& locale)
{
    const QString current = text.isEmpty() ? u"3"_s : text;
    if (current == (up ? u"25"_s : u"3"_s))
        return current;
    double size = 0;
    if (!Settings::parseNumber(current, &size))
        return current;
    size = std::clamp(size + (up ? 0.5 : -0.5), 3.0, 25.0);
    return locale.toString(size, 'g', 4);
}

bool FillMenuReqByProducts(
    Session& session, sheets::Workbook& book, const MenuReqPrintRequest& request, const MenuReqPrintOptions& options)
{
    if (!session.db() || !session.settings)
        return false;
    return ByProductsForm(session, FormSheet(book), request, options).fill();
}

QString PrintMenuReqByProducts(Session& session, const MenuReqPrintRequest& request)
{
    if (!session.db() || !session.settings || !session.prompt)
        return {};
    const auto priced = WithCostsRead(session, request);
    if (!priced)
        return {};
    return RunMenuReqPrint(session, u"Меню-требованиеПродукты"_s, u"Меню-требование на "_s, request.dayMenuId,
        [&](sheets::Workbook& book) {
            return FillMenuReqByProducts(session, book, *priced, ReadMenuReqPrintOptions(*session.settings));
        });
}
