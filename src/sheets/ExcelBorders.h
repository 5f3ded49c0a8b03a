// The standard frame of a printed table.
#pragma once

namespace sheets {

class Worksheet;
struct Range;

// Frames the selection: no diagonals, medium outer edges, thin inside lines, all in the automatic colour.
// A one-cell selection gets its four edges only.
void ExcelBorders(Worksheet& sheet, const Range& selection);

} // namespace sheets
