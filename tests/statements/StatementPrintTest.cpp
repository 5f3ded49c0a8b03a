#include "StatementsFixture.h"
#include "money/Money.h"
#include "printing/ReportConvention.h"
#include "sheets/NumberText.h"
#include "sheets/PageLayout.h"
#include "sheets/WholeFigures.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "statements/AccumulativePrint.h"
#include "statements/BalanceStatement.h"
#include "statements/ComparisonStatement.h"
#include "statements/InventoryData.h"
#include "statements/InventoryPrint.h"
#include "statements/MaterialBook.h"
#include "statements/StockJournal.h"
#include "statements/StockStatements.h"
#include "statements/StockStatementsForm.h"
#include "statements/SupplierTurnover.h"
#include "statements/TurnoverStatement.h"
#include "support/JournalPages.h"
#include "support/LibreOffice.h"
#include "support/PrintedScale.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>
#include <iostream>
#include <optional>

#include <memory>
#include <utility>

namespace {

// The first row from `from` on whose cell in `column` reads `text`; 0 when none does.
int rowOf(const sheets::Worksheet& sheet, int column, const QString& text, int from = 1)
{
    for (int row = from; row <= sheet.lastRow(); ++row)
        if (sheet.value(row, column).toString() == text)
            return row;
    return 0;
}

// A figure of the form: a number in a numeric cell.
double number(const sheets::Worksheet& sheet, int row, int column)
{
    const QVariant v = sheet.value(row, column);
    EXPECT_EQ(v.typeId(), QMetaType::Double) << row << ":" << column << " " << v.toString().toStdString();
    return v.toDouble();
}

// A figure checked again as LibreOffice shows the saved workbook.
struct Shown {
    QString path;
    int row = 0;
    int column = 0;
    QString text;
};

class StatementPrintTest : public StatementsTest {
protected:
    std::unique_ptr<sheets::Workbook> read(const QString& path)
    {
        EXPECT_FALSE(path.isEmpty());
        auto book = sheets::readXlsx(path);
        EXPECT_TRUE(book) << path.toStdString();
        return book;
    }
    TurnoverRequest everyStore() const
    {
        TurnoverRequest r;
        r.scope = { march1, march31, std::nullopt, std::nullopt };
        return r;
    }
    StoreProductRequest ofStore() const { return { { march1, march31, store, std::nullopt } }; }
};

// A cell of a printed form: found by a chain of (column, text) anchors, each searched from the row of the
// one before (none: from the top), then `down` rows below; it holds `expected` (a number in a numeric
// cell, or a text). `shown`, when set, is how LibreOffice must show it.
struct FormCell {
    FormCell(QList<std::pair<int, QString>> at, int below, int in, QVariant value, QString shownAs = {})
        : anchors(std::move(at))
        , down(below)
        , column(in)
        , expected(std::move(value))
        , shown(std::move(shownAs))
    {
    }
    QList<std::pair<int, QString>> anchors;
    int down = 0;
    int column = 0;
    QVariant expected;
    QString shown;
};

TEST_F(StatementPrintTest, EveryStatementSavesItsFiguresInNumericCellsThatLibreOfficeShows)
{
    TurnoverRequest sumsOnly = everyStore();
    sumsOnly.quantities = false;
    const std::pair<int, QString> total { 1, u"Итого"_s };
    const struct {
        const char* name;
        std::function<QString()> print;
        QList<FormCell> cells;
    } cases[] = {
        // The turnover statement over every store, says so, and its totals are the OKUD form's.
        { "turnover", [&] { return PrintTurnoverStatement(env.session(), everyStore()); },
            { { {}, 5, 1, u"Склад: все склады"_s }, { { total }, 0, 5, 540.0 }, { { total }, 0, 7, 1092.0 },
                { { total }, 0, 9, 430.0 }, { { total }, 0, 11, 40.0 }, { { total }, 0, 13, 1162.0, u"1162"_s },
                { { { 2, u"Картофель"_s } }, 0, 12, 12.75 } } },
        { "turnover by OKUD", [&] { return PrintTurnoverOkud(env.session(), everyStore()); },
            { { {}, 2, 13, u"0504035"_s }, { { { 1, u"Всего"_s } }, 0, 7, 540.0 },
                { { { 1, u"Всего"_s } }, 0, 9, 1092.0 }, { { { 1, u"Всего"_s } }, 0, 11, 430.0 + 40, u"470"_s },
                { { { 1, u"Всего"_s } }, 0, 13, 1162.0 } } },
        // Only the sums asked for: no quantity columns.
        { "turnover of sums", [&] { return PrintTurnoverStatement(env.session(), sumsOnly); },
            { { { total }, 0, 8, 1162.0 } } },
        // The journal of the store: the potato from 12 kg to 8.
        { "journal", [&] { return PrintStockJournal(env.session(), ofStore()); },
            { { { { 1, u"Продукт: Картофель, ед. изм.: кг"_s } }, 2, 7, 12.0 },
                { { { 1, u"Продукт: Картофель, ед. изм.: кг"_s } }, 3, 3, u"Расход № "_s },
                { { { 1, u"Продукт: Картофель, ед. изм.: кг"_s } }, 3, 6, 4.0 },
                { { { 1, u"Продукт: Картофель, ед. изм.: кг"_s }, total }, 0, 7, 8.0, u"8"_s },
                { { { 1, u"Продукт: Молоко, ед. изм.: кг"_s } }, 3, 4, u"Истек срок годности"_s } } },
        // The book: a card a product, at the average price of its balance: (2 x 20 + 6 x 30) / 8.
        { "book", [&] { return PrintMaterialBook(env.session(), ofStore()); },
            { { {}, 2, 7, u"0504042"_s }, { { { 1, u"Картофель"_s } }, 1, 6, 27.5, u"27.5"_s },
                { { { 1, u"Картофель"_s } }, 3, 6, 12.0 },
                { { { 1, u"Картофель"_s }, { 1, u"Итого за период"_s } }, 0, 6, 8.0 } } },
        // The statement of balances: a column a day; the potato has 12 kg until the 12th, then 8. Under each
        // day the store's worth: 540 at the start, the eggs' 900 from the 3rd, less the issues of the 12th
        // and the write-off of the 20th.
        { "balances statement", [&] { return PrintBalanceStatement(env.session(), ofStore()); },
            { { { { 2, u"Картофель"_s } }, 0, 7 + 10, 12.0, u"12"_s }, { { { 2, u"Картофель"_s } }, 0, 7 + 11, 8.0 },
                { { { 2, u"Картофель"_s } }, 0, 7 + 30, 8.0 }, { { { 1, u"Итого, руб. коп."_s } }, 0, 7, 540.0 },
                { { { 1, u"Итого, руб. коп."_s } }, 0, 7 + 2, 540.0 + 900 },
                { { { 1, u"Итого, руб. коп."_s } }, 0, 7 + 11, 540.0 + 900 - 120 - 270 },
                { { { 1, u"Итого, руб. коп."_s } }, 0, 7 + 30, 540.0 + 900 - 120 - 270 - 40 } } },
        // The suppliers: March's receipts, and the card of the first supplier.
        { "suppliers", [&] { return PrintSupplierTurnover(env.session(), march1, march31); },
            { { { { 2, u"Молзавод"_s } }, 0, 4, 1092.0, u"1092"_s } } },
        { "supplier card", [&] { return PrintSupplierCard(env.session(), supplierA, QDate(2026, 1, 1), march31); },
            { { { { 1, u"Итого, документов: 1"_s } }, 0, 8, 620.0, u"620"_s } } },
        // The balances at a date over every store: a section a store, a row a product, and the total of
        // them all; on the main store 2 kg at 20 and 6 kg at 30: 8 kg at 27.5.
        { "balances at a date", [&] { return PrintBalancesAtDate(env.session(), std::nullopt, march31); },
            { { {}, 5, 1, u"Склад: все склады"_s }, { { { 1, u"Склад: Овощной"_s } }, 1, 2, u"Картофель"_s },
                { { { 1, u"Склад: Овощной"_s } }, 1, 4, 4.75 }, { { { 1, u"Склад: Овощной"_s } }, 1, 6, 152.0 },
                { { { 1, u"Склад: Овощной"_s }, { 1, u"Склад: Основной"_s } }, 1, 4, 8.0 },
                { { { 1, u"Склад: Овощной"_s }, { 1, u"Склад: Основной"_s } }, 1, 5, 27.5 },
                { { { 1, u"Склад: Основной"_s }, { 1, u"Итого по складу"_s } }, 0, 6, 1010.0 },
                { { total }, 0, 6, 1162.0, u"1162"_s } } },
    };

    QList<Shown> shown;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.print();
        const auto book = read(path);
        ASSERT_TRUE(book);
        const sheets::Worksheet& sheet = book->activeSheet();
        for (const FormCell& cell : c.cells) {
            int row = 0;
            for (const auto& [column, text] : cell.anchors) {
                row = rowOf(sheet, column, text, std::max(row, 1));
                ASSERT_GT(row, 0) << text.toStdString();
            }
            row += cell.down;
            if (cell.expected.typeId() == QMetaType::Double)
                EXPECT_DOUBLE_EQ(number(sheet, row, cell.column), cell.expected.toDouble())
                    << row << ":" << cell.column;
            else
                EXPECT_EQ(sheet.value(row, cell.column).toString(), cell.expected.toString())
                    << row << ":" << cell.column;
            if (!cell.shown.isEmpty())
                shown << Shown { path, row, cell.column, cell.shown };
        }
    }

    QStringList paths;
    for (const Shown& f : shown)
        paths << f.path;
    const auto sheetsShown = LibreOfficeSheets(paths);
    if (!sheetsShown)
        GTEST_SKIP() << "LibreOffice is not installed";
    for (qsizetype i = 0; i < shown.size(); ++i)
        EXPECT_EQ(cellOf(sheetsShown->at(i), shown[i].row, shown[i].column), shown[i].text)
            << shown[i].path.toStdString();
}

// The balances over every store head each store's rows with its name over the table's width and close them
// with its total under the figures' captions: neither is squeezed into the narrow first column.
TEST_F(StatementPrintTest, TheBalancesOfEveryStoreNameEachStoreOverTheTable)
{
    const auto book = read(PrintBalancesAtDate(env.session(), std::nullopt, march31));
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    for (const auto& [text, last] : { std::pair { u"Склад: Овощной"_s, 6 }, std::pair { u"Склад: Основной"_s, 6 },
             std::pair { u"Итого по складу"_s, 5 } }) {
        const int row = rowOf(sheet, 1, text, 1);
        ASSERT_GT(row, 0) << text.toStdString();
        EXPECT_EQ(sheet.mergeAt(row, 1).value_or(sheets::Range::cell(row, 1)), (sheets::Range { row, 1, row, last }))
            << text.toStdString();
        EXPECT_FALSE(sheet.format(row, 1).wrap) << text.toStdString();
    }
}

// A price keeps the decimals it has, so that its line multiplies on paper; a sum shows two.
TEST_F(StatementPrintTest, TheSupplierCardPrintsAPriceWithItsDecimals)
{
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE storage SET cost = 0.412 WHERE id = ?"_s, { potatoLot }));
    const auto book = read(PrintSupplierCard(env.session(), supplierA, QDate(2026, 1, 1), march31));
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    const int row = rowOf(sheet, 4, u"Картофель"_s, 1);
    ASSERT_GT(row, 0);
    EXPECT_DOUBLE_EQ(number(sheet, row, 7), 0.412);
    EXPECT_EQ(sheet.format(row, 7).numberFormat, PriceFormat);
    EXPECT_EQ(sheet.format(row, 8).numberFormat, MoneyFormat);
    // As the spreadsheet shows them.
    EXPECT_EQ(sheets::displayText(0.412, PriceFormat), u"0,412"_s);
    EXPECT_EQ(sheets::displayText(268.6, PriceFormat), u"268,60"_s);
}

// The book's cards on paper: a card that fits a page is never split; the potato's card of seventy issues
// and more is longer than a page, and each page it runs on to begins with its head and captions again.
// The month grows, its cards falling differently across the pages: in LibreOffice's rendering every
// page after the first begins with a card's head and captions, and breaks only where the book set them.
TEST_F(StatementPrintTest, TheBookKeepsACardTogetherOrRepeatsItsHeadOnTheNextPage)
{
    const QStringList names { u"Картофель"_s, u"Молоко"_s, u"Яйцо"_s };
    const struct {
        int potato, milk, eggs; // issues added to the month
    } months[] = { { 70, 0, 0 }, { 20, 0, 0 }, { 10, 30, 40 } };
    for (const auto& month : months) {
        SCOPED_TRACE(month.potato);
        for (int k = 0; k < month.potato; ++k)
            expenseLine(expenseDocument(QDate(2026, 3, 1 + k % 28), true), potatoLot, 0.01);
        for (int k = 0; k < month.milk; ++k)
            expenseLine(expenseDocument(QDate(2026, 3, 1 + k % 28), true), milkLot, 0.01);
        for (int k = 0; k < month.eggs; ++k)
            expenseLine(expenseDocument(QDate(2026, 3, 1 + k % 28), true), eggLot, 1);
        const QString path = PrintMaterialBook(env.session(), ofStore());
        const auto book = read(path);
        ASSERT_TRUE(book);
        const sheets::Worksheet& sheet = book->activeSheet();
        const std::vector<int>& breaks = sheet.pageSetup().rowBreaks;
        ASSERT_GE(breaks.size(), 1u);
        int repeated = 0;
        for (const int b : breaks) {
            // Every page after a break opens with a card's head and its captions (the blank row between
            // two cards may stand above them), or with the signature.
            const bool cardEnds
                = sheet.text(b, 1) == u"Итого за период"_s || sheet.text(b, 1) == StockStatementsForm::AveragePriceNote;
            const int top = sheet.text(b + 1, 1).isEmpty() && cardEnds ? b + 2 : b + 1;
            if (sheet.text(top, 1) == u"Материально ответственное лицо"_s)
                continue;
            EXPECT_TRUE(sheet.format(top, 1).bold) << b;
            EXPECT_TRUE(names.contains(sheet.text(top, 1))) << b;
            EXPECT_TRUE(sheet.text(top + 1, 1).startsWith(u"Единица измерения"_s)) << b;
            EXPECT_EQ(sheet.text(top + 2, 1), u"Дата"_s) << b;
            repeated += sheet.text(top, 1) == u"Картофель"_s && !cardEnds && !sheet.text(b, 1).isEmpty();
        }
        EXPECT_GE(repeated, 1);
        // The cards of the milk and the eggs are shorter than a page: each whole on its page.
        for (const QString& name : names.mid(1)) {
            const int head = rowOf(sheet, 1, name);
            ASSERT_GT(head, 0) << name.toStdString();
            const int last = rowOf(sheet, 1, u"Итого за период"_s, head);
            for (const int b : breaks)
                EXPECT_FALSE(b >= head && b < last) << name.toStdString() << " " << b;
        }

        const auto pages = LibreOfficePrintedPages(path);
        if (!pages)
            GTEST_SKIP() << "LibreOffice is not installed";
        EXPECT_EQ(pages->size(), static_cast<qsizetype>(breaks.size()) + 1);
        // The potato's card begins on the first page, under the heading; every later page opens with a
        // card's head and its captions, and a head is never the last thing on its page.
        EXPECT_TRUE(pages->first().contains(u"Картофель"_s));
        for (qsizetype i = 0; i < pages->size(); ++i) {
            QStringList lines = pages->at(i).trimmed().split(u'\n');
            // The page header, which names the book on every page, stands above the rows.
            if (lines.size() > 1 && lines.first().trimmed().startsWith(u"КНИГА УЧЕТА МАТЕРИАЛЬНЫХ ЦЕННОСТЕЙ (ОКУД"_s))
                lines.removeFirst();
            while (lines.size() > 1 && lines.first().trimmed().isEmpty())
                lines.removeFirst();
            const QString top = lines.first().trimmed();
            if (i > 0 && !top.startsWith(u"Материально ответственное лицо"_s)) {
                EXPECT_TRUE(
                    std::any_of(names.cbegin(), names.cend(), [&](const QString& n) { return top.startsWith(n); }))
                    << i << ": " << top.toStdString();
                // The unit's line, then the captions, whose longest wraps on up to three lines.
                EXPECT_TRUE(lines.size() > 4 && lines.mid(1, 4).join(u' ').contains(u"Документ"_s))
                    << i << ": " << top.toStdString();
            }
            const QString& lastLine = lines.last();
            EXPECT_FALSE(lastLine.contains(u"Единица измерения"_s) || lastLine.contains(u"Документ"_s)
                || lastLine.contains(u"отпущено"_s))
                << i << ": " << lastLine.toStdString();
        }
    }
}

// A journal's product tables run over pages: every page that a table continues begins with its product
// line, said to be continued, and its captions; no page ends with a product line or its captions, and the
// signature goes over with rows of the last table. So for the journal of one product and of every product.
TEST_F(StatementPrintTest, EveryPageOfAJournalNamesItsProductAndItsCaptions)
{
    for (int k = 0; k < 70; ++k) {
        expenseLine(expenseDocument(QDate(2026, 3, 1 + k % 28), true), potatoLot, 0.01);
        expenseLine(expenseDocument(QDate(2026, 3, 1 + k % 28), true), milkLot, 0.01);
    }
    StoreProductRequest one = ofStore();
    one.scope.product = potato;
    for (const auto& [name, request] : { std::pair { "one product", one }, std::pair { "every product", ofStore() } }) {
        SCOPED_TRACE(name);
        const QString path = PrintStockJournal(env.session(), request);
        const auto book = read(path);
        ASSERT_TRUE(book);
        const sheets::Worksheet& sheet = book->activeSheet();
        ExpectProductTablesOnEveryPage(sheet, path, { u"Продукт: "_s, u"Документ"_s });
    }
}

TEST_F(StatementPrintTest, AStoreThatDoesNotExistIsRefusedAndNothingIsSaved)
{
    const qint64 gone = otherStore + 1000;
    StoreProductRequest ofGone = ofStore();
    ofGone.scope.store = gone;
    TurnoverRequest turnoverOfGone = everyStore();
    turnoverOfGone.scope.store = gone;
    std::vector<std::pair<const char*, std::function<QString()>>> forms {
        { "turnover", [&] { return PrintTurnoverStatement(env.session(), turnoverOfGone); } },
        { "turnover by OKUD", [&] { return PrintTurnoverOkud(env.session(), turnoverOfGone); } },
        { "journal", [&] { return PrintStockJournal(env.session(), ofGone); } },
        { "balances at a date", [&] { return PrintBalancesAtDate(env.session(), gone, march31); } },
        { "book", [&] { return PrintMaterialBook(env.session(), ofGone); } },
        { "balances statement", [&] { return PrintBalanceStatement(env.session(), ofGone); } },
        { "inventory", [&] { return PrintInventoryList(env.session(), gone, u"Удаленный"_s, march31); } },
    };
    for (const bool expense : { true, false })
        for (const AccumulativeForm form : { AccumulativeForm::Plain, AccumulativeForm::Okud })
            forms.emplace_back(expense ? "accumulative of expense" : "accumulative of receipts", [=, this] {
                AccumulativeRequest r;
                r.expense = expense;
                r.from = march31.addDays(-30);
                r.to = march31;
                r.store = gone;
                return PrintAccumulativeStatement(env.session(), r, form, u"Удаленный"_s);
            });
    const QString folder = ReportResultsFolder(env.session().folder);
    const QStringList before = QDir(folder).entryList(QDir::Files);
    for (const auto& [name, print] : forms) {
        SCOPED_TRACE(name);
        env.prompt().messages.clear();
        EXPECT_TRUE(print().isEmpty());
        ASSERT_EQ(env.prompt().messages.size(), 1);
        EXPECT_EQ(env.prompt().messages[0].text, StockStatementsForm::NoSuchStoreText);
    }
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), before);
}

// The journal and the book say to whom an issue went: the menu-requirement and its departments, else
// the expense's comment.
// The statement of balances has a column a day: a period of more days than a sheet's columns hold after
// the products' is refused naming the limit, before anything is read; the widest that fits prints.
TEST_F(StatementPrintTest, ABalanceStatementWiderThanTheSheetIsRefused)
{
    const QString tooWide = u"Период ведомости остатков слишком велик: в ней по столбцу на каждый день, а лист Excel "
                            "вмещает не больше 16378 дней (около 44 лет). Выберите период короче."_s;
    const QDate widestStart = march31.addDays(-(BalanceStatementMaxDays - 1));
    struct Case {
        const char* name;
        QDate from, to;
        bool refused;
    };
    const Case cases[] = {
        { "01.01.0001-31.12.9999", QDate(1, 1, 1), QDate(9999, 12, 31), true },
        { "a day more than the sheet holds", widestStart.addDays(-1), march31, true },
        { "as many days as the sheet holds", widestStart, march31, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.prompt().messages.clear();
        const QString path = PrintBalanceStatement(env.session(), { { c.from, c.to, store, std::nullopt } });
        EXPECT_EQ(path.isEmpty(), c.refused);
        EXPECT_EQ(env.prompt().messageTexts().contains(tooWide), c.refused)
            << env.prompt().messageTexts().join(u"\n"_s).toStdString();
    }
}

TEST_F(StatementPrintTest, IssuesToMenuRequirementsNameTheRequirementAndItsDepartments)
{
    const qint64 issue = expenseDocument(QDate(2026, 3, 14), true);
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE expence_docum SET comment = 'Буфет' WHERE id = ?"_s, { issue }));
    expenseLine(issue, potatoLot, 1);
    const qint64 requirement = InsertRow(*db, u"MENUTR"_s,
        { { u"date"_s, u"2026-03-14"_s }, { u"status"_s, -1 }, { u"id_ex"_s, issue }, { u"nom_m"_s, u"21"_s } });
    const qint64 menu = dayMenu(QDate(2026, 3, 14), 10, 0);
    InsertRow(*db, u"menutm"_s, { { u"IDM"_s, requirement }, { u"ID_day_menu"_s, menu } });
    const qint64 surgery = InsertRow(*db, u"OTDELENIA"_s, { { u"naim"_s, u"Хирургия"_s } });
    ASSERT_TRUE(Sql::execute(*db,
        u"UPDATE quantity_eating SET ido = ? WHERE id_day_menu_point IN "
        u"(SELECT id FROM day_menu_point WHERE id_day_menu = ?)"_s,
        { surgery, menu }));
    const auto movements = ReadStockMovements(*db, ofStore().scope);
    ASSERT_TRUE(movements);
    QStringList counterparts;
    for (const StockMovement& m : *movements)
        if (m.kind == MovementKind::Expense)
            counterparts << m.counterpart;
    // The issue of 12 March has no requirement and no comment.
    EXPECT_EQ(counterparts, (QStringList { QString(), QString(), u"Меню-требование № 21, Хирургия"_s }));

    // The column "От кого получено, кому отпущено" of each.
    const std::vector<std::pair<int, std::function<QString()>>> forms {
        { 4, [&] { return PrintStockJournal(env.session(), ofStore()); } },
        { 3, [&] { return PrintMaterialBook(env.session(), ofStore()); } },
    };
    for (const auto& [column, print] : forms) {
        const auto book = read(print());
        ASSERT_TRUE(book);
        EXPECT_GT(rowOf(book->activeSheet(), column, u"Меню-требование № 21, Хирургия"_s), 0) << column;
    }
}

// A code of fourteen digits (a separate subdivision's OKPO) and the date stand whole in the box of codes
// of every statutory form, whatever width its table gives that column.
TEST_F(StatementPrintTest, TheBoxOfCodesHoldsItsCodesWhole)
{
    const QString okpo = QStringLiteral("12345678901234");
    ASSERT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE INF SET okpo = ?"), { okpo }));
    const PrintedForms forms {
        { "turnover", [&] { return PrintTurnoverOkud(env.session(), everyStore()); } },
        { "material book", [&] { return PrintMaterialBook(env.session(), ofStore()); } },
        { "balances", [&] { return PrintBalanceStatement(env.session(), ofStore()); } },
    };
    for (const auto& [name, print] : forms) {
        SCOPED_TRACE(name);
        const auto book = read(print());
        ASSERT_TRUE(book);
        const sheets::Worksheet& sheet = book->activeSheet();
        int column = 0;
        for (int c = 1; c <= sheet.lastColumn() && column == 0; ++c)
            if (sheet.value(4, c).toString() == okpo)
                column = c;
        ASSERT_GT(column, 0);
        for (int row = 2; row <= 4; ++row)
            EXPECT_GE(sheet.columnWidth(column), sheet.shownWidth(row, column)) << row;
    }
}

// Form OP-16 of a month on A4: the days over readable pages across, the products' columns on each; the
// first page holds the title, the codes whole and the first days; no caption is broken inside a word.
TEST_F(StatementPrintTest, TheBalanceStatementOfAMonthReadsOnPaper)
{
    ASSERT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE INF SET okpo = ?"), { QStringLiteral("12345678901234") }));
    const QString path = PrintBalanceStatement(env.session(), ofStore());
    const auto book = read(path);
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    const sheets::PageSetup& page = sheet.pageSetup();
    double width = 0, titles = 0;
    for (int column = 1; column <= sheet.lastColumn(); ++column) {
        width += sheets::ColumnPoints(sheet.columnWidth(column));
        if (column >= page.titleFirstColumn && column <= page.titleLastColumn)
            titles += sheets::ColumnPoints(sheet.columnWidth(column));
    }
    EXPECT_EQ(page.titleLastColumn, 6);
    EXPECT_GE(sheets::PrintScale(page, width + titles * (page.fitWidth - 1)), sheets::ReadableScale - 0.01);

    // Read cell by cell: where the machine's font for the form's is wider, the title wraps in its row
    // (made tall enough for that) and reads whole all the same.
    const auto pages = LibreOfficePrintedPages(path, PrintedText::Drawn);
    if (!pages)
        GTEST_SKIP() << "LibreOffice is not installed";
    ASSERT_FALSE(pages->isEmpty());
    EXPECT_LE(pages->size(), 6);
    const QString title = QStringLiteral("ВЕДОМОСТЬ УЧЕТА ОСТАТКОВ ПРОДУКТОВ И ТОВАРОВ НА СКЛАДЕ (КЛАДОВОЙ)");
    const QString first = pages->first().simplified();
    EXPECT_TRUE(first.contains(title));
    for (const char* whole :
        { "Форма по ОКУД", "0330516", "12345678901234", "по ОКПО", "01.03", "02.03", "03.03", "04.03", "05.03" })
        EXPECT_TRUE(first.contains(QString::fromUtf8(whole))) << whole;
    const QString all = pages->join(QString());
    EXPECT_FALSE(all.contains(QStringLiteral("###")));
    EXPECT_FALSE(all.contains(QStringLiteral("наименова\n")));
    // Later pages repeat the products' columns and with them the head's texts, whole.
    const QString read = all.simplified();
    EXPECT_EQ(read.count(title), read.count(QStringLiteral("ВЕДОМОСТЬ УЧЕТА")));
}

// The statements end with their signers' lines and the names the organisation's row gives them (the
// storekeeper's too, as the waybill prints it), and each carries its period under the title.
TEST_F(StatementPrintTest, TheStatementsNameTheirSignersAndTheirPeriod)
{
    ASSERT_TRUE(Sql::execute(*db,
        QStringLiteral("UPDATE INF SET famMat = 'Петрова', ImMat = 'Анна', OtchMat = 'Ивановна', famK = 'Сидоров', "
                       "ImK = 'Олег', famB = 'Кузнецова', ImB = 'Мария'")));
    const QString period = QStringLiteral("за период с 01.03.2026 по 31.03.2026");
    const struct {
        const char* name;
        std::function<QString()> print;
        QList<std::pair<QString, QString>> signers;
        bool periodLine;
    } cases[] = {
        { "journal", [&] { return PrintStockJournal(env.session(), ofStore()); },
            { { QStringLiteral("Кладовщик"), QStringLiteral("Сидоров О.") } }, true },
        { "balances at a date", [&] { return PrintBalancesAtDate(env.session(), store, march31); },
            { { QStringLiteral("Кладовщик"), QStringLiteral("Сидоров О.") } }, false },
        { "turnover", [&] { return PrintTurnoverStatement(env.session(), everyStore()); },
            { { QStringLiteral("Материально ответственное лицо"), QStringLiteral("Петрова А.И.") },
                { QStringLiteral("Бухгалтер"), QStringLiteral("Кузнецова М.") } },
            true },
        { "material book", [&] { return PrintMaterialBook(env.session(), ofStore()); },
            { { QStringLiteral("Материально ответственное лицо"), QStringLiteral("Петрова А.И.") } }, true },
        { "balances", [&] { return PrintBalanceStatement(env.session(), ofStore()); },
            { { QStringLiteral("Материально ответственное лицо"), QStringLiteral("Петрова А.И.") } }, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto book = read(c.print());
        ASSERT_TRUE(book);
        const sheets::Worksheet& sheet = book->activeSheet();
        for (const auto& [role, name] : c.signers) {
            int row = 0;
            int at = 0;
            for (int column = 1; column <= sheet.lastColumn() && row == 0; ++column)
                if ((row = rowOf(sheet, column, role)) > 0)
                    at = column;
            ASSERT_GT(row, 0) << role.toStdString();
            // Over pages across the signature stands right of the columns every page repeats, which would
            // print its role and line again, without the name, on every later page.
            const sheets::PageSetup& page = sheet.pageSetup();
            if (page.titleFirstColumn > 0 && (page.fitWidth > 1 || !page.columnBreaks.empty())) {
                EXPECT_GT(at, page.titleLastColumn) << role.toStdString();
            }
            QStringList rest;
            for (int column = at + 1; column <= sheet.lastColumn(); ++column)
                if (!sheet.value(row, column).toString().isEmpty())
                    rest << sheet.value(row, column).toString();
            EXPECT_EQ(rest, QStringList({ QStringLiteral("________________"), name }));
        }
        if (c.periodLine) {
            bool found = false;
            for (int row = 1; row <= 6; ++row)
                for (int column = 1; column <= 2; ++column)
                    found = found || sheet.value(row, column).toString() == period;
            EXPECT_TRUE(found);
        }
    }
}

// The store's forms on paper, read cell by cell: every unit with its code, every caption and every name
// whole, however long, on every page it stands on. Butter kept in packs has a name of near sixty characters and
// sixty receipts in March, enough for the receipts' statement to run on to a second page and for the
// balances to run over pages across.
TEST_F(StatementPrintTest, TheStoreFormsPrintTheirTextsWhole)
{
    const qint64 pack = InsertRow(*db, u"ed_izmer"_s, { { u"ename"_s, u"пачка 100 г"_s }, { u"koef"_s, 0 } });
    const QString butter = u"Масло сливочное крестьянское несоленое высшего сорта 72,5 %"_s;
    const qint64 product = InsertRow(*db, u"products"_s, { { u"pname"_s, butter }, { u"id_ed_izmer"_s, pack } });
    for (int i = 0; i < 60; ++i)
        lot(product, 1, {}, receiptOf(QDate(2026, 3, 1 + i % 28), true, supplierA, u"П-М"_s + QString::number(i + 1)),
            95);
    AccumulativeRequest receipts;
    receipts.expense = false;
    receipts.from = march1;
    receipts.to = march31;
    receipts.store = store;
    const struct {
        const char* name;
        std::function<QString()> print;
        QStringList whole; // somewhere in the form
        QStringList everyPage; // on each of its pages
    } cases[] = {
        { "material book", [&] { return PrintMaterialBook(env.session(), ofStore()); },
            { u"Единица измерения: кг (ОКЕИ 166)"_s, u"Единица измерения: шт (ОКЕИ 796)"_s,
                u"Единица измерения: пачка 100 г"_s, butter },
            { u"Документ"_s } },
        { "turnover", [&] { return PrintTurnoverStatement(env.session(), everyStore()); },
            { u"Остаток на начало периода"_s, u"Остаток на конец периода"_s, butter, u"пачка 100 г"_s }, {} },
        { "turnover by OKUD", [&] { return PrintTurnoverOkud(env.session(), everyStore()); },
            { u"Остаток на начало периода"_s, u"Остаток на конец периода"_s, butter, u"пачка 100 г"_s }, {} },
        { "balances statement", [&] { return PrintBalanceStatement(env.session(), ofStore()); },
            { butter, u"пачка 100 г"_s }, { u"Остаток на"_s, u"наименование"_s } },
        { "receipts by OKUD",
            [&] { return PrintAccumulativeStatement(env.session(), receipts, AccumulativeForm::Okud, u"Основной"_s); },
            {}, { u"пачка 100 г"_s, u"Поставщик"_s, u"Документ"_s } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.print();
        ASSERT_FALSE(path.isEmpty());
        const auto pages = LibreOfficePrintedPages(path, PrintedText::Drawn);
        if (!pages)
            GTEST_SKIP() << "LibreOffice is not installed";
        ASSERT_FALSE(pages->isEmpty());
        const QString all = pages->join(u' ').simplified();
        EXPECT_FALSE(all.contains(u"###"_s));
        for (const QString& text : c.whole)
            EXPECT_TRUE(all.contains(text)) << text.toStdString() << "\n" << all.toStdString();
        if (!c.everyPage.isEmpty()) {
            EXPECT_GE(pages->size(), 2);
        }
        for (qsizetype i = 0; i < pages->size(); ++i)
            for (const QString& text : c.everyPage)
                EXPECT_TRUE(pages->at(i).simplified().contains(text)) << i << ": " << text.toStdString() << "\n"
                                                                      << pages->at(i).toStdString();
    }
}

// A price no delivery had is never printed unexplained: the potato of the main store is 2 kg at 20 and 6 kg
// at 30 at the month's end, so the forms that show it once print their average, 27,50, with the note
// under the table; all of it at 30, they print the lots' 30,00 and no note.
TEST_F(StatementPrintTest, APriceNoDeliveryHadIsTheAverageWithItsNote)
{
    const QString note = StockStatementsForm::AveragePriceNote;
    const PrintedForms forms {
        { "material book", [&] { return PrintMaterialBook(env.session(), ofStore()); } },
        { "balances statement", [&] { return PrintBalanceStatement(env.session(), ofStore()); } },
        { "turnover by OKUD",
            [&] {
                StatementScope scope = everyStore().scope;
                scope.store = store;
                TurnoverRequest r;
                r.scope = scope;
                return PrintTurnoverOkud(env.session(), r);
            } },
    };
    const struct {
        const char* name;
        double openingCost;
        QString price;
        bool noted;
    } cases[] = {
        { "lots at 20 and 30", 20, u"27,50"_s, true },
        { "every lot at 30", 30, u"30,00"_s, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Sql::execute(*db, u"UPDATE storage SET cost = ? WHERE id = ?"_s, { c.openingCost, openingPotato }));
        for (const auto& [name, print] : forms) {
            SCOPED_TRACE(name);
            const QString path = print();
            ASSERT_FALSE(path.isEmpty());
            const auto pages = LibreOfficePrintedPages(path, PrintedText::Drawn);
            if (!pages)
                GTEST_SKIP() << "LibreOffice is not installed";
            const QString all = pages->join(u' ').simplified();
            // The potato's price is the first sum after its name: the book's head, the forms' code and unit.
            const QRegularExpression potatoPrice(u"Картофель.*?(?:^| )(\\d+[.,]\\d\\d)(?= |$)"_s);
            const QRegularExpressionMatch m = potatoPrice.match(all);
            ASSERT_TRUE(m.hasMatch()) << all.toStdString();
            // LibreOffice prints the decimal sign of its locale.
            EXPECT_EQ(m.captured(1).replace(u'.', u','), c.price) << all.toStdString();
            EXPECT_EQ(all.contains(note), c.noted) << all.toStdString();
        }
    }
}

} // namespace

namespace {

// The store's forms as LibreOffice prints them with the fonts the setup installs: each at three quarters
// of its size or more on A4.
TEST_F(StatementPrintTest, EveryStatementReadsOnA4AsLibreOfficePrintsIt)
{
    const PrintedForms forms {
        { "turnover", [&] { return PrintTurnoverStatement(env.session(), everyStore()); } },
        { "turnover by OKUD", [&] { return PrintTurnoverOkud(env.session(), everyStore()); } },
        { "journal", [&] { return PrintStockJournal(env.session(), ofStore()); } },
        { "balances statement", [&] { return PrintBalanceStatement(env.session(), ofStore()); } },
        { "suppliers", [&] { return PrintSupplierTurnover(env.session(), march1, march31); } },
        { "supplier card", [&] { return PrintSupplierCard(env.session(), supplierA, QDate(2026, 1, 1), march31); } },
        { "balances at a date", [&] { return PrintBalancesAtDate(env.session(), store, march31); } },
        { "material book", [&] { return PrintMaterialBook(env.session(), ofStore()); } },
    };
    ExpectFormsReadableOnA4(forms, OwnBodyFont);
}

} // namespace

// A store of long words and large sums: a product and a supplier each named by one long run-together word, a
// delivery of 1 356 840,35 and its issue. Every store form's saved workbook holds every figure whole (no
// "###"), every text whole in its cell (a long word broken inside itself, never cut at the unit's column),
// every wrapped text's row as tall as its lines, and prints at a readable scale.
TEST_F(StatementPrintTest, LongWordsAndLargeSumsPrintWholeOnEveryStoreForm)
{
    const QString word = u"Говядина1кат.высшегосортагостпоставщикамороженаяблочная"_s;
    const qint64 beef = InsertRow(*db, u"products"_s, { { u"pname"_s, word }, { u"id_ed_izmer"_s, 1 } });
    const qint64 supplier
        = InsertRow(*db, u"supplier"_s, { { u"sname"_s, u"ООО«Мясокомбинатвысшегосортапоставщикапродовольствия»"_s } });
    const qint64 delivery = lot(beef, 1, {}, receiptOf(QDate(2026, 3, 4), true, supplier, u"П-9"_s), 1356840.35);
    lot(beef, 2, {}, receiptOf(QDate(2026, 3, 5), true, supplier, u"П-10"_s), 925000.5);
    expenseLine(expenseDocument(QDate(2026, 3, 6), true), delivery, 0.5);
    AccumulativeRequest receipts;
    receipts.expense = false;
    receipts.from = march1;
    receipts.to = march31;
    receipts.store = store;
    AccumulativeRequest expenses = receipts;
    expenses.expense = true;
    const struct {
        const char* name;
        std::function<QString()> print;
    } cases[] = {
        { "inventory", [&] { return PrintInventoryList(env.session(), store, u"Основной"_s, march31); } },
        { "balances at a date", [&] { return PrintBalancesAtDate(env.session(), store, march31); } },
        { "stock journal", [&] { return PrintStockJournal(env.session(), ofStore()); } },
        { "balance statement OP-16", [&] { return PrintBalanceStatement(env.session(), ofStore()); } },
        { "material book", [&] { return PrintMaterialBook(env.session(), ofStore()); } },
        { "turnover", [&] { return PrintTurnoverStatement(env.session(), everyStore()); } },
        { "turnover by OKUD", [&] { return PrintTurnoverOkud(env.session(), everyStore()); } },
        { "receipts by OKUD",
            [&] {
                return PrintAccumulativeStatement(env.session(), receipts, AccumulativeForm::Okud, u"Основной"_s);
            } },
        { "expenses by OKUD",
            [&] {
                return PrintAccumulativeStatement(env.session(), expenses, AccumulativeForm::Okud, u"Основной"_s);
            } },
        { "receipts accumulative",
            [&] {
                return PrintAccumulativeStatement(env.session(), receipts, AccumulativeForm::Plain, u"Основной"_s);
            } },
        { "expenses running total",
            [&] {
                return PrintAccumulativeStatement(
                    env.session(), expenses, AccumulativeForm::RunningTotal, u"Основной"_s);
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto book = read(c.print());
        ASSERT_TRUE(book);
        for (int s = 0; s < book->sheetCount(); ++s) {
            const sheets::Worksheet& sheet = book->sheet(s);
            const auto where = [&](const std::vector<sheets::Range>& areas) {
                QStringList found;
                for (const sheets::Range& a : areas)
                    found << u"%1:%2 %3"_s.arg(a.top).arg(a.left).arg(sheet.text(a.top, a.left));
                return found.join(u"; "_s).toStdString();
            };
            EXPECT_TRUE(sheets::CutFigures(sheet).empty()) << where(sheets::CutFigures(sheet));
            EXPECT_TRUE(sheets::CutTexts(sheet).empty()) << where(sheets::CutTexts(sheet));
            EXPECT_TRUE(sheets::RowsTooLow(sheet).empty()) << where(sheets::RowsTooLow(sheet));
            EXPECT_GE(sheets::SheetPrintScale(sheet), sheets::ReadableScale - 1e-9);
        }
    }
}

namespace {

// The accountant's name under the suppliers' turnover as LibreOffice prints it: every word of it whole on the
// page, an ordinary name and a long double one alike (a name wraps between its words, never inside one).
TEST_F(StatementPrintTest, TheSuppliersTurnoverPrintsTheAccountantsNameWhole)
{
    const struct {
        const char* what;
        QString family;
        QString name;
        QString patronymic;
        QString printed;
    } cases[] = {
        { "an ordinary name", u"Кузнецова"_s, u"Мария"_s, {}, u"Кузнецова М."_s },
        { "a long double name", u"Римская-Корсакова-Голенищева-Кутузова"_s, u"Анна"_s, u"Мария"_s,
            u"Римская-Корсакова-Голенищева-Кутузова А.М."_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(
            Sql::execute(*db, u"UPDATE INF SET famB = ?, ImB = ?, OtchB = ?"_s, { c.family, c.name, c.patronymic }));
        const QString path = PrintSupplierTurnover(env.session(), march1, march31);
        ASSERT_FALSE(path.isEmpty());
        const auto pages = LibreOfficePrintedPages(path, PrintedText::Drawn);
        if (!pages)
            GTEST_SKIP() << "LibreOffice is not installed";
        const QString all = pages->join(u' ');
        // A line break inside a word would part it in two; one after a hyphen keeps its parts whole.
        const QStringList printed = all.split(QRegularExpression(u"[\\s-]+"_s), Qt::SkipEmptyParts);
        for (const QString& word : c.printed.split(QRegularExpression(u"[\\s-]+"_s), Qt::SkipEmptyParts))
            EXPECT_TRUE(printed.contains(word)) << word.toStdString() << "\n" << all.toStdString();
        EXPECT_TRUE(all.contains(u"Бухгалтер"_s));
    }
}

// A product of a hyphen and a long word prints "Какао-" on a line and the long word broken over the next ones,
// at the most the column's width of letters a line: every store form listing it raises its row for all of them,
// so that no line is drawn over the row above.
TEST_F(StatementPrintTest, AHyphenatedNameRaisesItsRowForEveryLineItPrintsOn)
{
    const QString cocoa = u"Какао-порошоквысшегосортаалкализованныйрастворимый"_s;
    const qint64 product = InsertRow(*db, u"products"_s, { { u"pname"_s, cocoa }, { u"id_ed_izmer"_s, 1 } });
    lot(product, 2, {}, receiptOf(QDate(2026, 3, 4), true, supplierA, u"П-9"_s), 450);
    const QDate date(2026, 3, 31);
    const auto rows = ReadInventoryRows(*db, store, date);
    ASSERT_TRUE(rows);
    const std::vector<double> counts = BookCounts(*rows);
    const struct {
        const char* name;
        std::function<QString()> print;
    } cases[] = {
        { "inventory", [&] { return PrintInventoryList(env.session(), store, u"Основной"_s, date); } },
        { "balances at a date", [&] { return PrintBalancesAtDate(env.session(), store, date); } },
        { "comparison statement",
            [&] { return PrintComparisonStatement(env.session(), u"Основной"_s, date, *rows, counts); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto book = read(c.print());
        ASSERT_TRUE(book);
        const sheets::Worksheet& sheet = book->activeSheet();
        std::optional<sheets::Range> named;
        sheet.forEachCell([&](int row, int column, const sheets::Cell& cell) {
            if (!named && cell.value.toString() == cocoa)
                named = sheet.mergeAt(row, column).value_or(sheets::Range::cell(row, column));
        });
        ASSERT_TRUE(named);
        double width = 0;
        for (int column = named->left; column <= named->right; ++column)
            width += sheet.columnWidth(column);
        const double holds = width - 1;
        if (holds >= cocoa.size())
            continue;
        const int lines = 1 + static_cast<int>(std::ceil((cocoa.size() - 6) / holds));
        double height = 0;
        for (int row = named->top; row <= named->bottom; ++row)
            height += sheet.rowHeight(row);
        EXPECT_GE(height, lines * 11.0) << lines << " lines in " << width;
    }
}

// Whether some cell of the saved workbook at `path` holds `text` whole.
bool HoldsText(const QString& path, const QString& text)
{
    const auto book = sheets::readXlsx(path);
    if (!book)
        return false;
    for (int s = 0; s < book->sheetCount(); ++s) {
        bool found = false;
        book->sheet(s).forEachCell(
            [&](int, int, const sheets::Cell& cell) { found = found || cell.value.toString().contains(text); });
        if (found)
            return true;
    }
    return false;
}

// A store and a supplier named at length: every form named after them is saved under a name the file system
// takes (255 bytes of UTF-8), its words whole, and prints the name whole; the store's forms stay told apart.
TEST_F(StatementPrintTest, FormsOfALongStoreOrSupplierNameAreSavedAndNameItWhole)
{
    const QString storeName = u"Склад продуктов питания пищеблока главного корпуса (кладовая сухих продуктов и "
                              u"холодильные камеры)"_s;
    ASSERT_EQ(storeName.size(), 98);
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE STORAGES SET name = ? WHERE IDSS = ?"_s, { storeName, store }));
    const QString supplierName
        = u"Общество с ограниченной ответственностью «Поставщик продовольствия» "_s.repeated(3).left(200).trimmed();
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE supplier SET sname = ? WHERE id = ?"_s, { supplierName, supplierA }));
    const QDate date(2026, 3, 31);
    const auto rows = ReadInventoryRows(*db, store, date);
    ASSERT_TRUE(rows);
    const std::vector<double> counts = BookCounts(*rows);
    const auto accumulative = [&](bool expense, AccumulativeForm form) {
        AccumulativeRequest r;
        r.expense = expense;
        r.from = march1;
        r.to = march31;
        r.store = store;
        return PrintAccumulativeStatement(env.session(), r, form, storeName);
    };
    const struct {
        const char* name;
        std::function<QString()> print;
        QString named;
    } cases[] = {
        { "stock journal", [&] { return PrintStockJournal(env.session(), ofStore()); }, storeName },
        { "balance statement OP-16", [&] { return PrintBalanceStatement(env.session(), ofStore()); }, storeName },
        { "material book", [&] { return PrintMaterialBook(env.session(), ofStore()); }, storeName },
        { "balances at a date", [&] { return PrintBalancesAtDate(env.session(), store, march31); }, storeName },
        { "receipts by OKUD 0504037", [&] { return accumulative(false, AccumulativeForm::Okud); }, storeName },
        { "expenses by OKUD 0504038", [&] { return accumulative(true, AccumulativeForm::Okud); }, storeName },
        { "receipts accumulative", [&] { return accumulative(false, AccumulativeForm::Plain); }, storeName },
        { "expenses accumulative", [&] { return accumulative(true, AccumulativeForm::Plain); }, storeName },
        { "receipts running total", [&] { return accumulative(false, AccumulativeForm::RunningTotal); }, storeName },
        { "expenses running total", [&] { return accumulative(true, AccumulativeForm::RunningTotal); }, storeName },
        { "inventory", [&] { return PrintInventoryList(env.session(), store, storeName, date); }, storeName },
        { "comparison statement",
            [&] { return PrintComparisonStatement(env.session(), storeName, date, *rows, counts); }, storeName },
        { "supplier card", [&] { return PrintSupplierCard(env.session(), supplierA, QDate(2026, 1, 1), march31); },
            supplierName },
    };
    QSet<QString> saved;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.print();
        ASSERT_FALSE(path.isEmpty()) << env.prompt().messageTexts().join(u'\n').toStdString();
        ASSERT_TRUE(QFileInfo::exists(path));
        const QString fileName = QFileInfo(path).fileName();
        EXPECT_LE(fileName.toUtf8().size(), 255) << fileName.toStdString();
        // Cut between characters: the name reads back as it was written.
        EXPECT_EQ(QString::fromUtf8(fileName.toUtf8()), fileName);
        EXPECT_FALSE(fileName.contains(QChar::ReplacementCharacter));
        EXPECT_TRUE(fileName.endsWith(u".xlsx"_s));
        // Told apart: no two forms share a name but for the counter.
        EXPECT_FALSE(saved.contains(fileName)) << fileName.toStdString();
        saved.insert(fileName);
        EXPECT_TRUE(HoldsText(path, c.named)) << path.toStdString();
    }
    // The same form again: saved beside the first, under a name that keeps within the limit too.
    const QString again = accumulative(false, AccumulativeForm::Okud);
    ASSERT_FALSE(again.isEmpty());
    EXPECT_LE(QFileInfo(again).fileName().toUtf8().size(), 255);
    EXPECT_TRUE(QFileInfo(again).fileName().contains(u"(1)"_s)) << again.toStdString();
}

} // namespace
