// How a printed form falls on paper: how many pages across it takes so that its text stays readable,
// with its leading columns repeated on each of them, and where its pages break down the sheet.
#pragma once

#include "sheets/SheetTypes.h"

#include <QDate>
#include <QString>
#include <functional>
#include <vector>

namespace sheets {

class Worksheet;

// Below this share of its size a printed text is too small to read.
constexpr double ReadableScale = 0.75;

// The top margin of `page`, inches: its own, or with a page header at least as much as the header's line
// takes, so that the header never takes room from the rows laid out for a page.
[[nodiscard]] double TopMargin(const PageSetup& page);

// Names the printed form on every page (the page header, printed above the page's rows): `form`, then
// "№ <number>" and "от <date>" where they are given, e.g. "Приходный ордер № 12 от 02.12.2026". A loose
// page can so be told whose it is. Call it for any form that may run to more than one page.
void NameEveryPage(Worksheet& sheet, const QString& form, const QString& number = {}, const QDate& date = {});

// The printable width and height of a page of `page` (its paper, orientation and margins), points.
struct PrintableArea {
    double width = 0;
    double height = 0;
};
[[nodiscard]] PrintableArea PrintableAreaOf(const PageSetup& page);

// Width of a column of `characters` characters, points, as the spreadsheet programs draw it.
[[nodiscard]] double ColumnPoints(double characters);

// Lays the columns `first` to `last` out across pages: on one page when they fit it at a readable scale,
// otherwise on as many pages across as they need at that scale, the columns `titleFirst` to `titleLast`
// (0: none) repeated on each. Fits the width, never the height (the pages run down as the rows need).
// `readable`: the smallest scale the form's text may print at. Returns the pages across.
int LayOutPagesAcross(
    Worksheet& sheet, int first, int last, int titleFirst, int titleLast, double readable = ReadableScale);

// Lays the columns from `first` out across pages at one fixed scale, each page ending only where a group
// of columns ends (`ends`: the last column of each group, ascending, the last one ending the table), so
// that no page's edge cuts a group: on one page when they fit it at the readable scale, otherwise at the
// largest scale that takes no more pages across than the readable one, every later page beginning with
// the columns `titleFirst` to `titleLast` (0: none). The first page holds the columns up to `through`
// (0: none required), below the readable scale if it must. Each page is counted a little wider than the
// columns' widths, as a program printing them may draw them. `down`: the height of the rows running down
// the pages, points at full size; when given, the scale is the largest of those giving the fewest pages in
// all (across times down) at the readable scale or more, as a smaller scale may also take fewer pages down.
// Returns the pages across.
int BreakPagesAcross(Worksheet& sheet, int first, const std::vector<int>& ends, int titleFirst, int titleLast,
    int through = 0, double readable = ReadableScale, double down = 0);

// Makes every text read whole on each page across as the sheet's page setup lays them out (its column
// breaks, its repeated columns): a merge running over a page's edge is split there, each part carrying its
// text; a text begun in the repeated columns and running on past them is kept within them, as they print
// on every later page; a text spilling over a page's edge or the edge of the repeated columns from a cell
// of its own is kept on its side. A text kept within fewer columns wraps between words, its row raised to
// hold it. LayOutPagesAcross and BreakPagesAcross call it; a form writing texts after them calls it again.
void KeepTextsWithinPages(Worksheet& sheet);

// The last of the columns `first` to `last` that the first page holds as LayOutPagesAcross laid them
// out, at the largest scale the program printing them may choose (or at the page's own scale when it
// is not fitted), or as BreakPagesAcross broke them; `last` when they fit one page.
[[nodiscard]] int FirstPageLastColumn(const Worksheet& sheet, int first, int last);

// The last column the first page across surely prints whole: as FirstPageLastColumn gives it, less, on a
// sheet the printing program fits to its width, the columns that program may push on to the next page as
// it draws the columns a little wider than their characters make them.
[[nodiscard]] int FirstPageSureColumn(const Worksheet& sheet);

// The first column of a block of `characters` characters (a block of signatures) written under a table
// of the columns from `first`, so that it prints whole and once, on the first page across: `first` on a
// sheet of one page across; on a sheet repeating columns on each page across, the column right of them
// where the first page holds the block there, as the repeated columns would print a part of it on every
// page; otherwise `first`.
[[nodiscard]] int BlockColumn(const Worksheet& sheet, int first, double characters);

// The widest a column is made for one word of a caption, characters of the default font: a longer word (a
// supplier's name run together) breaks inside itself rather than widen its column until the form prints
// small or runs off its page.
constexpr double WidestWordCharacters = 20;

// Makes every caption in `area` (a cell, or the merge it begins) read whole: wrapped between words, its last
// column widened until its longest word fits, up to `widestWord` characters (a longer word breaks inside
// itself), its last row raised until its lines fit. Turned texts are left alone.
void FitCaptions(Worksheet& sheet, const Range& area, double widestWord = WidestWordCharacters);

// Wraps every text in `area` (a cell, or the merge it begins) between words within its columns as
// they stand, each row raised until the lines of its texts fit. Turned texts are left alone.
void WrapToHold(Worksheet& sheet, const Range& area);

// Narrows the widest of the columns `first` to `last`, a character at a time and none below `narrowest` of it,
// until they take no more than `room` points: a table of long texts, each column fitted to its longest, is
// made to print at the size the room was measured for, its texts then wrapping within the columns.
void NarrowToRoom(Worksheet& sheet, int first, int last, double room, const std::function<double(int)>& narrowest);

// Narrows the columns `first` to `last` that a fit to their longest text made wider than `WidestWordCharacters`,
// the widest first, until together they fit `share` of a page across at the scale the page prints at (at full
// size where it is fitted to its pages): a list of names of 200 characters prints its rows on one page across,
// each name wrapping within its column, rather than one column running over three pages.
void KeepColumnsWithinPage(Worksheet& sheet, int first, int last, double share = 1);

// Makes the rows `first` to `last` (0: the sheet's last) as tall as the texts they hold: a wrapped text,
// in a cell or a merge, raises the last row of its cell or merge until its lines, counted word by word,
// fit; a merged text wider than its merge (no program prints it past the merge's edge) is wrapped there
// first. Turned texts are left alone and no row is lowered. The rule every form keeps: the pages' rows
// (BreakRowsDown) and the pages across (KeepTextsWithinPages) pass it, and a plain form again on save.
void FitRowsToTexts(Worksheet& sheet, int first = 1, int last = 0);

// Wraps every text of a cell of its own in rows `first` to `last` (0: the sheet's last) that is wider than
// its column and so would print cut or drawn over its neighbour: the cell beside it on the side it runs to
// holds something, or the cell is framed on that side (a name in a table), or the text, running on over
// empty cells, meets such a cell or frame before it ends (a name beside a number a few columns on), or runs
// on past the sheet's last column (a line naming a table, wider than the table, would widen the page). It then
// reads whole on the lines it needs, its row raised to hold them: within its own cell, or, running to the
// right over empty cells, merged with them and wrapped over their width. A text that ends over empty cells
// of the table outside a frame (a note, a heading) is left as it is, as is a line to sign on (a text of no letter or
// digit); a word longer than its line breaks inside itself. Turned texts are left alone.
void WrapCutTexts(Worksheet& sheet, int first = 1, int last = 0);

// The texts WrapCutTexts wraps: each as the area it would wrap over. Empty on a sheet whose every text of a
// cell of its own prints whole.
[[nodiscard]] std::vector<Range> CutTexts(const Worksheet& sheet, int first = 1, int last = 0);

// The wrapped texts (cells or merges) whose rows are lower than their lines need, counted word by word and a
// word longer than its line broken inside itself: such a text prints its first or last line cut. Texts of
// one line are left to the height the form gave their rows.
[[nodiscard]] std::vector<Range> RowsTooLow(const Worksheet& sheet);

// The room a turned (upright) text needs to read whole, wrapped between words: the height of the row
// along which its lines run (its longest word fits one line, unbroken, up to `tallest` points; 0: no limit),
// and the width of the column across which they stand side by side, in characters of the default font. A word
// longer than the tallest row breaks inside itself over the lines its letters fill, as a printing program
// breaks it. `height`: the row's height the form gives it, points; the room is never less.
struct TurnedRoom {
    double height = 0;
    double width = 0;
};
[[nodiscard]] TurnedRoom TurnedTextRoom(
    const QString& text, double fontSize, double defaultFontSize, bool bold, double height, double tallest = 0);

// Makes every turned caption in `area` (a cell, or the merge it begins) read whole: the last row raised until
// its longest word fits along it (up to `tallest` points, 0: no limit; a longer word breaks inside itself), the
// last column widened until its lines fit across it.
void FitTurnedCaptions(Worksheet& sheet, const Range& area, double tallest = 0);

// The scale the page setup prints at for a width of `width` points: the fit to its pages across, or its
// own scale.
[[nodiscard]] double PrintScale(const PageSetup& page, double width);

// How much wider, characters, column `column` may be made without the page that holds it printing smaller or
// pushing a column on to another page: the room left on its page across at the scale the page prints at.
[[nodiscard]] double ColumnRoomToSpare(const Worksheet& sheet, int column);

// The scale the whole sheet prints at: its page setup's own, or the fit of its columns to its pages across
// (the repeated columns on each) and of its rows to its pages down where these are counted.
[[nodiscard]] double SheetPrintScale(const Worksheet& sheet);

} // namespace sheets
