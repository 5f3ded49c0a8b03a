// The standard frame of a printed table.
#pragma once

namespace sheets {

class Workbook;
class Worksheet;
struct Range;

// Frames the selection: no diagonals, medium outer edges, thin inside lines, all in the automatic colour.
// A one-cell selection gets its four edges only. The cells of `streamed` inside it are left alone: a form
// streaming them (Worksheet::streamCells) gives them FramedStyle itself.
void ExcelBorders(Worksheet& sheet, const Range& selection, const Range* streamed = nullptr);

// The format that framing `selection` gives a cell of it at `row`, `column` whose format is `style`.
[[nodiscard]] int FramedStyle(Workbook& book, int style, const Range& selection, int row, int column);

} // namespace sheets
