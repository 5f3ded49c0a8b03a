// A form too wide for one page: each page across after the first on a sheet of its own, with the
// products its columns show a figure of and the sums reading their figures where they went.
#include "menureq/MenuReqPrintData.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace menureqprint;

namespace {

// Under the form's own head, a table's head of two rows over a product's name and unit, four dish columns
// and a total; three products of two rows each. The pages across: the names with the first two dishes, the last two
// dishes, the total. Product 1 is in dishes 1 and 3, product 2 in dish 2 only, product 3 in dish 4.
struct WideForm {
    sheets::Workbook book;
    sheets::Worksheet& sheet = book.activeSheet();

    WideForm()
    {
        const QStringList head { u"Продукт"_s, u"Ед."_s, u"Д1"_s, u"Д2"_s, u"Д3"_s, u"Д4"_s, u"Итого"_s };
        for (int c = 1; c <= 7; ++c) {
            sheet.setValue(1, c, head.at(c - 1));
            sheet.setValue(2, c, c);
        }
        const struct {
            QString name;
            std::vector<std::pair<int, double>> figures;
        } products[] {
            { u"Вода"_s, { { 3, 1 }, { 5, 2 } } },
            { u"Изюм"_s, { { 4, 3 } } },
            { u"Яйцо"_s, { { 6, 4 } } },
        };
        int row = 3;
        for (const auto& product : products) {
            sheet.setValue(row, 1, product.name);
            sheet.setValue(row, 2, u"кг"_s);
            sheet.merge({ row, 1, row + 1, 1 });
            for (const auto& [column, figure] : product.figures) {
                sheet.setValue(row, column, figure);
                sheet.setValue(row + 1, column, figure * 10);
            }
            for (const int r : { row, row + 1 })
                EXPECT_TRUE(sheet.setFormulaLocal(r, 7, u"=R%1C3+R%1C4+R%1C5+R%1C6"_s.arg(r)));
            row += 2;
        }
        sheet.setValue(10, 2, u"Бухгалтер"_s);
        // Above the table, the form's own head in the columns every page across repeats.
        EXPECT_TRUE(sheet.insertRows(1));
        sheet.setValue(1, 1, u"Коды категорий"_s);
        sheets::PageSetup& page = sheet.pageSetup();
        page.columnBreaks = { 4, 6 };
        page.titleFirstColumn = 1;
        page.titleLastColumn = 2;
        page.header = u"Меню-требование № 12"_s;
    }

    double computed(const sheets::Worksheet& on, int row, int column) const
    {
        const auto value = book.computed(on, row, column);
        EXPECT_TRUE(value) << on.name().toStdString() << " R" << row << "C" << column;
        return value ? value->toDouble() : -1;
    }
};

TEST(MenuReqPagesAcross, EveryLaterPageAcrossHasASheetOfTheProductsItShows)
{
    WideForm form;
    const auto made = PrintPagesAcrossOnSheets(form.sheet, 2, 3, { 4, 6, 8 }, 7);
    ASSERT_TRUE(made);
    ASSERT_EQ(made->size(), 2U);
    ASSERT_EQ(form.book.sheetCount(), 3);
    EXPECT_EQ(form.book.sheet(1).name(), u"Лист1 (2)"_s);
    EXPECT_EQ(form.book.sheet(2).name(), u"Лист1 (3)"_s);

    // The form's sheet keeps its head, the first page across and the signatures.
    EXPECT_EQ(form.sheet.lastColumn(), 4);
    EXPECT_TRUE(form.sheet.pageSetup().columnBreaks.empty());
    EXPECT_EQ(form.sheet.text(1, 1), u"Коды категорий"_s);
    EXPECT_EQ(form.sheet.text(11, 2), u"Бухгалтер"_s);

    // The dishes 3 and 4: the table's head, not the form's, then the products 1 and 3 only, under the names
    // and units.
    const sheets::Worksheet& dishes = form.book.sheet(1);
    EXPECT_EQ(dishes.text(1, 1), u"Продукт"_s);
    EXPECT_EQ(dishes.text(1, 3), u"Д3"_s);
    EXPECT_EQ(dishes.text(1, 4), u"Д4"_s);
    EXPECT_EQ(dishes.lastColumn(), 4);
    EXPECT_EQ(dishes.lastRow(), 6);
    EXPECT_EQ(dishes.text(3, 1), u"Вода"_s);
    EXPECT_EQ(dishes.value(3, 3).toDouble(), 2);
    EXPECT_EQ(dishes.text(5, 1), u"Яйцо"_s);
    EXPECT_EQ(dishes.value(6, 4).toDouble(), 40);
    EXPECT_TRUE(dishes.mergeAt(5, 1).has_value());
    EXPECT_EQ(dishes.pageSetup().titleFirstRow, 1);
    EXPECT_EQ(dishes.pageSetup().titleLastRow, 2);
    EXPECT_EQ(dishes.pageSetup().header, u"Меню-требование № 12"_s);
    EXPECT_TRUE(dishes.pageSetup().columnBreaks.empty());

    // The totals: every product, each sum reading its figures on the sheets they went to.
    const sheets::Worksheet& totals = form.book.sheet(2);
    EXPECT_EQ(totals.lastColumn(), 3);
    EXPECT_EQ(totals.text(1, 3), u"Итого"_s);
    ASSERT_EQ(totals.lastRow(), 8);
    const double expected[] = { 3, 30, 3, 30, 4, 40 };
    for (int r = 3; r <= 8; ++r)
        EXPECT_EQ(form.computed(totals, r, 3), expected[r - 3]) << r;
}

TEST(MenuReqPagesAcross, AFormOfOnePageAcrossStaysOnItsSheet)
{
    WideForm form;
    form.sheet.pageSetup().columnBreaks.clear();
    const auto made = PrintPagesAcrossOnSheets(form.sheet, 2, 3, { 4, 6, 8 }, 7);
    ASSERT_TRUE(made);
    EXPECT_TRUE(made->empty());
    EXPECT_EQ(form.book.sheetCount(), 1);
    EXPECT_EQ(form.sheet.lastColumn(), 7);
}

} // namespace
