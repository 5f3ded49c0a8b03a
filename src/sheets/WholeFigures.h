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

// Where a figure shows "###": the cells (or the merges they begin) holding a figure wider than their
// columns. Empty when every figure prints whole.
[[nodiscard]] std::vector<Range> CutFigures(const Worksheet& sheet);

// Makes every figure print whole in its cell: the figure's font made as much smaller as it must to fit its
// cell's width (the columns keep their widths, which the pages across were laid out by). A figure that fits is
// left as it is.
void FitFigures(Worksheet& sheet);

} // namespace sheets
