// Файл → Выход with document journals open: the windows go before the database, so that the exit says
// nothing, reads no list from a closed database and ends whole, the assistant open or closed first.
#include "mainwindow/ui/frmBrowser.h"
#include "mainwindow/ui/frmMain.h"
#include "reference/ui/frmSprav.h"
#include "runstate/Settings.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace {

// Global because a Qt message handler is a plain function pointer and cannot carry captured state.
// Cleared before each exit, so every case judges only its own warnings.
QStringList g_warnings;

void collectWarnings(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    // Warnings and anything graver are kept; debug and info texts are dropped.
    if (type != QtDebugMsg && type != QtInfoMsg)
        g_warnings << text;
}

void settle()
{
    // Handling one event may post another or call deleteLater, so several rounds are run.
    // processEvents outside a running event loop leaves DeferredDelete events waiting, hence they
    // are sent explicitly.
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST(MainWindowExit, WithBothJournalsOpenTheExitIsQuietAndEndsWhole)
{
    const struct {
        bool assistantClosedFirst;
        bool menuReqFirst;
    } cases[] = { { false, true }, { false, false }, { true, true }, { true, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.assistantClosedFirst ? "assistant closed, " : "assistant open, ")
            + (c.menuReqFirst ? "menu-requirements first" : "day menus first"));
        TestEnvironment env;
        Database& db = env.createDatabase();
        ASSERT_TRUE(Sql::execute(db, "UPDATE INF SET norms = -1, VestSkl = -1"));
        Session& s = env.session();
        s.databaseLife.NewDatabaseCreated = true;
        s.startup.MainWindowCaption = "Едокрон";
        s.startup.AssistantPagePath = env.file("Помощник/index.htm");
        QDir().mkpath(env.file("Помощник"));
        QFile page(s.startup.AssistantPagePath);
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write("<html><body>Помощник</body></html>");
        page.close();
        // "1" makes the main window open the assistant as it starts, so the setting and the page
        // must be there before frmMain is built.
        env.settings().setValue(Settings::User, "IsOurHelp", "1");
        auto window = std::make_unique<frmMain>(s);
        window->show();
        settle();
        QMdiArea* area = window->mdiArea();
        // Turns null by itself once the subwindow is deleted, so it never dangles.
        QPointer<QMdiSubWindow> assistant;
        for (QMdiSubWindow* sub : area->subWindowList())
            if (qobject_cast<frmBrowser*>(sub->widget()))
                assistant = sub;
        ASSERT_TRUE(assistant);

        const char* journals[] = { "mnuM", "mnuDayMenu" };
        if (!c.menuReqFirst)
            std::swap(journals[0], journals[1]);
        for (const char* item : journals) {
            window->runCommand(QString::fromLatin1(item));
            settle();
        }
        // Both journals must stand as separate windows, or the exit would be tried on less than
        // the case names.
        int open = 0;
        for (QMdiSubWindow* sub : area->subWindowList())
            open += qobject_cast<frmSprav*>(sub->widget()) ? 1 : 0;
        ASSERT_EQ(open, 2);
        if (c.assistantClosedFirst) {
            assistant->close();
            settle();
        }
        // No message so far, so any found after the exit came from the exit itself.
        ASSERT_TRUE(env.prompt().messages.isEmpty()) << env.prompt().messageTexts().join(" | ").toStdString();

        g_warnings.clear();
        // Installed only around the exit: warnings from opening the windows do not count. Only
        // EXPECT checks follow until the handler is restored, since a failing ASSERT would return
        // at once and leave it installed for later tests.
        const QtMessageHandler previous = qInstallMessageHandler(collectWarnings);
        window->runCommand("mnuFileExit");
        settle();
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(s.db());
        // The main window goes as the program's end takes it, with whatever its windows still hold.
        window.reset();
        // The handler is still in place here, so warnings from the destructors and late deletions
        // are caught too.
        settle();
        qInstallMessageHandler(previous);
        EXPECT_TRUE(env.prompt().messages.isEmpty()) << env.prompt().messageTexts().join(" | ").toStdString();
        EXPECT_TRUE(g_warnings.isEmpty()) << g_warnings.join(" | ").toStdString();
    }
}

} // namespace
