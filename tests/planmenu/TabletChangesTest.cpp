// Pasting, moving and deleting from the tablet's cells, each checked in the database.
#include "planmenu/PlanMenuTablet.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/PlanMenuFixture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace PlanMenuFixture;

namespace {

class TabletChangesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &env.createDatabase();
        fill(*db);
    }
    // "day:meal:dish" of every plan_menu row, in id order.
    QStringList plan()
    {
        QStringList rows;
        EXPECT_TRUE(Sql::forEachRow(*db, u"SELECT id_day, id_eating, id_card_recipes FROM plan_menu ORDER BY id"_s, {},
            [&](const QSqlQuery& q) {
                rows.append(u"%1:%2:%3"_s.arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString()));
            }));
        return rows;
    }
    static QStringList original()
    {
        return { u"11:1:31"_s, u"11:1:33"_s, u"11:2:32"_s, u"11:2:33"_s, u"12:1:31"_s, u"12:2:32"_s };
    }

    TestEnvironment env;
    Database* db = nullptr;
    const TabletCellIds porridgeDay1 { Porridge, Breakfast, Day1, 101 };
};

TEST_F(TabletChangesTest, ACopiedDishIsPastedOnceIntoItsTargetDayAndMeal)
{
    // Onto the title of day 3 it keeps its meal; pasted there again it is refused, checked for the
    // meal it would be written with.
    const TabletChange first = PasteCopiedCell(env.session(), Menu, porridgeDay1, { 0, 0, Day3, 0 }, false);
    EXPECT_TRUE(first.written);
    EXPECT_EQ(plan(), original() << u"13:1:31"_s);
    EXPECT_EQ(first.planRow, Sql::lastInsertId(*db));
    const TabletChange again = PasteCopiedCell(env.session(), Menu, porridgeDay1, { 0, 0, Day3, 0 }, false);
    EXPECT_FALSE(again.written);
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_TRUE(env.prompt().messages.at(0).text.contains(u"уже добавлено"_s));
    EXPECT_EQ(plan().size(), 7);
    // The separator column decodes to no day: refused, nothing written.
    EXPECT_FALSE(PasteCopiedCell(env.session(), Menu, porridgeDay1, { 0, Breakfast, 0, 0 }, false).written);
    EXPECT_TRUE(env.prompt().messages.last().text.contains(u"Выберите ячейку с блюдом"_s));
    EXPECT_EQ(plan().size(), 7);
}

TEST_F(TabletChangesTest, TheRepetitionQuestionDecidesAPasteNearTheSameDish)
{
    // The porridge into day 1's lunch: it stands in day 1 already, so the question comes.
    const TabletCellIds lunchDay1 { 0, Lunch, Day1, 0 };
    env.prompt().answer(Prompt::Answer::No, u"Все равно добавить?"_s);
    EXPECT_FALSE(PasteCopiedCell(env.session(), Menu, porridgeDay1, lunchDay1, true).written);
    EXPECT_EQ(plan(), original());
    env.prompt().answer(Prompt::Answer::Yes, u"Все равно добавить?"_s);
    EXPECT_TRUE(PasteCopiedCell(env.session(), Menu, porridgeDay1, lunchDay1, true).written);
    EXPECT_EQ(plan(), original() << u"11:2:31"_s);
}

TEST_F(TabletChangesTest, AMealOrADayIsPastedWithAllItsDishes)
{
    struct Case {
        TabletCellIds source, target;
        QStringList added;
        int firstAdded; // the row the cursor goes to, counted among the added rows
    } cases[] = {
        { { 0, Breakfast, Day1, 0 }, { 0, Lunch, Day3, 0 }, { u"13:2:31"_s, u"13:2:33"_s }, 0 },
        // Onto a day's title a meal keeps its own meal; the cursor finds no meal there.
        { { 0, Breakfast, Day1, 0 }, { 0, 0, Day3, 0 }, { u"13:1:31"_s, u"13:1:33"_s }, -1 },
        { { 0, 0, Day1, 0 }, { 0, 0, Day3, 0 }, { u"13:1:31"_s, u"13:1:33"_s, u"13:2:32"_s, u"13:2:33"_s }, 0 },
    };
    for (const Case& c : cases) {
        fill(*db);
        const TabletChange change = PasteCopiedCell(env.session(), Menu, c.source, c.target, true);
        EXPECT_TRUE(change.written);
        EXPECT_EQ(plan(), original() + c.added);
        const qint64 first = Sql::lastInsertId(*db) - c.added.size() + 1;
        EXPECT_EQ(change.planRow, c.firstAdded < 0 ? 0 : first + c.firstAdded);
    }
    EXPECT_TRUE(env.prompt().questions.isEmpty());
}

TEST_F(TabletChangesTest, ADraggedDishMovesOrExchangesPlacesWithAnEarlierDish)
{
    struct Case {
        TabletCellIds source, target;
        bool written;
        QStringList after;
        qint64 planRow;
    } cases[] = {
        // The soup of day 2 onto an empty breakfast cell of day 3.
        { { Soup, Lunch, Day2, 106 }, { 0, Breakfast, Day3, 0 }, true,
            { u"11:1:31"_s, u"11:1:33"_s, u"11:2:32"_s, u"11:2:33"_s, u"12:1:31"_s, u"13:1:32"_s }, 106 },
        // The compote of day 1's lunch onto the soup before it: they exchange places.
        { { Compote, Lunch, Day1, 104 }, { Soup, Lunch, Day1, 103 }, true,
            { u"11:1:31"_s, u"11:1:33"_s, u"11:2:33"_s, u"11:2:32"_s, u"12:1:31"_s, u"12:2:32"_s }, 103 },
        // Onto the separator column, onto itself, or where the dish stands already: nothing.
        { { Soup, Lunch, Day2, 106 }, { 0, 0, 0, 0 }, false, original(), 0 },
        { { Soup, Lunch, Day2, 106 }, { Soup, Lunch, Day2, 106 }, false, original(), 0 },
        { { Porridge, Breakfast, Day2, 105 }, { 0, Breakfast, Day1, 0 }, false, original(), 0 },
    };
    for (const Case& c : cases) {
        fill(*db);
        const TabletChange change = MoveTabletDish(env.session(), Menu, c.source, c.target, false, false);
        EXPECT_EQ(change.written, c.written);
        EXPECT_EQ(plan(), c.after);
        EXPECT_EQ(change.planRow, c.written ? c.planRow : 0);
    }
}

TEST_F(TabletChangesTest, ACellIsDeletedAfterTheQuestionByItsScope)
{
    struct Case {
        TabletCellIds cell;
        QString text;
        QString question;
        QStringList after;
    } cases[] = {
        { porridgeDay1, u"Каша - 1"_s, u"Удалить выбранное блюдо?"_s,
            { u"11:1:33"_s, u"11:2:32"_s, u"11:2:33"_s, u"12:1:31"_s, u"12:2:32"_s } },
        { { 0, Lunch, Day1, 0 }, u"Обед"_s, u"Удалить все блюда из выбранного приема пищи?"_s,
            { u"11:1:31"_s, u"11:1:33"_s, u"12:1:31"_s, u"12:2:32"_s } },
        { { 0, 0, Day1, 0 }, u"День 1"_s, u"Удалить все блюда из выбранного дня?"_s, { u"12:1:31"_s, u"12:2:32"_s } },
    };
    for (const Case& c : cases) {
        fill(*db);
        env.prompt().answer(Prompt::Answer::Yes, c.question);
        EXPECT_TRUE(PMDeleteCell(env.session(), c.cell, c.text));
        EXPECT_EQ(plan(), c.after);
        EXPECT_EQ(env.prompt().statuses.last(), u"Удаление выполнено"_s);
    }
    fill(*db);
    // A footer cannot be deleted.
    EXPECT_FALSE(PMDeleteCell(env.session(), { 0, Lunch, Day1, 0 }, u"Суммарный объем (100г)"_s));
    EXPECT_EQ(plan(), original());
}

} // namespace
