// The printed menu-requirement by the numbered template, from a saved menu-requirement of the store
// fixture widened to twelve types of eaters.
#include "menureq/MenuReqPrintNumbered.h"
#include "MenuReqPrintFixture.h"
#include "MenuReqStandardDays.h"
#include "common/Prompt.h"
#include "menureq/MenuReqExpense.h"
#include "menureq/MenuReqMoney.h"
#include "money/Money.h"
#include "posting/DocumentExecution.h"
#include "printing/ReportConvention.h"
#include "runstate/Settings.h"
#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/ReferenceData.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Twelve types of eaters: kids (10 eaters, 200 g portions), staff (4, 250 g; staff have no dish
// columns) and ten more patients' types T1..T10 with k + 1 eaters of 100 g portions. 100 g of the dish
// hold potato 150 g gross (120 g net), milk 20 g, egg 25 g (50 g a piece) and, for a second printed page,
// products П01..П20 of 10 g gross, 8 g net each. Types by id: kids, staff, T1..T10.
class NumberedPrintTest : public MenuReqPrintTest {
protected:
    static constexpr int Extra = 10;
    static constexpr int Fillers = 20;
    // The table head below the block of eaters: twelve types push it down by 8 rows and the total row by one.
    static constexpr int R = 9;
    // Dish columns 9..19 (kids, T1..T10), day outputs 20..30, issue 31, correction 32..42 with "Всего"
    // 43, actual issue 44, price 45, sum 46, staff 47..52.
    static constexpr int Issue = 31, Price = 45, Sum = 46, Last = 52;
    // Product rows by name: Картофель, Молоко, П01..П20, Яйцо.
    static constexpr int Potato = R + 23, Milk = Potato + 2, Egg = Potato + 2 * (2 + Fillers);

    NumberedPrintTest()
    {
        EXPECT_TRUE(Sql::execute(*db, u"UPDATE type_eating SET pes = -1, Kod = '9' WHERE id = ?"_s, { staff }));
        for (int k = 1; k <= Extra; ++k) {
            const qint64 type = InsertRow(*db, u"type_eating"_s,
                { { u"ename"_s, u"Тип %1"_s.arg(k) }, { u"shname"_s, u"T%1"_s.arg(k) }, { u"status"_s, -1 },
                    { u"id_type_menu"_s, menuType }, { u"pes"_s, 0 }, { u"Kod"_s, QString::number(k) } });
            extras.push_back(type);
            InsertRow(*db, u"output"_s,
                { { u"id_card_recipe"_s, dish }, { u"id_type_eating"_s, type }, { u"output1"_s, 100 } });
        }
        for (int k = 1; k <= Fillers; ++k) {
            const qint64 product = InsertRow(*db, u"products"_s,
                { { u"pname"_s, u"П%1"_s.arg(k, 2, 10, QChar(u'0')) }, { u"id_ed_izmer"_s, kg }, { u"rule_okr"_s, 4 },
                    { u"plpris"_s, 100 + k } });
            InsertRow(*db, u"recipes"_s,
                { { u"id_card_recipes"_s, dish }, { u"id_product"_s, product }, { u"brutto"_s, 10 }, { u"netto"_s, 8 },
                    { u"isCard"_s, 0 }, { u"isVariant"_s, 0 }, { u"isComment"_s, 0 } });
        }
    }
    // The day menu of the dish at breakfast for all twelve types.
    qint64 menu()
    {
        const qint64 m = dayMenu(D, 10, 4, u"17"_s);
        const qint64 point = value(u"SELECT id FROM day_menu_point WHERE id_day_menu = ?"_s, { m }).toLongLong();
        for (int k = 1; k <= Extra; ++k)
            InsertRow(*db, u"quantity_eating"_s,
                { { u"id_day_menu_point"_s, point }, { u"id_type_eating"_s, extras[static_cast<size_t>(k - 1)] },
                    { u"quantity"_s, k + 1 } });
        return m;
    }
    // The form filled into a copy of the shipped template.
    std::unique_ptr<sheets::Workbook> numbered(const MenuReqPrintRequest& r, const MenuReqPrintOptions& options = {})
    {
        auto book = sheets::readXlsx(ReportTemplatePath(env.session().folder, u"Меню-требование№299"_s));
        EXPECT_TRUE(book);
        if (!book)
            return std::make_unique<sheets::Workbook>();
        EXPECT_TRUE(FillMenuReqNumbered(env.session(), *book, r, options));
        return book;
    }
    static double computed(const sheets::Worksheet& sheet, int row, int column)
    {
        const auto v = sheet.workbook().computed(sheet, row, column);
        EXPECT_TRUE(v) << row << "," << column;
        return v ? v->toDouble() : -1;
    }

    std::vector<qint64> extras;
};

// All patients' eaters: 10 kids and 2 + 3 + ... + 11 of the ten types.
constexpr double PatientsPotatoKg = 10 * 0.3 + (2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11) * 0.15;

TEST_F(NumberedPrintTest, TwelveTypesHeaderProductsQuantitiesPricesAndTotals)
{
    ASSERT_TRUE(Sql::execute(*db,
        u"UPDATE INF SET Naim = ?, struktur = ?, FamDir = ?, ImDir = ?, OtchDir = ?, famK = ?, ImK = ?, OtchK = NULL, "
        u"okpo = ?, INN = ?"_s,
        { u"Больница\r\nг. Тверь"_s, u"Пищеблок"_s, u"Петров"_s, u"иван"_s, u"сергеевич"_s, u"Сидорова"_s, u"анна"_s,
            u"0123"_s, u"007"_s }));
    InsertRow(*db, u"PLSTOIM"_s,
        { { u"id_type_eating"_s, kids }, { u"pldate"_s, Sql::dateValue(D.addDays(-3)) }, { u"stoim"_s, 11.5 } });
    // Potato: enough of it at 32 in a lot received before the menu; a later lot at another price is not yet in.
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE INF SET VestSkl = -1"_s));
    lot(potato, 100, {}, receipt(D.addDays(-2), true), 32);
    lot(potato, 100, {}, receipt(D.addDays(1), true), 99);
    const qint64 m = menu();
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE day_menu SET filtr = 0 WHERE id = ?"_s, { m }));
    const auto book = numbered(request(m, saved(m), true));
    const sheets::Worksheet& s = book->sheet(0);

    // Header; the director's name stands past the end of its caption "Руководитель", not over it; the
    // structural unit has its own cell beside the organisation's name.
    int nameColumn = 4;
    while (nameColumn < 12 && s.value(2, nameColumn).toString().isEmpty())
        ++nameColumn;
    EXPECT_EQ(s.value(2, nameColumn), u"Петров И.С."_s);
    double captionRoom = 0;
    for (int column = 3; column < nameColumn; ++column)
        captionRoom += s.columnWidth(column);
    EXPECT_GE(captionRoom, s.shownWidth(2, 3));
    EXPECT_EQ(s.value(3, 17), u"17"_s);
    EXPECT_EQ(s.value(3, 19).toDate(), D);
    EXPECT_EQ(s.value(4, 35).toDate(), D);
    EXPECT_EQ(s.value(5, 35), u"0123"_s);
    EXPECT_EQ(s.value(6, 26), u"Больница г. Тверь"_s);
    EXPECT_EQ(s.value(7, 26), u"Пищеблок"_s);
    EXPECT_EQ(s.value(10, 29), u"Сидорова А."_s);
    EXPECT_EQ(s.value(11 + R, 26), u"007"_s); // moved down with the inserted rows
    // Every page says whose it is.
    EXPECT_EQ(s.pageSetup().header, u"Меню-требование № 17 от 10.03.2026"_s);

    // Block of eaters: one row per type by id from row 7, the total row below them.
    EXPECT_EQ(s.value(7, 3), u"Д"_s);
    EXPECT_EQ(s.value(8, 5), u"9"_s);
    EXPECT_EQ(s.value(18, 3), u"T10"_s);
    const std::vector<std::tuple<int, int, double>> block {
        { 7, 9, 10 }, { 8, 9, 4 }, { 18, 9, 11 }, // eaters
        { 7, 13, 11.5 }, { 8, 13, 0 }, // planned cost of one eater
        { 7, 17, 12.5 }, { 9, 17, 20 }, // actual cost of one eater
    };
    for (const auto& [row, column, expected] : block)
        EXPECT_DOUBLE_EQ(number(s, row, column), expected) << row << "," << column;
    // The total's costs are those of all eaters, not sums of the costs of one eater.
    EXPECT_EQ(s.value(19, 3), u"Всего (стоимость на всех едоков)"_s);
    EXPECT_DOUBLE_EQ(computed(s, 19, 9), 10 + 4 + 65.0);
    EXPECT_DOUBLE_EQ(computed(s, 19, 13), 11.5 * 10);
    EXPECT_DOUBLE_EQ(computed(s, 19, 17), 12.5 * 10 + 20.0 * (4 + 65));
    for (const int column : { 13, 17 }) {
        EXPECT_EQ(s.format(7, column).numberFormat, MoneyFormat);
        EXPECT_EQ(s.format(19, column).numberFormat, MoneyFormat);
    }

    // Head: the meal over the dish over its eleven patients' columns; numbers run on from the template's 3.
    EXPECT_EQ(s.value(R + 12, 9), u"Завтрак"_s);
    EXPECT_EQ(s.mergeAt(R + 12, 9), (sheets::Range { R + 12, 9, R + 12, 19 }));
    EXPECT_EQ(s.value(R + 13, 9), u"Пюре"_s);
    EXPECT_EQ(s.value(R + 17, 10), u"T1"_s);
    EXPECT_EQ(s.value(R + 17, 20), u"Д"_s); // day outputs
    EXPECT_EQ(s.value(R + 17, 32), u"Д"_s); // the correction columns in the same order
    EXPECT_EQ(s.value(R + 17, 42), u"T10"_s);
    EXPECT_EQ(s.value(R + 12, 20), u"Выход на день"_s);
    EXPECT_EQ(s.value(R + 12, Issue), u"Отпуск продуктов питания со склада"_s);
    EXPECT_EQ(s.value(R + 12, 32), u"Снятие (-) добавление (+)"_s);
    EXPECT_EQ(s.value(R + 12, Price), u"Цена"_s);
    EXPECT_EQ(s.value(R + 12, 47), u"Меню сотрудников"_s);
    EXPECT_EQ(number(s, R + 20, 9), 4.0);
    EXPECT_EQ(number(s, R + 20, Last), 47.0);
    EXPECT_EQ(number(s, R + 21, 9), 200.0);
    EXPECT_EQ(number(s, R + 22, 9), 2000.0); // 200 g for 10 kids
    EXPECT_EQ(number(s, R + 22, 19), 1100.0); // 100 g for 11 eaters of T10

    // Products by name, a pair of rows each: the quantities per portion, then for all portions.
    EXPECT_EQ(s.value(Potato, 4), u"Картофель"_s);
    EXPECT_EQ(number(s, Potato, 3), 1.0);
    EXPECT_EQ(s.value(Potato, 8), u"кг"_s);
    EXPECT_EQ(s.value(Egg, 4), u"Яйцо"_s);
    EXPECT_EQ(number(s, Egg, 3), 2.0 + Fillers + 1);
    EXPECT_DOUBLE_EQ(number(s, Potato, 9), 300.0);
    EXPECT_DOUBLE_EQ(number(s, Potato + 1, 9), 3.0);
    EXPECT_DOUBLE_EQ(number(s, Potato + 1, 19), 1.65);
    EXPECT_TRUE(s.format(Potato + 1, 9).bold);
    // Day outputs per type and the issue add up the rows of the same product.
    EXPECT_DOUBLE_EQ(computed(s, Potato + 1, 20), 3.0);
    EXPECT_DOUBLE_EQ(computed(s, Potato + 1, 30), 1.65);
    EXPECT_NEAR(computed(s, Potato + 1, Issue), PatientsPotatoKg, 1e-9);
    EXPECT_DOUBLE_EQ(computed(s, Potato, Issue), 300 + 10 * 150.0);
    EXPECT_NEAR(computed(s, Milk + 1, Issue), 10 * 0.04 + 65 * 0.02, 1e-9);
    // The price: the lot's, as the expense issues it (each line to the kopeck); the sums price the issue.
    EXPECT_NEAR(number(s, Potato, Price), 32.0, 0.01);
    EXPECT_EQ(s.format(Potato, Price).numberFormat, MoneyFormat);
    EXPECT_DOUBLE_EQ(number(s, Milk, Price), 0.0); // no lot
    EXPECT_NEAR(computed(s, Potato + 1, Sum), 32 * PatientsPotatoKg, 0.05);
    EXPECT_NEAR(computed(s, Potato, Sum), 32 * 1800 / 1000.0, 0.05);
    EXPECT_EQ(s.format(Potato, Sum).numberFormat, MoneyFormat);
    // The last product's rows on the second page are summed the same way.
    const int filler = Potato + 2 * 2;
    EXPECT_NEAR(computed(s, filler + 1, Issue), 10 * 0.02 + 65 * 0.01, 1e-9);
    EXPECT_DOUBLE_EQ(computed(s, Egg + 1, 20), 10.0);
    // The signatures two rows below the last product, right of the columns every page across repeats,
    // which would print a part of them on every page.
    const sheets::PageSetup& page = s.pageSetup();
    ASSERT_GT(page.titleLastColumn, 2);
    EXPECT_EQ(s.value(Egg + 3, page.titleLastColumn + 1), u"Бухгалтер"_s);
    for (int column = page.titleFirstColumn; column <= page.titleLastColumn; ++column)
        for (int row = Egg + 2; row <= Egg + 17; ++row)
            EXPECT_TRUE(s.text(row, column).isEmpty()) << row << "," << column;
}

TEST_F(NumberedPrintTest, PricesByTheDayMenusMethodAndTheWindowsStore)
{
    // A view named dateCostmtN left in the file changes nothing: the prices are never read from it.
    ASSERT_TRUE(Sql::execute(*db, u"CREATE VIEW dateCostmtN AS SELECT 999 AS st, id AS pid FROM products"_s));
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE INF SET VestSkl = -1"_s));
    // The expense issues the earlier lot first: of every store the other store's, of the window's its own.
    const qint64 other = lot(potato, 100, {}, receipt(D.addDays(-4), true), 50);
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE storage SET IDSS = ? WHERE id = ?"_s, { otherStore, other }));
    lot(potato, 100, {}, receipt(D.addDays(-1), true), 30);
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE products SET plpris = 27.25 WHERE id = ?"_s, { potato }));
    const qint64 m = menu();
    const qint64 idm = saved(m);
    // A product whose unit is gone is still listed with its quantities; it has no price by the lots.
    const qint64 salt
        = InsertRow(*db, u"products"_s, { { u"pname"_s, u"Соль"_s }, { u"id_ed_izmer"_s, 999 }, { u"plpris"_s, 3 } });
    InsertRow(*db, u"menutr_point"_s,
        { { u"IDM"_s, idm }, { u"id_card"_s, dish }, { u"id_eating"_s, breakfast }, { u"id_type_eating"_s, kids },
            { u"id_product"_s, salt }, { u"output"_s, 200 }, { u"kol"_s, 2 }, { u"kolv"_s, 0.02 } });
    const int saltRow = Potato + 2 * (2 + Fillers);
    // The stored item number of the price-method box, read with store accounting.
    struct Case {
        const char* name;
        int item;
        bool store;
        qint64 window;
        QVariant potatoPrice;
        QVariant milkPrice;
    };
    const std::vector<Case> cases {
        { "lots of all stores: the earliest first", 0, true, 0, 50.0, 0.0 },
        { "lots of the window's store", 0, true, store, 30.0, 0.0 },
        { "planned prices", 1, true, 0, 27.25, QVariant() },
        { "costs of the cards: planned prices", 2, true, 0, 27.25, QVariant() },
        { "no entry of the box: its first, the lots", 5, true, 0, 50.0, 0.0 },
        { "planned prices without the store", 0, false, 0, 27.25, QVariant() },
        { "costs of the cards without the store: planned prices", 1, false, 0, 27.25, QVariant() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Sql::execute(*db, u"UPDATE INF SET VestSkl = ?"_s, { c.store ? -1 : 0 }));
        ASSERT_TRUE(Sql::execute(*db, u"UPDATE day_menu SET filtr = ? WHERE id = ?"_s, { c.item, m }));
        const bool planned = !c.milkPrice.isValid();
        MenuReqPrintRequest r = request(m, idm, true);
        r.store = c.window;
        const auto book = numbered(r);
        const sheets::Worksheet& s = book->sheet(0);
        if (c.potatoPrice.isValid()) {
            EXPECT_NEAR(number(s, Potato, Price), c.potatoPrice.toDouble(), 0.01);
        } else {
            EXPECT_EQ(s.value(Potato, Price), c.potatoPrice);
        }
        EXPECT_EQ(s.value(Milk, Price), c.milkPrice);
        EXPECT_EQ(s.value(Potato + 2 * 2, Price), planned ? QVariant(101.0) : c.milkPrice);
        EXPECT_EQ(s.value(saltRow, 4), u"Соль"_s);
        EXPECT_DOUBLE_EQ(number(s, saltRow + 1, 9), 0.02);
        EXPECT_EQ(s.value(saltRow, Price), QVariant(planned ? 3.0 : 0.0));
        EXPECT_TRUE(s.formula(saltRow, Sum).isEmpty()); // grams per unit unknown
        EXPECT_FALSE(s.formula(saltRow + 1, Sum).isEmpty());
        EXPECT_EQ(s.format(Potato, Price).numberFormat, planned ? PriceFormat : MoneyFormat);
    }
}

TEST_F(NumberedPrintTest, OneMergedRowPerProductWithoutQuantitiesPerPortion)
{
    const qint64 m = menu();
    MenuReqPrintOptions options;
    options.perPortion = false;
    options.allPortions = 12;
    options.totals = 9;
    const auto book = numbered(request(m, saved(m), false), options);
    const sheets::Worksheet& s = book->sheet(0);
    for (const int column : { 9, 20, Issue, 32, Price, Sum, Last })
        EXPECT_EQ(s.mergeAt(Potato, column), (sheets::Range { Potato, column, Potato + 1, column })) << column;
    EXPECT_DOUBLE_EQ(number(s, Potato, 9), 2.4); // net for all 10 kids
    EXPECT_EQ(s.format(Potato, 9).fontSize, 12.0);
    EXPECT_EQ(s.format(Potato, Issue).fontSize, 9.0);
    const double net = 10 * 0.24 + 65 * 0.12;
    EXPECT_NEAR(computed(s, Potato, Issue), net, 1e-9);
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE day_menu SET filtr = 1"_s));
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE products SET plpris = 20 WHERE id = ?"_s, { potato }));
    const auto planned = numbered(request(m, saved(m), false), options);
    EXPECT_NEAR(computed(planned->sheet(0), Potato, Sum), 20 * net, 1e-9);
}

TEST_F(NumberedPrintTest, ByDishCategoriesADishAtTwoMealsIsOneColumnOfBoth)
{
    const auto r = byCategoriesWithLunch([&] { return menu(); });
    ASSERT_TRUE(r);
    const auto book = numbered(*r);
    const sheets::Worksheet& s = book->sheet(0);
    EXPECT_EQ(s.value(R + 12, 9), u"Гарниры"_s);
    EXPECT_EQ(s.value(R + 17, 9), u"Д"_s);
    EXPECT_EQ(s.value(R + 17, 10), u"T1"_s); // still one column of the kids
    EXPECT_DOUBLE_EQ(number(s, R + 22, 9), 200.0 * 16);
    EXPECT_DOUBLE_EQ(number(s, Potato + 1, 9), 4.8); // 10 at breakfast and 6 at lunch
    EXPECT_DOUBLE_EQ(computed(s, Potato + 1, 20), 4.8);
}

// The same day for the cook: twelve types of eaters take more room than a landscape page has at full
// size, so the form prints at the readable scale that takes the fewest pages, every column as wide as its
// figures, its pages across breaking after a dish.
TEST_F(NumberedPrintTest, TheFormForTheCookRunsAcrossPagesAtAReadableScale)
{
    const qint64 m = menu();
    auto book = sheets::readXlsx(ReportTemplatePath(env.session().folder, u"Меню-требование"_s));
    ASSERT_TRUE(book);
    ASSERT_TRUE(FillMenuReqForCook(env.session(), *book, request(m, saved(m), true), {}));
    const sheets::Worksheet& s = book->sheet(0);
    // Dish columns 10..22 (the twelve types and the dish's total), codes 23, types 24..35, "Всего" 36.
    const int last = 36;
    ASSERT_EQ(s.value(6, last), u"Всего"_s);
    for (int column = 10; column <= last; ++column)
        for (int row = 13; row <= 15 + 2 * (3 + Fillers); ++row) // numbers, portions, outputs, products
            EXPECT_GE(s.columnWidth(column) + 0.01, s.shownWidth(row, column)) << row << "," << column;
    // At a readable scale, but not on one page at full size.
    const sheets::PageSetup& page = s.pageSetup();
    double whole = 0;
    for (int column = 2; column <= last; ++column)
        whole += sheets::ColumnPoints(s.columnWidth(column));
    ASSERT_GT(whole, sheets::PrintableAreaOf(page).width);
    if (page.fitToPage) {
        EXPECT_EQ(page.fitWidth, 1);
        EXPECT_GE(sheets::PrintScale(page, whole), sheets::ReadableScale - 1e-9);
        return;
    }
    EXPECT_GE(page.scale, 75);
    EXPECT_LT(page.scale, 100);
    // Over pages across, each breaking after a dish and holding its columns with the products' ones repeated.
    ASSERT_FALSE(page.columnBreaks.empty());
    EXPECT_EQ(page.titleFirstColumn, 2);
    double titles = 0;
    for (int column = 2; column <= 9; ++column)
        titles += sheets::ColumnPoints(s.columnWidth(column));
    int from = 10;
    std::vector<int> pageEnds = page.columnBreaks;
    pageEnds.push_back(last);
    for (const int end : pageEnds) {
        double width = titles;
        for (int column = from; column <= end; ++column)
            width += sheets::ColumnPoints(s.columnWidth(column));
        EXPECT_LE(width * page.scale / 100, sheets::PrintableAreaOf(page).width) << end;
        from = end + 1;
    }
}

TEST_F(NumberedPrintTest, ThePrintNoticesTheCardsMethodSavesAndOpensInLibreOffice)
{
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE products SET plpris = 20 WHERE id = ?"_s, { potato }));
    const qint64 m = menu();
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE day_menu SET filtr = 2 WHERE id = ?"_s, { m }));
    const QString path = PrintMenuReqNumbered(env.session(), request(m, saved(m), true));
    const QStringList messages = env.prompt().messageTexts();
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.first().startsWith(u"В Меню на день установлен расчет цен по плановым ценам"_s));
    EXPECT_EQ(QFileInfo(path).fileName(), u"Меню-требование на 10.03.2026.xlsx"_s);
    EXPECT_EQ(messages.last(),
        u"Печатная форма меню-требования выполнена и сохранена в файле \"Меню-требование на 10.03.2026.xlsx\" в папке \""_s
            + QDir::toNativeSeparators(QFileInfo(path).absolutePath()) + u"\"."_s);
    // A second print of the day takes the next free name.
    EXPECT_EQ(QFileInfo(PrintMenuReqNumbered(env.session(), request(m, saved(m), true))).fileName(),
        u"Меню-требование на 10.03.2026 (1).xlsx"_s);

    const auto written = sheets::readXlsx(path);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->sheet(0).format(Potato, Sum).numberFormat, MoneyFormat);
    EXPECT_EQ(written->sheet(0).value(Potato, 4), u"Картофель"_s);

    const auto shown = LibreOfficeCells(path);
    if (!shown)
        GTEST_SKIP() << "LibreOffice is not installed";
    EXPECT_EQ(cellOf(*shown, 19, 9), u"79"_s);
    EXPECT_EQ(cellOf(*shown, Potato, 3), u"1"_s);
    EXPECT_EQ(cellOf(*shown, Potato + 1, 9), u"3"_s);
    EXPECT_EQ(cellOf(*shown, Potato + 1, Issue), u"12.75"_s);
    EXPECT_EQ(cellOf(*shown, Potato, Price), u"20"_s);
    EXPECT_EQ(cellOf(*shown, Potato + 1, Sum), u"255"_s);
    EXPECT_EQ(cellOf(*shown, Potato, Sum), u"36"_s);
    EXPECT_EQ(cellOf(*shown, Potato + 2 * (1 + Fillers) + 1, Issue), u"0.85"_s); // П20 on the second page
}

// The form's own progress: the text alone at the start and before each of the twelve types of eaters'
// "3%", then the percentages in their order, the closing status last.
TEST_F(NumberedPrintTest, TheProgressNamesTheMenuRequirementWithItsPercentages)
{
    const qint64 m = menu();
    ASSERT_FALSE(PrintMenuReqNumbered(env.session(), request(m, saved(m), true)).isEmpty());
    const QString progress = u"Идет создание печатной формы меню-требования..."_s;
    QStringList steps; // what follows the text, a repeat of the same status counted once
    for (const QString& status : std::as_const(env.prompt().statuses))
        if (status.startsWith(progress) && (steps.isEmpty() || steps.last() != status.mid(progress.size())))
            steps << status.mid(progress.size());
    QStringList expected { QString(), u"1%"_s };
    for (int type = 0; type < 12; ++type)
        expected << QString() << u"3%"_s;
    expected << u"10%"_s << u"15%"_s << u"80%"_s << u"95%"_s << u"100%"_s;
    EXPECT_EQ(steps, expected) << steps.join(u'|').toStdString();
    EXPECT_EQ(env.prompt().statuses.last(), u"Печатная форма меню-требования выполнена."_s);
}

// At the lots each product costs its share of the menu-requirement's money: potato comes from two lots at
// two prices, the earlier first (1.5 kg at 25.005 and 0.6 kg at 27.345: 53.91), where the latest delivery's
// price would make 57.42. The sums, gross or net, add up to what the expense issues and the
// menu-requirement saved, to the kopeck.
TEST_F(NumberedPrintTest, AtTheLotsTheSumsAddUpToTheExpenseToTheKopeck)
{
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE INF SET VestSkl = -1"_s));
    const qint64 m = dayMenu(D, 7, 0, u"5"_s);
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE day_menu SET filtr = 0 WHERE id = ?"_s, { m }));
    lot(potato, 1.5, {}, receipt(D.addDays(-3), true), 25.005);
    const qint64 late = receipt(D.addDays(-2), true);
    lot(potato, 10, {}, late, 27.345);
    lot(milk, 5, {}, late, 58.125);
    lot(egg, 100, {}, late, 8.125);
    const auto copy = ComputeMenuRequirement(env.session(), m);
    ASSERT_TRUE(copy);
    env.prompt().answer(Prompt::Answer::Yes, u"Выполнить расход?"_s);
    MenuReqExpenseRequest expense;
    expense.dayMenuId = m;
    expense.workId = copy->workId;
    const auto done = PerformMenuReqExpense(env.session(), expense);
    ASSERT_TRUE(done && done->performed);
    ASSERT_TRUE(ExecuteDocument(env.session(), { WindowState::Expenses, done->documentId, true, true, {} }));
    const Kopecks issued
        = Kopecks::ofSum(value(u"SELECT \"SUM\" FROM expence_docum WHERE id = ?"_s, { done->documentId }).toDouble());
    const Kopecks saved
        = Kopecks::ofSum(value(u"SELECT STOIM FROM menutr WHERE IDM = ?"_s, { done->menuReqId }).toDouble());
    EXPECT_EQ(saved.count(), issued.count());
    const auto money = ReadMenuReqMoney(*db, { m, done->menuReqId, false, 0, MenuReqIssueDigits(env.session()) });
    ASSERT_TRUE(money);
    // The latest delivery's price would say otherwise.
    EXPECT_NE(money->byProduct.value(potato).count(), Kopecks::ofSum(2.1 * 27.345).count());
    for (const bool gross : { true, false }) {
        SCOPED_TRACE(gross ? "gross" : "net");
        const auto book = numbered(request(m, done->menuReqId, gross));
        const sheets::Worksheet& s = book->sheet(0);
        // One type of eaters: no row inserted; dish column 9, day output 10, issue 11, correction 12 and 13,
        // actual issue 14, price 15, sum 16.
        const int first = 23;
        const int sum = 16;
        ASSERT_EQ(s.value(12, sum), u"Сумма"_s);
        ASSERT_EQ(s.value(first, 4), u"Картофель"_s);
        Kopecks total;
        for (int r = first; !s.value(r, 4).toString().isEmpty(); r += 2) {
            const Kopecks product = Kopecks::ofSum(computed(s, r + 1, sum));
            total += product;
            if (r == first) {
                EXPECT_EQ(product.count(), money->byProduct.value(potato).count());
            }
        }
        EXPECT_EQ(total.count(), issued.count());
    }
}

// The standard days on paper: the two-diet day and the big day of some fifty dishes.
class NumberedPaperTest : public MenuReqStandardDays {
protected:
    // The form filled into a copy of the shipped template.
    std::unique_ptr<sheets::Workbook> numbered(const MenuReqPrintRequest& r)
    {
        auto book = sheets::readXlsx(ReportTemplatePath(env.session().folder, u"Меню-требование№299"_s));
        EXPECT_TRUE(book);
        if (!book)
            return std::make_unique<sheets::Workbook>();
        EXPECT_TRUE(FillMenuReqNumbered(env.session(), *book, r, ReadMenuReqPrintOptions(*env.session().settings)));
        return book;
    }
};

// The head with its box of codes stands on the first page at a readable scale, its dish columns narrow
// under upright names; the pages across break between dishes and each page's dishes stand under their
// meal, a meal that runs over a page's edge named again on the next page.
TEST_F(NumberedPaperTest, TheCodesStandOnTheFirstPageAndEveryPagesDishesUnderTheirMeal)
{
    for (const bool big : { false, true }) {
        SCOPED_TRACE(big ? "the big day" : "the two-diet day");
        const auto request = big ? bigDay() : twoDietDay();
        ASSERT_TRUE(request);
        const auto book = numbered(*request);
        const sheets::Worksheet& s = book->sheet(0);
        int head = 0; // the row of the meals
        for (int row = 12; row < 40 && head == 0; ++row)
            if (s.value(row, 3).toString() == u"№ п/п"_s)
                head = row;
        ASSERT_GT(head, 0);
        int dayOutput = 9;
        while (dayOutput < 200 && s.value(head, dayOutput).toString() != u"Выход на день"_s)
            ++dayOutput;
        ASSERT_LT(dayOutput, 200);
        const int last = s.lastColumn();
        const sheets::PageSetup& page = s.pageSetup();
        EXPECT_GE(sheets::FirstPageLastColumn(s, 2, last), 35);
        EXPECT_GE(sheets::PrintScale(page, 0), sheets::ReadableScale);
        if (big) {
            EXPECT_FALSE(page.columnBreaks.empty());
        }
        std::vector<int> starts { 9 };
        for (const int b : page.columnBreaks)
            starts.push_back(b + 1);
        for (int c = 9; c < dayOutput; ++c) {
            const int pageStart = *std::prev(std::upper_bound(starts.begin(), starts.end(), c));
            const sheets::Range meal = s.mergeAt(head, c).value_or(sheets::Range::cell(head, c));
            EXPECT_GE(meal.left, pageStart) << "column " << c << ": its meal begins on an earlier page";
            EXPECT_FALSE(s.text(head, meal.left).isEmpty()) << "column " << c;
            if (c != 35) { // the box of codes above it
                EXPECT_LE(s.columnWidth(c), 4.0) << "column " << c;
            }
        }
    }
}

// On paper the first page shows the box of codes, every caption reads whole (never broken inside a word),
// and the two-diet day takes fewer pages than the fifteen of its wide columns.
TEST_F(NumberedPaperTest, OnPaperTheCodesAreOnTheFirstPageAndNoCaptionBreaksInAWord)
{
    const QStringList captions { u"Тип довольствующихся"_s, u"Количество довольствующихся"_s,
        u"Плановая стоимость на 1 чел., руб."_s, u"Фактическая стоимость на 1 чел., руб."_s,
        u"Отпуск продуктов питания со склада"_s, u"Фактически выдано продуктов питания с учетом снятия и добавления"_s,
        u"выдано продуктов питания на сотрудников"_s };
    for (const bool big : { false, true }) {
        SCOPED_TRACE(big ? "the big day" : "the two-diet day");
        const auto request = big ? bigDay() : twoDietDay();
        ASSERT_TRUE(request);
        const auto pages = LibreOfficePrintedPages(PrintMenuReqNumbered(env.session(), *request), PrintedText::Drawn);
        if (!pages)
            GTEST_SKIP() << "LibreOffice is not installed";
        ASSERT_FALSE(pages->isEmpty());
        QStringList joined;
        for (const QString& p : *pages)
            joined << QString(p).replace(u'\n', u' ').simplified();
        for (const QString& code : { u"Коды"_s, u"по ОКПО"_s, u"01234567"_s, u"Дата"_s })
            EXPECT_TRUE(joined.first().contains(code)) << code.toStdString();
        const QString all = joined.join(u' ');
        for (const QString& text : captions + dishes(request->menuReqId))
            EXPECT_TRUE(all.contains(text)) << text.toStdString();
        if (!big) {
            EXPECT_LE(pages->size(), 12);
        }
    }
}

} // namespace
