#include "reference/DishPrintouts.h"
#include "ReferenceDbTest.h"
#include "money/Money.h"
#include "nutrition/DishCost.h"
#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "support/LibreOffice.h"
#include "support/PaperModel.h"
#include "support/PrintedScale.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <iostream>

using namespace Qt::StringLiterals;

namespace {

// The price of a portion of each line of the parents' menu, as its cell 7 shows it.
QList<Kopecks> PricesOf(const QList<QStringList>& lines)
{
    QList<Kopecks> prices;
    for (const QStringList& cells : lines)
        prices << Kopecks::ofSum(QString(cells.value(7)).replace(u',', u'.').toDouble());
    return prices;
}

struct DishPrintoutsTest : ReferenceDbTest {
    DishPrintoutsTest()
    {
        // Without deliveries the cards are priced at the planned prices.
        EXPECT_TRUE(Sql::execute(*db, u"DELETE FROM expense"_s));
        EXPECT_TRUE(Sql::execute(*db, u"DELETE FROM storage"_s));
        EXPECT_TRUE(Sql::execute(*db, u"UPDATE products SET plpris = 30 WHERE id = ?"_s, { d.carrot }));
        EXPECT_TRUE(Sql::execute(*db, u"UPDATE card_recipes SET nacenka = 50 WHERE id = ?"_s, { d.borsch }));
    }

    static std::unique_ptr<sheets::Workbook> read(const QString& path)
    {
        EXPECT_FALSE(path.isEmpty());
        return path.isEmpty() ? nullptr : sheets::readXlsx(path);
    }

    // Four more types of eaters, each with its output of the borsch: six in all, over pages across.
    void fourMoreTypes()
    {
        for (int n = 1; n <= 4; ++n) {
            const qint64 type = InsertRow(*db, u"type_eating"_s,
                { { u"ename"_s, u"Взрослые %1"_s.arg(n) }, { u"shname"_s, u"Взр%1"_s.arg(n) }, { u"status"_s, -1 },
                    { u"id_type_menu"_s, d.menuType } });
            InsertRow(*db, u"output"_s,
                { { u"id_card_recipe"_s, d.borsch }, { u"id_type_eating"_s, type }, { u"output1"_s, 200 + 50 * n } });
        }
    }

    // The first row whose cell in `column` shows `text`; 0 when none.
    static int rowOf(const sheets::Worksheet& sheet, int column, const QString& text)
    {
        for (int row = 1; row <= sheet.lastRow(); ++row)
            if (sheet.value(row, column).toString() == text)
                return row;
        return 0;
    }
};

// The dishes book's rows as its list shows them: number, recipe number, name, key.
class DishRows : public QAbstractTableModel {
public:
    explicit DishRows(QList<QStringList> rows)
        : m_rows(std::move(rows))
    {
    }
    int rowCount(const QModelIndex& = {}) const override { return static_cast<int>(m_rows.size()); }
    int columnCount(const QModelIndex& = {}) const override { return 4; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        return role == Qt::DisplayRole ? QVariant(m_rows.at(index.row()).value(index.column())) : QVariant();
    }

private:
    QList<QStringList> m_rows;
};

// The recipe printed under the dishes book names its dish by its name (and number), not by the recipe
// number, which the standard dishes leave empty.
TEST(DishPrintouts, TheRecipeUnderTheDishesNamesItsDish)
{
    const QList<ColumnSpec> columns { { u"Номер"_s, 25, 1000, ColumnAlign::Left, u"number"_s },
        { u"Номер рецептуры"_s, 25, 1000, ColumnAlign::Left, u"numrec"_s },
        { u"Наименование"_s, 6, 2000, ColumnAlign::Left, u"cname"_s }, { u"id"_s, 0, 0, ColumnAlign::Left, u"id"_s } };
    const DishRows rows({ { u"ЕК-18"_s, QString(), u"Курица отварная с рисом"_s, u"5"_s },
        { QString(), QString(), u"Борщ"_s, u"6"_s } });
    EXPECT_EQ(RecipeHeading(rows, columns, 0), u"Рецептура блюда: Курица отварная с рисом (№ ЕК-18)"_s);
    EXPECT_EQ(RecipeHeading(rows, columns, 1), u"Рецептура блюда: Борщ"_s);
    EXPECT_EQ(RecipeHeading(rows, columns, 2), QString());
}

TEST_F(DishPrintoutsTest, TheCalculationCardPricesTheProductsThroughNestedDishes)
{
    struct Case {
        bool per100g;
        QString fileName;
        // Per column group: potato grams and sum, carrot grams and sum, the set's cost and the sale price.
        QList<std::array<double, 6>> groups;
    };
    const Case cases[] = {
        { true, u"Калькуляционная карточка Борщ на 100 г.xlsx"_s, { { 50, 2, 20, 0.6, 2.6, 3.9 } } },
        // The types of eaters on allowance: children 200 g, staff 250 g; the archived type is left out.
        { false, u"Калькуляционная карточка Борщ по выходам.xlsx"_s,
            { { 100, 4, 40, 1.2, 5.2, 7.8 }, { 125, 5, 50, 1.5, 6.5, 9.75 } } },
    };
    for (const Case& c : cases) {
        const QString path
            = PrintCalculationCard(env.session(), d.borsch, c.per100g, { QDate(2026, 3, 10), false, d.store });
        EXPECT_EQ(QFileInfo(path).fileName(), c.fileName);
        const auto book = read(path);
        ASSERT_TRUE(book);
        const sheets::Worksheet& sheet = book->activeSheet();
        EXPECT_EQ(sheet.value(3, 1), u"КАЛЬКУЛЯЦИОННАЯ КАРТОЧКА № 7"_s);
        const int potato = rowOf(sheet, 2, u"Картофель"_s);
        const int carrot = rowOf(sheet, 2, u"Морковь"_s);
        const int total = rowOf(sheet, 1, u"Общая стоимость сырьевого набора, руб."_s);
        const int sale = rowOf(sheet, 1, u"Продажная цена блюда, руб."_s);
        ASSERT_TRUE(potato > 0 && carrot == potato + 1 && total == carrot + 1 && sale > total);
        EXPECT_EQ(sheet.value(potato, 3), 40.0); // the price per kilogram
        EXPECT_EQ(sheet.value(carrot, 3), 30.0);
        for (int g = 0; g < c.groups.size(); ++g) {
            const auto& e = c.groups.at(g);
            const int column = 4 + 2 * g;
            EXPECT_DOUBLE_EQ(sheet.value(potato, column).toDouble(), e[0]) << g;
            EXPECT_DOUBLE_EQ(sheet.value(potato, column + 1).toDouble(), e[1]) << g;
            EXPECT_DOUBLE_EQ(sheet.value(carrot, column).toDouble(), e[2]) << g;
            EXPECT_DOUBLE_EQ(sheet.value(carrot, column + 1).toDouble(), e[3]) << g;
            EXPECT_DOUBLE_EQ(sheet.value(total, column).toDouble(), e[4]) << g;
            EXPECT_DOUBLE_EQ(sheet.value(sale, column).toDouble(), e[5]) << g;
        }
        EXPECT_FALSE(sheet.value(total, 4 + 2 * static_cast<int>(c.groups.size())).isValid()) << "no further group";
    }
}

// The card per 100 g of borsch (potato 50 g, carrot 20 g through the broth; markup 50 %) at each price
// method, against the sums worked out by hand.
TEST_F(DishPrintoutsTest, TheCalculationCardIsCostedAtTheChosenDateByTheChosenMethodAndStore)
{
    const auto lot = [&](qint64 product, qint64 store, const char* date, double costPerKg) {
        const qint64 receipt = insert(u"receipt"_s, { { u"rdate"_s, QString::fromLatin1(date) }, { u"status"_s, -1 } });
        insert(u"storage"_s,
            { { u"id_product"_s, product }, { u"id_ed_izmer"_s, d.kg }, { u"id_receipt"_s, receipt },
                { u"IDSS"_s, store }, { u"quantity"_s, 10 }, { u"cost"_s, costPerKg }, { u"status"_s, 0 } });
    };
    lot(d.potato, d.store, "2026-03-01", 50);
    lot(d.carrot, d.store, "2026-03-01", 35);
    lot(d.potato, d.otherStore, "2026-03-05", 60);
    lot(d.potato, d.store, "2026-03-20", 70);
    const struct {
        const char* name;
        CalculationCosting costing;
        QString pricing;
        // Potato and carrot per kilogram (0: no price), the set's cost and the sale price.
        std::array<double, 4> expected;
    } cases[] = {
        { "the last delivery in the store up to the date", { QDate(2026, 3, 10), true, d.store },
            u"Цены: по последней поставке, склад «Основной»"_s, { 50, 35, 3.2, 4.8 } },
        { "the last delivery of all stores", { QDate(2026, 3, 10), true, 0 },
            u"Цены: по последней поставке, все склады"_s, { 60, 35, 3.7, 5.55 } },
        { "a later date takes the later delivery", { QDate(2026, 3, 25), true, d.store },
            u"Цены: по последней поставке, склад «Основной»"_s, { 70, 35, 4.2, 6.3 } },
        { "a store without carrots leaves them unpriced", { QDate(2026, 3, 10), true, d.otherStore },
            u"Цены: по последней поставке, склад «Овощной»"_s, { 60, 0, 3.0, 4.5 } },
        { "the planned prices whatever was delivered", { QDate(2026, 3, 10), false, 0 },
            u"Цены: по плановой цене продуктов"_s, { 40, 30, 2.6, 3.9 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto book = read(PrintCalculationCard(env.session(), d.borsch, true, c.costing));
        ASSERT_TRUE(book);
        const sheets::Worksheet& sheet = book->activeSheet();
        EXPECT_GT(rowOf(sheet, 1, u"Дата: "_s + c.costing.date.toString(u"dd.MM.yyyy"_s)), 0);
        EXPECT_GT(rowOf(sheet, 1, c.pricing), 0);
        const int potato = rowOf(sheet, 2, u"Картофель"_s);
        const int carrot = rowOf(sheet, 2, u"Морковь"_s);
        const int total = rowOf(sheet, 1, u"Общая стоимость сырьевого набора, руб."_s);
        const int sale = rowOf(sheet, 1, u"Продажная цена блюда, руб."_s);
        ASSERT_TRUE(potato > 0 && carrot > 0 && total > 0 && sale > 0);
        EXPECT_DOUBLE_EQ(sheet.value(potato, 3).toDouble(), c.expected[0]);
        if (c.expected[1] == 0)
            EXPECT_FALSE(sheet.value(carrot, 5).isValid()) << "an unpriced product adds nothing";
        else
            EXPECT_DOUBLE_EQ(sheet.value(carrot, 3).toDouble(), c.expected[1]);
        EXPECT_DOUBLE_EQ(sheet.value(total, 4).toDouble(), c.expected[2]);
        EXPECT_DOUBLE_EQ(sheet.value(sale, 4).toDouble(), c.expected[3]);
        // The card names what its cost lacks.
        EXPECT_EQ(rowOf(sheet, 1, UnpricedProductsText({ u"Морковь"_s })) > 0, c.expected[1] == 0);
    }
}

// Lines to the kopeck: potato 50 g at 50.07 a kilogram is 2.5035, carrot 20 g at 35.07 is 0.7014; printed
// 2.50 and 0.70, the set costs what they add to, 3.20, and sells at 4.80 with the markup of 50 %, both
// shown with two decimals. A long name with its address wraps over the card instead of being cut.
TEST_F(DishPrintoutsTest, TheCalculationCardsCostIsTheSumOfItsPrintedLines)
{
    const QString name = u"Государственное бюджетное учреждение здравоохранения «Городская клиническая больница», "
                         u"г. Тверь, ул. Лесная, д. 5"_s;
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE INF SET Naim = ?"_s, { name }));
    const qint64 receipt = insert(u"receipt"_s, { { u"rdate"_s, u"2026-03-01"_s }, { u"status"_s, -1 } });
    for (const auto& [product, price] : { std::pair { d.potato, 50.07 }, std::pair { d.carrot, 35.07 } })
        insert(u"storage"_s,
            { { u"id_product"_s, product }, { u"id_ed_izmer"_s, d.kg }, { u"id_receipt"_s, receipt },
                { u"IDSS"_s, d.store }, { u"quantity"_s, 10 }, { u"cost"_s, price }, { u"status"_s, 0 } });
    const auto book = read(PrintCalculationCard(env.session(), d.borsch, true, { QDate(2026, 3, 10), true, d.store }));
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    const int potato = rowOf(sheet, 2, u"Картофель"_s);
    const int carrot = rowOf(sheet, 2, u"Морковь"_s);
    const int total = rowOf(sheet, 1, u"Общая стоимость сырьевого набора, руб."_s);
    const int sale = rowOf(sheet, 1, u"Продажная цена блюда, руб."_s);
    ASSERT_TRUE(potato > 0 && carrot > 0 && total > 0 && sale > 0);
    EXPECT_DOUBLE_EQ(sheet.value(potato, 5).toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(sheet.value(carrot, 5).toDouble(), 0.7);
    EXPECT_DOUBLE_EQ(sheet.value(total, 4).toDouble(), 3.2);
    EXPECT_DOUBLE_EQ(sheet.value(sale, 4).toDouble(), 4.8);
    for (const int row : { potato, total, sale })
        EXPECT_EQ(sheet.format(row, row == potato ? 5 : 4).numberFormat, MoneyFormat) << row;
    EXPECT_EQ(sheet.format(potato, 3).numberFormat, PriceFormat);
    EXPECT_EQ(rowOf(sheet, 1, UnpricedProductsText({ u"Морковь"_s })), 0);

    EXPECT_EQ(sheet.value(1, 1), name);
    EXPECT_TRUE(sheet.format(1, 1).wrap);
    EXPECT_GT(sheet.rowHeight(1), sheets::Worksheet::DefaultRowHeight);
}

TEST_F(DishPrintoutsTest, ADishWithoutOutputsHasNoCardByOutputs)
{
    EXPECT_TRUE(PrintCalculationCard(env.session(), d.puree, false, { QDate(2026, 3, 10), false, 0 }).isEmpty());
    EXPECT_EQ(prompt().messageTexts(),
        QStringList { u"У блюда нет выходов для типов довольствующихся. Печать невозможна."_s });
}

TEST_F(DishPrintoutsTest, TechnologicalCardsTakeASheetEachWithRecipeAndNutritionalValue)
{
    const auto book = read(PrintTechnologicalCards(env.session(), { d.borsch, d.broth }));
    ASSERT_TRUE(book);
    ASSERT_EQ(book->sheetCount(), 2);
    const sheets::Worksheet& borsch = book->sheet(0);
    EXPECT_EQ(borsch.name(), u"Борщ"_s);
    EXPECT_EQ(book->sheet(1).name(), u"Бульон овощной"_s);
    EXPECT_EQ(borsch.value(4, 1), u"ТЕХНОЛОГИЧЕСКАЯ КАРТА № 7"_s);
    // The stored options of a new file: per 100 g, without the nested dishes.
    const int potato = rowOf(borsch, 2, u"Картофель"_s);
    ASSERT_GT(potato, 0);
    EXPECT_EQ(borsch.value(potato - 2, 1), u"Расход сырья на 100 г выхода"_s);
    EXPECT_EQ(borsch.value(potato, 3), 50.0);
    EXPECT_EQ(borsch.value(potato, 4), 40.0);
    const int nested = rowOf(borsch, 2, u"Бульон овощной"_s);
    ASSERT_GT(nested, 0);
    EXPECT_FALSE(borsch.value(nested, 3).isValid()) << "a nested dish has no gross weight";
    EXPECT_EQ(borsch.value(nested, 4), 50.0);
    EXPECT_EQ(borsch.value(rowOf(borsch, 2, u"или Морковь"_s), 3), 45.0);
    const int value = rowOf(borsch, 1, u"7. Пищевая ценность"_s);
    ASSERT_GT(value, 0);
    EXPECT_EQ(borsch.value(value + 2, 3), 1.5); // protein per 100 g
    EXPECT_EQ(borsch.value(value + 2, 6), 55.0);
    // Down the page: six columns, whatever the number of types of eaters.
    EXPECT_LE(borsch.lastColumn(), 6);
}

// Every combination of the stored options on the borsch, which holds the vegetable broth (carrot 40/30 g
// per 100 g): per 100 g, or per the outputs of children (200 g) and staff (250 g); the broth's own card
// after it; the borsch's total use of products through the broth.
TEST_F(DishPrintoutsTest, TechnologicalCardsPrintAsTheStoredOptionsSay)
{
    using Figures = QList<std::pair<double, double>>; // gross and net of each row, in order
    const auto figures = [](const sheets::Worksheet& sheet, const QString& name) {
        Figures rows;
        for (int row = 1; row <= sheet.lastRow(); ++row)
            if (sheet.value(row, 2).toString() == name)
                rows.append({ sheet.value(row, 3).toDouble(), sheet.value(row, 4).toDouble() });
        return rows;
    };
    const QString totals = u"Общий расход продуктов на блюдо с учетом вложенных блюд"_s;
    ASSERT_TRUE(Sql::execute(*db, u"INSERT OR IGNORE INTO inf (idlu) VALUES (1)"_s));
    for (const bool per100g : { true, false })
        for (const bool nested : { false, true })
            for (const bool total : { false, true }) {
                SCOPED_TRACE(
                    testing::Message() << "per 100 g " << per100g << ", nested " << nested << ", total " << total);
                ASSERT_TRUE(Sql::execute(*db, u"UPDATE inf SET out = ?, vloj = ?, genVloj = ? WHERE idlu = 1"_s,
                    { per100g ? 1 : 2, nested ? -1 : 0, total ? -1 : 0 }));
                const auto book = read(PrintTechnologicalCards(env.session(), { d.borsch }));
                ASSERT_TRUE(book);
                ASSERT_EQ(book->sheetCount(), nested ? 2 : 1);
                const sheets::Worksheet& borsch = book->sheet(0);
                const Figures recipe = per100g ? Figures { { 50, 40 } } : Figures { { 100, 80 }, { 125, 100 } };
                const Figures carrot = per100g ? Figures { { 20, 15 } } : Figures { { 40, 30 }, { 50, 37.5 } };
                EXPECT_EQ(figures(borsch, u"Картофель"_s), total ? recipe + recipe : recipe);
                EXPECT_EQ(figures(borsch, u"Морковь"_s), total ? carrot : Figures());
                EXPECT_EQ(rowOf(borsch, 1, totals) > 0, total);
                EXPECT_EQ(rowOf(borsch, 1, u"Расход сырья на 100 г выхода"_s) > 0, per100g);
                EXPECT_EQ(rowOf(borsch, 1, u"Сотр, выход 250 г"_s) > 0, !per100g);
                if (nested) {
                    const sheets::Worksheet& broth = book->sheet(1);
                    EXPECT_EQ(broth.name(), u"Бульон овощной"_s);
                    EXPECT_EQ(figures(broth, u"Морковь"_s), (Figures { { 40, 30 } }));
                    EXPECT_EQ(rowOf(broth, 1, per100g ? u"Расход сырья на 100 г выхода"_s : u"Д37, выход 100 г"_s),
                        rowOf(broth, 2, u"Морковь"_s) - 2);
                    EXPECT_EQ(rowOf(broth, 1, totals), 0) << "the broth holds no dish";
                }
            }

    // A nested dish printed once, after the first dish that holds it, though it was chosen before.
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE inf SET out = 1, vloj = -1, genVloj = 0 WHERE idlu = 1"_s));
    const auto twice = read(PrintTechnologicalCards(env.session(), { d.borsch, d.broth, d.puree }));
    ASSERT_TRUE(twice);
    ASSERT_EQ(twice->sheetCount(), 3);
    EXPECT_EQ(twice->sheet(1).name(), u"Бульон овощной"_s);
    EXPECT_EQ(twice->sheet(2).name(), u"Пюре"_s);

    // From the plan-menu of the main menu: its active type of eaters alone.
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE inf SET out = 2, vloj = 0, genVloj = 0 WHERE idlu = 1"_s));
    const auto planned = read(PrintTechnologicalCards(env.session(), { d.borsch }, d.menuType));
    ASSERT_TRUE(planned);
    EXPECT_EQ(figures(planned->sheet(0), u"Картофель"_s), (Figures { { 100, 80 } }));
    EXPECT_GT(rowOf(planned->sheet(0), 1, u"Д37, выход 200/150 г"_s), 0);
    EXPECT_EQ(rowOf(planned->sheet(0), 1, u"Сотр, выход 250 г"_s), 0);
}

// The cards as LibreOffice prints them, with the fonts the setup installs: at three quarters of their
// size or more on A4, whatever the number of types of eaters.
TEST_F(DishPrintoutsTest, TechnologicalCardsReadOnA4)
{
    ASSERT_TRUE(Sql::execute(*db, u"INSERT OR IGNORE INTO inf (idlu) VALUES (1)"_s));
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE inf SET out = 2, vloj = -1, genVloj = -1 WHERE idlu = 1"_s));
    const QString path = PrintTechnologicalCards(env.session(), { d.borsch });
    ASSERT_FALSE(path.isEmpty());
    ExpectReadableOnA4({ path });
}

// Cards longer than a page, their recipes of every length so that the pages end in each section: every
// page names its card, its number and dish; no heading, caption or table head ends a page; a table that
// fits a page is not split, one that runs on repeats its heads; the nutritional value keeps its table and
// the signature under it. Checked in the workbook and on the pages LibreOffice prints, which break
// nowhere else.
TEST_F(DishPrintoutsTest, EveryPageOfALongCardNamesItsDishAndNoHeadingEndsAPage)
{
    ASSERT_TRUE(Sql::execute(*db, u"INSERT OR IGNORE INTO inf (idlu) VALUES (1)"_s));
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE inf SET out = 2, vloj = -1, genVloj = -1 WHERE idlu = 1"_s));
    QList<qint64> dishes;
    QStringList numbers;
    for (const int lines : { 6, 14, 20, 26, 31, 36, 42, 58 }) {
        const QString number = u"90-"_s + QString::number(lines);
        const qint64 dish = insert(u"card_recipes"_s,
            { { u"cname"_s, u"Рагу "_s + QString::number(lines) }, { u"number"_s, number },
                { u"description"_s,
                    QString(u"Овощи нарезать, припустить и тушить до готовности. "_s).repeated(lines % 7 + 3) },
                { u"orgOc"_s, u"Вкус и запах свойственные блюду."_s } });
        insert(u"recipes"_s,
            { { u"id_card_recipes"_s, dish }, { u"id_product"_s, d.broth }, { u"brutto"_s, 0 }, { u"netto"_s, 50 },
                { u"isCard"_s, -1 }, { u"isVariant"_s, 0 }, { u"isComment"_s, 0 } });
        for (int i = 0; i < lines; ++i)
            insert(u"recipes"_s,
                { { u"id_card_recipes"_s, dish }, { u"id_product"_s, i % 2 ? d.potato : d.milk },
                    { u"brutto"_s, 10 + i }, { u"netto"_s, 8 + i }, { u"isCard"_s, 0 }, { u"isVariant"_s, 0 },
                    { u"isComment"_s, 0 } });
        for (const qint64 type : { d.kids, d.staff })
            insert(
                u"output"_s, { { u"id_card_recipe"_s, dish }, { u"id_type_eating"_s, type }, { u"output1"_s, 200 } });
        dishes << dish;
        numbers << number;
    }
    const QString path = PrintTechnologicalCards(env.session(), dishes);
    const auto book = read(path);
    ASSERT_TRUE(book);
    ASSERT_EQ(book->sheetCount(), dishes.size() + 1); // the broth's card after the first that holds it

    // What may never end a page: a section's heading, a table's caption or heads.
    const auto heading = [](const QString& text) {
        const QString t = text.trimmed();
        return (t.size() > 2 && t.at(0).isDigit() && t.at(1) == u'.') || t.startsWith(u"Общий расход"_s)
            || t.contains(u", выход "_s) || t.startsWith(u"№ п/п"_s) || t.startsWith(u"Выход, г"_s)
            || t.startsWith(u"Расход сырья"_s);
    };
    int breaks = 0;
    for (int s = 0; s < book->sheetCount(); ++s) {
        const sheets::Worksheet& sheet = book->sheet(s);
        SCOPED_TRACE(sheet.name().toStdString());
        const QString title = sheet.text(4, 1);
        const QString name = sheet.text(5, 1);
        const auto pageOf = [&](int row) {
            const auto& b = sheet.pageSetup().rowBreaks;
            return std::count_if(b.cbegin(), b.cend(), [&](int end) { return end < row; });
        };
        for (const int end : sheet.pageSetup().rowBreaks) {
            ++breaks;
            EXPECT_EQ(sheet.text(end + 1, 1), title + u" (продолжение)"_s) << end;
            EXPECT_EQ(sheet.text(end + 2, 1), name) << end;
            int last = end;
            while (last > 0 && sheet.text(last, 1).isEmpty() && sheet.text(last, 2).isEmpty())
                --last;
            EXPECT_FALSE(heading(sheet.text(last, 1)) || heading(sheet.text(last, 2)))
                << end << ' ' << sheet.text(last, 1).toStdString() << sheet.text(last, 2).toStdString();
        }
        const int signature = rowOf(sheet, 1, u"Ответственный за оформление технологической карты"_s);
        EXPECT_EQ(pageOf(signature), pageOf(rowOf(sheet, 1, u"7. Пищевая ценность"_s)));
    }
    EXPECT_GE(breaks, 6) << "the cards run over pages";

    const auto pages = LibreOfficePrintedPages(path);
    if (!pages)
        GTEST_SKIP() << "LibreOffice is not installed";
    EXPECT_EQ(pages->size(), book->sheetCount() + breaks);
    for (const QString& page : *pages) {
        SCOPED_TRACE(page.toStdString());
        EXPECT_TRUE(page.contains(u"ТЕХНОЛОГИЧЕСКАЯ КАРТА № "_s));
        EXPECT_TRUE(page.contains(u"Наименование изделия: "_s));
        QStringList lines = page.split(u'\n');
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
            lines.removeLast();
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_FALSE(heading(lines.last()));
        if (page.contains(u"Ответственный за оформление"_s)) {
            EXPECT_TRUE(page.contains(u"7. Пищевая ценность"_s));
        }
        // A page with lines of a table has the table's heads.
        if (page.contains(QRegularExpression(u"\\n *[0-9]+ +(Картофель|Молоко)"_s))) {
            EXPECT_TRUE(page.contains(u"Брутто, г"_s));
        }
    }
}

// Cards of one to forty raw materials (each count) named in short words, in one long word or in many short words, so
// that the list of raw materials in section 2 takes from a line to most of the first page, per 100 g and per
// the outputs of two types: the first page holds rows of the recipe (its table runs on where it does not fit
// under the head), and no page holds only the card's head, a table's heads or the signature.
TEST_F(DishPrintoutsTest, EveryPageOfACardHoldsRowsOfItsTables)
{
    ASSERT_TRUE(Sql::execute(*db, u"INSERT OR IGNORE INTO inf (idlu) VALUES (1)"_s));
    const QStringList styles { u"Морковь %1"_s, u"Морковьвысшегосортагостпоставкиохлажденнаяупакованная%1"_s,
        u"Морковь мытая очищенная свежая с ботвой в сетке по ГОСТ из РФ номер %1"_s };
    QList<qint64> dishes;
    for (const QString& style : styles)
        for (int lines = 1; lines <= 40; ++lines) {
            const qint64 dish = insert(u"card_recipes"_s,
                { { u"cname"_s, u"Рагу %1"_s.arg(dishes.size()) }, { u"number"_s, u"91-%1"_s.arg(dishes.size()) },
                    { u"description"_s, u"Овощи нарезать, припустить и тушить до готовности."_s },
                    { u"orgOc"_s, u"Вкус и запах свойственные блюду."_s } });
            for (int i = 0; i < lines; ++i) {
                const qint64 product = insert(u"products"_s,
                    { { u"pname"_s, style.arg(i + 1) }, { u"id_product_group"_s, d.vegetables },
                        { u"id_ed_izmer"_s, d.kg } });
                insert(u"recipes"_s,
                    { { u"id_card_recipes"_s, dish }, { u"id_product"_s, product }, { u"brutto"_s, 10 + i },
                        { u"netto"_s, 8 + i }, { u"isCard"_s, 0 }, { u"isVariant"_s, 0 }, { u"isComment"_s, 0 } });
            }
            for (const qint64 type : { d.kids, d.staff })
                insert(u"output"_s,
                    { { u"id_card_recipe"_s, dish }, { u"id_type_eating"_s, type }, { u"output1"_s, 200 } });
            dishes << dish;
        }
    for (const int out : { 1, 2 }) {
        SCOPED_TRACE(out == 1 ? "per 100 g" : "per outputs");
        ASSERT_TRUE(Sql::execute(*db, u"UPDATE inf SET out = ?, vloj = 0, genVloj = 0 WHERE idlu = 1"_s, { out }));
        const QString path = PrintTechnologicalCards(env.session(), dishes);
        const auto book = read(path);
        ASSERT_TRUE(book);
        int longer = 0;
        for (int s = 0; s < book->sheetCount(); ++s) {
            const sheets::Worksheet& sheet = book->sheet(s);
            const ModelPaper paper = ModelPagesOf(sheet);
            longer += paper.pages.size() > 1 ? 1 : 0;
            // The recipe's first row of raw materials, numbered 1, on the first page.
            const int first = rowOf(sheet, 1, u"№ п/п"_s) + 1;
            ASSERT_GT(first, 1) << sheet.name().toStdString();
            EXPECT_LE(first + 1, paper.pages.front().last)
                << sheet.name().toStdString() << ": " << paper.pages.size() << " pages";
            // A table's output never goes over alone under its heads carried over.
            for (int row = first; row <= sheet.lastRow(); ++row)
                EXPECT_FALSE(sheet.text(row, 2) == u"Выход"_s && sheet.text(row - 1, 1) == u"№ п/п"_s)
                    << sheet.name().toStdString() << " row " << row;
        }
        EXPECT_GE(longer, 6) << "cards over pages";
        for (const QString& fault : ModelFaults(path))
            EXPECT_NE(ModelRule(fault).toStdString(), "not alone") << fault.toStdString();
    }
}

// The dishes' other printouts as LibreOffice prints them with the fonts the setup installs: each at
// three quarters of its size or more on A4.
TEST_F(DishPrintoutsTest, EveryOtherPrintoutReadsOnA4)
{
    const CalculationCosting costing { QDate(2026, 3, 10), false, d.store };
    QList<QStringList> parents;
    for (const char* dish : { "Борщ", "Пюре картофельное", "Компот из сухофруктов" })
        parents << QStringList { QString(), u"Терапия"_s, u"Д37"_s, u"10"_s, u"Обед"_s, QString::fromUtf8(dish),
            u"200"_s, u"12,5"_s, u"125"_s, u"8"_s, u"3"_s, u"12"_s, u"110"_s };
    const PrintedForms forms {
        { "calculation card per 100 g", [&] { return PrintCalculationCard(env.session(), d.borsch, true, costing); } },
        { "calculation card by outputs",
            [&] { return PrintCalculationCard(env.session(), d.borsch, false, costing); } },
        { "chemical composition",
            [&] {
                return PrintChemicalComposition(env.session(), { d.borsch, d.broth });
            } },
        { "shown lists",
            [&] {
                return PrintShownLists(env.session(), u"Блюда"_s,
                    { { {}, { u"Блюдо"_s, u"Номер"_s, u"Выход"_s },
                        { { u"Борщ"_s, u"007"_s, u"250,5"_s }, { u"Суп"_s, u"8"_s, u"200"_s } }, {} } });
            } },
        { "menu for parents",
            [&] { return PrintParentsMenu(env.session(), QDate(2026, 3, 9), parents, PricesOf(parents), true); } },
    };
    ExpectFormsReadableOnA4(forms);
}

TEST_F(DishPrintoutsTest, ChemicalCompositionPer100g)
{
    const auto book = read(PrintChemicalComposition(env.session(), { d.borsch, d.broth }));
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    const int borsch = rowOf(sheet, 2, u"Борщ"_s);
    ASSERT_GT(borsch, 0);
    const double expected[] = { 1.5, 4, 6, 55 };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(sheet.value(borsch, 3 + i), expected[i]) << i;
    EXPECT_EQ(sheet.value(borsch + 1, 2), u"Бульон овощной"_s);
    EXPECT_EQ(sheet.value(borsch + 1, 1), 2.0);
    // The captions' row heads every page.
    EXPECT_EQ(sheet.pageSetup().titleFirstRow, borsch - 1);
    EXPECT_EQ(sheet.pageSetup().titleLastRow, borsch - 1);
    EXPECT_EQ(sheet.value(borsch - 1, 2), u"Блюдо"_s);
    EXPECT_TRUE(PrintChemicalComposition(env.session(), {}).isEmpty());
}

// The composition of any number of dishes, of short names and of names wrapped on two lines: the signature
// goes over with the last dishes wherever the pages break, no page holds it alone, and none only the captions.
TEST_F(DishPrintoutsTest, TheCompositionOfEveryLengthSignsUnderItsLastDishes)
{
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE INF SET famMat = 'Петрова', ImMat = 'Анна', OtchMat = 'Сергеевна'"_s));
    for (const QString& name :
        { u"Борщ"_s, u"Борщ из свежей капусты с картофелем и сметаной, приготовленный по сборнику рецептур"_s }) {
        ASSERT_TRUE(Sql::execute(*db, u"UPDATE card_recipes SET cname = ? WHERE id = ?"_s, { name, d.borsch }));
        for (int count = 20; count <= 90; ++count) {
            SCOPED_TRACE(count);
            const QString path = PrintChemicalComposition(env.session(), QList<qint64>(count, d.borsch));
            const auto book = read(path);
            ASSERT_TRUE(book);
            const sheets::Worksheet& sheet = book->activeSheet();
            const ModelPaper paper = ModelPagesOf(sheet);
            const int signature = rowOf(sheet, 1, u"Ответственный"_s);
            ASSERT_GT(signature, 0);
            const ModelPage& last = paper.pages.back();
            EXPECT_GE(signature, last.first);
            int dishes = 0;
            for (int row = last.first; row <= signature; ++row)
                dishes += sheet.text(row, 2) == name ? 1 : 0;
            EXPECT_GE(dishes, 2) << paper.pages.size() << " pages, the last from row " << last.first;
            for (const QString& fault : ModelFaults(path))
                EXPECT_NE(ModelRule(fault), u"not alone"_s) << fault.toStdString();
            QFile::remove(path);
        }
    }
}

TEST_F(DishPrintoutsTest, ShownListsKeepTheirTextsAndSkipEmptyLists)
{
    const QList<ShownList> lists { { {}, { u"Блюдо"_s, u"Номер"_s, u"Выход"_s },
                                       { { u"Борщ"_s, u"007"_s, u"250,5"_s }, { u"Суп"_s, u"8"_s, u"200"_s } }, {} },
        { u"Пустой"_s, { u"Продукт"_s }, {}, {} },
        { u"Борщ"_s, { u"Продукт"_s, u"Брутто"_s }, { { u"Картофель"_s, u"50"_s } }, {} } };
    const auto book = read(PrintShownLists(env.session(), u"Блюда"_s, lists));
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    const int first = rowOf(sheet, 1, u"Борщ"_s);
    ASSERT_GT(first, 0);
    EXPECT_EQ(sheet.value(first, 2), u"007"_s);
    EXPECT_EQ(sheet.value(first, 3), 250.5);
    EXPECT_EQ(rowOf(sheet, 1, u"Пустой"_s), 0);
    const int detail = rowOf(sheet, 1, u"Картофель"_s);
    EXPECT_EQ(sheet.value(detail - 2, 1), u"Борщ"_s);
    EXPECT_EQ(sheet.value(detail, 2), 50.0);
}

// The dishes' list and a dish's recipe as the dishes book prints them, of one to sixty dishes (each count)
// and up to four hundred, named in short words, in one long word or in many short words, the recipe's
// products under their types of eaters (or none), each type closed by its output: no page holds only the
// title, a heading, the captions or a type's output torn from its rows, nor ends with a heading, the captions
// or a type; a page that continues a list begins with its captions (and the recipe's heading, continued)
// over more than the list's last row.
TEST_F(DishPrintoutsTest, EveryPageOfTheShownListsHoldsRowsUnderTheirCaptions)
{
    const QStringList styles { u"Суп %1"_s, u"Тефтелимясныепаровыевысшегосортагостпоставкиохлажденные%1"_s,
        u"Тефтели мясные паровые с луком и со сметаной на пару в соусе по ГОСТ из РФ номер %1"_s };
    const QString heading = u"Рецептура блюда: Тефтели (№ 12)"_s;
    for (const QString& style : styles)
        for (int count = 1; count <= 400; count += count < 60 ? 1 : 85) {
            SCOPED_TRACE(style.arg(count).toStdString());
            ShownList dishes { {},
                { u"Номер"_s, u"Наименование"_s, u"Вид обработки"_s, u"Плановая стоимость на 100 г., руб."_s }, {},
                { ListFigure::Plain, ListFigure::Plain, ListFigure::Plain, ListFigure::Money } };
            for (int i = 1; i <= count; ++i)
                dishes.rows << QStringList { u"ЕК-%1"_s.arg(i), style.arg(i), u"Варка"_s, u"12,50"_s };
            ShownList recipe { heading, { u"Продукт"_s, u"Вес-брутто, г"_s, u"Вес-нетто, г"_s, u"Белки, г"_s }, {},
                {} };
            // Under types of eaters, or (an odd count) a plain recipe.
            for (int type = 1; type <= std::max(1, count / 10); ++type) {
                if (count % 2 == 0)
                    recipe.rows << QStringList { u"Взрослые %1"_s.arg(type), {}, {}, {} };
                for (int i = 1; i <= 4; ++i)
                    recipe.rows << QStringList { style.arg(100 + i), u"108"_s, u"80"_s, u"15,36"_s };
                recipe.rows << QStringList { u"Выход блюда, г"_s, u"80"_s, {}, u"15,85"_s };
            }
            const QString path = PrintShownLists(env.session(), u"Блюда"_s, { dishes, recipe });
            const auto book = read(path);
            ASSERT_TRUE(book);
            const sheets::Worksheet& sheet = book->activeSheet();
            const ModelPaper paper = ModelPagesOf(sheet);
            const auto captions
                = [&](int row) { return sheet.text(row, 1) == u"Номер"_s || sheet.text(row, 1) == u"Продукт"_s; };
            const auto filled = [&](int row) {
                for (int c = 1; c <= 4; ++c)
                    if (!sheet.text(row, c).isEmpty())
                        return true;
                return false;
            };
            for (size_t p = 0; p + 1 < paper.pages.size(); ++p) {
                int last = paper.pages[p].last;
                while (last > paper.pages[p].first && !filled(last))
                    --last;
                const QString text = sheet.text(last, 1);
                EXPECT_FALSE(captions(last) || text.startsWith(u"Рецептура блюда"_s) || text.startsWith(u"Взрослые"_s))
                    << "page " << p + 1 << " ends with " << text.toStdString();
                // The next page continues a list: it begins with the list's captions.
                int next = paper.pages[p + 1].first;
                while (next < paper.pages[p + 1].last && !filled(next))
                    ++next;
                if (sheet.text(next, 1).startsWith(u"Рецептура блюда"_s)) {
                    EXPECT_TRUE(sheet.text(next, 1) == heading || sheet.text(next, 1) == heading + u" (продолжение)"_s)
                        << sheet.text(next, 1).toStdString();
                    ++next;
                }
                EXPECT_TRUE(captions(next)) << "page " << p + 2 << " begins with " << sheet.text(next, 1).toStdString();
                // Under them, not a list's last row alone.
                EXPECT_TRUE(filled(next + 2)) << "page " << p + 2 << " holds the list's last row alone";
                // Captions with a row under them on the page.
                for (int r = paper.pages[p].first; r <= paper.pages[p].last; ++r)
                    EXPECT_FALSE(captions(r) && r + 1 > paper.pages[p].last)
                        << "page " << p + 1 << " ends with the captions";
            }
            for (const QString& fault : ModelFaults(path))
                EXPECT_NE(ModelRule(fault).toStdString(), "not alone") << fault.toStdString();
            QFile::remove(path);
        }
}

TEST_F(DishPrintoutsTest, TheMenuForParentsListsEachDishOncePerTypeOfEaters)
{
    // department, type, eaters, meal, dish, output, price, sum, fat, protein, carbohydrates, energy
    const auto line
        = [](const char* department, const char* type, const char* meal, const char* dish, const char* output,
              const char* price, const char* fat, const char* protein, const char* carbs, const char* energy) {
              QStringList cells { QString(), QString::fromUtf8(department), QString::fromUtf8(type), u"10"_s,
                  QString::fromUtf8(meal), QString::fromUtf8(dish), QString::fromUtf8(output), QString::fromUtf8(price),
                  u"100"_s, QString::fromUtf8(fat), QString::fromUtf8(protein), QString::fromUtf8(carbs),
                  QString::fromUtf8(energy) };
              return cells;
          };
    const QList<QStringList> lines { line("Терапия", "Д37", "Обед", "Борщ", "200", "12,5", "8", "3", "12", "110"),
        line("Хирургия", "Д37", "Обед", "Борщ", "200", "12,5", "8", "3", "12", "110"),
        line("Терапия", "Д37", "Обед", "Пюре", "150", "10", "4", "2,5", "20", "120"),
        line("Терапия", "Сотр", "Обед", "Борщ", "250", "15,6", "10", "3,75", "15", "137,5") };
    struct Case {
        bool withCost;
        int energyColumn;
    };
    for (const Case c : { Case { true, 8 }, Case { false, 7 } }) {
        const auto book = read(PrintParentsMenu(env.session(), QDate(2026, 3, 9), lines, PricesOf(lines), c.withCost));
        ASSERT_TRUE(book);
        const sheets::Worksheet& sheet = book->activeSheet();
        EXPECT_EQ(sheet.value(3, 1), u"Меню на 09.03.2026"_s);
        const int kids = rowOf(sheet, 1, u"Тип довольствующихся: Д37"_s);
        const int staff = rowOf(sheet, 1, u"Тип довольствующихся: Сотр"_s);
        ASSERT_GT(kids, 0);
        // Captions, two dishes (the second department's borsch is the same dish), the day's total, a gap.
        EXPECT_EQ(staff, kids + 6) << c.withCost;
        EXPECT_EQ(sheet.value(kids + 2, 2), u"Борщ"_s);
        EXPECT_EQ(sheet.value(kids + 3, 2), u"Пюре"_s);
        EXPECT_EQ(sheet.value(kids + 4, 1), u"Итого за день"_s);
        EXPECT_EQ(sheet.value(kids + 4, c.energyColumn), 230.0);
        EXPECT_EQ(sheet.value(kids + 2, c.energyColumn - 3), 3.0) << "protein first";
        if (c.withCost) {
            EXPECT_EQ(sheet.value(kids + 4, 4), 22.5);
            // Money prints with its kopecks: the prices and the day's total.
            EXPECT_EQ(sheet.text(kids + 2, 4), u"12,50"_s);
            EXPECT_EQ(sheet.text(kids + 4, 4), u"22,50"_s);
        }
        EXPECT_EQ(sheet.value(staff + 2, c.energyColumn), 137.5);
        EXPECT_EQ(sheet.value(kids + 2, 3), u"200"_s);
    }
}

// Two types of eaters of forty dishes each, every third name long enough to wrap: each row as tall as its
// name; every page that continues a type's table begins with the type, said to be continued, and the
// captions; the signatures go over with dishes; every page names the day; LibreOffice prints the pages the
// program broke.
TEST_F(DishPrintoutsTest, EveryPageOfTheMenuForParentsNamesItsTypeAndCaptions)
{
    QList<QStringList> lines;
    for (const QString& type : { u"Взрослые ОВД"_s, u"Взрослые ЩД"_s })
        for (int i = 1; i <= 40; ++i)
            lines << QStringList { QString(), u"Терапия"_s, type, u"10"_s, i <= 20 ? u"Второй завтрак"_s : u"Обед"_s,
                (i % 3 == 0 ? u"Котлеты рубленые из филе птицы с соусом молочным и гарниром овощным "_s : u"Каша "_s)
                    + QString::number(i),
                u"200"_s, u"18,35"_s, u"100"_s, u"5"_s, u"8"_s, u"20"_s, u"150"_s };
    const QString path = PrintParentsMenu(env.session(), QDate(2026, 3, 9), lines, PricesOf(lines), true);
    const auto book = read(path);
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    EXPECT_EQ(sheet.pageSetup().header, u"Меню на 09.03.2026"_s);
    for (int row = 1; row <= sheet.lastRow(); ++row)
        EXPECT_TRUE(!sheet.text(row, 2).startsWith(u"Котлеты"_s) || sheet.rowHeight(row) > 2 * 12.75 - 1) << row;
    const std::vector<int>& breaks = sheet.pageSetup().rowBreaks;
    ASSERT_GE(breaks.size(), 2U);
    for (const int end : breaks) {
        EXPECT_TRUE(sheet.text(end + 1, 1).startsWith(u"Тип довольствующихся: "_s)) << end + 1;
        EXPECT_EQ(sheet.text(end + 2, 2), u"Блюдо"_s) << end + 2;
        EXPECT_FALSE(sheet.text(end, 1).startsWith(u"Тип довольствующихся: "_s) || sheet.text(end, 2) == u"Блюдо"_s)
            << "page ends at " << end;
    }
    EXPECT_TRUE(sheet.text(breaks[0] + 1, 1).endsWith(u"(продолжение)"_s))
        << sheet.text(breaks[0] + 1, 1).toStdString();
    const int signing = rowOf(sheet, 1, u"Повар"_s);
    ASSERT_GT(signing, breaks.back());
    EXPECT_GE(signing - breaks.back(), 4) << "the signatures stand alone";

    const auto pages = LibreOfficePrintedPages(path);
    if (!pages)
        GTEST_SKIP() << "LibreOffice is not installed";
    EXPECT_EQ(static_cast<size_t>(pages->size()), breaks.size() + 1);
    for (const QString& page : *pages)
        EXPECT_TRUE(page.contains(u"Меню на 09.03.2026"_s) && page.contains(u"Тип довольствующихся"_s)
            && page.contains(u"Блюдо"_s))
            << page.toStdString();
}

// The technological cards and the dishes' chemical composition are signed by the organisation's responsible
// person, named on every card where the role prints.
TEST_F(DishPrintoutsTest, TheCardsAndTheCompositionNameTheirResponsible)
{
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE INF SET famMat = 'Петрова', ImMat = 'Анна', OtchMat = 'Сергеевна'"_s));
    const struct {
        const char* form;
        QString role;
        std::function<QString()> print;
    } cases[] {
        { "technological cards", u"Ответственный за оформление технологической карты"_s,
            [&] {
                return PrintTechnologicalCards(env.session(), { d.borsch, d.puree });
            } },
        { "chemical composition", u"Ответственный"_s,
            [&] {
                return PrintChemicalComposition(env.session(), { d.borsch, d.puree });
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        const auto book = read(c.print());
        ASSERT_TRUE(book);
        for (int s = 0; s < book->sheetCount(); ++s) {
            const sheets::Worksheet& sheet = book->sheet(s);
            const int row = rowOf(sheet, 1, c.role);
            ASSERT_GT(row, 0) << s;
            QStringList rest;
            for (int column = 2; column <= sheet.lastColumn(); ++column)
                if (!sheet.text(row, column).isEmpty())
                    rest << sheet.text(row, column);
            EXPECT_EQ(rest.join(u" | "_s).toStdString(), "________________ | Петрова А.С.") << s;
        }
    }
}

// The calculation card of the borsch's few products for three to nine types of eaters: one page down, every
// page across ending after a type's two columns (its gross weight and its sum), never between them.
TEST_F(DishPrintoutsTest, ACardOfFewProductsTakesOnePageDownAndKeepsEachTypesColumnsTogether)
{
    for (int types = 3; types <= 9; ++types) {
        SCOPED_TRACE(types);
        if (types > 3) {
            const qint64 type = InsertRow(*db, u"type_eating"_s,
                { { u"ename"_s, u"Взрослые %1"_s.arg(types) }, { u"shname"_s, u"Взр%1"_s.arg(types) },
                    { u"status"_s, -1 }, { u"id_type_menu"_s, d.menuType } });
            InsertRow(*db, u"output"_s,
                { { u"id_card_recipe"_s, d.borsch }, { u"id_type_eating"_s, type },
                    { u"output1"_s, 150 + 10 * types } });
        }
        const QString path
            = PrintCalculationCard(env.session(), d.borsch, false, { QDate(2026, 3, 10), false, d.store });
        const auto book = read(path);
        ASSERT_TRUE(book);
        const sheets::Worksheet& sheet = book->activeSheet();
        const ModelPaper paper = ModelPagesOf(sheet);
        EXPECT_EQ(paper.pages.size(), 1U);
        EXPECT_GE(paper.scale, sheets::ReadableScale - 0.005);
        const sheets::PageSetup& page = sheet.pageSetup();
        // Over pages across the program breaks them itself, after whole types.
        if (page.fitToPage) {
            EXPECT_EQ(page.fitWidth, 1);
        }
        for (const int end : page.columnBreaks)
            EXPECT_EQ((end - 3) % 2, 0) << "a page across ends at column " << end;
        const QStringList faults = ModelFaults(path);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
}

// The calculation card of a dish of four products, named in short words, in one long word or in many short
// words, for one to nine types of eaters: one page down, its first page full across, every page across ending
// after a type's two columns.
TEST_F(DishPrintoutsTest, ACardOfFourProductsOfAnyNameTakesOnePageDown)
{
    const QStringList styles { u"Морковь %1"_s, u"Морковьвысшегосортагостпоставкиохлажденнаяупакованная%1"_s,
        u"Морковь мытая очищенная свежая с ботвой в сетке по ГОСТ из РФ номер %1"_s };
    QList<qint64> types;
    for (int n = 1; n <= 9; ++n)
        types << InsertRow(*db, u"type_eating"_s,
            { { u"ename"_s, u"Взрослые пациенты, щадящая диета %1"_s.arg(n) },
                { u"shname"_s, u"Взрослые ЩД%1"_s.arg(n) }, { u"status"_s, -1 }, { u"id_type_menu"_s, d.menuType } });
    for (const QString& style : styles)
        for (int count = 1; count <= 9; ++count) {
            SCOPED_TRACE(style.arg(count).toStdString());
            const qint64 dish = insert(u"card_recipes"_s, { { u"cname"_s, style.arg(u"блюдо"_s) } });
            for (int i = 1; i <= 4; ++i) {
                const qint64 product = insert(u"products"_s,
                    { { u"pname"_s, style.arg(i) }, { u"id_product_group"_s, d.vegetables }, { u"id_ed_izmer"_s, d.kg },
                        { u"plpris"_s, 45.5 } });
                insert(u"recipes"_s,
                    { { u"id_card_recipes"_s, dish }, { u"id_product"_s, product }, { u"brutto"_s, 40 + i },
                        { u"netto"_s, 30 + i }, { u"isCard"_s, 0 }, { u"isVariant"_s, 0 }, { u"isComment"_s, 0 } });
            }
            for (int t = 0; t < count; ++t)
                insert(u"output"_s,
                    { { u"id_card_recipe"_s, dish }, { u"id_type_eating"_s, types.at(t) }, { u"output1"_s, 150 + t } });
            const QString path
                = PrintCalculationCard(env.session(), dish, false, { QDate(2026, 3, 10), false, d.store });
            const auto book = read(path);
            ASSERT_TRUE(book);
            const sheets::Worksheet& sheet = book->activeSheet();
            EXPECT_EQ(ModelPagesOf(sheet).pages.size(), 1U);
            for (const int end : sheet.pageSetup().columnBreaks)
                EXPECT_EQ((end - 3) % 2, 0) << "a page across ends at column " << end;
            const QStringList faults = ModelFaults(path);
            EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
            QFile::remove(path);
        }
}

TEST_F(DishPrintoutsTest, ACardOfSixTypesOverTwoPagesAcrossSignsOnceWithItsNamesBesideItsRows)
{
    ASSERT_TRUE(Sql::execute(*db,
        u"UPDATE INF SET FamDir = 'Петров', ImDir = 'Иван', OtchDir = 'Сергеевич', famB = 'Кузнецова', ImB = 'Ольга', "
        u"OtchB = 'Ивановна', famP = 'Смирнов', ImP = 'Павел', OtchP = 'Олегович'"_s));
    fourMoreTypes();
    const QString path = PrintCalculationCard(env.session(), d.borsch, false, { QDate(2026, 3, 10), false, d.store });
    const auto book = read(path);
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    const sheets::PageSetup& page = sheet.pageSetup();
    ASSERT_FALSE(page.columnBreaks.empty()) << "the six types run over pages across";
    const struct {
        QString role;
        QString name;
    } signers[] { { u"Калькуляцию составил"_s, u"Кузнецова О.И."_s },
        { u"Заведующий производством"_s, u"Смирнов П.О."_s }, { u"Руководитель"_s, u"Петров И.С."_s } };
    for (const auto& signer : signers) {
        int row = 0;
        int at = 0;
        for (int column = 1; column <= sheet.lastColumn() && row == 0; ++column)
            if ((row = rowOf(sheet, column, signer.role)) > 0)
                at = column;
        ASSERT_GT(row, 0) << signer.role.toStdString();
        // Right of the repeated columns: there it would print on every page across without its name.
        EXPECT_GT(at, page.titleLastColumn) << signer.role.toStdString();
        QStringList rest;
        for (int column = at + 1; column <= sheet.lastColumn(); ++column)
            if (!sheet.text(row, column).isEmpty())
                rest << sheet.text(row, column);
        EXPECT_EQ(rest, QStringList({ u"________________"_s, signer.name })) << signer.role.toStdString();
    }

    // Read cell by cell, a role wrapped on two lines reads whole.
    const auto pages = LibreOfficePrintedPages(path, PrintedText::Drawn);
    if (!pages)
        GTEST_SKIP() << "LibreOffice is not installed";
    // Two pages across, one down: no page of only the repeated head and a signature.
    EXPECT_EQ(pages->size(), 2);
    int signing = 0;
    for (const QString& printed : *pages) {
        const QString text = printed.simplified();
        EXPECT_TRUE(text.contains(u"Свекла"_s) || text.contains(u"Морковь"_s)) << text.toStdString();
        for (const auto& signer : signers)
            if (text.contains(signer.role)) {
                ++signing;
                EXPECT_TRUE(text.contains(signer.name)) << text.toStdString();
            }
    }
    EXPECT_EQ(signing, 3) << "each role prints once, with its name";
}

// A card of six types over pages across, its signers and its organisation named at length: as LibreOffice prints
// it, every word of the roles, the names and the organisation's name whole (a text wraps between its words,
// never inside one), and the organisation's name within one page across, not cut at its edge.
TEST_F(DishPrintoutsTest, ACardOfLongNamesPrintsEveryWordOfItsRolesNamesAndOrganisationWhole)
{
    const QString organisation
        = u"Государственное бюджетное учреждение здравоохранения «Областная клиническая больница имени "
          u"профессора Преображенского», пищеблок главного корпуса, г. Краснознаменск, ул. Садовая, 15"_s;
    ASSERT_TRUE(Sql::execute(*db,
        u"UPDATE INF SET Naim = ?, FamDir = 'Петров-Водкин-Голенищев', ImDir = 'Иван', OtchDir = 'Сергеевич', "
        u"famB = 'Кузнецова-Рождественская', ImB = 'Ольга', OtchB = 'Ивановна', "
        u"famP = 'Смирнов-Александровский', ImP = 'Павел', OtchP = 'Олегович'"_s,
        { organisation }));
    fourMoreTypes();
    const QString path = PrintCalculationCard(env.session(), d.borsch, false, { QDate(2026, 3, 10), false, d.store });
    const auto book = read(path);
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    ASSERT_FALSE(sheet.pageSetup().columnBreaks.empty()) << "the six types run over pages across";
    // The organisation's name: merged, if at all, within the first page across.
    int named = 0;
    for (int row = 1; row <= 3 && named == 0; ++row)
        if (sheet.text(row, 1).startsWith(u"Государственное"_s))
            named = row;
    ASSERT_GT(named, 0);
    const sheets::Range area = sheet.mergeAt(named, 1).value_or(sheets::Range::cell(named, 1));
    EXPECT_LE(area.right, sheets::FirstPageSureColumn(sheet));

    const auto pages = LibreOfficePrintedPages(path, PrintedText::Drawn);
    if (!pages)
        GTEST_SKIP() << "LibreOffice is not installed";
    const QRegularExpression between(u"[\\s\\-«»,]+"_s);
    const QStringList printed = pages->join(u' ').split(between, Qt::SkipEmptyParts);
    const QString words = organisation
        + u" Калькуляцию составил Заведующий производством Руководитель Петров-Водкин-Голенищев И.С. "
          u"Кузнецова-Рождественская О.И. Смирнов-Александровский П.О."_s;
    for (const QString& word : words.split(between, Qt::SkipEmptyParts))
        EXPECT_TRUE(printed.contains(word)) << word.toStdString() << "\n" << pages->join(u"\f"_s).toStdString();
}

TEST_F(DishPrintoutsTest, TheMenuForParentsOfSevenTypesBeginsItsTableUnderItsTitle)
{
    // Seven types, each a table that fits a page but, for some counts of dishes, not the room under the title.
    for (const int dishes : { 30, 36, 40, 46 }) {
        QList<QStringList> lines;
        for (int t = 1; t <= 7; ++t)
            for (int i = 1; i <= dishes; ++i)
                lines << QStringList { QString(), u"Терапия"_s, u"Тип %1"_s.arg(t), u"10"_s,
                    i <= dishes / 2 ? u"Завтрак"_s : u"Обед"_s,
                    (i % 4 == 0 ? u"Котлеты рубленые из филе птицы с соусом молочным и гарниром овощным "_s
                                : u"Каша "_s)
                        + QString::number(i),
                    u"200"_s, u"18,35"_s, u"100"_s, u"5"_s, u"8"_s, u"20"_s, u"150"_s };
        const QString path = PrintParentsMenu(env.session(), QDate(2026, 3, 9), lines, PricesOf(lines), true);
        const auto book = read(path);
        ASSERT_TRUE(book);
        const sheets::Worksheet& sheet = book->activeSheet();
        const int first = rowOf(sheet, 1, u"Тип довольствующихся: Тип 1"_s);
        ASSERT_GT(first, 0);
        const std::vector<int>& breaks = sheet.pageSetup().rowBreaks;
        ASSERT_FALSE(breaks.empty());
        // The first page holds the first type's heading, its captions and rows under the title.
        EXPECT_GT(breaks.front(), first + 2) << dishes << " dishes: the title stands alone on the first page";
        if (dishes != 40)
            continue;
        const auto pages = LibreOfficePrintedPages(path);
        if (!pages)
            GTEST_SKIP() << "LibreOffice is not installed";
        ASSERT_FALSE(pages->isEmpty());
        EXPECT_TRUE(pages->front().contains(u"Блюдо"_s) && pages->front().contains(u"Каша 1"_s))
            << pages->front().toStdString();
    }
}

TEST(DishPrintoutRows, TheChosenDishesAreCountedAsTheListPrintCountsRows)
{
    const QList<qint64> keys { 5, 6, 7 };
    EXPECT_EQ(PrintedDishes(keys, {}), QList<qint64> {});
    EXPECT_EQ(PrintedDishes(keys, { 1 }), (QList<qint64> { 5, 6, 7 }));
    EXPECT_EQ(PrintedDishes(keys, { 2, 0 }), (QList<qint64> { 5, 7 }));
}

} // namespace
