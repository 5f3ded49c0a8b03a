// The composition of dishes and the documents of the day's food issue.
#include "menureq/MenuReqIssueDocuments.h"
#include "MenuReqPrintFixture.h"
#include "common/Prompt.h"
#include "documents/DocumentLayout.h"
#include "documents/DocumentLines.h"
#include "menureq/DishComposition.h"
#include "menureq/MenuReqExpense.h"
#include "menureq/MenuReqMoney.h"
#include "money/Money.h"
#include "posting/DocumentExecution.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "support/ReferenceData.h"

#include <QFileInfo>
#include <map>

using namespace Qt::StringLiterals;

namespace {

class IssueDocumentsTest : public MenuReqPrintTest {
protected:
    IssueDocumentsTest()
    {
        for (const auto& [product, price] : { std::pair { potato, 30.0 }, { milk, 60.0 }, { egg, 8.0 } })
            EXPECT_TRUE(Sql::execute(*db, u"UPDATE products SET plpris = ? WHERE id = ?"_s, { price, product }));
        // Without store accounting the planned prices count.
        EXPECT_TRUE(Sql::execute(*db, u"UPDATE INF SET VestSkl = 0"_s));
    }
    std::unique_ptr<sheets::Workbook> document(IssueDocument which, const MenuReqPrintRequest& r)
    {
        auto book = std::make_unique<sheets::Workbook>();
        EXPECT_TRUE(FillIssueDocument(env.session(), *book, which, r, true));
        return book;
    }
};

// Planned prices per unit: potato 30 per kg, milk 60 per kg, egg 8 a piece. Each product costs its part of the
// money the menu-requirement holds: 10 kids' portions of 300 g of potato, 40 g of milk and 50 g of egg, 90 + 24 +
// 80; 4 of the staff's of 375 g, 50 g and 63 g (their saved lines hold an egg's grams to the gram), 45 + 12 +
// 40.32; the price is the sum over the gross quantity issued, to the kopeck.
TEST_F(IssueDocumentsTest, TheRequirementPricesTheGrossQuantities)
{
    const qint64 menu = dayMenu(D, 10, 4);
    const auto book = document(IssueDocument::Requirement, request(menu, saved(menu), true));
    const sheets::Worksheet& s = book->sheet(0);
    EXPECT_EQ(s.value(1, 1), u"Требование на выдачу продуктов на 10.03.2026"_s);
    const std::vector<std::tuple<int, QString, double, double, double>> rows { { 6, u"Картофель"_s, 4.5, 30, 135 },
        { 7, u"Молоко"_s, 0.6, 60, 36 }, { 8, u"Яйцо"_s, 15, 8.02, 120.32 } };
    for (const auto& [row, name, quantity, price, sum] : rows) {
        EXPECT_EQ(s.value(row, 2), name);
        EXPECT_DOUBLE_EQ(number(s, row, 5), quantity) << row;
        EXPECT_DOUBLE_EQ(number(s, row, 6), price) << row;
        EXPECT_DOUBLE_EQ(number(s, row, 7), sum) << row;
        EXPECT_EQ(s.format(row, 6).numberFormat, MoneyFormat) << row;
        EXPECT_EQ(s.format(row, 7).numberFormat, MoneyFormat) << row;
    }
    EXPECT_DOUBLE_EQ(number(s, 9, 7), 291.32);
    EXPECT_EQ(s.format(9, 7).numberFormat, MoneyFormat);
}

TEST_F(IssueDocumentsTest, TheDayMenuWithCostsAndTheEaters)
{
    const qint64 menu = dayMenu(D, 10, 4);
    const MenuReqPrintRequest r = request(menu, saved(menu), true);
    const auto day = document(IssueDocument::DayMenu, r);
    const sheets::Worksheet& s = day->sheet(0);
    // The dish's caption, then its products net for both types: potato 2.4 + 1.2 kg, milk 0.6 kg, 15 eggs.
    // Its money is what its eaters' portions hold at the planned prices, as the menu-requirement's cost: a kid's
    // 300 g of potato, 40 g of milk and 50 g of egg cost 9 + 2.4 + 8, 10 kids 194; the staff's saved lines hold
    // 375 g, 50 g and 63 g (an egg's grams to the gram), 11.25 + 3 + 10.08, 4 of them 97.32: 291.32, shared over
    // the products by their net sums 108 : 36 : 120.
    EXPECT_EQ(s.value(6, 1), u"Завтрак"_s);
    EXPECT_EQ(s.value(6, 2), u"Пюре"_s);
    EXPECT_EQ(number(s, 6, 4), 14.0);
    EXPECT_DOUBLE_EQ(number(s, 6, 8), 20.81); // 291.32 / 14
    EXPECT_DOUBLE_EQ(number(s, 6, 9), 291.32);
    EXPECT_EQ(s.value(7, 2), u"     Картофель"_s);
    EXPECT_DOUBLE_EQ(number(s, 7, 6), 0.24); // the kids' portion
    EXPECT_DOUBLE_EQ(number(s, 7, 7), 3.6);
    EXPECT_DOUBLE_EQ(number(s, 7, 8), 33.11); // 119.18 / 3.6
    EXPECT_DOUBLE_EQ(number(s, 7, 9), 119.18);
    EXPECT_DOUBLE_EQ(number(s, 8, 9), 39.72);
    EXPECT_DOUBLE_EQ(number(s, 9, 7), 15);
    EXPECT_DOUBLE_EQ(number(s, 9, 9), 132.42);
    EXPECT_DOUBLE_EQ(number(s, 10, 9), 291.32);

    const auto summary = document(IssueDocument::Summary, r);
    const sheets::Worksheet& t = summary->sheet(0);
    EXPECT_EQ(t.value(5, 2), u"Завтрак"_s);
    EXPECT_EQ(t.value(6, 1), u"Д"_s);
    for (const auto& [row, column, expected] :
        { std::tuple { 6, 2, 10.0 }, { 6, 3, 10.0 }, { 7, 2, 4.0 }, { 8, 2, 14.0 }, { 8, 3, 14.0 } })
        EXPECT_DOUBLE_EQ(number(t, row, column), expected) << row << "," << column;

    const auto distribution = document(IssueDocument::Distribution, r);
    const sheets::Worksheet& u = distribution->sheet(0);
    EXPECT_EQ(u.value(7, 3), u"П"_s);
    EXPECT_DOUBLE_EQ(number(u, 7, 4), 250);
    EXPECT_DOUBLE_EQ(number(u, 8, 5), 14);
}

// A dish served at two meals: by meals the day menu lists its products under each meal with that meal's
// quantities, by dish categories once with both meals' quantities added.
TEST_F(IssueDocumentsTest, TheDayMenuTakesADishsLinesOfEachMealOrOfAllMealsByCategories)
{
    const qint64 menu = dayMenu(D, 10, 4);
    const qint64 lunch = InsertRow(*db, u"eating"_s, { { u"ename"_s, u"Обед"_s } });
    const qint64 point = InsertRow(*db, u"day_menu_point"_s,
        { { u"id_card_recipe"_s, dish }, { u"id_day_menu"_s, menu }, { u"id_eating"_s, lunch } });
    InsertRow(*db, u"quantity_eating"_s,
        { { u"id_day_menu_point"_s, point }, { u"id_type_eating"_s, kids }, { u"quantity"_s, 6 } });
    MenuReqPrintRequest r = request(menu, saved(menu), false);
    const auto potatoes = [&](MenuComposition composition) {
        r.composition = composition;
        const auto day = document(IssueDocument::DayMenu, r);
        const sheets::Worksheet& s = day->sheet(0);
        std::vector<double> found; // all portions
        for (int row = 1; row <= s.lastRow(); ++row)
            if (s.value(row, 2).toString().trimmed() == u"Картофель"_s)
                found.push_back(number(s, row, 7));
        return found;
    };
    // Breakfast: 10 kids at 0,24 kg and 4 adults at 0,3 kg; lunch: 6 kids.
    EXPECT_EQ(potatoes(MenuComposition::ByMeals), (std::vector { 3.6, 1.44 }));
    const qint64 garnish = InsertRow(*db, u"type_meal"_s, { { u"tname"_s, u"Гарниры"_s } });
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE card_recipes SET id_type_meal = ?"_s, { garnish }));
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE type_menu SET status = 1"_s));
    EXPECT_EQ(potatoes(MenuComposition::ByDishCategories), (std::vector { 5.04 }));
}

// By dish categories a dish eaten at breakfast and at lunch is one dish of the day's menu whose money is both
// meals' at the planned prices: 291.32 at breakfast (as above) and 6 kids at lunch at 19.40, 116.40; the
// requirement's products add up to the same day.
TEST_F(IssueDocumentsTest, ByDishCategoriesADishAtTwoMealsCostsBothMealsMoney)
{
    const auto r = byCategoriesWithLunch([&] { return dayMenu(D, 10, 4); });
    ASSERT_TRUE(r);
    const auto day = document(IssueDocument::DayMenu, *r);
    const sheets::Worksheet& s = day->sheet(0);
    EXPECT_EQ(s.value(6, 1), u"Гарниры"_s);
    EXPECT_EQ(s.value(6, 2), u"Пюре"_s);
    EXPECT_EQ(number(s, 6, 4), 20.0);
    EXPECT_DOUBLE_EQ(number(s, 6, 9), 407.72);
    const auto kopecks = [](const sheets::Worksheet& sheet, int row, int column) {
        return Kopecks::ofSum(number(sheet, row, column)).count();
    };
    EXPECT_EQ(kopecks(s, 7, 9) + kopecks(s, 8, 9) + kopecks(s, 9, 9), 40772);
    EXPECT_EQ(s.value(10, 2), u"Итого"_s);
    EXPECT_DOUBLE_EQ(number(s, 10, 9), 407.72);

    const auto requirement = document(IssueDocument::Requirement, *r);
    const sheets::Worksheet& t = requirement->sheet(0);
    EXPECT_EQ(t.value(9, 2), u"Итого"_s);
    EXPECT_DOUBLE_EQ(number(t, 9, 7), 407.72);
    EXPECT_EQ(kopecks(t, 6, 7) + kopecks(t, 7, 7) + kopecks(t, 8, 7), 40772);
}

// Each document's signatures stay within its table (so that the page is as wide as the table), its head
// repeated on every page.
TEST_F(IssueDocumentsTest, TheSignaturesStayWithinTheTable)
{
    const qint64 menu = dayMenu(D, 10, 4);
    const MenuReqPrintRequest r = request(menu, saved(menu), true);
    for (const auto& [which, width] : { std::pair { IssueDocument::DayMenu, 10 }, { IssueDocument::Distribution, 5 },
             { IssueDocument::MenuLayout, 8 }, { IssueDocument::Requirement, 7 }, { IssueDocument::Summary, 3 } }) {
        SCOPED_TRACE(width);
        const auto book = document(which, r);
        const sheets::Worksheet& s = book->sheet(0);
        EXPECT_EQ(s.lastColumn(), width);
        EXPECT_EQ(s.text(s.lastRow() - 1, 1), u"Кладовщик"_s);
        EXPECT_EQ(s.pageSetup().titleFirstRow, 5);
        EXPECT_EQ(s.pageSetup().titleLastRow, 5);
    }
}

// A nested sauce whose recipe holds a line without a product and, by mistake, the dish itself; its
// salt is kept in grams at 4 per kilogram.
TEST_F(IssueDocumentsTest, TheCompositionOfANestedDishFromTheRecipe)
{
    const qint64 gram = InsertRow(*db, u"ed_izmer"_s, { { u"ename"_s, u"г"_s }, { u"koef"_s, 1 } });
    const qint64 salt = InsertRow(
        *db, u"products"_s, { { u"pname"_s, u"Соль"_s }, { u"id_ed_izmer"_s, gram }, { u"plpris"_s, 0.004 } });
    const qint64 sauce = InsertRow(*db, u"card_recipes"_s, { { u"cname"_s, u"Соус"_s } });
    auto line = [&](qint64 card, qint64 target, bool nested, double gross, double net) {
        InsertRow(*db, u"recipes"_s,
            { { u"id_card_recipes"_s, card }, { u"id_product"_s, target }, { u"brutto"_s, gross }, { u"netto"_s, net },
                { u"isCard"_s, nested ? -1 : 0 }, { u"isVariant"_s, 0 }, { u"isComment"_s, 0 } });
    };
    line(dish, sauce, true, 20, 20);
    line(sauce, 0, false, 10, 10);
    line(sauce, salt, false, 50, 50);
    line(sauce, dish, true, 5, 5);
    const qint64 menu = dayMenu(D, 10, 4);
    sheets::Workbook book;
    DishCompositionWriter writer(env.session(), book.sheet(0), menu, 0, false, true);
    ASSERT_TRUE(writer.prepare());
    const auto written = writer.write(2, dish, breakfast, { { kids, 10 } }, false);
    ASSERT_TRUE(written);
    const sheets::Worksheet& s = book.sheet(0);
    // 200 g a portion: potato 300 g, milk 40 g, one egg; the sauce 40 g, its salt 20 g.
    const std::vector<std::tuple<int, double, double, double>> rows { { 2, 0.3, 3, 90 }, { 3, 0.04, 0.4, 24 },
        { 4, 1, 10, 80 }, { 6, 20, 200, 0.8 } };
    for (const auto& [row, portion, all, sum] : rows) {
        EXPECT_DOUBLE_EQ(number(s, row, 6), portion) << row;
        EXPECT_DOUBLE_EQ(number(s, row, 7), all) << row;
        EXPECT_DOUBLE_EQ(number(s, row, 9), sum) << row;
    }
    EXPECT_EQ(s.value(5, 2), u"Соус Вложенное блюдо"_s);
    EXPECT_DOUBLE_EQ(number(s, 5, 10), 0.4);
    EXPECT_EQ(written->nextRow, 7);
    EXPECT_DOUBLE_EQ(written->sum.value(), 194.8);
}

// Half a kopeck goes up, as in every other form: a portion of the staff's (375 g of potato at 30.05 is
// 11.26875, to the tenth of a kopeck 11.269, with 3 of milk and 10.08 of egg) is 24.349, 5 of them 121.745, held
// 121.75 (half to even would give 121.74); with 10 kids at 19.415 the day is 315.90. 3 kg at 30.015 in a dish's
// composition is 90.045, printed 90.05, its own price shown whole.
TEST_F(IssueDocumentsTest, HalfAKopeckRoundsUp)
{
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE products SET plpris = 30.05 WHERE id = ?"_s, { potato }));
    const qint64 menu = dayMenu(D, 10, 5);
    const auto book = document(IssueDocument::Requirement, request(menu, saved(menu), true));
    const sheets::Worksheet& s = book->sheet(0);
    ASSERT_EQ(s.value(6, 2), u"Картофель"_s);
    EXPECT_DOUBLE_EQ(number(s, 9, 7), 315.90);
    EXPECT_EQ(Kopecks::ofSum(number(s, 6, 7)) + Kopecks::ofSum(number(s, 7, 7)) + Kopecks::ofSum(number(s, 8, 7)),
        Kopecks::ofSum(315.90));

    ASSERT_TRUE(Sql::execute(*db, u"UPDATE products SET plpris = 30.015 WHERE id = ?"_s, { potato }));
    sheets::Workbook composition;
    DishCompositionWriter writer(env.session(), composition.sheet(0), menu, 0, false, true);
    ASSERT_TRUE(writer.prepare());
    const auto written = writer.write(2, dish, breakfast, { { kids, 10 } }, false);
    ASSERT_TRUE(written);
    EXPECT_DOUBLE_EQ(number(composition.sheet(0), 2, 7), 3);
    EXPECT_DOUBLE_EQ(number(composition.sheet(0), 2, 8), 30.015);
    EXPECT_DOUBLE_EQ(number(composition.sheet(0), 2, 9), 90.05);
}

TEST_F(IssueDocumentsTest, AnIssueDocumentIsSavedUnderItsTitle)
{
    const qint64 menu = dayMenu(D, 10, 4);
    const QString path = PrintIssueDocument(env.session(), IssueDocument::Summary, request(menu, saved(menu), true));
    EXPECT_EQ(QFileInfo(path).fileName(), u"Сводные сведения (порционник) на 10.03.2026.xlsx"_s);
    const auto book = sheets::readXlsx(path);
    ASSERT_TRUE(book);
    EXPECT_DOUBLE_EQ(number(book->sheet(0), 8, 3), 14);
    const auto shown = LibreOfficeCells(path);
    if (!shown)
        GTEST_SKIP() << "LibreOffice is not installed";
    EXPECT_EQ(cellOf(*shown, 8, 3), u"14"_s);
}

// The documents' captions on paper, in their shipped templates: each word whole on one line, every line
// within its row ("Тип" above "довольствующихся" too).
TEST_F(IssueDocumentsTest, TheCaptionsPrintWholeWords)
{
    const qint64 menu = dayMenu(D, 10, 4);
    const MenuReqPrintRequest r = request(menu, saved(menu), true);
    const struct {
        IssueDocument document;
        QStringList captions;
    } cases[] = {
        { IssueDocument::DayMenu, { u"Количество порций"_s, u"На все порции"_s, u"Наименование блюда, продукта"_s } },
        { IssueDocument::Distribution, { u"Тип довольствующихся"_s, u"Количество порций"_s } },
        { IssueDocument::MenuLayout,
            { u"Тип довольствующихся"_s, u"Количество порций"_s, u"На 1 порцию, г"_s, u"На все порции"_s } },
        { IssueDocument::Summary, { u"Тип довольствующихся"_s, u"Всего за день"_s } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.document));
        const QString path = PrintIssueDocument(env.session(), c.document, r, true, false);
        ASSERT_FALSE(path.isEmpty());
        const auto pages = LibreOfficePrintedPages(path, PrintedText::Drawn);
        if (!pages)
            GTEST_SKIP() << "LibreOffice is not installed";
        ASSERT_FALSE(pages->isEmpty());
        const QString all = pages->join(u' ').simplified();
        for (const QString& caption : c.captions)
            EXPECT_TRUE(all.contains(caption)) << caption.toStdString() << "\n" << all.toStdString();
    }
}

// A day at the lots: potato goes into the purée and into a soup at breakfast and comes in two lots, 1 kg at
// 20 and then at 30 a kilogram, so that what it costs is no delivery price; milk and eggs at one price each.
// Kids 7 and staff 4 eat both dishes; the lots come in three and two days before `received`.
struct LotsDay : StoreFixture {
    explicit LotsDay(double laterPotato, const QDate& received = D)
    {
        EXPECT_TRUE(Sql::execute(*db, u"UPDATE INF SET VestSkl = -1"_s));
        const qint64 soup = InsertRow(*db, u"card_recipes"_s, { { u"cname"_s, u"Суп"_s } });
        InsertRow(*db, u"recipes"_s,
            { { u"id_card_recipes"_s, soup }, { u"id_product"_s, potato }, { u"brutto"_s, 100 }, { u"netto"_s, 80 },
                { u"isCard"_s, 0 }, { u"isVariant"_s, 0 }, { u"isComment"_s, 0 } });
        for (const auto& [type, output] : { std::pair { kids, 250 }, { staff, 300 } })
            InsertRow(*db, u"output"_s,
                { { u"id_card_recipe"_s, soup }, { u"id_type_eating"_s, type }, { u"output1"_s, output } });
        menu = dayMenu(D, 7, 4);
        EXPECT_TRUE(Sql::execute(*db, u"UPDATE day_menu SET filtr = 0 WHERE id = ?"_s, { menu }));
        const qint64 point = InsertRow(*db, u"day_menu_point"_s,
            { { u"id_card_recipe"_s, soup }, { u"id_day_menu"_s, menu }, { u"id_eating"_s, breakfast } });
        for (const auto& [type, eaters] : { std::pair { kids, 7 }, { staff, 4 } })
            InsertRow(*db, u"quantity_eating"_s,
                { { u"id_day_menu_point"_s, point }, { u"id_type_eating"_s, type }, { u"quantity"_s, eaters } });
        lot(potato, 1, {}, receipt(received.addDays(-3), true), 20);
        const qint64 later = receipt(received.addDays(-2), true);
        lot(potato, laterPotato, {}, later, 30);
        lot(milk, 5, {}, later, 58.125);
        lot(egg, 100, {}, later, 8.125);
    }

    // The menu-requirement saved as the window saves it, or with its expense made and executed.
    qint64 menuRequirement(bool executed)
    {
        const auto copy = ComputeMenuRequirement(env.session(), menu);
        EXPECT_TRUE(copy);
        if (!copy)
            return 0;
        if (!executed) {
            MenuReqSaveRequest save;
            save.dayMenuId = menu;
            save.workId = copy->workId;
            save.byMeals = true;
            QString refusal;
            return SaveMenuRequirement(*db, save, refusal).value_or(0);
        }
        env.prompt().answer(Prompt::Answer::Yes, u"Выполнить расход?"_s);
        MenuReqExpenseRequest request;
        request.dayMenuId = menu;
        request.workId = copy->workId;
        const auto done = PerformMenuReqExpense(env.session(), request);
        EXPECT_TRUE(done && done->performed);
        if (!done || !done->performed)
            return 0;
        EXPECT_TRUE(ExecuteDocument(env.session(), { WindowState::Expenses, done->documentId, true, true, {} }));
        return done->menuReqId;
    }

    qint64 menu = 0;
};

// Every document priced at the lots says the menu-requirement's money to the kopeck: each product's lines add
// up to its money, the total is the whole money, and a line's price is its sum over its quantity to the kopeck. The
// day's menu lists potato under both dishes and shares its money between them; its dishes add up to its total.
TEST(IssueDocumentsAtLotsTest, TheDocumentsSayTheMenuRequirementsMoney)
{
    const struct {
        const char* name;
        bool executed;
        double laterPotato;
    } states[] = {
        { "saved, its expense not made", false, 10 },
        { "its expense executed", true, 10 },
        // 4 of the 6.55 kg the day needs are in the store: the rest counts at the latest delivery price.
        { "short of potato", false, 3 },
    };
    const struct {
        const char* name;
        IssueDocument document;
        int quantity, price, sum;
        int potatoLines;
    } documents[] = {
        { "day menu", IssueDocument::DayMenu, 7, 8, 9, 2 },
        { "requirement", IssueDocument::Requirement, 5, 6, 7, 1 },
    };
    for (const auto& state : states) {
        for (const auto& document : documents) {
            SCOPED_TRACE(std::string(state.name) + ", " + document.name);
            LotsDay day(state.laterPotato);
            const qint64 idm = day.menuRequirement(state.executed);
            ASSERT_NE(idm, 0);
            const auto money
                = ReadMenuReqMoney(*day.db, { day.menu, idm, false, 0, MenuReqIssueDigits(day.env.session()) });
            ASSERT_TRUE(money);
            // Lots at two prices: potato costs no delivery price, and the total has every product.
            ASSERT_GT(money->byProduct.value(day.potato).count(), 0);
            ASSERT_GT(money->byProduct.value(day.egg).count(), 0);
            MenuReqPrintRequest print;
            print.dayMenuId = day.menu;
            print.menuReqId = idm;
            print.composition = MenuComposition::ByMeals;
            print.gross = true;
            sheets::Workbook book;
            ASSERT_TRUE(FillIssueDocument(day.env.session(), book, document.document, print, true));
            const sheets::Worksheet& s = book.sheet(0);
            const std::map<QString, qint64> products { { u"Картофель"_s, day.potato }, { u"Молоко"_s, day.milk },
                { u"Яйцо"_s, day.egg } };
            std::map<qint64, Kopecks> sums;
            std::map<qint64, int> lines;
            std::optional<Kopecks> total;
            Kopecks dishes;
            for (int row = 6; row <= s.lastRow(); ++row) {
                const QString name = s.value(row, 2).toString().trimmed();
                const Kopecks sum = Kopecks::ofSum(s.value(row, document.sum).toDouble());
                if (name == u"Итого"_s) {
                    total = sum;
                } else if (const auto product = products.find(name); product != products.end()) {
                    sums[product->second] += sum;
                    ++lines[product->second];
                    const double quantity = s.value(row, document.quantity).toDouble();
                    // A price is a price to the kopeck, and prices and sums read as money.
                    EXPECT_DOUBLE_EQ(
                        s.value(row, document.price).toDouble(), Kopecks::ofSum(sum.value() / quantity).value())
                        << row;
                    for (const int column : { document.price, document.sum })
                        EXPECT_EQ(s.format(row, column).numberFormat, MoneyFormat) << row << "," << column;
                } else if (name == u"Пюре"_s || name == u"Суп"_s) {
                    dishes += sum;
                }
            }
            for (const auto& [name, product] : products)
                EXPECT_EQ(sums[product].count(), money->byProduct.value(product).count()) << name.toStdString();
            EXPECT_EQ(lines[day.potato], document.potatoLines);
            ASSERT_TRUE(total);
            EXPECT_EQ(total->count(), money->total().count());
            if (document.document == IssueDocument::DayMenu) {
                EXPECT_EQ(dishes.count(), money->total().count());
            }
        }
    }
}

// Lots received after the day give no price on it: the day's menu printed with costs says 0 on every line, as
// the menu-requirement does and as the day menu's editor does when it prices at the document's date; the
// editor's cost at a later date, when the lots are in, is not the day's.
TEST(IssueDocumentsAtLotsTest, LotsReceivedAfterTheDayGiveNoPriceOnIt)
{
    LotsDay day(10, D.addDays(5));
    const qint64 idm = day.menuRequirement(false);
    ASSERT_NE(idm, 0);
    MenuReqPrintRequest print;
    print.dayMenuId = day.menu;
    print.menuReqId = idm;
    print.composition = MenuComposition::ByMeals;
    sheets::Workbook book;
    ASSERT_TRUE(FillIssueDocument(day.env.session(), book, IssueDocument::DayMenu, print, true));
    const sheets::Worksheet& s = book.sheet(0);
    int priced = 0;
    for (int row = 6; row <= s.lastRow() && s.value(row - 1, 2).toString() != u"Итого"_s; ++row) {
        if (s.value(row, 9).isNull())
            continue;
        ++priced;
        EXPECT_EQ(s.value(row, 9).toDouble(), 0.0) << row;
        EXPECT_EQ(s.value(row, 8).toDouble(), 0.0) << row;
    }
    // The two dishes' captions, their four products and the total.
    EXPECT_EQ(priced, 7);
    const Documents::Layout layout = Documents::LayoutOf(WindowState::DayMenus, QString());
    const auto atTheDay = Documents::ReadLines(day.env.session(), layout, day.menu, { PriceMethod::LastDelivery, D });
    const auto later
        = Documents::ReadLines(day.env.session(), layout, day.menu, { PriceMethod::LastDelivery, D.addDays(5) });
    ASSERT_TRUE(atTheDay && later);
    EXPECT_EQ(atTheDay->total, 0.0);
    EXPECT_GT(later->total, 0.0);
}

} // namespace
