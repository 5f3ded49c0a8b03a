// The program's own reading of the binary workbook format (.xls): the books of Excel 5.0/95 (BIFF5) and
// Excel 97-2003 (BIFF8) in a compound file, into the workbook model: values only, as the import wants
// them (numbers, texts, booleans, dates by their cell's format), every sheet by name. Every length the
// file states is checked against the bytes that hold it, so a damaged or crafted file is refused with
// its reason and never read past. Formulas and merges are not kept.
#pragma once

#include <QString>
#include <memory>

namespace sheets {

class Workbook;

// The workbook, or null with *error (the file's name, then what in it cannot be read, in Russian).
std::unique_ptr<Workbook> readXls(const QString& path, QString* error = nullptr);

// A workbook of either format, told by what the file starts with rather than by its name (a book is
// often renamed): a zip package is read as .xlsx, a compound file or an older bare book as .xls, and
// anything else by the reader its name says, which gives the reason.
std::unique_ptr<Workbook> readWorkbook(const QString& path, QString* error = nullptr);

} // namespace sheets
