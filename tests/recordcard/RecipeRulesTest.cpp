// Recipe lines (mode 4): nesting refused when it would put a dish into itself, variants re-linked.
#include "recordcard/DishRuleFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Seeds a chain of nested dishes and calls single points of the recipe rule through run(), without
// the save service. The row is therefore not written by the code under test: a test of afterStore
// first puts the row into its stored state with SQL, then lets the rule re-link the other lines.
class RecipeRulesTest : public DishRuleFixture {
protected:
    void SetUp() override
    {
        DishRuleFixture::SetUp();
        exec(u"INSERT INTO type_meal (id, tname) VALUES (1, 'Супы')"_s);
        exec(u"INSERT INTO card_recipes (id, cname, id_type_meal) VALUES (1, 'Борщ', 1), (2, 'Заправка', 1), "
             "(3, 'Соус', 1), (4, 'Бульон', 1), (5, 'Гарнир', 1)"_s);
        // Заправка holds Соус, Соус holds Бульон; the edited line 12 nests Заправка into Гарнир.
        exec(u"INSERT INTO recipes (id, id_card_recipes, id_product, brutto, netto, iscard, iscomment, isvariant, "
             "id_MainCard, vih_kol) VALUES (10, 2, 3, 10, 10, -1, 0, 0, 0, 100), (11, 3, 4, 10, 10, -1, 0, 0, 0, 100), "
             "(12, 5, 2, 10, 10, -1, 0, 0, 0, 100)"_s);
    }
    // Runs the per-mode checks on the nested line 12 edited to nest `nested` into `dish`.
    bool check(qint64 dish, qint64 nested)
    {
        // The card is loaded afresh for each call, so the choices made for an earlier case cannot
        // leak into the next one.
        card = load(request(WindowState::Recipes, 12));
        // EXPECT is used here because an ASSERT needs a function that returns void, and this one
        // returns the verdict.
        EXPECT_TRUE(card.selectKey(1, dish, false));
        EXPECT_TRUE(card.selectKey(3, nested, false));
        auto ctx = context(card, WindowState::Recipes, 12, false);
        const bool passed = run(&RecordRule::checkBeforeWrite, ctx);
        // Copied out because ctx ends with the call, while the tests compare the focus afterwards.
        focus = ctx.focusField;
        return passed;
    }

    CardModel card;
    int focus = -1;
};

TEST_F(RecipeRulesTest, RefusesADishNestedInItself)
{
    struct Case {
        qint64 dish, nested;
        bool passes;
        int focus;
    };
    const Case cases[] = {
        { 4, 4, false, 3 }, // the dish itself, focus on the ingredient
        { 4, 2, false, -1 }, // Заправка holds Соус holds Бульон
        { 2, 4, true, -1 }, // Бульон holds nothing
        { 1, 3, true, -1 },
        { 3, 2, false, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dish * 10 + c.nested);
        prompt().messages.clear();
        EXPECT_EQ(check(c.dish, c.nested), c.passes);
        // A refusal deeper in the chain also leaves -1, so the focus alone does not tell a pass
        // from a refusal.
        EXPECT_EQ(focus, c.focus);
        EXPECT_EQ(
            prompt().messageTexts(), c.passes ? QStringList {} : QStringList { u"Нельзя вложить блюдо в себя!"_s });
    }
}

TEST_F(RecipeRulesTest, ACommentLineIsNotTested)
{
    card = load(request(WindowState::Recipes, 12));
    ASSERT_TRUE(card.selectKey(1, 4, false));
    ASSERT_TRUE(card.selectKey(3, 4, false));
    // The same pair 4 into 4 is refused in the test above; the tick in field 7 is the one
    // difference that lets it through.
    card.fields[7].value = true;
    auto ctx = context(card, WindowState::Recipes, 12, false);
    EXPECT_TRUE(run(&RecordRule::checkBeforeWrite, ctx));
}

TEST_F(RecipeRulesTest, ALineThatStopsBeingAVariantBecomesTheMainLine)
{
    // Борщ: main line 20 with variants 21 and 22; 21 is edited and unticked.
    exec(u"INSERT INTO products (id, pname) VALUES (50, 'Свекла'), (51, 'Морковь'), (52, 'Капуста')"_s);
    exec(u"INSERT INTO recipes (id, id_card_recipes, id_product, brutto, netto, iscard, iscomment, isvariant, "
         "id_MainCard, vih_kol) VALUES (20, 1, 50, 10, 10, 0, 0, 0, 0, 100), (21, 1, 51, 10, 10, 0, 0, -1, 20, 100), "
         "(22, 1, 52, 10, 10, 0, 0, -1, 20, 100)"_s);
    for (const auto answer : { Prompt::Answer::Yes, Prompt::Answer::No }) {
        SCOPED_TRACE(answer == Prompt::Answer::Yes ? "Yes" : "No");
        exec(u"UPDATE recipes SET isvariant = -1, id_MainCard = 20 WHERE id IN (21, 22)"_s);
        exec(u"UPDATE recipes SET isvariant = 0, id_MainCard = 0 WHERE id = 20"_s);
        CardRequest r = request(WindowState::Recipes, 21);
        r.PresetRecipeRow = 1;
        card = load(r);
        // Once the row is overwritten below, the old link to 20 survives in these loaded values of
        // the card and no longer in row 21.
        ASSERT_TRUE(card.LoadedVariantFlag);
        ASSERT_EQ(card.LoadedMainLineId, 20);
        card.fields[6].value = false;
        // What the write of the row leaves: no longer a variant, no main line.
        exec(u"UPDATE recipes SET isvariant = 0, id_MainCard = 0 WHERE id = 21"_s);
        prompt().answer(answer, u"Сделать продукт основным для вариантов или отдельным?"_s);
        auto ctx = context(card, WindowState::Recipes, 21, false);
        EXPECT_TRUE(run(&RecordRule::afterStore, ctx));
        if (answer == Prompt::Answer::Yes) {
            EXPECT_EQ(
                count(u"SELECT count(*) FROM recipes WHERE id IN (20, 22) AND isvariant = -1 AND id_MainCard = 21"_s),
                2);
        } else {
            // count() hands back the first value of the query, so here it reads the key of the
            // main line and not a number of rows. No leaves 20 as the main line of 22, with 21
            // standing alone.
            EXPECT_EQ(count(u"SELECT id_MainCard FROM recipes WHERE id = 20"_s), 0);
            EXPECT_EQ(count(u"SELECT id_MainCard FROM recipes WHERE id = 22"_s), 20);
        }
    }
}

TEST_F(RecipeRulesTest, ALineThatBecomesAVariantTakesItsVariantsAlong)
{
    exec(u"INSERT INTO products (id, pname) VALUES (50, 'Свекла'), (51, 'Морковь'), (52, 'Капуста')"_s);
    // 21 is a main line of 22; 21 becomes a variant of 20.
    exec(u"INSERT INTO recipes (id, id_card_recipes, id_product, brutto, netto, iscard, iscomment, isvariant, "
         "id_MainCard, vih_kol) VALUES (20, 1, 50, 10, 10, 0, 0, 0, 0, 100), (21, 1, 51, 10, 10, 0, 0, 0, 0, 100), "
         "(22, 1, 52, 10, 10, 0, 0, -1, 21, 100)"_s);
    CardRequest r = request(WindowState::Recipes, 21);
    r.PresetRecipeRow = 1;
    card = load(r);
    ASSERT_FALSE(card.LoadedVariantFlag);
    card.fields[6].value = true;
    exec(u"UPDATE recipes SET isvariant = -1, id_MainCard = 20 WHERE id = 21"_s);
    auto ctx = context(card, WindowState::Recipes, 21, false);
    EXPECT_TRUE(run(&RecordRule::afterStore, ctx));
    EXPECT_EQ(count(u"SELECT id_MainCard FROM recipes WHERE id = 22"_s), 20);
    EXPECT_TRUE(prompt().questions.isEmpty());
}

} // namespace
