// Technological cards (2, opened for code 32), one output (5) and the outputs of a category (51).
#include "recordcard/DishRuleFixture.h"

#include "openings/ListLanding.h"
#include "runstate/Session.h"

#include <gtest/gtest.h>
#include <tuple>

using namespace Qt::StringLiterals;

namespace {

// Runs the save rules of dishes and their outputs hook by hook and checks the messages and the
// rows left in the output table. SetUp fills the dictionaries that the tests share: two
// categories, three dishes and three types of eaters. A test loads a card, sets its fields
// directly and builds a SaveContext whose mode picks the rules and whose key and inserting flag
// are given by hand. Answers must be queued in the scripted prompt before the hook that asks runs.
// Hooks of one save share one context and run in the order beforeChangedTest, afterStore,
// handBack.
class DishOutputRulesTest : public DishRuleFixture {
protected:
    void SetUp() override
    {
        // The base empties these tables first, so the fixed ids below are free; it must run before
        // the inserts.
        DishRuleFixture::SetUp();
        exec(u"INSERT INTO type_meal (id, tname) VALUES (1, 'Супы'), (2, 'Салаты')"_s);
        exec(u"INSERT INTO receptur (id, namev, namesh) VALUES (1, 'Сборник 1996', 'С96')"_s);
        exec(u"INSERT INTO card_recipes (id, cname, id_type_meal, number, id_receptur) VALUES "
             "(1, 'Борщ', 1, '12', 1), (2, 'Щи', 1, '13', 1), (3, 'Винегрет', 2, '40', 1)"_s);
        // The third type has status 0, yet the test of a new card expects an output for it too: 3
        // rows, not 2.
        exec(u"INSERT INTO type_eating (id, ename, shname, status) VALUES (1, 'Взрослые', 'В', -1), "
             "(2, 'Дети', 'Д', -1), (3, 'Персонал', 'П', 0)"_s);
    }
};

TEST_F(DishOutputRulesTest, OneOutputPerDishAndTypeOfEaters)
{
    // The one stored pair, dish 1 with type 1 under key 7, against which the four cases are
    // judged.
    exec(u"INSERT INTO output (id, id_card_recipe, id_type_eating, output1) VALUES (7, 1, 1, 250)"_s);
    struct Case {
        const char* name;
        qint64 recordId;
        bool copy;
        qint64 eaterType;
        bool passes;
    };
    const Case cases[] = {
        { "re-saving the row finds no other", 7, false, 1, true },
        { "a copy is compared with every row", 7, true, 1, false },
        { "a new row for the same pair", 0, false, 1, false },
        { "a new row for another type", 0, false, 2, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Messages pile up in the prompt, and the exact comparison below would also see those of
        // the case before.
        prompt().messages.clear();
        CardModel card = load(request(WindowState::Outputs, c.recordId, c.copy));
        // Both keys are chosen even for row 7, so that the cases differ in nothing but the key,
        // the copy flag and the type of eaters.
        ASSERT_TRUE(card.selectKey(0, 1, false));
        ASSERT_TRUE(card.selectKey(1, c.eaterType, false));
        // Gives false for row 7 opened as it is, true for its copy and true for key 0. The copy
        // keeps key 7 but is inserted, so row 7 counts as another row and is refused.
        auto ctx = context(card, WindowState::Outputs, c.recordId, c.recordId == 0 || c.copy);
        EXPECT_EQ(run(&RecordRule::checkBeforeWrite, ctx), c.passes);
        EXPECT_EQ(prompt().messageTexts(),
            c.passes ? QStringList {} : QStringList { u"На блюдо \"Борщ 12 \" для типа \"В\" уже добавлен выход."_s });
    }
}

TEST_F(DishOutputRulesTest, ATechCardNumberTakenInTheCollectionIsAskedAbout)
{
    CardModel card = load(request(WindowState::TechCards, 2));
    // Card 2 holds number 13; 12 belongs to card 1 of the same collection. The value goes straight
    // into the field and nothing is written to the database.
    card.fields[2].value = u"12"_s;
    for (const auto answer : { Prompt::Answer::No, Prompt::Answer::Yes }) {
        prompt().answer(answer,
            u"Технологическая карта с номером \"12\" из сборника рецептур \"С96\" уже добавлена. "
            "Продолжить сохранение?"_s);
        // The card is loaded as TechCards but saved as Dishes: run() picks the rules by the mode
        // of the context, not by that of the card. A fresh context for each answer also keeps the
        // focus set by No out of the round with Yes.
        auto ctx = context(card, WindowState::Dishes, 2, false);
        // No refuses the save and sends the focus to field 2, the number; Yes lets the duplicate
        // through and leaves the focus at -1.
        EXPECT_EQ(run(&RecordRule::checkAfterOpen, ctx), answer == Prompt::Answer::Yes);
        EXPECT_EQ(ctx.focusField, answer == Prompt::Answer::Yes ? -1 : 2);
    }
    EXPECT_EQ(prompt().questions.last().icon, Prompt::Icon::None);
    // Its own number is no duplicate.
    card.fields[2].value = u"13"_s;
    // The table still holds 13 for card 2, so this passes just because the row under the context's
    // own key is left out of the search.
    auto own = context(card, WindowState::Dishes, 2, false);
    EXPECT_TRUE(run(&RecordRule::checkAfterOpen, own));
}

TEST_F(DishOutputRulesTest, ANewTechCardGetsAnOutputForEveryTypeOfEaters)
{
    // The empty optional stands for Cancel in the input, which doesn't stop the save: the outputs
    // are still added, with 0.
    for (const auto& answer : { std::optional<QString>(u"250"_s), std::optional<QString>() }) {
        SCOPED_TRACE(answer.value_or(u"<cancel>"_s).toStdString());
        // Outputs of the round before would be counted again for card 9, since the ids are reused.
        exec(u"DELETE FROM output"_s);
        // run() calls hooks and writes no row of its own, so the new card is inserted here under
        // the key that the context names.
        exec(u"INSERT INTO card_recipes (id, cname, id_type_meal) VALUES (9, 'Рассольник', 1)"_s);
        CardModel card = load(request(WindowState::TechCards));
        auto ctx = context(card, WindowState::Dishes, 9, true);
        prompt().messages.clear();
        prompt().answerInput(answer);
        QList<std::tuple<WindowState, std::optional<qint64>, std::optional<qint64>>> opened;
        // The handler fills this round's list by reference, so it has to be set anew in each round
        // before the hooks run.
        env.session().OpenTableWindowAt = [&](WindowState code, const ListLanding& landing) {
            opened.append({ code, landing.FilterKey, landing.RowKey });
        };
        // The three steps share ctx, so what an earlier hook leaves there can reach the later
        // ones. The expected windows, rows and messages are those of the whole sequence.
        ASSERT_TRUE(run(&RecordRule::beforeChangedTest, ctx));
        ASSERT_TRUE(run(&RecordRule::afterStore, ctx));
        for (const auto& rule : RecordRules::of(WindowState::Dishes))
            rule->handBack(ctx);
        EXPECT_EQ(count(u"SELECT count(*) FROM output WHERE id_card_recipe = 9 AND output2 = 0 AND output3 = 0"_s), 3);
        // Three types of eaters at 250 make 750; after Cancel three zeros make 0.
        EXPECT_EQ(count(u"SELECT sum(output1) FROM output WHERE id_card_recipe = 9"_s), answer ? 750 : 0);
        // The outputs come forward on the card's category, the recipes on the card.
        EXPECT_EQ(opened,
            (QList<std::tuple<WindowState, std::optional<qint64>, std::optional<qint64>>> {
                { WindowState::Outputs, 1, std::nullopt }, { WindowState::Recipes, std::nullopt, 9 } }));
        // Both messages come in this order, whether the output was typed or cancelled.
        EXPECT_EQ(prompt().messageTexts(),
            (QStringList { u"Вы добавили технологическую карту. Необходимо добавить выходы для каждого типа "
                           "довольствующихся."_s,
                u"Для корректной работы программы необходимо добавить ингредиенты в справочник \"Рецептуры\"."_s }));
        // Frees id 9 for the insert of the next round.
        exec(u"DELETE FROM card_recipes WHERE id = 9"_s);
    }
}

// The output asked for a new card is read as every typed number: group spaces pass, a sign, a fraction,
// a letter or an exponent is refused and asked again (here answered by Cancel, which stores 0).
TEST_F(DishOutputRulesTest, TheOutputAskedForANewCardIsATypedWholeNumber)
{
    // The group space is a non-breaking one (U+00A0); with a fraction behind it the same number is
    // refused.
    const struct {
        QString typed;
        std::optional<qint64> output; // none: refused
    } cases[] = {
        { u"-5"_s, std::nullopt },
        { u"1\u00A0000"_s, 1000 },
        { u"1\u00A0000,5"_s, std::nullopt },
        { u"abc"_s, std::nullopt },
        { u"1e3"_s, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        exec(u"DELETE FROM output"_s);
        exec(u"INSERT INTO card_recipes (id, cname, id_type_meal) VALUES (9, 'Рассольник', 1)"_s);
        CardModel card = load(request(WindowState::TechCards));
        auto ctx = context(card, WindowState::Dishes, 9, true);
        prompt().messages.clear();
        // The inputs are counted below, so those of the case before have to go.
        prompt().inputs.clear();
        prompt().answerInput(c.typed);
        // A refused text makes the rule ask again, and this second answer ends the asking. Without
        // it the scripted prompt would have no answer for the second input.
        if (!c.output)
            prompt().answerInput(std::nullopt);
        // handBack opens windows, as the test above shows; here they are of no interest and the
        // handler ignores them.
        env.session().OpenTableWindowAt = [](WindowState, const ListLanding&) {};
        ASSERT_TRUE(run(&RecordRule::beforeChangedTest, ctx));
        ASSERT_TRUE(run(&RecordRule::afterStore, ctx));
        // One input when the number is taken at once, two when it is refused and then cancelled.
        EXPECT_EQ(prompt().inputs.size(), c.output ? 1 : 2);
        EXPECT_EQ(prompt().messageTexts().contains(u"Значение \""_s + c.typed
                      + u"\" поля \"Выход блюда\" не корректно: введите целое число от 0 до 2147483647."_s),
            !c.output.has_value());
        // The number goes to three types of eaters: 1000 gives 3000, a refused text gives 0.
        EXPECT_EQ(count(u"SELECT sum(output1) FROM output WHERE id_card_recipe = 9"_s), 3 * c.output.value_or(0));
        for (const auto& rule : RecordRules::of(WindowState::Dishes))
            rule->handBack(ctx);
        exec(u"DELETE FROM card_recipes WHERE id = 9"_s);
    }
}

TEST_F(DishOutputRulesTest, TheOutputsOfACategoryAreReplacedOrAdded)
{
    // Dish 1 with type 1 is to be replaced. Its output for type 2 and dish 3 of the other category
    // must stay. Dish 2 shares the category but has no output yet, so its row must be added.
    exec(u"INSERT INTO output (id_card_recipe, id_type_eating, output1, output2, output3) VALUES "
         "(1, 1, 100, 5, 5), (1, 2, 80, 0, 0), (3, 1, 150, 0, 0)"_s);
    CardModel card = load(request(WindowState::CategoryOutputs));
    auto ctx = context(card, WindowState::CategoryOutputs, 0, false);
    // No category is chosen yet, so the hook refuses and points to field 0. The same context
    // serves the whole test, and later refusals overwrite its focusField.
    EXPECT_FALSE(run(&RecordRule::beforeChangedTest, ctx));
    EXPECT_EQ(prompt().messageTexts(), QStringList { u"Необходимо обязательно заполнить категорию блюда."_s });
    EXPECT_EQ(ctx.focusField, 0);

    ASSERT_TRUE(card.selectKey(0, 1, false));
    ASSERT_TRUE(card.selectKey(1, 1, false));
    // Outputs are whole grams: a fraction, a negative number or a text is refused naming its field,
    // before anything is asked or written.
    for (const auto& [field, typed] : { std::pair { 2, u"12,5"_s }, std::pair { 3, u"abc"_s }, std::pair { 4, u"-5"_s },
             std::pair { 2, u"1e3"_s } }) {
        SCOPED_TRACE(typed.toStdString());
        // The other two outputs get a valid 1, so the refusal can come from nothing but the field
        // under test.
        for (int i = 2; i <= 4; ++i)
            card.fields[i].value = i == field ? typed : u"1"_s;
        prompt().messages.clear();
        EXPECT_FALSE(run(&RecordRule::beforeChangedTest, ctx));
        EXPECT_EQ(prompt().messageTexts(),
            QStringList { u"Значение \""_s + typed + u"\" поля \""_s + card.fields[field].d.caption
                + u"\" не корректно: введите целое число от 0 до 2147483647."_s });
        EXPECT_EQ(ctx.focusField, field);
    }
    EXPECT_EQ(prompt().questions.size(), 0);
    // Reads as 1250, again with a non-breaking group space. The two empty fields are allowed and
    // are stored as 0.
    card.fields[2].value = u"1\u00A0250"_s;
    card.fields[3].value = QString();
    card.fields[4].value = QString();
    // No isn't a refusal: the hook returns true and the old 100 stays, so true doesn't mean that
    // anything was written.
    prompt().answer(Prompt::Answer::No, u"Внимание! Будут изменены выходы для всех блюд категории \"Супы\""_s);
    EXPECT_TRUE(run(&RecordRule::beforeChangedTest, ctx));
    EXPECT_EQ(count(u"SELECT output1 FROM output WHERE id_card_recipe = 1 AND id_type_eating = 1"_s), 100);

    // With Yes the outputs are already in the table when beforeChangedTest returns; no later hook
    // is needed for them.
    prompt().answer(Prompt::Answer::Yes);
    EXPECT_TRUE(run(&RecordRule::beforeChangedTest, ctx));
    EXPECT_EQ(prompt().questions.last().icon, Prompt::Icon::Warning);
    EXPECT_EQ(count(u"SELECT output1 FROM output WHERE id_card_recipe = 1 AND id_type_eating = 1"_s), 1250);
    // Dish 1 had 5 and 5 here and now has zeros, and dish 2 got a new row, hence 2.
    EXPECT_EQ(count(u"SELECT count(*) FROM output WHERE id_type_eating = 1 AND id_card_recipe IN (1, 2) "
                    "AND output2 = 0 AND output3 = 0"_s),
        2);
    // Other categories and other types of eaters stay.
    EXPECT_EQ(count(u"SELECT output1 FROM output WHERE id_card_recipe = 3"_s), 150);
    EXPECT_EQ(count(u"SELECT output1 FROM output WHERE id_card_recipe = 1 AND id_type_eating = 2"_s), 80);
}

} // namespace
