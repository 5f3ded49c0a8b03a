// The menu-requirement in the form OKUD 0504202: the page layout of the product entries, and the whole
// print of a day with twelve types of eaters from the shipped template.
#include "menureq/MenuReqPrintOkud.h"
#include "MenuReqPrintFixture.h"
#include "documents/DayMenuFromPlan.h"
#include "nutrition/QuantityRounding.h"
#include "printing/ReportConvention.h"
#include "runstate/Settings.h"
#include "sheets/PageLayout.h"
#include "sheets/SheetTypes.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "sheets/XlsxWriter.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/ReferenceData.h"
#include "support/StandardDatabase.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// Twelve types of eaters: kids (10 eaters), T1..T9 (1..9 eaters), staff (4) and a second staff type (3).
// Breakfast "Пюре" for every type; lunch "Суп" for the kids. Fourteen products; product j (by name) has
// j+1 g gross and (j+1)/2 g net a portion at breakfast; the soup 50 g of potato and of milk.
class MenuReqOkudTest : public MenuReqPrintTest {
protected:
    MenuReqOkudTest()
    {
        EXPECT_TRUE(Sql::execute(*db, u"UPDATE type_eating SET Pes = -1 WHERE id = ?"_s, { staff }));
        EXPECT_TRUE(Sql::execute(*db,
            u"UPDATE INF SET Naim = ?, FamDir = ?, ImDir = ?, OtchDir = ?, famMat = ?, ImMat = NULL, okpo = ?, "
            u"struktur = ?, INN = ?, tipAndtip = 0"_s,
            { u"Больница\r\nг. Тверь"_s, u"Петров"_s, u"иван"_s, u"сергеевич"_s, u"Сидорова"_s, u"0123"_s,
                u"Пищеблок"_s, u"6901"_s }));
        menu = InsertRow(*db, u"day_menu"_s,
            { { u"ddate"_s, Sql::dateValue(D) }, { u"status"_s, 0 }, { u"id_type_menu"_s, menuType },
                { u"nom"_s, u"17"_s } });
        const qint64 breakfastPoint = InsertRow(*db, u"day_menu_point"_s,
            { { u"id_card_recipe"_s, dish }, { u"id_day_menu"_s, menu }, { u"id_eating"_s, breakfast } });
        lunch = InsertRow(*db, u"eating"_s, { { u"ename"_s, u"Обед"_s } });
        soup = InsertRow(*db, u"card_recipes"_s, { { u"cname"_s, u"Суп"_s } });
        const qint64 lunchPoint = InsertRow(*db, u"day_menu_point"_s,
            { { u"id_card_recipe"_s, soup }, { u"id_day_menu"_s, menu }, { u"id_eating"_s, lunch } });

        types = { { kids, 10 }, { staff, 4 } };
        for (int t = 1; t <= 9; ++t)
            types.push_back({ InsertRow(*db, u"type_eating"_s,
                                  { { u"ename"_s, u"Тип %1"_s.arg(t) }, { u"shname"_s, u"Т%1"_s.arg(t) },
                                      { u"status"_s, -1 }, { u"Pes"_s, 0 }, { u"id_type_menu"_s, menuType } }),
                t });
        staff2 = InsertRow(*db, u"type_eating"_s,
            { { u"ename"_s, u"Охрана"_s }, { u"shname"_s, u"О"_s }, { u"status"_s, -1 }, { u"Pes"_s, -1 },
                { u"id_type_menu"_s, menuType } });
        types.push_back({ staff2, 3 });
        // The second staff type's eaters come from two departments: 1 and 2.
        for (const auto& [type, eaters] : types)
            for (const int part : type == staff2 ? std::vector<int> { 1, 2 } : std::vector<int> { eaters })
                InsertRow(*db, u"quantity_eating"_s,
                    { { u"id_day_menu_point"_s, breakfastPoint }, { u"id_type_eating"_s, type },
                        { u"quantity"_s, part }, { u"ido"_s, part } });
        InsertRow(*db, u"quantity_eating"_s,
            { { u"id_day_menu_point"_s, lunchPoint }, { u"id_type_eating"_s, kids }, { u"quantity"_s, 10 } });

        // By name: Картофель, Молоко, Продукт 01 .. Продукт 11, Яйцо.
        products = { potato, milk };
        for (int p = 1; p <= 11; ++p)
            products.push_back(InsertRow(*db, u"products"_s,
                { { u"pname"_s, u"Продукт %1"_s.arg(p, 2, 10, QChar(u'0')) }, { u"id_ed_izmer"_s, kg },
                    { u"schif"_s, u"00%1"_s.arg(p) } }));
        products.push_back(egg);
        for (size_t j = 0; j < products.size(); ++j)
            for (const auto& [type, eaters] : types)
                line(products[j], type, dish, breakfast, double(j + 1), eaters);
        for (const qint64 product : { potato, milk })
            line(product, kids, soup, lunch, 50, 10);
        InsertRow(*db, u"PLSTOIM"_s,
            { { u"id_type_eating"_s, kids }, { u"pldate"_s, Sql::dateValue(D.addDays(-3)) }, { u"stoim"_s, 11 } });
    }
    void line(qint64 product, qint64 type, qint64 card, qint64 meal, double gross, double eaters)
    {
        InsertRow(*db, u"menutr_point"_s,
            { { u"IDM"_s, Idm }, { u"id_card"_s, card }, { u"id_eating"_s, meal }, { u"id_type_eating"_s, type },
                { u"id_product"_s, product }, { u"output"_s, 200 }, { u"kol"_s, gross }, { u"kolN"_s, gross / 2 },
                { u"kolv"_s, gross * eaters / 1000 }, { u"kolNv"_s, gross * eaters / 2000 } });
    }

    static constexpr qint64 Idm = 7;
    qint64 menu = 0, lunch = 0, soup = 0, staff2 = 0;
    std::vector<std::pair<qint64, int>> types;
    std::vector<qint64> products;
};

// The saved form, after the working rows (two, below the head) and the working column have gone:
// types in rows 9..20, the total in 21, the head in rows 23..29, the fourteen products one after the other,
// two rows each, from row 30, the signatures from row 58. The 42 columns are too wide for one readable A4
// landscape page: they run over two pages across. The form prints at 77 %, where page 1 holds the box of
// codes (column 31) with the head and the first products under it; every later page repeats the head (the
// print titles) and the last page holds the last products with the signatures. Dish columns 8..17
// (breakfast for the kids and T1..T9), 18 (the kids' soup), 19..20 (the staff); pairs from column 21 (kids,
// T1..T9). The second page across, columns 32..42 (the pairs of T2..T9 and the staff's 41), prints from the
// sheet "Лист1 (2)": the product's columns 1..7, then those from column 8 on, under the head (rows 1..7),
// every product (each shows the staff's sum) two rows from row 8.
TEST_F(MenuReqOkudTest, TwelveTypesOfEatersOnPagesThatRepeatTheHead)
{
    const QString path = PrintMenuReq0504202(env.session(), request(menu, Idm, true));
    ASSERT_EQ(QFileInfo(path).fileName(), u"Меню-требование (ОКУД 0504202) на 10.03.2026.xlsx"_s);
    EXPECT_EQ(env.prompt().messageTexts().last(),
        u"Печатная форма меню-требования выполнена и сохранена в файле \"Меню-требование (ОКУД 0504202) на "
        u"10.03.2026.xlsx\" в папке \""_s
            + QDir::toNativeSeparators(QFileInfo(path).absolutePath()) + u"\"."_s);
    const auto book = sheets::readXlsx(path);
    ASSERT_TRUE(book);
    const sheets::Worksheet& s = book->sheet(0);
    EXPECT_EQ(s.name(), u"Лист1"_s);
    ASSERT_GE(book->sheetCount(), 2);
    const sheets::Worksheet& across = book->sheet(1);
    EXPECT_EQ(across.name(), u"Лист1 (2)"_s);
    // A cell of the second page across by its row and column in the form as a whole: a head row, or an
    // entry's row.
    const auto at = [](int row, int column) { return std::pair { row - 22, column <= 7 ? column : column - 24 }; };
    const auto later = [&](int row, int column) {
        const auto [r, c] = at(row, column);
        return across.value(r, c);
    };
    const auto laterNumber = [&](int row, int column) {
        const auto [r, c] = at(row, column);
        return number(across, r, c);
    };

    // Header and codes.
    EXPECT_EQ(s.value(5, 31), u"0504202"_s);
    EXPECT_EQ(s.value(1, 28), u"17"_s);
    EXPECT_EQ(s.value(6, 31).toDate(), D);
    EXPECT_EQ(s.value(5, 20).toDate(), D);
    EXPECT_EQ(s.value(7, 31), u"0123"_s);
    EXPECT_EQ(s.value(7, 23), u"6901"_s);
    EXPECT_EQ(s.value(6, 21), u"Больница г. Тверь"_s);
    EXPECT_EQ(s.value(2, 15), u"Петров И.С."_s);
    EXPECT_EQ(s.value(9, 24), u"Сидорова "_s);
    EXPECT_EQ(s.value(8, 23), u"Пищеблок"_s);

    // Types of eaters: caption, planned cost, eaters, planned sum, actual cost; the total row.
    EXPECT_EQ(s.value(9, 2), u"Д"_s);
    EXPECT_EQ(s.value(10, 2), u"П"_s);
    EXPECT_EQ(s.value(20, 2), u"О"_s);
    const std::vector<std::tuple<int, int, double>> eaters {
        { 9, 7, 11 }, { 9, 9, 10 }, { 9, 12, 110 }, { 9, 14, 12.5 }, // kids
        { 19, 9, 9 }, { 19, 12, 0 }, { 19, 14, 20 }, // T9
        // The day's actual cost is that of all 62 eaters, 10 kids at 12.50 and 52 others at 20.00, not a
        // sum of the costs of one eater.
        { 21, 9, 62 }, { 21, 12, 110 }, { 21, 14, 10 * 12.5 + 52 * 20 }, { 21, 16, 7 }, // both staff types
    };
    for (const auto& [row, column, expected] : eaters)
        EXPECT_DOUBLE_EQ(number(s, row, column), expected) << row << "," << column;
    EXPECT_EQ(s.value(21, 2), u"Всего (стоимость на всех едоков)"_s);

    // The head: groups, types, dishes, numbers, portions.
    EXPECT_EQ(s.value(24, 8), u"Завтрак"_s);
    EXPECT_EQ(s.value(24, 18), u"Обед"_s);
    EXPECT_EQ(s.value(24, 19), u"Для обслуживающего персонала"_s);
    EXPECT_EQ(s.value(25, 8), u"Д"_s);
    EXPECT_EQ(s.value(25, 17), u"Т9"_s);
    EXPECT_EQ(s.value(26, 8), u"Пюре"_s);
    EXPECT_EQ(s.value(26, 18), u"Суп"_s);
    EXPECT_EQ(number(s, 27, 8), 4.0);
    EXPECT_EQ(number(s, 27, 20), 16.0);
    EXPECT_EQ(number(s, 27, 21), 17.0);
    EXPECT_EQ(laterNumber(27, 41), 27.0);
    EXPECT_EQ(number(s, 28, 8), 10.0);
    EXPECT_EQ(number(s, 28, 19), 4.0);
    EXPECT_EQ(number(s, 28, 20), 3.0); // both departments
    EXPECT_EQ(s.value(23, 21), u"Расход продуктов питания (количество, брутто)"_s);
    EXPECT_EQ(s.value(26, 21), u"Д"_s);
    EXPECT_EQ(later(26, 39), u"Т9"_s);
    EXPECT_EQ(later(26, 41), u"на персонал"_s);
    EXPECT_EQ(across.value(1, 2), u"Продукты питания"_s);
    EXPECT_EQ(across.pageSetup().titleFirstRow, 1);
    EXPECT_EQ(across.pageSetup().titleLastRow, 7);
    // No stub of the eaters' table nor a copy of the head between its products.
    for (int row = 8; row <= across.lastRow(); row += 2)
        EXPECT_TRUE(across.text(row, 2).startsWith(u"Продукт "_s) || across.text(row, 2) == u"Картофель"_s
            || across.text(row, 2) == u"Яйцо"_s || across.text(row, 2) == u"Молоко"_s)
            << across.text(row, 2).toStdString();
    EXPECT_EQ(across.lastRow(), 7 + 2 * 14);

    // The head again at the top of every later page, as the print titles; each page breaks between two
    // products, the first one under the head holding products, the last one two of them with the
    // signatures. The width runs over two pages across at a readable scale.
    const sheets::PageSetup& page = s.pageSetup();
    EXPECT_EQ(page.titleFirstRow, 23);
    EXPECT_EQ(page.titleLastRow, 29);
    ASSERT_FALSE(page.rowBreaks.empty());
    EXPECT_GE(page.rowBreaks.front(), 31);
    for (const int end : page.rowBreaks)
        EXPECT_TRUE(end >= 31 && end <= 53 && end % 2 == 1) << end;
    EXPECT_LE(page.rowBreaks.back(), 53);
    EXPECT_FALSE(page.fitToPage);
    EXPECT_EQ(page.scale, 77);
    EXPECT_EQ(s.lastColumn(), 31);
    EXPECT_TRUE(page.columnBreaks.empty());
    EXPECT_EQ(across.pageSetup().scale, 77);
    EXPECT_EQ(across.lastColumn(), 7 + 11);
    // The approval prints with the head on the first page only: none of it stands in the columns every page
    // across repeats.
    EXPECT_EQ(s.value(1, 8), u"УТВЕРЖДАЮ"_s);
    for (int row = 1; row <= 3; ++row)
        for (int column = 1; column <= 7; ++column)
            EXPECT_TRUE(s.text(row, column).isEmpty()) << row << "," << column;
    // The planned cost of one day spans its two columns, caption and figures, as the form has it, and the
    // total's caption its seven: none leaves an empty bordered column beside it at the edge of the repeated
    // columns. What prints again on every page across stands within them: the caption's lines and the
    // figures at the left of their field.
    for (int row = 6; row <= 21; ++row) {
        const auto field = s.mergeAt(row, 8);
        ASSERT_TRUE(field) << row;
        EXPECT_EQ(field->left, row == 21 ? 2 : 7) << row;
        EXPECT_EQ(field->right, 8) << row;
    }
    EXPECT_EQ(s.mergeAt(6, 7), (sheets::Range { 6, 7, 8, 8 }));
    EXPECT_EQ(s.text(6, 7), u"Плановая\nстоимость\nодного\nдня, руб"_s);
    for (int row = 9; row <= 20; ++row)
        EXPECT_EQ(s.format(row, 7).horizontal, sheets::HAlign::Left) << row;

    // Entries: name, code, unit; per portion above, all portions below as the product's rule rounds them
    // (the potato to hundredths, eggs up to whole ones, the products without a rule to three decimals);
    // sums per pair.
    const std::function<double(double)> hundredths = [](double x) { return RoundQty(x, 2, 3); };
    const std::function<double(double)> thousandths = [](double x) { return RoundQty(x, 3, 3); };
    const std::function<double(double)> wholeUp = [](double x) { return RoundQty(x, 0, 3); };
    struct Entry {
        int row;
        int j;
        QString name;
        std::function<double(double)> shown;
    };
    for (const Entry& e : { Entry { 30, 0, u"Картофель"_s, hundredths }, Entry { 34, 2, u"Продукт 01"_s, thousandths },
             Entry { 46, 8, u"Продукт 07"_s, thousandths }, Entry { 50, 10, u"Продукт 09"_s, thousandths },
             Entry { 56, 13, u"Яйцо"_s, wholeUp } }) {
        SCOPED_TRACE(e.name.toStdString());
        const double g = e.j + 1;
        const double soupGrams = e.j < 2 ? 50 : 0;
        EXPECT_EQ(s.value(e.row, 2), e.name);
        EXPECT_DOUBLE_EQ(number(s, e.row, 8), g);
        EXPECT_NEAR(number(s, e.row + 1, 8), e.shown(g * 10 / 1000), 1e-9);
        EXPECT_NEAR(number(s, e.row + 1, 17), e.shown(g * 9 / 1000), 1e-9);
        EXPECT_DOUBLE_EQ(number(s, e.row, 21), g + soupGrams); // kids: breakfast and soup
        EXPECT_NEAR(number(s, e.row + 1, 21), e.shown(g * 10 / 1000) + e.shown(soupGrams * 10 / 1000), 1e-9);
        EXPECT_EQ(later(e.row, 2), e.name);
        EXPECT_NEAR(laterNumber(e.row + 1, 39), e.shown(g * 9 / 1000), 1e-9); // T9
        EXPECT_DOUBLE_EQ(laterNumber(e.row, 41), 2 * g); // the staff: both types
        EXPECT_NEAR(laterNumber(e.row + 1, 41), e.shown(g * 4 / 1000) + e.shown(g * 3 / 1000), 1e-9);
    }
    EXPECT_EQ(s.value(34, 6), u"001"_s);
    EXPECT_EQ(s.value(30, 7), u"кг"_s);
    EXPECT_EQ(s.value(56, 7), u"шт"_s);
    EXPECT_EQ(s.formula(31, 21), u"=$H$31+$R$31"_s);
    // The signatures right below the last product, right of the product's columns.
    EXPECT_EQ(s.value(58, 8), u"Бухгалтер"_s);

    const auto shown = LibreOfficeCells(path);
    if (!shown)
        GTEST_SKIP() << "LibreOffice is not installed";
    EXPECT_EQ(cellOf(*shown, 5, 31), u"0504202"_s);
    EXPECT_EQ(cellOf(*shown, 21, 9), u"62"_s);
    EXPECT_EQ(cellOf(*shown, 21, 12), u"110"_s);
    EXPECT_EQ(cellOf(*shown, 31, 21), u"0.51"_s);
    EXPECT_EQ(cellOf(*shown, 57, 21), u"1"_s);
}

TEST_F(MenuReqPrintTest, OneCellPerProductNetAndAStaffPairOfZeros)
{
    env.settings().setValue(Settings::User, u"ChOdin"_s, u"0"_s);
    env.settings().setValue(Settings::User, u"Dub"_s, u"0"_s);
    const qint64 menu = dayMenu(D, 10, 4);
    const MenuReqPrintRequest r = request(menu, saved(menu), false);
    auto book = std::make_unique<sheets::Workbook>();
    ASSERT_TRUE(FillMenuReq0504202(env.session(), *book, r, ReadMenuReqPrintOptions(env.settings())));
    const sheets::Worksheet& s = book->sheet(0);
    // Two types (rows 9, 10), the total in 11; head rows 13..19; products from row 20: Картофель, Молоко,
    // Яйцо. Dish columns 8 (kids) and 9 (staff, not marked as staff here); pairs 10, 12; the staff's 14.
    EXPECT_EQ(s.value(20, 2), u"Картофель"_s);
    EXPECT_EQ(s.value(24, 2), u"Яйцо"_s);
    EXPECT_DOUBLE_EQ(number(s, 20, 8), 2.4); // 120 g net for 20 portions of 100 g
    EXPECT_DOUBLE_EQ(number(s, 20, 10), 2.4);
    EXPECT_DOUBLE_EQ(number(s, 20, 12), 1.2);
    EXPECT_EQ(s.mergeAt(20, 10), (sheets::Range { 20, 10, 21, 11 }));
    EXPECT_EQ(s.mergeAt(20, 8), (sheets::Range { 20, 8, 21, 8 }));
    for (const int row : { 20, 22, 24 })
        EXPECT_EQ(s.value(row, 14).toString(), u"0"_s) << row;
    EXPECT_EQ(s.value(16, 14), u"на персонал"_s);
    // The form says it carries the net quantities.
    EXPECT_EQ(s.value(13, 10), u"Расход продуктов питания (количество, нетто)"_s);
    EXPECT_DOUBLE_EQ(number(s, 11, 16), 0); // no staff type
    EXPECT_EQ(s.value(26, 2), u"Бухгалтер"_s);
}

// The actual cost is money: each type's cost of one eater to the kopeck, and "Всего" the day's cost of
// all eaters to the kopeck (10 x 302.2414 + 4 x 258.1583), not the sum of the costs of one eater.
TEST_F(MenuReqPrintTest, TheActualCostIsMoneyAndItsTotalTheCostOfAllEaters)
{
    const qint64 menu = dayMenu(D, 10, 4);
    MenuReqPrintRequest r = request(menu, saved(menu), true);
    r.costPerEater = [this](qint64 type) { return type == kids ? 302.2414 : 258.1583; };
    auto book = std::make_unique<sheets::Workbook>();
    ASSERT_TRUE(FillMenuReq0504202(env.session(), *book, r, {}));
    const sheets::Worksheet& s = book->sheet(0);
    // Types in rows 9 and 10, the total in 11; the actual cost in column 14 once the working column went.
    for (const auto& [row, expected] : { std::pair { 9, 302.24 }, { 10, 258.16 }, { 11, 4055.04 } }) {
        EXPECT_DOUBLE_EQ(number(s, row, 14), expected) << row;
        EXPECT_EQ(s.format(row, 14).numberFormat, u"0.00"_s) << row;
    }
    // The rows' costs of one eater times their eaters miss the total by a kopeck: the form says what it adds.
    EXPECT_EQ(s.value(11, 2), u"Всего (стоимость на всех едоков)"_s);
}

// By dish categories a dish served at two meals is one column: its eaters and quantities added, not two
// columns each with both meals' lines, which would count it twice in the type's sum.
TEST_F(MenuReqPrintTest, ByDishCategoriesADishAtTwoMealsIsOneColumn)
{
    const qint64 sides = InsertRow(*db, u"type_meal"_s, { { u"tname"_s, u"Гарниры"_s } });
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE card_recipes SET id_type_meal = ? WHERE id = ?"_s, { sides, dish }));
    const qint64 lunch = InsertRow(*db, u"eating"_s, { { u"ename"_s, u"Обед"_s } });
    const qint64 menu = dayMenu(D, 10, 0);
    const qint64 point = InsertRow(*db, u"day_menu_point"_s,
        { { u"id_card_recipe"_s, dish }, { u"id_day_menu"_s, menu }, { u"id_eating"_s, lunch } });
    InsertRow(*db, u"quantity_eating"_s,
        { { u"id_day_menu_point"_s, point }, { u"id_type_eating"_s, kids }, { u"quantity"_s, 6 } });
    for (const auto& [meal, all] : { std::pair { breakfast, 1.5 }, std::pair { lunch, 0.9 } })
        InsertRow(*db, u"menutr_point"_s,
            { { u"IDM"_s, 3 }, { u"id_card"_s, dish }, { u"id_eating"_s, meal }, { u"id_type_eating"_s, kids },
                { u"id_product"_s, potato }, { u"output"_s, 200 }, { u"kol"_s, 150 }, { u"kolv"_s, all } });
    MenuReqPrintRequest r = request(menu, 3, true);
    r.composition = MenuComposition::ByDishCategories;
    auto book = std::make_unique<sheets::Workbook>();
    ASSERT_TRUE(FillMenuReq0504202(env.session(), *book, r, ReadMenuReqPrintOptions(env.settings())));
    const sheets::Worksheet& s = book->sheet(0);
    // One type: row 9, the total in 10, the head in rows 12..18, the product from row 19; the dish in
    // column 8, the kids' pair in 9, the staff's in 11.
    EXPECT_EQ(s.value(13, 8), u"Гарниры"_s);
    EXPECT_EQ(s.value(15, 8), u"Пюре"_s);
    EXPECT_EQ(number(s, 17, 8), 16.0);
    EXPECT_EQ(s.value(15, 9), u"Д"_s); // the kids' pair right after the one dish column
    EXPECT_EQ(s.value(19, 2), u"Картофель"_s);
    EXPECT_DOUBLE_EQ(number(s, 19, 8), 150);
    EXPECT_DOUBLE_EQ(number(s, 20, 8), 2.4);
    EXPECT_DOUBLE_EQ(number(s, 20, 9), 2.4);
    EXPECT_EQ(s.value(15, 11), u"на персонал"_s);
}

// A long day, 57 dishes at breakfast for the kids, runs over several pages across: the first of them
// still holds the number and the box of codes (column 31 once the working column has gone), at a scale
// that stays readable, and every dish's column on every page across shows its saved figures. Each dish's
// line carries its gross and net quantities, as a saved menu-requirement's lines do, each dish its own, so
// that a figure lost or shown under another dish is seen.
TEST_F(MenuReqPrintTest, TheNumberAndTheCodesStandOnTheFirstPageOfALongDay)
{
    const qint64 menu = dayMenu(D, 10, 0, u"57"_s);
    for (int k = 1; k <= 57; ++k) {
        const qint64 card = InsertRow(*db, u"card_recipes"_s, { { u"cname"_s, u"Блюдо %1"_s.arg(k) } });
        const qint64 point = InsertRow(*db, u"day_menu_point"_s,
            { { u"id_card_recipe"_s, card }, { u"id_day_menu"_s, menu }, { u"id_eating"_s, breakfast } });
        InsertRow(*db, u"quantity_eating"_s,
            { { u"id_day_menu_point"_s, point }, { u"id_type_eating"_s, kids }, { u"quantity"_s, 10 } });
        InsertRow(*db, u"menutr_point"_s,
            { { u"IDM"_s, 9 }, { u"id_card"_s, card }, { u"id_eating"_s, breakfast }, { u"id_type_eating"_s, kids },
                { u"id_product"_s, potato }, { u"output"_s, 200 }, { u"kol"_s, 10 + k }, { u"kolN"_s, 8 + k },
                { u"kolv"_s, (10 + k) / 100.0 }, { u"kolNv"_s, (8 + k) / 100.0 } });
    }
    ASSERT_TRUE(Sql::execute(*db,
        u"UPDATE INF SET Naim = 'Городская больница № 3', okpo = '01234567', FamMat = 'Сидорова', ImMat = 'Анна', "
        u"FamDir = 'Петров', ImDir = 'Иван'"_s));
    const QString path = PrintMenuReq0504202(env.session(), request(menu, 9, false));
    const auto book = sheets::readXlsx(path);
    ASSERT_TRUE(book);
    const sheets::Worksheet& s = book->sheet(0);
    EXPECT_EQ(s.value(5, 31), u"0504202"_s);
    const sheets::PageSetup& page = s.pageSetup();
    EXPECT_GE(sheets::FirstPageLastColumn(s, 1, s.lastColumn()), 31);
    EXPECT_GE(sheets::PrintScale(page, 0), sheets::ReadableScale);
    // Still more than one page across: the day's columns are not shrunk onto one; the pages after the first
    // across print from sheets of their own, the product's seven columns on each.
    ASSERT_GT(book->sheetCount(), 1);
    int columns = s.lastColumn();
    for (int i = 1; i < book->sheetCount(); ++i)
        if (book->sheet(i).name().startsWith(u"Лист1 ("_s))
            columns += book->sheet(i).lastColumn() - 7;
    EXPECT_GE(columns, 8 + 57);

    // The net figures the form prints, read back from every page across, against the saved lines (each
    // carrying its net figures): under each dish's name (four rows above the product) its quantity a portion
    // and for all portions; under the kids' pair, the day's sum for all portions.
    std::map<QString, std::pair<double, double>> stored;
    double storedAll = 0;
    ASSERT_TRUE(Sql::forEachRow(*db,
        u"SELECT c.cname, m.kolN, m.kolNv FROM menutr_point m JOIN card_recipes c ON c.id = m.id_card "
        u"WHERE m.IDM = 9 AND m.id_product = ? AND m.kolN IS NOT NULL AND m.kolNv IS NOT NULL"_s,
        { potato }, [&](const QSqlQuery& q) {
            stored[q.value(0).toString()] = { q.value(1).toDouble(), q.value(2).toDouble() };
            storedAll += q.value(2).toDouble();
        }));
    ASSERT_EQ(stored.size(), 57u);
    std::map<QString, int> shown;
    bool pairShown = false;
    for (int i = 0; i < book->sheetCount(); ++i) {
        const sheets::Worksheet& sheet = book->sheet(i);
        SCOPED_TRACE(sheet.name().toStdString());
        int product = 0;
        for (int row = 1; row <= sheet.lastRow() && !product; ++row)
            product = sheet.text(row, 2) == u"Картофель"_s ? row : 0;
        ASSERT_GT(product, 4);
        for (int column = 8; column <= sheet.lastColumn(); ++column) {
            const QString name = sheet.text(product - 4, column);
            if (const auto found = stored.find(name); found != stored.end()) {
                ++shown[name];
                EXPECT_FALSE(sheet.text(product, column).isEmpty()) << name.toStdString();
                EXPECT_FALSE(sheet.text(product + 1, column).isEmpty()) << name.toStdString();
                EXPECT_NEAR(number(sheet, product, column), found->second.first, 1e-9) << name.toStdString();
                EXPECT_NEAR(number(sheet, product + 1, column), found->second.second, 1e-9) << name.toStdString();
            } else if (name == u"Д"_s) {
                pairShown = true;
                EXPECT_NEAR(number(sheet, product + 1, column), storedAll, 1e-9);
            }
        }
    }
    EXPECT_EQ(shown.size(), stored.size());
    for (const auto& [name, times] : shown)
        EXPECT_EQ(times, 1) << name.toStdString();
    EXPECT_TRUE(pairShown);

    // On paper: the first page holds the title with its number, the box of codes with its date and the
    // people, and says which quantities the form carries; so does every other page.
    const auto pages = LibreOfficePrintedPages(path, PrintedText::Drawn);
    if (!pages)
        GTEST_SKIP() << "LibreOffice is not installed";
    ASSERT_GT(pages->size(), 1);
    const QString first = QString(pages->first()).replace(u'\n', u' ').simplified();
    for (const QString& text : { u"МЕНЮ-ТРЕБОВАНИЕ НА ВЫДАЧУ ПРОДУКТОВ ПИТАНИЯ №"_s, u"57"_s, u"0504202"_s,
             u"10.03.2026"_s, u"01234567"_s, u"Городская больница № 3"_s, u"Материально ответственное лицо"_s,
             u"Сидорова А."_s, u"Петров И."_s, u"нетто"_s })
        EXPECT_TRUE(first.contains(text)) << text.toStdString() << "\n" << first.toStdString();
    for (qsizetype i = 1; i < pages->size(); ++i)
        EXPECT_TRUE(pages->at(i).contains(u"нетто"_s)) << "page " << i + 1;
}

TEST_F(MenuReqPrintTest, TheOkudGuardsComeAfterTheTemplate)
{
    const qint64 empty = dayMenu(D, 0, 0);
    EXPECT_TRUE(PrintMenuReq0504202(env.session(), request(empty, 0, true)).isEmpty());
    EXPECT_EQ(env.prompt().messageTexts().last(), u"Печать невозможна! Нет активных типов довольствующихся!"_s);
}

// A new user's day: the standard database, the plan-menus' second day for 40 eaters of the standard diet
// and 20 of the sparing one, its menu-requirement saved as the window saves it and printed with the
// default options.
class MenuReqOkudStandardDayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &OpenStandardDatabase(env);
        ASSERT_TRUE(Sql::execute(*db, u"UPDATE INF SET okpo = '01234567'"_s));
        const qint64 ward = InsertRow(*db, u"OTDELENIA"_s, { { u"naim"_s, u"Терапия"_s } });
        QList<Documents::DayMenuChoice> choices;
        for (const auto& [name, eaters] : { std::pair { u"Взрослые ОВД"_s, 40 }, std::pair { u"Взрослые ЩД"_s, 20 } }) {
            const auto type
                = Sql::firstRow(*db, u"SELECT id, id_type_menu FROM type_eating WHERE shname = ?"_s, { name });
            ASSERT_TRUE(type.row) << name.toStdString();
            const qint64 menuType = type.row->value(1).toLongLong();
            const auto planned = Documents::PlanDayOfNumber(*db, menuType, 2);
            ASSERT_TRUE(planned && *planned > 0);
            choices << Documents::DayMenuChoice { menuType, *planned, type.row->value(0).toLongLong(), eaters, ward };
        }
        const Documents::DayMenuBuild built = Documents::BuildDayMenuFromPlan(env.session(), choices, Day);
        ASSERT_FALSE(built.failed);
        ASSERT_GT(built.dayMenu, 0);
        const auto copy = ComputeMenuRequirement(env.session(), built.dayMenu);
        ASSERT_TRUE(copy);
        MenuReqSaveRequest save;
        save.dayMenuId = built.dayMenu;
        save.workId = copy->workId;
        save.byMeals = true;
        QString refusal;
        const auto idm = SaveMenuRequirement(*db, save, refusal);
        ASSERT_TRUE(idm);
        ASSERT_TRUE(Sql::execute(*db, u"UPDATE day_menu SET nom = '12' WHERE id = ?"_s, { built.dayMenu }));
        ASSERT_TRUE(Sql::execute(*db, u"UPDATE menutr SET nom_m = '12-М' WHERE IDM = ?"_s, { *idm }));
        request.dayMenuId = built.dayMenu;
        request.menuReqId = *idm;
    }

    // The text of each printed page, its lines joined by spaces.
    static QStringList printed(const QString& path)
    {
        const auto pages = LibreOfficePrintedPages(path, PrintedText::Drawn);
        if (!pages)
            return {};
        QStringList joined;
        for (const QString& page : *pages)
            joined << QString(page).replace(u'\n', u' ').simplified();
        return joined;
    }

    static inline const QDate Day { 2026, 12, 2 };
    TestEnvironment env;
    Database* db = nullptr;
    MenuReqPrintRequest request;
};

// On paper, for the day as the program sets its pages and for a portrait page with wide margins: the
// first page holds the number and the box of codes; the signatures stand together on a page with
// products; every dish name is printed and wraps within its column (a cell clips what runs over it,
// and the text of a page keeps what is clipped); no figure prints with a tail of the arithmetic.
TEST_F(MenuReqOkudStandardDayTest, TheFirstPageHoldsTheCodesAndNothingPrintedIsCut)
{
    QStringList dishes;
    ASSERT_TRUE(Sql::forEachRow(*db,
        u"SELECT DISTINCT trim(c.cname) FROM menutr_point m JOIN card_recipes c ON c.id = m.id_card WHERE m.IDM = ?"_s,
        { request.menuReqId }, [&](const QSqlQuery& q) { dishes << q.value(0).toString().simplified(); }));
    ASSERT_GT(dishes.size(), 10);

    const QString shipped = PrintMenuReq0504202(env.session(), request);
    ASSERT_FALSE(shipped.isEmpty());
    // The same day on a portrait page with wide margins.
    auto book = StartReportWorkbook(env.prompt(),
        ReportTemplatePath(env.session().folder, u"Меню-требование (ОКУД 0504202)"_s), ReportKind::MenuRequirement);
    ASSERT_TRUE(book);
    for (int s = 0; s < book->sheetCount(); ++s) {
        sheets::PageSetup& page = book->sheet(s).pageSetup();
        page.landscape = false;
        page.marginLeft = page.marginRight = 1;
    }
    ASSERT_TRUE(FillMenuReq0504202(env.session(), *book, request, ReadMenuReqPrintOptions(env.settings())));
    const QString portrait = env.file(u"portrait.xlsx"_s);
    ASSERT_TRUE(sheets::writeXlsx(*book, portrait));

    // Every upright dish name wraps within its column.
    const auto form = sheets::readXlsx(shipped);
    ASSERT_TRUE(form);
    int upright = 0;
    for (int row = 1; row <= 40; ++row)
        for (int column = 1; column <= form->sheet(0).lastColumn(); ++column)
            if (form->sheet(0).format(row, column).orientation == 90 && !form->sheet(0).text(row, column).isEmpty()) {
                ++upright;
                EXPECT_TRUE(form->sheet(0).format(row, column).wrap) << form->sheet(0).text(row, column).toStdString();
            }
    EXPECT_GE(upright, dishes.size());

    const QRegularExpression tail(u"(?<![\\d.,])\\d+[.,]\\d*(999|001)(?![\\d.,])"_s);
    for (const QString& path : { shipped, portrait }) {
        SCOPED_TRACE(QFileInfo(path).fileName().toStdString());
        const QStringList pages = printed(path);
        if (pages.isEmpty())
            GTEST_SKIP() << "LibreOffice is not installed";
        for (const QString& text :
            { u"МЕНЮ-ТРЕБОВАНИЕ НА ВЫДАЧУ ПРОДУКТОВ ПИТАНИЯ № 12"_s, u"0504202"_s, u"02.12.2026"_s, u"01234567"_s })
            EXPECT_TRUE(pages.first().contains(text)) << text.toStdString() << "\n" << pages.first().toStdString();
        // The signatures: all on the page of the first of them, which holds products as well.
        const auto signing = std::find_if(
            pages.begin(), pages.end(), [](const QString& page) { return page.contains(u"Бухгалтер"_s); });
        ASSERT_NE(signing, pages.end());
        for (const QString& role :
            { u"Врач (диетсестра)"_s, u"Ответственный исполнитель"_s, u"Повар"_s, u"Кладовщик"_s })
            EXPECT_TRUE(signing->contains(role)) << role.toStdString() << "\n" << signing->toStdString();
        EXPECT_TRUE(signing->contains(u"Продукты питания"_s)) << signing->toStdString();
        const QString all = pages.join(u' ');
        for (const QString& dish : dishes)
            EXPECT_TRUE(all.contains(dish)) << dish.toStdString();
        const QRegularExpressionMatch match = tail.match(all);
        EXPECT_FALSE(match.hasMatch()) << match.captured().toStdString();
        EXPECT_FALSE(all.contains(u"###"_s));
    }
}

} // namespace
