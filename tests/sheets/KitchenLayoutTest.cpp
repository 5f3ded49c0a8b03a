// The shared layout rules at a kitchen's size: a long name in a table wraps in its own cell, an upright
// caption breaks between words only, and a form's title never holds a page alone.
#include "sheets/PageLayout.h"
#include "sheets/RowPages.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Qt::StringLiterals;
using namespace sheets;

namespace {

const QString LongName = u"Горох шлифованный колотый 1 сорт (партия 3кг), фасованный поставщиком"_s;
const QString OneLongWord = u"Говядина1кат.высшегосортагостпоставщика"_s;

TEST(KitchenLayout, ANameCutByItsNeighbourOrItsFrameWrapsInItsCell)
{
    enum class Beside { Unit, Frame, Nothing, CodeFurther, PastTheTable, NumberLeft };
    const struct {
        const char* name;
        QString text;
        Beside beside;
        HAlign align;
        // The lines it wraps on (0: it does not wrap) and the last column it wraps over.
        int lines;
        int last;
    } cases[] {
        { "a long name beside its unit", LongName, Beside::Unit, HAlign::General, 3, 2 },
        { "a long name in its frame, the unit's cell empty", LongName, Beside::Frame, HAlign::General, 3, 2 },
        { "a long note over empty cells", LongName, Beside::Nothing, HAlign::General, 0, 2 },
        { "a short name", u"Молоко"_s, Beside::Unit, HAlign::General, 0, 2 },
        { "a name set right, its left neighbour held", LongName, Beside::Unit, HAlign::Right, 3, 2 },
        // A card's head: the name runs on over an empty cell into the product's number a column further.
        { "a long name over an empty cell up to a number", LongName, Beside::CodeFurther, HAlign::General, 2, 3 },
        // A supplier's name run together: it breaks inside its word, on as many lines as its letters fill.
        { "one long word beside its unit", OneLongWord, Beside::Unit, HAlign::General, 2, 2 },
        { "one long word in its frame", OneLongWord + OneLongWord, Beside::Frame, HAlign::General, 3, 2 },
        { "a line to sign on beside its name", u"_"_s.repeated(40), Beside::Unit, HAlign::General, 0, 2 },
        // A line naming a table ("Продукт: <name>, ед. изм.: кг"), wider than the table, would widen the page.
        { "a long line past the table's last column", LongName, Beside::PastTheTable, HAlign::General, 2, 3 },
        // A centred text runs on to both sides: what it meets on either cuts it, beside it or further on.
        { "a centred name beside its unit", LongName, Beside::Unit, HAlign::Center, 3, 2 },
        { "a centred name over an empty cell up to a number", LongName, Beside::CodeFurther, HAlign::Center, 3, 2 },
        { "a centred name with its number on its left", LongName, Beside::NumberLeft, HAlign::Center, 3, 2 },
        { "a centred title a little wider than its cell", u"Горох шлифованный колотый 1 сорт"_s, Beside::Nothing,
            HAlign::Center, 0, 2 },
        // Nor does a text print past the sheet's left edge.
        { "a centred name at the sheet's left edge", LongName, Beside::Nothing, HAlign::Center, 3, 2 },
    };
    for (const auto& c : cases) {
        Workbook book;
        book.setDefaultFont(u"Arial"_s, 10);
        Worksheet& sheet = book.activeSheet();
        sheet.setColumnWidth(1, 6);
        sheet.setColumnWidth(2, 30);
        sheet.setColumnWidth(3, 8);
        // The table runs on to column 12, or ends with the unit's column for the line past it.
        sheet.setValue(1, c.beside == Beside::PastTheTable ? 3 : 12, u"Графа"_s);
        sheet.setValue(2, 1, 1);
        sheet.setValue(2, 2, c.text);
        sheet.setHorizontalAlignment(Range::cell(2, 2), c.align);
        if (c.beside == Beside::Unit)
            sheet.setValue(2, c.align == HAlign::Right ? 1 : 3, u"кг"_s);
        if (c.beside == Beside::Frame) {
            EXPECT_TRUE(sheet.setBorder(Range::cell(2, 2), 10, { LineStyle::Continuous, LineWeight::Thin }));
        }
        if (c.beside == Beside::Nothing || c.beside == Beside::PastTheTable || c.beside == Beside::CodeFurther)
            sheet.setValue(2, 1, QVariant());
        if (c.beside == Beside::CodeFurther)
            sheet.setValue(2, 4, u"Номер (код): 7405"_s);
        const double before = sheet.rowHeight(2);
        WrapCutTexts(sheet);
        EXPECT_EQ(sheet.format(2, 2).wrap, c.lines > 0) << c.name;
        EXPECT_EQ(sheet.mergeAt(2, 2).value_or(Range::cell(2, 2)), (Range { 2, 2, 2, c.last })) << c.name;
        // Wrapped, the row holds the name's lines: three of them in 30 characters, two in 38.
        if (c.lines > 0) {
            EXPECT_GE(sheet.rowHeight(2), c.lines * 13.0) << c.name;
            EXPECT_TRUE(RowsTooLow(sheet).empty()) << c.name;
            EXPECT_TRUE(CutTexts(sheet).empty()) << c.name;
        } else {
            EXPECT_EQ(sheet.rowHeight(2), before) << c.name;
        }
        // What stops it keeps its place.
        if (c.beside == Beside::CodeFurther) {
            EXPECT_EQ(sheet.text(2, 4), u"Номер (код): 7405"_s);
        }
    }
}

TEST(KitchenLayout, AnUprightCaptionBreaksBetweenWordsOnly)
{
    const struct {
        const char* name;
        QString text;
        bool taller;
        bool wider;
        double tallest = 0;
    } cases[] {
        { "a short name keeps the row and its figures' column", u"Молоко"_s, false, false },
        { "a long word raises the row", u"Горошек зеленый быстрозамороженный"_s, true, false },
        { "a long name of many words widens its column", LongName, false, true },
        { "a long word under a row it fits keeps whole", u"Горошек зеленый быстрозамороженный"_s, true, false, 300 },
    };
    for (const auto& c : cases) {
        Workbook book;
        book.setDefaultFont(u"Arial"_s, 10);
        Worksheet& sheet = book.activeSheet();
        sheet.setColumnWidth(5, 9);
        sheet.setRowHeight(3, 110);
        sheet.setValue(3, 5, c.text);
        sheet.setBold(Range::cell(3, 5), true);
        sheet.setOrientation(Range::cell(3, 5), 90);
        FitTurnedCaptions(sheet, Range::cell(3, 5), c.tallest);
        EXPECT_EQ(sheet.rowHeight(3) > 110, c.taller) << c.name;
        EXPECT_EQ(sheet.columnWidth(5) > 9, c.wider) << c.name;
        EXPECT_TRUE(sheet.format(3, 5).wrap) << c.name;
        // The longest word on one line: at least as long as its letters set in the bold default font.
        qsizetype longest = 0;
        for (const QString& word : c.text.split(u' '))
            longest = std::max(longest, word.size());
        EXPECT_GE(sheet.rowHeight(3), longest * 7 * 0.75 * 1.1) << c.name;
        // Made to fit, the caption fits: a second pass changes nothing.
        const double height = sheet.rowHeight(3);
        const double width = sheet.columnWidth(5);
        FitTurnedCaptions(sheet, Range::cell(3, 5), c.tallest);
        EXPECT_EQ(sheet.rowHeight(3), height) << c.name;
        EXPECT_EQ(sheet.columnWidth(5), width) << c.name;
    }
}

// A word taller than the row may be (one long word of a supplier's list) breaks inside itself over the lines its
// letters fill, as the printing program breaks it: the row no taller than allowed, the column wide enough for
// every line; a shorter word under the same limit keeps whole.
TEST(KitchenLayout, AnUprightWordTallerThanTheRowMayBeBreaksInsideItself)
{
    const QString word = u"Говядина1кат.высшегосортагостпоставкиохлажденнаяупакованная"_s;
    const double letter = 7 * 0.75 * 1.1 * 7.0 / 6.0;
    const struct {
        const char* name;
        double tallest;
        int lines;
    } cases[] {
        { "no limit: one line as tall as the word", 0, 1 },
        { "a limit over the word: one line", 500, 1 },
        { "half the word's height: three lines", 30.5 * letter + 6, 3 },
        { "a limit under the row's own height: lines of the row's height", 50, 5 },
    };
    for (const auto& c : cases) {
        const TurnedRoom room = TurnedTextRoom(word, 0, 10, true, 110, c.tallest);
        const double whole = word.size() * letter + 6;
        EXPECT_NEAR(room.height, std::max(110.0, c.tallest > 0 ? std::min(whole, c.tallest) : whole), 1e-6) << c.name;
        // The lines side by side across the column: each line's height of the font, with the margins.
        EXPECT_NEAR(room.width, std::max(1.0, ((c.lines * 13.0 + 4) / 0.75 - 5) / 7), 1e-6) << c.name;

        Workbook book;
        book.setDefaultFont(u"Arial"_s, 10);
        Worksheet& sheet = book.activeSheet();
        sheet.setColumnWidth(5, 9);
        sheet.setRowHeight(3, 110);
        sheet.setValue(3, 5, word);
        sheet.setBold(Range::cell(3, 5), true);
        sheet.setOrientation(Range::cell(3, 5), 90);
        FitTurnedCaptions(sheet, Range::cell(3, 5), c.tallest);
        EXPECT_NEAR(sheet.rowHeight(3), std::max(110.0, room.height), 1e-6) << c.name;
        EXPECT_NEAR(sheet.columnWidth(5), std::max(9.0, room.width), 1e-6) << c.name;
    }
}

// A page holding ten rows of one line: under a title of `title` rows, a block of `block` rows that fits a
// page but not the room left under the title, then two rows. The breaks BreakRowsDown sets.
std::vector<int> breaksUnderTitle(int title, int block)
{
    Workbook book;
    Worksheet& sheet = book.activeSheet();
    const int last = title + block + 2;
    for (int r = 1; r <= last; ++r) {
        sheet.setValue(r, 1, u"Строка %1"_s.arg(r));
        sheet.setRowHeight(r, 12.75);
    }
    RowPages rows;
    rows.first = title + 1;
    rows.last = last;
    rows.room = 10 * 12.75;
    rows.blockEnd = [&](int row) { return row == title + 1 ? title + block : row; };
    BreakRowsDown(sheet, rows);
    return sheet.pageSetup().rowBreaks;
}

TEST(KitchenLayout, AFormsTitleNeverHoldsAPageAlone)
{
    const struct {
        const char* name;
        int title;
        int block;
        std::vector<int> breaks;
    } cases[] {
        { "under a title of two rows the block begins on the first page", 2, 9, { 10 } },
        { "a block too long for any page begins under the title", 2, 12, { 10 } },
        { "under a head of most of the page the block goes over whole", 6, 8, { 6 } },
    };
    for (const auto& c : cases)
        EXPECT_EQ(breaksUnderTitle(c.title, c.block), c.breaks) << c.name;
}

} // namespace
