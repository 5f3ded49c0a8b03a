// The plan-menu analyses on a small plan-menu with known norms: the period and its day count, the
// comparison with the norms over the period and by day, the repetition of dishes, the products by
// dishes and the distribution by meals.
#include "analysis/AnalysisPeriod.h"
#include "analysis/AnalysisPrint.h"
#include "analysis/DishRepeats.h"
#include "analysis/MealDistribution.h"
#include "analysis/NormsAnalysis.h"
#include "analysis/ProductsByDishes.h"
#include "common/Rounding.h"
#include "nutrition/RecipeGraph.h"
#include "openings/AnalysisOpening.h"
#include "planmenu/AnalysisLaunch.h"
#include "runstate/Settings.h"
#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/ActionLogLines.h"
#include "support/PrintedScale.h"
#include "support/TestEnvironment.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <iostream>

using namespace Qt::StringLiterals;

namespace {

const QString S = u" "_s;

class AnalysisTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        db = &env.createDatabase();
        for (const char* table : { "type_menu", "days", "plan_menu", "card_recipes", "recipes", "output", "products",
                 "type_eating", "norms", "eating", "RASPS_CALL", "INF" })
            exec(u"DELETE FROM "_s + QString::fromLatin1(table));
        // Menu 1: four days; the pilaf (with a nested sauce) on days 3 and 4, the porridge on day 1.
        exec(u"INSERT INTO type_menu (id, tname, status, sumdolpotr) VALUES (1, 'Основное', 2, 100)"_s);
        for (int i = 1; i <= 4; ++i)
            exec(u"INSERT INTO days (id, dname, id_type_menu) VALUES (?, ?, 1)"_s, { 10 + i, u"День %1"_s.arg(i) });
        exec(
            u"INSERT INTO type_eating (id, shname, status, id_type_menu) VALUES (21, 'Взр', -1, 1), (22, 'Дет', 0, 1)"_s);
        exec(u"INSERT INTO products (id, pname, rule_okr) VALUES (101, 'Мясо', 0), (102, 'Рис', 2), (103, 'Соль', 0), "
             "(104, 'Рыба', 0)"_s);
        exec(u"INSERT INTO card_recipes (id, cname, number, numRec, calories) VALUES (5, 'Плов', '12', '3', 600), "
             "(6, 'Соус', '4', NULL, 0), (7, 'Каша', '7', NULL, 250)"_s);
        line(5, 101, 40);
        line(5, 102, 50.3);
        line(5, 6, 10, true);
        line(6, 103, 20);
        line(7, 102, 30);
        exec(u"INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (5, 21, 250), (7, 21, 200), "
             "(5, 22, 100)"_s);
        exec(u"INSERT INTO eating (id, ename) VALUES (1, 'Завтрак'), (2, 'Обед'), (3, 'Ужин')"_s);
        plan(13, 5, 2);
        plan(14, 5, 2);
        plan(11, 7, 1);
        // Norms of the adult type; fish is also an alternative in the meat group and is planned nowhere.
        exec(u"INSERT INTO norms (id_type_eating, id_product, norm, gname) VALUES (21, 101, 100, 'Мясо'), "
             "(21, 104, 100, 'Мясо'), (21, 102, 200, 'Крупы'), (21, 104, 50, 'Рыба'), (22, 101, 80, 'Мясо')"_s);
    }
    void exec(const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(Sql::execute(*db, sql, params)) << sql.toStdString();
    }
    void line(qint64 card, qint64 target, double netto, bool nested = false)
    {
        exec(u"INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isCard, isComment, isVariant) "
             "VALUES (?, ?, ?, ?, ?, 0, 0)"_s,
            { card, target, netto, netto, Sql::boolValue(nested) });
    }
    void plan(qint64 day, qint64 card, qint64 meal)
    {
        exec(u"INSERT INTO plan_menu (id_day, id_card_recipes, id_eating) VALUES (?, ?, ?)"_s, { day, card, meal });
    }
    void period(bool allDays, qint64 start, qint64 count) { ASSERT_TRUE(StorePeriod(*db, 1, allDays, start, count)); }
    std::optional<PeriodNorms> periodNorms()
    {
        RecipeGraph graph(*db, &env.prompt());
        return PeriodNormsAnalysis(*db, graph, 1);
    }
    static AnalysisRow row(QStringList cells, RowLook look = RowLook::Plain, bool red = false)
    {
        return { cells, look, red };
    }
    static QStringList texts(const AnalysisRows& rows)
    {
        QStringList result;
        for (const AnalysisRow& r : rows)
            result.append(r.cells.join(u'|'));
        return result;
    }

    TestEnvironment env;
    Database* db = nullptr;
};

TEST_F(AnalysisTest, PeriodTakesTheRunOfDaysWithoutWrapping)
{
    struct Case {
        std::optional<bool> allDays;
        qint64 start, count;
        QList<qint64> days;
        bool restricted;
        QString label;
    } cases[] = {
        { true, 12, 2, { 11, 12, 13, 14 }, false, u"План-меню проанализирован по всем дням"_s },
        { std::nullopt, 0, 0, { 11, 12, 13, 14 }, false,
            u"Необходимо произвести изменения в настройках для анализа. Нажмите кнопку \"Параметры\"."_s },
        { false, 12, 2, { 12, 13 }, true, u"План-меню проанализирован с \"День 2\" на количество дней равное 2."_s },
        // Five days asked from day 3 of four: only days 3 and 4 are there.
        { false, 13, 5, { 13, 14 }, true, u"План-меню проанализирован с \"День 3\" на количество дней равное 5."_s },
    };
    for (const Case& c : cases) {
        exec(u"UPDATE type_menu SET allDays = ?, sDay = ?, countDays = ?"_s,
            { c.allDays ? QVariant(Sql::boolValue(*c.allDays)) : QVariant(), c.start, c.count });
        const auto days = AnalysisDays(*db, 1);
        ASSERT_TRUE(days.has_value());
        EXPECT_EQ(days->ids(), c.days) << c.label.toStdString();
        EXPECT_EQ(days->restricted, c.restricted);
        EXPECT_EQ(PeriodLabel(*db, 1), c.label);
    }
    // Ticking the whole cycle keeps the run for a later switch back.
    period(true, 0, 0);
    const auto stored = ReadPeriod(*db, 1);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->sDay, 13);
    EXPECT_EQ(stored->countDays, 5);
    EXPECT_EQ(MaxRunLength(7, 4), 3);
    EXPECT_EQ(MaxRunLength(0, 0), 1);
}

TEST_F(AnalysisTest, PlanOverThePeriodIsDividedByTheDaysAnalysed)
{
    // Meat 40 g and rice 50.3 g per 100 g of a 250 g pilaf, salt 20 g per 100 g of its 25 g of sauce.
    struct Case {
        bool allDays;
        qint64 start, count;
        int dayCount;
        double meat, rice;
    } cases[] = {
        // 100 g of meat and 125.8 g of rice (125.75 to 1 decimal) on days 3 and 4, 60 g of rice on day 1
        { true, 0, 0, 4, 50, 77.9 },
        { false, 13, 5, 2, 100, 125.8 }, // five days asked, two there: divided by 2, not by 5
        { false, 12, 1, 1, 0, 0 }, // nothing planned on day 2
    };
    for (const Case& c : cases) {
        period(c.allDays, c.start, c.count);
        const auto result = periodNorms();
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(result->dayCount, c.dayCount);
        QHash<std::pair<qint64, QString>, NormComparison> rows;
        for (const NormComparison& r : result->rows)
            rows.insert({ r.id_product, r.gname }, r);
        EXPECT_EQ(result->rows.size(), 4u) << "the inactive type's norm takes no part";
        EXPECT_DOUBLE_EQ(rows.value({ 101, u"Мясо"_s }).plan, c.meat);
        EXPECT_DOUBLE_EQ(rows.value({ 101, u"Мясо"_s }).otkl, c.meat);
        EXPECT_DOUBLE_EQ(rows.value({ 102, u"Крупы"_s }).plan, c.rice);
        EXPECT_DOUBLE_EQ(rows.value({ 102, u"Крупы"_s }).otklRazn, Rounding::roundEven(c.rice - 200, 2));
        EXPECT_DOUBLE_EQ(rows.value({ 104, u"Рыба"_s }).otklRazn, -50);
    }
    // A run starting past the last day analyses nothing: no rows, no division by zero.
    period(false, 15, 3);
    const auto none = periodNorms();
    ASSERT_TRUE(none.has_value());
    EXPECT_EQ(none->dayCount, 0);
    EXPECT_TRUE(none->rows.empty());
}

TEST_F(AnalysisTest, ComparisonListTotalsEachGroupOnce)
{
    period(false, 13, 5);
    const auto result = periodNorms();
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->uncovered, (QList<UncoveredProduct> { { u"Соль"_s, u"Взр"_s } }));
    const AnalysisRows expected {
        row({ u"Продукты, которые есть в ПМ, но нет в нормах"_s, {}, {}, S, S }, RowLook::Heading),
        row({ u"Взр"_s, {}, {}, S, S }, RowLook::TypeHeading),
        row({ u"Соль"_s, {}, u"норма не задана"_s, S, S }),
        row({ u"Итог"_s, {}, {}, S, S }, RowLook::Heading),
        row({ u"Взр"_s, {}, {}, S, S }, RowLook::TypeHeading),
        row({ u"Крупы"_s, u"125.8"_s, u"200"_s, u"-74.2"_s, u"62.9"_s }, RowLook::Bold, true),
        row({ u"Рис"_s, u"125.8"_s, {}, S, S }),
        row({ u"Мясо"_s, u"100"_s, u"100"_s, u"0"_s, u"100"_s }, RowLook::Bold),
        row({ u"Мясо"_s, u"100"_s, {}, S, S }),
        // The unplanned fish group is shown once, and fish is not added to the meat group as well.
        row({ u"Рыба"_s, u"0"_s, u"50"_s, u"-50"_s, u"0"_s }, RowLook::Bold, true),
        row({ u"Рыба"_s, u"0"_s, {}, S, S }),
        row({ {}, {}, {}, {}, {} }),
    };
    EXPECT_EQ(texts(PeriodNormsRows(*result)), texts(expected));
    EXPECT_EQ(PeriodNormsRows(*result), expected);
}

TEST_F(AnalysisTest, GroupIsRedOnlyOutsideNinetyFiveToOneHundredFivePercent)
{
    struct Case {
        double plan;
        bool red;
    } cases[] = { { 95, false }, { 105, false }, { 94.99, true }, { 105.01, true } };
    for (const Case& c : cases) {
        NormComparison n;
        n.tt = u"Взр"_s;
        n.gname = u"Мясо"_s;
        n.pp = u"Мясо"_s;
        n.plan = c.plan;
        n.norm = 100;
        const AnalysisRows rows = DayNormsRows({ n }, false);
        ASSERT_EQ(rows.size(), 4);
        EXPECT_EQ(rows.at(1).red, c.red) << c.plan;
    }
}

TEST_F(AnalysisTest, ComparisonByDaysListsPlannedProductsWithANorm)
{
    period(true, 0, 0);
    const auto result = periodNorms();
    ASSERT_TRUE(result.has_value());
    const auto oneDay = DayNormsAnalysis(*db, 1, result->planned, 13);
    ASSERT_TRUE(oneDay.has_value());
    EXPECT_EQ(texts(DayNormsRows(*oneDay, false)),
        (QStringList { u"Взр||| | "_s, u"Крупы|125.8|200|-74.2|62.9"_s, u"Рис|125.8|| | "_s, u"Мясо|100|100|0|100"_s,
            u"Мясо|100|| | "_s, u"||||"_s }));
    const auto allDays = DayNormsAnalysis(*db, 1, result->planned, -1);
    ASSERT_TRUE(allDays.has_value());
    const QStringList all = texts(DayNormsRows(*allDays, true));
    // Each day starts its groups anew; the type of eaters is headed once.
    EXPECT_EQ(all.count(u"День 3||| | "_s), 1);
    EXPECT_EQ(all.count(u"День 4||| | "_s), 1);
    EXPECT_EQ(all.count(u"Взр||| | "_s), 1);
    EXPECT_EQ(all.count(u"Мясо|100|100|0|100"_s), 2);
    const auto emptyDay = DayNormsAnalysis(*db, 1, result->planned, 12);
    ASSERT_TRUE(emptyDay.has_value());
    EXPECT_EQ(texts(DayNormsRows(*emptyDay, false)), QStringList { u"||||"_s });
}

TEST_F(AnalysisTest, CyclicCardIsReportedNotRecursed)
{
    line(6, 5, 50, true); // the sauce holds the pilaf that holds the sauce
    period(true, 0, 0);
    const auto result = periodNorms();
    ASSERT_TRUE(result.has_value());
    EXPECT_TRUE(env.prompt().messageTexts().join(u'\n').contains(u"вложено само в себя"_s));
    RecipeGraph graph(*db, nullptr);
    const auto uses = PlanProductUses(*db, graph, 1);
    ASSERT_TRUE(uses.has_value());
    EXPECT_FALSE(uses->empty());
}

TEST_F(AnalysisTest, RepeatedDishesAndTheirDays)
{
    const auto dishes = DishRepetitionRows(*db, 1);
    ASSERT_TRUE(dishes.has_value());
    ASSERT_EQ(dishes->size(), 2);
    // The porridge once in four days is not repeated; the pilaf on two days in a row is.
    EXPECT_EQ(dishes->at(0).cells, (QStringList { u"7"_s, u"Каша"_s, u"7"_s }));
    EXPECT_FALSE(dishes->at(0).red);
    EXPECT_EQ(dishes->at(1).cells, (QStringList { u"12/3"_s, u"Плов"_s, u"5"_s }));
    EXPECT_TRUE(dishes->at(1).red);
    const auto days = DishServingDays(*db, 1, 5);
    ASSERT_TRUE(days.has_value());
    ASSERT_EQ(days->size(), 2);
    EXPECT_EQ(days->at(0).cells, QStringList { u"День 3"_s });
    EXPECT_TRUE(days->at(0).red && days->at(1).red);
}

TEST_F(AnalysisTest, ProductsByDishesNameThePlannedAndTheNestedDish)
{
    exec(u"INSERT INTO type_eating (id, shname, status, id_type_menu) VALUES (23, 'Пож', -1, 1)"_s);
    exec(u"INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (5, 23, 200)"_s);
    RecipeGraph graph(*db, nullptr);
    const auto uses = PlanProductUses(*db, graph, 1);
    ASSERT_TRUE(uses.has_value());
    EXPECT_EQ(texts(UsedProductRows(*uses)), (QStringList { u"Мясо|101"_s, u"Рис|102"_s, u"Соль|103"_s }));
    const auto rice = ProductDishRows(*db, 1, *uses, 102);
    ASSERT_TRUE(rice.has_value());
    EXPECT_EQ(texts(*rice),
        (QStringList { u"День 1|7 Каша| |11|0|7"_s, u"День 3|12/3 Плов| |13|0|5"_s, u"День 4|12/3 Плов| |14|0|5"_s }));
    // Two types of eaters with outputs of the pilaf list its sauce once a day all the same.
    const auto salt = ProductDishRows(*db, 1, *uses, 103);
    ASSERT_TRUE(salt.has_value());
    EXPECT_EQ(texts(*salt), (QStringList { u"День 3|12/3 Плов|4 Соус|13|5|6"_s, u"День 4|12/3 Плов|4 Соус|14|5|6"_s }));
}

TEST_F(AnalysisTest, MealSharesOfTheDayScaledToTheMenusShare)
{
    // Menu 2: breakfast 250 kcal x 200 g = 500, lunch 600 x 250 = 1500 for its one type of eaters.
    exec(u"INSERT INTO type_menu (id, tname, status, sumdolpotr) VALUES (2, 'Школа', 2, 0)"_s);
    exec(u"INSERT INTO days (id, dname, id_type_menu) VALUES (31, 'Пн', 2)"_s);
    exec(u"INSERT INTO type_eating (id, shname, status, id_type_menu) VALUES (41, 'Шк', -1, 2)"_s);
    exec(u"INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (5, 41, 250), (7, 41, 200)"_s);
    plan(31, 7, 1);
    plan(31, 5, 2);
    exec(u"INSERT INTO RASPS_CALL (id_eating, status, proz1, proz2) VALUES (1, 0, 25, 0), (2, -1, 30, 35), "
         "(3, 0, 20, 0)"_s);
    struct Case {
        double basis;
        QString breakfast, lunch;
    } cases[] = { { 0, u"25"_s, u"75"_s }, { 80, u"20"_s, u"60"_s } };
    for (const Case& c : cases) {
        exec(u"UPDATE type_menu SET sumdolpotr = ? WHERE id = 2"_s, { c.basis });
        const auto result = MealDistributionAnalysis(*db, 2, 0);
        ASSERT_TRUE(result.has_value());
        EXPECT_EQ(texts(result->period),
            (QStringList { u"Шк| | "_s, u"Завтрак|"_s + c.breakfast + u"|25"_s, u"Обед|"_s + c.lunch + u"|30 - 35"_s,
                u"Ужин||20"_s }));
        EXPECT_TRUE(result->period.last().red) << "a meal with a norm and nothing planned";
        // The day list is not headed again by the one type of eaters of the period list.
        EXPECT_EQ(texts(result->days),
            (QStringList {
                u"Пн| | "_s, u"Завтрак|"_s + c.breakfast + u"|25"_s, u"Обед|"_s + c.lunch + u"|30 - 35"_s }));
    }
    // Protein is not filled in: no share can be computed, every meal is red.
    const auto protein = MealDistributionAnalysis(*db, 2, 1);
    ASSERT_TRUE(protein.has_value());
    EXPECT_TRUE(protein->period.at(1).red);
}

// A printed analysis on A4: a narrow one upright on one page, a wide one (a column per day) turned and run
// over pages across with the names on each, the captions on every page; both read as LibreOffice prints
// them with the fonts the setup installs (a blank workbook's Calibri 11).
TEST_F(AnalysisTest, PrintedAnalysesReadOnA4WithTheirCaptionsOnEveryPage)
{
    QStringList paths;
    for (const int days : { 2, 31 }) {
        AnalysisPrintout printout;
        printout.title = u"Анализ выполнения норм"_s;
        printout.period = u"с 01.03.2026 по 31.03.2026"_s;
        printout.captions << u"Группа продуктов"_s;
        for (int day = 1; day <= days; ++day)
            printout.captions << u"День %1"_s.arg(day);
        for (int row = 0; row < 60; ++row) {
            AnalysisRow shown;
            shown.cells << u"Группа %1"_s.arg(row + 1);
            for (int day = 1; day <= days; ++day)
                shown.cells << AnalysisNumber(day * 10.5 + row);
            printout.main << shown;
        }
        paths << PrintAnalysis(env.session(), printout);
        ASSERT_FALSE(paths.last().isEmpty());
        const auto book = sheets::readXlsx(paths.last());
        ASSERT_TRUE(book);
        const sheets::PageSetup& page = book->activeSheet().pageSetup();
        EXPECT_EQ(page.paperSize, 9);
        EXPECT_EQ(page.landscape, days > 2);
        EXPECT_EQ(page.titleFirstRow, 4);
        EXPECT_EQ(page.titleLastRow, 4);
        EXPECT_EQ(page.fitWidth > 1, days > 2);
        EXPECT_EQ(page.titleLastColumn, days > 2 ? 1 : 0);
        // The title stands on the first page; the page header names the analysis on every page.
        EXPECT_EQ(page.header, printout.title);
    }
    ExpectReadableOnA4(paths, {}, u"Calibri"_s, 11);
}

TEST_F(AnalysisTest, LaunchAsksForThePlanMenuAndChecksItsData)
{
    Session& session = env.session();
    exec(u"INSERT INTO type_menu (id, tname, status) VALUES (3, 'Пустое', 1)"_s);
    struct Case {
        PlanMenuAnalysis kind;
        std::optional<qint64> choice;
        bool opens;
        QString message; // contained in the warning shown; empty for none
    } cases[] = {
        { PlanMenuAnalysis::Nutrients, std::nullopt, false, {} }, // Cancel
        { PlanMenuAnalysis::Nutrients, -1, false, {} }, // OK with nothing chosen
        { PlanMenuAnalysis::Repeats, 3, false, u"план-меню не заполнено"_s },
        { PlanMenuAnalysis::Nutrients, 1, true, {} },
        { PlanMenuAnalysis::Distribution, 1, false, u"не заполнен"_s }, // no distribution of energy yet
    };
    AnalysisOpening opening;
    for (const Case& c : cases) {
        env.prompt().messages.clear();
        env.prompt().answerChoice(c.choice);
        EXPECT_EQ(PrepareAnalysis(session, c.kind, opening), c.opens);
        const QString shown = env.prompt().messageTexts().join(u'\n');
        EXPECT_EQ(shown.isEmpty(), c.message.isEmpty()) << shown.toStdString();
        EXPECT_TRUE(shown.contains(c.message)) << shown.toStdString();
    }
    EXPECT_EQ(opening.MenuType, 1);
    EXPECT_EQ(session.CurrentWindowState, WindowState::DistributionAnalysis);
    EXPECT_EQ(env.settings().text(Settings::User, u"an"_s), u"1"_s);
    // A caller that names its menu type is not asked; norms of the inactive type of eaters do not count.
    exec(u"DELETE FROM norms WHERE id_type_eating = 21"_s);
    env.prompt().messages.clear();
    EXPECT_FALSE(PrepareAnalysis(session, PlanMenuAnalysis::Nutrients, opening, 1));
    EXPECT_TRUE(env.prompt().messageTexts().join(u'\n').contains(u"не введены нормы питания"_s));
    EXPECT_EQ(ActionLogLines(session).count(u"Формирование анализа ПМ"_s), 2);
    // Without a menu type planned by meals the distribution has nothing to offer.
    exec(u"UPDATE type_menu SET status = 1"_s);
    env.prompt().messages.clear();
    EXPECT_FALSE(PrepareAnalysis(session, PlanMenuAnalysis::Distribution, opening));
    EXPECT_EQ(env.prompt().messageTexts(),
        QStringList { u"Не заполнен справочник \"Типы меню\". Анализ меню невозможен."_s });
}

} // namespace
