// The standard frame of a printed table.
#pragma once

#include <functional>

namespace sheets {

class Workbook;
class Worksheet;
struct Range;

// Frames the selection: no diagonals, medium outer edges, thin inside lines, all in the automatic colour.
// A one-cell selection gets its four edges only. The cells of `streamed` inside it are left alone: a form
// streaming them (Worksheet::streamCells) gives them FramedStyle itself.
void ExcelBorders(Worksheet& sheet, const Range& selection, const Range* streamed = nullptr);
// The same frame, drawn only on the cells of the selection for which `drawn(row, column)` holds; each of them
// gets the lines it would have in the whole frame. A form splitting its table over sheets of their own
// draws the cells that some page prints, not the many none does.
void ExcelBorders(Worksheet& sheet, const Range& selection, const std::function<bool(int row, int column)>& drawn);

// The format that framing `selection` gives a cell of it at `row`, `column` whose format is `style`.
[[nodiscard]] int FramedStyle(Workbook& book, int style, const Range& selection, int row, int column);

} // namespace sheets
