// A figure prints whole or not at all: a spreadsheet shows "###" in a cell too narrow for its number (and a
// General number rounded or in powers of ten), so every figure of a saved form must fit its cell as it prints.
// The rule the save keeps (FitFigures) and the check of a finished sheet (CutFigures) measure alike.
#pragma once

#include "sheets/SheetTypes.h"

#include <vector>

namespace sheets {

class Worksheet;

// The width a figure's shown text takes, in characters of the sheet's default font, with the cell's
// margins: a digit is a character, a separator (a space, a comma, a point) half of one, at the cell's font
// size against the default one. 0 for a cell with no figure (a text, a blank, a formula not computed).
[[nodiscard]] double FigureWidth(const Worksheet& sheet, int row, int column);

// The width the shown text of a figure takes, measured as FigureWidth measures a cell's: for a column a form
// sizes before its figures are in the sheet (figures streamed as the workbook is written). `fontSize` 0: the
// sheet's default. Rounded up to a whole pixel, as the file keeps a column's width.
[[nodiscard]] double ShownFigureWidth(const Worksheet& sheet, const QString& shown, double fontSize, bool bold);

// Where a figure shows "###": the cells (or the merges they begin) holding a figure wider than their
// columns. Empty when every figure prints whole.
[[nodiscard]] std::vector<Range> CutFigures(const Worksheet& sheet);

// Makes every figure print whole in its cell, a figure that fits left as it is. A figure too wide on a sheet of
// one page across first widens its column (the last of its merge) by what the page has to spare, so that it
// keeps the form's font and the page its scale; over pages across the columns keep their widths. Still too wide, its
// font is made smaller, in half points, down to the readable share (ReadableScale) of its own. Below that, on a sheet
// fitted to one page across, its column is widened further while the sheet prints at the readable scale or more;
// otherwise (a form laid out across, whose columns the form must size for its figures) the font goes lower still, as a
// figure cut to "###" reads not at all.
void FitFigures(Worksheet& sheet);

} // namespace sheets
