// Recalculations of cards after a recipe change and of the planned cost of dishes.
#include "nutrition/CardRecalculation.h"
#include "NutritionFixture.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <gtest/gtest.h>

namespace {

// Compared in full with the text of the first question, so a change of wording in the
// recalculation has to be repeated here.
const QString kNutrientsQuestion = QStringLiteral(
    "Вы изменили рецептуру. Пересчитать пищевую ценность технологической карты \"Суп\" по массе нетто с учетом "
    "химического состава продуктов из справочника \"Продукты\", а также с учетом "
    "\"Потери при тепловой обработке, %\"?");
const QString kCostQuestion
    = QStringLiteral("Вы изменили рецептуру, пересчитать стоимость технологической карты \"Суп\"?");

// Every test starts from one dish with a stored cost of 1, which differs from the 1.235 its single
// line gives. A card left alone can therefore be told from one that was recalculated.
class CardRecalculationTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kg = data.unit(1000);
        data.insert(QStringLiteral("vitamin"),
            { { QStringLiteral("shname"), QStringLiteral("C") }, { QStringLiteral("ispCard"), -1 } });
        // The price has four decimals so that the rounding of the cost shows. The fat of 10 counts
        // per 100 g, so the 10 g in the soup give 1.
        beef = data.product(
            QStringLiteral("Говядина"), kg, { { QStringLiteral("plpris"), 123.4567 }, { QStringLiteral("fat"), 10 } });
        soups = data.insert(QStringLiteral("type_meal"), { { QStringLiteral("tname"), QStringLiteral("Супы") } });
        soup = data.dish(
            QStringLiteral("Суп"), { { QStringLiteral("id_type_meal"), soups }, { QStringLiteral("cost"), 1 } });
        // Both amounts are 10, so the expected cost and nutrients come from the same 10 g.
        data.productLine(soup, beef, 10, 10);
    }
    double column(const QString& name, qint64 card)
    {
        // A column name cannot be a bound parameter, so it is put into the text, while the id is
        // bound. A NULL column reads as 0 here.
        return data.value(QStringLiteral("SELECT %1 FROM card_recipes WHERE id = ?").arg(name), { card }).toDouble();
    }

    // Declared before the database, which is built on it; members are destroyed in reverse order,
    // so the environment also outlives the database.
    TestEnvironment env;
    NutritionDb data { env };
    qint64 kg = 0, beef = 0, soups = 0, soup = 0;
};

TEST_F(CardRecalculationTest, AfterRecipeChangeAsksBothQuestions)
{
    // The setting absent, as after installation.
    env.prompt().answer(Prompt::Answer::Yes, kNutrientsQuestion);
    // Both answers are queued before the call, in the order in which the questions come:
    // nutrients, then cost.
    env.prompt().answer(Prompt::Answer::Yes, kCostQuestion);
    const RecipeChangeResult result = AfterRecipeChange(env.session(), QStringLiteral("Суп"), soup, true);
    EXPECT_FALSE(result.failed);
    EXPECT_TRUE(result.nutrientsRecalculated);
    EXPECT_TRUE(result.costRecalculated);
    EXPECT_EQ(env.prompt().questions.size(), 2);
    EXPECT_EQ(env.prompt().questions[0].text, kNutrientsQuestion);
    EXPECT_EQ(env.prompt().questions[0].icon, Prompt::Icon::Question);
    // Enter alone must not start a recalculation: "No" is preselected in both questions.
    EXPECT_EQ(env.prompt().questions[0].defaultAnswer, Prompt::Answer::No);
    EXPECT_EQ(env.prompt().questions[1].defaultAnswer, Prompt::Answer::No);
    EXPECT_DOUBLE_EQ(column(QStringLiteral("fat"), soup), 1);
    // 10 g at 123.4567 per kg = 1.234567, rounded to 3 decimals.
    EXPECT_DOUBLE_EQ(column(QStringLiteral("cost"), soup), 1.235);
    // The returned array agrees with the saved card: the fat of 1 stands at index 1 and the other
    // four values are 0.
    EXPECT_EQ(result.CardNutrientArrays, (QList<double> { 0, 1, 0, 0, 0 }));
}

TEST_F(CardRecalculationTest, AfterRecipeChangeFollowsTheAnswersAndTheSetting)
{
    // One run of the recalculation. The number of answers is also the number of questions
    // expected, and a fat of 0 or a cost of 1 means that the value was left as it was.
    struct Case {
        const char* name;
        const char* setting; // nullptr: absent
        bool pricedProducts;
        std::vector<Prompt::Answer> answers;
        double fat;
        double cost;
    };
    // The two questions are independent: refusing the nutrients leaves the fat at 0, yet Yes to
    // the second still moves the cost from 1 to 1.235. Without a planned price the second question
    // is not asked, and the cost stays 1.
    const Case cases[] = {
        { "switched off asks nothing", "0", true, {}, 0, 1 },
        { "a text that is not a number counts as on", "да", true, { Prompt::Answer::No, Prompt::Answer::No }, 0, 1 },
        { "No to the nutrients still asks for the cost", "1", true, { Prompt::Answer::No, Prompt::Answer::Yes }, 0,
            1.235 },
        { "no planned prices: only the first question", nullptr, false, { Prompt::Answer::Yes }, 1, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has its own environment and database in place of the fixture's, so settings,
        // answers and recorded questions do not carry over to the next case.
        TestEnvironment caseEnv;
        NutritionDb caseData(caseEnv);
        const qint64 product = caseData.product(QStringLiteral("Говядина"), caseData.unit(1000),
            { { QStringLiteral("plpris"), c.pricedProducts ? 123.4567 : 0 }, { QStringLiteral("fat"), 10 } });
        const qint64 card = caseData.dish(QStringLiteral("Суп"), { { QStringLiteral("cost"), 1 } });
        caseData.productLine(card, product, 10, 10);
        // A null setting is not written at all, since an absent setting and a stored "0" lead to
        // different results.
        if (c.setting)
            caseEnv.settings().setValue(Settings::User, QStringLiteral("ispAvtRas"), QString::fromUtf8(c.setting));
        for (Prompt::Answer a : c.answers)
            caseEnv.prompt().answer(a);
        EXPECT_FALSE(AfterRecipeChange(caseEnv.session(), QStringLiteral("Суп"), card, false).failed);
        // Fails on a question too many as well as on one too few. The cast avoids comparing a
        // signed size with an unsigned one.
        EXPECT_EQ(caseEnv.prompt().questions.size(), static_cast<qsizetype>(c.answers.size()));
        EXPECT_DOUBLE_EQ(
            caseData.value(QStringLiteral("SELECT ifnull(fat, 0) FROM card_recipes WHERE id = ?"), { card }).toDouble(),
            c.fat);
        EXPECT_DOUBLE_EQ(
            caseData.value(QStringLiteral("SELECT cost FROM card_recipes WHERE id = ?"), { card }).toDouble(), c.cost);
    }
}

// No widens the recalculation from the category given to all dishes, so the salad, which has no
// category, is included.
TEST_F(CardRecalculationTest, RecalcCardCostsOfAllDishes)
{
    const qint64 salad = data.dish(QStringLiteral("Салат"), { { QStringLiteral("cost"), 9 } }); // no priced product
    const qint64 stew = data.dish(QStringLiteral("Рагу"), { { QStringLiteral("id_type_meal"), soups } });
    data.productLine(stew, beef, 100, 100);
    // Just the end of the question's first sentence is given here; the whole text is compared at
    // the end of the test.
    env.prompt().answer(Prompt::Answer::No, QStringLiteral("категории \"Супы\"?"));
    RecalcCardCosts(env.session(), soups);
    EXPECT_DOUBLE_EQ(column(QStringLiteral("cost"), soup), 1.235);
    // A dish without lines is saved with a cost of 0; its old 9 is not kept.
    EXPECT_DOUBLE_EQ(column(QStringLiteral("cost"), salad), 0);
    EXPECT_DOUBLE_EQ(column(QStringLiteral("cost"), stew), 12.346); // 12.34567
    // The whole list is compared, so the progress must count each of the three cards once, in
    // order, and end with the closing status.
    EXPECT_EQ(env.prompt().statuses,
        (QStringList { QStringLiteral("Пересчитана стоимость карт 1 из 3"),
            QStringLiteral("Пересчитана стоимость карт 2 из 3"), QStringLiteral("Пересчитана стоимость карт 3 из 3"),
            QStringLiteral("Готово.") }));
    EXPECT_EQ(env.prompt().messageTexts(), QStringList { QStringLiteral("Пересчет выполнен.") });
    EXPECT_EQ(env.prompt().questions[0].text,
        QStringLiteral("Пересчитать стоимость технологических карт категории \"Супы\"? \"Да\" - пересчет "
                       "стоимости карт только выбранной категории, \"Нет\" - пересчет стоимости всех "
                       "технологических карт, \"Отмена\" - не пересчитывать."));
}

TEST_F(CardRecalculationTest, RecalcCardCostsOfACategoryOrNone)
{
    const qint64 salad = data.dish(QStringLiteral("Салат"), { { QStringLiteral("cost"), 9 } });
    env.prompt().answer(Prompt::Answer::Cancel);
    RecalcCardCosts(env.session(), soups);
    EXPECT_DOUBLE_EQ(column(QStringLiteral("cost"), soup), 1);
    // Cancel leaves the cost at 1 and shows no completion message either.
    EXPECT_TRUE(env.prompt().messages.isEmpty());

    env.prompt().answer(Prompt::Answer::Yes);
    RecalcCardCosts(env.session(), soups);
    EXPECT_DOUBLE_EQ(column(QStringLiteral("cost"), soup), 1.235);
    // The salad lies outside the category and keeps its 9; a recalculation of all dishes would
    // have made it 0.
    EXPECT_DOUBLE_EQ(column(QStringLiteral("cost"), salad), 9);

    // A category that names none: empty quotes, and Yes finds no dish.
    env.prompt().answer(Prompt::Answer::Yes, QStringLiteral("категории \"\"?"));
    RecalcCardCosts(env.session(), soups + 100);
    EXPECT_EQ(env.prompt().messageTexts(), QStringList { QStringLiteral("Пересчет выполнен.") });
}

TEST_F(CardRecalculationTest, RecalcCardCostsReportsDishesItCouldNotSave)
{
    const qint64 stew = data.dish(QStringLiteral("Рагу"), { { QStringLiteral("cost"), 5 } });
    data.productLine(stew, beef, 100, 100);
    // The trigger makes the database refuse a new cost for the stew alone. Its id is put into the
    // text because SQLite allows no bound parameters inside a trigger.
    ASSERT_TRUE(Sql::execute(data.db(),
        QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE OF cost ON card_recipes "
                       "WHEN NEW.id = %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
            .arg(stew)));
    env.prompt().answer(Prompt::Answer::No);
    RecalcCardCosts(env.session(), soups);
    // The refused stew does not undo the soup: one card gets its new cost and the other keeps its
    // old 5.
    EXPECT_DOUBLE_EQ(column(QStringLiteral("cost"), soup), 1.235);
    EXPECT_DOUBLE_EQ(column(QStringLiteral("cost"), stew), 5);
    // Asserted, because the next lines index the first message.
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_EQ(env.prompt().messages[0].icon, Prompt::Icon::Warning);
    EXPECT_EQ(env.prompt().messages[0].text,
        QStringLiteral("Стоимость пересчитана не для всех карт: не удалось пересчитать 1 из 2."));
    EXPECT_FALSE(env.prompt().statuses.contains(QStringLiteral("Готово.")));
}

} // namespace
