// Saves the workbook model as an .xlsx file: formulas in English A1 form with their computed results,
// so that every reader shows the numbers without recalculating.
#pragma once

#include <QString>

namespace sheets {

class Workbook;

// Writes the workbook to `path` (replacing a file there). False on failure, with *error saying why; the
// file may then be incomplete, so callers write to a temporary name and rename it on success.
[[nodiscard]] bool writeXlsx(const Workbook& book, const QString& path, QString* error = nullptr);

// A column's width, characters of the default font, as the file keeps it and a reader finds it again: the
// file stores whole pixels, so a width between them comes back a little narrower or wider.
[[nodiscard]] double KeptColumnWidth(double width);

} // namespace sheets
