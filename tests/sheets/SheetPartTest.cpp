// A sheet made of some rows and columns of another equals the sheet copied whole with every other row and
// column deleted, over shapes of sheets and of what is kept.
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <random>

using namespace Qt::StringLiterals;
using namespace sheets;

namespace {

// A form's sheet of `rows` rows over 12 columns: texts, figures and formats, heights and widths, merges of
// a head across the columns and of names down two rows, sums of each row and of a column that read kept and
// left-out cells, a formula naming another sheet, print titles and breaks; and a sheet reading this one.
std::unique_ptr<Workbook> formBook(int rows)
{
    auto book = std::make_unique<Workbook>();
    Worksheet& sheet = book->sheet(0);
    Worksheet& other = *book->addSheet(u"Итоги"_s);
    EXPECT_TRUE(other.setValue(1, 1, 7.0));
    sheet.setValue(1, 1, u"Меню-требование"_s);
    sheet.merge(Range::spanning(1, 1, 1, 12));
    sheet.merge(Range::spanning(2, 3, 3, 8));
    sheet.setBold(Range::spanning(2, 1, 3, 12), true);
    for (int r = 4; r <= rows; ++r) {
        sheet.setValue(r, 1, u"Продукт %1"_s.arg(r));
        for (int c = 3; c <= 10; ++c)
            if ((r * c) % 3 != 0)
                sheet.setValue(r, c, r * 100.0 + c);
        EXPECT_TRUE(sheet.setFormulaLocal(r, 11, u"=СУММ(RC3:RC10)"_s));
        if (r % 4 == 0) {
            sheet.merge(Range::spanning(r, 1, r + 1, 2));
            sheet.setRowHeight(r, 12.5 + r % 7);
        }
        if (r % 5 == 0)
            sheet.setNumberFormat(Range::spanning(r, 3, r, 10), u"0.00"_s);
    }
    // Sums reading kept and left-out rows, another sheet's cell, and whole areas.
    EXPECT_TRUE(sheet.setFormulaLocal(rows + 1, 3, u"=R4C3+R%1C3"_s.arg(rows)));
    EXPECT_TRUE(sheet.setFormulaLocal(rows + 1, 4, u"=СУММ(R4C4:R%1C4)"_s.arg(rows)));
    EXPECT_TRUE(sheet.setFormula(rows + 1, 5, u"=Итоги!A1*E4"_s));
    EXPECT_TRUE(sheet.setFormulaLocal(rows + 1, 12, u"=R[-1]C[-1]"_s));
    EXPECT_TRUE(other.setFormulaLocal(2, 1, u"=Лист1!R%1C4"_s.arg(rows)));
    // A height and a width past the cells.
    sheet.setRowHeight(rows + 3, 30);
    for (int c = 1; c <= 14; c += 2)
        sheet.setColumnWidth(c, 5.5 + c);
    PageSetup& page = sheet.pageSetup();
    page.titleFirstRow = 2;
    page.titleLastRow = 3;
    page.titleFirstColumn = 2;
    page.titleLastColumn = 3;
    page.rowBreaks = { 5, 9, rows };
    page.columnBreaks = { 4, 8 };
    page.scale = 73;
    return book;
}

// Everything of a sheet that is written or read: cells with their formats and formulas, heights, widths,
// merges in order, the page setup, the formulas' index and the extent.
QStringList contents(const Worksheet& sheet)
{
    QStringList out;
    sheet.forEachCell([&](int r, int c, const Cell& cell) {
        out << u"%1,%2 %3 %4 #%5"_s.arg(r).arg(c).arg(cell.value.toString(), sheet.formula(r, c)).arg(cell.style);
    });
    for (const auto& [r, h] : sheet.rowHeights())
        out << u"row %1 %2"_s.arg(r).arg(h);
    for (const auto& [c, w] : sheet.columnWidths())
        out << u"column %1 %2"_s.arg(c).arg(w);
    for (const Range& m : sheet.merges())
        out << u"merge %1,%2:%3,%4"_s.arg(m.top).arg(m.left).arg(m.bottom).arg(m.right);
    const PageSetup& page = sheet.pageSetup();
    out << u"titles %1-%2 %3-%4 scale %5"_s.arg(page.titleFirstRow)
               .arg(page.titleLastRow)
               .arg(page.titleFirstColumn)
               .arg(page.titleLastColumn)
               .arg(page.scale);
    for (const int b : page.rowBreaks)
        out << u"row break %1"_s.arg(b);
    for (const int b : page.columnBreaks)
        out << u"column break %1"_s.arg(b);
    for (const auto& [r, c] : sheet.formulaCells())
        out << u"formula at %1,%2"_s.arg(r).arg(c);
    out << u"extent %1 %2"_s.arg(sheet.lastRow()).arg(sheet.lastColumn());
    return out;
}

// The same sheet the long way: copied whole, its formulas reading the source by name, every other column
// and row deleted.
Worksheet* copiedThenCut(Workbook& book, const std::vector<int>& rows, const std::vector<int>& columns)
{
    const Worksheet& source = book.sheet(0);
    Worksheet* copy = book.copySheet(source.name(), u"Часть"_s);
    if (!copy)
        return nullptr;
    for (const auto& [r, c] : copy->formulaCells())
        copy->editCell(r, c)->formula->renameSheet(QString(), source.name());
    const auto kept = [](const std::vector<int>& list, int at) { return std::count(list.begin(), list.end(), at) > 0; };
    const int width = std::max({ copy->lastColumn(), copy->columnWidths().back().first, columns.back() });
    for (int c = width; c >= 1; --c)
        if (!kept(columns, c) && !copy->deleteColumns(c))
            return nullptr;
    std::vector<int> dropped;
    const int height = std::max({ source.lastRow(), source.rowHeights().back().first, rows.empty() ? 0 : rows.back() });
    for (int r = 1; r <= height; ++r)
        if (!kept(rows, r))
            dropped.push_back(r);
    return copy->deleteRowList(dropped) ? copy : nullptr;
}

std::vector<int> span(int first, int last)
{
    std::vector<int> out;
    for (int i = first; i <= last; ++i)
        out.push_back(i);
    return out;
}

std::vector<int> joined(std::vector<int> a, const std::vector<int>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(SheetPart, EqualsTheSheetCopiedWithEveryOtherRowAndColumnDeleted)
{
    std::mt19937 random(126);
    std::vector<int> scattered = span(2, 3);
    for (int r = 4; r <= 300; ++r)
        if (random() % 3 == 0)
            scattered.push_back(r);
    const struct {
        const char* shape;
        int rows;
        std::vector<int> keptRows, keptColumns;
    } cases[] = {
        { "every row and column", 20, span(1, 30), span(1, 14) },
        { "one row", 20, { 7 }, span(1, 12) },
        { "a row of no cell", 20, { 22 }, span(1, 12) },
        { "the head's rows and two rows of a merge's one", 20, { 2, 3, 8, 12, 13 }, span(1, 12) },
        { "title columns and a page's columns across a merge's edge", 20, span(1, 21),
            joined(span(2, 3), span(6, 10)) },
        { "columns of no width or cell past the last", 20, span(1, 21), joined(span(9, 12), span(14, 16)) },
        { "one column", 20, span(4, 21), { 11 } },
        { "rows past the sheet", 20, joined(span(2, 5), span(40, 42)), span(1, 12) },
        { "no row", 20, {}, span(1, 12) },
        { "many rows, every other page", 300, scattered, joined({ 1 }, span(5, 12)) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        const auto shortWay = formBook(c.rows);
        const auto longWay = formBook(c.rows);
        const Worksheet* part = shortWay->copySheetPart(u"Лист1"_s, u"Часть"_s, c.keptRows, c.keptColumns);
        const Worksheet* cut = copiedThenCut(*longWay, c.keptRows, c.keptColumns);
        ASSERT_TRUE(part);
        ASSERT_TRUE(cut);
        EXPECT_EQ(contents(*part), contents(*cut));
        // It stands after its source, and neither the source nor what reads it changed.
        EXPECT_EQ(shortWay->indexOf(u"часть"_s), 1);
        for (int s : { 0, 2 })
            EXPECT_EQ(contents(shortWay->sheet(s)), contents(longWay->sheet(s))) << s;
    }
}

TEST(SheetPart, TakesTheCellsOfTheColumnsTheSourceLoses)
{
    const auto taken = formBook(20);
    const auto copied = formBook(20);
    const std::vector<int> rows = joined(span(2, 3), span(8, 21));
    const std::vector<int> columns = joined(span(2, 3), span(6, 11));
    const Worksheet* part = taken->copySheetPart(u"Лист1"_s, u"Часть"_s, rows, columns, 9);
    ASSERT_TRUE(part);
    EXPECT_EQ(contents(*part), contents(*copied->copySheetPart(u"Лист1"_s, u"Часть"_s, rows, columns)));
    // The source keeps what lies left of the columns taken and every row the part left out; the rest is blank.
    const Worksheet& source = taken->sheet(0);
    const Worksheet& whole = copied->sheet(0);
    for (int r = 1; r <= 22; ++r)
        for (int c = 1; c <= 12; ++c) {
            const bool gone = c >= 9 && c <= 11 && std::count(rows.begin(), rows.end(), r) > 0;
            const auto stored = [&](const Worksheet& sheet) {
                const Cell* cell = sheet.cell(r, c);
                return cell ? sheet.formula(r, c) + cell->value.toString() + u" #"_s + QString::number(cell->style)
                            : QString();
            };
            const Cell* cell = source.cell(r, c);
            if (gone)
                EXPECT_TRUE(!cell || (cell->blank() && cell->style == 0)) << r << "," << c;
            else
                EXPECT_EQ(stored(source), stored(whole)) << r << "," << c;
        }
}

TEST(SheetPart, IsRefusedAnUnknownSourceOrABadName)
{
    const auto book = formBook(10);
    EXPECT_FALSE(book->copySheetPart(u"Нет"_s, u"Часть"_s, { 1 }, { 1 }));
    EXPECT_FALSE(book->copySheetPart(u"Лист1"_s, u"итоги"_s, { 1 }, { 1 }));
    EXPECT_FALSE(book->copySheetPart(u"Лист1"_s, u"a/b"_s, { 1 }, { 1 }));
    EXPECT_EQ(book->sheetCount(), 2);
}

} // namespace
