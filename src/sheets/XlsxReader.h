// Reads an .xlsx file (a template or a workbook to import) into the workbook model: values, formulas,
// the formats the model keeps, merges, widths, heights and page set-up.
#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <memory>
#include <optional>

namespace sheets {

class Workbook;

// A workbook whose parts unpack to more than this in all is refused, as import and as a template: its
// parts are read whole into memory. Ours are a few kilobytes; a sheet of a hundred thousand rows a few
// megabytes.
inline constexpr qint64 MaxWorkbookBytes = 64LL * 1024 * 1024;
// The most cells the model may hold for one file read: a row keeps every cell up to its last one, so a
// few cells far to the right in many rows would otherwise cost gigabytes.
inline constexpr qint64 MaxWorkbookCells = 2'000'000;
// The most sheets a workbook read may have (the spreadsheet applications' own limit).
inline constexpr qint64 MaxWorkbookSheets = 10'000;

// The reasons a workbook past those limits is refused with: the sheets it has; the sheet being read
// and its own cells, as it is that sheet, or the book's sheets together, that hold too many.
QString tooManySheetsReason(qint64 sheets);
QString tooManyCellsReason(const QString& sheet, qint64 sheetCells);

// The value of a number cell whose stored value is no number ("5,5", "0x10"): never read as its leading
// digits or as hexadecimal, it keeps what the file stores for whoever reads the cell to refuse it with its
// row and column. A cell holding it shows no text.
struct StoredNoNumber {
    QString stored;
};
// The stored text of a cell's value that is no number; nullopt for any other value.
[[nodiscard]] std::optional<QString> storedNoNumber(const QVariant& value);

// The workbook, or null with *error naming the file and what is wrong with it (not a zip, no workbook
// part, a part that does not parse, a cell reference outside the sheet, parts too large to unpack, more
// cells than the model may hold).
std::unique_ptr<Workbook> readXlsx(const QString& path, QString* error = nullptr);

// A width as the file stores it (with the cell padding) in characters of the default font, and back.
double widthFromFile(double stored);

} // namespace sheets

Q_DECLARE_METATYPE(sheets::StoredNoNumber)
