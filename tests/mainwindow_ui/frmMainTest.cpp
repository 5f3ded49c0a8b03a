// The main window: its load, switches, forwarding to the child in front, placement and unload.
#include "mainwindow/ui/frmMain.h"
#include "reference/ui/frmSprav.h"
#include "runstate/Settings.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/ActionLogLines.h"
#include "support/PlanMenuFixture.h"
#include "support/ReferenceData.h"
#include "support/TestEnvironment.h"
#include "support/ui/DesktopOpenerStub.h"
#include "support/ui/TestChildWindow.h"
#include "widgets/Manual.h"
#include "widgets/ui/ChildWindow.h"
#include "widgets/ui/WindowOpener.h"
#include "widgets/ui/WindowStatus.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Drives a real main window against a throwaway environment and checks what a user would meet:
// captions, visibility, enabled state, status text, settings, log lines and database contents. A
// test optionally prepares the database and settings, then calls load(), which builds the window
// from the session; whatever the window reads while it is built must therefore be stored
// beforehand. Test children are then added to the MDI area and commands are run by item or button
// name. The environment is declared before the window, so the window is destroyed first, while its
// session still exists.
struct Harness {
    TestEnvironment env;
    std::unique_ptr<frmMain> window;

    // A database with the settings row the main window reads, and the working copy it empties.
    void openDatabase(int norms, int vestSkl)
    {
        Database& db = env.createDatabase();
        // An ASSERT in a helper returns from the helper alone, so after a failure here the calling
        // test still goes on to load().
        ASSERT_TRUE(Sql::execute(db, "UPDATE INF SET norms = ?, VestSkl = ?", { norms, vestSkl }));
        // One row goes into each working-copy table, so that a later count of 0 proves the rows
        // were deleted and not that there were none.
        for (const char* table : { "MENUTR1", "MENUTM1", "MENUTR_POINT1" })
            ASSERT_TRUE(Sql::execute(db, QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(table)));
        env.session().databaseLife.NewDatabaseCreated = true;
    }

    // The window is built but not shown, so tests read isHidden() on widgets unless they call
    // show() themselves. A second call would destroy the first window and leave references to it
    // dangling.
    frmMain& load()
    {
        Session& s = env.session();
        s.startup.MainWindowCaption = QStringLiteral("Едокрон");
        // The path lies in the test's own folder and no page is created there, which the tests of
        // the assistant's item rely on.
        s.startup.AssistantPagePath = env.file(QStringLiteral("Помощник/index.htm"));
        window = std::make_unique<frmMain>(s);
        return *window;
    }

    // This reads the item's own flag, which does not depend on the main window being on screen. An
    // unknown name is not caught here, so tests with long name lists check the item first.
    bool visible(const QString& name) { return window->item(name)->isVisible(); }
    bool enabled(const QString& name) { return window->item(name)->isEnabled(); }
    // The MDI area wraps the child in a sub-window that owns it and is deleted on close, so the
    // returned pointer is good only until then. Tests treat the child added last as the one in
    // front.
    TestChildWindow* addChild(int code)
    {
        auto* child = new TestChildWindow(code);
        window->mdiArea()->addSubWindow(child)->show();
        return child;
    }
};

// Each TEST_F gets a fresh harness with nothing loaded yet. The harness stays separate from the
// gtest base so that a plain TEST can create several in a loop.
struct MainWindow : Harness, ::testing::Test { };

// A window coming to the front shows its own status line, or "Готово": never the last window's.
TEST_F(MainWindow, TheStatusLineFollowsTheWindowInFront)
{
    openDatabase(-1, -1);
    frmMain& w = load();
    TestChildWindow* list = addChild(12);
    const QString rows = QStringLiteral("Строка: 4. Всего строк: 4. ");
    // The line is set for the list alone. The editor opened next never gets one, which is why the
    // idle text is expected for it.
    SetWindowStatus(list, rows);
    TestChildWindow* editor = addChild(10);
    QMdiArea* area = w.mdiArea();
    // The area activates sub-windows, not the widgets inside them, so the wrapper of the child has
    // to be looked up first.
    const auto bringForward = [&](QWidget* child) {
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub->widget() == child)
                area->setActiveSubWindow(sub);
    };
    bringForward(list);
    EXPECT_EQ(w.statusPanel()->text(), rows);
    bringForward(editor);
    EXPECT_EQ(w.statusPanel()->text(), QStringLiteral("Готово"));
    // Going back a second time shows that the list's line is kept with the window and not used up
    // by its first display.
    bringForward(list);
    EXPECT_EQ(w.statusPanel()->text(), rows);
}

TEST_F(MainWindow, LoadPreparesTheWindow)
{
    openDatabase(-1, -1);
    frmMain& w = load();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Едокрон"));
    EXPECT_EQ(w.statusPanel()->text(), QStringLiteral("Готово"));
    // isHidden() tells whether the bar itself was hidden; isVisible() would be false for any
    // widget here, since the main window is not shown.
    EXPECT_TRUE(w.ProgressBar1()->isHidden());
    for (const char* folder : { "Архив", "Документы", "Импорт", "Экспорт" })
        EXPECT_TRUE(QFileInfo(env.file(QString::fromUtf8(folder))).isDir()) << folder;
    const Session& s = env.session();
    // Loading writes exactly one log line, which is why later tests skip it with mid(1).
    EXPECT_EQ(ActionLogLines(env.session()), QStringList { "Открыто главное окно" });
    EXPECT_EQ(s.search.FindTableIndex, -1);
    EXPECT_TRUE(s.databaseLife.DatabaseCheckPending);
    EXPECT_EQ(LookupValue(s.db(), QStringLiteral("SELECT nazvSbornik FROM INF"), QStringLiteral("nazvSbornik")).text(),
        QStringLiteral("160 блюд, мет. указания, Москва"));

    // Captions are compared character for character, including the ampersand that marks the access
    // key and the trailing space in "Общие ", so tidying a caption breaks its row.
    const struct {
        const char* name;
        const char* caption;
        bool shown;
    } items[] = {
        { "mnuFileOpenFrom", "Восстановить cо съем&ного дискa", true },
        { "mnuGen", "Общие ", true },
        { "mnuOtchDetodni", "Отчет по койко-дням", true },
        { "mnuAnDD", "Анализ отклонения фактической себестоимости койко-дня от плана", true },
        { "mnuNewSanPiN", "Заполнить нормы лечебного питания", true },
        { "mnuTypeMenu", "Типы меню: Диеты", true },
        { "mnuOtdelenia", "Отделения", true },
        { "mnuDiet", "Блюда - Диеты", true },
        { "mnuToolsLock", "Установить &пароль...", false },
        { "mnuSprUsers", "Пользователи", false },
        { "mnuImpSbor", "Импортировать идеальное меню", false },
        { "mnuSkladHassp", "Журнал учета температурного режима в холодильном оборудовании", false },
        { "mnuVidZhir", "Виды фритюрных жиров", false },
        { "mnuDeySpr", "Действия", false },
        { "keyAct", "Действия", false },
        // No assistant page: its item and button are hidden.
        { "mnuBrowser", "Ваш помощник", false },
    };
    for (const auto& i : items) {
        SCOPED_TRACE(i.name);
        // The ASSERT stops the test before a missing item would be dereferenced on the next lines.
        ASSERT_TRUE(w.item(QString::fromUtf8(i.name)));
        EXPECT_EQ(w.item(QString::fromUtf8(i.name))->text(), QString::fromUtf8(i.caption));
        EXPECT_EQ(visible(QString::fromUtf8(i.name)), i.shown);
    }
    EXPECT_FALSE(w.toolButton("keyStart")->isVisible());
    EXPECT_EQ(w.item("mnuFileCr")->shortcut(), QKeySequence("Ctrl+N"));
    EXPECT_EQ(w.item("mnuHelpManual")->shortcut(), QKeySequence("F1"));
}

// A plain TEST with its own harness for each pass, because both values need a new database, new
// settings and a new window.
TEST(MainWindowSwitches, StoreAccountingShowsOrHidesTheStoreGroup)
{
    const QStringList group = { "mnuStorage", "mnuOper", "mnuAvtPrich", "mnuTools1", "mnuBrakerajProd", "mnuVedNacop",
        "mnuVed", "mnuVed1", "mnuVed2", "mnuVed3", "mnuJur", "mnuJur1", "MnuBookUschOtch", "mnuOtJ1", "mnuObr1",
        "mnuObr22", "mnuVedost", "mnuStr", "mnuNaklSkl", "mnuAnDD", "mnuSlVed", "mnuInVed", "mnufilebar23",
        "mnuFileBar22", "mnuFileBar12", "mnuFileBar15", "mnuFileBar155" };
    for (const int store : { 0, -1 }) {
        SCOPED_TRACE(store ? "on" : "off");
        Harness h;
        h.openDatabase(-1, store);
        // Stored before load(), because the window takes its view settings while it is being
        // built.
        h.env.settings().setValue(Settings::Main, "Tool1", "False");
        frmMain& w = h.load();
        for (const QString& name : group) {
            ASSERT_TRUE(w.item(name)) << name.toStdString();
            // With VestSkl 0 every name in the group must be hidden, with -1 every one must be
            // visible.
            EXPECT_EQ(h.visible(name), store != 0) << name.toStdString();
        }
        EXPECT_EQ(w.toolButton("keyBr")->isVisible(), store != 0);
        // Switched on, the operations toolbar shows although its view item stays unchecked.
        EXPECT_EQ(w.Toolbar11()->isHidden(), store == 0);
        // The check mark follows the stored Tool1 in both passes, whatever the store switch does
        // to the toolbar.
        EXPECT_FALSE(w.item("mnuOper")->isChecked());
    }
}

TEST_F(MainWindow, WithoutAnOrganisationRowTheStoreGroupStaysAsItIs)
{
    openDatabase(-1, -1);
    // The database stays open and only its settings row goes, a different case from loading with
    // no database at all.
    ASSERT_TRUE(Sql::execute(*env.session().db(), QStringLiteral("DELETE FROM INF")));
    frmMain& w = load();
    // The switch cannot be read, so it is not applied: nothing is hidden.
    EXPECT_TRUE(visible(QStringLiteral("mnuStorage")));
    EXPECT_TRUE(w.toolButton("keyBr")->isVisible());
}

TEST_F(MainWindow, ViewItemsFollowTheSettingsAndToggle)
{
    openDatabase(-1, -1);
    // The view settings are the texts "True" and "False"; exit writes them in the same form.
    env.settings().setValue(Settings::Main, "Tool0", "False");
    env.settings().setValue(Settings::Main, "StBar", "False");
    frmMain& w = load();
    EXPECT_TRUE(w.tbToolBar()->isHidden());
    EXPECT_FALSE(w.item("mnuViewToolbar")->isChecked());
    EXPECT_TRUE(w.statusBar()->isHidden());

    // The command flips the current state, so one run from hidden must show the toolbar and check
    // its item together.
    w.runCommand("mnuViewToolbar");
    EXPECT_FALSE(w.tbToolBar()->isHidden());
    EXPECT_TRUE(w.item("mnuViewToolbar")->isChecked());
    w.runCommand("mnuViewStatusBar");
    EXPECT_FALSE(w.statusBar()->isHidden());
}

TEST_F(MainWindow, WithoutADatabaseOnlyTheDatabaseAndHelpButtonsRespond)
{
    // The user setting is switched on deliberately, to show that it cannot enable the norms item
    // by itself.
    env.settings().setValue(Settings::User, "vn", "True");
    // openDatabase() is not called, so the window loads with no database behind the session.
    frmMain& w = load();
    for (const char* name :
        { "mnuSpravohnik", "mnuEdit", "mnuView", "mnuStorage", "mnuReports", "mnuMenu", "mnuWindow", "mnuFilePrint" })
        EXPECT_FALSE(visible(name)) << name;
    EXPECT_TRUE(w.Toolbar11()->isHidden());
    EXPECT_FALSE(enabled("keyHASSP"));

    // Give every command: the buttons are then as the window's rules leave them.
    for (const char* name : { "mnuUchr", "mnuFileCr", "mnuFileOpen", "mnuTPemail", "mnuNorms", "mnuFileSaveAs" })
        w.setCommand(name, [] {});
    for (const char* key : { "keyNew", "Open", "keyHelp", "keyMailTP" })
        EXPECT_TRUE(w.toolButton(key)->isEnabled()) << key;
    for (const char* key : { "keyUch", "Save", "Print", "keyStart" })
        EXPECT_FALSE(w.toolButton(key)->isEnabled()) << key;
    // This item was given a command in the loop above, so a missing command cannot be why it is
    // disabled.
    EXPECT_FALSE(enabled("mnuFileSaveAs"));
    // The norms step finds no settings row, whatever "vn" says.
    EXPECT_FALSE(enabled("mnuNorms"));
}

TEST_F(MainWindow, ItemsWithoutACommandStayDisabled)
{
    // The norms switch has to be on here: with 0 the item mnuVedKon1 checked below would be
    // disabled although it has a command.
    openDatabase(-1, -1);
    frmMain& w = load();
    EXPECT_FALSE(enabled("mnuObnova"));
    // Even an empty command counts, and it takes effect at once, without reloading the window.
    w.setCommand("mnuObnova", [] {});
    EXPECT_TRUE(enabled("mnuObnova"));
    // A toolbar button follows its item's command.
    EXPECT_TRUE(enabled("mnuVedKon1"));
    // The test gives mnuVedKon1 no command, so the one it has comes from loading the window.
    EXPECT_TRUE(w.toolButton("keyVedKontr")->isEnabled());
    EXPECT_TRUE(enabled("mnuHelpAbout"));
    EXPECT_TRUE(w.toolButton("keyHelp")->isEnabled());
}

TEST(MainWindowSwitches, NormsSwitchEnablesTheNormItems)
{
    // Zero is off and -1 is on, the same convention as the store switch.
    for (const int norms : { 0, -1 }) {
        SCOPED_TRACE(norms);
        Harness h;
        h.openDatabase(norms, -1);
        frmMain& w = h.load();
        for (const char* name : { "mnuNorms", "mnuVedKon", "mnuVedKon1", "mnuSostav", "mnuSostav1", "mnuPM" }) {
            // Giving each item a command rules out the other reason for being disabled, so the
            // result depends on the norms switch alone.
            w.setCommand(name, [] {});
            EXPECT_EQ(h.enabled(name), norms != 0) << name;
        }
        for (const char* key : { "keyPl", "keyVedKontr", "keyVed" })
            EXPECT_EQ(w.toolButton(key)->isEnabled(), norms != 0) << key;
    }
}

TEST_F(MainWindow, ToolbarButtonsRunTheirMenuCommands)
{
    openDatabase(-1, -1);
    frmMain& w = load();
    QStringList ran;
    // Each command is replaced by one that records its item's name. The name is captured by value,
    // as the loop variable changes; the list is captured by reference and has to outlive the
    // clicks.
    for (const char* name : { "mnuVedKon", "mnuVedKon1", "mnuCards1", "mnuCards2", "mnuSostav", "mnuVed2" })
        w.setCommand(name, [&ran, name] { ran << name; });
    // Buttons and commands are not paired one to one: keyVedKontr and keyVedNt both run
    // mnuVedKon1, while keyVed runs none of the recorded commands.
    const struct {
        const char* key;
        const char* ran; // empty: nothing runs
    } cases[] = {
        { "keyVedKontr", "mnuVedKon1" },
        { "keyVedBr", "mnuVedKon" },
        { "keyVedNt", "mnuVedKon1" },
        { "SpravCards", "mnuCards1" },
        { "keyTex", "mnuCards2" },
        { "keyVed", "" },
        { "keyNet", "mnuSostav" },
        { "keyNakprNar", "mnuVed2" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        ran.clear();
        w.toolButton(c.key)->trigger();
        // An empty string in the table gives an empty expected list, so keyVed also fails if it
        // starts running one of the recorded commands.
        EXPECT_EQ(ran, *c.ran ? QStringList { c.ran } : QStringList {});
    }
    // The main toolbar logs its clicks by the buttons' tool tips (they have no caption), the operations
    // toolbar does not log.
    EXPECT_EQ(ActionLogLines(env.session()).mid(1),
        (QStringList { "Кнопка тулбара Ведомость контроля за рационом питания",
            "Кнопка тулбара Ведомость контроля за рационом питания (брутто)",
            "Кнопка тулбара Ведомость контроля за рационом питания (нетто)", "Кнопка тулбара Блюда ",
            "Кнопка тулбара Технологические карты", "Кнопка тулбара Отчеты о химическом составе",
            "Кнопка тулбара Отчет о химическом составе (нетто)" }));
}

// The last window closed takes its counts with it: the status line is the idle one again.
TEST_F(MainWindow, StatusLineIsIdleOnceEveryWindowIsClosed)
{
    openDatabase(-1, -1);
    frmMain& w = load();
    addChild(12);
    addChild(10);
    QApplication::processEvents();
    // The text is put straight on the panel instead of through SetWindowStatus(), so neither child
    // holds it as its own line.
    w.statusPanel()->setText(QStringLiteral("Строка: 1. Всего строк: 3. "));
    // One of the two windows stays open, so the idle text must not appear yet.
    w.mdiArea()->closeActiveSubWindow();
    QApplication::processEvents();
    // Another window comes to the front and shows its own state.
    EXPECT_EQ(w.statusPanel()->text(), QStringLiteral("Строка: 1. Всего строк: 3. "));
    w.mdiArea()->closeAllSubWindows();
    QApplication::processEvents();
    EXPECT_EQ(w.statusPanel()->text(), QStringLiteral("Готово"));
}

TEST_F(MainWindow, ForwardsToTheChildInFront)
{
    openDatabase(-1, -1);
    frmMain& w = load();
    // With no child nothing happens.
    for (const char* name : { "mnuFilePrint", "mnuViewRefresh", "mnuDS1", "mnuFileClose" })
        w.runCommand(name);

    TestChildWindow* back = addChild(12);
    TestChildWindow* front = addChild(10);
    // Without this button the child offers no target for mnuPastePM, which covers the case where a
    // command finds nothing to press.
    front->buttons.removeAll("keyPaste");
    // Two menus lead to the same child buttons: mnuDS1 and keyAddPM, for instance, both end in
    // "keyAdd".
    const struct {
        const char* item;
        const char* call; // empty: the child has no such button
    } cases[] = {
        { "mnuFilePrint", "print" },
        { "mnuViewRefresh", "ref" },
        { "mnuDS0", "keyFind" },
        { "mnuDS1", "keyAdd" },
        { "mnuDS2", "keyEdit" },
        { "mnuDS3", "keyCopy" },
        { "mnuDS4", "keyDel" },
        { "mnuOpenPM", "keyFind" },
        { "keyAddPM", "keyAdd" },
        { "mnuEditPM", "keyEdit" },
        { "mnuDelPM", "keyDel" },
        { "mnuCopyPM", "keyCopy" },
        { "mnuPastePM", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        // Cleared for each row, so the comparison also catches a command that calls the child
        // twice.
        front->calls.clear();
        w.runCommand(c.item);
        EXPECT_EQ(front->calls, *c.call ? QStringList { c.call } : QStringList {});
    }
    front->calls.clear();
    w.toolButton("Print")->trigger();
    EXPECT_EQ(front->calls, QStringList { "print" });
    // Checked once after all the commands, so a single call that strayed to the window behind
    // would show.
    EXPECT_TRUE(back->calls.isEmpty());

    w.runCommand("mnuFileClose");
    // A closed sub-window is deleted later, by an event that no running loop delivers here.
    // Without this line it could still be in the list; after it, front must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 1);
}

// Find needs the list of a reference window in front: another window of the same kind leaves it off.
TEST_F(MainWindow, AWindowWithoutASearchableListLeavesFindDisabled)
{
    openDatabase(-1, -1);
    frmMain& w = load();
    EXPECT_FALSE(enabled("mnuPoisk"));
    // Replaces the builder for reference windows, so that opening one gives a test child that has
    // the right kind but no list to search.
    w.opener().registerWindow(
        WindowKind::Reference, [](Session& s) { return new TestChildWindow(stateNumber(s.CurrentWindowState)); });
    // OpenTableWindow() takes no argument: the session's state chooses the window, so it must be
    // set first.
    env.session().CurrentWindowState = WindowState::Products;
    w.opener().OpenTableWindow();
    EXPECT_FALSE(enabled("mnuPoisk"));
    EXPECT_FALSE(enabled("mnuPoiskd"));
}

// The "Действия" menu follows the reference window in front.
TEST_F(MainWindow, TheActionsMenuFollowsTheReferenceWindowInFront)
{
    openDatabase(-1, -1);
    frmMain& w = load();
    // This test needs the window shown, so that activation of its children runs as it does for a
    // user.
    w.show();
    EXPECT_FALSE(visible("mnuDeySpr"));
    env.session().CurrentWindowState = WindowState::Units;
    QWidget* reference = w.opener().OpenTableWindow();
    ASSERT_TRUE(reference);
    // Lets the pending activation events run before the menu is examined.
    QApplication::processEvents();
    EXPECT_TRUE(visible("mnuDeySpr"));
    EXPECT_FALSE(visible("mnuDS0"));
    for (const char* name : { "mnuDS1", "mnuDS2", "mnuDS3", "mnuDS4" })
        EXPECT_TRUE(enabled(name)) << name;

    addChild(10);
    QApplication::processEvents();
    EXPECT_FALSE(visible("mnuDeySpr"));
    // What OpenTableWindow() returned is the sub-window itself, hence the cast. No events are
    // pumped afterwards, so the menu has to change during activation.
    w.mdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(reference));
    EXPECT_TRUE(visible("mnuDeySpr"));
}

// "Открыть рецептуру" is offered after a recipe line that leads to a nested dish or a product was
// chosen in the dishes list, and not after one that leads nowhere.
TEST_F(MainWindow, OpenRecipeFollowsTheChosenRecipeLine)
{
    openDatabase(-1, -1);
    const ReferenceData data = ReferenceData::fill(*env.session().db());
    frmMain& w = load();
    w.show();
    env.session().CurrentWindowState = WindowState::Dishes;
    // The opener returns the sub-window; the reference form is the widget inside it.
    auto* sub = qobject_cast<QMdiSubWindow*>(w.opener().OpenTableWindow());
    ASSERT_TRUE(sub);
    auto* dishes = qobject_cast<frmSprav*>(sub->widget());
    ASSERT_TRUE(dishes);
    QApplication::processEvents();
    EXPECT_FALSE(visible("mnuDS0"));
    QComboBox* category = dishes->filterCombo();
    // The category is picked by its id, not by position. An id that is not in the list would give
    // -1 and clear the choice.
    category->setCurrentIndex(category->findData(QVariant::fromValue<qint64>(data.soups)));
    QApplication::processEvents();
    QTreeView* main = dishes->mainList();
    // The dish id is read from the last column, so the row is found whatever the sort order;
    // column 1 is then made current.
    for (int row = 0; row < main->model()->rowCount(); ++row)
        if (main->model()->index(row, main->model()->columnCount() - 1).data().toLongLong() == data.borsch)
            main->setCurrentIndex(main->model()->index(row, 1));
    // Fills the recipe lines for the dish just selected, before they are counted and clicked.
    dishes->FillDetailList();
    QTreeView* lines = dishes->detailList();
    // At least two lines are needed, or the list could not hold both a line that leads somewhere
    // and one that does not.
    ASSERT_GT(lines->model()->rowCount(), 1);
    QList<bool> shown;
    for (int row = 0; row < lines->model()->rowCount(); ++row) {
        const QModelIndex at = lines->model()->index(row, 1);
        lines->setCurrentIndex(at);
        // Setting the current index does not emit clicked(), so the signal a mouse click would
        // send is raised by hand.
        Q_EMIT lines->clicked(at);
        shown << visible("mnuDS0");
        EXPECT_TRUE(visible("mnuDS00"));
        // Visibility and enabled state must agree on each line, so the item is never shown greyed
        // out or hidden yet active.
        EXPECT_EQ(enabled("mnuDS0"), shown.last());
    }
    // The heading of a type of eaters leads nowhere; the product lines lead to their product.
    EXPECT_TRUE(shown.contains(true));
    // Both answers must occur. An item stuck on or stuck off would satisfy the checks in the loop
    // but fail one of these two.
    EXPECT_TRUE(shown.contains(false));
}

// The plan-menu's tablet brings its own "Действия", whose entries follow the tablet's buttons.
TEST_F(MainWindow, ThePlanMenusTabletHasItsOwnActionsMenu)
{
    openDatabase(-1, -1);
    PlanMenuFixture::fill(*env.session().db());
    env.settings().setValue(Settings::User, QStringLiteral("DG6"), QStringLiteral("0"));
    frmMain& w = load();
    w.show();
    env.session().CurrentWindowState = WindowState::PlanMenu;
    QWidget* plan = w.opener().OpenTableWindow();
    ASSERT_TRUE(plan);
    QApplication::processEvents();
    EXPECT_TRUE(visible("mnuDeySpr"));
    EXPECT_FALSE(visible("keyAct"));
    ChildWindow* child = childWindowOf(plan);
    ASSERT_TRUE(child);
    // The view is switched through the child's own toolbar command, so the main window has to
    // notice a change made inside a window that stays in front.
    child->toolbarCommand(QStringLiteral("keyMap"));
    EXPECT_FALSE(visible("mnuDeySpr"));
    EXPECT_TRUE(visible("keyAct"));
    // The menu is not really opened here, so the signal that precedes its showing is raised by
    // hand before the entries are read.
    Q_EMIT w.item("keyAct")->menu()->aboutToShow();
    // The first dish is chosen: it can be cut; nothing waits to be pasted.
    EXPECT_TRUE(enabled("mnuCutPM"));
    EXPECT_FALSE(enabled("mnuPastePM"));
    w.item("mnuCopyPM")->trigger();
    // Raised again after copying, so that the entries are read as they would be at the next
    // opening of the menu.
    Q_EMIT w.item("keyAct")->menu()->aboutToShow();
    EXPECT_TRUE(enabled("mnuPastePM"));
    child->toolbarCommand(QStringLiteral("keyTable"));
    EXPECT_TRUE(visible("mnuDeySpr"));
    EXPECT_FALSE(visible("keyAct"));
}

TEST_F(MainWindow, StoreOffClosesTheChildWindowsButTheAssistant)
{
    openDatabase(-1, -1);
    frmMain& w = load();
    TestChildWindow* assistant = addChild(0);
    // The object name is what sets this child apart; otherwise it is the same test class as the
    // two that are asked to close.
    assistant->setObjectName("frmBrowser");
    TestChildWindow* refusing = addChild(12);
    refusing->refuseClose = true;
    addChild(10);
    w.ВключениеВыключениеСклада(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QStringList left;
    for (QMdiSubWindow* sub : w.mdiArea()->subWindowList())
        if (sub->isVisibleTo(&w))
            left << QString::number(static_cast<TestChildWindow*>(sub->widget())->windowStateCode());
    // Window 10 agreed to close and is gone, 12 refused, and 0 was spared by its name.
    EXPECT_EQ(left, (QStringList { "0", "12" }));
}

TEST_F(MainWindow, PlacementOutsideTheWorkAreaIsMovedBack)
{
    openDatabase(-1, -1);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen->availableGeometry();
    // Stored placement counts 1440 units to the inch, so this is units per pixel: 15 at 96 dots
    // per inch.
    const double tx = 1440.0 / screen->logicalDotsPerInchX();
    Settings& s = env.settings();
    // 200 pixels beyond the right edge of the work area, converted to stored units.
    s.setValue(Settings::Main, "MainLeft", QString::number((area.right() + 200) * tx));
    s.setValue(Settings::Main, "MainTop", "0");
    s.setValue(Settings::Main, "MainWidth", "3000");
    s.setValue(Settings::Main, "MainHeight", "3000");
    frmMain& w = load();
    // The stored size is dropped along with the position: the window takes 80% of the area with a
    // 10% margin. An area of 1920 by 1080 at the origin gives 192, 108 and 1536 by 864. The
    // tolerance of 1 covers rounding.
    EXPECT_NEAR(w.x(), area.x() + area.width() * 0.1, 1);
    EXPECT_NEAR(w.y(), area.y() + area.height() * 0.1, 1);
    EXPECT_NEAR(w.width(), area.width() * 0.8, 1);
    EXPECT_NEAR(w.height(), area.height() * 0.8, 1);
}

TEST_F(MainWindow, ExitSavesTheViewEmptiesTheWorkingCopyAndClosesTheDatabase)
{
    openDatabase(-1, -1);
    // Copied before closing, because the file is opened again after the session has let go of its
    // database.
    const QString path = env.session().DatabasePath;
    frmMain& w = load();
    w.runCommand("mnuOper"); // unchecks it
    TestChildWindow* refusing = addChild(12);
    refusing->refuseClose = true;

    // A child that refuses to close keeps the program open, with its database.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(env.session().db());
    // No view state may be written by an exit that was refused, so saving has to come after the
    // children have agreed to close.
    EXPECT_FALSE(env.settings().contains(Settings::Main, "MainState"));

    refusing->refuseClose = false;
    EXPECT_TRUE(w.close());
    EXPECT_FALSE(env.session().db());
    Settings& s = env.settings();
    EXPECT_EQ(s.text(Settings::Main, "Tool0"), "True");
    // False because mnuOper was unchecked above; the other two were left alone and are saved as
    // "True".
    EXPECT_EQ(s.text(Settings::Main, "Tool1"), "False");
    EXPECT_EQ(s.text(Settings::Main, "StBar"), "True");
    EXPECT_EQ(s.text(Settings::Main, "MainState"), "0");
    EXPECT_TRUE(s.contains(Settings::Main, "MainLeft"));

    // The file is read through a new connection, so the check sees what really reached the disk.
    auto db = Database::open(path, {});
    ASSERT_TRUE(db);
    for (const char* table : { "menutr1", "menutm1", "menutr_point1" })
        EXPECT_EQ(CountRows(db.get(), QStringLiteral("SELECT * FROM %1").arg(table)), 0) << table;
}

TEST_F(MainWindow, CheckDatabaseCommandRepairsAndEndsReady)
{
    openDatabase(-1, -1);
    frmMain& w = load();
    // Emptied first, so that the text read later can only come from the command.
    w.statusPanel()->clear();
    ASSERT_TRUE(enabled("mnuProverka"));
    w.runCommand("mnuProverka");
    // The repair empties the menu-requirement working copy among other things.
    EXPECT_EQ(CountRows(env.session().db(), "SELECT * FROM menutr1"), 0);
    // The emptied working copy is not counted as an error, so the message still reports none.
    EXPECT_EQ(w.statusPanel()->text(), QStringLiteral("Проверка базы данных завершена: ошибок не найдено."));

    // What it removed is said.
    ASSERT_TRUE(Sql::execute(
        *env.session().db(), QStringLiteral("INSERT INTO MENUTR (IDM, status) VALUES (501, 0), (502, 0)")));
    // The two rows just added are what this run removes, hence the 2. The count belongs to one run
    // and is not carried over from the one before.
    w.runCommand("mnuProverka");
    EXPECT_EQ(w.statusPanel()->text(),
        QStringLiteral("Проверка базы данных завершена. Удалено: неполных меню-требований — 2."));
}

TEST_F(MainWindow, CheckDatabaseCommandReportsAFailedRepair)
{
    openDatabase(-1, -1);
    frmMain& w = load();
    // Dropped after load(), so the window opens normally and only the repair meets the missing
    // table.
    ASSERT_TRUE(Sql::execute(*env.session().db(), QStringLiteral("DROP TABLE plan_menu")));
    w.statusPanel()->clear();
    w.runCommand("mnuProverka");
    EXPECT_NE(w.statusPanel()->text(), QStringLiteral("Готово"));
    // An ASSERT, because the next line reads the first message and must not run on an empty list.
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_EQ(env.prompt().messages[0].icon, Prompt::Icon::Critical);
}

TEST_F(MainWindow, HelpAndPasswordCommands)
{
    openDatabase(-1, -1);
    frmMain& w = load();
    QStringList shown;
    // Notes each modal window that opens and closes it.
    auto closeNextModal = [&shown] {
        // The timer must be queued before the command: a modal window blocks runCommand(), and its
        // own event loop is what fires the timer.
        QTimer::singleShot(0, [&shown] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_TRUE(modal);
            // The name is noted before closing, since the window may not outlive it.
            shown << modal->objectName();
            modal->close();
        });
    };
    closeNextModal();
    w.runCommand("mnuHelpAbout");
    closeNextModal();
    w.runCommand("mnuToolsLock");
    EXPECT_EQ(shown, (QStringList { "frmAbout", "frmLogin" }));
    // Closing the password window without entering anything must leave no password setting behind.
    EXPECT_FALSE(env.settings().contains(Settings::User, "Passw"));

    // The manual the build ships opens; the assistant page is not in the program folder: that is said.
    DesktopOpenerStub opener;
    w.runCommand("mnuHelpManual");
    EXPECT_EQ(opener.opened(1), QStringList { env.session().folder.resource(Manual::FileName) });
    w.runCommand("mnuBrowser");
    const QStringList messages = env.prompt().messageTexts();
    ASSERT_EQ(messages.size(), 1);
    // Just the opening sentence is compared, so the rest of the message may change.
    EXPECT_TRUE(messages[0].startsWith("Файл страницы Помощника не найден."));
    // Four commands ran but three lines follow the opening one, and the last two have the same
    // text.
    EXPECT_EQ(ActionLogLines(env.session()).mid(1),
        (QStringList { "О программе", "Открытие руководства", "Открытие руководства" }));
}

TEST_F(MainWindow, UnLoadAllStopsAtAWindowThatRefuses)
{
    openDatabase(-1, -1);
    frmMain& w = load();
    EXPECT_TRUE(w.UnLoadAll(false)); // only the main window: nothing to do
    TestChildWindow* first = addChild(12);
    first->refuseClose = true;
    addChild(10);
    // A single refusal makes the whole call return false.
    EXPECT_FALSE(w.UnLoadAll(false));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // There is no going back: the window that agreed stays closed although the call as a whole
    // failed.
    EXPECT_EQ(w.mdiArea()->subWindowList().size(), 1);
}

} // namespace
