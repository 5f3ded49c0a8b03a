// Every figure a form saves prints whole, never as "###", from a kopeck to the money cap, whatever the width
// its column was given: its column widened by the room its page has to spare, or the figure made smaller down
// to a readable share of its font, the page keeping its breaks across and a readable scale.
#include "sheets/WholeFigures.h"
#include "money/Money.h"
#include "printing/MoneyCells.h"
#include "printing/ReportConvention.h"
#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using sheets::Range;

namespace {

// The money cap and figures on the way to it.
const double Figures[] = { 0.01, 7.5, 1356840.35, 1850000.75, 99999999.99, 100000000000.0 };

enum class Page {
    // A portrait form of one page across with room to spare beside its table.
    Roomy,
    // A portrait form whose columns fill the page's width.
    Full,
    // A landscape form broken across at a fixed scale, the first two columns repeated; the money column on
    // the second page, which has room its columns keep all the same.
    Across,
    // A form fitted to one page across that is already shrunk below full size.
    Shrunk,
    // One page across at a fixed scale with room beside its table, as a page across cut out of a wider form:
    // the printing program draws columns a little wider than counted, so it keeps their widths.
    Fixed,
};

struct Shape {
    const char* what;
    Page page;
    QString format; // empty: the save's money format
    bool merged; // the figure's cell merged over two columns
    bool formula; // a total of two figures
    bool bold; // the total in bold, drawn wider
};

const Shape Shapes[] = {
    { "a roomy page", Page::Roomy, {}, false, false, false },
    { "a roomy page, thousands spaced", Page::Roomy, u"#,##0.00"_s, false, false, false },
    { "a roomy page, a merged cell", Page::Roomy, {}, true, false, false },
    { "a roomy page, a total", Page::Roomy, u"#,##0.00"_s, false, true, false },
    { "a full page, a bold total", Page::Full, u"#,##0.00"_s, false, true, true },
    { "a full page", Page::Full, u"#,##0.00"_s, false, false, false },
    { "a full page, a total", Page::Full, {}, false, true, false },
    { "pages across", Page::Across, u"#,##0.00"_s, false, false, false },
    { "a shrunk page", Page::Shrunk, u"#,##0.00"_s, false, false, false },
    { "a page at a fixed scale", Page::Fixed, u"#,##0.00"_s, false, false, false },
};

constexpr int MoneyColumn = 3;

// A table of a name, a quantity and a sum of `figure` (a narrow column of 8), laid out as `shape` says.
void FormOf(sheets::Worksheet& sheet, const Shape& shape, double figure)
{
    sheets::PageSetup& page = sheet.pageSetup();
    page.paperSize = 9;
    page.fitToPage = true;
    page.fitWidth = 1;
    page.fitHeight = 0;
    sheet.setColumnWidth(1, 30);
    sheet.setColumnWidth(2, 8);
    sheet.setColumnWidth(MoneyColumn, 8);
    sheet.setColumnWidth(MoneyColumn + 1, 8);
    switch (shape.page) {
    case Page::Roomy:
        break;
    case Page::Full:
        // A4 portrait at the default margins holds some 93 characters: the name takes what the others leave.
        sheet.setColumnWidth(1, 76);
        ASSERT_TRUE(sheet.setValue(1, MoneyColumn + 1, u"шт"_s));
        break;
    case Page::Across:
        page.landscape = true;
        page.fitToPage = false;
        page.scale = 80;
        page.titleFirstColumn = 1;
        page.titleLastColumn = 2;
        page.columnBreaks = { 2 };
        for (int c = MoneyColumn + 2; c <= 9; ++c) {
            sheet.setColumnWidth(c, 12);
            ASSERT_TRUE(sheet.setValue(1, c, u"Графа"_s));
        }
        break;
    case Page::Shrunk:
        sheet.setColumnWidth(1, 110);
        break;
    case Page::Fixed:
        page.fitToPage = false;
        page.scale = 84;
        break;
    }
    ASSERT_TRUE(sheet.setValue(1, 1, u"Говядина 1 категории"_s));
    ASSERT_TRUE(sheet.setValue(1, 2, 12.5));
    if (shape.formula) {
        ASSERT_TRUE(sheet.setValue(2, MoneyColumn, figure / 2));
        ASSERT_TRUE(sheet.setValue(3, MoneyColumn, figure / 2));
        ASSERT_TRUE(sheet.setFormula(1, MoneyColumn, u"=C2+C3"_s));
    } else {
        ASSERT_TRUE(sheet.setValue(1, MoneyColumn, figure));
    }
    const Range sums { 1, MoneyColumn, 3, MoneyColumn };
    MarkMoney(sheet, sums);
    if (!shape.format.isEmpty())
        sheet.setNumberFormat(sums, shape.format);
    if (shape.bold)
        sheet.setBold(sums, true);
    if (shape.merged) {
        ASSERT_TRUE(sheet.merge({ 1, MoneyColumn, 1, MoneyColumn + 1 }));
    }
}

TEST(WholeFigures, EverySavedFigurePrintsWholeFromAKopeckToTheCap)
{
    TestEnvironment env;
    int saved = 0;
    for (const Shape& shape : Shapes)
        for (const double figure : Figures) {
            const std::string where = std::string(shape.what) + " " + QString::number(figure, 'f', 2).toStdString();
            SCOPED_TRACE(where);
            sheets::Workbook book;
            book.setDefaultFont(u"Arial"_s, 10);
            sheets::Worksheet& sheet = book.activeSheet();
            FormOf(sheet, shape, figure);
            const double scale = sheets::SheetPrintScale(sheet);
            const std::vector<int> breaks = sheet.pageSetup().columnBreaks;
            const QString name = u"Форма %1.xlsx"_s.arg(++saved);
            ASSERT_TRUE(SaveReport(env.prompt(), book, env.folder(), name, ReportKind::StockReport));
            const auto back = sheets::readXlsx(env.file(name));
            ASSERT_TRUE(back);
            const sheets::Worksheet& printed = back->sheet(0);
            EXPECT_TRUE(sheets::CutFigures(printed).empty());
            EXPECT_EQ(printed.pageSetup().columnBreaks, breaks);
            const double size = printed.format(1, MoneyColumn).fontSize;
            switch (shape.page) {
            case Page::Roomy:
                // Its column takes the room its page has to spare: the figure at the form's font, the page
                // printing as the form laid it out.
                EXPECT_TRUE(size == 0 || size == 10) << size;
                EXPECT_NEAR(sheets::SheetPrintScale(printed), scale, 1e-9);
                break;
            case Page::Across:
            case Page::Fixed:
                // Over pages across or at a fixed scale the columns keep their widths: the figure is made smaller.
                EXPECT_NEAR(sheets::SheetPrintScale(printed), scale, 1e-9);
                EXPECT_EQ(printed.columnWidth(MoneyColumn), 8);
                EXPECT_LE(size, 10);
                break;
            case Page::Full:
                // No room to spare: the figure no smaller than the readable share of its font, its column
                // widened past that while the page prints readably.
                EXPECT_TRUE(size == 0 || size >= 7.5) << size;
                EXPECT_LE(sheets::SheetPrintScale(printed), scale + 1e-9);
                EXPECT_GE(sheets::SheetPrintScale(printed), sheets::ReadableScale);
                if (figure < 1000) {
                    EXPECT_TRUE(size == 0 || size == 10) << size;
                }
                break;
            case Page::Shrunk:
                // Already under the readable scale: the page is not made smaller still, the figure is.
                EXPECT_NEAR(sheets::SheetPrintScale(printed), scale, 1e-9);
                EXPECT_LE(size, 10);
                break;
            }
        }
}

// The check itself: a figure wider than its column is found, one that fits is not, a text never is.
TEST(WholeFigures, TheCheckFindsAFigureTooWideForItsColumn)
{
    sheets::Workbook book;
    book.setDefaultFont(u"Arial"_s, 10);
    sheets::Worksheet& sheet = book.activeSheet();
    sheet.setColumnWidth(1, 8);
    sheet.setColumnWidth(2, 14);
    ASSERT_TRUE(sheet.setValue(1, 1, 1356840.35));
    ASSERT_TRUE(sheet.setValue(1, 2, 1356840.35));
    ASSERT_TRUE(sheet.setValue(2, 1, 12.5));
    ASSERT_TRUE(sheet.setValue(3, 1, u"Говядина высшего сорта"_s));
    sheet.setNumberFormat({ 1, 1, 2, 2 }, u"#,##0.00"_s);
    EXPECT_EQ(sheets::CutFigures(sheet), (std::vector<Range> { Range::cell(1, 1) }));
}

} // namespace
