// The card import parameters dialog driven offscreen.
#include "exchange/ui/ImpCar.h"
#include "support/ActionLogLines.h"
#include "support/TestEnvironment.h"
#include "support/ui/WidgetLookup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Feeds the card import dialog a made-up proposal, works its widgets by object name, and checks
// both what it shows and what it leaves in CardImportState. `setup` builds that proposal: one
// existing and one new collection, two types of eaters with outputs, and as many diets as asked
// for, of which only the second is ticked. The tests change the proposal before building the
// dialog where they need other values. The state receives the answers on OK; a refused OK leaves
// its outputs empty.
CardImportProposal setup(int diets = 3)
{
    CardImportProposal s;
    s.cardName = QStringLiteral("Суп");
    s.cardNumber = QStringLiteral("12");
    // The id 0 marks a collection that is not in the database yet; choosing it makes the dialog
    // show "Новый сборник".
    s.collections = { { QStringLiteral("Сборник"), 1 }, { QStringLiteral("Новый из файла"), 0 } };
    s.categories = { { QStringLiteral("Первые блюда"), 4 } };
    s.culinaries = { { QStringLiteral("Варка"), 2 } };
    // These three are positions in the lists above, not ids: category 0 is "Первые блюда", whose
    // id 4 is what ends up in the state.
    s.collection = 0;
    s.category = 0;
    s.culinary = 0;
    s.xmlOutputs = { { QStringLiteral("Взрослые"), 250, 200, 0 }, { QStringLiteral("Дети"), 150, 0, 0 } };
    // Each tab has the id of a type of eaters, its name, and the position in xmlOutputs of the
    // outputs it starts with.
    s.tabs = { { 10, QStringLiteral("Взрослые"), 0 }, { 11, QStringLiteral("Дети"), 1 } };
    for (int k = 0; k < diets; ++k)
        s.diets.append({ 100 + k, QStringLiteral("Диета %1").arg(k), k == 1 });
    return s;
}

} // namespace

TEST(ImpCar, OkStoresTheAnswersAndLogsTheImport)
{
    TestEnvironment env;
    CardImportState state;
    ImpCar dialog(setup(), state, env.prompt(), env.session().log());
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Параметры импорта"));
    EXPECT_TRUE(child<QLabel>(dialog, QStringLiteral("Label5"))->text().isEmpty());
    child<QComboBox>(dialog, QStringLiteral("Combo1"))->setCurrentIndex(1);
    EXPECT_EQ(child<QLabel>(dialog, QStringLiteral("Label5"))->text(), QStringLiteral("Новый сборник"));
    // Choosing another type of the file for a tab takes its outputs.
    auto* xml = child<QComboBox>(dialog, QStringLiteral("Cmm1_0"));
    xml->setCurrentIndex(1);
    // setCurrentIndex does not emit `activated`, which Qt keeps for a choice made by the user, so
    // the test emits it to have the outputs replaced.
    Q_EMIT xml->activated(1);
    EXPECT_EQ(child<QLineEdit>(dialog, QStringLiteral("Text1_0"))->text(), QStringLiteral("150"));
    child<QLineEdit>(dialog, QStringLiteral("Text4_1"))->setText(QStringLiteral("125"));
    click(dialog, "Ok");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(state.ImportCollectionName, QStringLiteral("Новый из файла"));
    EXPECT_EQ(state.ImportCategoryId, 4);
    ASSERT_EQ(state.ImportOutputs.size(), 2);
    EXPECT_EQ(state.ImportOutputs[0].typeEatingId, 10);
    EXPECT_DOUBLE_EQ(state.ImportOutputs[0].output1, 150);
    // The second output of "Дети" was 0 in the proposal; the 125 typed into its tab is what gets
    // stored.
    EXPECT_DOUBLE_EQ(state.ImportOutputs[1].output2, 125);
    ASSERT_EQ(state.ImportDietLinks.size(), 1);
    // Only diet k = 1 was ticked, and its id is 100 + 1.
    EXPECT_EQ(state.ImportDietLinks[0].typeMenuId, 101);
    EXPECT_EQ(ActionLogLines(env.session()), QStringList { QStringLiteral("Импорт карты XML") });
}

// The tab proposed by the import shows the file's outputs as they are; a type chosen in the dialog
// gives its outputs in whole grams.
TEST(ImpCar, TheProposedOutputsAreTheFilesAndAChosenTypesAreWhole)
{
    TestEnvironment env;
    CardImportState state;
    CardImportProposal s = setup();
    s.xmlOutputs[0].output1 = 250.5;
    s.xmlOutputs[1].output2 = 12.4;
    ImpCar dialog(s, state, env.prompt(), env.session().log());
    dialog.show();
    EXPECT_EQ(child<QLineEdit>(dialog, QStringLiteral("Text1_0"))->text(), QStringLiteral("250.5"));
    EXPECT_EQ(child<QLineEdit>(dialog, QStringLiteral("Text4_0"))->text(), QStringLiteral("200"));
    EXPECT_EQ(child<QLineEdit>(dialog, QStringLiteral("Text4_1"))->text(), QStringLiteral("12.4"));
    auto* xml = child<QComboBox>(dialog, QStringLiteral("Cmm1_1"));
    xml->setCurrentIndex(0);
    Q_EMIT xml->activated(0);
    // 250.5 becomes 251: halves go up here, while rounding to the even digit would give 250.
    EXPECT_EQ(child<QLineEdit>(dialog, QStringLiteral("Text1_1"))->text(), QStringLiteral("251"));
    EXPECT_EQ(child<QLineEdit>(dialog, QStringLiteral("Text4_1"))->text(), QStringLiteral("200"));
}

TEST(ImpCar, ARefusalKeepsTheDialogOpenOnTheTabAtFault)
{
    TestEnvironment env;
    CardImportState state;
    ImpCar dialog(setup(), state, env.prompt(), env.session().log());
    dialog.show();
    // An empty output counts as not greater than zero. The field is on the second tab while the
    // first is open, so the refusal also has to switch tabs.
    child<QLineEdit>(dialog, QStringLiteral("Text1_1"))->clear();
    click(dialog, "Ok");
    EXPECT_EQ(env.prompt().messageTexts(), QStringList { QStringLiteral("Выход блюда должен быть больше нуля.") });
    EXPECT_EQ(child<QTabBar>(dialog, QStringLiteral("TabStrip1"))->currentIndex(), 1);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(state.ImportOutputs.isEmpty());

    // A typed collection naming no item: noted as new, refused at OK.
    child<QLineEdit>(dialog, QStringLiteral("Text1_1"))->setText(QStringLiteral("100"));
    child<QComboBox>(dialog, QStringLiteral("Combo1"))->setEditText(QStringLiteral("Другой"));
    EXPECT_EQ(child<QLabel>(dialog, QStringLiteral("Label5"))->text(), QStringLiteral("Новый сборник"));
    // With the output repaired, OK gets as far as the collection. Text typed by hand has no item
    // behind it, unlike the new collection offered from the file, and is refused.
    click(dialog, "Ok");
    EXPECT_EQ(env.prompt().messageTexts().last(), QStringLiteral("Обязательно выберите сборник рецептур."));
    EXPECT_TRUE(dialog.isVisible());
}

TEST(ImpCar, DietPagesAndMarks)
{
    TestEnvironment env;
    CardImportState state;
    ImpCar dialog(setup(45), state, env.prompt(), env.session().log());
    dialog.show();
    auto* first = child<QCheckBox>(dialog, QStringLiteral("Ch1_0"));
    auto* last = child<QCheckBox>(dialog, QStringLiteral("Ch1_44"));
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(last->isVisible());
    // With 45 diets the boxes do not fit at once; two steps forward take the column from 0 to 2,
    // where the last diet is visible and the first is not.
    click(dialog, "Cmd1_1");
    click(dialog, "Cmd1_1");
    EXPECT_EQ(dialog.dietColumn(), 2);
    EXPECT_TRUE(last->isVisible());
    EXPECT_FALSE(first->isVisible());
    // The order matters: the second click decides the result and has to clear every mark,
    // including the one the proposal came with and those on hidden pages.
    click(dialog, "Otmetit_1");
    click(dialog, "Otmetit_0");
    for (const auto& d : dialog.answers().diets)
        EXPECT_FALSE(d.ticked);
}

TEST(ImpCar, KeysMoveAlongTheFieldsAndConfirm)
{
    TestEnvironment env;
    CardImportState state;
    ImpCar dialog(setup(), state, env.prompt(), env.session().log());
    dialog.show();
    // Qt reports a focus widget only for an active window, so without this the check of the focus
    // below could fail.
    QApplication::setActiveWindow(&dialog);
    auto* number = child<QLineEdit>(dialog, QStringLiteral("Text2"));
    number->setFocus();
    QTest::keyClick(number, Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), child<QLineEdit>(dialog, QStringLiteral("Text6")));
    // The key goes straight to the number field although the focus has moved on. With Ctrl, Return
    // confirms the dialog instead of moving to the next field.
    QTest::keyClick(number, Qt::Key_Return, Qt::ControlModifier);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(state.ImportCardNumber, QStringLiteral("12"));
}
