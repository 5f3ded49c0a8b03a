// Changes of a plan-menu on the standard data database: adding a dish through the picker's save,
// moving, deleting and copying dishes, deleting a plan-menu; each change all or nothing.
#include "planmenu/PlanMenuEdit.h"
#include "planmenu/DishPicker.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/StandardDatabase.h"
#include "support/TestEnvironment.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Checks that changes to a plan-menu write the rows they should, refuse bad input and leave
// nothing half done. The fixture opens the standard database through its test environment and
// looks up one plan-menu, two of its days and two meals by name, which the tests then use as ids.
// Tests queue answers on the prompt before calling a change that asks a question, and read the
// messages, statuses and choices it recorded afterwards. Many compare snapshots of plan_menu taken
// before and after, so a stray write to a row the test never names is caught too.
class PlanMenuEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &OpenStandardDatabase(env);
        menu = id(u"SELECT id FROM type_menu WHERE tname = 'ОВД'"_s);
        day1 = id(u"SELECT id FROM days WHERE id_type_menu = ? AND dname = 'День 1'"_s, { menu });
        day2 = id(u"SELECT id FROM days WHERE id_type_menu = ? AND dname = 'День 2'"_s, { menu });
        breakfast = id(u"SELECT id FROM eating WHERE ename = 'Завтрак'"_s);
        lunch = id(u"SELECT id FROM eating WHERE ename = 'Обед'"_s);
        // One product checks all five ids: id() gives 0 for a name it does not find, and a single
        // 0 makes the product 0. A fatal failure in SetUp keeps the test body from running with
        // useless ids.
        ASSERT_GT(menu * day1 * day2 * breakfast * lunch, 0);
    }
    // Gives the first column of the first row, or 0 when the query fails, finds no row or reads
    // NULL. A check that expects 0, such as a count, therefore cannot tell an empty result from a
    // failed query.
    qint64 id(const QString& sql, const QVariantList& params = {})
    {
        auto q = Sql::select(*db, sql, params);
        return q && q->next() ? q->value(0).toLongLong() : 0;
    }
    // ASSERT_TRUE leaves only this helper, not the calling test: after a failed statement the test
    // is marked as failed but goes on.
    void exec(const QString& sql, const QVariantList& params = {})
    {
        ASSERT_TRUE(Sql::execute(*db, sql, params)) << sql.toStdString();
    }
    // Every plan_menu row as "id:day:meal:category:dish", in id order.
    QStringList plan()
    {
        QStringList rows;
        EXPECT_TRUE(Sql::forEachRow(*db,
            u"SELECT id, id_day, ifnull(id_eating, ''), ifnull(id_type_meal, ''), id_card_recipes FROM plan_menu "
            "ORDER BY id"_s,
            {}, [&](const QSqlQuery& q) {
                rows.append(u"%1:%2:%3:%4:%5"_s.arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                    q.value(3).toString(), q.value(4).toString()));
            }));
        return rows;
    }
    QList<PlanDishRow> dishes(qint64 day)
    {
        const auto rows = PlanMenuDayDishes(*db, day, MenuComposition::ByMeals);
        EXPECT_TRUE(rows.has_value());
        return rows.value_or(QList<PlanDishRow>());
    }
    // "meal:dish" of the rows of a day after the row `after`, in id order.
    QStringList contents(qint64 day, qint64 after)
    {
        QStringList rows;
        EXPECT_TRUE(Sql::forEachRow(*db,
            u"SELECT id_eating, id_card_recipes FROM plan_menu WHERE id_day = ? AND id > ? ORDER BY id"_s,
            { day, after },
            [&](const QSqlQuery& q) { rows.append(q.value(0).toString() + u':' + q.value(1).toString()); }));
        return rows;
    }
    qint64 card(const QString& name) { return id(u"SELECT id FROM card_recipes WHERE cname = ?"_s, { name }); }

    TestEnvironment env;
    Database* db = nullptr;
    // Until SetUp fills them these hold 0, the same value id() gives for a missing row.
    qint64 menu = 0, day1 = 0, day2 = 0, breakfast = 0, lunch = 0;
};

TEST_F(PlanMenuEditTest, TheDayListsItsDishesByMealInPlanOrder)
{
    const auto days = PlanMenuDays(*db, menu);
    ASSERT_TRUE(days.has_value());
    ASSERT_GE(days->size(), 2);
    EXPECT_EQ(days->at(0).name, u"День 1"_s);
    const QList<PlanDishRow> rows = dishes(day1);
    ASSERT_FALSE(rows.isEmpty());
    EXPECT_EQ(rows.first().group, u"Завтрак"_s);
    // Meals in id order, rows in id order within a meal.
    for (qsizetype i = 1; i < rows.size(); ++i) {
        // The meals are read back from plan_menu by row id, so the order is checked on the stored
        // meal ids and not on the group captions.
        const qint64 mealBefore = id(u"SELECT id_eating FROM plan_menu WHERE id = ?"_s, { rows.at(i - 1).id });
        const qint64 meal = id(u"SELECT id_eating FROM plan_menu WHERE id = ?"_s, { rows.at(i).id });
        EXPECT_TRUE(mealBefore < meal || (mealBefore == meal && rows.at(i - 1).id < rows.at(i).id)) << i;
    }
}

TEST_F(PlanMenuEditTest, ThePickerAddsADishWithItsOutputAndRefusesItTwiceInAMeal)
{
    const qint64 apple = card(u"Яблоко свежее"_s);
    const qint64 eaters = id(u"SELECT id FROM type_eating WHERE id_type_menu = ? ORDER BY id"_s, { menu });
    ASSERT_GT(apple * eaters, 0);
    // With any earlier output of this dish for these eaters removed, the 180 found further down
    // can only come from the save.
    exec(u"DELETE FROM output WHERE id_card_recipe = ? AND id_type_eating = ?"_s, { apple, eaters });
    DishPickerRequest request;
    request.AnalysisMenuType = menu;
    request.PlanCellEaterType = eaters;
    // The flag is off for every save in this test, so the refusal of the second one does not
    // depend on it being set.
    request.PlanCellRepeatCheck = false;
    PickerChoice choice { apple, day1, breakfast, QString(), u"180"_s };
    // The output typed and not applied with "Изменить" is kept all the same.
    const PickerOkOutcome saved = DishPickerOk(env.session(), request, choice);
    ASSERT_TRUE(saved.result.DialogResult) << env.prompt().messageTexts().join(u'\n').toStdString();
    EXPECT_TRUE(saved.close);
    EXPECT_EQ(id(u"SELECT id_card_recipes FROM plan_menu WHERE id = ? AND id_day = ? AND id_eating = ?"_s,
                  { saved.result.PlanCellRowId, day1, breakfast }),
        apple);
    EXPECT_EQ(
        id(u"SELECT output1 FROM output WHERE id_card_recipe = ? AND id_type_eating = ?"_s, { apple, eaters }), 180);
    const QList<PlanDishRow> rows = dishes(day1);
    EXPECT_TRUE(std::any_of(
        rows.cbegin(), rows.cend(), [&](const PlanDishRow& r) { return r.id == saved.result.PlanCellRowId; }));

    // Taken after the first save, so it already holds the new row; the refused save must add
    // nothing to it.
    const QStringList before = plan();
    const PickerOkOutcome twice = DishPickerOk(env.session(), request, choice);
    EXPECT_FALSE(twice.result.DialogResult);
    EXPECT_EQ(twice.focus, PickerFocus::Meal);
    EXPECT_EQ(env.prompt().messages.last().text,
        u"Выполнение операции невозможно. Блюдо \"Яблоко свежее\" для Завтрака в дне \"День 1\" уже добавлено."_s);
    EXPECT_EQ(plan(), before);
    // Another meal of the same day takes it.
    choice.meal = lunch;
    // Only the meal differs from the refused choice: the same dish is barred per meal of a day,
    // not for the whole day.
    EXPECT_TRUE(DishPickerOk(env.session(), request, choice).result.DialogResult);
}

TEST_F(PlanMenuEditTest, ThePickerRefusesWhatIsMissingOrUnreadable)
{
    // Each case spoils one field and fills the others it needs, so the focus and the message point
    // to that field alone.
    struct Case {
        const char* name;
        PickerChoice choice;
        PickerFocus focus;
        QString message;
    } cases[] = {
        { "no dish", { std::nullopt, day1, breakfast, {}, {} }, PickerFocus::DishList,
            u"Таблица \"Выбранное блюдо\" не заполнена. Выделите необходимую технологическую карту в списке блюд и "
            "нажмите \"Выбрать\"."_s },
        { "no day", { card(u"Кефир"_s), std::nullopt, breakfast, {}, {} }, PickerFocus::Day,
            u"Необходимо обязательно выбрать день."_s },
        { "no meal", { card(u"Кефир"_s), day1, std::nullopt, {}, {} }, PickerFocus::Meal,
            u"Необходимо обязательно выбрать прием пищи."_s },
        { "negative output", { card(u"Кефир"_s), day1, breakfast, {}, u"-5"_s }, PickerFocus::Output,
            u"Вы ввели отрицательное значение! Измените значение."_s },
        { "letters", { card(u"Кефир"_s), day1, breakfast, {}, u"сто"_s }, PickerFocus::Output,
            u"Введите целое число. Здесь можно вводить только цифры!"_s },
    };
    DishPickerRequest request;
    request.AnalysisMenuType = menu;
    request.PlanCellEaterType = id(u"SELECT id FROM type_eating WHERE id_type_menu = ?"_s, { menu });
    const QStringList before = plan();
    for (const Case& c : cases) {
        const PickerOkOutcome outcome = DishPickerOk(env.session(), request, c.choice);
        EXPECT_FALSE(outcome.close) << c.name;
        EXPECT_EQ(outcome.focus, c.focus) << c.name;
        EXPECT_EQ(env.prompt().messages.last().text, c.message) << c.name;
    }
    // One comparison after the loop covers all the cases: a row added by any of them would still
    // be there.
    EXPECT_EQ(plan(), before);
}

// The rows keep their ids, and with them their places in the list, while the dishes change over.
// If rows 1 and 2 hold dishes A and B, they hold B and A after the move.
TEST_F(PlanMenuEditTest, AMoveExchangesTwoRowsAndASecondMoveRestoresThem)
{
    const QList<PlanDishRow> rows = dishes(day1);
    ASSERT_GE(rows.size(), 2);
    const QStringList before = plan();
    ASSERT_TRUE(MovePlanMenuDish(env.session(), rows.at(0).id, rows.at(1).id));
    const QList<PlanDishRow> moved = dishes(day1);
    EXPECT_EQ(moved.at(0).id, rows.at(0).id);
    EXPECT_EQ(moved.at(0).card, rows.at(1).card);
    EXPECT_EQ(moved.at(1).card, rows.at(0).card);
    // The arguments come in reverse order, as for a move in the other direction. The full snapshot
    // then shows that the meal and category of each row are back as well, not just the dish.
    ASSERT_TRUE(MovePlanMenuDish(env.session(), rows.at(1).id, rows.at(0).id));
    EXPECT_EQ(plan(), before);
    // No scratch table is left in the file.
    EXPECT_EQ(id(u"SELECT count(*) FROM sqlite_master WHERE name = 'strelk'"_s), 0);
}

TEST_F(PlanMenuEditTest, CopyingADayAddsItsDishesAfterTheTargetsOwn)
{
    const QList<PlanDishRow> source = dishes(day1);
    const qsizetype target = dishes(day2).size();
    // The highest id of the whole table, not just of the target day, noted before the copy: rows
    // of day 2 above it are the ones the copy inserted.
    const qint64 last = id(u"SELECT max(id) FROM plan_menu"_s);
    // The answers are queued in the order the copy asks: first the target plan-menu, then the day
    // within it. Swapped, a day id would answer the question about the plan-menu.
    env.prompt().answerChoice(menu);
    env.prompt().answerChoice(day2);
    const CopyDayOutcome outcome = PMCopyDay(env.session(), menu, day1);
    ASSERT_TRUE(outcome.copied);
    EXPECT_EQ(outcome.targetMenuType, menu);
    EXPECT_EQ(outcome.targetDay, day2);
    EXPECT_EQ(dishes(day2).size(), target + source.size());
    // The copied rows follow the target's own, each with its meal and dish, in the source's order.
    EXPECT_EQ(contents(day2, last), contents(day1, 0));
    // The second list offered the target's days but the source.
    ASSERT_EQ(env.prompt().choices.size(), 2);
    EXPECT_FALSE(env.prompt().choices.at(1).second.contains(day1));
    EXPECT_TRUE(env.prompt().choices.at(1).second.contains(day2));
}

// Calls the copy directly, without the two questions. The last count takes in the whole target
// day, so it would exceed the number copied if one of day 2's own rows had no meal.
TEST_F(PlanMenuEditTest, CopyingBetweenMenusByCategoriesCarriesNoMeal)
{
    const auto copied = CopyPlanDay(*db, day1, day2, MenuComposition::ByDishCategories);
    ASSERT_TRUE(copied.has_value());
    EXPECT_EQ(*copied, dishes(day1).size());
    EXPECT_EQ(id(u"SELECT count(*) FROM plan_menu WHERE id_day = ? AND id_eating IS NULL"_s, { day2 }), *copied);
}

TEST_F(PlanMenuEditTest, DeletingAfterTheQuestion)
{
    const QList<PlanDishRow> rows = dishes(day1);
    ASSERT_GE(rows.size(), 3);
    // No keeps everything.
    env.prompt().answer(Prompt::Answer::No, u"Удалить выделенные строки?"_s);
    EXPECT_FALSE(DeleteSelectedDishes(env.session(), { rows.at(0).id, rows.at(1).id }).asked);
    EXPECT_EQ(dishes(day1).size(), rows.size());

    env.prompt().answer(Prompt::Answer::Yes, u"Удалить выделенную строку?"_s);
    const DeleteOutcome one = DeleteSelectedDishes(env.session(), { rows.at(0).id });
    EXPECT_EQ(one.deleted, 1);
    EXPECT_EQ(env.prompt().statuses.last(), u"Удалено строк: 1"_s);
    EXPECT_EQ(dishes(day1).size(), rows.size() - 1);

    // The day list deletes the dishes of its day only; the day stays.
    const qsizetype second = dishes(day2).size();
    env.prompt().answer(Prompt::Answer::Yes, u"Удалить все блюда из выбранного дня?"_s);
    // One dish fewer than at the start, because the single deletion above has already taken one
    // from this day.
    EXPECT_EQ(DeleteSelectedDaysDishes(env.session(), { day1 }).deleted, rows.size() - 1);
    EXPECT_TRUE(dishes(day1).isEmpty());
    EXPECT_EQ(dishes(day2).size(), second);
    EXPECT_EQ(id(u"SELECT count(*) FROM days WHERE id = ?"_s, { day1 }), 1);
}

TEST_F(PlanMenuEditTest, DeletingAPlanMenuKeepsItsDaysAndOtherPlanMenus)
{
    // After the deletion the total of plan_menu must equal this count, which catches both rows
    // left behind and rows of other plan-menus lost. The join skips rows whose day does not exist,
    // so the comparison also relies on there being none.
    const qint64 others = id(u"SELECT count(*) FROM plan_menu AS p JOIN days AS d ON d.id = p.id_day "
                             "WHERE d.id_type_menu <> ?"_s,
        { menu });
    const qint64 days = id(u"SELECT count(*) FROM days WHERE id_type_menu = ?"_s, { menu });
    // This question is confirmed with Ok, whereas the deletions of rows and of days' dishes take
    // Yes.
    env.prompt().answer(Prompt::Answer::Ok, u"Удалить план-меню \"ОВД\" полностью?"_s);
    ASSERT_TRUE(PMDeleteAll(env.session(), menu, u"ОВД"_s));
    EXPECT_EQ(id(u"SELECT count(*) FROM plan_menu AS p JOIN days AS d ON d.id = p.id_day WHERE d.id_type_menu = ?"_s,
                  { menu }),
        0);
    EXPECT_EQ(id(u"SELECT count(*) FROM plan_menu"_s), others);
    EXPECT_EQ(id(u"SELECT count(*) FROM days WHERE id_type_menu = ?"_s, { menu }), days);
    // Nothing left: the refusal, and no question.
    EXPECT_FALSE(PMDeleteAll(env.session(), menu, u"ОВД"_s));
    EXPECT_EQ(env.prompt().messages.last().text, u"Невозможно выполнить операцию. Нет данных в выбранном план-меню."_s);
}

// Runs each kind of change with its second row write made to fail. That needs changes that touch
// at least two rows, hence the check on the size of the day.
TEST_F(PlanMenuEditTest, AFailedChangeLeavesThePlanAsItWasAndIsReported)
{
    const QList<PlanDishRow> rows = dishes(day1);
    ASSERT_GE(rows.size(), 2);
    struct Case {
        const char* name;
        const char* trigger; // the statement that fails
        // Gives true when the change reports success, whichever way it does so: a plain bool, a
        // `failed` flag or an optional with a value.
        std::function<bool()> change;
    };
    // The lambdas hold references and run later, in the loop. The row ids taken above stay valid
    // from case to case only because each failed change must leave the plan as it was.
    const std::vector<Case> cases = {
        { "move", "UPDATE", [&] { return MovePlanMenuDish(env.session(), rows.at(0).id, rows.at(1).id); } },
        { "delete rows", "DELETE",
            [&] {
                env.prompt().answer(Prompt::Answer::Yes);
                return !DeleteSelectedDishes(env.session(), { rows.at(0).id, rows.at(1).id }).failed;
            } },
        { "delete days", "DELETE",
            [&] {
                env.prompt().answer(Prompt::Answer::Yes);
                return !DeleteSelectedDaysDishes(env.session(), { day1, day2 }).failed;
            } },
        { "copy a day", "INSERT", [&] { return CopyPlanDay(*db, day1, day2, MenuComposition::ByMeals).has_value(); } },
        { "delete a plan-menu", "DELETE",
            [&] {
                env.prompt().answer(Prompt::Answer::Ok);
                return PMDeleteAll(env.session(), menu, u"ОВД"_s);
            } },
    };
    // One snapshot serves all the cases, since each must return the plan to this state before the
    // next begins.
    const QStringList before = plan();
    for (const Case& c : cases) {
        // The second row written fails, so a change without a transaction would leave the first.
        exec(u"CREATE TRIGGER fail_second BEFORE %1 ON plan_menu WHEN (SELECT count(*) FROM fail_count) > 0 "
             "BEGIN SELECT RAISE(ABORT, 'test failure'); END"_s.arg(QLatin1String(c.trigger)));
        exec(u"CREATE TABLE fail_count (n)"_s);
        exec(u"CREATE TRIGGER count_first AFTER %1 ON plan_menu BEGIN INSERT INTO fail_count VALUES (1); END"_s.arg(
            QLatin1String(c.trigger)));
        EXPECT_FALSE(c.change()) << c.name;
        // The triggers go before the table they use: with one left behind, the next write to
        // plan_menu would fail on the missing fail_count. Dropping all three also lets the next
        // case create them under the same names.
        exec(u"DROP TRIGGER fail_second"_s);
        exec(u"DROP TRIGGER count_first"_s);
        exec(u"DROP TABLE fail_count"_s);
        EXPECT_EQ(plan(), before) << c.name;
    }
    // Each failure was reported; none as a success.
    EXPECT_FALSE(env.prompt().statuses.contains(u"Удаление выполнено"_s));
    EXPECT_TRUE(env.prompt().statuses.contains(u"Строка не удалена."_s));
}

} // namespace
