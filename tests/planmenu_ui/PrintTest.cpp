// The printouts of the plan-menu window on a small plan-menu: the print question and its guards, the
// items of the print menu in each view, and the print options of the technological cards. The printing
// itself is caught where the window hands it over.
#include "planmenu/ui/frmPM.h"
#include "recordcard/ui/frmSD1.h"
#include "runstate/Settings.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/PlanMenuFixture.h"
#include "support/TestEnvironment.h"
#include "widgets/ui/WindowOpener.h"
#include "widgets/ui/WindowRequests.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace PlanMenuFixture;

namespace {

// Drives the real plan-menu window in an MDI area and looks at the requests it would print. SetUp
// puts a recording handler in place of the printing, opens the window through the opener and
// clears the prompts gathered on the way. A test then prepares an answer, triggers a toolbar
// command or menu action, and compares the recorded requests, which are complete as soon as the
// call returns. The handler and the record card stub are installed outside the fixture, so
// TearDown has to replace them.
const QString Question
    = u"Печатать план-меню в Excel? \"Да\" - по блюдам, \"Нет\" - по продуктам, \"Отмена\" - не печатать."_s;
const QString EmptyList
    = u"Справочник пуст. Сначала заполните справочник, после чего можно будет распечатать документ."_s;

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &env.createDatabase();
        fill(*db);
        env.settings().setValue(Settings::User, u"DG6"_s, u"0"_s);
        // The handler reads w when something is printed, not when it is installed, so it may be
        // set up before the window exists.
        InstallPlanMenuPrinting([this](Session&, QWidget* owner, const PlanMenuPrintRequest& request) {
            printed.append(request);
            EXPECT_EQ(owner, w);
        });
        RegisterPlanMenuWindow(opener);
        area.resize(1400, 900);
        area.show();
        env.session().CurrentWindowState = WindowState::PlanMenu;
        opener.OpenTableWindow();
        QApplication::processEvents();
        // The opener is not asked for the window it made; it is found by its type among the
        // subwindows, and w stays null if there is none.
        for (QMdiSubWindow* sub : area.subWindowList())
            if (auto* found = qobject_cast<frmPM*>(sub->widget()))
                w = found;
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use w
        // without checking it.
        ASSERT_TRUE(w);
        ASSERT_EQ(w->menuType(), Menu);
        // Prompts from opening the window must not count, since the tests compare exact numbers of
        // questions and messages.
        env.prompt().questions.clear();
        env.prompt().messages.clear();
    }
    void TearDown() override
    {
        // The installed handler captures this fixture, so it must be gone before the fixture is
        // destroyed.
        InstallPlanMenuPrinting({});
        // The program's record card again, as the test program installed it, for the tests that follow.
        InstallRecordCardWindow();
    }
    // Takes a row of the day list, not a day's id: row 0 is day 1. PMDayList is called as well as
    // moving the selection, so the window has handled the row before the test goes on.
    void chooseDay(int row)
    {
        QTreeView* days = w->dayList();
        days->selectionModel()->setCurrentIndex(
            days->model()->index(row, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        w->PMDayList(row);
    }
    // Reduces the requests to their kinds in order of printing. Comparing whole lists also catches
    // a printout too many.
    QList<PlanMenuPrintout> printouts() const
    {
        QList<PlanMenuPrintout> list;
        for (const PlanMenuPrintRequest& r : printed)
            list.append(r.printout);
        return list;
    }

    // Members are built in this order and destroyed in reverse: the opener needs the session and
    // the area, and the area with its windows goes before env.
    TestEnvironment env;
    Database* db = nullptr;
    QMdiArea area;
    WindowOpener opener { env.session(), &area };
    // Not owned here; the window lives inside a subwindow of the area.
    frmPM* w = nullptr;
    QList<PlanMenuPrintRequest> printed;
};

TEST_F(PrintTest, ThePrintQuestionPrintsByDishesOrByProductsOrNothing)
{
    const struct {
        const char* name;
        Prompt::Answer answer;
        QList<PlanMenuPrintout> printed;
    } cases[] = {
        { "yes", Prompt::Answer::Yes, { PlanMenuPrintout::ByDishes } },
        { "no", Prompt::Answer::No, { PlanMenuPrintout::ByProducts } },
        { "cancel", Prompt::Answer::Cancel, {} },
    };
    chooseDay(0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        printed.clear();
        env.prompt().questions.clear();
        // The answer has to be ready beforehand, because the question is asked and the printing
        // done inside toolbarCommand.
        env.prompt().answer(c.answer, Question);
        // True means the command was handled, not that anything was printed: Cancel returns it
        // too.
        EXPECT_TRUE(w->toolbarCommand(u"PrintV"_s));
        ASSERT_EQ(env.prompt().questions.size(), 1);
        EXPECT_EQ(env.prompt().questions.first().icon, Prompt::Icon::Question);
        EXPECT_EQ(printouts(), c.printed);
        for (const PlanMenuPrintRequest& r : printed)
            EXPECT_EQ(r.menuType, Menu);
    }
}

// The toolbar's button wants a planned day; the main window's print command asks all the same.
TEST_F(PrintTest, AnEmptyDayListIsSaidAndTheMainWindowsPrintAsksAllTheSame)
{
    // Plan rows refer to their days through id_day, so they are deleted first.
    ASSERT_TRUE(Sql::execute(*db, u"DELETE FROM plan_menu"_s));
    ASSERT_TRUE(Sql::execute(*db, u"DELETE FROM days"_s));
    // The rows were deleted directly in the database, so the window has to read its lists again.
    w->refresh();
    ASSERT_EQ(w->dayList()->model()->rowCount(), 0);
    EXPECT_TRUE(w->toolbarCommand(u"PrintV"_s));
    EXPECT_TRUE(env.prompt().questions.isEmpty());
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_EQ(env.prompt().messages.first().text, EmptyList);
    EXPECT_EQ(env.prompt().messages.first().icon, Prompt::Icon::Warning);

    env.prompt().answer(Prompt::Answer::No, Question);
    // Calling print() through the base class does not go through toolbarCommand, and the empty day
    // list does not stop it.
    static_cast<ChildWindow*>(w)->print();
    EXPECT_EQ(printouts(), QList<PlanMenuPrintout> { PlanMenuPrintout::ByProducts });
}

TEST_F(PrintTest, TheTabletsPrintWantsAChosenCellAndItsMenuHoldsTheTablet)
{
    // The item exists in both views; only its visibility changes when the tablet is shown.
    QAction* tabletItem = w->action(u"keyPrintPMP"_s);
    ASSERT_TRUE(tabletItem);
    EXPECT_FALSE(tabletItem->isVisible());
    w->toolbarCommand(u"keyMap"_s);
    QApplication::processEvents();
    ASSERT_TRUE(w->tabletShown());
    EXPECT_TRUE(tabletItem->isVisible());
    // The slot numbers' column has no day: nothing is asked or said.
    QTableView* grid = w->tablet();
    grid->setCurrentIndex(grid->model()->index(2, 0));
    EXPECT_TRUE(w->toolbarCommand(u"PrintV"_s));
    EXPECT_TRUE(env.prompt().questions.isEmpty());
    EXPECT_TRUE(env.prompt().messages.isEmpty());
    // On a dish of day 1 the question comes.
    grid->setCurrentIndex(grid->model()->index(2, 1));
    // Cancel leaves the recorded list empty, so the single request counted further down can only
    // come from the tablet's own item.
    env.prompt().answer(Prompt::Answer::Cancel, Question);
    EXPECT_TRUE(w->toolbarCommand(u"PrintV"_s));
    EXPECT_EQ(env.prompt().questions.size(), 1);

    tabletItem->trigger();
    ASSERT_EQ(printed.size(), 1);
    EXPECT_EQ(printed.first().printout, PlanMenuPrintout::Tablet);
    // No type of eaters was chosen in this test, so the request carries the one the tablet starts
    // with.
    EXPECT_EQ(printed.first().eaterType, Adults);
}

TEST_F(PrintTest, EachItemOfThePrintMenuPrintsItsForm)
{
    // The labels differ by little: the priced forms marked "по СанПиН" are ByDishesPriced and
    // ByProductsPriced, those without the mark DishCosts and ProductCosts.
    const struct {
        const char* key;
        const char* text;
        PlanMenuPrintout printout;
    } cases[] = {
        { "keyPlan", "План-меню по блюдам (по СанПиН)", PlanMenuPrintout::ByDishes },
        { "keyPlanCalcS", "План-меню по блюдам с калькуляцией (по СанПиН)", PlanMenuPrintout::ByDishesPriced },
        { "keyPlanCalc", "План-меню по блюдам (с калькуляцией)", PlanMenuPrintout::DishCosts },
        { "keypl", "План-меню по продуктам (по СанПиН)", PlanMenuPrintout::ByProducts },
        { "keyplCalcS", "План-меню по продуктам с калькуляцией (по СанПиН)", PlanMenuPrintout::ByProductsPriced },
        { "keyplCalc", "План-меню по продуктам (с калькуляцией)", PlanMenuPrintout::ProductCosts },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        printed.clear();
        QAction* item = w->action(QString::fromLatin1(c.key));
        ASSERT_TRUE(item);
        EXPECT_EQ(item->text(), QString::fromUtf8(c.text));
        EXPECT_TRUE(item->isVisible());
        // Qt ignores trigger() on an action that was explicitly disabled, which would otherwise
        // show up only as a missing printout.
        ASSERT_TRUE(item->isEnabled());
        item->trigger();
        EXPECT_EQ(printouts(), QList<PlanMenuPrintout> { c.printout });
    }
    // In the list view the tablet's item does nothing even when reached.
    printed.clear();
    w->action(u"keyPrintPMP"_s)->trigger();
    EXPECT_TRUE(printed.isEmpty());
}

// "Технологические карты": the print options with the third box ticked, then the cards the stored choice
// names: the chosen dishes, those of the chosen day, or every dish of the plan-menu.
TEST_F(PrintTest, TheTechnologicalCardsFollowThePrintOptions)
{
    int chosen = 0;
    CardRequest asked;
    // Stands in for the print options window: it keeps the request, stores the chosen option as
    // the window's result and reports acceptance. It holds chosen and asked by reference, so it
    // must not be called after this test.
    InstallRecordCard([&](Session& session, const CardRequest& request, QWidget*) {
        asked = request;
        static_cast<void>(Sql::execute(*session.db(), u"UPDATE inf SET allPrint = ?"_s, { chosen }));
        CardResult result;
        // Option 0 counts as cancelled, yet 0 is also stored, and a stored 0 means the whole
        // plan-menu. That the case prints nothing therefore shows that the dialog result is
        // checked before the stored choice is followed.
        result.DialogResult = chosen > 0;
        return result;
    });
    // Row 1 is day 2, whose two dishes are the porridge and the soup; the soup, in the second row,
    // is then selected.
    chooseDay(1);
    QTreeView* dishes = w->dishList();
    ASSERT_EQ(dishes->model()->rowCount(), 2);
    dishes->selectionModel()->setCurrentIndex(
        dishes->model()->index(1, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Each dish is listed once. The plan's six rows hold dishes 31, 33, 32, 33, 31, 32, so the
    // whole plan-menu gives 31, 33, 32: porridge, compote, soup.
    const struct {
        const char* name;
        int option;
        QList<qint64> dishes;
    } cases[] = {
        { "cancelled", 0, {} },
        { "the chosen dish", 1, { Soup } },
        { "the chosen day", 2, { Porridge, Soup } },
        { "the whole plan-menu", 3, { Porridge, Compote, Soup } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        printed.clear();
        chosen = c.option;
        w->action(u"keyCard"_s)->trigger();
        EXPECT_EQ(asked.CurrentWindowState, WindowState::PrintParameters);
        // The preset is the same in each case and does not decide what is printed; the option
        // stored by the stub does.
        EXPECT_EQ(asked.PrintOptionPreset, 3);
        EXPECT_TRUE(asked.PlanMenuCardsPrint);
        if (c.option == 0) {
            EXPECT_TRUE(printed.isEmpty());
            continue;
        }
        // All the cards go out in one request, however many dishes there are. The check also
        // protects first(), which must not be called on an empty list.
        ASSERT_EQ(printed.size(), 1);
        EXPECT_EQ(printed.first().printout, PlanMenuPrintout::TechCards);
        EXPECT_EQ(printed.first().dishes, c.dishes);
    }
}

} // namespace
