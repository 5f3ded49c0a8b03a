// The printed menu-requirement by products, from a saved menu-requirement of the store fixture.
#include "menureq/MenuReqPrint.h"
#include "MenuReqPrintFixture.h"
#include "menureq/MenuReqIssueDocuments.h"
#include "menureq/MenuReqPrintData.h"
#include "menureq/MenuReqPrintNumbered.h"
#include "menureq/MenuReqPrintOkud.h"
#include "menureq/MenuRequirement.h"
#include "money/Money.h"
#include "printing/MoneyCells.h"
#include "runstate/Settings.h"
#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "sheets/XlsxWriter.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/PaperModel.h"
#include "support/PrintedScale.h"
#include "support/ReferenceData.h"
#include "support/StoreFixture.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iostream>

using namespace Qt::StringLiterals;

namespace {

// Kids 10 portions of 200 g, staff 4 of 250 g; 100 g of the dish: potato 150 g gross, 120 g net,
// milk 20 g, egg 25 g (a piece is 50 g). Products by name: Картофель, Молоко, Яйцо in columns 8, 10, 12.
TEST_F(MenuReqPrintTest, QuantitiesAndTotalsByTypesOfEaters)
{
    const qint64 menu = dayMenu(D, 10, 4);
    const qint64 idm = saved(menu);
    for (const auto& [gross, kidsPotato, kidsPotatoAll, staffPotatoAll] :
        { std::tuple { true, 300.0, 3.0, 1.5 }, std::tuple { false, 240.0, 2.4, 1.2 } }) {
        SCOPED_TRACE(gross);
        const auto book = form(request(menu, idm, gross));
        const sheets::Worksheet& s = book->sheet(0);
        // Rows 18 (kids) and 19 (staff) under the meal, the codes in row 20, totals in 21 to 23.
        EXPECT_EQ(s.value(18, 3), u"Завтрак"_s);
        EXPECT_EQ(s.value(18, 4), u"Д"_s);
        EXPECT_EQ(s.value(19, 4), u"П"_s);
        EXPECT_EQ(s.value(18, 5), u"Пюре"_s);
        EXPECT_EQ(number(s, 18, 6), 10.0);
        EXPECT_EQ(number(s, 19, 6), 4.0);
        EXPECT_EQ(number(s, 19, 7), 250.0);
        EXPECT_EQ(s.value(15, 8), u"Картофель"_s);
        EXPECT_EQ(s.value(16, 8), u"кг"_s);
        EXPECT_EQ(s.value(15, 12), u"Яйцо"_s);
        EXPECT_EQ(number(s, 18, 8), kidsPotato);
        EXPECT_EQ(number(s, 18, 9), kidsPotatoAll);
        EXPECT_EQ(number(s, 19, 9), staffPotatoAll);
        EXPECT_EQ(number(s, 18, 13), 10.0); // eggs for all kids
        EXPECT_EQ(number(s, 19, 13), 5.0); // 62.5 g a portion: whole pieces rounded up
        EXPECT_EQ(s.value(20, 3), u"Шифр продукта"_s);
        EXPECT_EQ(s.value(21, 4), u"Д"_s);
        EXPECT_EQ(s.value(23, 4), u"Всего"_s);
        EXPECT_DOUBLE_EQ(number(s, 21, 9), kidsPotatoAll);
        EXPECT_DOUBLE_EQ(number(s, 22, 9), staffPotatoAll);
        EXPECT_DOUBLE_EQ(number(s, 23, 9), kidsPotatoAll + staffPotatoAll);
        EXPECT_DOUBLE_EQ(number(s, 23, 13), 15.0);
        EXPECT_DOUBLE_EQ(number(s, 23, 11), 0.6); // milk 0.4 + 0.2
        EXPECT_TRUE(s.format(18, 9).bold);
    }
}

TEST_F(MenuReqPrintTest, HeaderBlocksOfTheTypesOfEatersWithCosts)
{
    InsertRow(*db, u"PLSTOIM"_s,
        { { u"id_type_eating"_s, kids }, { u"pldate"_s, Sql::dateValue(D.addDays(-10)) }, { u"stoim"_s, 11 } });
    // Set after the menu date: not yet in force.
    InsertRow(*db, u"PLSTOIM"_s,
        { { u"id_type_eating"_s, kids }, { u"pldate"_s, Sql::dateValue(D.addDays(1)) }, { u"stoim"_s, 99 } });
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE INF SET Naim = ?, FamDir = ?, ImDir = ?, OtchDir = NULL, okpo = ?"_s,
        { u"Больница\r\nг. Тверь"_s, u"Петров"_s, u"иван"_s, u"0123"_s }));
    const qint64 menu = dayMenu(D, 10, 4, u"7"_s);
    const auto book = form(request(menu, saved(menu), true));
    const sheets::Worksheet& s = book->sheet(0);
    EXPECT_EQ(s.value(1, 2), u"Больница г. Тверь"_s);
    // The right of the header ends three columns past the block of eaters, its captions over two, as the
    // table of three products is narrower: the codes in column 14, nothing further right.
    EXPECT_EQ(s.value(1, 13), u"Петров И."_s);
    EXPECT_EQ(s.value(10, 14), u"7"_s);
    EXPECT_EQ(s.value(7, 14), u"0123"_s);
    EXPECT_EQ(s.value(5, 14).toDate(), D);
    EXPECT_EQ(s.value(11, 14).toDate(), D);
    int widest = 0;
    s.forEachCell([&](int, int column, const sheets::Cell& cell) {
        if (!cell.blank())
            widest = std::max(widest, column);
    });
    EXPECT_EQ(widest, 14);
    // Kids in columns 6-7, staff in 8-9, the total block in 10-11.
    EXPECT_EQ(s.value(6, 6), u"Д"_s);
    EXPECT_EQ(s.value(6, 10), u"Всего"_s);
    const std::vector<std::tuple<int, int, double>> cells {
        { 8, 6, 10 }, { 8, 8, 4 }, { 8, 10, 14 }, // eaters
        { 10, 6, 11 }, { 10, 8, 0 }, // planned cost of one eater
        { 13, 6, 110 }, { 13, 8, 0 }, { 13, 10, 110 }, // planned cost of the type
        { 14, 6, 125 }, { 14, 8, 80 }, { 14, 10, 205 }, // actual cost of the type
        { 11, 6, 12.5 }, { 11, 8, 20 }, // actual per eater
        { 12, 14, 110 }, // the planned total
    };
    for (const auto& [row, column, expected] : cells)
        EXPECT_DOUBLE_EQ(number(s, row, column), expected) << row << "," << column;
    // The total is the cost of all eaters: no eater costs the sum of the types' costs of one eater, nor
    // their average; every cost is money.
    for (const int row : { 10, 11 })
        EXPECT_TRUE(s.value(row, 10).toString().isEmpty()) << row;
    for (const int row : { 10, 11, 13, 14 })
        for (const int column : { 6, 8 })
            EXPECT_EQ(s.format(row, column).numberFormat, MoneyFormat) << row << "," << column;
    EXPECT_EQ(s.format(14, 10).numberFormat, MoneyFormat);
}

// A day of one to twelve types of eaters and of one to hundreds of products, its costs from a kopeck to near
// the money's cap, the types named in short words or one long word, printed on the template.
struct ManyTypesDay {
    const char* name;
    int types;
    int products;
    QString typeName;
    double costPerEater;
    // Whether the blocks of eaters take more than one band.
    bool banded;
};

class MenuReqBandsTest : public MenuReqPrintTest, public ::testing::WithParamInterface<ManyTypesDay> { };

// The blocks of the types of eaters stand side by side while the first page holds them with the box of codes
// at a readable scale, otherwise in even bands under one another, each band with the labels of its rows, the
// table under the last: every rule of the paper holds, each type's block and the total read once with
// their figures, and the sums of the header and of the table add up.
TEST_P(MenuReqBandsTest, TheBlocksOfTheTypesOfEatersReadOnTheFirstPage)
{
    const ManyTypesDay& day = GetParam();
    QList<qint64> types { kids, staff };
    for (int i = 2; i < day.types; ++i)
        types << InsertRow(*db, u"type_eating"_s,
            { { u"ename"_s, u"Тип %1"_s.arg(i) }, { u"status"_s, -1 }, { u"id_type_menu"_s, menuType } });
    types = types.mid(0, day.types);
    QStringList captions;
    for (int i = 0; i < types.size(); ++i) {
        captions << day.typeName + QString(QChar(u'А' + i));
        ASSERT_TRUE(
            Sql::execute(*db, u"UPDATE type_eating SET shname = ? WHERE id = ?"_s, { captions.last(), types[i] }));
        InsertRow(*db, u"PLSTOIM"_s,
            { { u"id_type_eating"_s, types[i] }, { u"pldate"_s, Sql::dateValue(D.addDays(-1)) },
                { u"stoim"_s, 7.77 } });
        if (i >= 2)
            InsertRow(*db, u"output"_s,
                { { u"id_card_recipe"_s, dish }, { u"id_type_eating"_s, types[i] }, { u"output1"_s, 200 } });
    }
    if (day.products < 3) {
        ASSERT_TRUE(Sql::execute(*db, u"DELETE FROM recipes WHERE id_product IN (?, ?)"_s, { milk, egg }));
    }
    for (int i = 3; i < day.products; ++i) {
        const qint64 product = InsertRow(*db, u"products"_s,
            { { u"pname"_s, u"Продукт %1"_s.arg(i, 3, 10, QChar(u'0')) }, { u"id_ed_izmer"_s, kg },
                { u"rule_okr"_s, 3 } });
        InsertRow(*db, u"recipes"_s,
            { { u"id_card_recipes"_s, dish }, { u"id_product"_s, product }, { u"brutto"_s, 1 }, { u"netto"_s, 1 },
                { u"isCard"_s, 0 }, { u"isVariant"_s, 0 }, { u"isComment"_s, 0 } });
    }
    // Kids 10 and staff 11 of the fixture's day, every further type one more.
    const auto own = [](int type) { return 10.0 + type; };
    const qint64 menu = dayMenu(D, 10, types.size() > 1 ? 11 : 0);
    const qint64 point = value(u"SELECT id FROM day_menu_point WHERE id_day_menu = ?"_s, { menu }).toLongLong();
    double eaters = 0;
    Kopecks planned;
    for (int i = 0; i < types.size(); ++i) {
        if (i >= 2)
            InsertRow(*db, u"quantity_eating"_s,
                { { u"id_day_menu_point"_s, point }, { u"id_type_eating"_s, types[i] }, { u"quantity"_s, own(i) } });
        eaters += own(i);
        planned += menureqprint::EaterTypeMoneyOf(7.77, own(i)).all;
    }
    MenuReqPrintRequest r = request(menu, saved(menu), true);
    r.costPerEater = [&](qint64) { return day.costPerEater; };
    const QString path = PrintMenuReqByProducts(env.session(), r);
    ASSERT_FALSE(path.isEmpty()) << env.prompt().messageTexts().join(u" | "_s).toStdString();
    for (const QString& fault : ModelFaults(path))
        ADD_FAILURE() << fault.toStdString();
    const auto book = sheets::readXlsx(path);
    ASSERT_TRUE(book);
    const sheets::Worksheet& s = book->sheet(0);
    const auto computed = [&](int row, int column) { return book->computed(s, row, column).value_or(-1).toDouble(); };

    // The box of codes on the first page.
    int codes = 0;
    for (int column = 1; column <= s.lastColumn() && codes == 0; ++column)
        if (s.value(4, column) == u"Коды"_s)
            codes = column;
    ASSERT_GT(codes, 0);
    const auto& breaks = s.pageSetup().columnBreaks;
    EXPECT_TRUE(breaks.empty() || breaks.front() >= codes) << codes;
    // The bands down to the table's head, each under the labels' caption.
    int bands = 1;
    while (s.value(15 + 9 * (bands - 1), 3) != u"Наименование продуктов"_s && bands <= day.types)
        ++bands;
    ASSERT_LE(bands, day.types);
    EXPECT_EQ(bands > 1, day.banded) << bands;
    QStringList read;
    std::vector<int> perBand;
    Kopecks actual;
    for (int band = 0; band < bands; ++band) {
        const int o = 9 * band;
        EXPECT_EQ(s.value(6 + o, 2), u"Тип довольствующихся"_s) << band;
        int blocks = 0;
        for (int c = 6; c < codes - 2; c += 2) {
            const QString caption = s.value(6 + o, c).toString();
            if (caption.isEmpty())
                continue;
            ++blocks;
            read << caption;
            if (caption == u"Всего"_s) {
                EXPECT_DOUBLE_EQ(computed(8 + o, c), eaters);
                EXPECT_NEAR(computed(13 + o, c), planned.value(), 0.005);
                EXPECT_DOUBLE_EQ(s.value(14 + o, c).toDouble(), actual.value());
                // The planned sum beside the codes is the total's.
                EXPECT_DOUBLE_EQ(computed(12, codes), computed(13 + o, c));
                continue;
            }
            const int i = static_cast<int>(captions.indexOf(caption));
            ASSERT_GE(i, 0) << caption.toStdString();
            EXPECT_DOUBLE_EQ(s.value(8 + o, c).toDouble(), own(i)) << caption.toStdString();
            const menureqprint::EaterTypeMoney money = menureqprint::EaterTypeMoneyOf(day.costPerEater, own(i));
            EXPECT_DOUBLE_EQ(s.value(14 + o, c).toDouble(), money.all.value()) << caption.toStdString();
            actual += money.all;
        }
        perBand.push_back(blocks);
    }
    EXPECT_EQ(read, captions + QStringList { u"Всего"_s });
    // The bands even: none holds more than one block over another but the last, which may hold fewer.
    for (size_t band = 1; band + 1 < perBand.size(); ++band)
        EXPECT_EQ(perBand[band], perBand[0]);
    // The table under the last band adds up: potato 300 g gross a portion, the total under its types' rows.
    const int table = 15 + 9 * (bands - 1);
    int total = table;
    while (total <= s.lastRow() && s.value(total, 4) != u"Всего"_s)
        ++total;
    ASSERT_LE(total, s.lastRow());
    EXPECT_EQ(s.value(total - static_cast<int>(types.size()), 4), captions.first());
    // Potato: 300 g gross a portion of 200 g, 375 g of the staff's of 250 g (4.125 kg rounded to 4.12).
    EXPECT_NEAR(computed(total, 9), 0.3 * (eaters - (types.size() > 1 ? 11 : 0)) + (types.size() > 1 ? 4.12 : 0), 1e-9);
    EXPECT_EQ(s.pageSetup().titleFirstRow, table);
}

INSTANTIATE_TEST_SUITE_P(Days, MenuReqBandsTest,
    ::testing::Values(ManyTypesDay { "OneTypeOneProduct", 1, 1, u"Д"_s, 0.01, false },
        ManyTypesDay { "TwoTypes", 2, 3, u"Дети"_s, 12.5, false },
        ManyTypesDay { "SevenTypesAtTheCap", 7, 3, u"Взрослые ОВД "_s, 4e8 + 0.99, false },
        ManyTypesDay { "TwelveShortTypes", 12, 3, u"Д"_s, 0.01, true },
        ManyTypesDay {
            "TwelveTypesOfOneLongWord", 12, 150, u"Взрослыебеременныеженщинывтороготриместра"_s, 12.5, true },
        ManyTypesDay { "TwelveTypesOfManyWordsAtTheCap", 12, 40, u"Взрослые беременные женщины второго триместра "_s,
            4e8 + 0.99, true }),
    [](const ::testing::TestParamInfo<ManyTypesDay>& drawn) { return std::string(drawn.param.name); });

TEST_F(MenuReqPrintTest, ADishAtTwoMealsAndAProductWithoutAUnit)
{
    const qint64 lunch = InsertRow(*db, u"eating"_s, { { u"ename"_s, u"Обед"_s } });
    const qint64 menu = dayMenu(D, 10, 4);
    const qint64 point = InsertRow(*db, u"day_menu_point"_s,
        { { u"id_card_recipe"_s, dish }, { u"id_day_menu"_s, menu }, { u"id_eating"_s, lunch } });
    InsertRow(*db, u"quantity_eating"_s,
        { { u"id_day_menu_point"_s, point }, { u"id_type_eating"_s, kids }, { u"quantity"_s, 6 } });
    const qint64 idm = saved(menu);
    const qint64 salt = InsertRow(*db, u"products"_s, { { u"pname"_s, u"Соль"_s }, { u"id_ed_izmer"_s, 999 } });
    InsertRow(*db, u"menutr_point"_s,
        { { u"IDM"_s, idm }, { u"id_card"_s, dish }, { u"id_eating"_s, lunch }, { u"id_type_eating"_s, kids },
            { u"id_product"_s, salt }, { u"output"_s, 200 }, { u"kol"_s, 2 }, { u"kolv"_s, 0.012 } });
    const auto book = form(request(menu, idm, true));
    const sheets::Worksheet& s = book->sheet(0);
    // Breakfast: kids, staff; lunch: kids. Products: Картофель, Молоко, Соль, Яйцо.
    EXPECT_EQ(s.value(20, 3), u"Обед"_s);
    EXPECT_EQ(number(s, 20, 6), 6.0);
    EXPECT_DOUBLE_EQ(number(s, 20, 9), 1.8); // potato for 6 lunches
    EXPECT_EQ(s.value(15, 12), u"Соль"_s);
    EXPECT_FALSE(s.value(16, 12).isValid());
    EXPECT_DOUBLE_EQ(number(s, 20, 13), 0.012);
    // Kids' potato adds both meals; every row counted once.
    EXPECT_DOUBLE_EQ(number(s, 22, 9), 4.8);
    EXPECT_DOUBLE_EQ(number(s, 24, 9), 6.3);
    EXPECT_DOUBLE_EQ(number(s, 24, 13), 0.012);
}

TEST_F(MenuReqPrintTest, OneMergedColumnPerProductAndGroupingByDishes)
{
    const qint64 menu = dayMenu(D, 10, 4);
    MenuReqPrintOptions options;
    options.perPortion = false;
    options.groupByDishes = true;
    options.allPortions = 12;
    const auto book = form(request(menu, saved(menu), false), options);
    const sheets::Worksheet& s = book->sheet(0);
    EXPECT_EQ(s.value(18, 4), u"Пюре"_s);
    EXPECT_EQ(s.value(18, 5), u"Д"_s);
    EXPECT_EQ(s.mergeAt(18, 8), (sheets::Range { 18, 8, 18, 9 }));
    EXPECT_EQ(number(s, 18, 8), 2.4);
    EXPECT_EQ(s.format(18, 8).fontSize, 12.0);
    EXPECT_DOUBLE_EQ(number(s, 23, 8), 3.6);
}

TEST_F(MenuReqPrintTest, ACategoryMenuDishAtTwoMealsIsOneRowWithBothMeals)
{
    const auto r = byCategoriesWithLunch([&] { return dayMenu(D, 10, 4); });
    ASSERT_TRUE(r);
    const auto book = form(*r);
    const sheets::Worksheet& s = book->sheet(0);
    EXPECT_EQ(s.value(18, 3), u"Гарниры"_s);
    EXPECT_EQ(number(s, 18, 6), 16.0); // 10 at breakfast and 6 at lunch
    EXPECT_DOUBLE_EQ(number(s, 18, 9), 4.8);
    EXPECT_EQ(s.value(20, 3), u"Шифр продукта"_s); // two rows: kids, staff
    EXPECT_DOUBLE_EQ(number(s, 23, 9), 6.3);
    // One block of all eaters: the largest meal of each type, added: 10 + 4.
    EXPECT_EQ(s.value(6, 5), u"Всего"_s);
    EXPECT_EQ(number(s, 8, 6), 14.0);
}

TEST_F(MenuReqPrintTest, ThePrintIsSavedUnderTheMenuDateAndRefusedWithoutEaters)
{
    const QString templates = QDir(env.folder()).filePath(u"Шаблоны"_s);
    ASSERT_TRUE(QDir().mkpath(templates));
    ASSERT_TRUE(sheets::writeXlsx(*blankBook(), QDir(templates).filePath(u"Меню-требованиеПродукты.xlsx"_s)));
    const qint64 empty = dayMenu(D, 0, 0);
    EXPECT_TRUE(PrintMenuReqByProducts(env.session(), request(empty, 0, true)).isEmpty());
    EXPECT_EQ(env.prompt().messageTexts().last(), u"Печать невозможна! Нет активных типов довольствующихся!"_s);

    const qint64 menu = dayMenu(D, 10, 4);
    const QString path = PrintMenuReqByProducts(env.session(), request(menu, saved(menu), true));
    EXPECT_EQ(QFileInfo(path).fileName(), u"Меню-требование на 10.03.2026.xlsx"_s);
    EXPECT_EQ(env.prompt().messageTexts().last(),
        u"Печатная форма меню-требования выполнена и сохранена в файле \"Меню-требование на 10.03.2026.xlsx\" в папке \""_s
            + QDir::toNativeSeparators(QFileInfo(path).absolutePath()) + u"\"."_s);
    const auto book = sheets::readXlsx(path);
    ASSERT_TRUE(book);
    const sheets::Worksheet& s = book->sheet(0);
    EXPECT_DOUBLE_EQ(number(s, 23, 9), 4.5);
    EXPECT_EQ(s.value(24, 2), u"Бухгалтер"_s); // the signature block right below the totals

    const auto shown = LibreOfficeCells(path);
    if (!shown)
        GTEST_SKIP() << "LibreOffice is not installed";
    EXPECT_EQ(cellOf(*shown, 23, 9), u"4.5"_s);
    EXPECT_EQ(cellOf(*shown, 21, 9), u"3"_s);
}

// A portion's grams print with their real fraction and without the tail of the arithmetic, in every form
// that prints them: butter of 2.5 g a portion is not 2, salt of 79.999 g is 80.
TEST_F(MenuReqPrintTest, EveryFormPrintsAPortionsGramsWithTheirFractionAndNoTail)
{
    const qint64 menu = dayMenu(D, 10, 4);
    const qint64 idm = saved(menu);
    const qint64 butter = InsertRow(*db, u"products"_s, { { u"pname"_s, u"Масло"_s } });
    const qint64 salt = InsertRow(*db, u"products"_s, { { u"pname"_s, u"Соль"_s } });
    for (const auto& [product, grams] : { std::pair { butter, 2.5 }, std::pair { salt, 79.999 } })
        InsertRow(*db, u"menutr_point"_s,
            { { u"IDM"_s, idm }, { u"id_card"_s, dish }, { u"id_eating"_s, breakfast }, { u"id_type_eating"_s, kids },
                { u"id_product"_s, product }, { u"output"_s, 200 }, { u"kol"_s, grams },
                { u"kolv"_s, grams * 10 / 1000 } });
    const MenuReqPrintRequest r = request(menu, idm, true);
    const struct {
        const char* name;
        std::function<bool(sheets::Workbook&)> fill;
    } forms[] = {
        { "by products", [&](sheets::Workbook& b) { return FillMenuReqByProducts(env.session(), b, r, {}); } },
        { "for the cook", [&](sheets::Workbook& b) { return FillMenuReqForCook(env.session(), b, r, {}); } },
        { "numbered", [&](sheets::Workbook& b) { return FillMenuReqNumbered(env.session(), b, r, {}); } },
        { "OKUD 0504202", [&](sheets::Workbook& b) { return FillMenuReq0504202(env.session(), b, r, {}); } },
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        sheets::Workbook book;
        ASSERT_TRUE(form.fill(book));
        QList<double> numbers;
        book.sheet(0).forEachCell([&](int row, int column, const sheets::Cell&) {
            const QVariant v = book.sheet(0).value(row, column);
            if (v.typeId() == QMetaType::Double)
                numbers << v.toDouble();
        });
        EXPECT_TRUE(numbers.contains(2.5));
        EXPECT_TRUE(numbers.contains(80.0));
        EXPECT_FALSE(numbers.contains(79.999));
    }
}

// The frame every menu-requirement form runs in: a missing template stops it with the progress text left
// in the status bar; a form whose lines cannot be read stops with the shared words and a closing status.
TEST_F(MenuReqPrintTest, TheFrameStopsOnAMissingTemplateAndOnAFailedRead)
{
    const qint64 menu = dayMenu(D, 10, 4);
    const QString progress = u"Идет создание печатной формы меню-требования..."_s;
    bool filled = false;
    const auto fill = [&](sheets::Workbook&) {
        filled = true;
        return false; // as a form whose lines cannot be read
    };
    EXPECT_TRUE(menureqprint::RunMenuReqPrint(env.session(), u"Нет такого"_s, u"Форма на "_s, menu, fill).isEmpty());
    EXPECT_FALSE(filled);
    EXPECT_EQ(env.prompt().messageTexts().last(),
        u"Шаблон Меню-требования не найден! Он должен находиться в файле \"Нет такого.xlsx\" в папке \"Шаблоны\". "
        u"Печать невозможна"_s);
    EXPECT_EQ(env.prompt().statuses.last(), progress);

    EXPECT_TRUE(menureqprint::RunMenuReqPrint(env.session(), u"Меню-требованиеПродукты"_s, u"Форма на "_s, menu, fill)
                    .isEmpty());
    EXPECT_TRUE(filled);
    EXPECT_EQ(env.prompt().messageTexts().last(),
        u"Не удалось прочитать меню-требование. Печатная форма меню-требования не создана."_s);
    EXPECT_EQ(env.prompt().statuses.last(), u"Печатная форма меню-требования не выполнена."_s);
    EXPECT_TRUE(QDir(ReportResultsFolder(env.session().folder)).entryList({ u"Форма на *"_s }).isEmpty());
}

// The menu-requirement's forms are saved as every form is: a sum the form marked as money and left without a
// format prints with its kopecks.
TEST_F(MenuReqPrintTest, TheFrameSavesASumMarkedAsMoneyWithItsKopecks)
{
    const qint64 menu = dayMenu(D, 10, 4);
    const auto fill = [&](sheets::Workbook& book) {
        sheets::Worksheet& sheet = book.activeSheet();
        const int row = sheet.lastRow() + 2;
        const bool written = sheet.setValue(row, 2, 20.4);
        MarkMoney(sheet, sheets::Range::cell(row, 2));
        return written;
    };
    const QString path
        = menureqprint::RunMenuReqPrint(env.session(), u"Меню-требованиеПродукты"_s, u"Форма на "_s, menu, fill);
    ASSERT_FALSE(path.isEmpty());
    const auto book = sheets::readXlsx(path);
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    EXPECT_EQ(sheet.text(sheet.lastRow(), 2).toStdString(), "20,40");
    EXPECT_EQ(sheet.format(sheet.lastRow(), 2).numberFormat.toStdString(), MoneyFormat.toStdString());
}

// A cost of one eater that cannot be read stops every form that prints it, the person told why, before
// anything is written: no form prints it as 0.
TEST_F(MenuReqPrintTest, ACostOfOneEaterThatCannotBeReadStopsThePrint)
{
    const qint64 menu = dayMenu(D, 10, 4);
    MenuReqPrintRequest r = request(menu, saved(menu), true);
    r.costPerEater = [this](qint64 type) { return type == kids ? std::nullopt : std::optional<double>(20.0); };
    const QDir folder(ReportResultsFolder(env.session().folder));
    const QStringList before = folder.entryList(QDir::Files);
    const struct {
        const char* name;
        std::function<QString()> print;
    } cases[] = {
        { "by products", [&] { return PrintMenuReqByProducts(env.session(), r); } },
        { "numbered", [&] { return PrintMenuReqNumbered(env.session(), r); } },
        { "OKUD 0504202", [&] { return PrintMenuReq0504202(env.session(), r); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(c.print().isEmpty());
        EXPECT_EQ(env.prompt().messageTexts().last(),
            u"Не удалось прочитать стоимость питания одного довольствующегося. Печатная форма меню-требования не "
            u"создана."_s);
        EXPECT_EQ(folder.entryList(QDir::Files), before);
    }
}

// The shipped templates on paper: every date and code whole (a code of fourteen digits, a separate
// subdivision's OKPO, too); by products a table of three products sets the page, so the first page
// holds the whole header with the table and the signatures beside it.
TEST_F(MenuReqPrintTest, TheFormsOnPaperShowTheirDatesAndCodesWhole)
{
    ASSERT_TRUE(Sql::execute(
        *db, u"UPDATE INF SET Naim = ?, okpo = ?, INN = ?"_s, { u"Больница"_s, u"12345678901234"_s, u"7701234560"_s }));
    const qint64 menu = dayMenu(D, 10, 4);
    const MenuReqPrintRequest r = request(menu, saved(menu), true);
    const struct {
        const char* name;
        std::function<QString()> print;
        // The codes on the first page (a form laid out over pages across has them on its last).
        bool codesFirst;
        QStringList alsoFirst;
    } cases[] = {
        // The day's one dish stands with its totals and signatures, on the second page under the heads where the
        // first cannot take them all: the first holds the header.
        { "by products", [&] { return PrintMenuReqByProducts(env.session(), r); }, true, { u"Больница"_s } },
        { "numbered", [&] { return PrintMenuReqNumbered(env.session(), r); }, false, {} },
        { "OKUD 0504202", [&] { return PrintMenuReq0504202(env.session(), r); }, true, { u"по ОКПО"_s } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = c.print();
        ASSERT_FALSE(path.isEmpty());
        const auto pages = LibreOfficePrintedPages(path);
        if (!pages)
            GTEST_SKIP() << "LibreOffice is not installed";
        ASSERT_FALSE(pages->isEmpty());
        const QString all = pages->join(QString());
        EXPECT_FALSE(all.contains(u"###"_s));
        for (const QString& whole : { u"12345678901234"_s, u"7701234560"_s, u"10.03.2026"_s })
            EXPECT_TRUE((c.codesFirst ? pages->first() : all).contains(whole)) << whole.toStdString();
        for (const QString& whole : c.alsoFirst)
            EXPECT_TRUE(pages->first().contains(whole)) << whole.toStdString();
    }
}

// The menu-requirement's other forms as LibreOffice prints them with the fonts the setup installs: each at
// three quarters of its size or more on A4, their figures in their templates' Calibri at the size the
// dialog sets (8 by default), the documents of the day's food issue in the workbook's Calibri 11. The
// signatures are set in the body's size: the measure takes the size most words are printed in, and the
// block's words outnumber a short table's.
TEST_F(MenuReqPrintTest, EveryFormReadsOnA4AsLibreOfficePrintsIt)
{
    const qint64 menu = dayMenu(D, 10, 4);
    const MenuReqPrintRequest r = request(menu, saved(menu), true);
    const struct {
        PrintedForms forms;
        double size;
    } groups[] = {
        { { { "by products", [&] { return PrintMenuReqByProducts(env.session(), r); } },
              { "for the cook", [&] { return PrintMenuReqForCook(env.session(), r); } },
              { "numbered", [&] { return PrintMenuReqNumbered(env.session(), r); } } },
            8 },
        { { { "day menu", [&] { return PrintIssueDocument(env.session(), IssueDocument::DayMenu, r); } },
              { "distribution", [&] { return PrintIssueDocument(env.session(), IssueDocument::Distribution, r); } },
              { "menu layout", [&] { return PrintIssueDocument(env.session(), IssueDocument::MenuLayout, r); } },
              { "requirement", [&] { return PrintIssueDocument(env.session(), IssueDocument::Requirement, r); } },
              { "summary", [&] { return PrintIssueDocument(env.session(), IssueDocument::Summary, r); } } },
            11 },
    };
    for (const auto& group : groups) {
        env.settings().setValue(Settings::User, u"Schrif"_s, QString::number(group.size));
        ExpectFormsReadableOnA4(group.forms, u"Calibri"_s, group.size);
    }
}

// OKUD 0504202 on paper: the day menu's number after the title, as every form of the menu-requirement
// prints it (not the number the menu-requirement keeps), the published captions of its head and every
// caption broken between words only, at a readable scale.
TEST_F(MenuReqPrintTest, TheStatutoryFormPrintsItsNumberAndWholeCaptions)
{
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE type_eating SET shname = ? WHERE id = ?"_s, { u"Взрослые ОВД"_s, kids }));
    ASSERT_TRUE(
        Sql::execute(*db, u"UPDATE type_eating SET shname = ? WHERE id = ?"_s, { u"Персонал пищеблока"_s, staff }));
    const qint64 menu = dayMenu(D, 10, 4, u"7"_s);
    const qint64 idm = saved(menu);
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE menutr SET nom_m = ? WHERE IDM = ?"_s, { u"М-17"_s, idm }));
    const QString path = PrintMenuReq0504202(env.session(), request(menu, idm, true));
    ASSERT_FALSE(path.isEmpty());
    const auto book = sheets::readXlsx(path);
    ASSERT_TRUE(book);
    const sheets::Worksheet& s = book->sheet(0);
    EXPECT_EQ(s.value(1, 28).toString(), u"7"_s);
    // A caption may be broken into lines between its words.
    QStringList captions;
    for (const int column : { 2, 7, 9, 12, 14, 16 })
        captions << s.value(6, column).toString().simplified();
    EXPECT_EQ(captions,
        QStringList({ u"Коды категорий довольствующихся (группы)"_s, u"Плановая стоимость одного дня, руб"_s,
            u"Численность довольствующихся по плановой стоимости одного дня"_s,
            u"Плановая стоимость на всех довольствующихся, руб"_s, u"Фактическая стоимость, руб"_s,
            u"Численность персонала, чел"_s }));

    const auto pages = LibreOfficePrintedPages(path);
    if (!pages)
        GTEST_SKIP() << "LibreOffice is not installed";
    ASSERT_FALSE(pages->isEmpty());
    EXPECT_TRUE(pages->first().simplified().contains(u"МЕНЮ-ТРЕБОВАНИЕ НА ВЫДАЧУ ПРОДУКТОВ ПИТАНИЯ № 7"_s));
    const QString all = pages->join(QString());
    EXPECT_FALSE(all.contains(u"М-17"_s));
    EXPECT_FALSE(all.contains(u"###"_s));
    // Each word of the captions stands whole on one line.
    for (const QString& word : { u"Взрослые"_s, u"ОВД"_s, u"Персонал"_s, u"пищеблока"_s, u"довольствующихся"_s,
             u"Численность"_s, u"измерения"_s, u"Наименование"_s, u"операция"_s })
        EXPECT_TRUE(pages->first().contains(word)) << word.toStdString();
}

} // namespace

namespace {

TEST(MenuReqPrintDialog, StoredOptionsAndTheirDefaults)
{
    TestEnvironment env;
    Settings& settings = env.settings();
    MenuReqPrintDialogState shown = LoadMenuReqPrintDialog(settings, false);
    EXPECT_TRUE(shown.repeatHead);
    EXPECT_FALSE(shown.namesInHead || shown.groupByDishes || shown.fewerColumns || shown.sortByCode);
    EXPECT_EQ(
        QStringList({ shown.general, shown.allPortions, shown.totals }), QStringList({ u"8"_s, u"10"_s, u"8"_s }));

    // Product names in the head clear the repeated head, whatever is stored.
    settings.setValue(Settings::User, u"ProdMT"_s, u"1"_s);
    settings.setValue(Settings::User, u"Dub"_s, u"1"_s);
    settings.setValue(Settings::User, u"GroupMT"_s, u"x"_s);
    settings.setValue(Settings::User, u"Schrif2"_s, QString());
    shown = LoadMenuReqPrintDialog(settings, false);
    EXPECT_FALSE(shown.repeatHead);
    EXPECT_TRUE(shown.namesInHead);
    EXPECT_FALSE(shown.groupByDishes);
    EXPECT_EQ(shown.totals, u"12"_s);

    // The compact layout stores only what it shows.
    settings.setValue(Settings::User, u"GroupMT"_s, u"1"_s);
    shown = LoadMenuReqPrintDialog(settings, true);
    EXPECT_FALSE(shown.namesInHead || shown.groupByDishes);
    shown.general = u"7,5"_s;
    SaveMenuReqPrintDialog(settings, shown, true);
    EXPECT_EQ(settings.text(Settings::User, u"GroupMT"_s), u"1"_s);
    EXPECT_EQ(settings.text(Settings::User, u"ProdMT"_s), u"1"_s);
    EXPECT_EQ(settings.text(Settings::User, u"Schrif"_s), u"7,5"_s);
    EXPECT_EQ(ReadMenuReqPrintOptions(settings).general, 7.5);
    EXPECT_TRUE(ReadMenuReqPrintOptions(settings).groupByDishes);
}

TEST(MenuReqPrintDialog, FontSizeSteps)
{
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    const std::vector<std::tuple<QString, bool, QString>> cases {
        { u"8"_s, false, u"7,5"_s },
        { u"7,5"_s, true, u"8"_s },
        { u"7.5"_s, false, u"7"_s },
        { u"3"_s, false, u"3"_s },
        { u"25"_s, true, u"25"_s },
        { QString(), false, u"3"_s },
        { QString(), true, u"3,5"_s },
    };
    for (const auto& [text, up, expected] : cases)
        EXPECT_EQ(StepFontSizeText(text, up, russian), expected) << text.toStdString() << " " << up;
}

} // namespace

namespace {

using MenuReqCookTest = MenuReqPrintTest;

std::unique_ptr<sheets::Workbook> cookForm(
    Session& session, const MenuReqPrintRequest& r, const MenuReqPrintOptions& options = {})
{
    auto book = std::make_unique<sheets::Workbook>();
    EXPECT_TRUE(FillMenuReqForCook(session, *book, r, options));
    return book;
}

// Columns: 10 kids, 11 staff, 12 the dish's total, 13 the product codes, 14 and 15 the types, 16 "Всего".
// Products two rows each from row 16: Картофель, Молоко, Яйцо.
TEST_F(MenuReqCookTest, DishesAcrossProductsDown)
{
    const qint64 menu = dayMenu(D, 10, 4, u"12"_s);
    const auto book = cookForm(env.session(), request(menu, saved(menu), true));
    const sheets::Worksheet& s = book->sheet(0);
    EXPECT_EQ(s.value(2, 3), u"МЕНЮ-ТРЕБОВАНИЕ №12 на 10.03.2026"_s);
    EXPECT_EQ(s.value(6, 10), u"Завтрак"_s);
    EXPECT_EQ(s.value(7, 10), u"Пюре"_s);
    EXPECT_EQ(s.mergeAt(7, 10), (sheets::Range { 7, 10, 9, 12 }));
    EXPECT_EQ(s.value(10, 10), u"Д"_s);
    EXPECT_EQ(s.value(10, 12), u"Итого"_s);
    EXPECT_EQ(s.value(5, 13), u"Шифр продукта"_s);
    EXPECT_EQ(s.value(5, 14), u"Итого"_s);
    EXPECT_EQ(s.value(6, 16), u"Всего"_s);
    EXPECT_EQ(s.value(16, 2), u"Картофель"_s);
    EXPECT_EQ(s.value(16, 8), u"кг"_s);
    const std::vector<std::tuple<int, int, double>> cells {
        { 13, 10, 3 }, { 13, 12, 5 }, { 13, 16, 9 }, // column numbers
        { 14, 10, 10 }, { 14, 11, 4 }, { 14, 12, 14 }, { 15, 10, 200 }, { 15, 11, 250 }, // portions, outputs
        { 16, 10, 300 }, { 17, 10, 3 }, { 16, 11, 375 }, { 17, 11, 1.5 }, // potato per portion and for all
        { 16, 12, 675 }, { 17, 12, 4.5 }, // the dish's total
        { 17, 14, 3 }, { 17, 15, 1.5 }, { 17, 16, 4.5 }, // types and all of them
        { 21, 10, 10 }, { 21, 11, 5 }, { 21, 16, 15 }, // eggs
    };
    for (const auto& [row, column, expected] : cells)
        EXPECT_DOUBLE_EQ(number(s, row, column), expected) << row << "," << column;
    EXPECT_EQ(s.value(25, 2), u"Бухгалтер"_s); // four rows below the last product
}

// A type's caption over its own column of small figures reads across, wrapped between words only: the
// column is as wide as its longest word (ten letters, printed in the sheet's own font size), which a column
// fitted to the figures alone breaks in two on paper.
TEST_F(MenuReqCookTest, ATypesCaptionOverItsColumnHoldsItsLongestWord)
{
    ASSERT_TRUE(
        Sql::execute(*db, u"UPDATE type_eating SET shname = ? WHERE id = ?"_s, { u"Взрослые: беременные"_s, staff }));
    const qint64 menu = dayMenu(D, 10, 4);
    MenuReqPrintOptions options;
    options.general = 11;
    const auto book = cookForm(env.session(), request(menu, saved(menu), true), options);
    const sheets::Worksheet& s = book->sheet(0);
    ASSERT_EQ(book->defaultFontSize(), 11);
    ASSERT_EQ(s.value(6, 15), u"Взрослые: беременные"_s);
    EXPECT_EQ(s.format(6, 15).orientation, 0);
    EXPECT_TRUE(s.format(6, 15).wrap);
    EXPECT_GE(s.columnWidth(15), 10.0);
}

// A dish standing twice in a meal with 5 eaters each is one column with 10 portions and both lines.
TEST_F(MenuReqCookTest, ADishStandingTwiceIsOneColumnWithItsLinesAdded)
{
    const qint64 menu = dayMenu(D, 5, 0);
    const qint64 point = InsertRow(*db, u"day_menu_point"_s,
        { { u"id_card_recipe"_s, dish }, { u"id_day_menu"_s, menu }, { u"id_eating"_s, breakfast } });
    InsertRow(*db, u"quantity_eating"_s,
        { { u"id_day_menu_point"_s, point }, { u"id_type_eating"_s, kids }, { u"quantity"_s, 5 } });
    MenuReqPrintOptions options;
    options.perPortion = false;
    const auto book = cookForm(env.session(), request(menu, saved(menu), false), options);
    const sheets::Worksheet& s = book->sheet(0);
    // One type of eaters: no total column; the codes in 11, the type in 12.
    EXPECT_EQ(s.value(5, 11), u"Шифр продукта"_s);
    EXPECT_EQ(s.value(5, 12), u"Д"_s);
    EXPECT_EQ(number(s, 14, 10), 10.0);
    EXPECT_EQ(s.mergeAt(16, 10), (sheets::Range { 16, 10, 17, 10 }));
    EXPECT_DOUBLE_EQ(number(s, 16, 10), 2.4); // net potato 1.2 kg twice
    EXPECT_DOUBLE_EQ(number(s, 16, 12), 2.4);
    EXPECT_EQ(s.value(25, 2), u"Бухгалтер"_s);
}

// A type's sum of a product reads the dish columns of that type holding the product, not every dish of the
// day: porridge (groats and milk) for the kids alone before the mash (potato, milk, egg) of both types.
// The form's sheet: porridge kids 10 (J) and total 11, mash kids 12 (L), staff 13 (M) and total 14, products
// from row 16 (Картофель, Крупа, Молоко, Яйцо). The types' sums and "Всего" after the codes, on the form's
// sheet or on a page across of their own.
TEST_F(MenuReqCookTest, ATypesSumReadsTheDishesHoldingTheProduct)
{
    const qint64 groats
        = InsertRow(*db, u"products"_s, { { u"pname"_s, u"Крупа"_s }, { u"id_ed_izmer"_s, kg }, { u"rule_okr"_s, 3 } });
    const qint64 porridge = InsertRow(*db, u"card_recipes"_s, { { u"cname"_s, u"Каша"_s } });
    for (const auto& [product, grams] : { std::pair { groats, 30.0 }, std::pair { milk, 70.0 } })
        InsertRow(*db, u"recipes"_s,
            { { u"id_card_recipes"_s, porridge }, { u"id_product"_s, product }, { u"brutto"_s, grams },
                { u"netto"_s, grams }, { u"isCard"_s, 0 }, { u"isVariant"_s, 0 }, { u"isComment"_s, 0 } });
    InsertRow(
        *db, u"output"_s, { { u"id_card_recipe"_s, porridge }, { u"id_type_eating"_s, kids }, { u"output1"_s, 150 } });
    const qint64 menu = dayMenu(D, 10, 4);
    const qint64 point = InsertRow(*db, u"day_menu_point"_s,
        { { u"id_card_recipe"_s, porridge }, { u"id_day_menu"_s, menu }, { u"id_eating"_s, breakfast } });
    InsertRow(*db, u"quantity_eating"_s,
        { { u"id_day_menu_point"_s, point }, { u"id_type_eating"_s, kids }, { u"quantity"_s, 10 } });
    const MenuReqPrintRequest r = request(menu, saved(menu), true);
    // A product by its name and first row on the form's sheet, and each type's sum of it (the sheet a
    // reference names left out).
    struct Sum {
        QString name;
        int row;
        std::string kids;
        std::string staff;
    };
    const std::vector<Sum> sums {
        { u"Картофель"_s, 16, "=$L$16", "=$M$16" }, // the mash only
        { u"Крупа"_s, 18, "=$J$18", "=0" }, // the porridge, of which the staff have none
        { u"Молоко"_s, 20, "=$J$20+$L$20", "=$M$20" }, // both dishes of the kids
        { u"Яйцо"_s, 22, "=$L$22", "=$M$22" },
    };
    for (const bool perPortion : { true, false }) {
        MenuReqPrintOptions options;
        options.perPortion = perPortion;
        const auto book = cookForm(env.session(), r, options);
        const sheets::Worksheet& form = book->sheet(0);
        ASSERT_EQ(form.value(7, 10), u"Каша"_s);
        // The last sheet holds the sums: its column of "Всего", the kids' and the staff's before it.
        const sheets::Worksheet& types = book->sheet(book->sheetCount() - 1);
        int all = 0;
        int head = 0;
        for (int row = 1; row <= 15 && !all; ++row)
            for (int column = 1; column <= types.lastColumn() && !all; ++column)
                if (types.value(row, column) == u"Всего"_s)
                    std::tie(head, all) = std::pair { row, column };
        ASSERT_GT(all, 0);
        ASSERT_EQ(types.value(head, all - 1), u"П"_s);
        const int shift = &types == &form ? 0 : 4; // the page across repeats the table's head only
        const auto formula
            = [&](int row, int column) { return types.formula(row, column).remove(u"Лист1!"_s).toStdString(); };
        for (const Sum& sum : sums) {
            ASSERT_EQ(form.value(sum.row, 2), sum.name);
            const int at = sum.row - shift;
            EXPECT_EQ(formula(at, all - 2), sum.kids) << sum.row << " " << perPortion;
            EXPECT_EQ(formula(at, all - 1), sum.staff) << sum.row << " " << perPortion;
            // Every row the form sums: both rows of a product, or its one merged cell.
            for (int row = sum.row; row <= sum.row + (perPortion ? 1 : 0); ++row) {
                const int own = row - shift;
                EXPECT_DOUBLE_EQ(number(types, own, all - 2), number(form, row, 10) + number(form, row, 12)) << row;
                EXPECT_DOUBLE_EQ(number(types, own, all - 1), number(form, row, 13)) << row;
                EXPECT_DOUBLE_EQ(number(types, own, all), number(types, own, all - 2) + number(types, own, all - 1))
                    << row;
                EXPECT_FALSE(types.text(own, all - 1).isEmpty()) << row; // a nought shows, as empty cells gave
            }
        }
        EXPECT_GT(number(types, 20 - shift, all - 2), number(form, 20, 12)); // the porridge's milk for the kids
        EXPECT_EQ(formula(17 - shift, all - 2), perPortion ? "=$L$17" : "");
    }
}

// The form of one to forty products under a dish of a short name and of a long one (its heads tall) and of
// one type of eaters or two: wherever the pages break, the signatures go over with the last products, and no
// page holds only the heads or the signatures.
TEST_F(MenuReqCookTest, TheSignaturesPrintWithTheLastProductsAtEveryLength)
{
    const QString templates = QDir(env.folder()).filePath(u"Шаблоны"_s);
    ASSERT_TRUE(QDir().mkpath(templates));
    ASSERT_TRUE(sheets::writeXlsx(sheets::Workbook(), QDir(templates).filePath(u"Меню-требование.xlsx"_s)));
    ASSERT_TRUE(Sql::execute(*db,
        u"UPDATE INF SET famB = 'Соколова', ImB = 'Ирина', OtchB = 'Петровна', famMat = 'Петрова-Водкина', "
        u"ImMat = 'Анна', OtchMat = 'Сергеевна'"_s));
    int products = 3;
    for (int count = 1; count <= 40; ++count) {
        for (; products < count; ++products) {
            const qint64 product = InsertRow(*db, u"products"_s,
                { { u"pname"_s, u"Продукт номер %1 для пюре"_s.arg(products) }, { u"id_ed_izmer"_s, kg },
                    { u"rule_okr"_s, 3 } });
            InsertRow(*db, u"recipes"_s,
                { { u"id_card_recipes"_s, dish }, { u"id_product"_s, product }, { u"brutto"_s, 10 }, { u"netto"_s, 10 },
                    { u"isCard"_s, 0 }, { u"isVariant"_s, 0 }, { u"isComment"_s, 0 } });
        }
        for (const bool tall : { false, true }) {
            const QString name = tall ? u"Пюре картофельное с молоком и маслом сливочным по сборнику"_s : u"Пюре"_s;
            ASSERT_TRUE(Sql::execute(*db, u"UPDATE card_recipes SET cname = ? WHERE id = ?"_s, { name, dish }));
            ASSERT_TRUE(Sql::execute(
                *db, u"UPDATE type_eating SET shname = ? WHERE id = ?"_s, { tall ? u"Взрослые ОВД"_s : u"Д"_s, kids }));
            for (const int staffEaters : { 0, 4 }) {
                SCOPED_TRACE(std::to_string(count) + " products, " + name.toStdString() + ", "
                    + std::to_string(staffEaters) + " staff");
                const qint64 menu = dayMenu(D, 10, staffEaters);
                const QString path = PrintMenuReqForCook(env.session(), request(menu, saved(menu), true));
                ASSERT_FALSE(path.isEmpty());
                for (const QString& fault : ModelFaults(path))
                    EXPECT_NE(ModelRule(fault).toStdString(), "not alone") << fault.toStdString();
                QFile::remove(path);
            }
        }
    }
}

TEST_F(MenuReqCookTest, ThePrintIsSavedForTheCook)
{
    const QString templates = QDir(env.folder()).filePath(u"Шаблоны"_s);
    ASSERT_TRUE(QDir().mkpath(templates));
    ASSERT_TRUE(sheets::writeXlsx(sheets::Workbook(), QDir(templates).filePath(u"Меню-требование.xlsx"_s)));
    const qint64 menu = dayMenu(D, 10, 4);
    const QString path = PrintMenuReqForCook(env.session(), request(menu, saved(menu), true));
    EXPECT_EQ(QFileInfo(path).fileName(), u"Меню-требование для повара на 10.03.2026.xlsx"_s);
    const auto book = sheets::readXlsx(path);
    ASSERT_TRUE(book);
    EXPECT_DOUBLE_EQ(number(book->sheet(0), 17, 16), 4.5);
    const auto shown = LibreOfficeCells(path);
    if (!shown)
        GTEST_SKIP() << "LibreOffice is not installed";
    EXPECT_EQ(cellOf(*shown, 17, 16), u"4.5"_s);
    EXPECT_EQ(cellOf(*shown, 17, 12), u"4.5"_s);
}

} // namespace
