// The plain printed forms laid out by the program itself (no template): an A4 sheet with the
// organisation and the title, framed tables of bold captions, signature lines, and the save in the
// documents folder with the closing message of the report convention.
#pragma once

#include "money/Money.h"
#include "printing/ReportConvention.h"
#include "sheets/RowPages.h"
#include "sheets/SheetTypes.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class Database;
class Prompt;
class Session;

namespace sheets {
class Workbook;
class Worksheet;
} // namespace sheets

namespace PlainForm {

// The height of a row of one line of the forms' font, as the spreadsheet programs draw it.
constexpr double LineHeight = 12.75;

// A blank workbook in the forms' font; the status says a form of `kind` is being made.
std::unique_ptr<sheets::Workbook> newForm(Prompt& prompt, ReportKind kind);
// A4, fitted to the page's width.
void setupPage(sheets::Worksheet& sheet, bool landscape);
// A sheet of the form named `name` (a number follows a name already taken, `fallback` stands for an
// empty one); the first takes the workbook's own sheet, which keeps its name when `name` is not allowed.
sheets::Worksheet& formSheet(sheets::Workbook& book, const QString& name, bool first, const QString& fallback);
// The organisation's name on one line; empty when it cannot be read.
QString organisation(Database& db);
// The director's surname and initials; empty when there is none.
QString directorName(Database& db);
// A text that stays text.
void text(sheets::Worksheet& sheet, int row, int column, const QString& value);
// A sum of money in the money format, its kopecks shown ("20.40", not "20.4"), and marked as money (MarkMoney).
void money(sheets::Worksheet& sheet, int row, int column, Kopecks value);
void money(sheets::Worksheet& sheet, int row, int column, double value);
// A price in the price format: its kopecks and every further decimal it has.
void price(sheets::Worksheet& sheet, int row, int column, double value);
// Wraps the text of (row, column), merged over columns column..lastColumn, on as many lines as it needs
// there: the row made as tall as they are (never lower than it is).
void wrapOver(sheets::Worksheet& sheet, int row, int column, int lastColumn);
// A line of text over the form's width.
void line(sheets::Worksheet& sheet, int row, int width, const QString& value, bool bold = false, double size = 0);
// The organisation and the title; the next free row. The title also names every page (the page header),
// unless the form named its pages already.
int heading(sheets::Worksheet& sheet, Database& db, int width, const QString& title);
// The narrowest fitListColumns makes a column captioned `caption`: its longest word, bold, whole, and never
// below 8 characters.
[[nodiscard]] double captionedColumnFloor(const QString& caption);
// Makes a list's columns 1..width read at the readable scale or more as the printing programs draw them: the
// widest narrowed, a character at a time and none below `narrowest` of it, their texts then wrapping, until one
// page across holds them all; what it still cannot hold runs over pages across at a readable scale, the
// columns 1..repeated printed again on each, rather than all of it printing smaller. Call it once the columns
// have their widths for their texts and the texts over the list's width are written. Returns the pages across.
int fitListColumns(
    sheets::Worksheet& sheet, int width, const std::function<double(int column)>& narrowest, int repeated = 1);
// Column captions in `row`, bold, wrapped and centred.
void captions(sheets::Worksheet& sheet, int row, int column, const QStringList& texts);
// A caption of a statutory form's head: as captions() in the block's first cell, the block merged.
void caption(sheets::Worksheet& sheet, const sheets::Range& block, const QString& text);
// How a plain form's rows fall down its pages (BreakRowsDown with the rules every form keeps): the table's
// heads repeated at the top of every page (print titles), a heading row never ending a page, a block that
// fits a page never split, and the block that ends the form (signatures, totals) kept whole and never
// alone on the last page, nor a single row. Call it once the columns and the rows' heights are final
// (a Statement: after wrapNow()).
struct FormPages {
    // The table's heads, repeated on each page (0: none).
    int headFirst = 0;
    int headLast = 0;
    // The rows laid out (0: from the row under the heads); the rows above fill the top of the first page.
    int first = 0;
    int last = 0;
    // The form's columns.
    int width = 1;
    // The first row of the block that ends the form, through `last` (0: none); it goes over with the
    // table's last row.
    int closing = 0;
    // A heading row: it goes over with the row after it.
    std::function<bool(int row)> keepsWithNext = {};
    // The last row of the block beginning at a row (the row itself: none), as RowPages takes it.
    std::function<int(int row)> blockEnd = {};
    // The rows a page beginning at a row repeats besides the heads (a section's name), as RowPages takes it.
    std::function<sheets::CarriedRows(int row)> carried = {};
};
void breakTable(sheets::Worksheet& sheet, const FormPages& pages);

// Signature lines: the role, a line for the signature and the name; the next free row.
int signatures(sheets::Worksheet& sheet, int row, int width, const QList<std::pair<QString, QString>>& signers);
// Saves in the documents folder under the first free name through SaveReport; the saved path, or empty
// (said).
// `written` as SaveReport's: called before the saved file is told, the book no longer used.
QString save(Session& session, sheets::Workbook& book, const QString& baseName,
    ReportKind kind = ReportKind::ReferenceBook, const std::function<void()>& written = {});

// "за период с 01.03.2026 по 31.03.2026".
QString periodText(const QDate& from, const QDate& to);

// Who signs a statement; the name is the organisation's (INF) for the role.
enum class Signer { Responsible, Accountant, Storekeeper, Dietitian };

// The frame every statement and report of the store prints in: the progress text, the workbook (a blank
// A4 form, or the form's own template), the organisation with the title and the lines under it (the
// store, the period), the signature lines with the signers' names, and the save as a report.
class Statement {
public:
    // `templatePath` empty: a blank form on A4. A template that cannot be read leaves the frame without a
    // workbook, the person told why: ok() is false and the print ends.
    Statement(Session& session, bool landscape, const QString& templatePath = {});
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    [[nodiscard]] bool ok() const { return m_book != nullptr; }
    sheets::Workbook& book() { return *m_book; }
    sheets::Worksheet& sheet();

    // The organisation, the title and `lines` over columns 1..width, a blank row; the next free row. The
    // title with the lines (the store, the period) names every page unless the form named its pages.
    int heading(int width, const QString& title, const QStringList& lines);
    // A line per signer from `row`: the role, the line to sign on and the name, each over as many of the
    // columns (as wide as they stand now) as it needs; the next free row.
    int sign(int row, int width, const QList<Signer>& signers);
    // A statutory form's performer, `role` ("Исполнитель" unless the form names another): lines for the
    // position, the signature and the name (`name` written on the last), their small captions below, and
    // the date line; the next free row. Over pages across the block stands whole on one page, right of the
    // repeated columns on the first page or else within the repeated columns, a line that its row cannot hold
    // going under the ones before.
    int performer(int row, const QString& name, const QString& role = QStringLiteral("Исполнитель"));
    // The signer's name as the organisation's row gives it; empty when none.
    QString name(Signer signer);
    // A text of the head, merged over columns column..lastColumn, wrapped there when it is longer, its
    // row as tall as its lines: done on save, when the columns have their widths.
    void wrapOnSave(int row, int column, int lastColumn);
    // Wraps the texts of wrapOnSave now, the columns having their final widths: a form that lays out its
    // own pages needs the rows' heights first.
    void wrapNow();
    // Saves the workbook as a report; the saved path, or empty (said). With `release`, the workbook is
    // freed and `release` called once the file is written, before the person is told: a large form
    // holds no memory while the message stays open. The frame has no workbook after that.
    QString save(const QString& baseName, const std::function<void()>& release = {});

private:
    // The columns from `first` that hold `characters` characters: the last of them.
    int span(int first, double characters) const;

    Session& m_session;
    std::unique_ptr<sheets::Workbook> m_book;
    std::vector<sheets::Range> m_wrapped;
};

} // namespace PlainForm
