// The plan-menu against its norms on a small plan-menu whose sums are worked out by hand: the summary
// of the plan, a day and a meal, the tablet with its checks and the details of a cell.
#include "planmenu/PlanMenuAnalysis.h"
#include "planmenu/PlanMenuEdit.h"
#include "planmenu/PlanMenuTablet.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/PlanMenuFixture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace PlanMenuFixture;

namespace {

class PlanMenuAnalysisTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &env.createDatabase();
        fill(*db);
    }
    void exec(const QString& sql) { ASSERT_TRUE(Sql::execute(*db, sql)) << sql.toStdString(); }
    PlanMenuSummary summary(SummaryTab tab, qint64 day = Day1, qint64 dishRow = 101, bool vitamins = false)
    {
        SummaryRequest request;
        request.menuType = Menu;
        request.day = day;
        request.dishRow = dishRow;
        request.listsFilled = true;
        request.tab = tab;
        request.vitamins = vitamins;
        const auto s = PMSummary(env.session(), request);
        EXPECT_TRUE(s.has_value());
        return s.value_or(PlanMenuSummary());
    }
    // The texts of a column of the summary, row by row.
    static QStringList column(const PlanMenuSummary& s, int c)
    {
        QStringList texts;
        for (const auto& row : s.rows)
            texts.append(row.at(c).text);
        return texts;
    }

    TestEnvironment env;
    Database* db = nullptr;
};

TEST_F(PlanMenuAnalysisTest, ThePlanMenuSummaryTotalsAndAveragesOverEveryPlannedDay)
{
    const PlanMenuSummary s = summary(SummaryTab::PlanMenu);
    ASSERT_EQ(s.outcome, PlanMenuSummary::Outcome::Filled);
    // The inactive type of eaters has no column.
    ASSERT_EQ(s.columns.size(), 4);
    EXPECT_EQ(s.columns.at(2).caption, u"Взр"_s);
    EXPECT_EQ(s.columns.at(3).caption, u"Дет"_s);
    EXPECT_EQ(s.rows.at(0).at(1).text, u"В целом:"_s);
    EXPECT_TRUE(s.rows.at(0).at(1).bold);
    // Adults: two porridges (8/4/40/240 each), two soups... by hand; averages over 3 days, day 3 empty.
    EXPECT_EQ(column(s, 2),
        (QStringList { QString(), u"26"_s, u"23"_s, u"150"_s, u"940"_s, QString(), u"1300"_s, u"Факт(норма)"_s,
            u"8,667 (13)"_s, u"7,667 (80)"_s, u"50 (300)"_s, u"313,333 (2400)"_s, QString(), u"433"_s }));
    // Children: two porridges of 150 g; no norms, so no brackets.
    EXPECT_EQ(column(s, 3),
        (QStringList { QString(), u"12"_s, u"6"_s, u"60"_s, u"360"_s, QString(), u"300"_s, u"Факт(норма)"_s, u"4"_s,
            u"2"_s, u"20"_s, u"120"_s, QString(), u"100"_s }));
    EXPECT_EQ(s.dayCaption, u"День 1"_s);
    EXPECT_EQ(s.mealCaption, u"Завтрак"_s);
}

TEST_F(PlanMenuAnalysisTest, TheDayAndMealSummariesSetTheirTotalsAgainstTheDailyNorm)
{
    struct Case {
        SummaryTab tab;
        qint64 dishRow;
        QStringList adults, children;
    } cases[] = {
        { SummaryTab::Day, 101,
            { u"Факт(норма)"_s, u"13 (13)"_s, u"11,5 (80)"_s, u"95 (300)"_s, u"550 (2400)"_s, QString(), u"850"_s },
            { u"Факт(норма)"_s, u"6"_s, u"3"_s, u"30"_s, u"180"_s, QString(), u"150"_s } },
        // Lunch of day 1: the soup and the compote; the children have no dish there.
        { SummaryTab::Meal, 103,
            { u"Факт(норма)"_s, u"5 (13)"_s, u"7,5 (80)"_s, u"35 (300)"_s, u"230 (2400)"_s, QString(), u"450"_s },
            QStringList(7) },
    };
    for (const Case& c : cases) {
        const PlanMenuSummary s = summary(c.tab, Day1, c.dishRow);
        ASSERT_EQ(s.outcome, PlanMenuSummary::Outcome::Filled);
        EXPECT_EQ(column(s, 2), c.adults);
        EXPECT_EQ(column(s, 3), c.children);
    }
    // A day without dishes hides the summary.
    EXPECT_EQ(summary(SummaryTab::Day, Day3, 0).outcome, PlanMenuSummary::Outcome::Hidden);
}

TEST_F(PlanMenuAnalysisTest, VitaminsCountOnlyDishesThatCarryThem)
{
    exec(u"DELETE FROM vitamin"_s);
    exec(u"INSERT INTO vitamin (id, vname, shname, ispCard) VALUES (1, 'Витамин C', 'C', -1)"_s);
    exec(u"INSERT INTO card_vitamin (id_vitamin, id_card_recipes, kol) VALUES (1, 31, 10)"_s);
    exec(u"INSERT INTO fnorms_vit (kol, id_vitamin, idf) VALUES (70, 1, 1)"_s);
    const PlanMenuSummary plan = summary(SummaryTab::PlanMenu, Day1, 101, true);
    const int total = static_cast<int>(plan.rowKeys.indexOf(u"$C"_s));
    const int average = static_cast<int>(plan.rowKeys.indexOf(u"#C"_s));
    ASSERT_GE(total, 0);
    EXPECT_EQ(plan.rows.at(total).at(1).text, u"C, мг"_s);
    // 10 mg per 100 g: 20 mg in each adult porridge, 15 mg in each children's one.
    EXPECT_EQ(plan.rows.at(total).at(2).text, u"40"_s);
    EXPECT_EQ(plan.rows.at(average).at(2).text, u"13,3333(70)"_s);
    EXPECT_EQ(plan.rows.at(average).at(3).text, u"10"_s);
    const PlanMenuSummary lunch = summary(SummaryTab::Meal, Day1, 103, true);
    // A lunch of dishes without any vitamin rows reads 0.
    EXPECT_EQ(lunch.rows.at(lunch.rowKeys.indexOf(u"$C"_s)).at(2).text, u"0(70)"_s);
}

TEST_F(PlanMenuAnalysisTest, TheTabletListsTheDishesAndMarksTheMealsOutsideTheirNorms)
{
    const auto tablet = PMTablet(env.session(), Menu, Adults);
    ASSERT_TRUE(tablet.has_value());
    // Two meals of two slots each: 1 + 2 * (2 * 2 + 3) rows; three days of three columns.
    ASSERT_EQ(tablet->rowCount, 15);
    ASSERT_EQ(tablet->columnCount, 10);
    const auto text = [&](int r, int c) { return tablet->at(r, c).text; };
    const auto red = [&](int r, int c) { return tablet->at(r, c).red; };
    EXPECT_EQ(text(0, 1), u"День 1"_s);
    EXPECT_EQ(text(1, 1), u"Завтрак"_s);
    EXPECT_TRUE(tablet->at(1, 1).bold);
    EXPECT_EQ(text(2, 1), u"Каша - 1"_s);
    EXPECT_EQ(text(2, 2), u"200"_s);
    EXPECT_EQ(text(9, 1), u"Суп - 2 (5)"_s);
    EXPECT_EQ(tablet->rowHeights.at(3), 0);
    EXPECT_EQ(tablet->columnWidths.at(3), 0);
    struct Check {
        int row, column;
        QString text;
        bool red;
    } checks[] = {
        { 6, 1, u"Суммарный объем (300-500г)"_s, false }, { 6, 2, u"400"_s, false }, // within 300-500
        { 7, 1, u"Калорийность (20-60%)"_s, false }, { 7, 2, u"58,2"_s, false }, // 320 of 550 kcal
        { 13, 1, u"Суммарный объем (100г)"_s, false }, { 13, 2, u"450"_s, false }, // an upper bound of 0 is no bound
        { 14, 1, u"Калорийность (норма не задана)"_s, false }, { 14, 2, u"41,8"_s, false }, // no energy-share norm
        { 6, 5, u"200"_s, true }, // below 300
        { 7, 5, u"61,5"_s, true }, // 240 of 390 kcal: above 60
        { 13, 5, u"250"_s, false }, { 6, 8, u"0"_s, true }, // a day without dishes misses the breakfast's volume
    };
    for (const Check& c : checks) {
        EXPECT_EQ(text(c.row, c.column), c.text) << c.row << ',' << c.column;
        EXPECT_EQ(red(c.row, c.column), c.red) << c.row << ',' << c.column;
    }
    // A miss reddens its day's title and its meal's title in that day.
    EXPECT_FALSE(red(0, 1));
    EXPECT_TRUE(red(0, 4));
    EXPECT_TRUE(red(1, 4));
    EXPECT_FALSE(red(8, 4));
}

TEST_F(PlanMenuAnalysisTest, TheShareFollowsTheDailyPartOfTheMenuTypeAndNoNormMarksNothing)
{
    exec(u"UPDATE type_menu SET sumdolpotr = 80"_s);
    const auto adults = PMTablet(env.session(), Menu, Adults);
    ASSERT_TRUE(adults.has_value());
    EXPECT_EQ(adults->at(7, 2).text, u"46,5"_s); // 320 / 550 * 80
    // The children have no dish volumes: their totals are never red.
    const auto children = PMTablet(env.session(), Menu, Children);
    ASSERT_TRUE(children.has_value());
    EXPECT_EQ(children->at(6, 1).text, u"Суммарный объем (норма не задана)"_s);
    EXPECT_EQ(children->at(6, 2).text, u"150"_s);
    EXPECT_FALSE(children->at(6, 2).red);
    EXPECT_EQ(children->at(4, 2).text, QString()); // the compote has no children's output
}

TEST_F(PlanMenuAnalysisTest, ACellDecodesToItsDishMealAndDay)
{
    const auto tablet = PMTablet(env.session(), Menu, Adults);
    ASSERT_TRUE(tablet.has_value());
    struct Case {
        int row, column;
        qint64 dish, meal, day, planRow;
    } cases[] = {
        { 2, 1, Porridge, Breakfast, Day1, 101 },
        { 2, 2, Porridge, Breakfast, Day1, 101 },
        { 3, 1, 0, Breakfast, Day1, 0 }, // an empty row of the breakfast block
        { 0, 1, 0, 0, Day1, 0 }, // the day's title
        { 1, 2, 0, Breakfast, Day1, 0 }, // the second half of the meal's title
        { 13, 5, 0, Lunch, Day2, 0 }, // a footer
        { 9, 4, Soup, Lunch, Day2, 106 },
        { 5, 3, 0, 0, 0, 0 }, // the separator column
        { 4, 7, 0, Breakfast, Day3, 0 },
    };
    for (const Case& c : cases) {
        const TabletCellIds ids = ReadTabletCell(*tablet, c.row, c.column);
        EXPECT_EQ(ids.dish, c.dish) << c.row << ',' << c.column;
        EXPECT_EQ(ids.meal, c.meal) << c.row << ',' << c.column;
        EXPECT_EQ(ids.day, c.day) << c.row << ',' << c.column;
        EXPECT_EQ(ids.planRow, c.planRow) << c.row << ',' << c.column;
    }
    EXPECT_EQ(tablet->cellOfPlanRow(106), (QPair<int, int> { 9, 4 }));
}

TEST_F(PlanMenuAnalysisTest, TheDetailsSetTheDayAndTheAverageDayAgainstTheNorms)
{
    DetailsRequest request { Menu, Adults, Porridge, Breakfast, Day1, false, false };
    const auto d = PMDetails(env.session(), request);
    ASSERT_TRUE(d.has_value());
    ASSERT_EQ(d->columns.size(), 6);
    const auto texts = [&](int row) {
        QStringList t;
        for (int c = 1; c < 6; ++c)
            t.append(d->rows.at(row).at(c).text);
        return t;
    };
    EXPECT_EQ(texts(0), (QStringList { u"блюда"_s, u"8"_s, u"4"_s, u"40"_s, u"240"_s }));
    EXPECT_EQ(texts(1), (QStringList { u"приема пищи"_s, u"8"_s, u"4"_s, u"60"_s, u"320"_s }));
    EXPECT_EQ(texts(2), (QStringList { u"дня"_s, u"13"_s, u"11,5"_s, u"95"_s, u"550"_s }));
    EXPECT_EQ(texts(3), (QStringList { u"меню (среднесуточное)"_s, u"8,67"_s, u"7,67"_s, u"50"_s, u"313,33"_s }));
    EXPECT_EQ(texts(4), (QStringList { u"норм (среднесуточное)"_s, u"13"_s, u"80"_s, u"300"_s, u"2400"_s }));
    // Protein equal to its norm stays black; what falls below is red; the dish and meal rows never are.
    EXPECT_FALSE(d->rows.at(2).at(2).red);
    EXPECT_TRUE(d->rows.at(2).at(3).red);
    EXPECT_TRUE(d->rows.at(3).at(2).red);
    EXPECT_FALSE(d->rows.at(1).at(3).red);
    EXPECT_TRUE(d->rows.at(4).at(2).bold);

    // Without norms nothing is red; a menu type without planned days has no average day.
    for (const DetailsRequest& r : { DetailsRequest { Menu, Children, Porridge, Breakfast, Day1, false, false },
             DetailsRequest { 99, Adults, Porridge, Breakfast, Day1, false, false } }) {
        const auto other = PMDetails(env.session(), r);
        ASSERT_TRUE(other.has_value());
        EXPECT_EQ(other->rows.at(3).at(2).text, r.menuType == 99 ? u"-"_s : u"4"_s);
        if (r.eaterType == Children) {
            EXPECT_EQ(other->rows.at(4).at(2).text, u"-"_s);
            for (int c = 2; c < 6; ++c)
                EXPECT_FALSE(other->rows.at(2).at(c).red || other->rows.at(3).at(c).red) << c;
        }
    }
}

// Norms that fail while they are read are a failure, not a type of eaters without norms ("-").
TEST_F(PlanMenuAnalysisTest, TheDetailsFailWhenTheNormsFailWhileRead)
{
    Database& file = *env.session().db();
    ASSERT_TRUE(Sql::execute(file, u"ALTER TABLE fnorms RENAME TO fnorms_kept"_s));
    ASSERT_TRUE(Sql::execute(file,
        u"CREATE VIEW fnorms AS SELECT IDF, id_type_eating, abs(-9223372036854775807 - 1) AS nprotein, nfat, "
        u"ncarbohyd, ncalories FROM fnorms_kept"_s));
    EXPECT_FALSE(PMDetails(env.session(), { Menu, Adults, Porridge, Breakfast, Day1, false, false }).has_value());
}

} // namespace

namespace {

TEST_F(PlanMenuAnalysisTest, TheOutputsListHasAColumnPerMarkedTypeOfEaters)
{
    for (const bool withMenu : { false, true }) {
        exec(withMenu ? u"UPDATE INF SET tipAndtip = -1"_s : u"UPDATE INF SET tipAndtip = 0"_s);
        const auto outputs = PlanMenuDayOutputs(*db, Menu, Day1);
        ASSERT_TRUE(outputs.has_value());
        // The inactive type of eaters has an output of the porridge but no column.
        EXPECT_EQ(outputs->captions,
            withMenu ? (QStringList { u"Взр_ОВД"_s, u"Дет_ОВД"_s }) : (QStringList { u"Взр"_s, u"Дет"_s }));
        EXPECT_EQ(outputs->outputs.value(101), (QStringList { u"200"_s, u"150"_s }));
        EXPECT_EQ(outputs->outputs.value(103), (QStringList { u"250"_s, u" "_s }));
    }
}

} // namespace

namespace {

// The outputs show as a list shows numbers, with a decimal comma; by dish categories a dish whose card
// has no category, which that view does not list, has no outputs.
TEST_F(PlanMenuAnalysisTest, TheOutputsListShowsOutputsAsAListDoes)
{
    exec(u"UPDATE INF SET tipAndtip = 0"_s);
    exec(u"UPDATE output SET output1 = 12.5 WHERE id_card_recipe = 31 AND id_type_eating = 21"_s);
    exec(u"INSERT INTO type_meal (id, tname) VALUES (41, 'Первые блюда')"_s);
    exec(u"UPDATE card_recipes SET id_type_meal = 41 WHERE id = 32"_s);
    const auto byMeals = PlanMenuDayOutputs(*db, Menu, Day1, MenuComposition::ByMeals);
    ASSERT_TRUE(byMeals.has_value());
    EXPECT_EQ(byMeals->outputs.value(101), (QStringList { u"12,5"_s, u"150"_s }));
    const auto byCategories = PlanMenuDayOutputs(*db, Menu, Day1, MenuComposition::ByDishCategories);
    ASSERT_TRUE(byCategories.has_value());
    EXPECT_EQ(byCategories->outputs.keys(), QList<qint64> { 103 });
    EXPECT_EQ(byCategories->outputs.value(103), (QStringList { u"250"_s, u" "_s }));
}

} // namespace

namespace {

TEST_F(PlanMenuAnalysisTest, TheTipListsTheRecipeOfAPortion)
{
    exec(u"INSERT INTO products (id, pname) VALUES (501, 'Крупа гречневая'), "
         "(502, 'Масло сливочное несоленое высшего сорта')"_s);
    exec(u"INSERT INTO recipes (id_card_recipes, id_product, netto, isCard, isComment, isVariant) VALUES "
         "(31, 501, 10, 0, 0, 0), (31, 33, 25, -1, 0, 0), (31, 502, 2.5, 0, 0, 0), (31, 501, 99, 0, -1, 0)"_s);
    struct Case {
        qint64 eaters;
        QString text;
        int lines;
    } cases[] = {
        { Adults,
            u"Ингредиенты:\r\nКрупа гречневая - 20 г\r\nМасло сливочное несоленое высшего сорта - 5 г\r\nКомпот №3 - 50 г"_s,
            6 },
        { 0,
            u"Ингредиенты:\r\nКрупа гречневая - 10 г\r\nМасло сливочное несоленое высшего сорта - 2,5 г\r\nКомпот №3 - 25 г"_s,
            6 },
        { Inactive,
            u"Ингредиенты:\r\nКрупа гречневая - 10 г\r\nМасло сливочное несоленое высшего сорта - 2,5 г\r\n"
            "Компот №3 - 25 г"_s,
            6 },
    };
    for (const Case& c : cases) {
        const auto tip = DishIngredients(env.session(), Porridge, c.eaters);
        ASSERT_TRUE(tip.has_value());
        EXPECT_EQ(tip->text, c.text) << c.eaters;
        EXPECT_EQ(tip->lines, c.lines) << c.eaters;
    }
    // A dish without an output for the type of eaters: the heading alone.
    const auto compote = DishIngredients(env.session(), Compote, Children);
    ASSERT_TRUE(compote.has_value());
    EXPECT_EQ(compote->text, u"Ингредиенты:"_s);
}

} // namespace

namespace {

TEST_F(PlanMenuAnalysisTest, TheReferenceWindowsSummaryNamesByShortNameAndAlwaysShowsVitamins)
{
    exec(u"UPDATE INF SET tipAndtip = -1"_s);
    exec(u"DELETE FROM vitamin"_s);
    exec(
        u"INSERT INTO vitamin (id, vname, shname, ispCard) VALUES (1, 'Витамин C', 'C', -1), (2, 'Кальций', 'Ca', 0)"_s);
    SummaryRequest request;
    request.menuType = Menu;
    request.day = Day1;
    request.listsFilled = true;
    for (const bool reference : { false, true }) {
        request.referenceWindow = reference;
        const auto s = PMSummary(env.session(), request);
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(s->columns.at(2).caption, reference ? u"Взр"_s : u"Взр. ОВД"_s);
        EXPECT_EQ(s->rowKeys.contains(u"$C"_s), reference);
        EXPECT_FALSE(s->rowKeys.contains(u"$Ca"_s));
        EXPECT_EQ(s->rows.at(1).at(2).text, u"26"_s);
    }
}

} // namespace

namespace {

TEST_F(PlanMenuAnalysisTest, TheNormsRowCostsTheFixedPlannedCostOfTheDay)
{
    // The test clock stands on 13.12.2026.
    exec(u"DELETE FROM PLSTOIM"_s);
    exec(u"INSERT INTO PLSTOIM (id_type_eating, pldate, stoim) VALUES (21, '2026-12-12', 150.5), "
         "(21, '2026-12-14', 999)"_s);
    DetailsRequest request { Menu, Adults, Porridge, Breakfast, Day1, true, false };
    const auto d = PMDetails(env.session(), request);
    ASSERT_TRUE(d.has_value());
    ASSERT_EQ(d->columns.size(), 8);
    EXPECT_TRUE(d->columns.at(6).caption.startsWith(u"Стоимость по факт. ценам|чел,"_s));
    EXPECT_TRUE(d->columns.at(7).caption.startsWith(u"Стоимость по плановым ценам|чел,"_s));
    EXPECT_EQ(d->rows.at(4).at(6).text, u"150,5"_s);
    EXPECT_EQ(d->rows.at(4).at(7).text, u"150,5"_s);
    // Nothing was delivered: the day costs 0, within the norm.
    EXPECT_EQ(d->rows.at(2).at(6).text, u"0"_s);
    EXPECT_FALSE(d->rows.at(2).at(6).red);
}

} // namespace

namespace {

TEST_F(PlanMenuAnalysisTest, AMenuByCategoriesSumsTheCategoryOfTheCardAsTheDishListShowsIt)
{
    exec(u"UPDATE type_menu SET status = 1"_s);
    exec(u"DELETE FROM type_meal"_s);
    exec(u"INSERT INTO type_meal (id, tname) VALUES (41, 'Супы'), (42, 'Напитки \"Летние\"')"_s);
    exec(u"UPDATE card_recipes SET id_type_meal = CASE id WHEN 32 THEN 41 ELSE 42 END"_s);
    // The plan rows carry no category of their own: the card's is the one shown and summed.
    exec(u"UPDATE plan_menu SET id_type_meal = NULL"_s);
    struct Case {
        qint64 dishRow;
        QString caption;
        QString protein, calories;
    } cases[] = {
        { 103, u"Супы"_s, u"5 (13)"_s, u"150 (2400)"_s },
        { 102, u"Напитки \"Летние\""_s, u"8 (13)"_s, u"400 (2400)"_s }, // porridge and two compotes
    };
    for (const Case& c : cases) {
        const PlanMenuSummary s = summary(SummaryTab::Meal, Day1, c.dishRow);
        EXPECT_EQ(s.mealCaption, c.caption);
        EXPECT_EQ(s.rows.at(1).at(2).text, c.protein);
        EXPECT_EQ(s.rows.at(4).at(2).text, c.calories);
    }
}

} // namespace
