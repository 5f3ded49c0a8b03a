// The import of reference rows from a workbook: the columns each book expects, the reading of a sheet
// into rows of texts, the check of each row with the reasons of a refusal, and the writing of the rows
// that pass in one transaction.
#pragma once

#include "common/CappedLines.h"
#include "common/WindowState.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class Session;

namespace sheets {
class Workbook;
}

// The sign the record card allows a number of the column: above zero (quantities, coefficients, nutrient
// norms) or not below it (prices).
enum class ImportSign { Any, AboveZero, NotBelowZero };

struct ImportColumn {
    QString caption;
    QString field;
    // The list column's width: the list's width divided by it.
    double widthDivisor = 1.5;
    // 0 left, 1 right, 2 centre.
    int alignment = 0;
    // 0 optional, 1 required, 2 required and unique in the table.
    int required = 0;
    // A column naming a row of another table by one of its fields; the target receives the row's id.
    QString lookupTable;
    QString lookupField;
    // Instead of the lookup field: the SQL of the text the program shows for the row (a menu type's name
    // and season), so that what a list prints is found again.
    QString lookupLabel;
    // Stock quantities and prices: an empty cell is 0. Every column stored as a number or a switch takes
    // the number a number cell holds, whatever its format shows.
    bool numeric = false;
    ImportSign sign = ImportSign::Any;
};

struct ImportColumnSet {
    QString table;
    QList<ImportColumn> columns;
};

// True for the books that import rows from a workbook.
bool ImportAvailable(WindowState code);

// The file types the import reads, for the file dialog: the first is the usual one.
QStringList ImportFileFilters();
// Reads a workbook to import (.xlsx, or .xls of the older format); null with *error saying why.
std::unique_ptr<sheets::Workbook> ReadImportWorkbook(const QString& path, QString* error);

// The columns of a book; the stock list's price caption names the main currency. Empty for other books.
ImportColumnSet ImportColumnsFor(Session& session, WindowState code);

// One row of the sheet: its number in the sheet and the texts of the set's columns.
struct WorkbookRow {
    int sheetRow = 0;
    QStringList texts;
};

struct RowRefusal {
    int index = 0; // in the rows checked
    int sheetRow = 0;
    QString reason;
};

struct ImportSheet {
    QList<WorkbookRow> rows;
    // Why the workbook cannot be imported; empty when it can.
    QString refusal;
    // The rows left out as they were read: a number cell of theirs stores what is no number (index 0).
    QList<RowRefusal> refused;
};

// Reads the workbook's rows under the header row that carries the set's captions, leaving out the rows
// with nothing in the set's columns. A date column takes a date cell's date whatever its format; a column
// stored as a number or a switch takes a number cell's value whatever its format. A row with a number cell whose stored
// value is no number is refused with its row and column, never read. The stock list is read from its sheet "По
// приходам" only.
ImportSheet ReadImportSheet(
    Session& session, const sheets::Workbook& book, WindowState code, const ImportColumnSet& set);

struct ImportOutcome {
    // The rows that pass (indexes into the rows given), in order.
    QList<int> passed;
    QList<RowRefusal> refused;
    // Import only: the rows were written (all or none).
    bool written = false;
    // A failure of the database; nothing was written.
    QString failure;
};

// Checks every row against the table and against the rows before it; writes nothing.
ImportOutcome CheckImportRows(
    Session& session, WindowState code, const ImportColumnSet& set, const QList<WorkbookRow>& rows);

// Checks the rows and writes the ones that pass in one transaction; a stock lot goes to `store`.
ImportOutcome ImportRows(
    Session& session, WindowState code, const ImportColumnSet& set, const QList<WorkbookRow>& rows, qint64 store);

// "Строка 7: ..." lines of the refusals, the first `most` of them and then "… и ещё N" for the rest, so
// that a message box stays readable.
inline constexpr int RefusalLines = CappedLineCount;
QString RefusalText(const QList<RowRefusal>& refused, int most = RefusalLines);
