// The pieces the nutrition, cost and food-safety reports share in their workbooks: a worksheet per
// type of eaters, numbers that print with fixed decimals, and the save with its closing message.
#pragma once

#include <QString>
#include <optional>

class Session;

namespace sheets {
class Workbook;
class Worksheet;
} // namespace sheets

namespace reports {

// The sheet of the `index`-th part of the book (0: the first sheet, renamed), named after `name`; a
// name in use or not usable gets its number added.
sheets::Worksheet& PartSheet(sheets::Workbook& book, int index, const QString& name);

// A number cell shown with `decimals` decimals; nothing is written for an empty value.
void Number(sheets::Worksheet& sheet, int row, int column, std::optional<double> value, int decimals);

// The reason no report is made, told to the person; always empty (the "saved path" of nothing).
QString NothingToPrint(Session& session, const QString& text);

} // namespace reports
