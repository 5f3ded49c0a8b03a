// How a printed form's rows fall down its pages: the program sets every break itself, so that a heading
// never ends a page, a block that fits a page is never split, and a page that begins inside a part of the
// form says again whose it is ("… (продолжение)") with the heads of the table it continues.
#pragma once

#include <QList>
#include <functional>
#include <vector>

namespace sheets {

class Worksheet;

// What a page beginning at a row repeats at its top, copied from the rows above: `rows` top to bottom;
// the one of them that is `named` (0: none) keeps only the text of its column `column`, with
// " (продолжение)" after it.
struct CarriedRows {
    QList<int> rows;
    int named = 0;
    int column = 1;
};

struct RowPages {
    // The rows laid out; the rows above `first` fill the top of the first page (from the sheet's last row
    // break above it).
    int first = 1;
    int last = 0;
    // The columns a carried row is copied over.
    int width = 1;
    // The height a page holds, in the sheet's points at the scale it prints at. The print-title rows of the
    // page setup are counted on every page after the first.
    double room = 0;
    // When set, the height a row of one line of the sheet's own font is given where it has none of its own:
    // the printing programs then lay the rows as they were reckoned. A row of larger text keeps its own.
    double lineHeight = 0;
    // When set, the smallest scale the sheet may print at for its heads: where the rows above `first` (a
    // title, the table's heads) with the first two rows laid out, or the repeated print titles with two rows,
    // are taller than `room`, the page prints smaller, to this scale at the least, so that no page holds
    // only heads. `room` counts at the sheet's scale as it stands and `width`'s columns give that scale.
    double readable = 0;
    // A row that never ends a page: it goes over with the row after it (a heading, a table's heads).
    std::function<bool(int row)> keepsWithNext = {};
    // The last row of the block beginning at a row (the row itself or less: none). A block that does not
    // fit the room left but fits a page begins the next page; one longer than a page runs on over pages.
    std::function<int(int row)> blockEnd = {};
    // The rows a page beginning at a row repeats (none: nothing).
    std::function<CarriedRows(int row)> carried = {};
    // Whether the rows `from` to `to` show a figure of the table on every page across (none: they do). The
    // last page takes over the parts of the page before until it does, as long as they fit it.
    std::function<bool(int from, int to)> figured = {};
};

// Breaks the sheet's rows `rows.first` to `rows.last` into pages as `rows` says, inserting the carried rows
// at the top of each page they begin. The last page never holds one part alone (a single row, or the block
// of signatures or totals that ends the form: give it as a block): the part above goes over with it, or, where
// the page above holds only one block (or the end of one running on), that block's last rows kept together,
// its carried rows over them; nor,
// with `figured`, rows without a figure on some page across. The last step of a layout: the rows below a
// page's top shift down.
void BreakRowsDown(Worksheet& sheet, const RowPages& rows);

// The room of a page for BreakRowsDown: the printable height of the sheet's page in the sheet's points at
// the scale its columns 1 to `width` print at, less a little for the printing programs' rounding of the
// rows' heights.
[[nodiscard]] double PageRoom(const Worksheet& sheet, int width);

// Prints a sheet laid out on one page across (no breaks across, fitted to one page's width or at its own scale),
// or on pages across the program broke at a fixed scale, at a smaller fixed scale, `readable` or more, where its rows 1
// to `last` then take fewer pages down: the largest such scale, so that a form a little taller than a page is not split
// over two. The columns 1 to `width` print; a row from `first` without a height of its own counts as `lineHeight` (0:
// the sheet's default), as RowPages's rows laid out. Call it before BreakRowsDown, the rows' heights final.
void FewestPagesDown(Worksheet& sheet, int width, int first, int last, double readable, double lineHeight = 0);

// A part of a table printed under a heading row of its own ("Продукт: …"): the heading, the row of the
// table's heads under it and the part's last row.
struct TableSection {
    int heading = 0;
    int heads = 0;
    int last = 0;
};

// Breaks rows `first` to `last` holding `sections` (top to bottom) into pages with BreakRowsDown: a
// heading and the heads never end a page and a part's last row never begins one; a part that fits a page
// is never split; a page that begins inside a part carries its heading (the text of its column `column`
// "… (продолжение)") and its heads; the rows after the last part (a total, the signatures) go over with
// that part's last two rows. `lineHeight` as RowPages's.
void BreakSectionsDown(Worksheet& sheet, const std::vector<TableSection>& sections, int first, int last, int width,
    double lineHeight, int column = 1);

} // namespace sheets
