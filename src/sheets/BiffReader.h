// The program's own reading of the values of an Excel 97-2003 workbook (BIFF8 in a compound file),
// for the books FreeXL refuses whole: FreeXL takes a shared string of no characters (a cell holding an
// empty text, as LibreOffice writes the pasted values of formulas giving "") for a damaged file.
// Values only, as the import wants them: numbers, texts, booleans, dates by their cell's format.
#pragma once

#include <QString>
#include <memory>

namespace sheets {

class Workbook;

// The workbook, or null with *error saying in Russian what in the file cannot be read. *older (when
// given) is set when the file is no Excel 97-2003 book at all: not a compound file, or a book of an
// older format (BIFF5 and before) inside one; a damaged BIFF8 book is not older.
std::unique_ptr<Workbook> readBiff8(const QString& path, QString* error = nullptr, bool* older = nullptr);

} // namespace sheets
