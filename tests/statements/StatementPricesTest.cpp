// What the store's statements print of a product's lots and movements: a price no delivery had is said to
// be an average, and a supplier's whole name reads in the book of material values.
#include "StatementsFixture.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "statements/MaterialBook.h"
#include "statements/StockStatements.h"
#include "statements/StockStatementsForm.h"

#include <gtest/gtest.h>

namespace {

// The first cell of the sheet whose text contains `text`: (row, column), or (0, 0).
std::pair<int, int> cellWith(const sheets::Worksheet& sheet, const QString& text)
{
    for (int r = 1; r <= sheet.lastRow(); ++r)
        for (int c = 1; c <= sheet.lastColumn(); ++c)
            if (sheet.text(r, c).contains(text))
                return { r, c };
    return { 0, 0 };
}

using StatementPricesTest = StatementsTest;

// Potato lies in lots at 20 and at 30 on 1 March: the balances print their average, which no delivery
// had, and say so under the table as the other statements do; eggs of one lot print their own price.
TEST_F(StatementPricesTest, TheBalancesAtADateSayAnAveragedPriceIsOne)
{
    const QString path = PrintBalancesAtDate(env.session(), store, march1);
    ASSERT_FALSE(path.isEmpty());
    const auto book = sheets::readXlsx(path);
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    const auto note = cellWith(sheet, StockStatementsForm::AveragePriceNote);
    ASSERT_GT(note.first, 0);
    const auto potatoRow = cellWith(sheet, u"Картофель"_s).first;
    ASSERT_GT(potatoRow, 0);
    EXPECT_GT(note.first, potatoRow);
    // 2 kg at 20 and 10 kg at 30.
    EXPECT_DOUBLE_EQ(sheet.value(potatoRow, 5).toDouble(), 28.33);
}

// Two suppliers alike in their first words: each name wraps within its column, its row as tall as its
// lines, rather than running on under the next cell and being cut there.
TEST_F(StatementPricesTest, TheBookOfMaterialValuesPrintsASuppliersWholeName)
{
    const QString name = u"Общество с ограниченной ответственностью «Молочный комбинат Северный»"_s;
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE supplier SET sname = ? WHERE id = ?"_s, { name, supplierB }));
    const QString path = PrintMaterialBook(env.session(), { { march1, march31, store, std::nullopt } });
    ASSERT_FALSE(path.isEmpty());
    const auto book = sheets::readXlsx(path);
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    const auto [row, column] = cellWith(sheet, u"Северный"_s);
    ASSERT_GT(row, 0);
    EXPECT_EQ(sheet.text(row, column), name);
    EXPECT_TRUE(sheet.format(row, column).wrap);
    EXPECT_GE(sheet.rowHeight(row), 2 * 12.75);
}

} // namespace
