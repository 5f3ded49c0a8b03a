// Reads the older binary workbook format (.xls, BIFF) into the workbook model: the values of every
// sheet, by name, for the import of rows. Formats, formulas and merges are not kept.
#pragma once

#include <QString>
#include <memory>

namespace sheets {

class Workbook;

// The workbook, or null with *error saying why the file cannot be read.
std::unique_ptr<Workbook> readXls(const QString& path, QString* error = nullptr);

} // namespace sheets
