// The floor of a printed form's layout: the finished workbook's cells, formats, merges, heights, widths and
// page setup put into a new workbook directly, cell by cell, with none of the passes that laid them out
// (no wrapping, fitting, page breaking, inserted or deleted rows).
#pragma once

#include <memory>

namespace sheets {
class Workbook;
} // namespace sheets

// A workbook holding what `printed` holds, built plainly.
std::unique_ptr<sheets::Workbook> BenchPlainCopy(const sheets::Workbook& printed);

// The printed cells of a workbook: those its sheets hold that show a value or a format.
long long BenchPrintedCells(const sheets::Workbook& book);
