#include "AccumulativeMonth.h"
#include "common/Rounding.h"
#include "menureq/MenuReqPrintFixture.h"
#include "printing/ReportConvention.h"
#include "sheets/PageLayout.h"
#include "sheets/WholeFigures.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "sheets/XlsxWriter.h"
#include "statements/AccumulativeData.h"
#include "statements/AccumulativePrint.h"
#include "statements/StockJournal.h"
#include "support/LibreOffice.h"
#include "support/PaperModel.h"
#include "support/PrintedScale.h"

#include <QHash>
#include <QRectF>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <iostream>
#include <map>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

using AccumulativeTest = AccumulativeMonth;

struct Expected {
    QString product;
    QString unit;
    double quantity;
    double sum;
};

AccumulativeRequest month(bool expense, qint64 store)
{
    AccumulativeRequest r;
    r.expense = expense;
    r.from = QDate(2026, 12, 1);
    r.to = QDate(2026, 12, 31);
    r.store = store;
    return r;
}

TEST_F(AccumulativeTest, TotalsPerProductAreThePostedDocumentsOfThePeriodInTheProductsUnit)
{
    const struct {
        const char* name;
        bool expense;
        QList<Expected> products;
        QStringList documents;
        double sum;
    } cases[] = {
        { "receipt", false, { { "Картофель", "кг", 12, 500 }, { "Молоко", "кг", 5, 400 }, { "Яйцо", "шт", 100, 900 } },
            { "Приход № П-1", "Приход № П-2" }, 1800 },
        { "expense", true,
            { { "Картофель", "кг", 7.75, 312.5 }, { "Молоко", "кг", 2.5, 200 }, { "Яйцо", "шт", 30, 270 } },
            { "Меню-требование № 10", "Меню-требование № 11", "Меню-требование № 12", "Расход № Р-Я",
                "Меню-требование № 13", "Меню-требование № 14" },
            782.5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = ReadAccumulativeStatement(*db, month(c.expense, store));
        ASSERT_TRUE(data);
        QList<Expected> products;
        for (const AccumulativeProduct& p : data->products)
            products << Expected { p.name, p.unit, Rounding::roundEven(p.quantity, 6), Rounding::roundEven(p.sum, 6) };
        ASSERT_EQ(products.size(), c.products.size());
        for (int i = 0; i < products.size(); ++i) {
            EXPECT_EQ(products[i].product, c.products[i].product);
            EXPECT_EQ(products[i].unit, c.products[i].unit);
            EXPECT_DOUBLE_EQ(products[i].quantity, c.products[i].quantity) << i;
            EXPECT_DOUBLE_EQ(products[i].sum, c.products[i].sum) << i;
        }
        QStringList documents;
        double rowSums = 0;
        for (const AccumulativeRow& row : data->rows) {
            documents << row.document;
            rowSums += row.sum;
        }
        EXPECT_EQ(documents, c.documents);
        EXPECT_DOUBLE_EQ(data->sum, c.sum);
        EXPECT_DOUBLE_EQ(rowSums, c.sum);
    }
    // The receipts name their suppliers; one product alone keeps only its column.
    const auto receipts = ReadAccumulativeStatement(*db, month(false, store));
    ASSERT_TRUE(receipts);
    EXPECT_EQ(receipts->rows[0].supplier, "Ферма");
    EXPECT_EQ(receipts->rows[1].supplier, "Молокозавод");
    AccumulativeRequest eggs = month(true, store);
    eggs.product = egg;
    const auto eggData = ReadAccumulativeStatement(*db, eggs);
    ASSERT_TRUE(eggData);
    ASSERT_EQ(eggData->products.size(), 1u);
    EXPECT_EQ(eggData->rows.size(), 1u);
    EXPECT_DOUBLE_EQ(eggData->sum, 270);
}

TEST_F(AccumulativeTest, EveryStatementCountsTheSameLinesInTheSameUnits)
{
    // Tea kept in packs without a weight, received as 1.2 kg at 500 a kilogram, 0.3 kg issued on the 4th: its
    // kilograms are a row of their own, never grams of a product kept in packs;
    // and 2 kg of a draft receipt's milk lot issued by a posted expense, which moves nothing.
    const qint64 pack = InsertRow(*db, u"ed_izmer"_s, { { u"ename"_s, u"упак"_s }, { u"koef"_s, 0 } });
    const qint64 tea = InsertRow(*db, u"products"_s, { { u"pname"_s, u"Чай"_s }, { u"id_ed_izmer"_s, pack } });
    const qint64 teaLot = lotIn(tea, kg, 1.2, r1, 500);
    // Biscuits kept and received in packs: 5 packs, 2 issued.
    const qint64 biscuits = InsertRow(*db, u"products"_s, { { u"pname"_s, u"Печенье"_s }, { u"id_ed_izmer"_s, pack } });
    const qint64 biscuitLot = lotIn(biscuits, pack, 5, r1, 60);
    const qint64 draftMilk = lot(milk, 3, Last, receipt(First.addDays(3), false), 90);
    const qint64 fourth = expenseDocument(First.addDays(3), true);
    numberDocument(u"expence_docum"_s, fourth, u"Р-4"_s);
    expenseLine(fourth, teaLot, 0.3);
    expenseLine(fourth, biscuitLot, 2);
    expenseLine(fourth, draftMilk, 2);

    const auto catalogue = StatementCatalogue::read(*db);
    const StatementScope scope { First, Last, store, std::nullopt };
    const auto lots = ReadLotTurnover(*db, scope);
    const auto movements = ReadStockMovements(*db, scope);
    ASSERT_TRUE(catalogue && lots && movements);
    QHash<qint64, std::pair<double, double>> turnover; // received, issued, in the unit of the lot's row
    for (const LotTurnover& lot : *lots) {
        const double factor = catalogue->toProductUnit(lot.product, lot.unit);
        const qint64 row = catalogue->rowOf(lot.product, lot.unit);
        turnover[row].first += lot.received * factor;
        turnover[row].second += lot.issued * factor;
    }
    const qint64 teaKilos = catalogue->rowOf(tea, kg);
    EXPECT_NE(teaKilos, tea);
    EXPECT_EQ(catalogue->productOfRow(teaKilos), tea);
    QHash<qint64, double> journalIssued;
    for (const MovementSection& section : MovementSections(*lots, *movements, *catalogue))
        journalIssued[section.product] = section.issued;
    struct Case {
        bool expense;
        qint64 product;
        QString unit;
        double quantity; // by hand
    };
    const Case cases[] = {
        { false, teaKilos, u"кг"_s, 1.2 },
        { true, teaKilos, u"кг"_s, 0.3 },
        { true, milk, u"кг"_s, 2.5 },
        { false, milk, u"кг"_s, 5 },
        { false, biscuits, u"упак"_s, 5 },
        { true, biscuits, u"упак"_s, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expense ? "expense" : "receipt");
        SCOPED_TRACE(c.unit.toStdString());
        const auto data = ReadAccumulativeStatement(*db, month(c.expense, store));
        ASSERT_TRUE(data);
        const auto column = std::find_if(data->products.cbegin(), data->products.cend(),
            [&](const AccumulativeProduct& p) { return p.id == c.product; });
        ASSERT_NE(column, data->products.cend());
        EXPECT_EQ(column->unit, c.unit);
        EXPECT_EQ(catalogue->product(c.product).unit, c.unit);
        EXPECT_NEAR(column->quantity, c.quantity, 1e-9);
        EXPECT_NEAR(c.expense ? turnover[c.product].second : turnover[c.product].first, c.quantity, 1e-9);
        if (c.expense) {
            EXPECT_NEAR(journalIssued[c.product], c.quantity, 1e-9);
        }
    }
}

TEST_F(AccumulativeTest, RunningTotalsEndAtThePlainTotals)
{
    const auto data = ReadAccumulativeStatement(*db, month(true, store));
    ASSERT_TRUE(data);
    const auto days = AccumulativeRunningTotals(*data);
    ASSERT_EQ(days.size(), 5u); // two documents on the 3rd
    EXPECT_EQ(days[2].date, QDate(2026, 12, 3));
    EXPECT_EQ(days[2].lastRow, 3);
    EXPECT_DOUBLE_EQ(days[0].quantities[0], 1.5);
    EXPECT_DOUBLE_EQ(days[2].quantities[0], 4.75);
    for (std::size_t c = 0; c < data->products.size(); ++c) {
        EXPECT_DOUBLE_EQ(days.back().quantities[c], data->products[c].quantity);
        EXPECT_DOUBLE_EQ(days.back().sums[c], data->products[c].sum);
    }
    EXPECT_DOUBLE_EQ(days.back().sum, data->sum);
    // Quantities only grow day by day.
    for (std::size_t d = 1; d < days.size(); ++d)
        for (std::size_t c = 0; c < data->products.size(); ++c)
            EXPECT_GE(days[d].quantities[c], days[d - 1].quantities[c]);
    // Read without the documents' money per product (as the print reads it), the rest is the same.
    const auto read = ReadAccumulativeStatement(*db, month(true, store), false);
    ASSERT_TRUE(read);
    ASSERT_EQ(read->rows.size(), data->rows.size());
    for (std::size_t r = 0; r < read->rows.size(); ++r) {
        EXPECT_TRUE(read->rows[r].sums.empty());
        EXPECT_EQ(read->rows[r].quantities, data->rows[r].quantities);
        EXPECT_EQ(read->rows[r].sum, data->rows[r].sum);
    }
    for (std::size_t c = 0; c < data->products.size(); ++c) {
        EXPECT_EQ(read->products[c].sum, data->products[c].sum);
        EXPECT_EQ(read->products[c].quantity, data->products[c].quantity);
    }
    EXPECT_EQ(read->sum, data->sum);
    // Without the money per product the rows' own is not read: the rest is the same.
    auto withoutSums = *read;
    const auto quantities = AccumulativeRunningTotals(withoutSums, false);
    ASSERT_EQ(quantities.size(), days.size());
    for (std::size_t d = 0; d < days.size(); ++d) {
        EXPECT_EQ(quantities[d].lastRow, days[d].lastRow);
        EXPECT_EQ(quantities[d].quantities, days[d].quantities);
        EXPECT_DOUBLE_EQ(quantities[d].sum, days[d].sum);
        EXPECT_TRUE(quantities[d].sums.empty());
    }
}

// A lot bought in November and drawn on before the month runs out in it: its last issue takes what remains of
// its amount after every earlier line, the November issue and the month's write-off among them.
TEST_F(AccumulativeTest, TheIssueThatEmptiesALotTakesWhatRemainsOfItsAmount)
{
    const qint64 buckwheat
        = InsertRow(*db, u"products"_s, { { u"pname"_s, u"Крупа гречневая"_s }, { u"id_ed_izmer"_s, kg } });
    // 1.5 kg at 33.33: 50.00 in all, and 16.67 for each half kilogram (16.665 rounded up).
    const qint64 grocer = InsertRow(*db, u"supplier"_s, { { u"sname"_s, u"Бакалея"_s } });
    const qint64 november = receiptFrom(First.addDays(-5), grocer, u"П-Н"_s);
    const qint64 emptied = lot(buckwheat, 1.5, Last, november, 33.33);
    const qint64 other = lot(buckwheat, 10, Last, november, 33.33);
    expenseLine(expenseDocument(First.addDays(-2), true), emptied, 0.5);
    const qint64 writeOff = InsertRow(*db, u"spisanie"_s,
        { { u"wdate"_s, Sql::dateValue(First.addDays(2)) }, { u"status"_s, -1 }, { u"№docum"_s, u"С-1"_s } });
    InsertRow(*db, u"spisanie_point"_s,
        { { u"id_spisanie"_s, writeOff }, { u"id_storage"_s, emptied }, { u"quantity"_s, 0.5 } });
    // The 10th: the last half kilogram, and 0.3 kg of the other lot (9.999, so 10.00) in the same document.
    const qint64 tenth = expenseDocument(First.addDays(9), true);
    numberDocument(u"expence_docum"_s, tenth, u"Р-10"_s);
    expenseLine(tenth, emptied, 0.5);
    expenseLine(tenth, other, 0.3);

    const auto data = ReadAccumulativeStatement(*db, month(true, store));
    ASSERT_TRUE(data);
    const auto column = std::find_if(data->products.cbegin(), data->products.cend(),
        [&](const AccumulativeProduct& p) { return p.id == buckwheat; });
    ASSERT_NE(column, data->products.cend());
    const auto c = static_cast<std::size_t>(column - data->products.cbegin());
    const auto row = std::find_if(
        data->rows.cbegin(), data->rows.cend(), [&](const AccumulativeRow& r) { return r.documentId == tenth; });
    ASSERT_NE(row, data->rows.cend());
    EXPECT_DOUBLE_EQ(row->quantities[c], 0.8);
    EXPECT_DOUBLE_EQ(row->sums[c], 16.66 + 10.00);
    EXPECT_DOUBLE_EQ(column->sum, 16.66 + 10.00);

    // The journal's lines read the same money: the write-off before the last issue, the issue the rest.
    const auto movements = ReadStockMovements(*db, { First, Last, store, buckwheat });
    ASSERT_TRUE(movements);
    std::map<std::pair<int, qint64>, double> amounts;
    for (const StockMovement& m : *movements)
        if (m.lot == emptied && m.kind != MovementKind::Receipt)
            amounts[{ static_cast<int>(m.kind), m.documentId }] = m.amount;
    EXPECT_EQ(amounts,
        (std::map<std::pair<int, qint64>, double> { { { static_cast<int>(MovementKind::Expense), tenth }, 16.66 },
            { { static_cast<int>(MovementKind::WriteOff), writeOff }, 16.67 } }));
}

// The row whose first cell (of `column`) reads `text`; 0 when none does.
int rowOf(const sheets::Worksheet& sheet, const QString& text, int column = 1);

// "Цена за единицу" is the price the lots had where every line came from lots of one price (yeast bought at
// 248,30 and issued 0,117 kg for 29,05 prints 248,30, not 248,29); only a product of several prices shows
// the average, and the note under the table says so.
TEST_F(AccumulativeTest, ThePricePerUnitIsTheLotsOneOrASaidAverage)
{
    const qint64 yeast = InsertRow(*db, u"products"_s, { { u"pname"_s, u"Дрожжи"_s }, { u"id_ed_izmer"_s, kg } });
    const qint64 salt = InsertRow(*db, u"products"_s, { { u"pname"_s, u"Соль"_s }, { u"id_ed_izmer"_s, kg } });
    const qint64 grocer = InsertRow(*db, u"supplier"_s, { { u"sname"_s, u"Бакалея"_s } });
    const qint64 november = receiptFrom(First.addDays(-5), grocer, u"П-Д"_s);
    const qint64 issue = expenseDocument(First.addDays(3), true);
    expenseLine(issue, lot(yeast, 1, Last, november, 248.3), 0.117);
    expenseLine(issue, lot(salt, 1, Last, november, 10), 0.5);
    expenseLine(issue, lot(salt, 1, Last, november, 12), 0.25);
    const auto data = ReadAccumulativeStatement(*db, month(true, store));
    ASSERT_TRUE(data);
    std::map<qint64, AccumulativeProduct> byId;
    for (const AccumulativeProduct& p : data->products)
        byId[p.id] = p;
    EXPECT_EQ(byId[yeast].onePrice, 248.3);
    EXPECT_DOUBLE_EQ(byId[yeast].sum, 29.05);
    EXPECT_FALSE(byId[salt].onePrice);
    for (const AccumulativeForm form : { AccumulativeForm::Plain, AccumulativeForm::Okud }) {
        const auto book
            = sheets::readXlsx(PrintAccumulativeStatement(env.session(), month(true, store), form, "Основной"));
        ASSERT_TRUE(book);
        const sheets::Worksheet& sheet = book->activeSheet();
        const int price = rowOf(sheet, "Цена за единицу");
        ASSERT_GT(price, 0);
        std::map<QString, double> shown;
        for (int c = 4; c <= sheet.lastColumn(); ++c)
            for (int r = 1; r < price; ++r)
                if (const QString name = sheet.value(r, c).toString(); name == "Дрожжи" || name == "Соль")
                    shown[name] = sheet.value(price, c).toDouble();
        EXPECT_EQ(shown, (std::map<QString, double> { { "Дрожжи", 248.3 }, { "Соль", 10.67 } })); // 8,00 / 0,75
        EXPECT_GT(rowOf(sheet, AccumulativeAveragePriceNote), price);
    }
}

// The row whose first cell (of `column`) reads `text`; 0 when none does.
int rowOf(const sheets::Worksheet& sheet, const QString& text, int column)
{
    for (int row = 1; row <= sheet.lastRow(); ++row)
        if (sheet.value(row, column).toString() == text)
            return row;
    return 0;
}

// The figures of a row from `column` on, as far as `last`.
QVariantList figures(const sheets::Worksheet& sheet, int row, int column, int last)
{
    QVariantList values;
    for (int c = column; c <= last; ++c)
        values << sheet.value(row, c);
    return values;
}

// A supplier's long name is shown whole: its cell wraps over as many lines as it needs.
TEST_F(AccumulativeTest, ALongSupplierNameIsShownWholeInTheReceipts)
{
    const QString name = u"Общество с ограниченной ответственностью «Агрофирма Рассвет»"_s;
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE supplier SET sname = ? WHERE sname = 'Ферма'"_s, { name }));
    for (const AccumulativeForm form : { AccumulativeForm::Plain, AccumulativeForm::Okud }) {
        const auto book
            = sheets::readXlsx(PrintAccumulativeStatement(env.session(), month(false, store), form, "Основной"));
        ASSERT_TRUE(book);
        const sheets::Worksheet& sheet = book->activeSheet();
        const int row = rowOf(sheet, name, 4);
        ASSERT_GT(row, 0);
        EXPECT_TRUE(sheet.format(row, 4).wrap);
        // Lines of the column's width, each a row's height.
        const int lines = static_cast<int>(std::ceil(sheet.shownWidth(row, 4) / sheet.columnWidth(4)));
        EXPECT_GE(sheet.rowHeight(row), lines * sheets::Worksheet::DefaultRowHeight) << lines;
    }
}

TEST_F(AccumulativeTest, PrintedFormsShowTheSameFiguresAsNumbers)
{
    for (const bool expense : { false, true }) {
        SCOPED_TRACE(expense ? "expense" : "receipt");
        const int first = expense ? 4 : 5; // the first product column
        const int last = first + 3; // the sum column
        QList<QVariantList> totals;
        for (const AccumulativeForm form :
            { AccumulativeForm::Plain, AccumulativeForm::RunningTotal, AccumulativeForm::Okud }) {
            const QString path = PrintAccumulativeStatement(env.session(), month(expense, store), form, "Основной");
            ASSERT_FALSE(path.isEmpty());
            const auto book = sheets::readXlsx(path);
            ASSERT_TRUE(book);
            const sheets::Worksheet& sheet = book->activeSheet();
            const int total = rowOf(sheet, "Итого количество");
            ASSERT_GT(total, 0);
            QVariantList rows;
            for (int r = total; r < total + 3; ++r)
                rows << figures(sheet, r, first, last);
            totals << rows;
            for (int c = first; c < last; ++c)
                EXPECT_EQ(sheet.value(total, c).typeId(), QMetaType::Double) << c;
            EXPECT_EQ(sheet.value(total + 2, last).toDouble(), expense ? 782.5 : 1800);
            // Money with its kopecks, as every statement shows it.
            for (const auto& [r, c] :
                { std::pair { total - 1, last }, { total + 1, first }, { total + 2, first }, { total + 2, last } })
                EXPECT_EQ(sheet.format(r, c).numberFormat, "0.00") << r << "," << c;
            const int runningRows = [&] {
                int n = 0;
                for (int r = 1; r <= sheet.lastRow(); ++r)
                    n += sheet.value(r, 3).toString().startsWith("Нарастающий итог на ");
                return n;
            }();
            EXPECT_EQ(runningRows, form == AccumulativeForm::RunningTotal ? (expense ? 5 : 2) : 0);
            if (form == AccumulativeForm::Okud) {
                EXPECT_EQ(sheet.value(2, 6).toString(), expense ? "0504038" : "0504037");
                EXPECT_EQ(sheet.value(2, 3).toString(), "декабрь 2026 г.");
                EXPECT_EQ(sheet.value(4, 3).toString(), "Больница № 1");
                EXPECT_EQ(sheet.value(4, 6).toString(), "12345678");
                EXPECT_EQ(sheet.value(5, 3).toString(), "Пищеблок");
                EXPECT_EQ(sheet.value(6, 3).toString(), "Петрова А.И.");
                EXPECT_GT(rowOf(sheet, "Ответственный исполнитель"), total);
            }
        }
        // The statutory form carries the plain statement's figures.
        EXPECT_EQ(totals[2], totals[0]);
        EXPECT_EQ(totals[1], totals[0]);
    }
}

// Each signature line names the person of its role on the organisation's card: the statutory forms'
// "Ответственный исполнитель" is the store's materially responsible person (the card's group of that
// caption), not the accountant; the plain statements sign by the materially responsible person and
// the accountant.
TEST_F(AccumulativeTest, EverySignatureLineNamesThePersonOfItsRole)
{
    ASSERT_TRUE(Sql::execute(*db, "UPDATE INF SET famB = 'Кузнецова', ImB = 'Вера', OtchB = 'Львовна'"));
    // The text of a row, its cells joined by " | ".
    auto line = [](const sheets::Worksheet& sheet, int row) {
        QStringList cells;
        for (int c = 1; c <= sheet.lastColumn(); ++c)
            if (const QString text = sheet.value(row, c).toString().trimmed(); !text.isEmpty())
                cells << text;
        return cells.join(" | ");
    };
    struct Case {
        AccumulativeForm form;
        std::vector<std::pair<QString, QString>> lines; // the role and its name
        QString absent; // a name the form must not show
    };
    const Case cases[] = {
        { AccumulativeForm::Okud, { { "Ответственный исполнитель", "Петрова А.И." } }, "Кузнецова В.Л." },
        { AccumulativeForm::Plain,
            { { "Материально ответственное лицо", "Петрова А.И." }, { "Бухгалтер", "Кузнецова В.Л." } }, {} },
    };
    for (const bool expense : { false, true })
        for (const Case& c : cases) {
            SCOPED_TRACE((expense ? "expense, form " : "receipt, form ") + std::to_string(static_cast<int>(c.form)));
            const auto book = sheets::readXlsx(
                PrintAccumulativeStatement(env.session(), month(expense, store), c.form, "Основной"));
            ASSERT_TRUE(book);
            const sheets::Worksheet& sheet = book->activeSheet();
            const int total = rowOf(sheet, "Итого количество");
            for (const auto& [role, name] : c.lines) {
                const int row = rowOf(sheet, role);
                EXPECT_GT(row, total) << role.toStdString();
                EXPECT_TRUE(line(sheet, row).contains(name)) << line(sheet, row).toStdString();
            }
            for (int row = 1; row <= sheet.lastRow() && !c.absent.isEmpty(); ++row)
                EXPECT_FALSE(line(sheet, row).contains(c.absent)) << row;
        }
}

TEST_F(AccumulativeTest, ThePrintShowsItsProgressAndHidesItAtTheEnd)
{
    env.prompt().progressSteps.clear();
    ASSERT_FALSE(
        PrintAccumulativeStatement(env.session(), month(true, store), AccumulativeForm::Plain, "Основной").isEmpty());
    const QList<std::pair<int, int>>& steps = env.prompt().progressSteps;
    ASSERT_GE(steps.size(), 4);
    EXPECT_EQ(steps.front(), std::pair(0, 100));
    // Up to the save, each step a further one of the same whole; hidden once the file is written (before its
    // message), and never shown again.
    const auto hidden = std::find(steps.cbegin(), steps.cend(), std::pair(0, 0));
    ASSERT_NE(hidden, steps.cend());
    for (auto it = steps.cbegin() + 1; it != hidden; ++it) {
        EXPECT_EQ(it->second, 100);
        EXPECT_GT(it->first, (it - 1)->first);
    }
    EXPECT_TRUE(std::all_of(hidden, steps.cend(), [](const auto& step) { return step == std::pair(0, 0); }));
    // A print that ends early hides it too.
    env.prompt().progressSteps.clear();
    AccumulativeRequest empty = month(true, otherStore);
    empty.from = QDate(2026, 11, 1);
    empty.to = QDate(2026, 11, 30);
    EXPECT_TRUE(PrintAccumulativeStatement(env.session(), empty, AccumulativeForm::Plain, "Овощной").isEmpty());
    ASSERT_FALSE(steps.isEmpty());
    EXPECT_EQ(steps.back(), std::pair(0, 0));
}

TEST_F(AccumulativeTest, NothingToPrintIsSaidAndNoFileIsLeft)
{
    AccumulativeRequest empty = month(true, otherStore);
    empty.from = QDate(2026, 11, 1);
    empty.to = QDate(2026, 11, 30);
    EXPECT_TRUE(PrintAccumulativeStatement(env.session(), empty, AccumulativeForm::Plain, "Овощной").isEmpty());
    EXPECT_EQ(
        env.prompt().messageTexts().last(), "За выбранный период нет проведенных документов расхода с этого склада.");
    EXPECT_TRUE(PrintAccumulativeStatement(env.session(), month(true, 0), AccumulativeForm::Plain, {}).isEmpty());
    EXPECT_EQ(env.prompt().messageTexts().last(), "Выберите склад, по которому составить ведомость.");
}

#ifdef __GLIBC__
// The heap in use when the "saved" message is shown.
class HeapAtMessage : public ScriptedPrompt {
public:
    void message(const QString& text, Icon icon, const QString& caption) override
    {
        inUse = mallinfo2().uordblks;
        ScriptedPrompt::message(text, icon, caption);
    }
    size_t inUse = 0;
};

TEST_F(AccumulativeTest, TheFiguresAndRunningTotalsAreGoneWhileTheSavedMessageIsOpen)
{
    // A document a day issuing its share of 4,000 products: the running totals of the 31 days take 2 MB.
    constexpr int products = 4000;
    {
        TransactionGuard tx(*db);
        std::vector<qint64> documents;
        for (int day = 0; day < 31; ++day)
            documents.push_back(expenseDocument(First.addDays(day), true));
        for (int i = 0; i < products; ++i) {
            const qint64 product
                = InsertRow(*db, "products", { { "pname", "Продукт " + QString::number(i) }, { "id_ed_izmer", kg } });
            expenseLine(documents[static_cast<size_t>(i % 31)], lot(product, 10, Last, r1, 50), 1);
        }
        ASSERT_TRUE(tx.commit());
    }
    HeapAtMessage prompt;
    env.session().prompt = &prompt;
    // The first print makes what every print keeps (statements prepared, formats known).
    ASSERT_FALSE(
        PrintAccumulativeStatement(env.session(), month(true, store), AccumulativeForm::RunningTotal, "Основной")
            .isEmpty());
    const size_t before = mallinfo2().uordblks;
    ASSERT_FALSE(
        PrintAccumulativeStatement(env.session(), month(true, store), AccumulativeForm::RunningTotal, "Основной")
            .isEmpty());
    env.session().prompt = &env.prompt();
    ASSERT_EQ(prompt.messages.size(), 2);
    const double totals = 31.0 * products * 2 * sizeof(double);
    EXPECT_LT(static_cast<double>(prompt.inUse) - static_cast<double>(before), totals / 4);
}
#endif

TEST_F(AccumulativeTest, LibreOfficeReadsTheStatements)
{
    for (const AccumulativeForm form : { AccumulativeForm::RunningTotal, AccumulativeForm::Okud }) {
        const QString path = PrintAccumulativeStatement(env.session(), month(true, store), form, "Основной");
        ASSERT_FALSE(path.isEmpty());
        const auto cells = LibreOfficeCells(path);
        if (!cells)
            GTEST_SKIP() << "LibreOffice is not installed";
        // The rows of the totals, found by their figures (the export's texts are not compared).
        int quantities = 0, sums = 0;
        for (int r = 1; r <= cells->size(); ++r) {
            if (cellOf(*cells, r, 4) == "7.75" && cellOf(*cells, r, 5) == "2.5" && cellOf(*cells, r, 7).isEmpty())
                quantities = r;
            if (cellOf(*cells, r, 4) == "312.5" && cellOf(*cells, r, 6) == "270")
                sums = r;
        }
        ASSERT_GT(quantities, 0);
        EXPECT_EQ(cellOf(*cells, quantities, 6), "30");
        EXPECT_EQ(sums, quantities + 2);
        EXPECT_EQ(cellOf(*cells, sums, 7), "782.5");
    }
}

// The statutory heads of both statements with an institution, a structural unit and a store whose names take
// three lines each: every caption stands level with the middle of its name, never at the foot of the row raised
// for the name's lines.
TEST_F(AccumulativeTest, EveryCaptionOfTheStatutoryHeadStandsLevelWithItsLongName)
{
    const QString institution
        = u"Государственное бюджетное областное лечебно-профилактическое заведение здравоохранения "
          u"Городская клиническая больница номер один имени профессора Николая Ивановича Пирогова"_s;
    const QString unit = u"Пищеблок главного корпуса с раздаточными отделений терапии хирургии кардиологии неврологии "
                         u"педиатрии гинекологии офтальмологии и приемного покоя"_s;
    const QString storeName = u"Кладовая сухих продуктов и овощей главного пищеблока больничного городка у северных "
                              u"ворот рядом с прачечной гаражом котельной и моргом"_s;
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE INF SET Naim = ?, struktur = ?"_s, { institution, unit }));
    const struct {
        QString caption;
        QString name;
    } rows[] {
        { u"Учреждение"_s, institution },
        { u"Структурное подразделение"_s, unit },
        { u"Склад"_s, storeName },
    };
    for (const bool expense : { false, true }) {
        SCOPED_TRACE(expense ? "0504038" : "0504037");
        const QString path
            = PrintAccumulativeStatement(env.session(), month(expense, store), AccumulativeForm::Okud, storeName);
        ASSERT_FALSE(path.isEmpty());
        const auto printed = LibreOfficePrintedForms({ path });
        if (!printed)
            GTEST_SKIP() << "LibreOffice is not installed";
        ASSERT_EQ(printed->size(), 1);
        ASSERT_FALSE(printed->front().words.isEmpty());
        const QList<PrintedWord>& words = printed->front().words.front().words;
        // The head begins with the title: the page header above it names the store too.
        const auto title = std::find_if(
            words.cbegin(), words.cend(), [](const PrintedWord& w) { return w.text == u"НАКОПИТЕЛЬНАЯ"_s; });
        ASSERT_NE(title, words.cend());
        // The head ends with the unit of measure; the words of a name are those it alone of the three has.
        const auto unitLine
            = std::find_if(words.cbegin(), words.cend(), [](const PrintedWord& w) { return w.text == u"Единица"_s; });
        ASSERT_NE(unitLine, words.cend());
        const auto inHead = [&](const PrintedWord& w) {
            return w.box.top() > title->box.bottom() && w.box.bottom() < unitLine->box.top();
        };
        for (const auto& row : rows) {
            SCOPED_TRACE(row.caption.toStdString());
            QRectF caption;
            for (const QString& part : row.caption.split(u' '))
                for (const PrintedWord& w : words)
                    if (w.text == part && inHead(w)) {
                        caption = caption.isNull() ? w.box : caption.united(w.box);
                        break;
                    }
            ASSERT_FALSE(caption.isNull());
            QStringList own = row.name.split(u' ');
            for (const auto& other : rows)
                if (other.name != row.name)
                    for (const QString& word : other.name.split(u' '))
                        own.removeAll(word);
            double top = 1e9, bottom = -1e9;
            QSet<int> lines;
            for (const PrintedWord& w : words)
                if (own.contains(w.text) && inHead(w) && w.box.left() > caption.right()) {
                    top = std::min(top, w.box.top());
                    bottom = std::max(bottom, w.box.bottom());
                    lines.insert(static_cast<int>(std::lround(w.box.top())));
                }
            EXPECT_GE(lines.size(), 3) << "the name takes three lines";
            // Level with the name's middle: the middle of the caption's lines within a line of the middle of its.
            const double middle = caption.center().y();
            EXPECT_LE(std::abs(middle - (top + bottom) / 2), (bottom - top) / lines.size())
                << "the caption at " << middle << ", its name from " << top << " to " << bottom;
        }
    }
}

// A statutory template that is there but cannot be read ends the print with its reason, nothing saved.
TEST_F(AccumulativeTest, AnUnreadableTemplateEndsTheStatutoryStatement)
{
    const QString templates = QDir(env.folder()).filePath("Шаблоны");
    ASSERT_TRUE(QDir().mkpath(templates));
    for (const bool expense : { false, true }) {
        QFile damaged(QDir(templates).filePath(AccumulativeOkudTemplate(expense) + ".xlsx"));
        ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
        damaged.write("not a workbook");
        damaged.close();
        EXPECT_TRUE(PrintAccumulativeStatement(env.session(), month(expense, store), AccumulativeForm::Okud, "Основной")
                        .isEmpty());
        EXPECT_TRUE(env.prompt().messageTexts().last().contains("не удалось прочитать"))
            << env.prompt().messageTexts().last().toStdString();
    }
    EXPECT_TRUE(QDir(env.folder()).entryList({ "*.xlsx" }, QDir::Files).isEmpty());
}

// The month's few documents and three products: every statement on as few pages as its rows take at the
// readable scale (one, where they fit it), as the paper lays it out, and none of a title or signatures alone.
TEST_F(AccumulativeTest, AFewDocumentsPrintOnTheFewestPages)
{
    for (const bool expense : { true, false })
        for (const AccumulativeForm form : { AccumulativeForm::Plain, AccumulativeForm::Okud }) {
            SCOPED_TRACE(AccumulativeTitle(expense, form).toStdString());
            const QString path = PrintAccumulativeStatement(env.session(), month(expense, store), form, "Основной");
            ASSERT_FALSE(path.isEmpty());
            const auto book = sheets::readXlsx(path);
            ASSERT_TRUE(book);
            const ModelPaper paper = ModelPagesOf(book->activeSheet());
            const sheets::Worksheet& sheet = book->activeSheet();
            // The pages its rows take at the readable scale, at the least one.
            double height = 0;
            for (int row = 1; row <= paper.pages.back().last; ++row)
                height += sheet.rowHeight(row);
            const double fewest = std::max(1.0,
                std::ceil(height * sheets::ReadableScale / (0.97 * sheets::PrintableAreaOf(sheet.pageSetup()).height)));
            EXPECT_LE(static_cast<double>(paper.pages.size()), fewest)
                << "the first page to row " << paper.pages.front().last << " of " << paper.pages.back().last
                << ", scale " << paper.scale;
            EXPECT_TRUE(book->activeSheet().pageSetup().columnBreaks.empty());
            const QStringList faults = ModelFaults(path);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        }
}

// A store of its own drawn to a shape: `products` products named `name(i)`, and for each of `documents` days
// from the 1st (a quarter at most) a posted receipt of a lot of every product at `price` and a posted expense
// issuing it. Its statements name it "Форма".
struct Drawn {
    const char* what;
    int products;
    int documents;
    QString (*name)(int);
    double quantity;
    double price;
};

QString BookName(int i)
{
    return u"Продукт "_s + QString::number(i + 1);
}

// One word of 60 letters, as a supplier's list may run a name together.
QString LongWord(int i)
{
    return (u"Говядина%1кат.высшегосортагостпоставкиохлажденнаяупакованная"_s.arg(i + 1)).left(60);
}

QString ManyWords(int i)
{
    return BookName(i) + u" с луком и со сметаной на пару в соусе по ГОСТ из РФ на 1 раз в день"_s;
}

// The first figure a saved statement shows cut ("###") and its cell, by the save's own measure of a figure (a
// little stricter than the paper's) against the form's font: the file names the plain forms' Arial 10 only in
// their cells. Empty when every figure prints whole.
std::string FirstCutFigure(const QString& path, AccumulativeForm form)
{
    const auto book = sheets::readXlsx(path);
    if (!book)
        return "the saved file does not read";
    if (form != AccumulativeForm::Okud)
        book->setDefaultFont(u"Arial"_s, 10);
    const std::vector<sheets::Range> cut = sheets::CutFigures(book->activeSheet());
    if (cut.empty())
        return {};
    const sheets::Range& first = cut.front();
    return (sheets::a1(first.top, first.left) + u" "_s + book->activeSheet().text(first.top, first.left)).toStdString();
}

// Every statement of every shape keeps the paper's rules as the saved workbook lays it out: each figure whole in
// its cell (a document's sum and the running totals of a quarter at the money cap among them), no page of only
// a title, heads or signatures (upright names of one long word over a few documents among them), readable.
TEST_F(AccumulativeTest, EveryShapeOfStatementKeepsThePapersRules)
{
    constexpr double Cap = 100'000'000'000;
    const Drawn shapes[] = {
        { "one document at the money cap", 3, 1, BookName, 1, Cap - 0.01 },
        { "a quarter at the money cap", 3, 90, BookName, 1, Cap / 3 },
        { "pages across at the money cap", 55, 4, BookName, 1, Cap / 55 },
        { "a quarter of large quantities in kopecks", 3, 90, BookName, 999'999.999, 0.01 },
        { "a thousand products", 1000, 2, BookName, 1.5, 12.34 },
        { "one document of long words", 3, 1, LongWord, 1.5, 12.34 },
        { "two documents of long words", 3, 2, LongWord, 1.5, 12.34 },
        { "three documents of long words over pages across", 45, 3, LongWord, 1.5, 12.34 },
        { "a month of long words over pages across", 45, 31, LongWord, 1.5, 12.34 },
        { "two documents of many short words", 45, 2, ManyWords, 1.5, 12.34 },
    };
    for (const Drawn& shape : shapes) {
        SCOPED_TRACE(shape.what);
        store = InsertRow(*db, u"STORAGES"_s, { { u"name"_s, u"Форма"_s } });
        TransactionGuard guard(*db);
        ASSERT_TRUE(guard.active());
        std::vector<qint64> products;
        for (int i = 0; i < shape.products; ++i)
            products.push_back(InsertRow(
                *db, u"products"_s, { { u"pname"_s, shape.name(i) }, { u"id_ed_izmer"_s, kg }, { u"rule_okr"_s, 3 } }));
        for (int d = 0; d < shape.documents; ++d) {
            const QDate day = QDate(2026, 10, 1).addDays(d);
            const qint64 bought = receipt(day, true);
            const qint64 issue = expenseDocument(day, true);
            for (const qint64 product : products)
                expenseLine(issue, lot(product, shape.quantity, day.addDays(100), bought, shape.price), shape.quantity);
        }
        ASSERT_TRUE(guard.commit());
        AccumulativeRequest request;
        request.from = QDate(2026, 10, 1);
        request.to = QDate(2026, 12, 31);
        request.store = store;
        for (const bool expense : { true, false })
            for (const AccumulativeForm form :
                { AccumulativeForm::Plain, AccumulativeForm::RunningTotal, AccumulativeForm::Okud }) {
                SCOPED_TRACE(AccumulativeTitle(expense, form).toStdString());
                request.expense = expense;
                const QString path = PrintAccumulativeStatement(env.session(), request, form, u"Форма"_s);
                ASSERT_FALSE(path.isEmpty());
                const QStringList faults = ModelFaults(path);
                EXPECT_TRUE(faults.isEmpty()) << faults.mid(0, 5).join(u'\n').toStdString();
                EXPECT_EQ(FirstCutFigure(path, form), "");
            }
    }
}

// A column of figures is as wide as the widest text its figures show, whatever their digits: a quantity shows at
// most ten significant digits (a spreadsheet's General), so a figure of many decimals may show narrower than a
// whole one of fewer digits met after it, and the whole one must still print whole. Over pages across, where
// the columns keep the widths the statement gives them.
TEST_F(AccumulativeTest, AColumnHoldsTheWidestShownFigureWhicheverComesFirst)
{
    const struct {
        const char* what;
        double first, second;
    } worlds[] = {
        { "a figure of grams before a whole one of more digits", 12345678.125, 12345678901 },
        { "the whole one first", 12345678901, 12345678.125 },
        { "ordinary figures", 12.5, 1250 },
    };
    for (const auto& w : worlds) {
        SCOPED_TRACE(w.what);
        store = InsertRow(*db, u"STORAGES"_s, { { u"name"_s, u"Ширина"_s } });
        TransactionGuard guard(*db);
        ASSERT_TRUE(guard.active());
        std::vector<qint64> products;
        for (int i = 0; i < 55; ++i)
            products.push_back(InsertRow(
                *db, u"products"_s, { { u"pname"_s, BookName(i) }, { u"id_ed_izmer"_s, kg }, { u"rule_okr"_s, 4 } }));
        const double figures[] = { w.first, w.second };
        for (int d = 0; d < 2; ++d) {
            const QDate day = QDate(2026, 10, 1).addDays(d);
            const qint64 bought = receipt(day, true);
            const qint64 issue = expenseDocument(day, true);
            for (const qint64 product : products)
                expenseLine(issue, lot(product, figures[d], day.addDays(100), bought, 0.01), figures[d]);
        }
        ASSERT_TRUE(guard.commit());
        AccumulativeRequest request;
        request.from = QDate(2026, 10, 1);
        request.to = QDate(2026, 10, 31);
        request.store = store;
        request.expense = true;
        for (const AccumulativeForm form :
            { AccumulativeForm::Plain, AccumulativeForm::RunningTotal, AccumulativeForm::Okud }) {
            SCOPED_TRACE(AccumulativeTitle(true, form).toStdString());
            const QString path = PrintAccumulativeStatement(env.session(), request, form, u"Ширина"_s);
            ASSERT_FALSE(path.isEmpty());
            EXPECT_EQ(FirstCutFigure(path, form), "");
        }
    }
}

// Fifty-five products and sixty more documents of a month on A4: over pages across and down at a
// readable size, the documents' columns and the table's captions on every page, the title, the
// organisation's whole name and the codes on the first.
TEST_F(AccumulativeTest, ManyProductsRunOverReadablePagesAcross)
{
    const QString name = "Государственное бюджетное учреждение здравоохранения «Городская клиническая больница "
                         "№ 1 имени Н. И. Пирогова», г. Москва, ул. Ленинский проспект, д. 8";
    ASSERT_TRUE(Sql::execute(*db, "UPDATE INF SET Naim = ?", { name }));
    const qint64 document = expenseDocument(First.addDays(6), true);
    numberDocument("expence_docum", document, "Р-55");
    for (int i = 0; i < 55; ++i) {
        const qint64 product = InsertRow(*db, "products",
            { { "pname", "Продукт " + QString::number(i + 1) }, { "id_ed_izmer", kg }, { "rule_okr", 3 } });
        expenseLine(document, lot(product, 10, Last, r1, 50), 1);
    }
    const qint64 farm = InsertRow(*db, "supplier", { { "sname", "Ферма" } });
    for (int i = 0; i < 60; ++i) {
        const QDate day = First.addDays(i % 28);
        const qint64 issue = expenseDocument(day, true);
        numberDocument("expence_docum", issue, "Р-Д" + QString::number(i + 1));
        expenseLine(issue, lot(potato, 1, Last, receiptFrom(day, farm, "П-Д" + QString::number(i + 1)), 40), 1);
    }
    const struct {
        bool expense;
        AccumulativeForm form;
        QString title;
    } cases[] = {
        { true, AccumulativeForm::Plain, "Накопительная ведомость расхода продуктов" },
        { true, AccumulativeForm::RunningTotal, "нарастающим итогом" },
        { true, AccumulativeForm::Okud, "НАКОПИТЕЛЬНАЯ ВЕДОМОСТЬ ПО РАСХОДУ" },
        { false, AccumulativeForm::Plain, "Накопительная ведомость прихода продуктов" },
        { false, AccumulativeForm::RunningTotal, "нарастающим итогом" },
        { false, AccumulativeForm::Okud, "НАКОПИТЕЛЬНАЯ ВЕДОМОСТЬ ПО ПРИХОДУ" },
    };
    QStringList paths;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString() + (c.expense ? " expense" : " receipt"));
        const QString path = PrintAccumulativeStatement(env.session(), month(c.expense, store), c.form, "Основной");
        ASSERT_FALSE(path.isEmpty());
        paths << path;
        const auto book = sheets::readXlsx(path);
        ASSERT_TRUE(book);
        const sheets::Worksheet& sheet = book->activeSheet();
        const sheets::PageSetup& page = sheet.pageSetup();
        const int documents = c.expense ? 3 : 4;
        // The pages across end between whole columns, at a fixed readable scale, the pages down broken by
        // the program: no printing program shrinks the statement to save a page.
        const int across = static_cast<int>(page.columnBreaks.size()) + 1;
        ASSERT_GT(across, 1);
        EXPECT_FALSE(page.fitToPage);
        EXPECT_GE(page.scale, 100 * sheets::ReadableScale);
        EXPECT_FALSE(page.rowBreaks.empty());
        EXPECT_EQ(page.titleFirstColumn, 1);
        EXPECT_EQ(page.titleLastColumn, documents);
        // The captions' row (the products' names) and the units' row below it.
        const int captions = c.form == AccumulativeForm::Okud ? 10 : page.titleFirstRow;
        EXPECT_EQ(sheet.text(captions, 3), "Документ");
        EXPECT_EQ(page.titleFirstRow, captions);
        EXPECT_EQ(page.titleLastRow, captions + 1);

        const auto pages = LibreOfficePrintedPages(path);
        if (!pages)
            GTEST_SKIP() << "LibreOffice is not installed";
        // Pages down as well as across.
        ASSERT_GT(pages->size(), across);
        const QString first = pages->first().simplified();
        EXPECT_TRUE(first.contains(c.title)) << first.toStdString();
        EXPECT_TRUE(first.contains("д. 8")) << first.toStdString();
        EXPECT_TRUE(first.contains("Пирогова")) << first.toStdString();
        if (c.form == AccumulativeForm::Okud) {
            EXPECT_TRUE(first.contains(c.expense ? "0504038" : "0504037"));
        }
        for (const QString& p : *pages)
            EXPECT_TRUE(p.contains("Документ")) << p.toStdString();
        EXPECT_FALSE(pages->join(QString()).contains("###"));
    }
    // As LibreOffice prints them with the fonts the setup installs: at three quarters of their size or more,
    // each against the font its figures carry (the plain forms' Arial 10, the statutory ones' Calibri 11).
    ExpectReadableOnA4(paths, {}, OwnBodyFont);
}

} // namespace

namespace {

// A statutory template whose own formats lie where the statement's figures go: the figures are framed
// over them (italic kept) and read as with the shipped template.
TEST_F(AccumulativeTest, ATemplateFormattedWhereTheFiguresGoKeepsItsFormatsUnderThem)
{
    const QString name = AccumulativeOkudTemplate(true);
    const QString shipped = ReportTemplatePath(env.session().folder, name);
    const QString plainPath
        = PrintAccumulativeStatement(env.session(), month(true, store), AccumulativeForm::Okud, "Основной");
    const auto plain = sheets::readXlsx(plainPath);
    ASSERT_TRUE(plain);
    auto changed = sheets::readXlsx(shipped);
    ASSERT_TRUE(changed);
    // A product's cell of a document and the money of the next one.
    const std::pair<int, int> marked[] = { { 12, 5 }, { 13, 7 } };
    for (const auto& [row, column] : marked)
        changed->activeSheet().setItalic(sheets::Range::cell(row, column), true);
    const QString templates = QDir(env.folder()).filePath("Шаблоны");
    ASSERT_TRUE(QDir().mkpath(templates));
    ASSERT_TRUE(sheets::writeXlsx(*changed, QDir(templates).filePath(ReportTemplateFileName(name))));
    const auto book = sheets::readXlsx(
        PrintAccumulativeStatement(env.session(), month(true, store), AccumulativeForm::Okud, "Основной"));
    ASSERT_TRUE(book);
    const sheets::Worksheet& was = plain->activeSheet();
    const sheets::Worksheet& sheet = book->activeSheet();
    ASSERT_EQ(sheet.lastRow(), was.lastRow());
    ASSERT_EQ(sheet.lastColumn(), was.lastColumn());
    for (int r = 1; r <= sheet.lastRow(); ++r) {
        for (int c = 1; c <= sheet.lastColumn(); ++c) {
            SCOPED_TRACE(sheets::a1(r, c).toStdString());
            EXPECT_EQ(sheet.value(r, c), was.value(r, c));
            sheets::CellFormat expected = was.format(r, c);
            expected.italic = std::find(std::begin(marked), std::end(marked), std::pair { r, c }) != std::end(marked);
            EXPECT_TRUE(sheet.format(r, c) == expected);
        }
    }
    EXPECT_TRUE(sheet.format(13, 7).right.present());
    EXPECT_EQ(sheet.format(13, 7).numberFormat, "0.00");
}

} // namespace

namespace {

// The page across a column prints on, as the sheet's page setup breaks them: 0 for the columns every page repeats,
// then 1 for the first page's own, 2 for the next and so on.
int PageAcross(const sheets::PageSetup& page, int column)
{
    if (page.titleFirstColumn > 0 && column >= page.titleFirstColumn && column <= page.titleLastColumn)
        return 0;
    int across = 1;
    for (const int b : page.columnBreaks)
        if (column > b)
            ++across;
    return across;
}

// The texts of rows `first` onwards that print past the last column of the page across they begin on (the columns
// every page repeats end at their own edge): a merge running over it, or a text of a cell of its own running on
// over the empty cells beside it. Each as its cell and text.
QStringList TextsPastTheirPage(const sheets::Worksheet& sheet, int first)
{
    const sheets::PageSetup& page = sheet.pageSetup();
    QStringList past;
    for (int r = first; r <= sheet.lastRow(); ++r)
        for (int c = 1; c <= sheet.lastColumn(); ++c) {
            const QString text = sheet.text(r, c);
            const std::optional<sheets::Range> merge = sheet.mergeAt(r, c);
            if (text.trimmed().isEmpty() || (merge && (merge->top != r || merge->left != c)))
                continue;
            int right = merge ? merge->right : c;
            if (!merge && !sheet.format(r, c).wrap) {
                for (double over = sheet.shownWidth(r, c) - sheet.columnWidth(c);
                     over > 0 && sheet.text(r, right + 1).isEmpty() && !sheet.mergeAt(r, right + 1);)
                    over -= sheet.columnWidth(++right);
            }
            if (PageAcross(page, right) != PageAcross(page, c))
                past << sheets::a1(r, c) + u": "_s + text;
        }
    return past;
}

// The cell holding `text` in rows `first` onwards, or (0, 0).
std::pair<int, int> CellHolding(const sheets::Worksheet& sheet, int first, const QString& text)
{
    for (int r = first; r <= sheet.lastRow(); ++r)
        for (int c = 1; c <= sheet.lastColumn(); ++c)
            if (sheet.text(r, c) == text)
                return { r, c };
    return { 0, 0 };
}

// Statements of products whose columns are many or wide, each shape of its own documents.
class SignersAcross : public AccumulativeTest {
protected:
    SignersAcross()
    {
        EXPECT_TRUE(Sql::execute(*db,
            u"UPDATE INF SET famMat = 'Сидорова', ImMat = 'Анна', OtchMat = 'Петровна', famB = 'Кузнецова', "
            u"ImB = 'Ольга'"_s));
    }

    // The statement of `products` products received and issued, each named with a phrase repeated `repeats` times
    // (the longer the name, the wider its column): the path it is saved at. The shape before's documents are drafts.
    QString print(AccumulativeForm form, bool expense, int products, int repeats)
    {
        for (const auto& [table, id] : { std::pair { u"receipt"_s, m_receipt }, { u"expence_docum"_s, m_expense } })
            EXPECT_TRUE(Sql::execute(*db, u"UPDATE "_s + table + u" SET status = 0 WHERE id = ?"_s, { id }));
        m_receipt = receipt(First.addDays(3), true);
        m_expense = expenseDocument(First.addDays(3), true);
        for (int i = 0; i < products; ++i) {
            const qint64 product = InsertRow(*db, u"products"_s,
                { { u"pname"_s, u"Консервы мясные говядина %1 "_s.arg(i + 1).repeated(repeats).trimmed() },
                    { u"id_ed_izmer"_s, kg }, { u"rule_okr"_s, 3 } });
            expenseLine(m_expense, lot(product, 10, Last, m_receipt, 50), 1);
        }
        return PrintAccumulativeStatement(env.session(), month(expense, store), form, u"Основной"_s);
    }

    // Who signs the form: roles and names.
    static QList<std::pair<QString, QString>> signers(AccumulativeForm form)
    {
        if (form == AccumulativeForm::Okud)
            return { { u"Ответственный исполнитель"_s, u"Сидорова А.П."_s } };
        return { { u"Материально ответственное лицо"_s, u"Сидорова А.П."_s }, { u"Бухгалтер"_s, u"Кузнецова О."_s } };
    }

    // In the sheet saved at `path`: each signer's name on the page across of its role, and no text of the signatures
    // running past the last column of its page across. The pages across.
    static int expectSignersWithinPages(const QString& path, AccumulativeForm form)
    {
        const auto book = sheets::readXlsx(path);
        EXPECT_TRUE(book);
        if (!book)
            return 0;
        const sheets::Worksheet& sheet = book->activeSheet();
        const int block = CellHolding(sheet, 1, signers(form).first().first).first;
        EXPECT_GT(block, 0);
        EXPECT_EQ(TextsPastTheirPage(sheet, block).join(u"; "_s).toStdString(), "");
        for (const auto& [role, name] : signers(form)) {
            const auto [roleRow, roleColumn] = CellHolding(sheet, block, role);
            const auto [nameRow, nameColumn] = CellHolding(sheet, block, name);
            EXPECT_GT(nameRow, 0) << name.toStdString();
            EXPECT_EQ(PageAcross(sheet.pageSetup(), nameColumn), PageAcross(sheet.pageSetup(), roleColumn))
                << name.toStdString();
        }
        return static_cast<int>(sheet.pageSetup().columnBreaks.size()) + 1;
    }

private:
    qint64 m_receipt = 0;
    qint64 m_expense = 0;
};

// The accumulative statements of products whose columns run over two to four pages across, the names and columns
// of several widths: each signer's name, in the sheet, within the page across of its role, no signer's text running
// past its page's last column; and as LibreOffice prints it, whole on every page that prints its role, never in
// part on one page and the rest on another.
TEST_F(SignersAcross, EverySignersNamePrintsWholeOnThePageOfItsRole)
{
    const struct {
        const char* name;
        AccumulativeForm form;
        bool expense;
        // The products, each named with a phrase repeated this many times: the longer the name, the wider its column.
        int products;
        int repeats;
        // The pages across at least.
        int across;
    } cases[] = {
        // One page across: the performer as ever, left of the lines.
        { "0504037 of a page across", AccumulativeForm::Okud, false, 2, 1, 1 },
        // The name printed cut at the first page's edge, its end on the next page across.
        { "0504037, the name cut at the edge", AccumulativeForm::Okud, false, 6, 3, 2 },
        // The name merged over the first page's edge.
        { "0504037, the name over the edge", AccumulativeForm::Okud, false, 9, 2, 2 },
        // The name began past the first page's last column.
        { "0504037, the name on the next page", AccumulativeForm::Okud, false, 8, 3, 2 },
        // The block began in the repeated columns and ran on out of them: the role printed on every page.
        { "0504037, begun in the repeated columns", AccumulativeForm::Okud, false, 5, 3, 2 },
        { "0504037 of four pages across", AccumulativeForm::Okud, false, 13, 5, 4 },
        { "0504038, the name cut at the edge", AccumulativeForm::Okud, true, 6, 4, 2 },
        { "0504038 of wide columns", AccumulativeForm::Okud, true, 4, 5, 2 },
        { "0504038 of three pages across", AccumulativeForm::Okud, true, 13, 3, 3 },
        { "receipts' plain statement", AccumulativeForm::Plain, false, 9, 2, 2 },
        { "expense's plain statement", AccumulativeForm::Plain, true, 4, 5, 2 },
        { "running totals of receipts", AccumulativeForm::RunningTotal, false, 13, 5, 3 },
        { "running totals of expense", AccumulativeForm::RunningTotal, true, 8, 3, 2 },
    };
    struct Printed {
        const char* name;
        QString path;
        QList<std::pair<QString, QString>> signers;
    };
    std::vector<Printed> printed;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = print(c.form, c.expense, c.products, c.repeats);
        ASSERT_FALSE(path.isEmpty());
        EXPECT_GE(expectSignersWithinPages(path, c.form), c.across);
        printed.push_back({ c.name, path, signers(c.form) });
    }

    // As LibreOffice prints them, each page read for the words it inks whole, cut or not at all.
    QStringList paths;
    for (const Printed& p : printed)
        paths << p.path;
    const auto forms = LibreOfficePrintedForms(paths);
    if (!forms)
        GTEST_SKIP() << "LibreOffice is not installed";
    ASSERT_EQ(forms->size(), static_cast<qsizetype>(printed.size()));
    for (size_t i = 0; i < printed.size(); ++i) {
        SCOPED_TRACE(printed[i].name);
        const PrintedForm& form = forms->at(static_cast<qsizetype>(i));
        for (const auto& [role, name] : printed[i].signers) {
            const QStringList nameWords = name.split(u' ');
            const QStringList roleWords = role.split(u' ');
            int signing = 0;
            for (qsizetype p = 0; p < form.words.size(); ++p) {
                const QList<PrintedWord>& words = form.words.at(p).words;
                // No word of the name or the role printed in part, at a page's edge or the repeated columns' edge.
                for (const QString& cut : form.cut.value(p))
                    EXPECT_FALSE(nameWords.contains(cut) || roleWords.contains(cut))
                        << "page " << p + 1 << " cuts " << cut.toStdString();
                // The role's first word where the page shows it; the name whole on its row or under it (the head above
                // the table names the same person).
                const auto roleWord = std::find_if(words.begin(), words.end(),
                    [&](const PrintedWord& w) { return w.shown && w.text == roleWords.first(); });
                if (roleWord == words.end())
                    continue;
                ++signing;
                QStringList beside;
                for (const PrintedWord& w : words)
                    if (w.shown && w.box.bottom() > roleWord->box.top())
                        beside << w.text;
                EXPECT_TRUE(beside.join(u' ').contains(name))
                    << "page " << p + 1 << ": " << beside.join(u' ').toStdString();
            }
            EXPECT_GE(signing, 1) << role.toStdString();
        }
    }
}

} // namespace

namespace {

// Every shape of one to four pages across, the products' columns narrow to wide: in the sheet, each signer's name
// on the page across of its role and no text of the signatures past its page's last column; the paper's rules kept.
TEST_F(SignersAcross, NoSignersTextRunsPastItsPageAcross)
{
    int across = 0;
    for (const AccumulativeForm form :
        { AccumulativeForm::Okud, AccumulativeForm::Plain, AccumulativeForm::RunningTotal })
        for (const bool expense : { false, true })
            for (int repeats = 1; repeats <= 5; ++repeats)
                for (int products = 3; products <= 14; ++products) {
                    SCOPED_TRACE(testing::Message() << static_cast<int>(form) << (expense ? " expense " : " receipts ")
                                                    << products << " products of " << repeats);
                    const QString path = print(form, expense, products, repeats);
                    ASSERT_FALSE(path.isEmpty());
                    across = std::max(across, expectSignersWithinPages(path, form));
                    EXPECT_EQ(ModelFaults(path).join(u"\n"_s).toStdString(), "");
                    ASSERT_TRUE(QFile::remove(path));
                }
    EXPECT_GE(across, 4);
}

} // namespace
