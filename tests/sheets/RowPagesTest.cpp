// How a printed form's rows fall down its pages, and the line that names the form on each of them.
#include "sheets/RowPages.h"
#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "sheets/XlsxWriter.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace Qt::StringLiterals;
using namespace sheets;

namespace {

// Rows of one line each, a page holding ten of them: the breaks BreakRowsDown sets for `last` rows, the
// rows `block` (first, last; 0: none) kept together as the form's closing block, the rows from `figured`
// on (0: any) showing no figure on some page across.
std::vector<int> breaksOf(int last, std::pair<int, int> block = {}, int figured = 0)
{
    Workbook book;
    Worksheet& sheet = book.activeSheet();
    for (int r = 1; r <= last; ++r) {
        sheet.setValue(r, 1, u"Строка %1"_s.arg(r));
        sheet.setRowHeight(r, 12.75);
    }
    RowPages rows;
    rows.first = 1;
    rows.last = last;
    rows.room = 10 * 12.75;
    rows.blockEnd = [&](int row) { return row == block.first ? block.second : row; };
    if (figured > 0)
        rows.figured = [&](int from, int) { return from < figured; };
    BreakRowsDown(sheet, rows);
    return sheet.pageSetup().rowBreaks;
}

TEST(RowPages, TheLastPageNeverHoldsOnePartAlone)
{
    const struct {
        const char* name;
        int last;
        std::pair<int, int> block;
        std::vector<int> breaks;
        int figured = 0;
    } cases[] {
        { "a page of rows", 10, {}, {} },
        { "a single row goes over with the row above it", 11, {}, { 9 } },
        { "two rows on the last page stay", 12, {}, { 10 } },
        { "the signatures go over with the last row", 13, { 11, 13 }, { 9 } },
        { "a single row of a later page", 21, {}, { 10, 19 } },
        // The last rows show no figure on some page across: rows go over until the last page shows one.
        { "rows go over for a figure", 21, {}, { 10, 15 }, 17 },
        { "the signatures take rows over for a figure", 23, { 21, 23 }, { 10, 16 }, 18 },
        { "no figure within a page's reach: nothing more goes over", 21, {}, { 10, 19 }, 5 },
        { "as many rows as a page holds go over", 12, {}, { 2 }, 4 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(breaksOf(c.last, c.block, c.figured), c.breaks) << c.name;
}

// A block that fits a page but not the room left goes on to the next page, unless that leaves a page holding
// one row alone: then it begins on that page and runs on.
TEST(RowPages, ABlockIsNotSentOnFromAPageOfOneRow)
{
    EXPECT_EQ(breaksOf(25, { 13, 22 }), (std::vector<int> { 10, 12, 22 })) << "two rows stay on their page";
    EXPECT_EQ(breaksOf(25, { 12, 21 }), (std::vector<int> { 10, 20 })) << "one row keeps the block's first rows";
}

// A page holding ten rows of one block (a card of a book, rows 1 to `blockLast`) and the signatures after it
// (to `last`, a block too): where the block fills its page or runs on over pages and the signatures would
// stand alone, the block's last rows go over with them, its last two kept together where `keepLastTwo`.
TEST(RowPages, TheSignaturesTakeTheLastRowsOfABlockTheyCannotTakeWhole)
{
    const struct {
        const char* name;
        int blockLast;
        int last;
        bool keepLastTwo;
        std::vector<int> breaks;
    } cases[] {
        { "a block running on over a page", 20, 22, false, { 10, 19 } },
        { "its total kept with its last row", 20, 22, true, { 10, 18 } },
        { "a block filling the first page", 9, 12, false, { 8 } },
        { "the signatures fitting under the block stay", 7, 9, false, {} },
    };
    for (const auto& c : cases) {
        Workbook book;
        Worksheet& sheet = book.activeSheet();
        for (int r = 1; r <= c.last; ++r) {
            sheet.setValue(r, 1, u"Строка %1"_s.arg(r));
            sheet.setRowHeight(r, 12.75);
        }
        RowPages rows;
        rows.first = 1;
        rows.last = c.last;
        rows.room = 10 * 12.75;
        rows.keepsWithNext = [&](int row) { return c.keepLastTwo && row == c.blockLast - 1; };
        rows.blockEnd = [&](int row) { return row == 1 ? c.blockLast : row == c.blockLast + 1 ? c.last : row; };
        BreakRowsDown(sheet, rows);
        EXPECT_EQ(sheet.pageSetup().rowBreaks, c.breaks) << c.name;
    }
}

// Under a head of `head` rows the rows from there run in pairs kept together, as a form's products of two
// rows each, a page holding ten rows: the breaks BreakRowsDown sets for `pairs` pairs.
std::vector<int> breaksUnderHead(int head, int pairs)
{
    Workbook book;
    Worksheet& sheet = book.activeSheet();
    const int last = head + 2 * pairs;
    for (int r = 1; r <= last; ++r) {
        sheet.setValue(r, 1, u"Строка %1"_s.arg(r));
        sheet.setRowHeight(r, 12.75);
    }
    RowPages rows;
    rows.first = head + 1;
    rows.last = last;
    rows.room = 10 * 12.75;
    rows.blockEnd = [&](int row) { return (row - rows.first) % 2 == 0 ? row + 1 : row; };
    BreakRowsDown(sheet, rows);
    return sheet.pageSetup().rowBreaks;
}

// A head filling the first page leaves no pair split over its edge, nor one pair alone under it.
TEST(RowPages, TheFirstPageUnderItsHeadSplitsNoPairNorHoldsOneAlone)
{
    const struct {
        const char* name;
        int head;
        int pairs;
        std::vector<int> breaks;
    } cases[] {
        { "room for one row: the first pair goes over whole", 9, 4, { 9 } },
        { "room for one pair: it goes over, not alone", 8, 4, { 8 } },
        { "room for two pairs: both stay", 6, 4, { 10 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(breaksUnderHead(c.head, c.pairs), c.breaks) << c.name;
}

// Heads repeated on every page (print titles) are no page of their own: the first pair stays under them,
// though the page then holds one part alone.
TEST(RowPages, TheFirstPageNeverHoldsOnlyTheHeadsItRepeats)
{
    Workbook book;
    Worksheet& sheet = book.activeSheet();
    for (int r = 1; r <= 16; ++r) {
        sheet.setValue(r, 1, u"Строка %1"_s.arg(r));
        sheet.setRowHeight(r, 12.75);
    }
    sheet.pageSetup().titleFirstRow = 8;
    sheet.pageSetup().titleLastRow = 8;
    RowPages rows;
    rows.first = 9;
    rows.last = 16;
    rows.room = 10 * 12.75;
    rows.blockEnd = [&](int row) { return (row - rows.first) % 2 == 0 ? row + 1 : row; };
    BreakRowsDown(sheet, rows);
    EXPECT_EQ(sheet.pageSetup().rowBreaks, std::vector<int> { 10 });
}

// Heads made tall by long words upright in their captions: the page prints smaller, down to the readable
// scale, until the first page holds them with two rows of the table and a later page its repeated heads
// with the block that ends the form; never smaller than the form needs, nor where it does not ask for it.
TEST(RowPages, TallHeadsPrintSmallerRatherThanAlone)
{
    struct Case {
        const char* name;
        // The heads' height and the closing block's rows, as shares of the page's room at full size.
        double heads;
        double closing;
        double readable;
        bool fitted;
        // The scales the sheet may print at, and whether the first page holds two rows under the heads.
        int least;
        int most;
        bool rowsUnderHeads;
    };
    const Case cases[] {
        { "heads leaving room for two rows keep the scale", 0.5, 0, 0.76, true, 100, 100, true },
        { "heads leaving room for one row print a little smaller", 0.98, 0, 0.76, true, 95, 99, true },
        { "heads taller than the page at the readable scale print at it", 2, 0, 0.76, true, 76, 76, false },
        { "without a readable scale the form keeps its own", 0.98, 0, 0, true, 100, 100, false },
        { "a sheet fitted to two pages across keeps its fit", 0.98, 0, 0.76, false, 100, 100, false },
        { "the closing block fits a later page with the heads", 0.5, 0.6, 0.76, true, 85, 90, true },
        { "a closing block no page holds asks for nothing", 0.5, 2, 0.76, true, 100, 100, true },
    };
    for (const Case& c : cases) {
        Workbook book;
        Worksheet& sheet = book.activeSheet();
        PageSetup& page = sheet.pageSetup();
        page.paperSize = 9;
        page.fitToPage = true;
        page.fitWidth = c.fitted ? 1 : 2;
        page.fitHeight = 0;
        sheet.setColumnWidth(1, 40);
        const double room = PageRoom(sheet, 1);
        const int closingRows = static_cast<int>(std::ceil(c.closing * room / 12.75));
        // The heads over four rows, as a row is no taller than 409 points.
        constexpr int Heads = 4;
        const int last = Heads + 60 + closingRows;
        for (int r = 1; r <= last; ++r) {
            sheet.setValue(r, 1, r <= Heads ? u"Шапка"_s : u"Строка %1"_s.arg(r));
            sheet.setRowHeight(r, r <= Heads ? c.heads * room / Heads : 12.75);
        }
        page.titleFirstRow = 1;
        page.titleLastRow = Heads;
        RowPages rows;
        rows.first = Heads + 1;
        rows.last = last;
        rows.room = room;
        rows.readable = c.readable;
        const int closing = last - closingRows + 1;
        rows.blockEnd = [&](int row) { return closingRows > 0 && row == closing ? last : row; };
        BreakRowsDown(sheet, rows);
        const int scale = c.fitted && page.fitToPage ? 100 : page.scale;
        EXPECT_GE(scale, c.least) << c.name;
        EXPECT_LE(scale, c.most) << c.name;
        ASSERT_FALSE(page.rowBreaks.empty()) << c.name;
        EXPECT_EQ(page.rowBreaks.front() >= Heads + 2, c.rowsUnderHeads) << c.name;
    }
}

// The page header names the form with its number and date, is written and read back, and takes a line
// of its own above the rows, not room from them.
TEST(RowPages, EveryPageNamesTheForm)
{
    Workbook book;
    Worksheet& sheet = book.activeSheet();
    sheet.setValue(1, 1, u"Картофель"_s);
    sheet.pageSetup().paperSize = 9;
    sheet.pageSetup().marginTop = 0.2;
    const double before = PrintableAreaOf(sheet.pageSetup()).height;
    NameEveryPage(sheet, u"Приходный ордер & накладная"_s, u" 12 "_s, QDate(2026, 12, 2));
    EXPECT_EQ(sheet.pageSetup().header, u"Приходный ордер & накладная № 12 от 02.12.2026"_s);
    EXPECT_LT(PrintableAreaOf(sheet.pageSetup()).height, before);
    NameEveryPage(sheet, u"Оборотная ведомость"_s);
    EXPECT_EQ(sheet.pageSetup().header, u"Оборотная ведомость"_s);
    NameEveryPage(sheet, u"Приходный ордер & накладная"_s, u"12"_s, QDate(2026, 12, 2));

    QTemporaryDir dir;
    const QString path = dir.filePath(u"form.xlsx"_s);
    ASSERT_TRUE(writeXlsx(book, path));
    const auto read = readXlsx(path);
    ASSERT_TRUE(read);
    const PageSetup& page = read->sheet(0).pageSetup();
    EXPECT_EQ(page.header, u"Приходный ордер & накладная № 12 от 02.12.2026"_s);
    EXPECT_DOUBLE_EQ(page.marginTop, TopMargin(sheet.pageSetup()));
    EXPECT_GE(page.marginTop, 0.6);
}

// Parts of a table, each a heading, a row of heads and lines, longer than a page: every page beginning inside a
// part begins with that part's heading "… (продолжение)" and its heads, and every line stands once, in order.
TEST(RowPages, APageBeginningInsideAPartRepeatsItsHeadingAndHeads)
{
    Workbook book;
    Worksheet& sheet = book.activeSheet();
    constexpr int Parts = 4;
    constexpr int Lines = 23;
    std::vector<int> headings;
    int row = 1;
    for (int part = 1; part <= Parts; ++part) {
        headings.push_back(row);
        sheet.setValue(row++, 1, u"Продукт %1"_s.arg(part));
        sheet.setValue(row, 1, u"Дата %1"_s.arg(part));
        sheet.setValue(row, 3, u"Приход %1"_s.arg(part));
        ASSERT_TRUE(sheet.merge(Range::spanning(row, 1, row, 2)));
        ++row;
        for (int line = 1; line <= Lines; ++line)
            sheet.setValue(row++, 1, u"Строка %1-%2"_s.arg(part).arg(line));
    }
    const int last = row - 1;
    for (int r = 1; r <= last; ++r)
        sheet.setRowHeight(r, 12.75);
    const auto headingOf = [&](int r) { return *(std::upper_bound(headings.begin(), headings.end(), r) - 1); };
    RowPages rows;
    rows.first = 1;
    rows.last = last;
    rows.width = 3;
    rows.room = 10 * 12.75;
    rows.keepsWithNext = [&](int r) { return r == headingOf(r) || r == headingOf(r) + 1; };
    rows.carried = [&](int r) {
        const int heading = headingOf(r);
        return r <= heading + 1 ? CarriedRows {} : CarriedRows { { heading, heading + 1 }, heading, 1 };
    };
    BreakRowsDown(sheet, rows);

    const std::vector<int>& breaks = sheet.pageSetup().rowBreaks;
    ASSERT_GT(breaks.size(), static_cast<size_t>(Parts));
    int carriedPages = 0;
    for (const int b : breaks) {
        const QString top = sheet.text(b + 1, 1);
        if (!top.endsWith(u" (продолжение)"_s))
            continue;
        ++carriedPages;
        SCOPED_TRACE(top.toStdString());
        // The heading and heads of the part the page's first line belongs to, the heads merged as they are.
        const QString part = sheet.text(b + 3, 1).section(u' ', 1).section(u'-', 0, 0);
        EXPECT_EQ(top, u"Продукт %1 (продолжение)"_s.arg(part));
        EXPECT_EQ(sheet.text(b + 2, 1), u"Дата %1"_s.arg(part));
        EXPECT_EQ(sheet.text(b + 2, 3), u"Приход %1"_s.arg(part));
        EXPECT_EQ(sheet.mergeAt(b + 2, 2), Range::spanning(b + 2, 1, b + 2, 2));
    }
    EXPECT_GE(carriedPages, Parts);
    QStringList lines;
    QStringList expected;
    for (int r = 1; r <= sheet.lastRow(); ++r)
        if (const QString text = sheet.text(r, 1); text.startsWith(u"Строка"_s))
            lines << text;
    for (int part = 1; part <= Parts; ++part)
        for (int line = 1; line <= Lines; ++line)
            expected << u"Строка %1-%2"_s.arg(part).arg(line);
    EXPECT_EQ(lines, expected);
}

} // namespace
