// Reads an .xlsx file (a template or a workbook to import) into the workbook model: values, formulas,
// the formats the model keeps, merges, widths, heights and page set-up.
#pragma once

#include <QString>
#include <memory>

namespace sheets {

class Workbook;

// The workbook, or null with *error naming the file and what is wrong with it (not a zip, no workbook
// part, a part that does not parse, a cell reference outside the sheet).
std::unique_ptr<Workbook> readXlsx(const QString& path, QString* error = nullptr);

// A width as the file stores it (with the cell padding) in characters of the default font, and back.
double widthFromFile(double stored);

} // namespace sheets
