// The plan-menu's printouts on the small plan-menu worked out by hand in support/PlanMenuPrintFixture.h:
// each workbook whole against its reviewed golden file, each sheet readable on A4, and what is said when
// there is nothing to print.
#include "planmenu/PlanMenuPrintouts.h"
#include "printing/ReportConvention.h"
#include "runstate/Session.h"
#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/GoldenFile.h"
#include "support/LibreOffice.h"
#include "support/PlanMenuFixture.h"
#include "support/PlanMenuPrintFixture.h"
#include "support/PrintedScale.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The adults' sheet: the printed pages before the children's begins.
qsizetype AdultPages(const QStringList& pages)
{
    qsizetype adults = 0;
    while (adults < pages.size() && !pages.at(adults).contains(u"Тип довольствующихся: Дети"_s))
        ++adults;
    return adults;
}

class PlanMenuPrintoutsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &env.createDatabase();
        PlanMenuPrintFixture::fill(*db);
        ASSERT_TRUE(Sql::execute(*db,
            u"UPDATE INF SET Naim = 'Больница № 1', FamDir = 'Иванов', ImDir = 'Иван', "
            "OtchDir = 'Иванович', famMS = 'Кузнецова', ImMS = 'Ольга', OtchMS = 'Николаевна'"_s));
    }

    TestEnvironment env;
    Database* db = nullptr;
};

const CalculationCosting Planned { QDate(2026, 12, 1), false, 0 };

TEST_F(PlanMenuPrintoutsTest, EachPrintoutIsLaidOutAsReviewedAndReadsOnA4)
{
    using Print = std::function<QString(Session&)>;
    const struct {
        const char* golden;
        Print print;
    } cases[] = {
        { "План-меню по блюдам (по СанПиН)",
            [](Session& s) { return PrintPlanMenuByDishes(s, PlanMenuFixture::Menu, true, std::nullopt); } },
        { "План-меню по блюдам с калькуляцией (по СанПиН)",
            [](Session& s) { return PrintPlanMenuByDishes(s, PlanMenuFixture::Menu, true, Planned); } },
        { "План-меню по блюдам (с калькуляцией)",
            [](Session& s) { return PrintPlanMenuByDishes(s, PlanMenuFixture::Menu, false, Planned); } },
        { "План-меню по продуктам (по СанПиН)",
            [](Session& s) { return PrintPlanMenuByProducts(s, PlanMenuFixture::Menu, true, std::nullopt); } },
        { "План-меню по продуктам с калькуляцией (по СанПиН)",
            [](Session& s) { return PrintPlanMenuByProducts(s, PlanMenuFixture::Menu, true, Planned); } },
        { "План-меню по продуктам (с калькуляцией)",
            [](Session& s) { return PrintPlanMenuByProducts(s, PlanMenuFixture::Menu, false, Planned); } },
        { "План-меню (планшет)",
            [](Session& s) { return PrintPlanMenuTablet(s, PlanMenuFixture::Menu, PlanMenuFixture::Adults); } },
    };
    QStringList paths;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        const QString path = c.print(env.session());
        ASSERT_FALSE(path.isEmpty()) << env.prompt().messageTexts().join(u'\n').toStdString();
        paths << path;
        const auto book = sheets::readXlsx(path);
        ASSERT_TRUE(book);
        EXPECT_TRUE(
            MatchesGolden(DumpWorkbook(*book), u"reference/golden/"_s + QString::fromUtf8(c.golden) + u".txt"_s));
        for (int s = 0; s < book->sheetCount(); ++s) {
            const sheets::Worksheet& sheet = book->sheet(s);
            const sheets::PageSetup& page = sheet.pageSetup();
            EXPECT_EQ(page.paperSize, 9);
            // The column heads, read back from the file, repeat on every page: the rows of the captions,
            // or the head down to the days' names on the tablet.
            ASSERT_GT(page.titleFirstRow, 0) << sheet.name().toStdString();
            EXPECT_LE(page.titleFirstRow, page.titleLastRow);
            QString heads;
            for (int row = page.titleFirstRow; row <= page.titleLastRow; ++row)
                heads += sheet.text(row, 1) + sheet.text(row, 2);
            EXPECT_TRUE(heads.contains(u"Наименование"_s) || heads.contains(u"Прием пищи"_s)
                || heads.contains(u"Категория блюд"_s) || heads.contains(u"День 1"_s))
                << heads.toStdString();
            double width = 0, titles = 0;
            for (int column = 1; column <= sheet.lastColumn(); ++column) {
                width += sheets::ColumnPoints(sheet.columnWidth(column));
                if (column >= page.titleFirstColumn && column <= page.titleLastColumn)
                    titles += sheets::ColumnPoints(sheet.columnWidth(column));
            }
            EXPECT_GE(sheets::PrintScale(page, width + titles * (std::max(page.fitWidth, 1) - 1)),
                sheets::ReadableScale - 0.01)
                << sheet.name().toStdString();
        }
    }
    // As LibreOffice prints them with the fonts the setup installs.
    ExpectReadableOnA4(paths);
}

// The published form's week and season: "Неделя N" heads the days of each week of the cycle, the season
// of the type of menu stands under the title, and nothing where it has none.
TEST_F(PlanMenuPrintoutsTest, ByDishesNamesTheWeeksAndTheSeasonOfTheCycle)
{
    for (int day = 14; day < 19; ++day)
        ASSERT_TRUE(Sql::execute(*db, u"INSERT INTO days (id, dname, id_type_menu) VALUES (?, ?, 1)"_s,
            { day, u"День "_s + QString::number(day - 10) }));
    const auto rowsOf = [](const sheets::Worksheet& sheet, const QString& text) {
        QList<int> rows;
        for (int row = 1; row <= sheet.lastRow(); ++row)
            if (sheet.text(row, 1) == text)
                rows << row;
        return rows;
    };
    for (const int season : { 0, 1, 5 }) {
        SCOPED_TRACE(season);
        ASSERT_TRUE(Sql::execute(*db, u"UPDATE type_menu SET sezon = ? WHERE id = 1"_s, { season }));
        const auto book
            = sheets::readXlsx(PrintPlanMenuByDishes(env.session(), PlanMenuFixture::Menu, true, std::nullopt));
        ASSERT_TRUE(book);
        const sheets::Worksheet& sheet = book->sheet(0);
        const QString expected = season == 0 ? QString() : season == 1 ? u"Сезон: Осенне-зимний"_s : u"Сезон: Зимний"_s;
        EXPECT_EQ(rowsOf(sheet, u"Сезон: Осенне-зимний"_s).size() + rowsOf(sheet, u"Сезон: Зимний"_s).size(),
            season == 0 ? 0 : 1);
        if (!expected.isEmpty()) {
            EXPECT_EQ(rowsOf(sheet, expected).size(), 1);
        }
        const QList<int> first = rowsOf(sheet, u"Неделя 1"_s);
        const QList<int> second = rowsOf(sheet, u"Неделя 2"_s);
        ASSERT_EQ(first.size(), 1);
        ASSERT_EQ(second.size(), 1);
        EXPECT_EQ(rowsOf(sheet, u"День 1"_s), QList<int> { first.first() + 1 });
        EXPECT_EQ(rowsOf(sheet, u"День 8"_s), QList<int> { second.first() + 1 });
        EXPECT_TRUE(rowsOf(sheet, u"Неделя 3"_s).isEmpty());
    }
}

// A product without a price is named under each priced form, for the sheet and the day whose cost lacks
// it, and the portions and costs that lack it are marked.
TEST_F(PlanMenuPrintoutsTest, PricedFormsNameTheProductsLeftOutOfTheCost)
{
    ASSERT_TRUE(
        Sql::execute(*db, u"UPDATE products SET plpris = NULL WHERE id = ?"_s, { PlanMenuPrintFixture::Sugar }));
    const QString named = u"Продукты без цены, не вошедшие в общую стоимость: Сахар."_s;
    const auto has = [](const sheets::Worksheet& sheet, const QString& text) {
        int found = 0;
        for (int row = 1; row <= sheet.lastRow(); ++row)
            if (sheet.text(row, 1) == text)
                ++found;
        return found;
    };
    const struct {
        const char* name;
        std::function<QString(Session&)> print;
        int times; // the sheet's line and one per day
        QString dayLine;
    } cases[] = {
        { "by dishes", [](Session& s) { return PrintPlanMenuByDishes(s, PlanMenuFixture::Menu, true, Planned); }, 3,
            {} },
        { "dish costs", [](Session& s) { return PrintPlanMenuByDishes(s, PlanMenuFixture::Menu, false, Planned); }, 3,
            {} },
        { "by products", [](Session& s) { return PrintPlanMenuByProducts(s, PlanMenuFixture::Menu, true, Planned); }, 1,
            u"День 1: Сахар."_s },
        { "product costs", [](Session& s) { return PrintPlanMenuByProducts(s, PlanMenuFixture::Menu, false, Planned); },
            1, u"День 2: Сахар."_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto book = sheets::readXlsx(c.print(env.session()));
        ASSERT_TRUE(book);
        const sheets::Worksheet& adults = book->sheet(0);
        EXPECT_EQ(has(adults, named), c.times);
        if (!c.dayLine.isEmpty()) {
            EXPECT_EQ(has(adults, c.dayLine), 1);
        }
        EXPECT_EQ(has(adults, u"* в стоимость не вошли продукты без цены"_s), 1);
        bool marked = false;
        for (int row = 1; row <= adults.lastRow(); ++row)
            for (int column = 1; column <= adults.lastColumn(); ++column)
                marked = marked || adults.format(row, column).numberFormat.contains(u'*');
        EXPECT_TRUE(marked);
    }
    // Nothing is said where every product has its price.
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE products SET plpris = 90 WHERE id = ?"_s, { PlanMenuPrintFixture::Sugar }));
    const auto priced = sheets::readXlsx(PrintPlanMenuByDishes(env.session(), PlanMenuFixture::Menu, true, Planned));
    ASSERT_TRUE(priced);
    EXPECT_EQ(has(priced->sheet(0), named), 0);
}

// A cycle whose days run over several pages down: the pages break where a day's name, or the name of the
// day that runs on ("… (продолжение)"), heads the page under the repeated column heads, and LibreOffice
// breaks them nowhere else.
TEST_F(PlanMenuPrintoutsTest, ADayThatRunsOnToTheNextPageNamesItselfThere)
{
    // Day 1 gets forty more dishes at breakfast.
    for (int i = 0; i < 40; ++i)
        ASSERT_TRUE(Sql::execute(*db,
            u"INSERT INTO plan_menu (id, id_day, id_eating, id_card_recipes) VALUES (?, 11, 1, 33)"_s, { 200 + i }));
    for (int day = 14; day < 30; ++day)
        ASSERT_TRUE(Sql::execute(*db, u"INSERT INTO days (id, dname, id_type_menu) VALUES (?, ?, 1)"_s,
            { day, u"День "_s + QString::number(day - 10) }));
    const QString path = PrintPlanMenuByDishes(env.session(), PlanMenuFixture::Menu, true, std::nullopt);
    const auto book = sheets::readXlsx(path);
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->sheet(0);
    const sheets::PageSetup& page = sheet.pageSetup();
    ASSERT_FALSE(page.rowBreaks.empty());
    bool continued = false;
    for (const int end : page.rowBreaks) {
        const QString next = sheet.text(end + 1, 1);
        EXPECT_TRUE(next.startsWith(u"День "_s) || next.startsWith(u"Неделя "_s)) << end << ' ' << next.toStdString();
        continued = continued || next == u"День 1 (продолжение)"_s;
    }
    EXPECT_TRUE(continued);

    const auto pages = LibreOfficePrintedPages(path);
    if (!pages)
        GTEST_SKIP() << "LibreOffice is not installed";
    const qsizetype adults = AdultPages(*pages);
    EXPECT_EQ(adults, static_cast<qsizetype>(page.rowBreaks.size() + 1)) << pages->join(u"\n=====\n"_s).toStdString();
    for (const QString& printed : *pages)
        EXPECT_TRUE(printed.contains(u"Наименование блюда"_s)) << printed.toStdString();
    EXPECT_TRUE(pages->at(1).contains(u"День 1 (продолжение)"_s)) << pages->at(1).toStdString();
}

// The small plan-menu's last rows: the average of the period and the signatures under it are printed on
// the page of the table they end, never on a page of their own, in every layout by dishes.
TEST_F(PlanMenuPrintoutsTest, TheAverageAndTheSignaturesStayOnThePageOfTheTable)
{
    const QStringList paths { PrintPlanMenuByDishes(env.session(), PlanMenuFixture::Menu, true, std::nullopt),
        PrintPlanMenuByDishes(env.session(), PlanMenuFixture::Menu, true, Planned),
        PrintPlanMenuByDishes(env.session(), PlanMenuFixture::Menu, false, Planned) };
    for (const QString& path : paths) {
        ASSERT_FALSE(path.isEmpty());
        const auto pages = LibreOfficePrintedPages(path);
        if (!pages)
            GTEST_SKIP() << "LibreOffice is not installed";
        SCOPED_TRACE(pages->join(u"\n=====\n"_s).toStdString());
        const auto average = std::find_if(pages->cbegin(), pages->cend(), [](const QString& page) {
            return page.contains(u"Среднее значение за период"_s) && page.contains(u"Взрослые"_s);
        });
        ASSERT_NE(average, pages->cend());
        EXPECT_TRUE(average->contains(u"Итого за день"_s));
        EXPECT_TRUE(average->contains(u"Руководитель"_s));
    }
}

// A norm group longer than a page: the page it runs on to names it again, "<group> (продолжение)", over
// its products, under the repeated column heads.
TEST_F(PlanMenuPrintoutsTest, ANormGroupThatRunsOnToTheNextPageIsNamedThereAgain)
{
    const QString group = u"Молоко и молочная продукция"_s;
    for (int i = 0; i < 70; ++i) {
        const int product = 100 + i;
        ASSERT_TRUE(Sql::execute(*db, u"INSERT INTO products (id, pname, id_ed_izmer, plpris) VALUES (?, ?, 1, 50)"_s,
            { product, u"Молочный продукт "_s + QString::number(i + 1) }));
        ASSERT_TRUE(Sql::execute(*db,
            u"INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isCard, isComment, isVariant) "
            "VALUES (31, ?, 1, 1, 0, 0, 0)"_s,
            { product }));
        ASSERT_TRUE(Sql::execute(*db,
            u"INSERT INTO norms (id, id_type_eating, norm, id_product, gname) VALUES (?, 21, NULL, ?, ?)"_s,
            { product, product, group }));
    }
    const QString path = PrintPlanMenuByProducts(env.session(), PlanMenuFixture::Menu, true, Planned);
    const auto book = sheets::readXlsx(path);
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->sheet(0);
    const std::vector<int>& breaks = sheet.pageSetup().rowBreaks;
    bool continued = false;
    for (const int end : breaks) {
        // A page begins with a group, or names again the group it continues (without its number and figures).
        const QString next = sheet.text(end + 1, 2).trimmed();
        EXPECT_FALSE(next.startsWith(u"Молочный продукт"_s)) << end;
        if (next == group + u" (продолжение)"_s) {
            continued = true;
            EXPECT_TRUE(sheet.text(end + 1, 1).isEmpty()) << end;
            EXPECT_TRUE(sheet.text(end + 1, 3).isEmpty()) << end;
        }
    }
    EXPECT_TRUE(continued);

    const auto pages = LibreOfficePrintedPages(path);
    if (!pages)
        GTEST_SKIP() << "LibreOffice is not installed";
    const qsizetype adults = AdultPages(*pages);
    EXPECT_EQ(adults, static_cast<qsizetype>(breaks.size() + 1)) << pages->join(u"\n=====\n"_s).toStdString();
    for (qsizetype p = 1; p < adults; ++p)
        if (pages->at(p).contains(u"Молочный продукт"_s)) {
            // The name wraps in its column.
            EXPECT_TRUE(pages->at(p).simplified().contains(group + u" (продолжение)"_s)) << pages->at(p).toStdString();
        }
}

// A cycle of thirty days runs over pages across with the groups and their norms on each.
TEST_F(PlanMenuPrintoutsTest, AMonthsCycleRunsAcrossPagesWithTheLeadingColumnsRepeated)
{
    for (int day = 14; day < 44; ++day)
        ASSERT_TRUE(Sql::execute(*db, u"INSERT INTO days (id, dname, id_type_menu) VALUES (?, ?, 1)"_s,
            { day, u"День "_s + QString::number(day - 10) }));
    const QString path = PrintPlanMenuByProducts(env.session(), PlanMenuFixture::Menu, true, Planned);
    const auto book = sheets::readXlsx(path);
    ASSERT_TRUE(book);
    const sheets::PageSetup& page = book->sheet(0).pageSetup();
    EXPECT_GT(page.fitWidth, 1);
    EXPECT_EQ(page.titleFirstColumn, 1);
    EXPECT_EQ(page.titleLastColumn, 4);

    // As LibreOffice prints it: every page holds the groups, no figure is too wide for its cell.
    const auto pages = LibreOfficePrintedPages(path);
    if (!pages)
        GTEST_SKIP() << "LibreOffice is not installed";
    ASSERT_GT(pages->size(), 1);
    for (const QString& printed : *pages) {
        EXPECT_TRUE(printed.contains(u"Продукция без нормы"_s)) << printed.toStdString();
        EXPECT_FALSE(printed.contains(u"###"_s));
    }
    EXPECT_TRUE(pages->join(QString()).contains(u"День 33"_s));
}

// A cycle of twelve days on the tablet runs over pages across: each page ends between two days, never
// between a day's dishes and their outputs, and every page carries the whole head over the days it
// holds, with each day's dishes and figures under its name.
TEST_F(PlanMenuPrintoutsTest, TheTabletBreaksBetweenDaysAndTitlesEveryPage)
{
    for (int day = 14; day < 23; ++day)
        ASSERT_TRUE(Sql::execute(*db, u"INSERT INTO days (id, dname, id_type_menu) VALUES (?, ?, 1)"_s,
            { day, u"День "_s + QString::number(day - 10) }));
    // Day 4 is served as day 1.
    ASSERT_TRUE(Sql::execute(*db,
        u"INSERT INTO plan_menu (id, id_day, id_eating, id_card_recipes) SELECT id + 1000, 14, id_eating, "
        "id_card_recipes FROM plan_menu WHERE id_day = 11"_s));
    const QString path = PrintPlanMenuTablet(env.session(), PlanMenuFixture::Menu, PlanMenuFixture::Adults);
    const auto book = sheets::readXlsx(path);
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->sheet(0);
    const sheets::PageSetup& page = sheet.pageSetup();
    ASSERT_FALSE(page.columnBreaks.empty());
    EXPECT_GE(sheets::PrintScale(page, 0), sheets::ReadableScale - 0.01);
    const int daysRow = page.titleLastRow;
    std::vector<int> ends = page.columnBreaks;
    ends.push_back(sheet.lastColumn());
    // The days of each page across, as the workbook lays them out: a page begins with a day's dish column.
    QList<QStringList> daysOfPage;
    int from = 1;
    for (const int end : ends) {
        QStringList days;
        for (int column = from; column <= end; ++column)
            if (sheet.text(daysRow, column).startsWith(u"День "_s))
                days << sheet.text(daysRow, column);
        EXPECT_TRUE(sheet.text(daysRow, from == 1 ? 2 : from).startsWith(u"День "_s)) << from;
        EXPECT_TRUE(sheet.text(daysRow, end - 1).startsWith(u"День "_s)) << end;
        daysOfPage << days;
        from = end + 1;
    }

    const auto pages = LibreOfficePrintedPages(path);
    if (!pages)
        GTEST_SKIP() << "LibreOffice is not installed";
    ASSERT_EQ(pages->size(), daysOfPage.size()) << pages->join(u"\n=====\n"_s).toStdString();
    const QRegularExpression dayName(u"День \\d+"_s);
    for (qsizetype k = 0; k < pages->size(); ++k) {
        const QString printed = pages->at(k);
        SCOPED_TRACE(printed.toStdString());
        for (const QString& head :
            { u"Больница № 1"_s, u"План-меню (планшет)"_s, u"Тип меню: ОВД"_s, u"Тип довольствующихся: Взрослые"_s })
            EXPECT_TRUE(printed.contains(head)) << head.toStdString();
        QStringList named;
        for (auto it = dayName.globalMatch(printed); it.hasNext();)
            named << it.next().captured();
        EXPECT_EQ(named, daysOfPage.at(k));
        // Each day's meals with their figures: two meals, each with its volume and its energy.
        EXPECT_EQ(printed.count(u"Суммарный объем"_s), 2 * named.size());
        EXPECT_EQ(printed.count(u"Калорийность"_s), 2 * named.size());
        // Lunch of days 1 and 4 weighs 450 g, printed under its own day.
        EXPECT_EQ(printed.count(u"450"_s), named.count(u"День 1"_s) + named.count(u"День 4"_s));
    }
}

TEST_F(PlanMenuPrintoutsTest, NothingToPrintIsSaidAndNothingIsSaved)
{
    const QString folder = ReportResultsFolder(env.session().folder);
    const auto saved = [&] { return QDir(folder).entryList(QDir::Files).size(); };
    const qsizetype before = saved();
    const struct {
        const char* name;
        const char* sql;
        const char* message;
    } cases[] = {
        { "no active type of eaters", "UPDATE type_eating SET status = 0",
            "нет активных типов довольствующихся. Печать невозможна." },
        { "no planned day", "DELETE FROM days", "В плане-меню нет плановых дней. Печать невозможна." },
        { "a products' book that cannot be read", "DROP TABLE products", "Не удалось прочитать план-меню." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlanMenuPrintFixture::fill(*db);
        ASSERT_TRUE(Sql::execute(*db, QString::fromUtf8(c.sql)));
        env.prompt().messages.clear();
        EXPECT_TRUE(PrintPlanMenuByDishes(env.session(), PlanMenuFixture::Menu, true, Planned).isEmpty());
        ASSERT_FALSE(env.prompt().messages.isEmpty());
        EXPECT_TRUE(env.prompt().messages.last().text.contains(QString::fromUtf8(c.message)))
            << env.prompt().messages.last().text.toStdString();
        EXPECT_EQ(saved(), before);
    }
}

} // namespace
