#include "sheets/ExcelBorders.h"

#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"

#include <vector>

namespace sheets {

namespace {

// Where a cell stands in the frame: the sides of it that are the frame's edges.
enum Place { AtLeft = 1, AtTop = 2, AtBottom = 4, AtRight = 8, Places = 16 };

// One change of format over many cells, made and looked up once for each format and place.
class Reformat {
public:
    explicit Reformat(Workbook& book)
        : m_book(book)
    {
    }

    template <typename Change> int operator()(int style, int place, Change change)
    {
        const auto key = static_cast<size_t>(style) * Places + static_cast<size_t>(place);
        if (key >= m_done.size())
            m_done.resize(key + Places, -1);
        if (m_done[key] < 0) {
            CellFormat f = m_book.style(style);
            change(f, place);
            m_done[key] = m_book.intern(f);
        }
        return m_done[key];
    }

private:
    Workbook& m_book;
    std::vector<int> m_done; // by format and place: the changed one, -1 until needed
};

// The lines of a cell of the frame at `place`, with the result of the application's border calls in turn
// (no diagonals, the four edges, the inside lines). A line shared by two cells is kept once: a cell's
// left and top sides inside the frame are cleared (the cells before them draw the line).
void frame(CellFormat& f, int place)
{
    const Border thin { LineStyle::Continuous, LineWeight::Thin };
    const Border medium { LineStyle::Continuous, LineWeight::Medium };
    const auto cleared = [](Border& side) {
        if (side.present())
            side = Border {};
    };
    f.diagonalDown = Border {};
    f.diagonalUp = Border {};
    if (place & AtLeft)
        f.left = medium;
    else
        cleared(f.left);
    if (place & AtTop)
        f.top = medium;
    else
        cleared(f.top);
    f.bottom = place & AtBottom ? medium : thin;
    f.right = place & AtRight ? medium : thin;
}

int rowPlace(const Range& selection, int row)
{
    return (row == selection.top ? AtTop : 0) | (row == selection.bottom ? AtBottom : 0);
}

int columnPlace(const Range& selection, int column)
{
    return (column == selection.left ? AtLeft : 0) | (column == selection.right ? AtRight : 0);
}

} // namespace

int FramedStyle(Workbook& book, int style, const Range& selection, int row, int column)
{
    CellFormat f = book.style(style);
    frame(f, rowPlace(selection, row) | columnPlace(selection, column));
    return book.intern(f);
}

namespace {

// The frame drawn on the cells for which `drawn` holds, in one pass over them: a form's table may hold
// millions of cells. `passed(row, column)` is the last column of a run of cells not drawn that begins there,
// or less than `column` when the cell is drawn. The facing side of a cell just outside an edge is cleared too.
template <typename Passed> void frameCells(Worksheet& sheet, const Range& selection, Passed passed)
{
    if (!selection.valid())
        return;
    Reformat framed(sheet.workbook());
    for (int r = selection.top; r <= selection.bottom; ++r) {
        for (int c = selection.left; c <= selection.right; ++c) {
            // A run of cells not drawn is passed over at once.
            if (const int skip = passed(r, c); skip >= c) {
                c = skip;
                continue;
            }
            const int place = rowPlace(selection, r) | columnPlace(selection, c);
            Cell* cell = sheet.editCell(r, c);
            cell->style = framed(cell->style, place, frame);
        }
    }
    // The cells just outside: the side facing the frame, when they have one.
    Reformat outside(sheet.workbook());
    const auto clearFacing = [&](int row, int column, Side facing) {
        if (!validCell(row, column))
            return;
        const Cell* cell = sheet.cell(row, column);
        if (!cell || !sheet.workbook().style(cell->style).border(facing).present())
            return;
        Cell* edited = sheet.editCell(row, column);
        edited->style = outside(edited->style, static_cast<int>(facing),
            [](CellFormat& f, int side) { f.border(static_cast<Side>(side)) = Border {}; });
    };
    for (int r = selection.top; r <= selection.bottom; ++r) {
        clearFacing(r, selection.left - 1, Side::Right);
        clearFacing(r, selection.right + 1, Side::Left);
    }
    for (int c = selection.left; c <= selection.right; ++c) {
        clearFacing(selection.top - 1, c, Side::Bottom);
        clearFacing(selection.bottom + 1, c, Side::Top);
    }
}

} // namespace

void ExcelBorders(Worksheet& sheet, const Range& selection, const Range* streamed)
{
    // The cells of the streamed area are passed over as one run per row: the form frames them itself.
    frameCells(sheet, selection, [&](int r, int c) {
        const bool skipped
            = streamed && r >= streamed->top && r <= streamed->bottom && c >= streamed->left && c <= streamed->right;
        return skipped ? streamed->right : 0;
    });
}

void ExcelBorders(Worksheet& sheet, const Range& selection, const std::function<bool(int row, int column)>& drawn)
{
    frameCells(sheet, selection, [&](int r, int c) { return drawn(r, c) ? 0 : c; });
}

} // namespace sheets
