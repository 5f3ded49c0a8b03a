// The bulk copies and the recipe copy through the reference window offscreen: the command's button, the
// choice dialog answered as the person would, the table and the lists after.
#include "ReferenceCommandsFixture.h"
#include "reference/BulkCopy.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using CopyCommandsTest = ReferenceCommandsTest;
using A = Prompt::Answer;

TEST_F(CopyCommandsTest, SubstitutesAreCopiedToTheProductChosenInTheDialog)
{
    QPointer<frmSprav> window = open(WindowState::Substitutions);
    ASSERT_TRUE(window);
    chooseFilter(*window, data.vegetables);
    ASSERT_TRUE(selectRow(window->mainList(), data.potato));

    // Cancel copies nothing and says nothing.
    ASSERT_EQ(pressAnswering(*window, u"keyCopy1"_s, { cancelDialog }), 1);
    EXPECT_EQ(count(u"SELECT * FROM \"replace\" WHERE id_product = ?"_s, { data.milk }), 0);
    EXPECT_TRUE(env.prompt().messages.isEmpty());

    // OK with nothing chosen warns.
    ASSERT_EQ(pressAnswering(*window, u"keyCopy1"_s, { pick(u"Cm1"_s, 0) }), 1);
    EXPECT_EQ(count(u"SELECT * FROM \"replace\" WHERE id_product = ?"_s, { data.milk }), 0);
    ASSERT_EQ(env.prompt().messages.size(), 1);

    // The milk gets the carrot; the window moves to the milk's group and shows its substitutes.
    ASSERT_EQ(pressAnswering(*window, u"keyCopy1"_s, { pick(u"Cm1"_s, data.milk) }), 1);
    EXPECT_EQ(
        count(u"SELECT * FROM \"replace\" WHERE id_product = ? AND id_product_replace = ? AND repl_weight = 120"_s,
            { data.milk, data.carrot }),
        1);
    EXPECT_EQ(env.prompt().messageTexts().last(), u"Копирование выполнено! Скопировано продуктов-заменителей - 1."_s);
    EXPECT_EQ(window->filterCombo()->currentData().toLongLong(), data.dairy);
    EXPECT_EQ(selectedKey(window->mainList()), data.milk);
    EXPECT_EQ(window->detailList()->model()->rowCount(), 1);
}

TEST_F(CopyCommandsTest, NormsOfATypeOfEatersAreCopiedToTheChosenOne)
{
    QPointer<frmSprav> window = open(WindowState::Norms);
    ASSERT_TRUE(window);
    chooseFilter(*window, data.kids);
    ASSERT_EQ(pressAnswering(*window, u"keyCopy1"_s, { pick(u"Cm1"_s, data.staff) }), 1);
    EXPECT_EQ(env.prompt().messageTexts().last(), u"Копирование выполнено."_s);
    EXPECT_EQ(count(u"SELECT * FROM norms WHERE id_type_eating = ?"_s, { data.staff }), 3);
    // The window shows the norms of the target.
    EXPECT_EQ(window->filterCombo()->currentData().toLongLong(), data.staff);
    const QList<qint64> shown = rowKeys(window->mainList());
    EXPECT_EQ(shown.size() - shown.count(0), 3);
}

TEST_F(CopyCommandsTest, SeasonalLossesAreCopiedOnceAndTheirOverlapIsRefused)
{
    QPointer<frmSprav> window = open(WindowState::SeasonalLosses);
    ASSERT_TRUE(window);
    chooseFilter(*window, data.potato);
    ASSERT_EQ(window->mainList()->model()->rowCount(), 1);

    ASSERT_EQ(pressAnswering(*window, u"keyCopy1"_s, { pick(u"Cm1"_s, data.carrot) }), 1);
    EXPECT_EQ(env.prompt().messageTexts().last(), u"Копирование выполнено."_s);
    EXPECT_EQ(count(u"SELECT * FROM sezon WHERE id_product = ? AND proz = 30"_s, { data.carrot }), 1);
    EXPECT_EQ(window->filterCombo()->currentData().toLongLong(), data.carrot);
    EXPECT_EQ(window->mainList()->model()->rowCount(), 1);

    // The same period again overlaps the copy: refused, nothing added.
    chooseFilter(*window, data.potato);
    ASSERT_EQ(pressAnswering(*window, u"keyCopy1"_s, { pick(u"Cm1"_s, data.carrot) }), 1);
    EXPECT_TRUE(env.prompt().messageTexts().last().endsWith(u"так как в продукте \"Морковь\" уже добавлен процент."_s));
    EXPECT_EQ(count(u"SELECT * FROM sezon WHERE id_product = ?"_s, { data.carrot }), 1);
}

TEST_F(CopyCommandsTest, OutputsAreCopiedFromTheChosenSourceToTheChosenTarget)
{
    QPointer<frmSprav> window = open(WindowState::Outputs);
    ASSERT_TRUE(window);
    // Two dialogs: the source, then the target; the target's own outputs are replaced on Yes.
    env.prompt().answer(A::Yes, u"данные уже заполнены. Продолжить копирование?"_s);
    ASSERT_EQ(pressAnswering(*window, u"keyCopy1"_s, { pick(u"Cm1"_s, data.kids), pick(u"Cm1"_s, data.staff) }), 2);
    EXPECT_FALSE(env.prompt().pendingAnswers());
    EXPECT_EQ(env.prompt().messageTexts().last(), u"Копирование выполнено успешно!"_s);
    EXPECT_EQ(count(u"SELECT * FROM output WHERE id_type_eating = ?"_s, { data.staff }), 2);
    EXPECT_EQ(count(u"SELECT * FROM output a JOIN output b ON a.id_card_recipe = b.id_card_recipe AND a.output1 = "
                    u"b.output1 WHERE a.id_type_eating = ? AND b.id_type_eating = ?"_s,
                  { data.staff, data.kids }),
        2);

    // Cancelling the target leaves everything as it was.
    ASSERT_EQ(pressAnswering(*window, u"keyCopy1"_s, { pick(u"Cm1"_s, data.kids), cancelDialog }), 2);
    EXPECT_EQ(count(u"SELECT * FROM output WHERE id_type_eating = ?"_s, { data.staff }), 2);
}

TEST_F(CopyCommandsTest, RecipeIsCopiedIntoTheDishChosenInTheDialog)
{
    QPointer<frmSprav> window = open(WindowState::Recipes);
    ASSERT_TRUE(window);
    chooseFilter(*window, data.soups);
    ASSERT_TRUE(selectRow(window->mainList(), data.borsch));
    window->FillDetailList();
    const qint64 lines = count(u"SELECT * FROM recipes WHERE id_card_recipes = ?"_s, { data.borsch });

    const auto chooseThePuree = [this](frmInput& dialog) {
        // The dialog starts on the window's category.
        auto* category = dialog.findChild<QComboBox*>(u"Combo1"_s);
        EXPECT_TRUE(category && category->currentData().toLongLong() == data.soups);
        pick(u"Combo2"_s, data.puree)(dialog);
    };
    env.prompt().answer(A::No, u"Пересчитать пищевую ценность технологической карты \"Пюре\""_s);
    env.prompt().answer(A::No, u"пересчитать стоимость технологической карты \"Пюре\""_s);
    ASSERT_EQ(pressAnswering(*window, u"keyCopy1"_s, { chooseThePuree }), 1);
    EXPECT_FALSE(env.prompt().pendingAnswers());
    EXPECT_EQ(count(u"SELECT * FROM recipes WHERE id_card_recipes = ?"_s, { data.puree }), lines);
    // The window stands on the target with its new recipe shown.
    EXPECT_EQ(selectedKey(window->mainList()), data.puree);
    EXPECT_GE(window->detailList()->model()->rowCount(), lines);

    // A dish without lines has nothing to copy: no dialog.
    ASSERT_TRUE(selectRow(window->mainList(), data.broth));
    ASSERT_TRUE(Sql::execute(*env.session().db(), u"DELETE FROM recipes WHERE id_card_recipes = ?"_s, { data.broth }));
    EXPECT_EQ(pressAnswering(*window, u"keyCopy1"_s, { cancelDialog }), 0);
    EXPECT_EQ(env.prompt().messageTexts().last(), RecipeCopyNoLinesText());
}

} // namespace
