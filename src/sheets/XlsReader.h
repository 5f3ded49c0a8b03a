// Reads the older binary workbook format (.xls, BIFF) into the workbook model: the values of every
// sheet, by name, for the import of rows, with the number formats of an Excel 97-2003 book (its own
// reading, BiffReader) and without them for the older formats (FreeXL). Formulas and merges are not kept.
#pragma once

#include <QString>
#include <memory>

namespace sheets {

class Workbook;

// The workbook, or null with *error saying why the file cannot be read.
std::unique_ptr<Workbook> readXls(const QString& path, QString* error = nullptr);

} // namespace sheets
