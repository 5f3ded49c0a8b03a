#include "sheets/WholeFigures.h"

#include "sheets/FormulaEvaluator.h"
#include "sheets/NumberText.h"
#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"

#include <algorithm>
#include <cmath>

namespace sheets {

namespace {

// The cell's margins, characters: the spreadsheet shows "###" once the figure leaves less than this.
constexpr double FigureMargins = 0.7;
// A printing program may set a digit up to a fourteenth wider than the default font's character, as it
// measures the columns by the digits of its own font.
constexpr double DigitWidth = 15.0 / 14.0;
// A bold digit is drawn up to a tenth wider.
constexpr double BoldWidth = 1.1;

// The shown text of a figure, or an empty text for a cell that holds none.
QString FigureText(const Worksheet& sheet, int row, int column, FormulaEvaluator& evaluator)
{
    const Cell* cell = sheet.cell(row, column);
    if (!cell)
        return {};
    QVariant value = cell->value;
    if (cell->formula) {
        const std::optional<QVariant> result = evaluator.value(sheet, row, column);
        if (!result)
            return {};
        value = *result;
    }
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return displayText(value, sheet.format(row, column).numberFormat);
    default:
        return {};
    }
}

// The width of a figure's letters at the default font's size, characters, without the margins.
double Glyphs(const QString& text)
{
    double width = 0;
    for (const QChar c : text) {
        if (c.isDigit())
            width += DigitWidth;
        else if (c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F) || c == u',' || c == u'.')
            width += DigitWidth / 2;
        else
            width += DigitWidth;
    }
    return width;
}

double FontSizeOf(const Worksheet& sheet, int row, int column)
{
    const double size = sheet.format(row, column).fontSize;
    return size > 0 ? size : sheet.workbook().defaultFontSize();
}

double DefaultSize(const Worksheet& sheet)
{
    const double size = sheet.workbook().defaultFontSize();
    return size > 0 ? size : 10;
}

// A column's width as the file keeps it, whole pixels of a seventh of a character: rounded `up` or down.
double WholePixels(double width, bool up)
{
    return (up ? std::ceil(width * 7 - 1e-6) : std::floor(width * 7 + 1e-6)) / 7;
}

// The width of a figure's letters at `size` points, characters of the sheet's default font, without the margins.
double GlyphsAt(const Worksheet& sheet, const QString& text, double size, bool bold)
{
    return Glyphs(text) * size / DefaultSize(sheet) * (bold ? BoldWidth : 1.0);
}

double WidthOf(const Worksheet& sheet, int row, int column, FormulaEvaluator& evaluator)
{
    const QString text = FigureText(sheet, row, column, evaluator);
    if (text.isEmpty())
        return 0;
    return GlyphsAt(sheet, text, FontSizeOf(sheet, row, column), sheet.format(row, column).bold) + FigureMargins;
}

double ColumnsWidth(const Worksheet& sheet, const Range& area)
{
    double width = 0;
    for (int c = area.left; c <= area.right; ++c)
        width += sheet.columnWidth(c);
    return width;
}

struct Figure {
    Range area;
};

// Every cell holding a figure, as the area it prints in (its merge, or itself).
std::vector<Figure> Figures(const Worksheet& sheet)
{
    std::vector<Figure> figures;
    sheet.forEachCell([&](int row, int column, const Cell& cell) {
        if (cell.blank() && !cell.formula)
            return;
        const int type = cell.value.typeId();
        if (!cell.formula && type == QMetaType::QString)
            return;
        const std::optional<Range> merge = sheet.mergeAt(row, column);
        if (merge && (merge->top != row || merge->left != column))
            return;
        figures.push_back({ merge.value_or(Range::cell(row, column)) });
    });
    return figures;
}

} // namespace

double ShownFigureWidth(const Worksheet& sheet, const QString& shown, double fontSize, bool bold)
{
    return WholePixels(
        GlyphsAt(sheet, shown, fontSize > 0 ? fontSize : DefaultSize(sheet), bold) + FigureMargins, true);
}

double FigureWidth(const Worksheet& sheet, int row, int column)
{
    FormulaEvaluator evaluator;
    return WidthOf(sheet, row, column, evaluator);
}

std::vector<Range> CutFigures(const Worksheet& sheet)
{
    FormulaEvaluator evaluator;
    std::vector<Range> cut;
    for (const Figure& f : Figures(sheet))
        if (WidthOf(sheet, f.area.top, f.area.left, evaluator) > ColumnsWidth(sheet, f.area) + 1e-9)
            cut.push_back(f.area);
    return cut;
}

void FitFigures(Worksheet& sheet)
{
    FormulaEvaluator evaluator;
    const PageSetup& page = sheet.pageSetup();
    // Fitted to one page across, the columns may take more of the page's width while it prints readably;
    // a form laid out across (its breaks, its repeated columns, its box of codes on the first page) or at a
    // fixed scale keeps its columns beyond the room its pages leave.
    const bool oneAcross = page.fitToPage && page.fitWidth == 1 && page.columnBreaks.empty();
    const double pageWidth = PrintableAreaOf(page).width;
    for (const Figure& f : Figures(sheet)) {
        const int row = f.area.top;
        const int column = f.area.left;
        const double needed = WidthOf(sheet, row, column, evaluator);
        const double room = ColumnsWidth(sheet, f.area);
        if (needed <= room)
            continue;
        // First, on a sheet fitted to one page across, its column takes what the page has to spare: the figure
        // keeps the form's font. Over pages across or at a fixed scale (a page across already cut out of a form)
        // no column is widened: the printing program draws the columns a little wider than counted, and a column
        // widened into the room reckoned spare pushes the box of codes or a product off the page it was laid on.
        const int widened = f.area.right;
        const double spare = oneAcross ? ColumnRoomToSpare(sheet, widened) : 0;
        if (spare > 0) {
            const double width = sheet.columnWidth(widened);
            sheet.setColumnWidth(widened,
                needed - room <= spare ? WholePixels(width + needed - room, true) : WholePixels(width + spare, false));
        }
        const double wide = ColumnsWidth(sheet, f.area);
        if (needed <= wide)
            continue;
        // Then its font is made smaller, in half points, down to the readable share of its own.
        const QString text = FigureText(sheet, row, column, evaluator);
        const bool bold = sheet.format(row, column).bold;
        const double own = FontSizeOf(sheet, row, column);
        const double floor = std::ceil(own * ReadableScale * 2) / 2;
        const double perPoint = GlyphsAt(sheet, text, 1, bold);
        const double fits = std::floor((wide - FigureMargins) / std::max(perPoint, 1e-9) * 2) / 2;
        if (fits >= floor) {
            sheet.setFontSize(f.area, std::min(fits, own));
            continue;
        }
        // At that share it is still too wide: on a page fitted to one across its column is widened for it
        // while the page prints readably; otherwise (the pages across keep their plan) the font goes lower,
        // as a figure cut to "###" reads not at all.
        const double atFloor = GlyphsAt(sheet, text, floor, bold) + FigureMargins;
        if (oneAcross && pageWidth > 0) {
            double width = 0;
            for (int c = 1; c <= sheet.lastColumn(); ++c)
                width += ColumnPoints(sheet.columnWidth(c));
            const double more
                = WholePixels(sheet.columnWidth(widened) + atFloor - wide, true) - sheet.columnWidth(widened);
            if (std::min(1.0, pageWidth / (width + more * 7 * 0.75)) >= ReadableScale) {
                sheet.setColumnWidth(widened, sheet.columnWidth(widened) + more);
                sheet.setFontSize(f.area, floor);
                continue;
            }
        }
        sheet.setFontSize(f.area, std::max(1.0, std::min(fits, own)));
    }
}

} // namespace sheets
