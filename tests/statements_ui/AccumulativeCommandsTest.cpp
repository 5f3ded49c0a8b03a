// The menu items of the accumulative statements, the inventory, the comparison statement and the
// transfer waybill: each gets its command, and the comparison and the waybill run through their dialogs
// to a saved workbook.
#include "statements/ui/AccumulativeCommands.h"
#include "../statements/AccumulativeMonth.h"
#include "runstate/Settings.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "statements/ui/ComparisonDialog.h"
#include "statements/ui/TransferWaybillDialog.h"
#include "support/ui/TestCommandHost.h"
#include "support/ui/WidgetLookup.h"
#include "widgets/ui/frmInput.h"

#include "widgets/ui/DateField.h"
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QTableWidget>

namespace {

class AccumulativeCommandsTest : public AccumulativeMonth {
protected:
    AccumulativeCommandsTest()
    {
        env.settings().setValue(Settings::Main, u"OpenPrintedForms"_s, 0);
        env.session().clock = [] { return QDate(2026, 12, 31); };
        RegisterAccumulativeCommands(host);
    }

    // The workbooks saved in the documents folder (the program folder itself when it has none).
    QStringList saved() const
    {
        QStringList files = QDir(env.folder()).entryList({ u"*.xlsx"_s }, QDir::Files);
        files += QDir(env.file(u"Документы"_s)).entryList({ u"*.xlsx"_s }, QDir::Files);
        return files;
    }

    TestCommandHost host { env.session() };
};

TEST_F(AccumulativeCommandsTest, EveryItemOfTheStatementsHasItsCommand)
{
    const QStringList items { "mnuOtN2", "mnuVed1", "mnuOtN4", "mnuVed3", "mnuOtN1", "mnuVed", "mnuOtN3", "mnuVed2",
        "mnuVedNacopOKUD", "mnuVedPOKUD", "mnuVedROKUD1", "mnuVedROKUD", "mnuSlVedSkl", "mnuSlVed", "mnuInVed",
        "mnuSSS", "mnuNaklSkl" };
    EXPECT_EQ(QStringList(host.commands.keys()).size(), items.size());
    for (const QString& item : items)
        EXPECT_TRUE(host.commands.contains(item)) << item.toStdString();
}

TEST_F(AccumulativeCommandsTest, TheComparisonTakesTheTypedCountsAndRefusesANegativeOne)
{
    QObject owner;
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
                EXPECT_TRUE(counts.isVisible());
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
        env.prompt().messageTexts().contains(u"Фактическое количество продукта \"Картофель\" должно быть числом "
                                             u"не меньше нуля."_s));
    const QStringList files = saved();
    ASSERT_EQ(files.size(), 1);
    EXPECT_TRUE(files[0].startsWith(u"Сличительная ведомость Основной на 31.12.2026"_s));
}

TEST_F(AccumulativeCommandsTest, TheWaybillIsPrintedForTheChosenDocumentAndDepartment)
{
    InsertRow(*db, u"OTDELENIA"_s, { { u"naim"_s, u"Терапия"_s } });
    TransferWaybillDialog dialog(env.session(), QDate(2026, 12, 1), QDate(2026, 12, 31));
    EXPECT_EQ(dialog.documentList()->count(), 7); // five menu-requirements, the eggs and the other store's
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

} // namespace
