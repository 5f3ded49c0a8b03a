// The store's statements from the main window: every item and toolbar key acts, and the turnover
// statements count their requests and make the statement the dialog asked for.
#include "mainwindow/ui/frmMain.h"
#include "printing/ReportConvention.h"
#include "runstate/Settings.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"
#include "support/ui/WidgetLookup.h"
#include "widgets/ui/frmInput.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Builds a main window over a new database and drives it by the names of its items and keys,
// checking which are enabled, how the request counter moves, which dialogs come up and which
// workbooks reach the results folder. The constructor prepares the database, the settings and the
// startup fields first, because the window is made from that session. Dialog handlers are queued
// before the command that opens the dialog.
class StockStatementsCommandsTest : public ::testing::Test {
protected:
    StockStatementsCommandsTest()
    {
        Database& db = env.createDatabase();
        EXPECT_TRUE(Sql::execute(db, QStringLiteral("UPDATE INF SET VestSkl = -1")));
        EXPECT_TRUE(Sql::execute(db, QStringLiteral("INSERT INTO STORAGES (name) VALUES ('Основной')")));
        env.settings().setValue(Settings::Main, QStringLiteral("OpenPrintedForms"), QStringLiteral("0"));
        Session& s = env.session();
        s.databaseLife.NewDatabaseCreated = true;
        s.startup.MainWindowCaption = QStringLiteral("Едокрон");
        s.startup.AssistantPagePath = env.file(QStringLiteral("Помощник/index.htm"));
        window = std::make_unique<frmMain>(s);
    }

    // The folder comes from the program's own ReportResultsFolder, so the tests do not repeat its
    // location.
    QStringList saved() const
    {
        return QDir(ReportResultsFolder(env.session().folder)).entryList({ QStringLiteral("*.xlsx") }, QDir::Files);
    }

    TestEnvironment env;
    // Declared after env so that it is destroyed first, while the session it was built from still
    // exists.
    std::unique_ptr<frmMain> window;
};

TEST_F(StockStatementsCommandsTest, EveryStatementItemAndToolbarKeyActs)
{
    // Only the enabled state is checked here; no item is triggered.
    for (const char* name : { "mnuStr1", "mnuStr", "mnuObr", "mnuObr1", "mnuObr2", "mnuObrOkud", "mnuVedPos",
             "mnuObrPos", "mnuCardPost", "mnuOtJ", "mnuJur", "MnuBookUsch", "MnuBookUschOtch", "mnuOtV", "mnuVedost" })
        EXPECT_TRUE(window->item(QString::fromUtf8(name))->isEnabled()) << name;
    // The names must be spelled as the window knows them, "kyeObr" and "kyeVedUch" included.
    for (const char* key : { "keyJur", "kyeObr", "kyeVedUch" })
        EXPECT_TRUE(window->toolButton(QString::fromUtf8(key))->isEnabled()) << key;
}

TEST_F(StockStatementsCommandsTest, TheTurnoverStatementsCountTheirRequestsAndMakeTheStatementOfEveryStore)
{
    Session& s = env.session();
    ASSERT_EQ(s.statementRequests.StatementRequestCount, 0);
    QString caption;
    // Starts as true so that the later check for false can pass only if the handler has run and
    // read the box.
    bool tickedAtLoad = true;
    QString store;
    onModal<frmInput>(window.get(), [&](frmInput& dialog) {
        caption = dialog.windowTitle();
        tickedAtLoad = child<QCheckBox>(dialog, QStringLiteral("Check1"))->isChecked();
        store = child<QComboBox>(dialog, QStringLiteral("Cmb1"))->currentText();
        // The box is read before it is ticked; this tick is what the second dialog is expected to
        // show.
        child<QCheckBox>(dialog, QStringLiteral("Check1"))->setChecked(true);
        click(dialog, "bPrint");
    });
    window->runCommand(QStringLiteral("mnuObrOkud"));
    EXPECT_EQ(caption, QStringLiteral("Оборотно-сальдовая ведомость (ОКУД 0504035)"));
    EXPECT_FALSE(tickedAtLoad);
    EXPECT_EQ(store, QStringLiteral("Все"));
    EXPECT_EQ(s.statementRequests.StatementRequestCount, 1);
    EXPECT_EQ(saved(), QStringList { QStringLiteral("Оборотная ведомость (ОКУД 0504035) все склады.xlsx") });

    // The next request shows the ticks of the last one; cancelled, it makes nothing.
    onModal<frmInput>(window.get(), [&](frmInput& dialog) {
        tickedAtLoad = child<QCheckBox>(dialog, QStringLiteral("Check1"))->isChecked();
        click(dialog, "bCancel");
    });
    // The first request came through a menu item and this one through a toolbar key, so the ticks
    // carry over between the two ways in.
    window->toolButton(QStringLiteral("kyeObr"))->trigger();
    EXPECT_TRUE(tickedAtLoad);
    // The counter goes from 1 to 2 although the dialog was cancelled: it counts requests, not
    // finished statements.
    EXPECT_EQ(s.statementRequests.StatementRequestCount, 2);
    EXPECT_EQ(saved().size(), 1);
}

// A list of stores or suppliers that cannot be read is said, and nothing is asked or printed.
TEST_F(StockStatementsCommandsTest, AListThatCannotBeReadIsSaidAndNothingIsAsked)
{
    Database& db = *env.session().db();
    // With the table renamed its query fails outright, which is a different case from a list that
    // is merely empty.
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("ALTER TABLE STORAGES RENAME TO storages_gone")));
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("ALTER TABLE supplier RENAME TO supplier_gone")));
    const struct {
        const char* item;
        const char* said;
    } cases[] = {
        { "mnuStr1", "Не удалось прочитать список складов." },
        { "mnuObr", "Не удалось прочитать список складов." },
        { "mnuOtJ", "Не удалось прочитать список складов." },
        { "mnuCardPost", "Не удалось прочитать список поставщиков." },
    };
    // Any question that comes up anyway is counted and cancelled, so that a failure cannot hang the test.
    int asked = 0;
    QObject polls; // ends the polls with the test, before the window
    // One onModal call answers one dialog, so the handler queues itself again before it rejects.
    // It is a std::function because a lambda held in auto could not name itself in its own
    // initializer.
    std::function<void(QDialog&)> cancel = [&](QDialog& dialog) {
        onModal<QDialog>(&polls, cancel, &asked);
        dialog.reject();
    };
    onModal<QDialog>(&polls, cancel, &asked);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        env.prompt().messages.clear();
        window->runCommand(QString::fromUtf8(c.item));
        // Stops the test unless there is exactly one message, which also makes the index below
        // valid.
        ASSERT_EQ(env.prompt().messages.size(), 1);
        EXPECT_EQ(env.prompt().messages[0].text, QString::fromUtf8(c.said));
    }
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(saved().isEmpty());
}

} // namespace
