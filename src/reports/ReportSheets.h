// The pieces the nutrition, cost and food-safety reports share in their workbooks: a worksheet per
// type of eaters, numbers that print with fixed decimals, and the save with its closing message.
#pragma once

#include "printing/PlainForm.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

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

// One plain statement of a period over one table: the parts the report fills, laid out by
// PrintPlainStatement.
struct PlainStatement {
    QString title;
    QDate from;
    QDate to;
    bool landscape = true;
    // The period on a line of its own under the title, wrapped over the table's width; otherwise it
    // follows the title on the title's line.
    bool periodLine = false;
    // The table's columns, from column 1, by their widths.
    std::vector<double> widths;
    // Lays the table's heads from `top`, its first row; the last row of the heads.
    std::function<int(sheets::Worksheet& sheet, int top)> heads;
    // Writes the table's rows (totals too) after `row`, the last row of the heads; the table's last row.
    std::function<int(sheets::Worksheet& sheet, int row)> rows;
    // The whole table wraps its texts.
    bool wrap = false;
    // A line right under the table.
    QString footnote;
    // The signers, a blank row under the table.
    QList<PlainForm::Signer> signers;
};

// The skeleton of a plain statement: the form with the organisation, the title and the period, a blank
// row, the table framed with its columns' widths, the footnote, the signatures; saved as the title and
// the period. The saved path, or empty (said).
QString PrintPlainStatement(Session& session, const PlainStatement& statement);

} // namespace reports
