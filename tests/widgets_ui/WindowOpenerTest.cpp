// The window opener: one window per code and record, brought forward when asked for again.
#include "widgets/ui/WindowOpener.h"
#include "openings/CardEditorOpening.h"
#include "openings/ListRowOpening.h"
#include "runstate/Session.h"
#include "support/ActionLogLines.h"
#include "support/TestEnvironment.h"
#include "support/ui/TestChildWindow.h"
#include "widgets/ui/LoadedWindows.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalSpy>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// An opener over an empty MDI area with three window kinds registered. The tests put a code in the
// session, ask the opener for a window and read from each TestChildWindow which calls reached it.
struct OpenerFixture : ::testing::Test {
    TestEnvironment env;
    QMainWindow main;
    // Owned by main through its parent, and declared before opener, whose initializer takes it.
    QMdiArea* area = new QMdiArea(&main);
    WindowOpener opener { env.session(), area };

    OpenerFixture()
    {
        main.setCentralWidget(area);
        for (WindowKind kind : { WindowKind::Reference, WindowKind::CardEditor, WindowKind::MenuRequirement })
            opener.registerWindow(kind, [](Session& s) {
                // The code comes from the session at the time of the call. Only a card editor with
                // an exchange set gets a record id; other windows carry 0.
                return new TestChildWindow(stateNumber(s.CurrentWindowState),
                    s.CurrentWindowState == WindowState::TechCardEditor && s.CardEditorExchange
                        ? s.CardEditorExchange->RecordId
                        : 0);
            });
    }

    QWidget* open(int code, bool hidden = false, const WindowOpenRequest& request = {})
    {
        // The wanted code travels through the session, so it must be set before the opener is
        // called.
        env.session().CurrentWindowState = toWindowState(code);
        return opener.OpenTableWindow(hidden, request);
    }

    // The windows of a code on the screen.
    static QList<TestChildWindow*> windowsOf(int code)
    {
        QList<TestChildWindow*> found;
        // The whole application is searched, so a window counts wherever it is shown. The
        // visibility check leaves out windows that are closed but not yet deleted.
        const QWidgetList all = QApplication::allWidgets();
        for (QWidget* w : all) {
            auto* child = dynamic_cast<TestChildWindow*>(w);
            if (child && child->windowStateCode() == code && child->isVisible())
                found << child;
        }
        return found;
    }
};

TEST_F(OpenerFixture, SameCodeBringsTheOpenWindowForward)
{
    QSignalSpy created(&opener, &WindowOpener::referenceWindowCreated);
    QWidget* products = open(12);
    ASSERT_TRUE(products);
    QWidget* groups = open(10);
    EXPECT_NE(groups, products);

    auto* list = static_cast<TestChildWindow*>(windowContent(products));
    EXPECT_EQ(open(12), products);
    EXPECT_TRUE(list->calls.isEmpty());
    // A plain repeat only brings the window forward; with a row exchange set the window also gets
    // "activate", hence exactly one call. The pointer is cleared afterwards because row is a local
    // that the session outlives.
    const ListRowOpening row;
    env.session().ListRowExchange = &row;
    EXPECT_EQ(open(12), products);
    env.session().ListRowExchange = nullptr;
    EXPECT_EQ(list->calls, QStringList { "activate" });

    EXPECT_EQ(area->subWindowList().size(), 2);
    EXPECT_EQ(area->currentSubWindow(), products);
    // Four requests made two windows, so the signal stays silent when an open one is found.
    EXPECT_EQ(created.count(), 2);
    // Every request is logged, a window found open or not.
    EXPECT_EQ(ActionLogLines(env.session()),
        (QStringList { "Открытие окна Продукты (12)", "Открытие окна Группы продуктов (10)",
            "Открытие окна Продукты (12)", "Открытие окна Продукты (12)" }));
}

TEST_F(OpenerFixture, CodesWithoutAWindowOpenNothing)
{
    EXPECT_TRUE(opener.canOpen(WindowState::Products));
    EXPECT_FALSE(opener.canOpen(WindowState::PlanMenu));
    EXPECT_EQ(open(6), nullptr);
    EXPECT_TRUE(area->subWindowList().isEmpty());
}

// Modal calls nest here. The outer open(54) blocks on card 1; its timer asks for card 1 again,
// which returns at once, and then for card 2, which blocks as well. The inner timer counts and
// closes both cards, and that lets both calls return.
TEST_F(OpenerFixture, CardEditorsAreFoundByRecordAndShownModally)
{
    Session& s = env.session();
    CardEditorOpening first, second;
    first.RecordId = 1;
    second.RecordId = 2;
    // -1 marks a count that was not taken, so a timer that did not run fails the checks.
    int sameCard = -1, twoCards = -1;
    QTimer::singleShot(0, [&] {
        // Card 1 is open and modal: asking for it again brings it forward; card 2 opens beside it.
        s.CardEditorExchange = &first;
        open(54);
        sameCard = static_cast<int>(windowsOf(54).size());
        s.CardEditorExchange = &second;
        // Queued before the call below, which blocks until card 2 has closed.
        QTimer::singleShot(0, [&] {
            twoCards = static_cast<int>(windowsOf(54).size());
            for (TestChildWindow* w : windowsOf(54))
                w->close();
        });
        open(54);
    });
    s.CardEditorExchange = &first;
    EXPECT_EQ(open(54), nullptr); // returns once the card has closed
    s.CardEditorExchange = nullptr;
    EXPECT_EQ(sameCard, 1);
    EXPECT_EQ(twoCards, 2);
    // Runs the deletions still queued, so the search below does not meet windows waiting for them.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(windowsOf(54).isEmpty());
}

// The same code behaves in two ways: without shortages the window is returned at once, with
// ShortageFound the call waits for the list to close and gives null. The timer closes the list,
// otherwise the second request would not return.
TEST_F(OpenerFixture, StockListFoundOpenIsShownModallyWhileShortagesAreShown)
{
    QWidget* list = open(19);
    ASSERT_TRUE(list); // no shortages: modeless, the call returns at once
    bool waited = false;
    QTimer::singleShot(0, [&] {
        // Still inside the second request: the open list is the one shown, no second list opened.
        waited = area->subWindowList().size() == 1;
        list->close();
    });
    EXPECT_EQ(open(19, false, WindowOpenRequest { .ShortageFound = true }), nullptr); // the list has closed by then
    EXPECT_TRUE(waited);
    EXPECT_TRUE(area->subWindowList().isEmpty()); // returned only once the list had closed
}

TEST_F(OpenerFixture, MenuRequirementWindowsAreNeverReusedAndMayStayHidden)
{
    QWidget* hidden = open(50, true);
    ASSERT_TRUE(hidden);
    // The fixture does not show main, so isVisible could not tell the two windows apart;
    // isVisibleTo leaves the hidden ancestors out of account.
    EXPECT_FALSE(hidden->isVisibleTo(area));
    QWidget* shown = open(50);
    EXPECT_NE(shown, hidden);
    EXPECT_TRUE(shown->isVisibleTo(area));
}

TEST_F(OpenerFixture, ShowDishesWindowActivatesTheFirstDishList)
{
    opener.ShowDishesWindow(); // none open: nothing happens
    // Both lists are put into the area directly, so the opener has to find them there and not
    // among windows it created.
    auto* first = new TestChildWindow(2);
    auto* second = new TestChildWindow(2);
    area->addSubWindow(first)->show();
    area->addSubWindow(second)->show();
    opener.ShowDishesWindow();
    EXPECT_EQ(first->calls, QStringList { "activate" });
    EXPECT_TRUE(second->calls.isEmpty());
    EXPECT_EQ(area->currentSubWindow()->widget(), first);
}

TEST_F(OpenerFixture, RefreshWindowsReachesEveryOpenWindowOfTheCodeOnly)
{
    // The window of another code stands between two plan menus, so both stopping at the first
    // match and reaching every window would fail the checks.
    auto* plan = new TestChildWindow(stateNumber(WindowState::PlanMenu));
    auto* other = new TestChildWindow(2);
    auto* secondPlan = new TestChildWindow(stateNumber(WindowState::PlanMenu));
    for (TestChildWindow* w : { plan, other, secondPlan })
        area->addSubWindow(w)->show();
    opener.RefreshWindows(WindowState::PlanMenu);
    EXPECT_EQ(plan->calls, QStringList { "ref" });
    EXPECT_EQ(secondPlan->calls, QStringList { "ref" });
    EXPECT_TRUE(other->calls.isEmpty());
}

} // namespace
