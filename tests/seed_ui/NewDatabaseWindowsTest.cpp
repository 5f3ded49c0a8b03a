// The questionnaire, the progress window, the transition parameters and the export parameters,
// driven offscreen.
#include "exchange/ui/Frm1c.h"
#include "runstate/Settings.h"
#include "seed/ui/FRMBar.h"
#include "seed/ui/FrmPNewS.h"
#include "seed/ui/frmSpros.h"
#include "support/ActionLogLines.h"
#include "support/TestEnvironment.h"
#include "support/ui/WidgetLookup.h"

#include "widgets/ui/DateField.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The dialog fills the answers object it was given only when Command1 is clicked; Command2 and the
// close box must leave that object as it was. A fresh NewDatabaseAnswers goes into each dialog, so
// a value stored by one run cannot pass for the default of another.
TEST(frmSpros, OkStoresTheChoicesCancelAndCloseBoxCancel)
{
    TestEnvironment env;
    const QString noFolder = env.file(QStringLiteral("нет"));
    {
        NewDatabaseAnswers answers;
        frmSpros dialog(answers, env.prompt(), env.session().folder, noFolder);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Параметры новой базы данных"));
        auto* box = child<QCheckBox>(dialog, QStringLiteral("Check1"));
        EXPECT_TRUE(box->isChecked());
        EXPECT_FALSE(box->isEnabled());
        EXPECT_EQ(child<QComboBox>(dialog, QStringLiteral("CmNed"))->currentText(), QStringLiteral("7-дневная"));
        EXPECT_EQ(child<QComboBox>(dialog, QStringLiteral("Cm1"))->currentText(), QStringLiteral("Все категории"));
        child<QComboBox>(dialog, QStringLiteral("CmPrAct"))->setCurrentIndex(1);
        child<QComboBox>(dialog, QStringLiteral("Cm1"))->setCurrentIndex(1);
        // CmNed opens on the 7-day entry, so index 0 is a real change. The number stored is not
        // the index here: index 0 gives WorkWeek 1, while index 1 of the two lists above is stored
        // as 1.
        child<QComboBox>(dialog, QStringLiteral("CmNed"))->setCurrentIndex(0);
        click(dialog, "Command1");
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(answers.EstablishmentType, 1);
        EXPECT_EQ(answers.AgeCategory, 1);
        EXPECT_EQ(answers.WorkWeek, 1);
        EXPECT_TRUE(answers.FillPlanMenu);
    }
    // The package search of its load takes the shipped package for the missing folder: nothing to report.
    EXPECT_EQ(env.prompt().messageTexts(), QStringList {});
    for (const bool closeBox : { false, true }) {
        NewDatabaseAnswers answers;
        frmSpros dialog(answers, env.prompt(), env.session().folder, noFolder);
        // QDialog turns close() into a rejection only while it is visible, so without show() the
        // close box pass would not go through the cancel path.
        dialog.show();
        child<QComboBox>(dialog, QStringLiteral("CmNed"))->setCurrentIndex(0);
        if (closeBox)
            dialog.close();
        else
            click(dialog, "Command2");
        EXPECT_EQ(dialog.result(), QDialog::Rejected) << closeBox;
        // Index 0 would have been stored as 1, so 3 shows that the choice was dropped and the
        // starting value kept.
        EXPECT_EQ(answers.WorkWeek, 3) << closeBox;
    }
}

TEST(FRMBar, RunsFrom1To13AndShowsItsLabel)
{
    FRMBar bar;
    bar.show();
    EXPECT_EQ(bar.windowTitle(), QStringLiteral("Заполнение БД"));
    EXPECT_EQ(bar.bar()->minimum(), 1);
    EXPECT_EQ(bar.bar()->maximum(), 13);
    bar.setLabel(QStringLiteral("Пожалуйста, подождите!"));
    // One step past the maximum must leave the bar full at 13. QProgressBar by itself ignores a
    // value outside its range, so passing 14 straight on would leave the earlier value in place.
    bar.setValue(14);
    EXPECT_EQ(bar.bar()->value(), 13);
    EXPECT_EQ(bar.label()->text(), QStringLiteral("Пожалуйста, подождите!"));
}

// Builds n types with codes from 100 up, so a code cannot be mistaken for a row index. Only the
// first has the name of a category: types(2) gives 100 "Дети 1-3" and 101 "Тип 1".
QList<EaterTypeChoice> types(int n)
{
    QList<EaterTypeChoice> list;
    for (int k = 0; k < n; ++k)
        list.append({ 100 + k, k == 0 ? QStringLiteral("Дети 1-3") : QStringLiteral("Тип %1").arg(k) });
    return list;
}

// Two children's categories and one for adults; one of the children's names is in capitals, so
// choosing by age has to disregard case.
const QStringList kHospital { QStringLiteral("Дети 1-3"), QStringLiteral("Взрослые ОВД"), QStringLiteral("ДЕТИ 7-11") };
const QStringList kSanatorium { QStringLiteral("Санаторий взрослые"), QStringLiteral("Санаторий дети") };

TEST(FrmPNewS, OkWaitsForEveryTypeAndReturnsTheMapping)
{
    FrmPNewS dialog(types(2), kHospital, kSanatorium);
    auto* first = child<QComboBox>(dialog, QStringLiteral("CmT_0"));
    auto* second = child<QComboBox>(dialog, QStringLiteral("CmT_1"));
    auto* ok = child<QPushButton>(dialog, QStringLiteral("Command1"));
    // Only a type named like a category gets it; the other must be chosen.
    EXPECT_EQ(first->currentText(), QStringLiteral("Дети 1-3"));
    // "Тип 1" equals no category, so its row opens without a choice, and that alone keeps Command1
    // disabled.
    EXPECT_EQ(second->currentIndex(), -1);
    EXPECT_FALSE(ok->isEnabled());
    second->setCurrentIndex(1);
    EXPECT_TRUE(ok->isEnabled());
    click(dialog, "Command1");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The mapping keeps the code of each type but carries the chosen category in place of the
    // type's own name: 101 comes back with "Взрослые ОВД", not "Тип 1".
    EXPECT_EQ(dialog.request().mapping,
        (QList<EaterTypeChoice> { { 100, QStringLiteral("Дети 1-3") }, { 101, QStringLiteral("Взрослые ОВД") } }));
    // Neither of the two upper lists was touched, so 0 and 2 are the choices the window opens
    // with.
    EXPECT_EQ(dialog.request().organisationKind, 0);
    EXPECT_EQ(dialog.request().ageCategory, 2);
}

TEST(FrmPNewS, AgeAndOrganisationRefillTheLists)
{
    FrmPNewS dialog(types(2), kHospital, kSanatorium);
    auto* row = child<QComboBox>(dialog, QStringLiteral("CmT_1"));
    child<QComboBox>(dialog, QStringLiteral("Cm2"))->setCurrentIndex(1);
    // Index 1 leaves the children's categories: two of the three hospital names, with "ДЕТИ 7-11"
    // moving from third place to second.
    ASSERT_EQ(row->count(), 2);
    EXPECT_EQ(row->itemText(1), QStringLiteral("ДЕТИ 7-11"));
    // The age limit is lifted first, so that the next step offers both sanatorium names, the one
    // for adults included.
    child<QComboBox>(dialog, QStringLiteral("Cm2"))->setCurrentIndex(2);
    child<QComboBox>(dialog, QStringLiteral("Cm1"))->setCurrentIndex(1);
    EXPECT_EQ(row->count(), 2);
    EXPECT_EQ(row->itemText(0), QStringLiteral("Санаторий взрослые"));
    // The refilled lists no longer contain "Дети 1-3", so even the row matched by name at the
    // start has lost its choice and Command1 waits again.
    EXPECT_FALSE(child<QPushButton>(dialog, QStringLiteral("Command1"))->isEnabled());
}

TEST(FrmPNewS, NineTypesTakeTwoPages)
{
    FrmPNewS dialog(types(9), kHospital, kSanatorium);
    // A child widget reports isVisible() as false until its window is shown, so the page checks
    // need show() first.
    dialog.show();
    EXPECT_TRUE(child<QLabel>(dialog, QStringLiteral("Lb_7"))->isVisible());
    EXPECT_FALSE(child<QLabel>(dialog, QStringLiteral("Lb_8"))->isVisible());
    click(dialog, "Cmd2_1");
    // A page holds eight rows, so nine types end on page 1. The second click finds no further page
    // and must stay there.
    click(dialog, "Cmd2_1");
    EXPECT_EQ(dialog.page(), 1);
    EXPECT_TRUE(child<QLabel>(dialog, QStringLiteral("Lb_8"))->isVisible());
    EXPECT_FALSE(child<QLabel>(dialog, QStringLiteral("Lb_0"))->isVisible());
    click(dialog, "Cmd2_0");
    EXPECT_EQ(dialog.page(), 0);
}

TEST(FrmPNewS, NoTypesGiveOnlyTheTwoChoices)
{
    FrmPNewS dialog({}, kHospital, kSanatorium);
    // Shown first, so that a false isVisible() means the widget itself is hidden and not merely
    // that its window is.
    dialog.show();
    EXPECT_FALSE(child<QWidget>(dialog, QStringLiteral("Frame1"))->isVisible());
    EXPECT_FALSE(child<QPushButton>(dialog, QStringLiteral("Cmd2_1"))->isVisible());
    // With no rows waiting for a category, Command1 works at once and the mapping comes back
    // empty.
    click(dialog, "Command1");
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.request().mapping.isEmpty());
}

TEST(Frm1c, KeepsThePeriodAndKindsOnOkOnly)
{
    TestEnvironment env;
    const QDate today(2026, 3, 10);
    // The session's clock is replaced by a fixed day, so the opening dates do not depend on when
    // the test runs.
    env.session().clock = [today] { return today; };
    {
        Frm1c dialog(env.session(), true);
        EXPECT_EQ(child<DateField>(dialog, QStringLiteral("DTPicker1"))->date(), today);
        for (int i = 0; i < 6; ++i)
            EXPECT_TRUE(child<QCheckBox>(dialog, QStringLiteral("Ch1_%1").arg(i))->isChecked()) << i;
        child<DateField>(dialog, QStringLiteral("DTPicker2"))->setDate(QDate(2026, 3, 1));
        child<QCheckBox>(dialog, QStringLiteral("Ch1_2"))->setChecked(false);
        click(dialog, "Cancel");
    }
    // Cancel must not write even the changed period end, so the key is still absent.
    EXPECT_FALSE(env.settings().contains(Settings::Main, QStringLiteral("PeriodPo")));
    {
        Frm1c dialog(env.session(), true);
        // A period end before its start is kept as it is.
        child<DateField>(dialog, QStringLiteral("DTPicker2"))->setDate(QDate(2026, 3, 1));
        child<QCheckBox>(dialog, QStringLiteral("Ch1_2"))->setChecked(false);
        click(dialog, "Ok");
    }
    EXPECT_EQ(env.settings().text(Settings::Main, QStringLiteral("PeriodPo")), QStringLiteral("2026-03-01"));
    // The setting is keyed "Ch1(2)" although the widget is named Ch1_2, and a check box is kept as
    // the text "0" or "1".
    EXPECT_EQ(env.settings().text(Settings::Main, QStringLiteral("Ch1(2)")), QStringLiteral("0"));
    EXPECT_EQ(env.settings().text(Settings::Main, QStringLiteral("Ch1(0)")), QStringLiteral("1"));
    EXPECT_EQ(ActionLogLines(env.session()).last(), QStringLiteral("Экспорт в 1С"));
    // The clock moves on to 15 March, so a DTPicker1 still showing 10 March can only have taken it
    // from the settings, not from today's date.
    env.session().clock = [today] { return today.addDays(5); };
    Frm1c again(env.session(), true);
    EXPECT_EQ(child<DateField>(again, QStringLiteral("DTPicker2"))->date(), QDate(2026, 3, 1));
    EXPECT_EQ(child<DateField>(again, QStringLiteral("DTPicker1"))->date(), today);
    EXPECT_FALSE(child<QCheckBox>(again, QStringLiteral("Ch1_2"))->isChecked());
}

// A day that does not exist typed into the period is told, naming the field, and the field keeps its date.
TEST(Frm1c, ATypedPeriodThatIsNoDateIsTold)
{
    TestEnvironment env;
    env.session().clock = [] { return QDate(2026, 3, 10); };
    Frm1c dialog(env.session(), true);
    for (const auto& [name, caption] : { std::pair { "DTPicker1", "С" }, std::pair { "DTPicker2", "По" } }) {
        SCOPED_TRACE(name);
        // Messages pile up in the prompt, so they are cleared for the second field to be compared
        // with its own message alone.
        env.prompt().messages.clear();
        auto* field = child<DateField>(dialog, QString::fromLatin1(name));
        // The typed text has to replace the date already shown, not be added to it.
        field->textEdit()->selectAll();
        QTest::keyClicks(field->textEdit(), QStringLiteral("31.02.2026"));
        // Neither Enter nor a loss of focus happens here, so the signal that ends the editing is
        // emitted by hand.
        Q_EMIT field->textEdit()->editingFinished();
        EXPECT_EQ(env.prompt().messageTexts(),
            QStringList { QStringLiteral("Значение \"31.02.2026\" поля \"%1\" не является датой. Введите дату в виде "
                                         "дд.мм.гггг, например 01.12.2026. В поле оставлена прежняя дата 10.03.2026.")
                              .arg(QString::fromUtf8(caption)) });
        EXPECT_EQ(field->date(), QDate(2026, 3, 10));
    }
}

TEST(Frm1c, WithoutStoreAccountingOnlyMenuRequirementsAreOffered)
{
    TestEnvironment env;
    Frm1c dialog(env.session(), false);
    for (int i = 0; i < 6; ++i) {
        auto* box = child<QCheckBox>(dialog, QStringLiteral("Ch1_%1").arg(i));
        EXPECT_EQ(box->isChecked(), i == 4) << i;
        EXPECT_EQ(box->isEnabled(), i == 4) << i;
    }
    click(dialog, "Ok");
    // Ok writes the disabled boxes too, as "0", so the settings hold an explicit value for a kind
    // that was not offered.
    EXPECT_EQ(env.settings().text(Settings::Main, QStringLiteral("Ch1(0)")), QStringLiteral("0"));
    EXPECT_EQ(env.settings().text(Settings::Main, QStringLiteral("Ch1(4)")), QStringLiteral("1"));
}

} // namespace
