#include "sheets/WholeFigures.h"

#include "sheets/FormulaEvaluator.h"
#include "sheets/NumberText.h"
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

double WidthOf(const Worksheet& sheet, int row, int column, FormulaEvaluator& evaluator)
{
    const QString text = FigureText(sheet, row, column, evaluator);
    if (text.isEmpty())
        return 0;
    return Glyphs(text) * FontSizeOf(sheet, row, column) / DefaultSize(sheet) + FigureMargins;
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
    const double defaultSize = DefaultSize(sheet);
    for (const Figure& f : Figures(sheet)) {
        const int row = f.area.top;
        const int column = f.area.left;
        const double needed = WidthOf(sheet, row, column, evaluator);
        const double room = ColumnsWidth(sheet, f.area);
        if (needed <= room)
            continue;
        // The figure's font is made smaller, in half points, until it fits: its column keeps its width, as a
        // form that laid its pages out across (its breaks, its box of codes) was measured with it.
        const double glyphs = Glyphs(FigureText(sheet, row, column, evaluator)) / defaultSize;
        const double fits = (room - FigureMargins) / std::max(glyphs, 1e-9);
        const double size = std::max(1.0, std::floor(fits * 2) / 2);
        sheet.setFontSize(f.area, std::min(size, FontSizeOf(sheet, row, column)));
    }
}

} // namespace sheets
