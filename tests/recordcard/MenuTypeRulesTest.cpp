// Menu types (35), planned days (31) and the diet links of a dish (43).
#include "recordcard/DishRuleFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Seeds one ordinary menu type with two planned days and two diet types, then drives the record
// rules by hand. A card is loaded, its fields are changed, and run() takes the rule steps in the
// order of a save, while the test itself writes the type_menu row between them. Answers to the
// expected questions are queued beforehand, and the outcome is judged by the rows left in the
// tables and by the prompts shown.
class MenuTypeRulesTest : public DishRuleFixture {
protected:
    void SetUp() override
    {
        DishRuleFixture::SetUp();
        // Menus by meals are switched on.
        exec(u"INSERT INTO inf (idlu, eatings) VALUES (1, -1)"_s);
        // Status 2 plans by meals and status 1 by categories. A status_diet of -1 marks a diet, so
        // types 2 and 3 get a box on the diet card and type 1 does not.
        exec(u"INSERT INTO type_menu (id, tname, status, status_diet) VALUES (1, 'Основное', 2, 0), "
             "(2, 'Диета 5', 1, -1), (3, 'Диета 9', 2, -1)"_s);
        // Meal 3 is inserted after meal 4, so the meal with the lowest id is not the first one
        // inserted; the conversion back to meals relies on this difference.
        exec(u"INSERT INTO eating (id, ename) VALUES (4, 'Обед'), (3, 'Завтрак')"_s);
        exec(u"INSERT INTO type_meal (id, tname) VALUES (7, 'Супы'), (8, 'Салаты')"_s);
        exec(u"INSERT INTO card_recipes (id, cname, id_type_meal) VALUES (1, 'Борщ', 7), (2, 'Винегрет', 8)"_s);
        exec(u"INSERT INTO days (id, dname, id_type_menu) VALUES (11, 'День 1', 1), (12, 'День 2', 1)"_s);
        // The type plans by meals, so each dish has a meal and its category stays 0.
        exec(u"INSERT INTO plan_menu (id_day, id_eating, id_card_recipes, id_type_meal) VALUES (11, 4, 1, 0), "
             "(12, 3, 2, 0)"_s);
    }
    int daysField(const CardModel& card) { return card.FieldIndex(u"Количество дней"_s); }
    // Saves a new menu type or a copy of `source` as the service would: the checks, the row, the follow-up.
    bool saveNew(CardModel& card, qint64 newId, const QString& name, int status)
    {
        // One context serves all three steps, so whatever the checks put into it is still there
        // for afterStore. The row id is 0 because the row does not exist yet.
        auto ctx = context(card, WindowState::MenuTypes, 0, true);
        if (!run(&RecordRule::beforeChangedTest, ctx) || !run(&RecordRule::checkAfterOpen, ctx))
            return false;
        EXPECT_EQ(ctx.columns.value(u"alldays"_s), -1);
        exec(u"INSERT INTO type_menu (id, tname, status, status_diet) VALUES (?, ?, ?, 0)"_s, { newId, name, status });
        // The new id is known only once the row is inserted, and afterStore needs it to attach the
        // days to the right menu type.
        ctx.recordId = newId;
        return run(&RecordRule::afterStore, ctx);
    }
    QStringList days(qint64 menuType)
    {
        QStringList names;
        // Ordering by id gives the days in the order they were added; ordering by name would put
        // "День 10" before "День 2".
        EXPECT_TRUE(Sql::forEachRow(*db, u"SELECT dname FROM days WHERE id_type_menu = ? ORDER BY id"_s, { menuType },
            [&](const QSqlQuery& q) { names.append(q.value(0).toString()); }));
        return names;
    }
};

TEST_F(MenuTypeRulesTest, ANewMenuTypeNeedsItsNumberOfDays)
{
    // Zero, an empty field, text and a negative number are refused alike, so only a positive count
    // gets through.
    for (const char* typed : { "0", "", "abc", "-2" }) {
        SCOPED_TRACE(typed);
        // The prompt outlives each pass, so without clearing it the comparison with a single
        // message would fail from the second value on.
        prompt().messages.clear();
        CardModel card = load(request(WindowState::MenuTypes));
        ASSERT_GT(daysField(card), 0);
        card.fields[daysField(card)].value = QString::fromUtf8(typed);
        auto ctx = context(card, WindowState::MenuTypes, 0, true);
        EXPECT_FALSE(run(&RecordRule::beforeChangedTest, ctx));
        EXPECT_EQ(prompt().messageTexts(), QStringList { u"Введите количество дней план-меню."_s });
        EXPECT_EQ(ctx.focusField, daysField(card));
    }
}

TEST_F(MenuTypeRulesTest, ANewMenuTypeGetsTheDaysTyped)
{
    CardModel card = load(request(WindowState::MenuTypes));
    card.fields[daysField(card)].value = u"10"_s;
    ASSERT_TRUE(saveNew(card, 20, u"Новое"_s, 2));
    EXPECT_EQ(days(20).size(), 10);
    // The last name shows that the days are numbered from 1 up to the typed count, not merely that
    // ten rows exist.
    EXPECT_EQ(days(20).last(), u"День 10"_s);
}

TEST_F(MenuTypeRulesTest, ANewMenuTypeFromTheListOffersAnotherPlanMenu)
{
    CardRequest r = request(WindowState::MenuTypes);
    r.MenuTypeAddedFromList = true;
    CardModel card = load(r);
    card.setValue(0, u"Новое"_s);
    // Three days are typed, but the chosen plan menu has two. The result has two, so accepted
    // content replaces the typed count instead of adding to it.
    card.fields[daysField(card)].value = u"3"_s;
    // The question quotes the name typed on the card, which is why field 0 is filled first.
    prompt().answer(Prompt::Answer::Yes, u"Заполнить новый план-меню \"Новое\" содержимым другого плана-меню?"_s);
    prompt().answerChoice(1);
    prompt().answer(Prompt::Answer::No, u"Добавление (копирование) выполнено."_s);
    ASSERT_TRUE(saveNew(card, 20, u"Новое"_s, 2));
    EXPECT_EQ(days(20), QStringList({ u"День 1"_s, u"День 2"_s }));
}

TEST_F(MenuTypeRulesTest, ACopyTakesTheContentOrItsOwnDays)
{
    struct Case {
        const char* name;
        int copyStatus;
        // No value means that no answer is queued, because a changed status rules out copying the
        // content.
        std::optional<Prompt::Answer> answer;
        QStringList days;
        int dishes;
    };
    const Case cases[] = {
        { "same status, Yes: the content", 2, Prompt::Answer::Yes, { u"День 1"_s, u"День 2"_s }, 2 },
        { "same status, No: the days typed", 2, Prompt::Answer::No, { u"День 1"_s, u"День 2"_s, u"День 3"_s }, 0 },
        // The status changed in the copy: no content, but the days typed all the same.
        { "another status", 1, std::nullopt, { u"День 1"_s, u"День 2"_s, u"День 3"_s }, 0 },
    };
    qint64 id = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Copies of earlier cases stay in the tables, so each case takes its own id (31, 32, 33)
        // and counts only its own days and dishes.
        ++id;
        CardModel card = load(request(WindowState::MenuTypes, 1, true));
        card.fields[daysField(card)].value = u"3"_s;
        if (c.answer) {
            prompt().answer(
                *c.answer, u"Скопировать содержимое Основное (блюда, приемы пищи,дни) в новое план-меню?"_s);
            // The closing question comes only after content was copied; queued for "No", it would
            // remain pending and fail the last check of the loop.
            if (*c.answer == Prompt::Answer::Yes)
                prompt().answer(Prompt::Answer::No, u"Копирование выполнено."_s);
        }
        ASSERT_TRUE(saveNew(card, id, u"Основное (копия)"_s, c.copyStatus));
        EXPECT_EQ(days(id), c.days);
        EXPECT_EQ(count(u"SELECT count(*) FROM plan_menu p JOIN days d ON d.id = p.id_day WHERE d.id_type_menu = ?"_s,
                      { id }),
            c.dishes);
        EXPECT_FALSE(prompt().pendingAnswers());
    }
}

TEST_F(MenuTypeRulesTest, ChangingTheStatusConvertsThePlanMenu)
{
    // By meals (2) to by categories (1): each dish takes its category, the meal is cleared.
    CardModel card = load(request(WindowState::MenuTypes, 1));
    ASSERT_TRUE(card.selectKey(2, 1, false));
    auto ctx = context(card, WindowState::MenuTypes, 1, false);
    // The rule sees the card before the row is updated and converts after it, with the same
    // context in both steps. The UPDATE between them stands in for the write of the save.
    ASSERT_TRUE(run(&RecordRule::beforeChangedTest, ctx));
    exec(u"UPDATE type_menu SET status = 1 WHERE id = 1"_s);
    ASSERT_TRUE(run(&RecordRule::afterStore, ctx));
    // Dish 1 must end in category 7 and dish 2 in category 8, each read from its own recipe, so
    // both rows have to match.
    EXPECT_EQ(count(u"SELECT count(*) FROM plan_menu WHERE id_eating = 0 AND id_type_meal = "
                    "(SELECT id_type_meal FROM card_recipes c WHERE c.id = plan_menu.id_card_recipes)"_s),
        2);
    EXPECT_EQ(prompt().statuses.last(), u"Преобразование плана-меню успешно выполненно."_s);

    // And back: every dish goes to the meal with the lowest id.
    prompt().messages.clear();
    CardModel back = load(request(WindowState::MenuTypes, 1));
    ASSERT_TRUE(back.selectKey(2, 2, false));
    auto backCtx = context(back, WindowState::MenuTypes, 1, false);
    ASSERT_TRUE(run(&RecordRule::beforeChangedTest, backCtx));
    exec(u"UPDATE type_menu SET status = 2 WHERE id = 1"_s);
    ASSERT_TRUE(run(&RecordRule::afterStore, backCtx));
    // Dish 1 started in meal 4 and now lands in meal 3: converting to categories drops the meal,
    // and converting back does not restore it.
    EXPECT_EQ(count(u"SELECT count(*) FROM plan_menu WHERE id_eating = 3 AND id_type_meal = 0"_s), 2);
    EXPECT_EQ(prompt().messages.size(), 2);
    EXPECT_EQ(prompt().messages[1].icon, Prompt::Icon::Warning);
}

TEST_F(MenuTypeRulesTest, ADayNameOncePerMenuTypeWhateverTheCase)
{
    struct Case {
        const char* name;
        qint64 recordId;
        qint64 menuType;
        const char* dayName;
        bool passes;
    };
    const Case cases[] = {
        { "another case of a taken name", 0, 1, "день 1", false },
        { "a copy of a day compares with itself", 11, 1, "День 1", false },
        { "the same name in another menu type", 0, 2, "День 1", true },
        { "re-saving a day unchanged", 11, 1, "День 1", true },
        { "a name with an apostrophe", 0, 1, "Д'ень", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompt().messages.clear();
        // The copy flag comes from the case name, so a renamed case must keep its "a copy"
        // beginning. Row 11 is used both ways: as a copy it clashes with its original, as an edit
        // it does not.
        const bool copy = QByteArray(c.name).startsWith("a copy");
        CardModel card = load(request(WindowState::PlannedDays, c.recordId, copy));
        ASSERT_TRUE(card.selectKey(0, c.menuType, false));
        card.fields[1].value = QString::fromUtf8(c.dayName);
        auto ctx = context(card, WindowState::PlannedDays, c.recordId, c.recordId == 0 || copy);
        EXPECT_EQ(run(&RecordRule::checkBeforeWrite, ctx), c.passes);
        if (!c.passes) {
            // The message repeats the name as typed, so the first case expects "день 1" and not
            // the stored "День 1".
            EXPECT_EQ(prompt().messageTexts(),
                QStringList { u"Для типа меню \"Основное\" уже добавлен день \""_s + QString::fromUtf8(c.dayName)
                    + u"\". Измените выбранные значения."_s });
            EXPECT_EQ(ctx.focusField, 1);
        }
    }
}

TEST_F(MenuTypeRulesTest, DietLinksFollowTheBoxes)
{
    // Both dishes start linked to diet 2; the link of dish 2 is there to show that saving dish 1
    // leaves other dishes alone.
    exec(u"INSERT INTO complect (id_card_recipes, id_type_menu) VALUES (1, 2), (2, 2)"_s);
    CardRequest r = request(WindowState::DishDiets);
    r.PresetDietCard = 1;
    r.ListFilterValue = 1;
    CardModel card = load(r);
    // Two of the four fields are diet boxes, at positions 2 and 3, one for each type with
    // status_diet -1.
    ASSERT_EQ(card.fields.size(), 4);
    ASSERT_TRUE(card.fields[2].value.toBool());
    card.fields[2].value = false; // Диета 5
    card.fields[3].value = true; // Диета 9
    auto ctx = context(card, WindowState::DishDiets, 0, false);
    // This step changes the links itself, so no row is written by the test and afterStore is not
    // run.
    ASSERT_TRUE(run(&RecordRule::beforeChangedTest, ctx));
    // Ticking an already linked diet adds nothing.
    ASSERT_TRUE(run(&RecordRule::beforeChangedTest, ctx));
    EXPECT_EQ(count(u"SELECT count(*) FROM complect WHERE id_card_recipes = 1 AND id_type_menu = 3"_s), 1);
    EXPECT_EQ(count(u"SELECT count(*) FROM complect WHERE id_card_recipes = 1 AND id_type_menu = 2"_s), 0);
    EXPECT_EQ(count(u"SELECT count(*) FROM complect WHERE id_card_recipes = 2"_s), 1);
}

} // namespace
