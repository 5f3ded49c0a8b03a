// The planned days of a menu type and the filling of a new plan-menu from another one.
#include "planmenu/PlanDays.h"
#include "planmenu/PlanMenuFill.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Covers creating the numbered days of a menu type and filling one plan-menu from another, by the
// rows left in the database, the prompts shown and the result flags. Creation takes the count from
// the caller or, when that is zero, from the user. Copying matches days by name and brings the
// dishes of each copied day along; filling puts a choice of the source in front of it. Answers
// must be queued before the call that uses them.
class PlanDaysTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &env.createDatabase();
        for (const char* table : { "type_menu", "days", "plan_menu" })
            exec(u"DELETE FROM "_s + QString::fromLatin1(table));
        // Types 1 and 2 share a status and type 3 has another, which decides what is offered as a
        // source for filling.
        exec(u"INSERT INTO type_menu (id, tname, status) VALUES (1, 'Основное', 2), (2, 'Щадящее', 2), "
             "(3, 'Диета 9', 1)"_s);
    }
    void exec(const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(Sql::execute(*db, sql, params)) << sql.toStdString();
    }
    QStringList days(qint64 menuType)
    {
        QStringList names;
        // Ordered by id, so the comparisons in the tests also check the order in which the days
        // were written.
        EXPECT_TRUE(Sql::forEachRow(*db, u"SELECT dname FROM days WHERE id_type_menu = ? ORDER BY id"_s, { menuType },
            [&](const QSqlQuery& q) { names.append(q.value(0).toString()); }));
        return names;
    }
    ScriptedPrompt& prompt() { return env.prompt(); }
    int value(const QString& sql)
    {
        auto q = Sql::select(*db, sql);
        // A failed query or an empty result gives -1, a value no count can take.
        return q && q->next() ? q->value(0).toInt() : -1;
    }

    TestEnvironment env;
    Database* db = nullptr;
};

TEST_F(PlanDaysTest, CreatesTheCycleOnlyForAMenuTypeWithoutDays)
{
    const PlanDaysResult seven = CreatePlanDays(env.session(), 1, 7);
    EXPECT_TRUE(seven.PlanDaysCreated);
    EXPECT_EQ(days(1),
        QStringList({ u"День 1"_s, u"День 2"_s, u"День 3"_s, u"День 4"_s, u"День 5"_s, u"День 6"_s, u"День 7"_s }));
    // Days already there: nothing asked or written, whatever the count.
    const PlanDaysResult again = CreatePlanDays(env.session(), 1, 0);
    // Both flags false means there was nothing to do, as opposed to a failure. A count of 0 would
    // normally bring up the question, so the existing days have to be looked at before the count.
    EXPECT_FALSE(again.PlanDaysCreated);
    EXPECT_FALSE(again.failed);
    EXPECT_EQ(days(1).size(), 7);
    EXPECT_TRUE(prompt().inputs.isEmpty());
}

TEST_F(PlanDaysTest, AsksForTheCountWhenNoneIsGiven)
{
    struct Case {
        std::optional<QString> answer;
        int days;
        bool warned;
    };
    // A text that is no count brings a warning, while an empty answer and Cancel end silently. The
    // no-break space in the second case groups digits and is passed over, giving 1000.
    const Case cases[] = {
        { u"10"_s, 10, false },
        { u"1\u00A0000"_s, 1000, false },
        // A fraction, a negative number or an exponent is no count of days: told, never rounded.
        { u"2,5"_s, 0, true },
        { u"0"_s, 0, true },
        { u"abc"_s, 0, true },
        { u"-3"_s, 0, true },
        { u"-0,4"_s, 0, true },
        { u"1e1"_s, 0, true },
        { u""_s, 0, false },
        { std::nullopt, 0, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer.value_or(u"<cancel>"_s).toStdString());
        // Days left by an earlier case would keep the call from asking at all.
        exec(u"DELETE FROM days"_s);
        // Cleared so that the single input and the messages checked below belong to this case
        // alone.
        prompt().messages.clear();
        prompt().inputs.clear();
        prompt().answerInput(c.answer);
        const PlanDaysResult result = CreatePlanDays(env.session(), 2, 0);
        EXPECT_EQ(result.PlanDaysCreated, c.days > 0);
        EXPECT_EQ(days(2).size(), c.days);
        ASSERT_EQ(prompt().inputs.size(), 1);
        EXPECT_EQ(prompt().inputs[0].text,
            u"Введите количество дней, на которое Вы будете составлять план-меню \"Щадящее\" (например, для "
            "10-дневного меню введите 10)."_s);
        EXPECT_TRUE(prompt().inputs[0].caption.endsWith(u"|10"_s));
        EXPECT_EQ(
            prompt().messageTexts(), c.warned ? QStringList { u"Не введено количество дней!"_s } : QStringList {});
    }
}

TEST_F(PlanDaysTest, RefusesAMenuTypeThatDoesNotExist)
{
    const PlanDaysResult result = CreatePlanDays(env.session(), 99, 5);
    // Set here, unlike for a menu type that already has its days, so a caller can tell the two
    // apart.
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(value(u"SELECT count(*) FROM days"_s), 0);
    EXPECT_EQ(prompt().messages.size(), 1);
}

TEST_F(PlanDaysTest, CopiesTheDaysAndDishesOfTheSourceLeavingOutNamesTheTargetHas)
{
    // The names differ only in case. SQLite's own case folding covers ASCII letters alone, so with
    // it these Cyrillic names would count as different.
    exec(u"INSERT INTO days (id, dname, id_type_menu) VALUES (11, 'День 1', 1), (12, 'День 2', 1), "
         "(13, 'день 2', 1), (21, 'ДЕНЬ 1', 2)"_s);
    // Only day 12 is copied, so cards 101 and 102 arrive, while 100 on day 11 and 103 on day 13
    // stay behind with their days.
    exec(u"INSERT INTO plan_menu (id_day, id_eating, id_card_recipes, id_type_meal) VALUES (11, 1, 100, 0), "
         "(12, 2, 101, 0), (12, 3, 102, 5), (13, 1, 103, 0)"_s);
    // This question comes once the copy is done, so answering No does not undo it and the result
    // still says copied.
    prompt().answer(Prompt::Answer::No, u"Копирование выполнено."_s);
    const PlanMenuFillResult copy = CopyPlanMenuContents(env.session(), 1, 2);
    EXPECT_TRUE(copy.copied);
    // "День 1" is in the target already; of the two "день 2" only the first is copied.
    EXPECT_EQ(days(2), QStringList({ u"ДЕНЬ 1"_s, u"День 2"_s }));
    // Joining through the target's days shows that the copied dishes hang on the new day and not
    // on day 12 of the source.
    auto q = Sql::select(*db,
        u"SELECT p.id_eating, p.id_card_recipes, p.id_type_meal FROM plan_menu p JOIN days d ON d.id = p.id_day "
        "WHERE d.id_type_menu = 2 ORDER BY p.id"_s);
    ASSERT_TRUE(q);
    QList<QList<int>> rows;
    while (q->next())
        rows.append({ q->value(0).toInt(), q->value(1).toInt(), q->value(2).toInt() });
    EXPECT_EQ(rows, (QList<QList<int>> { { 2, 101, 0 }, { 3, 102, 5 } }));
}

TEST_F(PlanDaysTest, FillsFromAChosenPlanMenuOfTheSameStatus)
{
    exec(u"INSERT INTO days (id, dname, id_type_menu) VALUES (11, 'День 1', 1), (12, 'День 2', 1)"_s);
    exec(u"INSERT INTO plan_menu (id_day, id_eating, id_card_recipes, id_type_meal) VALUES (12, 2, 101, 0)"_s);

    // Cancelling the choice ends without a message, whereas the -1 below, a choice confirmed with
    // nothing selected, is told to the user.
    prompt().answerChoice(std::nullopt);
    EXPECT_FALSE(FillPlanMenuFromOther(env.session(), 2).copied);
    // Only the menu type of the same status is offered, not the target itself.
    ASSERT_EQ(prompt().choices.size(), 1);
    EXPECT_EQ(prompt().choices[0].second, QList<qint64> { 1 });
    EXPECT_TRUE(prompt().messages.isEmpty());

    prompt().answerChoice(-1);
    EXPECT_FALSE(FillPlanMenuFromOther(env.session(), 2).copied);
    EXPECT_EQ(prompt().messageTexts(), QStringList { u"Не был выбран план-меню. Заполнение плана-меню невозможно."_s });

    prompt().answerChoice(1);
    prompt().answer(Prompt::Answer::Yes, u"Добавление (копирование) выполнено."_s);
    std::optional<WindowState> opened;
    // Stands in for opening a window and records which one was asked for; it stays empty if the
    // call opens none.
    env.session().OpenTableWindow = [&](WindowState code) { opened = code; };
    EXPECT_TRUE(FillPlanMenuFromOther(env.session(), 2).copied);
    // The target had no days of its own, so no name is left out and both are copied.
    EXPECT_EQ(days(2), QStringList({ u"День 1"_s, u"День 2"_s }));
    // Answering Yes to the closing question is what leads on to this window.
    EXPECT_EQ(opened, WindowState::EaterTypes);
}

TEST_F(PlanDaysTest, ASourceWithoutDaysCopiesNothing)
{
    // Type 3 exists but is given no days by the set-up, so the copy stops with a message before
    // anything is written.
    EXPECT_FALSE(CopyPlanMenuContents(env.session(), 3, 2).copied);
    EXPECT_EQ(prompt().messageTexts(),
        QStringList { u"У выбранного плана-меню не заполнены плановые дни. Копирование не возможно."_s });
}

// A window with no remembered menu type opens on the first one whose plan-menu has a dish: a diet with
// days but nothing planned is passed over.
TEST_F(PlanDaysTest, TheFirstFilledPlanMenuIsFound)
{
    exec(
        u"INSERT INTO days (id, dname, id_type_menu) VALUES (11, 'День 1', 1), (21, 'День 1', 2), (31, 'День 1', 3)"_s);
    // All three types have days, but none has a dish yet, so there is nothing to find.
    EXPECT_EQ(FirstPlannedMenuType(*db, { 2, 3, 1 }), std::nullopt);
    exec(u"INSERT INTO plan_menu (id_day, id_eating, id_card_recipes, id_type_meal) VALUES (11, 1, 100, 0), "
         "(31, 1, 100, 0)"_s);
    // The order of the list passed in decides, not the ids: types 1 and 3 both have a dish now,
    // and whichever is listed first is returned.
    EXPECT_EQ(FirstPlannedMenuType(*db, { 2, 3, 1 }), 3);
    EXPECT_EQ(FirstPlannedMenuType(*db, { 2, 1, 3 }), 1);
    // Only the listed types are considered, so the filled plan-menus of 1 and 3 do not help here.
    EXPECT_EQ(FirstPlannedMenuType(*db, { 2 }), std::nullopt);
}

} // namespace
