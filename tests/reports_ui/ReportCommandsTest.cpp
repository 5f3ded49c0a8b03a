// The report commands of the main menu: each item gets its command, the period is asked in the choice
// dialog, and the statement of the chosen ten days is saved.
#include "reports/ui/ReportCommands.h"
#include "reports/ReportsFixture.h"
#include "support/ui/TestCommandHost.h"
#include "widgets/ui/frmInput.h"

#include "widgets/ui/DateField.h"
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTimer>
#include <functional>

namespace {

class ReportCommands : public ReportsTest {
protected:
    // Runs the item's command; `act` works the choice dialog once it is up (it is cancelled afterwards
    // when still open).
    void run(const QString& item, const std::function<void(frmInput&)>& act)
    {
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<frmInput*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "the period is not asked";
                return;
            }
            caption = dialog->windowTitle();
            act(*dialog);
            if (dialog->isVisible())
                dialog->reject();
        });
        ASSERT_TRUE(host.commands.contains(item));
        host.commands.value(item)();
    }
    QStringList saved() const
    {
        return QDir(env.file(QStringLiteral("Документы"))).entryList({ QStringLiteral("*.xlsx") }, QDir::Files);
    }

    TestCommandHost host { env.session() };
    QString caption;
};

TEST_F(ReportCommands, EveryItemGetsItsCommand)
{
    RegisterReportCommands(host);
    for (const char* item : { "mnuVedKon", "mnuVedKon1", "mnuSostav", "mnuSostav1", "mnuOtchDetodni", "mnuAnDD",
             "mnuBrakeragGP", "mnuKeyBrGotHassp", "mnuOtBr", "mnuBrakerajProd", "mnuKeyBrSkorProd" })
        EXPECT_TRUE(host.commands.contains(QString::fromUtf8(item))) << item;
}

TEST_F(ReportCommands, TheStatementOfTheChosenTenWorkingDaysIsSaved)
{
    env.settings().setValue(Settings::Main, QStringLiteral("OpenPrintedForms"), 0);
    QDir(env.folder()).mkdir(QStringLiteral("Документы"));
    RegisterReportCommands(host);
    run(QStringLiteral("mnuVedKon1"), [](frmInput& d) {
        // The start moved: the end follows the rule of ten working days (Monday to Friday).
        d.findChild<DateField*>(QStringLiteral("DT1"))->setDate(FirstDay);
        EXPECT_EQ(d.findChild<DateField*>(QStringLiteral("DT2"))->date(), QDate(2026, 3, 13));
        d.findChild<QPushButton*>(QStringLiteral("bPrint"))->click();
    });
    // The caption warns that the form takes ten working days from the start.
    EXPECT_EQ(
        caption, QStringLiteral("Ведомость контроля за рационом питания (нетто): 10 рабочих дней с начальной даты"));
    EXPECT_EQ(saved(),
        QStringList {
            QStringLiteral("Ведомость контроля за рационом питания (нетто) с 02.03.2026 по 13.03.2026.xlsx") });

    // Cancelled, nothing more is made; the chemical composition first says what it is made from.
    env.prompt().messages.clear();
    run(QStringLiteral("mnuSostav"), [](frmInput&) {});
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_EQ(env.prompt().messages.at(0).text,
        QStringLiteral("Отчет составляется на основе данных журналов меню-требований."));
    EXPECT_EQ(saved().size(), 1);
}

} // namespace
