#include "reference/StockPrintouts.h"
#include "ReferenceDbTest.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "support/GoldenFile.h"
#include "support/JournalPages.h"
#include "support/LibreOffice.h"

#include <QFileInfo>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

using StockPrintoutsTest = ReferenceDbTest;

// The rows of the table from `first` on, as far as column 1 holds row numbers: the texts or numbers of
// columns from..to.
QList<QVariantList> tableRows(const sheets::Worksheet& sheet, int first, int from, int to)
{
    QList<QVariantList> rows;
    for (int row = first; sheet.value(row, 1).typeId() == QMetaType::Double; ++row) {
        QVariantList cells;
        for (int c = from; c <= to; ++c)
            cells << sheet.value(row, c);
        rows << cells;
    }
    return rows;
}

int rowOf(const sheets::Worksheet& sheet, int column, const QString& text)
{
    for (int row = 1; row <= sheet.lastRow(); ++row)
        if (sheet.value(row, column).toString() == text)
            return row;
    return 0;
}

TEST_F(StockPrintoutsTest, TheMovementJournalCountsPostedDocumentsInTheProductsUnit)
{
    const QString path = PrintStockMovements(env.session(), d.store, u"Основной"_s, { d.potato }, QDate(2026, 12, 31));
    const auto book = sheets::readXlsx(path);
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    const int captions = rowOf(sheet, 2, u"Дата"_s);
    ASSERT_GT(captions, 0);
    EXPECT_EQ(sheet.value(captions - 1, 1), u"Продукт: Картофель, ед. изм.: кг"_s);
    // The opening lot of 500 g, the receipt of 10 kg, the posted issue of 1,2344 kg; the draft write-off
    // moves nothing.
    const QList<QVariantList> expected {
        { u"Начальный остаток"_s, 0.5, QVariant(), 0.5 },
        { u"Приход № П-1"_s, 10.0, QVariant(), 10.5 },
        { u"Расход № Р-1"_s, QVariant(), 1.234, 9.266 },
    };
    EXPECT_EQ(tableRows(sheet, captions + 1, 3, 6), expected);
    EXPECT_EQ(sheet.value(captions + 1, 2).toDate(), QDate(2026, 2, 1));
    const int total = captions + 4;
    EXPECT_EQ(sheet.value(total, 1), u"Итого"_s);
    EXPECT_EQ(sheet.value(total, 6), 9.266);

    // Up to a day before the issue.
    const auto earlier
        = sheets::readXlsx(PrintStockMovements(env.session(), d.store, u"Основной"_s, { d.potato }, QDate(2026, 3, 4)));
    ASSERT_TRUE(earlier);
    EXPECT_EQ(tableRows(earlier->activeSheet(), captions + 1, 3, 3).size(), 2);
}

// Tea kept in packs, received as 10 packs and as 1.2 kg: packs are never added to grams; the kilograms
// have a section of their own.
TEST_F(StockPrintoutsTest, TheMovementJournalKeepsUnitsThatDoNotConvertApart)
{
    const qint64 pack = insert(u"ed_izmer"_s, { { u"ename"_s, u"упак"_s }, { u"koef"_s, 0 } });
    const qint64 tea = insert(u"products"_s, { { u"pname"_s, u"Чай"_s }, { u"id_ed_izmer"_s, pack } });
    for (const auto& [unit, quantity] : { std::pair { pack, 10.0 }, std::pair { d.kg, 1.2 } })
        insert(u"storage"_s,
            { { u"id_product"_s, tea }, { u"id_ed_izmer"_s, unit }, { u"IDSS"_s, d.store }, { u"quantity"_s, quantity },
                { u"cost"_s, 100 }, { u"status"_s, -1 }, { u"rddate"_s, u"2026-02-01"_s } });
    const auto book
        = sheets::readXlsx(PrintStockMovements(env.session(), d.store, u"Основной"_s, { tea }, QDate(2026, 12, 31)));
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    QList<std::pair<QString, double>> sections;
    for (int row = 1; row <= sheet.lastRow(); ++row)
        if (sheet.value(row, 1).toString().startsWith(u"Продукт: "_s))
            sections << std::pair { sheet.value(row, 1).toString(), sheet.value(row + 2, 4).toDouble() };
    const QList<std::pair<QString, double>> expected { { u"Продукт: Чай, ед. изм.: упак"_s, 10.0 },
        { u"Продукт: Чай, ед. изм.: кг"_s, 1.2 } };
    EXPECT_EQ(sections, expected);
}

// Two products of 70 lots each run over pages: every page a table continues begins with its product line,
// said to be continued, and its captions; no page ends with a product line or captions; the signature goes
// over with rows of the last table; every page names the journal's store and day.
TEST_F(StockPrintoutsTest, EveryPageOfTheMovementJournalNamesItsProductAndItsCaptions)
{
    for (int k = 0; k < 70; ++k)
        for (const qint64 product : { d.potato, d.milk })
            insert(u"storage"_s,
                { { u"id_product"_s, product }, { u"id_ed_izmer"_s, d.kg }, { u"IDSS"_s, d.store },
                    { u"quantity"_s, 1 }, { u"cost"_s, 10 }, { u"status"_s, -1 }, { u"rddate"_s, u"2026-02-01"_s } });
    const QString path
        = PrintStockMovements(env.session(), d.store, u"Основной"_s, { d.potato, d.milk }, QDate(2026, 12, 31));
    const auto book = sheets::readXlsx(path);
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    EXPECT_EQ(sheet.pageSetup().header,
        u"Журнал учета движения товаров на складе, склад: Основной, по состоянию на 31.12.2026"_s);
    ASSERT_GE(sheet.pageSetup().rowBreaks.size(), 2U);
    ExpectProductTablesOnEveryPage(sheet, path, { u"Продукт: "_s, u"Дата"_s, u"31.12.2026"_s });
}

// The whole form as saved and read back: a change of its layout shows as the lines it changes.
TEST_F(StockPrintoutsTest, TheBalancesAtADateAreLaidOutAsReviewed)
{
    const auto book = sheets::readXlsx(PrintStockBalances(env.session(), d.store, u"Основной"_s, QDate(2026, 3, 6)));
    ASSERT_TRUE(book);
    EXPECT_TRUE(MatchesGolden(DumpWorkbook(*book), u"reference/golden/Остатки продуктов на дату.txt"_s));
}

TEST_F(StockPrintoutsTest, BalancesAtADateArePricedByTheirLots)
{
    // A milk lot issued to its end as 0.1 + 0.2 of 0.3, which binary sums overshoot: not printed.
    const qint64 milkLot = insert(u"storage"_s,
        { { u"id_product"_s, d.milk }, { u"id_ed_izmer"_s, d.kg }, { u"IDSS"_s, d.store }, { u"quantity"_s, 0.3 },
            { u"cost"_s, 80 }, { u"status"_s, -1 }, { u"rddate"_s, u"2026-02-01"_s } });
    const qint64 issue = insert(u"expence_docum"_s, { { u"ddate"_s, u"2026-02-10"_s }, { u"status"_s, -1 } });
    for (const double quantity : { 0.1, 0.2 })
        insert(u"expense"_s,
            { { u"id_storage"_s, milkLot }, { u"quantity"_s, quantity }, { u"id_expence_docum"_s, issue } });
    struct Case {
        QDate date;
        QList<QVariantList> rows; // product, unit, price, balance, sum
        double total;
    };
    const Case cases[] = {
        { QDate(2026, 2, 15), { { u"Картофель"_s, u"г"_s, 0.2, 500.0, 100.0 } }, 100 },
        { QDate(2026, 3, 6),
            // A lot's worth is money: its amount less the amounts issued from it, to the kopeck.
            { { u"Картофель"_s, u"г"_s, 0.2, 500.0, 100.0 }, { u"Картофель"_s, u"кг"_s, 118.0, 8.766, 1034.34 } },
            1134.34 },
    };
    for (const Case& c : cases) {
        const auto book = sheets::readXlsx(PrintStockBalances(env.session(), d.store, u"Основной"_s, c.date));
        ASSERT_TRUE(book);
        const sheets::Worksheet& sheet = book->activeSheet();
        const int captions = rowOf(sheet, 2, u"Продукт"_s);
        ASSERT_GT(captions, 0);
        QList<QVariantList> rows;
        for (QVariantList cells : tableRows(sheet, captions + 1, 2, 7)) {
            cells.removeAt(2); // the lot's day
            rows << cells;
        }
        EXPECT_EQ(rows, c.rows) << c.date.toString().toStdString();
        EXPECT_EQ(sheet.value(captions + 1 + static_cast<int>(c.rows.size()), 7), c.total);
    }
    EXPECT_TRUE(PrintStockBalances(env.session(), 0, {}, QDate(2026, 3, 6)).isEmpty());
    EXPECT_EQ(prompt().messageTexts().last(), u"Выберите склад, остатки которого нужно распечатать."_s);
}

} // namespace

namespace {

// A store named at length and a product of a hyphen and a long word: the balances and the movements journal are
// saved under a name the file system takes and print the store's name whole, and the balances raise the
// product's row for every line its name prints on: "Какао-" on one, the long word broken over the next, at
// the most the column's width of letters a line.
TEST_F(StockPrintoutsTest, ALongStoreNameAndAHyphenatedProductPrintWhole)
{
    const QString storeName = u"Склад продуктов питания пищеблока главного корпуса (кладовая сухих продуктов и "
                              u"холодильные камеры)"_s;
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE STORAGES SET name = ? WHERE IDSS = ?"_s, { storeName, d.store }));
    const QString cocoa = u"Какао-порошоквысшегосортаалкализованныйрастворимый"_s;
    const qint64 product = insert(u"products"_s, { { u"pname"_s, cocoa }, { u"id_ed_izmer"_s, d.kg } });
    insert(u"storage"_s,
        { { u"id_product"_s, product }, { u"id_ed_izmer"_s, d.kg }, { u"IDSS"_s, d.store }, { u"quantity"_s, 2 },
            { u"cost"_s, 450 }, { u"status"_s, -1 }, { u"rddate"_s, u"2026-02-01"_s } });
    const QDate date(2026, 3, 6);
    const QString balances = PrintStockBalances(env.session(), d.store, storeName, date);
    const QString movements = PrintStockMovements(env.session(), d.store, storeName, { product }, date);
    for (const QString& path : { balances, movements }) {
        ASSERT_FALSE(path.isEmpty()) << prompt().messageTexts().join(u'\n').toStdString();
        EXPECT_LE(QFileInfo(path).fileName().toUtf8().size(), 255);
        const auto book = sheets::readXlsx(path);
        ASSERT_TRUE(book);
        bool named = false;
        book->activeSheet().forEachCell(
            [&](int, int, const sheets::Cell& cell) { named = named || cell.value.toString().contains(storeName); });
        EXPECT_TRUE(named) << path.toStdString();
    }
    const auto book = sheets::readXlsx(balances);
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    const int row = rowOf(sheet, 2, cocoa);
    ASSERT_GT(row, 0);
    const sheets::Range cell = sheet.mergeAt(row, 2).value_or(sheets::Range::cell(row, 2));
    double width = 0;
    for (int c = cell.left; c <= cell.right; ++c)
        width += sheet.columnWidth(c);
    const double holds = width - 1;
    ASSERT_LT(holds, cocoa.size());
    const int lines = 1 + static_cast<int>(std::ceil((cocoa.size() - 6) / holds));
    double height = 0;
    for (int r = cell.top; r <= cell.bottom; ++r)
        height += sheet.rowHeight(r);
    EXPECT_GE(height, lines * 11.0) << lines;
}

} // namespace
