// How printed forms fall on paper: pages across at a readable scale with the leading columns repeated,
// manual page breaks kept by the written workbook, and signatures that stay within a narrow table.
#include "sheets/PageLayout.h"
#include "sheets/SignatureBlock.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "sheets/XlsxWriter.h"

#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sheets;

namespace {

// An A4 landscape form: 8 title columns of 6 characters, then `columns` of 5. Its last column.
int wideForm(Worksheet& sheet, int columns)
{
    sheet.pageSetup().landscape = true;
    sheet.pageSetup().paperSize = 9;
    sheet.pageSetup().marginLeft = sheet.pageSetup().marginRight = 0.4;
    for (int col = 1; col <= 8; ++col)
        sheet.setColumnWidth(col, 6);
    for (int col = 9; col < 9 + columns; ++col)
        sheet.setColumnWidth(col, 5);
    return 8 + columns;
}

TEST(PageLayout, AWideFormRunsAcrossPagesAtAReadableScale)
{
    const struct {
        const char* name;
        int columns; // of 5 characters after 8 title columns of 6
        int across;
        bool titles;
    } cases[] {
        { "fits one page as it is", 10, 1, false },
        { "fits one page at a readable scale", 20, 1, false },
        { "a day of many dishes and types of eaters", 150, 6, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workbook book;
        Worksheet& sheet = book.sheet(0);
        const int last = wideForm(sheet, c.columns);
        EXPECT_EQ(LayOutPagesAcross(sheet, 1, last, 1, 8), c.across);
        const PageSetup& page = sheet.pageSetup();
        EXPECT_TRUE(page.fitToPage);
        EXPECT_EQ(page.fitWidth, c.across);
        EXPECT_EQ(page.fitHeight, 0);
        EXPECT_EQ(page.titleFirstColumn, c.titles ? 1 : 0);
        EXPECT_EQ(page.titleLastColumn, c.titles ? 8 : 0);
        double width = 0;
        for (int col = 1; col <= last; ++col)
            width += ColumnPoints(sheet.columnWidth(col));
        // Never below the readable scale, whatever the width (the repeated columns take a share of each page).
        const double titles = c.titles ? 8 * ColumnPoints(6) : 0;
        EXPECT_GE(PrintScale(page, width + titles * (c.across - 1)), ReadableScale - 0.01);
    }
}

TEST(PageLayout, PageBreaksAreWrittenAndReadBack)
{
    Workbook book;
    Worksheet& sheet = book.sheet(0);
    ASSERT_TRUE(sheet.setValue(1, 1, u"шапка"_s));
    ASSERT_TRUE(sheet.setValue(90, 1, u"конец"_s));
    sheet.pageSetup().rowBreaks = { 32, 61 };
    sheet.pageSetup().columnBreaks = { 9, 17 };
    QTemporaryDir dir;
    const QString path = dir.filePath(u"страницы.xlsx"_s);
    ASSERT_TRUE(writeXlsx(book, path));
    const auto read = readXlsx(path);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->sheet(0).pageSetup().rowBreaks, (std::vector<int> { 32, 61 }));
    EXPECT_EQ(read->sheet(0).pageSetup().columnBreaks, (std::vector<int> { 9, 17 }));
    // A break follows its column when columns before it go.
    ASSERT_TRUE(sheet.deleteColumns(1));
    EXPECT_EQ(sheet.pageSetup().columnBreaks, (std::vector<int> { 8, 16 }));
}

// An A4 landscape sheet of `days` days, a dish and an output column each after a column of numbers; the
// last column of each day.
std::vector<int> LayDays(Worksheet& sheet, int days)
{
    sheet.pageSetup().landscape = true;
    sheet.pageSetup().paperSize = 9;
    sheet.setColumnWidth(1, 4);
    std::vector<int> ends;
    for (int day = 0; day < days; ++day) {
        sheet.setColumnWidth(2 + 2 * day, 28);
        sheet.setColumnWidth(3 + 2 * day, 7);
        ends.push_back(3 + 2 * day);
    }
    return ends;
}

// Days of a dish and an output column each after a column of numbers, across A4 landscape pages at one
// scale: a page ends only where a day does, the first page holds the columns a head needs, and the scale
// is the largest that takes no more pages than the readable one (below it only for such a head).
TEST(PageLayout, PagesAcrossBreakBetweenGroupsOnly)
{
    const struct {
        const char* name;
        int days;
        int through;
        bool fitted;
        int scale;
        std::vector<int> breaks;
    } cases[] {
        { "a few days fit one page", 3, 0, true, 100, {} },
        { "a fortnight: three days, then four a page", 14, 0, false, 90, { 7, 15, 23 } },
        { "a head of ten days on the first page", 14, 21, false, 35, { 21 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workbook book;
        Worksheet& sheet = book.sheet(0);
        const std::vector<int> ends = LayDays(sheet, c.days);
        EXPECT_EQ(BreakPagesAcross(sheet, 1, ends, 0, 0, c.through), static_cast<int>(c.breaks.size()) + 1);
        const PageSetup& page = sheet.pageSetup();
        EXPECT_EQ(page.fitToPage, c.fitted);
        if (!c.fitted) {
            EXPECT_EQ(page.scale, c.scale);
        }
        EXPECT_EQ(page.columnBreaks, c.breaks);
        EXPECT_GE(FirstPageLastColumn(sheet, 1, ends.back()), std::min(c.through, ends.back()));
    }
}

// A title over the whole width, a caption over the columns of three pages across, a text spilling left
// into the repeated column and one spilling over a page's edge: every page across shows each of them whole,
// the title and the texts at the repeated column's edge within their side of it, the caption again on
// each page.
TEST(PageLayout, EveryPageAcrossShowsItsTextsWhole)
{
    Workbook book;
    Worksheet& sheet = book.sheet(0);
    sheet.pageSetup().landscape = true;
    sheet.pageSetup().paperSize = 9;
    sheet.setColumnWidth(1, 20);
    std::vector<int> ends { 1 };
    for (int col = 2; col <= 37; ++col) {
        sheet.setColumnWidth(col, 10);
        ends.push_back(col);
    }
    const QString title = u"ВЕДОМОСТЬ ВЫДАЧИ ПРОДУКТОВ ПИТАНИЯ ЗА ДЕКАБРЬ 2026 ГОДА ПО СКЛАДУ"_s;
    sheet.setValue(1, 1, title);
    sheet.merge({ 1, 1, 1, 37 });
    sheet.setHorizontalAlignment(Range::cell(1, 1), HAlign::Center);
    sheet.setValue(2, 2, u"Наименование блюд"_s);
    sheet.merge({ 2, 2, 2, 37 });
    sheet.setValue(3, 2, u"Форма по ОКУД"_s);
    sheet.setHorizontalAlignment(Range::cell(3, 2), HAlign::Right);
    // The signature's caption is placed once the pages are known: the last column of the first page.
    ASSERT_EQ(BreakPagesAcross(sheet, 1, ends, 1, 1), 3);
    const std::vector<int> breaks = sheet.pageSetup().columnBreaks;
    ASSERT_EQ(breaks.size(), 2u);
    sheet.setValue(4, breaks[0], u"(расшифровка подписи)"_s);
    KeepTextsWithinPages(sheet);

    // The title prints with the repeated column on every page: it wraps within it, its row raised.
    EXPECT_EQ(sheet.mergeAt(1, 1).value_or(Range::cell(1, 1)).right, 1);
    EXPECT_EQ(sheet.text(1, 1), title);
    EXPECT_TRUE(sheet.format(1, 1).wrap);
    EXPECT_GT(sheet.rowHeight(1), 2 * Worksheet::DefaultRowHeight);
    // The caption heads the columns of each page.
    const std::vector<std::pair<int, int>> pages { { 2, breaks[0] }, { breaks[0] + 1, breaks[1] },
        { breaks[1] + 1, 37 } };
    for (const auto& [first, last] : pages) {
        SCOPED_TRACE(first);
        EXPECT_EQ(sheet.text(2, first), u"Наименование блюд"_s);
        EXPECT_EQ(sheet.mergeAt(2, first), (Range { 2, first, 2, last }));
    }
    // A text at the repeated column's edge stays on its own side of it, wrapped.
    EXPECT_EQ(sheet.text(3, 2), u"Форма по ОКУД"_s);
    EXPECT_TRUE(sheet.format(3, 2).wrap);
    EXPECT_FALSE(sheet.mergeAt(3, 2));
    // A text at a page's edge stays on its page.
    EXPECT_EQ(sheet.text(4, breaks[0]), u"(расшифровка подписи)"_s);
    EXPECT_TRUE(sheet.format(4, breaks[0]).wrap);
    EXPECT_EQ(sheet.mergeAt(4, breaks[0]).value_or(Range::cell(4, breaks[0])).right, breaks[0]);
}

TEST(PageLayout, UnderANarrowTableTheSignaturesStandInTwoRowsOfPairs)
{
    Workbook book;
    Worksheet& sheet = book.sheet(0);
    const SignerNames names { u"Бухова Б.Б."_s, u"Врачева В.В."_s, u"Ответова О.О."_s, u"Поварова П.П."_s,
        u"Кладова К.К."_s };
    WriteSignatures(sheet, 40, names, 8.5, 14);
    int right = 0;
    for (const Range& m : sheet.merges())
        right = std::max(right, m.right);
    EXPECT_LE(right, 14);
    EXPECT_EQ(sheet.text(40, 2), u"Бухгалтер"_s);
    EXPECT_EQ(sheet.text(50, 2), u"Повар"_s);
    EXPECT_EQ(sheet.text(53, 2), u"Кладовщик"_s);
    EXPECT_EQ(sheet.text(50, 9), u"Поварова П.П."_s);
    EXPECT_EQ(sheet.text(53, 9), u"Кладова К.К."_s);
    EXPECT_EQ(sheet.text(52, 6), u"(подпись)"_s);
}

// Over pages across that repeat the leading columns, the signatures stand right of them, narrow and whole
// on the first page: written in the repeated columns, a role and its line would print again on every later
// page, without the name.
TEST(PageLayout, OverPagesAcrossTheSignaturesStandWholeOnTheFirstPage)
{
    Workbook book;
    Worksheet& sheet = book.sheet(0);
    const int last = wideForm(sheet, 150);
    sheet.setValue(1, last, u"Всего"_s); // the table's last column
    ASSERT_GT(LayOutPagesAcross(sheet, 1, last, 1, 8), 1);
    const SignerNames names { u"Бухова Б.Б."_s, u"Врачева В.В."_s, u"Ответова О.О."_s, u"Поварова П.П."_s,
        u"Кладова К.К."_s };
    WriteSignatures(sheet, 40, names, 8.5, last);
    EXPECT_EQ(sheet.text(40, 9), u"Бухгалтер"_s);
    EXPECT_EQ(sheet.text(49, 9), u"Повар"_s);
    const int firstPage = FirstPageLastColumn(sheet, 1, last);
    for (int row = 40; row <= 54; ++row) {
        for (int column = 1; column <= 8; ++column)
            EXPECT_TRUE(sheet.text(row, column).isEmpty()) << row << "," << column;
        for (int column = firstPage + 1; column <= last; ++column)
            EXPECT_TRUE(sheet.text(row, column).isEmpty()) << row << "," << column;
    }
    for (const Range& m : sheet.merges())
        if (m.top >= 40) {
            EXPECT_TRUE(m.left > 8 && m.right <= firstPage) << m.top << "," << m.left << "," << m.right;
        }
}

// The rows' height given, the scale is the one of the fewest pages in all: a page at a smaller scale holds
// as many days across but more rows down.
TEST(PageLayout, TheScaleOfTheFewestPagesAcrossAndDown)
{
    const auto pagesAt = [](double down) {
        Workbook book;
        Worksheet& sheet = book.sheet(0);
        const std::vector<int> ends = LayDays(sheet, 14);
        const int across = BreakPagesAcross(sheet, 1, ends, 0, 0, 0, ReadableScale, down);
        const int scale = sheet.pageSetup().scale;
        const double tall = PrintableAreaOf(sheet.pageSetup()).height;
        return std::pair { scale, across * static_cast<int>(std::ceil(10 * tall * scale / 100 / tall - 1e-9)) };
    };
    // Ten pages' rows at full size: at the largest scale of the fewest pages across, nine pages down.
    const auto [widest, widestPages] = pagesAt(0);
    const auto [fewest, fewestPages] = pagesAt(10
        * PrintableAreaOf([] {
              PageSetup page;
              page.landscape = true;
              page.paperSize = 9;
              return page;
          }())
              .height);
    EXPECT_EQ(widest, 90);
    EXPECT_GE(fewest, 75);
    EXPECT_LT(fewest, widest);
    EXPECT_LT(fewestPages, widestPages);
}

// A caption reads whole: its longest word fits the merged width (the last column widened), its lines
// fit the rows (the last row raised); short or turned texts change nothing.
TEST(PageLayout, CaptionsBreakBetweenWordsOnly)
{
    Workbook book;
    Worksheet& sheet = book.activeSheet();
    for (int c = 1; c <= 6; ++c)
        sheet.setColumnWidth(c, 5);
    sheet.setValue(1, 1, u"Численность довольствующихся"_s); // a word of 16 over two columns of 5
    sheet.merge({ 1, 1, 1, 2 });
    sheet.setValue(1, 3, u"Д"_s);
    sheet.setValue(1, 4, u"Наименование блюда"_s);
    sheet.setOrientation(Range::cell(1, 4), 90);
    sheet.setValue(2, 5, u"один два три четыре пять шесть"_s); // short words, many lines
    // A supplier's name run together, 55 letters: it breaks inside itself rather than widen its column so.
    sheet.setValue(3, 6, u"ООО«Мясокомбинатвысшегосортапоставщикапродовольствия»"_s);
    FitCaptions(sheet, { 1, 1, 3, 6 });
    EXPECT_LE(sheet.columnWidth(6), WidestWordCharacters);
    EXPECT_GE(sheet.rowHeight(3), 3 * 10 * 1.3);
    EXPECT_TRUE(RowsTooLow(sheet).empty());
    EXPECT_GE(sheet.columnWidth(1) + sheet.columnWidth(2), 17);
    EXPECT_EQ(sheet.columnWidth(1), 5);
    EXPECT_EQ(sheet.columnWidth(3), 5);
    EXPECT_EQ(sheet.columnWidth(4), 5);
    EXPECT_FALSE(sheet.format(1, 4).wrap);
    EXPECT_TRUE(sheet.format(1, 1).wrap);
    EXPECT_GE(sheet.rowHeight(1), 2 * 10 * 1.3);
    EXPECT_GE(sheet.rowHeight(2), 5 * 10 * 1.3);
    EXPECT_EQ(sheet.columnWidth(5), 7); // "четыре" and a margin
}

// Every row as tall as the texts it holds, whichever form they stand in: a wrapped text in a cell counted
// word by word (three words of a narrow column take three lines where their letters would fill two), a
// wrapped caption merged over two columns, a merged text wider than its merge (wrapped there), one in the
// columns every page across repeats too; a turned text, a text that fits and a taller row stay as they are.
TEST(PageLayout, EveryRowIsAsTallAsItsTexts)
{
    Workbook book;
    book.setDefaultFont(u"Arial"_s, 10);
    Worksheet& sheet = book.activeSheet();
    // Wide enough for the name's letters on two lines, not for its words.
    sheet.setColumnWidth(1, 16);
    for (int c = 2; c <= 5; ++c)
        sheet.setColumnWidth(c, 11);
    struct Case {
        const char* what;
        int row;
        QString text;
        Range area;
        bool wrap;
        int lines;
    } cases[] = {
        { "three words of a narrow column", 1, u"Горох шлифованный колотый"_s, Range::cell(1, 1), true, 3 },
        { "a caption over two columns", 2, u"Взрослые ОВД, выход 130/150 г"_s, { 2, 2, 2, 3 }, true, 2 },
        { "a merged text wider than its merge", 3, u"Возрастная категория: Взрослые пациенты, стандартная диета"_s,
            { 3, 1, 3, 3 }, false, 2 },
        { "a merged text that fits", 4, u"Итого"_s, { 4, 1, 4, 3 }, false, 1 },
        { "a turned text", 5, u"Взрослые: кормящие матери"_s, Range::cell(5, 2), true, 1 },
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(sheet.setValue(c.row, c.area.left, c.text));
        if (!c.area.single())
            sheet.merge(c.area);
        sheet.setWrap(Range::cell(c.row, c.area.left), c.wrap);
    }
    sheet.setOrientation(Range::cell(5, 2), 90);
    sheet.setRowHeight(5, 12.75);
    ASSERT_TRUE(sheet.setValue(6, 1, u"Молоко"_s));
    sheet.setWrap(Range::cell(6, 1), true);
    sheet.setRowHeight(6, 60);
    FitRowsToTexts(sheet);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double height = sheet.rowHeight(c.row);
        if (c.lines > 1) {
            EXPECT_GE(height, c.lines * 10 * 1.3);
            EXPECT_TRUE(sheet.format(c.row, c.area.left).wrap);
        } else {
            EXPECT_LE(height, Worksheet::DefaultRowHeight);
        }
    }
    EXPECT_FALSE(sheet.format(4, 1).wrap);
    EXPECT_EQ(sheet.rowHeight(6), 60);
}

// A row holds every line its text prints on, the lines counted here by hand as a printing program sets them: a
// column of 31 characters takes 30 of them on a line between words, and a word longer than that begins a line of
// its own and breaks inside itself after some 25 of its wide letters; a word breaks after a hyphen too.
TEST(PageLayout, ARowHoldsEveryLineItsWordsPrintOn)
{
    const struct {
        const char* what;
        QString text;
        int lines;
    } cases[] = {
        // "Соль" | "Йодированнаяповареннаявысш" | "егосортаэкстра"
        { "a long word after a short one", u"Соль Йодированнаяповареннаявысшегосортаэкстра"_s, 3 },
        // "Какао-" | "порошоквысшегосортаалкал" | "изованный"
        { "a hyphen before a long word", u"Какао-порошоквысшегосортаалкализованный"_s, 3 },
        // "Масло сливочное крестьянское" | "несоленое"
        { "words of a line and one more", u"Масло сливочное крестьянское несоленое"_s, 2 },
        // "Кузнецова-Римская-Корсакова" | "Анна-Мария"
        { "a double name", u"Кузнецова-Римская-Корсакова Анна-Мария"_s, 2 },
        // "Смирнова-Голенищева-Кутузова-" | "Мусина-Пушкина"
        { "hyphens breaking a line", u"Смирнова-Голенищева-Кутузова-Мусина-Пушкина"_s, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Workbook book;
        book.setDefaultFont(u"Arial"_s, 10);
        Worksheet& sheet = book.activeSheet();
        sheet.setColumnWidth(1, 31);
        ASSERT_TRUE(sheet.setValue(1, 1, c.text));
        WrapToHold(sheet, Range::cell(1, 1));
        EXPECT_GE(sheet.rowHeight(1), c.lines * 10 * 1.3);
        EXPECT_LT(sheet.rowHeight(1), (c.lines + 1) * 10 * 1.3);
        EXPECT_TRUE(RowsTooLow(sheet).empty());
    }
}

// A caption in the columns every page across repeats, wider than its merge there, wraps within it and
// raises its row: it prints on every page, whole.
TEST(PageLayout, ACaptionInTheRepeatedColumnsWrapsWithinThem)
{
    Workbook book;
    book.setDefaultFont(u"Arial"_s, 10);
    Worksheet& sheet = book.activeSheet();
    const int last = wideForm(sheet, 80);
    ASSERT_TRUE(sheet.setValue(6, 1, u"Возрастная категория: Взрослые пациенты, стандартная диета"_s));
    sheet.merge({ 6, 1, 6, 3 });
    ASSERT_GT(LayOutPagesAcross(sheet, 1, last, 1, 8), 1);
    ASSERT_EQ(sheet.pageSetup().titleLastColumn, 8);
    EXPECT_TRUE(sheet.format(6, 1).wrap);
    EXPECT_GE(sheet.rowHeight(6), 3 * 10 * 1.3);
}

} // namespace
