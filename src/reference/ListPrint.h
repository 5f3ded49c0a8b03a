// The print of a reference list: the table of what each window prints, the worksheet written from a
// list's rows and the chosen columns, and the print itself from the questions to the saved workbook.
#pragma once

#include "common/WindowState.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Prompt;
class Session;

namespace sheets {
class Worksheet;
}

// One row of the print table: the title of the print, the number of list columns printed and whether
// the first sheet column numbers the rows.
struct ListPrintEntry {
    QString title;
    int columnCount = 0;
    bool numbered = false;
};
// The entry of a window that prints its list; nullopt for the others.
std::optional<ListPrintEntry> ListPrintEntryFor(WindowState code);

// The settings key ("User") of the column choice of a printed list: "Spr" and the code's digits.
QString ColumnChoiceKey(WindowState code);

// A stored column choice made exactly `count` characters long: trimmed, then extended with "1" and cut.
QString NormalisedColumnChoice(const QString& stored, int count);

// The rows a list prints: none without a selected row, every row with one selected, the selected rows
// (in list order) with two or more.
QList<int> PrintedRows(int rowCount, QList<int> selected);

// Writes a list text into a cell. With `asNumber` a text that reads as a number (the decimal comma
// accepted) becomes that number; any other text, and a number with a leading zero such as a phone number
// or a code ("007"), stays the text it is. Line breaks become one blank.
void WriteListText(sheets::Worksheet& sheet, int row, int column, const QString& text, bool asNumber);

// How a list print writes the figures of a column: as they read, money to the kopeck ("0.00"), or a
// product's planned price with its kopecks and every further decimal it has.
enum class ListFigure { Plain, Money, Price };

// The rule for every list print, from the field a column shows: the sums and costs are money, the
// planned price of a product a price.
ListFigure ListFigureOf(const QString& field);

// Writes a list text as WriteListText does with `asNumber`; a figure of a money or price column takes
// that column's format, so that its kopecks print.
void WriteListFigure(sheets::Worksheet& sheet, int row, int column, const QString& text, ListFigure figure);

// What the worksheet of a list is written from.
struct ListSheet {
    WindowState code = WindowState::DishCategories;
    ListPrintEntry entry;
    // The printed rows, each the texts of the list's data columns in order.
    QList<QStringList> rows;
    // How each data column's figures print, in the rows' order; a column beyond it prints plain.
    QList<ListFigure> figures;
    // Data columns of the list (its captions without the key column).
    int dataColumns = 0;
    // The stored column choice of this list; nullopt keeps every column.
    std::optional<QString> choice;
    // The list's caption (the title line).
    QString caption;
    // Physiological norms: the captions of the vitamin columns, the list's data columns from the sixth.
    QStringList vitaminCaptions;
    // Decimals of the journals' amount column (setting tochOkrugl).
    int roundingDigits = 3;
};

// Fills the sheet below the header lines: the rows from row 4, the column choice, the frames, the title
// line of a reference book and the total of a store journal.
void FillListSheet(sheets::Worksheet& sheet, const ListSheet& list);

// A list as the window shows it.
struct PrintedList {
    QStringList captions; // the data columns' captions, the key column last
    QList<QStringList> rows; // the texts of every column but the key column
    QList<int> selected; // the selected rows
};

struct ListPrintRequest {
    WindowState code = WindowState::DishCategories;
    PrintedList main;
    PrintedList detail;
    // The filter combo: whether it has a current item, its text.
    bool filterChosen = false;
    QString filterText;
    qint64 filterKey = 0;
    QDate periodStart;
    QDate periodEnd;
};

// Shows the column chooser for `captions` with the choice kept under `key`; true when confirmed.
using ColumnChooser = std::function<bool(const QStringList& captions, const QString& key)>;

// True when the print of `code` is a print that the program has (the norms, the seasonal losses, the
// dishes, recipes, technological cards, vitaminisation journal, equipment by rooms and stock balances
// through their own printouts).
bool ListPrintAvailable(WindowState code);

// The print of the list: the questions, the column choice, the workbook from its template, the sheet,
// the save in the documents folder with the closing message. The saved file's path, or empty.
QString PrintReferenceList(Session& session, const ListPrintRequest& request, const ColumnChooser& chooser);

// The ways to a reference window's printouts: its print key, an item of the print key's drop-down that
// has no printout of its own, and its print command (also reached from the main window's print item).
enum class PrintWay { Key, MenuItem, Command };

// Where a way leads: nowhere (it has told why, or the person declined), the norms printout, or the
// window's print command, which prints what the window's code prints.
enum class PrintStep { Nothing, Norms, PrintCommand };

// The first steps of the print of a window's list, before its own questions and checks: the
// menu-requirement journal and the outputs of dishes print nothing of their own and say where their
// print is; every other book but the equipment by rooms first has the find card closed
// (`closeFindCard`), since its search would no longer follow the list. False when the print ends here.
[[nodiscard]] bool ListPrintOpening(Prompt& prompt, WindowState code, const std::function<void()>& closeFindCard);

// Settles where `way` leads in a window of `code`, asking and telling what the way asks and tells.
// `recordId` is the id of the selected list row: -1 when the list is empty, 0 for a row without an id.
PrintStep PrintWayStep(Prompt& prompt, PrintWay way, WindowState code, qint64 recordId);
