// Sums of money on a printed form: the form marks the cells it writes money in, by what it knows of
// them (the column's field, the sum it computes), and the save gives each such figure left without a
// number format the money format, so that no sum prints without its kopecks ("20.4" for 20.40, "7" for 7.00).
#pragma once

namespace sheets {
class Workbook;
class Worksheet;
struct Range;
} // namespace sheets

// Marks the cells of `range` as sums of money; their number format is left as it is.
void MarkMoney(sheets::Worksheet& sheet, const sheets::Range& range);

// Every figure (a number or a formula) of a cell marked as money, on every sheet, without a number format of
// its own (General) takes the money format. A format the form gave it stays (a mark after the sum, the
// journals' digits of the rounding setting); a text, a blank and every cell not marked stay as they are.
void GiveMoneyItsFormat(sheets::Workbook& book);
