// The neighbouring planned days of a day around its cycle and the repetition checks of a dish.
#include "planmenu/DishRepetition.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the neighbour lookup and the repeat checks of a planned dish on a small database laid out
// anew for each test. The lookup turns a menu type and a day into four neighbouring day ids, and
// these feed the repeat check, asked here about card 5. The refusal check takes a whole placement
// instead and speaks through the session's prompt, so its test reads both the answer and the
// messages. The expected ids and names follow from the rows the set-up lays down.
class DishRepetitionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &env.createDatabase();
        // Emptying the tables first lets the fixed ids below be inserted whatever rows a new
        // database starts with.
        for (const char* table : { "type_menu", "days", "plan_menu", "card_recipes", "eating" })
            exec(u"DELETE FROM "_s + QString::fromLatin1(table));
        exec(u"INSERT INTO type_menu (id, tname, status) VALUES (1, 'Основное', 2), (2, 'Короткое', 2)"_s);
        // Ten days D1..D10 with ids 11..20; a two-day menu with ids 31, 32.
        for (int i = 1; i <= 10; ++i)
            exec(u"INSERT INTO days (id, dname, id_type_menu) VALUES (?, ?, 1)"_s, { 10 + i, u"День %1"_s.arg(i) });
        // The names repeat those of the first menu, so only id_type_menu tells the two cycles
        // apart.
        exec(u"INSERT INTO days (id, dname, id_type_menu) VALUES (31, 'День 1', 2), (32, 'День 2', 2)"_s);
        exec(u"INSERT INTO card_recipes (id, cname) VALUES (5, 'Каша'), (6, 'Суп')"_s);
        exec(u"INSERT INTO eating (id, ename) VALUES (1, 'Завтрак'), (2, 'Обед')"_s);
    }
    void exec(const QString& sql, const QVariantList& params = {})
    {
        // ASSERT_TRUE returns from this helper alone: after a failed statement the test is marked
        // failed, but its body runs on.
        ASSERT_TRUE(Sql::execute(*db, sql, params)) << sql.toStdString();
    }
    qint64 plan(qint64 day, qint64 card, qint64 meal = 1)
    {
        exec(u"INSERT INTO plan_menu (id_day, id_card_recipes, id_eating) VALUES (?, ?, ?)"_s, { day, card, meal });
        // Has to follow the insert directly, as another insert in between would change the id
        // returned.
        return Sql::lastInsertId(*db);
    }
    // Finds the neighbours first and hands them to the check. An empty result stands for a failure
    // and is kept apart from false, which means no repeat.
    std::optional<bool> repeats(qint64 menu, qint64 day, bool noExclusion = true, bool rowSaved = false, qint64 row = 0)
    {
        const auto days = FindAdjacentDays(*db, menu, day);
        if (!days)
            return std::nullopt;
        return DishOnAdjacentDays(*db, menu, *days, 5, day, noExclusion, rowSaved, row);
    }

    TestEnvironment env;
    Database* db = nullptr;
};

TEST_F(DishRepetitionTest, NeighboursWrapAroundTheCycle)
{
    // Day 11 is the first of ten, so two steps back wrap to 20 and 19, while the next two are
    // simply 12 and 13.
    struct Case {
        qint64 menu, day;
        AdjacentDays expected; // previous pair, then next: {PrevDay2, PrevDay, NextDay, NextDay2}
    } cases[] = {
        { 1, 11, { 20, 19, 12, 13 } }, // the first day: the last two before it
        { 1, 12, { 11, 20, 13, 14 } }, { 1, 15, { 13, 14, 16, 17 } },
        { 1, 19, { 17, 18, 20, 11 } }, // next: the last day, then the first
        { 1, 20, { 18, 19, 11, 12 } }, { 1, 0, { 11, 12, 19, 20 } }, // no day: the ends of the cycle
        { 2, 31, { 32, 31, 32, 31 } }, // two days: each pair holds both
    };
    for (const Case& c : cases) {
        const auto d = FindAdjacentDays(*db, c.menu, c.day);
        ASSERT_TRUE(d.has_value());
        // By value: std::minmax hands back references, here to the lambda's own parameters.
        const auto pair = [](qint64 a, qint64 b) { return std::pair<qint64, qint64>(std::minmax(a, b)); };
        // Order within a pair is not checked: day 12 lists its previous pair as 11, 20, and 20, 11
        // would pass as well.
        EXPECT_EQ(pair(d->PrevDay2Id, d->PrevDayId), pair(c.expected.PrevDay2Id, c.expected.PrevDayId)) << c.day;
        EXPECT_EQ(pair(d->NextDayId, d->NextDay2Id), pair(c.expected.NextDayId, c.expected.NextDay2Id)) << c.day;
    }
}

TEST_F(DishRepetitionTest, ADishRepeatsTwoDaysAroundAcrossTheCycleEnd)
{
    // For target 15 the days that count are 13, 14, 15, 16 and 17, so a dish on 12 is no repeat.
    // For target 19 the next two are 20 and 11, so a dish on 11 is one.
    struct Case {
        const char* name;
        qint64 plannedOn, target;
        bool repeats;
    } cases[] = {
        { "two days before", 13, 15, true },
        { "three days before", 12, 15, false },
        { "the last day before the first", 20, 11, true },
        { "the first day after the last", 11, 20, true },
        { "the second day after the ninth", 11, 19, true },
        { "the same day", 15, 15, true },
    };
    for (const Case& c : cases) {
        // Without this the dish of an earlier case would still be planned and could turn a false
        // into true.
        exec(u"DELETE FROM plan_menu"_s);
        plan(c.plannedOn, 5);
        plan(c.plannedOn, 6);
        EXPECT_EQ(repeats(1, c.target), c.repeats) << c.name;
    }
    // A dish of the other menu type on the same days does not count.
    exec(u"DELETE FROM plan_menu"_s);
    plan(31, 5);
    EXPECT_EQ(repeats(1, 11), false);
}

TEST_F(DishRepetitionTest, TheRowBeingEditedAndTheSavedRowDoNotCountAgainstThemselves)
{
    const qint64 row = plan(15, 5);
    EXPECT_EQ(repeats(1, 15, true), true);
    // Naming the row and switching noExclusion off takes it out of the count, and nothing else
    // holds card 5.
    EXPECT_EQ(repeats(1, 15, false, false, row), false);
    // The analysis: once on its own day is no repeat, twice is.
    EXPECT_EQ(repeats(1, 15, true, true), false);
    // The second row stands in another meal of the same day, so a saved row excuses one placing,
    // not two.
    plan(15, 5, 2);
    EXPECT_EQ(repeats(1, 15, true, true), true);
}

TEST_F(DishRepetitionTest, ADishTwiceInItsMealOrDayIsRefused)
{
    const qint64 row = plan(15, 5, 1);
    // The dish stands in meal 1 of day 15. Asked for meal 2 it is allowed by meals but refused by
    // categories, where the whole day counts. A row id leaves that row out, unless the placement
    // is a copy, which would add a second one.
    struct Case {
        const char* name;
        DishPlacement placement;
        DishInDayAnswer answer;
    } cases[] = {
        { "another meal by meals", { 15, 5, 2, MenuComposition::ByMeals, false, 0 }, DishInDayAnswer::Allowed },
        { "the same meal", { 15, 5, 1, MenuComposition::ByMeals, false, 0 }, DishInDayAnswer::Refused },
        { "the day by categories", { 15, 5, 2, MenuComposition::ByDishCategories, false, 0 },
            DishInDayAnswer::Refused },
        { "its own row edited", { 15, 5, 1, MenuComposition::ByMeals, false, row }, DishInDayAnswer::Allowed },
        { "a copy of its own row", { 15, 5, 1, MenuComposition::ByMeals, true, row }, DishInDayAnswer::Refused },
        { "another day", { 16, 5, 1, MenuComposition::ByMeals, false, 0 }, DishInDayAnswer::Allowed },
    };
    for (const Case& c : cases)
        EXPECT_EQ(CheckDishInDay(env.session(), c.placement), c.answer) << c.name;
    const QStringList texts = env.prompt().messageTexts();
    // One message for each of the three refusals; the allowed placements say nothing.
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(
        texts.at(0), u"Выполнение операции невозможно. Блюдо \"Каша\" для Завтрака в дне \"День 5\" уже добавлено."_s);
    // Without meals the text has no meal part.
    EXPECT_EQ(texts.at(1), u"Выполнение операции невозможно. Блюдо \"Каша\"  в дне \"День 5\" уже добавлено."_s);
}

TEST_F(DishRepetitionTest, AFailedCountIsReportedNotReadAsNoRepetition)
{
    // With the table renamed, queries that read plan_menu fail, which must not look like a count
    // of zero.
    exec(u"ALTER TABLE plan_menu RENAME TO plan_menu_gone"_s);
    EXPECT_EQ(CheckDishInDay(env.session(), { 15, 5, 1, MenuComposition::ByMeals, false, 0 }), DishInDayAnswer::Failed);
    EXPECT_EQ(env.prompt().messages.size(), 1);
    EXPECT_EQ(repeats(1, 15), std::nullopt);
}

TEST_F(DishRepetitionTest, TheDayAtAnOffsetDoesNotWrap)
{
    // Zero means no such day. From 18, two steps reach 20, the last day, and three run past it.
    // Day 31 belongs to the other menu type than the one passed, and a negative offset finds
    // nothing.
    struct Case {
        qint64 day, offset, expected;
    } cases[] = { { 11, 0, 11 }, { 13, 4, 17 }, { 18, 3, 0 }, { 18, 2, 20 }, { 31, 1, 0 }, { 15, -1, 0 } };
    for (const Case& c : cases)
        EXPECT_EQ(PlanDayAtOffset(*db, c.day, c.offset, 1), c.expected) << c.day << "+" << c.offset;
}

} // namespace
