/*
 * Prints store documents (receipts, orders, expenses, write-offs) to xlsx files in a prepared
 * database and checks the result. The fixture sets the rounding rules and the organisation's row,
 * a test fills a StoreDocumentPrint with list lines, and print() completes their money, runs
 * PrintStoreDocument and reads the saved file back, so the checks see what was stored on disk.
 * Most checks address cells by row and column, with product rows starting right below the
 * captions' row and the totals following the last of them. The later tests also pass the file
 * through LibreOffice and look at the text of the printed pages, or skip that part where it is not
 * installed.
 */
#include "documents/StoreDocumentPrint.h"
#include "money/AmountInWords.h"
#include "money/Money.h"
#include "printing/ReportConvention.h"
#include "reference/ReferenceDbTest.h"
#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "sheets/XlsxWriter.h"
#include "support/LibreOffice.h"
#include "support/PrintedScale.h"

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <iostream>

using namespace Qt::StringLiterals;

namespace {

using W = WindowState;

// The fixture holds the data that the expected numbers below depend on: a change to a rounding
// rule or to the organisation's row here changes the results of several tests.
struct StoreDocumentPrintTest : ReferenceDbTest {
    StoreDocumentPrintTest()
    {
        // Rule 1 rounds a quantity up to a whole number, so 1,2 kg prints as 2 and 0,5 kg as 1.
        EXPECT_TRUE(
            Sql::execute(*db, u"UPDATE products SET rule_okr = 1 WHERE id IN (?, ?)"_s, { d.potato, d.carrot }));
        // Rule 4 keeps three decimals: 1000,1234 l of milk prints as 1000.123.
        EXPECT_TRUE(Sql::execute(*db, u"UPDATE products SET rule_okr = 4 WHERE id = ?"_s, { d.milk }));
        // The name holds a line break that must print as one space, giving "Больница № 1". The
        // director's first name is in lower case and the patronymic is NULL, so the printed form
        // must capitalise the initial and add no second one.
        EXPECT_TRUE(Sql::execute(*db, u"UPDATE INF SET Naim = ?, FamDir = 'Петрова', ImDir = 'анна', OtchDir = NULL"_s,
            { u"Больница\r\n№ 1"_s }));
    }

    // A list line as the editor shows it: product, quantity, unit, price; the sum in `sumColumn`.
    static QStringList line(const QString& product, const QString& quantity, const QString& unit, const QString& price,
        const QString& sum, int sumColumn)
    {
        // Thirteen cells leave room for the sum at index 10, as in a receipt's list, or at index
        // 5, as in the others. Cells not set here stay empty strings.
        QStringList cells(13);
        cells[1] = product;
        cells[2] = quantity;
        cells[3] = unit;
        cells[4] = price;
        cells[sumColumn] = sum;
        return cells;
    }

    // The lines' money as the editor's list carries it beside the shown sums (taken here from the sum texts
    // in `sumColumn` where none is given).
    static StoreDocumentPrint withAmounts(StoreDocumentPrint document, int sumColumn)
    {
        // The texts are in the editor's form, so "1 234,50" loses its blank and gets a point
        // before it is read as 1234.50. Text that is no number reads as 0. Amounts given by the
        // test are kept untouched; those built here stand one per line, in the lines' order.
        if (document.amounts.empty())
            for (const QStringList& cells : document.lines)
                document.amounts.push_back(
                    Kopecks::ofSum(QString(cells.value(sumColumn)).remove(u' ').replace(u',', u'.').toDouble()));
        return document;
    }

    // Gives the workbook as read back from the saved file, or null when nothing was printed, so
    // callers assert the result before using it. The path is handed out for tests that need the
    // file itself.
    std::unique_ptr<sheets::Workbook> print(const StoreDocumentPrint& given, QString* path = nullptr)
    {
        // Works on a copy, so the caller's document keeps its empty amounts. A test that adds
        // lines and prints again therefore gets amounts rebuilt for the whole list, not a shorter
        // set left from the previous round.
        const StoreDocumentPrint document = withAmounts(given, given.kind == WindowState::Receipts ? 10 : 5);
        const QString saved = PrintStoreDocument(env.session(), document);
        if (path)
            *path = saved;
        // An empty path means the printing was refused; there is no file to read then.
        if (saved.isEmpty())
            return nullptr;
        return sheets::readXlsx(saved);
    }
};

// Two potato lines with the same unit and price stand next to each other and must become one row,
// followed by the carrots. Three list lines thus give two product rows, 35 and 36, and push the
// totals to 37 and 38.
TEST_F(StoreDocumentPrintTest, AReceiptJoinsAdjacentLinesOfOneProductUnitAndPrice)
{
    StoreDocumentPrint receipt;
    receipt.kind = W::Receipts;
    receipt.id = 5;
    receipt.number = u"П/7"_s;
    receipt.date = QDate(2026, 3, 1);
    receipt.supplier = u"ООО Поставка"_s;
    receipt.lines = { line(u"Картофель"_s, u"10"_s, u"кг"_s, u"80,00"_s, u"800"_s, 10),
        line(u"Картофель"_s, u"5"_s, u"кг"_s, u"80,00"_s, u"400"_s, 10),
        line(u"Морковь"_s, u"2"_s, u"кг"_s, u"90,00"_s, u"180"_s, 10) };
    QString path;
    const auto book = print(receipt, &path);
    ASSERT_TRUE(book);
    // A slash cannot stand in a file name, so "П/7" becomes "П 7" there, while the cell with the
    // number keeps the slash.
    EXPECT_EQ(QFileInfo(path).fileName(), u"Документ Приход №П 7 от 01.03.2026.xlsx"_s);
    const sheets::Worksheet& sheet = book->activeSheet();
    EXPECT_EQ(sheet.value(10, 2), u"Больница № 1"_s);
    EXPECT_EQ(sheet.value(3, 30), u"Петрова А."_s);
    EXPECT_EQ(sheet.value(18, 21), u"П/7"_s);
    EXPECT_EQ(sheet.value(18, 31).toDate(), QDate(2026, 3, 1));
    EXPECT_EQ(sheet.value(20, 9), u"ООО Поставка"_s);

    EXPECT_EQ(sheet.value(35, 2), u"Картофель"_s);
    // The joined row adds the quantities, 10 + 5 = 15, and the sums, 800 + 400 = 1200, while the
    // price stays 80.
    EXPECT_EQ(sheet.value(35, 34), 15.0);
    EXPECT_EQ(sheet.value(35, 19), u"кг"_s);
    EXPECT_EQ(sheet.value(35, 42), 80.0);
    EXPECT_EQ(sheet.value(35, 46), 1200.0);
    EXPECT_EQ(sheet.value(36, 2), u"Морковь"_s);
    EXPECT_EQ(sheet.value(36, 34), 2.0);
    EXPECT_EQ(sheet.value(36, 46), 180.0);
    // Prices and sums print in their formats, the totals too ("1380.00", never "1380").
    for (const auto& [row, column, format] :
        { std::tuple { 35, 42, PriceFormat }, std::tuple { 36, 42, PriceFormat }, std::tuple { 35, 46, MoneyFormat },
            std::tuple { 37, 46, MoneyFormat }, std::tuple { 38, 46, MoneyFormat } })
        EXPECT_EQ(sheet.format(row, column).numberFormat, format) << row << "," << column;
    // Every row but the last wraps its figures.
    EXPECT_TRUE(sheet.format(35, 34).wrap);
    EXPECT_FALSE(sheet.format(36, 34).wrap);
    // The quantity takes up columns 34 to 37 as one merged cell, and the inserted product rows
    // must carry that merge too.
    EXPECT_EQ(sheet.mergeAt(35, 34), (sheets::Range { 35, 34, 35, 37 }));
    // Both total rows show the same figures: 1200 + 180 = 1380 for the money and 15 + 2 = 17 for
    // the quantity, which may be added because both products are in kilograms.
    for (const int row : { 37, 38 }) {
        EXPECT_EQ(sheet.value(row, 46), 1380.0) << row;
        EXPECT_EQ(sheet.value(row, 34), 17.0) << row;
    }
    // The captions stand in row 34, so the sum in words is found at 34 + 9 + 2 = 45.
    EXPECT_EQ(sheet.value(45, 7).toString(),
        *AmountInWords(*db, 1380, true)); // nine rows below the captions' row, moved by two
    // The medium outline has to reach round the product rows: its top edge lies on the first of
    // them, its right edge at column 49 of the last.
    EXPECT_EQ(sheet.edge(35, 2, sheets::Side::Top).weight, sheets::LineWeight::Medium);
    EXPECT_EQ(sheet.edge(36, 49, sheets::Side::Right).weight, sheets::LineWeight::Medium);
    // The template's total rows moved down below the product rows.
    EXPECT_EQ(sheet.value(37, 2), u"Итого:"_s);
    EXPECT_EQ(prompt().messageTexts().last(),
        u"Печатная форма документа выполнена и сохранена в файле \"Документ Приход №П 7 от 01.03.2026.xlsx\" в папке \""_s
            + QDir::toNativeSeparators(QFileInfo(path).absolutePath()) + u"\"."_s);
}

// The printout adds the money each listed line carries, not its shown text read back.
TEST_F(StoreDocumentPrintTest, RowsAddTheLinesMoneyNotTheirText)
{
    StoreDocumentPrint receipt;
    receipt.kind = W::Receipts;
    receipt.id = 5;
    receipt.number = u"П/9"_s;
    receipt.date = QDate(2026, 3, 1);
    // Two lots of 1 x 0,333: each 0,33; joined they are 0,66, not the 0,67 of their quantity at the price.
    receipt.lines = { line(u"Картофель"_s, u"1"_s, u"кг"_s, u"0,333"_s, u"не число"_s, 10),
        line(u"Картофель"_s, u"1"_s, u"кг"_s, u"0,333"_s, QString(), 10) };
    // With amounts given, withAmounts() does not touch them. The sum texts of these lines are
    // unreadable or empty and would count as 0, so 0.66 can come from the amounts alone.
    receipt.amounts = { Kopecks::whole(33), Kopecks::whole(33) };
    const auto book = print(receipt);
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    EXPECT_EQ(sheet.value(35, 46), 0.66);
    // One product row is printed, so the total comes right after it, in row 36.
    EXPECT_EQ(sheet.value(36, 46), 0.66);
}

// Litres, kilograms and eggs are never added: a list of different units has no total quantity, its money
// still adds up.
TEST_F(StoreDocumentPrintTest, TheTotalAddsNoQuantitiesOfDifferentUnits)
{
    StoreDocumentPrint receipt;
    receipt.kind = W::Receipts;
    receipt.id = 5;
    receipt.number = u"П/8"_s;
    receipt.date = QDate(2026, 3, 1);
    receipt.lines = { line(u"Картофель"_s, u"10"_s, u"кг"_s, u"80,00"_s, u"800"_s, 10),
        line(u"Молоко"_s, u"4,5"_s, u"л"_s, u"90,00"_s, u"405"_s, 10) };
    const auto book = print(receipt);
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    // The money is 800 + 405 = 1205. The quantity cell must be empty, neither 0 nor 14.5, the sum
    // of 10 kg and 4,5 l.
    for (const int row : { 37, 38 }) {
        EXPECT_EQ(sheet.value(row, 46), 1205.0) << row;
        EXPECT_FALSE(sheet.value(row, 34).isValid()) << row;
    }
}

// Runs a table of expense lists, each with the quantities and row heights expected after joining
// and rounding.
TEST_F(StoreDocumentPrintTest, RowsFollowTheListAndTheProductsRoundingRules)
{
    struct Case {
        const char* what;
        QList<QStringList> lines;
        // Its length is also the number of product rows expected, so it must match the length of
        // the heights.
        QList<double> quantities; // one per printed row
        QList<double> heights;
    };
    // This name belongs to no product in the database, so no rounding rule is found for it, and it
    // is too long for one line of its cell.
    const QString longName = QString(38, u'я');
    // The order of rounding and adding matters in the third case: 1,2 and 0,5 round up to 2 and 1,
    // which makes 3, whereas rounding their sum of 1,7 would give 2.
    const Case cases[] = {
        { "different prices print apart",
            { line(u"Картофель"_s, u"1"_s, u"кг"_s, u"80"_s, u"80"_s, 5),
                line(u"Картофель"_s, u"2"_s, u"кг"_s, u"81"_s, u"162"_s, 5) },
            { 1, 2 }, { 12, 12 } },
        { "one product split by another prints twice",
            { line(u"Картофель"_s, u"1"_s, u"кг"_s, u"80"_s, u"80"_s, 5),
                line(u"Морковь"_s, u"1"_s, u"кг"_s, u"80"_s, u"80"_s, 5),
                line(u"Картофель"_s, u"1"_s, u"кг"_s, u"80"_s, u"80"_s, 5) },
            { 1, 1, 1 }, { 12, 12, 12 } },
        { "whole units round a fraction up, line by line",
            { line(u"Картофель"_s, u"1,2"_s, u"кг"_s, u"80"_s, u"96"_s, 5),
                line(u"Картофель"_s, u"0,5"_s, u"кг"_s, u"80"_s, u"40"_s, 5) },
            { 3 }, { 12 } },
        { "three decimals by the rule, blanks in figures ignored",
            { line(u"Молоко"_s, u"1 000,1234"_s, u"л"_s, u"80"_s, u"80"_s, 5) }, { 1000.123 }, { 12 } },
        // Two lines of the rows' Calibri 11: 2 x 11 x 1.3 + 2 points.
        { "an unknown product keeps three decimals; a long name takes two lines",
            { line(longName, u"0,0004"_s, u"кг"_s, u"1"_s, u"1"_s, 5) }, { 0.0004 }, { 30.6 } },
    };
    for (const Case& c : cases) {
        StoreDocumentPrint expense;
        expense.kind = W::Expenses;
        expense.id = 3;
        expense.number = u"Р-1"_s;
        expense.date = QDate(2026, 3, 5);
        expense.lines = c.lines;
        const auto book = print(expense);
        ASSERT_TRUE(book) << c.what;
        const sheets::Worksheet& sheet = book->activeSheet();
        const int n = static_cast<int>(c.quantities.size());
        for (int i = 0; i < n; ++i) {
            EXPECT_DOUBLE_EQ(sheet.value(35 + i, 34).toDouble(), c.quantities.at(i)) << c.what << " row " << i;
            EXPECT_DOUBLE_EQ(sheet.rowHeight(35 + i), c.heights.at(i)) << c.what << " row " << i;
        }
        // The total caption must follow directly after n product rows, so a row too many or too
        // few fails here.
        EXPECT_EQ(sheet.value(35 + n, 2), u"Итого:"_s) << c.what;
    }
}

// A write-off takes its rows from the stored spisanie_point records, grouped by product, price and
// reason, and not from the lines of the editor's list. Its table has other columns and starts
// lower, at row 42.
TEST_F(StoreDocumentPrintTest, AWriteOffPrintsItsStoredLinesByProductPriceAndReason)
{
    // The stored number is С-9 and the document below is given С-10, which shows which of the two
    // the header prints.
    const qint64 writeOff
        = insert(u"spisanie"_s, { { u"wdate"_s, u"2026-03-06"_s }, { u"status"_s, 0 }, { u"№docum"_s, u"С-9"_s } });
    const qint64 lot = insert(u"storage"_s,
        { { u"id_product"_s, d.potato }, { u"id_ed_izmer"_s, d.kg }, { u"IDSS"_s, d.store }, { u"quantity"_s, 50 },
            { u"cost"_s, 20.5 }, { u"status"_s, -1 } });
    // Three records with two reasons must give two rows: the two "порча" records join as 1 + 2 =
    // 3, and "бой" stays apart.
    for (const auto& [quantity, why] :
        { std::pair { 1.0, u"порча"_s }, std::pair { 2.0, u"порча"_s }, std::pair { 0.5, u"бой"_s } })
        insert(u"spisanie_point"_s,
            { { u"id_spisanie"_s, writeOff }, { u"id_storage"_s, lot }, { u"quantity"_s, quantity },
                { u"why"_s, why } });
    StoreDocumentPrint document;
    document.kind = W::WriteOffs;
    document.id = writeOff;
    // The header was edited and not stored: the lines are still the stored document's.
    document.number = u"С-10"_s;
    document.date = QDate(2026, 3, 7);
    // The list has one line where the printout has two rows. Its sum is the unrounded quantity at
    // the lot's cost: 3,5 x 20,5 = 71,75.
    document.lines = { line(u"Картофель"_s, u"3,5"_s, u"кг"_s, u"20,5"_s, u"71,75"_s, 5) };
    const auto book = print(document);
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    EXPECT_EQ(sheet.value(18, 21), u"С-10"_s);
    // Reasons sort "бой" before "порча" only by the group; both rows are the potato's.
    QMap<QString, double> byReason;
    // The rows are gathered in a map by reason, so either order of the two passes.
    for (const int row : { 42, 43 }) {
        EXPECT_EQ(sheet.value(row, 2), u"Картофель"_s);
        EXPECT_EQ(sheet.value(row, 42), 20.5);
        byReason.insert(sheet.value(row, 34).toString(), sheet.value(row, 30).toDouble());
        EXPECT_EQ(sheet.mergeAt(row, 34), (sheets::Range { row, 34, row, 41 }));
    }
    // Whole units: 0,5 rounds up to 1.
    EXPECT_EQ(byReason, (QMap<QString, double> { { u"порча"_s, 3.0 }, { u"бой"_s, 1.0 } }));
    // The money does not follow the rounded quantities: 4 x 20.5 would be 82, but the total stays
    // 71.75.
    EXPECT_EQ(sheet.value(44, 46), 71.75);
    // The rounded rows add up to 3 + 1 = 4. In the total row the quantity stands in column 34,
    // which holds the reason in the rows above; there the quantity is in column 30.
    EXPECT_EQ(sheet.value(44, 34), 4.0);
    // The currency's short name is read from the database with the same mark, status -1, rather
    // than written into the expected text.
    const QString currency = LookupValue(db, u"SELECT shnamev FROM valuta WHERE status = -1"_s, u"shnamev"_s).text();
    EXPECT_EQ(sheet.value(48, 18).toString(), u"71,75 "_s + currency);
    EXPECT_EQ(sheet.value(48, 29).toString(), *AmountInWords(*db, 71.75, true));
}

// Each of the two documents lacks one thing: the order has an id but no lines, the write-off has a
// line but no id. The printing must return an empty path, show the message that fits and leave no
// file.
TEST_F(StoreDocumentPrintTest, NothingIsPrintedForAnEmptyOrUnstoredDocument)
{
    StoreDocumentPrint empty;
    empty.kind = W::Orders;
    empty.id = 4;
    StoreDocumentPrint unstored;
    unstored.kind = W::WriteOffs;
    unstored.lines = { line(u"Картофель"_s, u"1"_s, u"кг"_s, u"1"_s, u"1"_s, 5) };
    EXPECT_TRUE(PrintStoreDocument(env.session(), empty).isEmpty());
    EXPECT_TRUE(PrintStoreDocument(env.session(), unstored).isEmpty());
    // The messages are compared as a whole list, so their order must follow the two calls and no
    // further message may appear.
    EXPECT_EQ(prompt().messageTexts(),
        (QStringList { u"Печать невозможна, так как не заполнен документ. Сначала заполните документ информацией, а "
                       u"потом повторите оперцию."_s,
            u"Печать невозможна, так как документ не сохранен. Сохраните документ, а потом повторите операцию."_s }));
    EXPECT_TRUE(QDir(env.folder()).entryList({ u"*.xlsx"_s }).isEmpty());
}

// The order's form differs from the receipt's: its product rows start at 30, and the supplier's
// name is appended to the caption in one cell instead of having a cell of its own.
TEST_F(StoreDocumentPrintTest, AnOrderEndsItsSupplierLineWithTheSupplier)
{
    StoreDocumentPrint order;
    order.kind = W::Orders;
    order.id = 2;
    order.number = u"З-1"_s;
    order.date = QDate(2026, 3, 7);
    order.supplier = u"ООО Поставка"_s;
    order.lines = { line(u"Морковь"_s, u"4"_s, u"кг"_s, u"50"_s, u"200"_s, 5) };
    const auto book = print(order);
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    EXPECT_EQ(sheet.value(5, 2), u"Больница № 1"_s);
    EXPECT_EQ(sheet.value(13, 21), u"З-1"_s);
    EXPECT_EQ(sheet.value(15, 2), u"Поставщик: ООО Поставка"_s);
    EXPECT_EQ(sheet.value(30, 34), 4.0);
    EXPECT_EQ(sheet.value(30, 46), 200.0);
    EXPECT_FALSE(sheet.value(3, 30).isValid()) << "an order names no director";
}

// A user's own template that names rows of its own to repeat keeps them.
TEST_F(StoreDocumentPrintTest, AnOwnTemplateKeepsTheRowsItRepeats)
{
    // The user's template is made from the shipped one, so it has the layout the printing expects
    // and differs only in the rows it repeats.
    const QString shipped = ReportTemplatePath(env.session().folder, u"Документ Расход"_s);
    auto own = sheets::readXlsx(shipped);
    ASSERT_TRUE(own) << shipped.toStdString();
    // Rows 33 to 34 differ from what the printing sets by itself, the captions' row 34 alone, so
    // finding both values unchanged shows that they were kept.
    own->activeSheet().pageSetup().titleFirstRow = 33;
    own->activeSheet().pageSetup().titleLastRow = 34;
    const QString folder = QDir(env.folder()).filePath(u"Шаблоны"_s);
    ASSERT_TRUE(QDir().mkpath(folder));
    // The copy keeps the shipped template's file name inside the "Шаблоны" folder; that is how the
    // printing finds it in place of the shipped one.
    ASSERT_TRUE(sheets::writeXlsx(*own, QDir(folder).filePath(u"Документ Расход.xlsx"_s)));
    StoreDocumentPrint document;
    document.kind = W::Expenses;
    document.id = 3;
    document.number = u"Р-1"_s;
    document.date = QDate(2026, 3, 6);
    document.lines = { line(u"Морковь"_s, u"2"_s, u"кг"_s, u"90,00"_s, u"180,00"_s, 5) };
    const auto book = print(document);
    ASSERT_TRUE(book);
    EXPECT_EQ(book->activeSheet().pageSetup().titleFirstRow, 33);
    EXPECT_EQ(book->activeSheet().pageSetup().titleLastRow, 34);
}

// A product's name longer than its cell wraps there, its row as tall as its lines: on paper every name
// reads whole, the short one on a row of its own height.
TEST_F(StoreDocumentPrintTest, ALongProductNameReadsWholeOnPaper)
{
    // The names grow in length so that each needs more lines than the one before, which lets the
    // heights of the three rows be compared strictly.
    const QStringList names { u"Картофель"_s, u"Картофель свежий, урожай 2026 года"_s,
        u"Масло сливочное крестьянское несоленое высшего сорта 72,5 %, в пачках по 180 г"_s };
    for (const W kind : { W::Receipts, W::Expenses }) {
        const StoreDocumentGrid grid = StoreDocumentGridOf(kind);
        SCOPED_TRACE(grid.kindWord.toStdString());
        StoreDocumentPrint document;
        document.kind = kind;
        document.id = 3;
        document.number = u"Д-1"_s;
        document.date = QDate(2026, 3, 6);
        for (const QString& name : names)
            document.lines << line(name, u"2"_s, u"кг"_s, u"20,50"_s, u"41,00"_s, kind == W::Receipts ? 10 : 5);
        QString path;
        const auto book = print(document, &path);
        ASSERT_TRUE(book);
        const sheets::Worksheet& sheet = book->activeSheet();
        EXPECT_LT(sheet.rowHeight(grid.baseRow + 1), sheet.rowHeight(grid.baseRow + 2));
        EXPECT_LT(sheet.rowHeight(grid.baseRow + 2), sheet.rowHeight(grid.baseRow + 3));
        const auto pages = LibreOfficePrintedPages(path, PrintedText::Drawn);
        if (!pages)
            GTEST_SKIP() << "LibreOffice is not installed";
        // A wrapped name comes back with line breaks inside it. Joining the pages and reducing all
        // white space to single blanks lets the whole name be found again.
        const QString all = pages->join(u' ').simplified();
        for (const QString& name : names)
            EXPECT_TRUE(all.contains(name)) << name.toStdString() << "\n" << all.toStdString();
    }
}

// Whatever the number of lines, the page that holds the totals, the sum in words and the signatures holds
// two lines of the table or more: the first number of lines that takes the closing rows off the first page
// takes two lines with them, and LibreOffice prints the pages the program broke.
TEST_F(StoreDocumentPrintTest, TheClosingRowsNeverStandAloneOnAPage)
{
    // These are the kinds whose printed rows come from document.lines, so adding a line to the
    // list adds a row to the table.
    for (const W kind : { W::Receipts, W::Orders, W::Expenses }) {
        const StoreDocumentGrid grid = StoreDocumentGridOf(kind);
        SCOPED_TRACE(grid.kindWord.toStdString());
        StoreDocumentPrint document;
        document.kind = kind;
        document.id = 3;
        document.number = u"Д-12"_s;
        document.date = QDate(2026, 3, 6);
        document.supplier = u"ООО Поставка"_s;
        const int sum = kind == W::Receipts ? 10 : 5;
        QString broken;
        // The list grows by one line per round until the program breaks the page for the first
        // time. The number in each name keeps neighbouring lines from joining, so n lines give n
        // rows.
        for (int n = 1; n <= 60 && broken.isEmpty(); ++n) {
            document.lines << line(
                u"Картофель "_s + QString::number(n), u"12,5"_s, u"кг"_s, u"20,50"_s, u"256,25"_s, sum);
            QString path;
            const auto book = print(document, &path);
            ASSERT_TRUE(book);
            // A break is the number of the last row above it. With the captions in row 34 and 20
            // lines, the last line is in row 54, and a break at 52 leaves rows 53 and 54, two
            // lines, for the next page.
            const std::vector<int>& breaks = book->activeSheet().pageSetup().rowBreaks;
            if (breaks.empty())
                continue;
            broken = path;
            // The lines on the last page.
            EXPECT_GE(grid.baseRow + n - breaks.back(), 2) << n << " lines";
        }
        // Fails if even 60 lines fitted without a break, as nothing would have been checked then.
        ASSERT_FALSE(broken.isEmpty());
        const auto pages = LibreOfficePrintedPages(broken);
        if (!pages)
            GTEST_SKIP() << "LibreOffice is not installed";
        // The program set the break for two pages; a third page would mean that LibreOffice broke
        // the sheet at a place of its own.
        ASSERT_EQ(pages->size(), 2);
        EXPECT_TRUE(pages->at(1).contains(u"Картофель"_s)) << pages->at(1).toStdString();
    }
}

// Each kind of document of fifty rows as LibreOffice prints it with the fonts the setup installs: at three
// quarters of its size or more on A4, the line table's captions heading every page.
TEST_F(StoreDocumentPrintTest, EveryKindReadsOnA4AsLibreOfficePrintsIt)
{
    constexpr int Lines = 50;
    const qint64 writeOff
        = insert(u"spisanie"_s, { { u"wdate"_s, u"2026-03-06"_s }, { u"status"_s, 0 }, { u"№docum"_s, u"С-9"_s } });
    const qint64 lot = insert(u"storage"_s,
        { { u"id_product"_s, d.potato }, { u"id_ed_izmer"_s, d.kg }, { u"IDSS"_s, d.store }, { u"quantity"_s, 500 },
            { u"cost"_s, 20.5 }, { u"status"_s, -1 } });
    // Each reason prints a row of its own.
    for (int i = 1; i <= Lines; ++i)
        insert(u"spisanie_point"_s,
            { { u"id_spisanie"_s, writeOff }, { u"id_storage"_s, lot }, { u"quantity"_s, 2 },
                { u"why"_s, u"порча "_s + QString::number(i) } });
    QStringList paths;
    for (const W kind : { W::Receipts, W::Orders, W::WriteOffs, W::Expenses }) {
        const StoreDocumentGrid grid = StoreDocumentGridOf(kind);
        SCOPED_TRACE(grid.kindWord.toStdString());
        StoreDocumentPrint document;
        document.kind = kind;
        // The write-off needs the id of the record stored above, since its rows are read from
        // there. For the other kinds the list is enough.
        document.id = kind == W::WriteOffs ? writeOff : 3;
        document.number = u"Д-12"_s;
        document.date = QDate(2026, 3, 6);
        document.supplier = u"ООО Поставка овощей и фруктов"_s;
        const int sum = kind == W::Receipts ? 10 : 5;
        // For the write-off these lines only make the list non-empty. For the others the number in
        // the name keeps all fifty rows apart.
        for (int i = 1; i <= Lines; ++i)
            document.lines << line(u"Картофель свежий продовольственный, партия "_s + QString::number(i), u"12,5"_s,
                u"кг"_s, u"20,50"_s, u"256,25"_s, sum);
        QString path;
        const auto book = print(document, &path);
        ASSERT_TRUE(book);
        paths << path;
        const sheets::Worksheet& sheet = book->activeSheet();
        // First and last repeated row are the same: the captions' row alone heads the following
        // pages.
        EXPECT_EQ(sheet.pageSetup().titleFirstRow, grid.baseRow);
        EXPECT_EQ(sheet.pageSetup().titleLastRow, grid.baseRow);
        EXPECT_EQ(sheet.text(grid.baseRow, 2), u"Наименование продукта"_s);
        const auto pages = LibreOfficePrintedPages(path);
        if (!pages)
            GTEST_SKIP() << "LibreOffice is not installed";
        // With a single page the check of the repeated captions would prove nothing, so fifty rows
        // must run over to a second one.
        ASSERT_GE(pages->size(), 2);
        for (const QString& page : *pages)
            EXPECT_TRUE(page.contains(u"Наименование продукта"_s)) << page.toStdString();
    }
    // Measured against the font their lines carry: the workbook's Calibri 11, not the templates' Arial 9.
    ExpectReadableOnA4(paths, {}, OwnBodyFont);
}

} // namespace
