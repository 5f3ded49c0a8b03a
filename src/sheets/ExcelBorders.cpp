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

} // namespace

// The frame is drawn in one pass over its cells, with the result of the application's border calls in
// turn (no diagonals, the four edges, the inside lines): a form's table may hold millions of cells.
// A line shared by two cells is kept once: a cell's left and top sides inside the frame are cleared
// (the cells before them draw the line), as is the facing side of a cell just outside an edge.
void ExcelBorders(Worksheet& sheet, const Range& selection)
{
    if (!selection.valid())
        return;
    const Border thin { LineStyle::Continuous, LineWeight::Thin };
    const Border medium { LineStyle::Continuous, LineWeight::Medium };
    const auto cleared = [](Border& side) {
        if (side.present())
            side = Border {};
    };
    const auto frame = [&](CellFormat& f, int place) {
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
    };
    Reformat framed(sheet.workbook());
    for (int r = selection.top; r <= selection.bottom; ++r) {
        const int rowPlace = (r == selection.top ? AtTop : 0) | (r == selection.bottom ? AtBottom : 0);
        for (int c = selection.left; c <= selection.right; ++c) {
            const int place = rowPlace | (c == selection.left ? AtLeft : 0) | (c == selection.right ? AtRight : 0);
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

} // namespace sheets
