// The menu items of the accumulative statements, the inventory, the comparison statement and the
// transfer waybill: each gets its command, and the comparison and the waybill run through their dialogs
// to a saved workbook.
#include "statements/ui/AccumulativeCommands.h"
#include "../statements/AccumulativeMonth.h"
#include "runstate/Settings.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "statements/ui/ComparisonDialog.h"
#include "statements/ui/StatementChoices.h"
#include "statements/ui/TransferWaybillDialog.h"
#include "support/ui/TestCommandHost.h"
#include "support/ui/WidgetLookup.h"
#include "widgets/ui/frmInput.h"

#include "widgets/ui/DateField.h"
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>
#include <tuple>

namespace {

// Drives the registered commands and the dialog helpers on the base fixture's data, answering by
// code the dialogs that open. An onModal handler has to be queued before the call that opens its
// dialog, and a dialog that follows another gets its handler queued inside the earlier handler.
// What happened is then read from the prompt's recorded messages, the state of the dialogs and the
// xlsx files under the environment's folder.
class AccumulativeCommandsTest : public AccumulativeMonth {
protected:
    AccumulativeCommandsTest()
    {
        env.settings().setValue(Settings::Main, u"OpenPrintedForms"_s, 0);
        // Today is pinned to the end of the month the tests work in, so nothing that asks the
        // session's clock depends on the day of the run.
        env.session().clock = [] { return QDate(2026, 12, 31); };
        RegisterAccumulativeCommands(host);
    }

    // The workbooks saved in the documents folder (the program folder itself when it has none).
    QStringList saved() const
    {
        QStringList files = QDir(env.folder()).entryList({ u"*.xlsx"_s }, QDir::Files);
        // A folder that does not exist lists as empty, so the two lookups can simply be added
        // together.
        files += QDir(env.file(u"Документы"_s)).entryList({ u"*.xlsx"_s }, QDir::Files);
        return files;
    }

    // As a member it is built before the constructor body registers the commands into it, and it
    // is destroyed before the base fixture's env.
    TestCommandHost host { env.session() };
};

TEST_F(AccumulativeCommandsTest, EveryItemOfTheStatementsHasItsCommand)
{
    const QStringList items { "mnuOtN2", "mnuVed1", "mnuOtN4", "mnuVed3", "mnuOtN1", "mnuVed", "mnuOtN3", "mnuVed2",
        "mnuVedNacopOKUD", "mnuVedPOKUD", "mnuVedROKUD1", "mnuVedROKUD", "mnuSlVedSkl", "mnuSlVed", "mnuInVed",
        "mnuSSS", "mnuNaklSkl" };
    // The equal size together with the lookups below makes the match exact: all 17 names are
    // present and no other command is registered.
    EXPECT_EQ(QStringList(host.commands.keys()).size(), items.size());
    for (const QString& item : items)
        EXPECT_TRUE(host.commands.contains(item)) << item.toStdString();
}

// The store, then the day: the balances take "Все" (key 0) for every store, the inventory refuses an
// answer without a store before the day is asked.
TEST_F(AccumulativeCommandsTest, TheStoreThenTheDay)
{
    const QList<ListItem> stores { { u"Все"_s, 0 }, { u"Основной"_s, 7 } };
    QObject owner;
    int asked = 0;
    const auto answer = [&](const QString& storeName, bool thenDay) {
        // storeName and thenDay are captured by value because the handler runs after this lambda
        // has returned; owner and asked belong to the test body and outlive it.
        onModal<frmInput>(
            &owner,
            [&, storeName, thenDay](frmInput& dialog) {
                QComboBox* list = child<QComboBox>(dialog, u"Cm1"_s);
                list->setCurrentIndex(list->findText(storeName));
                if (thenDay)
                    onModal<frmInput>(
                        &owner,
                        [](frmInput& day) {
                            // The 30th is not the pinned clock's 31st, so a day taken from the
                            // clock would fail the check below.
                            child<DateField>(day, u"DTPicker2"_s)->setDate(QDate(2026, 12, 30));
                            click(day, "bPrint");
                        },
                        &asked);
                click(dialog, "bPrint");
            },
            &asked);
    };
    for (const auto& [storeName, key] : { std::pair { u"Все"_s, 0 }, std::pair { u"Основной"_s, 7 } }) {
        asked = 0;
        answer(storeName, true);
        const auto chosen = AskStoreThenDay(env.session(), nullptr, u"Остатки продуктов на выбранную дату"_s, stores);
        // Whether there is an answer and which store it names are separate matters: key 0 is a
        // valid answer here, so the key is compared on its own.
        ASSERT_TRUE(chosen) << storeName.toStdString();
        EXPECT_EQ(chosen->store, key);
        EXPECT_EQ(chosen->day, QDate(2026, 12, 30));
        EXPECT_EQ(asked, 2);
    }
    asked = 0;
    answer(u"Все"_s, false);
    // The extra text is what turns "Все" into a refusal; the same list and the same choice were
    // accepted above without it.
    EXPECT_FALSE(AskStoreThenDay(env.session(), nullptr, u"Инвентаризационная ведомость"_s, stores,
        u"Выберите склад, по которому составить ведомость."_s));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(env.prompt().messageTexts().last(), u"Выберите склад, по которому составить ведомость."_s);
}

TEST_F(AccumulativeCommandsTest, TheComparisonTakesTheTypedCountsAndRefusesANegativeOne)
{
    QObject owner;
    // The checks on the counts sit inside a handler, which would be skipped silently if the dialog
    // did not open; this flag shows that it ran.
    bool countsShown = false;
    // The store, then the day, then the counts.
    onModal<frmInput>(&owner, [&](frmInput& stores) {
        QComboBox* list = child<QComboBox>(stores, u"Cm1"_s);
        list->setCurrentIndex(list->findText(u"Основной"_s));
        onModal<frmInput>(&owner, [&](frmInput& day) {
            child<DateField>(day, u"DTPicker2"_s)->setDate(QDate(2026, 12, 31));
            onModal<ComparisonDialog>(&owner, [&](ComparisonDialog& counts) {
                countsShown = true;
                QTableWidget* grid = counts.grid();
                ASSERT_GT(grid->rowCount(), 0);
                EXPECT_EQ(grid->item(0, 4)->text(), grid->item(0, 5)->text()); // prefilled with the books
                grid->item(0, 5)->setText(u"-1"_s);
                click(counts, "bPrint");
                // Still being visible means the press was refused, so the same grid can be
                // corrected and printed again.
                EXPECT_TRUE(counts.isVisible());
                // Zero is the lowest count that passes: -1 is "меньше 0", 0 is not.
                grid->item(0, 5)->setText(u"0"_s);
                click(counts, "bPrint");
            });
            click(day, "bPrint");
        });
        click(stores, "bPrint");
    });
    host.commands.value(u"mnuSlVed"_s)();
    EXPECT_TRUE(countsShown) << env.prompt().messageTexts().join(u'|').toStdString();
    EXPECT_TRUE(
        env.prompt().messageTexts().contains(u"Фактическое количество продукта \"Картофель\" не корректно: \"-1\" "
                                             u"меньше 0."_s));
    const QStringList files = saved();
    ASSERT_EQ(files.size(), 1);
    // The name carries the store and the day chosen in the first two dialogs.
    EXPECT_TRUE(files[0].startsWith(u"Сличительная ведомость Основной на 31.12.2026"_s));
}

TEST_F(AccumulativeCommandsTest, TheWaybillIsPrintedForTheChosenDocumentAndDepartment)
{
    // The department goes in before the dialog is built, so that its combo can offer it.
    InsertRow(*db, u"OTDELENIA"_s, { { u"naim"_s, u"Терапия"_s } });
    TransferWaybillDialog dialog(env.session(), QDate(2026, 12, 1), QDate(2026, 12, 31));
    EXPECT_EQ(dialog.documentList()->count(), 7); // five menu-requirements, the eggs and the other store's
    // Changing a picker relists the documents at once: 7 in the whole month, 2 once both ends are
    // the 3rd.
    dialog.fromPicker()->setDate(QDate(2026, 12, 3));
    dialog.toPicker()->setDate(QDate(2026, 12, 3));
    ASSERT_EQ(dialog.documentList()->count(), 2);
    dialog.documentList()->setCurrentRow(1);
    dialog.departmentCombo()->setCurrentIndex(dialog.departmentCombo()->findText(u"Терапия"_s));
    click(dialog, "bPrint");
    ASSERT_TRUE(dialog.document());
    EXPECT_EQ(dialog.document()->number, u"Р-Я"_s);
    EXPECT_EQ(dialog.department(), u"Терапия"_s);
}

// A day that does not exist typed into the period is told, naming the field, and the list keeps its period.
TEST_F(AccumulativeCommandsTest, TheWaybillTellsAPeriodThatIsNoDate)
{
    TransferWaybillDialog dialog(env.session(), QDate(2026, 12, 1), QDate(2026, 12, 31));
    const int listed = dialog.documentList()->count();
    for (const auto& [field, caption, kept] :
        { std::tuple { dialog.fromPicker(), u"Начало периода"_s, u"01.12.2026"_s },
            std::tuple { dialog.toPicker(), u"Конец периода"_s, u"31.12.2026"_s } }) {
        SCOPED_TRACE(caption.toStdString());
        // The whole message list is compared below, so each field has to start from an empty one.
        env.prompt().messages.clear();
        field->textEdit()->selectAll();
        QTest::keyClicks(field->textEdit(), u"31.02.2026"_s);
        // Typing alone does not finish the edit, as Qt sends this signal on Enter or loss of
        // focus, so it is sent by hand.
        Q_EMIT field->textEdit()->editingFinished();
        EXPECT_EQ(env.prompt().messageTexts(),
            QStringList { u"Значение \"31.02.2026\" поля \""_s + caption
                + u"\" не является датой. Введите дату в виде дд.мм.гггг, например 01.12.2026. В поле оставлена "
                  "прежняя дата "_s
                + kept + u"."_s });
        EXPECT_EQ(dialog.documentList()->count(), listed);
    }
}

} // namespace
