#include "AccumulativeMonth.h"
#include "common/Rounding.h"
#include "menureq/MenuReqPrintFixture.h"
#include "money/Money.h"
#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "statements/ComparisonStatement.h"
#include "statements/InventoryData.h"
#include "statements/InventoryPrint.h"
#include "statements/TransferWaybill.h"
#include "store/LotBalances.h"
#include "support/PrintedScale.h"

#include <QHash>
#include <cmath>
#include <functional>
#include <iostream>

namespace {

using InventoryTest = AccumulativeMonth;

TEST_F(InventoryTest, BookQuantitiesAreTheLotBalancesAtTheDate)
{
    for (const QDate& date : { QDate(2026, 11, 30), QDate(2026, 12, 3), QDate(2026, 12, 31) }) {
        SCOPED_TRACE(date.toString().toStdString());
        const auto rows = ReadInventoryRows(*db, store, date);
        ASSERT_TRUE(rows);
        QHash<qint64, double> printed;
        for (const InventoryRow& row : *rows)
            printed[row.productId] += row.quantity;
        LotBalanceOptions options;
        options.date = date;
        options.store = store;
        const auto stock = LotBalances(*db).products(options);
        ASSERT_TRUE(stock);
        QHash<qint64, double> books;
        for (const ProductStock& p : *stock)
            if (p.grams != 0)
                books[p.productId] = p.ownUnit.value_or(NAN);
        ASSERT_EQ(printed.keys().size(), books.keys().size());
        for (auto it = books.cbegin(); it != books.cend(); ++it)
            EXPECT_NEAR(printed.value(it.key()), it.value(), 1e-9) << it.key();
    }
    // At the month's end: potato at 35 (the opening lot), at 38 (November's 50 less 1), at 40 (10 less
    // 7,5) and at 50 a kilogram (the gram lot, 2 kg less 0,25); each price is a row of its own.
    const auto rows = ReadInventoryRows(*db, store, QDate(2026, 12, 31));
    ASSERT_TRUE(rows);
    QList<std::pair<double, double>> potatoes;
    for (const InventoryRow& row : *rows)
        if (row.productId == potato)
            potatoes << std::pair { row.price, Rounding::roundEven(row.quantity, 6) };
    const QList<std::pair<double, double>> expected { { 35, 3 }, { 38, 49 }, { 40, 2.5 }, { 50, 1.75 } };
    EXPECT_EQ(potatoes, expected);
}

TEST_F(InventoryTest, SurplusAndShortageAreTheDifferenceAtTheRowsPrice)
{
    InventoryRow row;
    row.price = 45.5;
    row.quantity = 10.0000001;
    row.sum = 455.0000046;
    const struct {
        double actual;
        double surplus, surplusSum, shortage, shortageSum, actualSum;
    } cases[] = {
        // 0,75 x 45,5 = 34,125: a half kopeck up, as the words read it; the actual sum is the book's less it.
        { 9.25, 0, 0, 0.75, 34.13, 420.87 },
        { 12, 2, 91, 0, 0, 546 },
        { 10, 0, 0, 0, 0, 455 },
        { 0, 0, 0, 10, 455, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.actual);
        const ComparisonLine line = CompareCount(row, c.actual);
        EXPECT_DOUBLE_EQ(line.book, 10);
        EXPECT_DOUBLE_EQ(line.bookSum, 455);
        EXPECT_DOUBLE_EQ(line.surplus, c.surplus);
        EXPECT_DOUBLE_EQ(line.surplusSum, c.surplusSum);
        EXPECT_DOUBLE_EQ(line.shortage, c.shortage);
        EXPECT_DOUBLE_EQ(line.shortageSum, c.shortageSum);
        EXPECT_DOUBLE_EQ(line.actualSum, c.actualSum);
    }
    // Two lots of 1 x 0,333 are worth 0,66 in the books, not the 0,67 of 2 x 0,333: the actual sum is the
    // book sum moved by the surplus's and the shortage's, each at the row's price to the kopeck.
    InventoryRow thirds;
    thirds.price = 0.333;
    thirds.quantity = 2;
    thirds.sum = 0.66;
    const struct {
        double actual;
        double surplusSum, shortageSum, actualSum;
    } counted[] = {
        { 2, 0, 0, 0.66 }, // as the books: the sums agree
        { 3, 0.33, 0, 0.99 }, { 2.5, 0.17, 0, 0.83 }, // 0,5 x 0,333 = 0,1665: half a kopeck up
        { 1, 0, 0.33, 0.33 }, { 0, 0, 0.66, 0 }, // nothing found: the whole book sum short
    };
    for (const auto& c : counted) {
        SCOPED_TRACE(c.actual);
        const ComparisonLine line = CompareCount(thirds, c.actual);
        EXPECT_DOUBLE_EQ(line.bookSum, 0.66);
        EXPECT_DOUBLE_EQ(line.surplusSum, c.surplusSum);
        EXPECT_DOUBLE_EQ(line.shortageSum, c.shortageSum);
        EXPECT_DOUBLE_EQ(line.actualSum, c.actualSum);
        EXPECT_DOUBLE_EQ(line.bookSum + line.surplusSum - line.shortageSum, line.actualSum);
    }
    const struct {
        const char* text;
        std::optional<double> count;
    } typed[] = { { "12,5", 12.5 }, { " 7.25 ", 7.25 }, { "0", 0.0 }, { "-1", std::nullopt }, { "", std::nullopt },
        { "два", std::nullopt }, { "1e3", std::nullopt }, { "1\u00A0000", 1000.0 } };
    for (const auto& t : typed)
        EXPECT_EQ(ParseCountedQuantity(t.text), t.count) << t.text;
    // A count whose money at the row's price does not fit is refused, not priced as no surplus at all.
    const CountCheck fits = CheckCountedQuantity(thirds, u"1000000"_s);
    EXPECT_EQ(fits.count, 1000000.0);
    EXPECT_TRUE(fits.refusal.isEmpty());
    const CountCheck huge = CheckCountedQuantity(thirds, u"1000000000000000"_s);
    EXPECT_FALSE(huge.count);
    EXPECT_EQ(huge.refusal, MoneyTooLargeText());
    // A refusal says what is wrong with the text, not only that it should be a number of at least 0.
    const struct {
        QString text;
        QString refusal;
    } refused[] = {
        { u"два"_s, u"\"два\" не число"_s },
        { u"1e3"_s, u"\"1e3\" не число"_s },
        { u"-5"_s, u"\"-5\" меньше 0"_s },
    };
    for (const auto& r : refused) {
        const CountCheck check = CheckCountedQuantity(thirds, r.text);
        EXPECT_FALSE(check.count) << r.text.toStdString();
        EXPECT_EQ(check.refusal,
            u"Фактическое количество продукта \""_s + thirds.name + u"\" не корректно: "_s + r.refusal + u"."_s);
    }
}

TEST_F(InventoryTest, PrintedListsCarryTheBookAndTheCountedFigures)
{
    const QDate date(2026, 12, 31);
    const auto book = sheets::readXlsx(PrintInventoryList(env.session(), store, "Основной", date));
    ASSERT_TRUE(book);
    const sheets::Worksheet& list = book->activeSheet();
    const auto rows = ReadInventoryRows(*db, store, date);
    ASSERT_TRUE(rows);
    int first = 0;
    for (int r = 1; r <= list.lastRow() && first == 0; ++r)
        if (list.value(r, 1).typeId() == QMetaType::Double)
            first = r;
    ASSERT_GT(first, 0);
    double total = 0;
    for (int i = 0; i < static_cast<int>(rows->size()); ++i) {
        EXPECT_EQ(list.value(first + i, 2).toString(), rows->at(i).name);
        EXPECT_DOUBLE_EQ(list.value(first + i, 5).toDouble(), Rounding::roundEven(rows->at(i).quantity, 3));
        EXPECT_FALSE(list.value(first + i, 7).isValid()); // the commission's column stays empty
        total += list.value(first + i, 6).toDouble();
    }
    const int totalRow = first + static_cast<int>(rows->size());
    EXPECT_EQ(list.value(totalRow, 1).toString(), "Итого");
    EXPECT_NEAR(list.value(totalRow, 6).toDouble(), total, 1e-9);
    EXPECT_EQ(list.format(first, 4).numberFormat, PriceFormat);
    EXPECT_EQ(list.format(totalRow, 6).numberFormat, MoneyFormat);

    // The counts: one product short by a kilogram, the rest as the books say.
    std::vector<double> counts = BookCounts(*rows);
    counts[0] -= 1;
    const QString path = PrintComparisonStatement(env.session(), "Основной", date, *rows, counts);
    const auto compared = sheets::readXlsx(path);
    ASSERT_TRUE(compared);
    const sheets::Worksheet& sheet = compared->activeSheet();
    EXPECT_DOUBLE_EQ(sheet.value(first, 11).toDouble(), 1);
    EXPECT_DOUBLE_EQ(sheet.value(first, 12).toDouble(), rows->at(0).price);
    EXPECT_DOUBLE_EQ(sheet.value(totalRow, 12).toDouble(), rows->at(0).price);
    EXPECT_DOUBLE_EQ(sheet.value(totalRow, 10).toDouble(), 0);
    EXPECT_EQ(sheet.format(first, 4).numberFormat, PriceFormat);
    EXPECT_EQ(sheet.format(first, 12).numberFormat, MoneyFormat);
    // Nothing counted was stored: the balances are those of before.
    const auto after = ReadInventoryRows(*db, store, date);
    ASSERT_TRUE(after);
    EXPECT_DOUBLE_EQ(after->at(0).quantity, rows->at(0).quantity);

    if (const auto cells = LibreOfficeCells(path)) {
        EXPECT_EQ(cellOf(*cells, first, 11), "1"); // the first line's shortage
    } else {
        GTEST_SKIP() << "LibreOffice is not installed";
    }
}

TEST_F(InventoryTest, TheWaybillListsThePostedExpensesOfThePeriodAndPrintsOneOfThem)
{
    const auto documents = TransferWaybillDocuments(*db, QDate(2026, 12, 3), QDate(2026, 12, 4));
    ASSERT_TRUE(documents);
    QStringList numbers;
    for (const TransferWaybillDocument& d : *documents)
        numbers << d.number;
    // The draft of the 4th is not offered; the expense of the other store is.
    EXPECT_EQ(numbers, (QStringList { "Р-3", "Р-Я", "Р-4", "Р-О" }));
    EXPECT_EQ(documents->at(1).stores, "Основной");
    EXPECT_EQ(documents->at(3).stores, "Овощной");
    EXPECT_DOUBLE_EQ(documents->at(0).sum, 60 + 40 + 12.5);

    const auto lines = TransferWaybillLines(*db, documents->at(0).id);
    ASSERT_TRUE(lines);
    ASSERT_EQ(lines->size(), 3u);
    // The gram lot in kilograms, as every statement shows the potato, at its price of a kilogram.
    EXPECT_EQ(lines->at(0).product, "Картофель");
    EXPECT_EQ(lines->at(0).unit, "кг");
    EXPECT_DOUBLE_EQ(lines->at(0).sum, 60);
    EXPECT_EQ(lines->at(1).product, "Картофель");
    EXPECT_EQ(lines->at(1).unit, "кг");
    EXPECT_DOUBLE_EQ(lines->at(1).quantity, 0.25);
    EXPECT_DOUBLE_EQ(lines->at(1).price, 50);
    EXPECT_DOUBLE_EQ(lines->at(1).sum, 12.5);

    const auto book = sheets::readXlsx(PrintTransferWaybill(env.session(), documents->at(0), "Терапия"));
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    QStringList texts;
    for (int r = 1; r <= sheet.lastRow(); ++r)
        texts << sheet.value(r, 1).toString();
    EXPECT_TRUE(texts.contains("Получатель: Терапия"));
    EXPECT_TRUE(texts.contains("Отправитель: склад Основной"));
    const int total = static_cast<int>(texts.indexOf("Итого")) + 1;
    ASSERT_GT(total, 0);
    EXPECT_DOUBLE_EQ(sheet.value(total, 6).toDouble(), 112.5);
    EXPECT_TRUE(texts.contains("Всего отпущено на сумму: Сто двенадцать руб. 50 коп."))
        << texts.join("|").toStdString();
}

// Money to the kopeck: each line's sum rounded, the total the sum of the rounded lines, and the words
// the figure's own.
TEST_F(InventoryTest, TheWaybillsTotalIsItsRoundedLinesInFiguresAndWords)
{
    const qint64 carrotLot = lot(potato, 1, Last, r1, 3.35);
    const qint64 beetLot = lot(milk, 1, Last, r1, 1.15);
    const qint64 document = expenseDocument(First.addDays(6), true);
    numberDocument(u"expence_docum"_s, document, u"Р-7"_s);
    expenseLine(document, carrotLot, 0.25); // 0.8375
    expenseLine(document, beetLot, 0.5); // 0.575
    const auto documents = TransferWaybillDocuments(*db, First.addDays(6), First.addDays(6));
    ASSERT_TRUE(documents);
    ASSERT_EQ(documents->size(), 1u);
    const auto book = sheets::readXlsx(PrintTransferWaybill(env.session(), documents->at(0), {}));
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    QStringList texts;
    for (int r = 1; r <= sheet.lastRow(); ++r)
        texts << sheet.value(r, 1).toString();
    const int total = static_cast<int>(texts.indexOf("Итого")) + 1;
    ASSERT_GT(total, 0);
    // 0.84 + 0.58, not 1.4125 rounded.
    EXPECT_DOUBLE_EQ(sheet.value(total - 2, 6).toDouble(), 0.84);
    EXPECT_DOUBLE_EQ(sheet.value(total - 1, 6).toDouble(), 0.58);
    EXPECT_DOUBLE_EQ(sheet.value(total, 6).toDouble(), 1.42);
    EXPECT_EQ(sheet.format(total, 6).numberFormat, "0.00");
    EXPECT_EQ(sheet.text(total, 6), "1,42");
    EXPECT_TRUE(texts.contains("Всего отпущено на сумму: Один руб. 42 коп.")) << texts.join("|").toStdString();
}

// The inventory list, the comparison statement and the waybill as LibreOffice prints them with the fonts
// the setup installs: each at three quarters of its size or more on A4.
TEST_F(InventoryTest, EachFormReadsOnA4AsLibreOfficePrintsIt)
{
    const QDate date(2026, 12, 31);
    const auto rows = ReadInventoryRows(*db, store, date);
    ASSERT_TRUE(rows);
    std::vector<double> counts = BookCounts(*rows);
    counts[0] -= 1;
    const auto documents = TransferWaybillDocuments(*db, QDate(2026, 12, 3), QDate(2026, 12, 4));
    ASSERT_TRUE(documents);
    ASSERT_FALSE(documents->empty());
    const PrintedForms forms {
        { "inventory list", [&] { return PrintInventoryList(env.session(), store, "Основной", date); } },
        { "comparison", [&] { return PrintComparisonStatement(env.session(), "Основной", date, *rows, counts); } },
        { "waybill", [&] { return PrintTransferWaybill(env.session(), documents->at(0), "Терапия"); } },
    };
    ExpectFormsReadableOnA4(forms);
}

} // namespace
