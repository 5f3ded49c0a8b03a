// The main menu's commands: every enabled item does something, the toolbars show pictures, and the
// commands of the menus Справочники, Меню and Сервис do what they say.
#include "mainwindow/MainMenu.h"
#include "mainwindow/ui/frmMain.h"
#include "runstate/Settings.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/ActionLogLines.h"
#include "support/TestEnvironment.h"
#include "support/ui/DesktopOpenerStub.h"
#include "support/ui/TestChildWindow.h"
#include "widgets/ui/WindowOpener.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct MainMenuCommands : ::testing::Test {
    TestEnvironment env;
    std::unique_ptr<frmMain> window;
    QStringList modals;
    QTimer closer;

    void SetUp() override
    {
        Database& db = env.createDatabase();
        ASSERT_TRUE(Sql::execute(db, "UPDATE INF SET norms = -1, VestSkl = -1, NewSanpin = 1"));
        ASSERT_TRUE(Sql::execute(db, "DELETE FROM days"));
        ASSERT_TRUE(Sql::execute(db, "DELETE FROM type_menu"));
        ASSERT_TRUE(Sql::execute(db, "INSERT INTO type_menu (tname) VALUES ('Основное')"));
        Session& s = env.session();
        s.databaseLife.NewDatabaseCreated = true;
        s.startup.MainWindowCaption = "Едокрон";
        s.startup.AssistantPagePath = env.file("Помощник/index.htm");
        window = std::make_unique<frmMain>(s);
        // The mail command must not start a mail program of the machine.
        window->fileChoosers().runProgram
            = [](const QString&, const QStringList&, QString*) { return std::optional<int>(0); };
        // Nor a browser.
        window->fileChoosers().openUrl = [](const QString&) { return true; };
        window->show();
        // Each modal window that opens is noted and closed.
        closer.setInterval(20);
        QObject::connect(&closer, &QTimer::timeout, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modals << modal->objectName();
                modal->close();
            }
        });
        closer.start();
    }
    void TearDown() override { closer.stop(); }
    void settle()
    {
        for (int i = 0; i < 5; ++i) {
            QApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
    QList<const QMdiSubWindow*> windowsOf(WindowState code)
    {
        QList<const QMdiSubWindow*> found;
        for (QMdiSubWindow* sub : window->mdiArea()->subWindowList()) {
            const ChildWindow* child = dynamic_cast<ChildWindow*>(sub->widget());
            if (child && child->windowState() == code)
                found << sub;
        }
        return found;
    }
};

// The items a person can reach: every ancestor menu shown.
void reachableItems(const frmMain& w, const std::vector<MenuEntry>& entries, QStringList& names)
{
    for (const MenuEntry& e : entries) {
        const QString name = QString::fromUtf8(e.name);
        if (!e.caption || !w.item(name)->isVisible())
            continue;
        if (e.children.empty())
            names << name;
        else
            reachableItems(w, e.children, names);
    }
}

TEST_F(MainMenuCommands, EveryEnabledItemDoesSomething)
{
    frmMain& w = *window;
    QStringList names;
    reachableItems(w, MainMenu::menuTree(), names);
    QMdiArea* area = w.mdiArea();
    // Guarded: a command may close and delete the test children.
    QPointer<TestChildWindow> back = new TestChildWindow(39);
    area->addSubWindow(back)->show();
    QPointer<TestChildWindow> front = new TestChildWindow(41);
    area->addSubWindow(front)->show();
    const auto callsOf = [](const QPointer<TestChildWindow>& child) {
        return child ? child->calls : QStringList { QStringLiteral("(closed)") };
    };

    // No program opens the manual here, which is told once the desktop's opener ended.
    DesktopOpenerStub opener(3);
    int checked = 0;
    for (const QString& name : names) {
        QAction* action = w.item(name);
        ASSERT_TRUE(action) << name.toStdString();
        if (!action->isEnabled() || name == "mnuFileExit")
            continue;
        SCOPED_TRACE(name.toStdString());
        ++checked;
        if (name == "mnuNewSanPiN")
            env.prompt().answer(Prompt::Answer::No);
        if (name == "mnuDays" || name == "mnuPlan")
            env.prompt().answerInput(std::nullopt);
        // The reminder before the remote-access page is kept.
        if (name == "mnuAA")
            env.prompt().answer(Prompt::Answer::Yes);
        // The new card is closed unsaved.
        if (name == "mnuNovCard")
            env.prompt().answer(Prompt::Answer::No);
        // The plan-menu analyses ask for the plan-menu: cancelled.
        if (name == "mnuPM" || name == "mnuPMPovtor" || name == "mnuAnProdCard")
            env.prompt().answerChoice(std::nullopt);

        struct Seen {
            QStringList modals, calls;
            qsizetype messages, questions, inputs, choices;
            int windows;
            QMdiSubWindow* active;
            QString status;
            QList<QRect> geometry;
            bool bars[3];
        };
        auto look = [&] {
            Seen s { modals, callsOf(front) + callsOf(back), env.prompt().messages.size(),
                env.prompt().questions.size(), env.prompt().inputs.size(), env.prompt().choices.size(),
                static_cast<int>(area->subWindowList().size()), area->activeSubWindow(), w.statusPanel()->text(), {},
                { w.tbToolBar()->isHidden(), w.Toolbar11()->isHidden(), w.statusBar()->isHidden() } };
            for (QMdiSubWindow* sub : area->subWindowList())
                s.geometry << sub->geometry();
            return s;
        };
        w.statusPanel()->setText("—");
        const Seen before = look();
        w.runCommand(name);
        settle();
        // What no program opens is told once the desktop's opener ended.
        if (name == "mnuHelpManual" || name == "mnuFileOpenR")
            static_cast<void>(QTest::qWaitFor([&] { return env.prompt().messages.size() > before.messages; }, 10000));
        const Seen after = look();
        const bool acted = after.modals != before.modals || after.calls != before.calls
            || after.messages != before.messages || after.questions != before.questions || after.inputs != before.inputs
            || after.choices != before.choices || after.windows != before.windows || after.active != before.active
            || after.status != before.status || after.geometry != before.geometry
            || !std::equal(std::begin(after.bars), std::end(after.bars), std::begin(before.bars));
        EXPECT_TRUE(acted) << "enabled, but nothing happened";

        // Back to the two test children, in front.
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub->widget() != back && sub->widget() != front)
                sub->close();
        settle();
        bool frontOpen = false, backOpen = false;
        for (QMdiSubWindow* sub : area->subWindowList()) {
            frontOpen = frontOpen || sub->widget() == front;
            backOpen = backOpen || sub->widget() == back;
        }
        if (!backOpen) {
            back = new TestChildWindow(39);
            area->addSubWindow(back)->show();
        }
        if (!frontOpen) {
            front = new TestChildWindow(41);
            area->addSubWindow(front)->show();
        }
        for (QMdiSubWindow* sub : area->subWindowList())
            if (sub->widget() == front)
                area->setActiveSubWindow(sub);
        if (w.tbToolBar()->isHidden())
            w.runCommand("mnuViewToolbar");
        if (w.Toolbar11()->isHidden())
            w.runCommand("mnuOper");
        if (w.statusBar()->isHidden())
            w.runCommand("mnuViewStatusBar");
    }
    EXPECT_GT(checked, 50);
    EXPECT_FALSE(env.prompt().pendingAnswers());
}

// The database's folder opened by the desktop's opener; where no program opens folders, which the opener
// tells only by its end, the person is told with the folder's path.
TEST_F(MainMenuCommands, TheDatabasesFolderThatNoProgramOpensIsToldWithItsPath)
{
    const QString folder = QFileInfo(env.session().DatabasePath).absolutePath();
    for (const int exitCode : { 0, 3 }) {
        SCOPED_TRACE(exitCode);
        env.prompt().messages.clear();
        DesktopOpenerStub opener(exitCode);
        window->runCommand("mnuFileOpenR");
        EXPECT_EQ(opener.opened(1), QStringList { folder });
        const bool told = QTest::qWaitFor([&] { return !env.prompt().messages.isEmpty(); }, exitCode ? 10000 : 300);
        EXPECT_EQ(told, exitCode != 0);
        EXPECT_EQ(env.prompt().messageTexts(),
            exitCode ? QStringList { "Не удалось открыть папку базы данных: " + QDir::toNativeSeparators(folder) }
                     : QStringList());
    }
}

TEST_F(MainMenuCommands, EveryToolbarButtonHasAPicture)
{
    for (const auto* buttons : { &MainMenu::mainToolbar(), &MainMenu::operationsToolbar() }) {
        for (const MainToolbarButton& b : *buttons) {
            SCOPED_TRACE(b.key);
            const QAction* action = window->toolButton(QString::fromUtf8(b.key));
            ASSERT_TRUE(action);
            EXPECT_FALSE(action->icon().isNull());
            EXPECT_FALSE(action->icon().pixmap(20).isNull());
            EXPECT_EQ(action->toolTip(), QString::fromUtf8(b.tip));
            EXPECT_TRUE(action->text().isEmpty());
        }
    }
    // The item a button runs shows its picture too.
    EXPECT_FALSE(window->item("mnuFileOpen")->icon().isNull());
}

TEST_F(MainMenuCommands, BooksOpenByTheirCodes)
{
    frmMain& w = *window;
    w.runCommand("mnuFPLS");
    settle();
    EXPECT_EQ(windowsOf(WindowState::FixedPlannedCosts).size(), 1);
    w.runCommand("mnuKeyVitHassp");
    w.runCommand("mnuRVitamin");
    settle();
    // The two vitamin journal items open the same window.
    EXPECT_EQ(windowsOf(WindowState::VitaminJournal).size(), 1);
    // The plan-menu window has its command.
    EXPECT_TRUE(w.item("mnuPlan")->isEnabled());
}

TEST_F(MainMenuCommands, PlannedDaysAreCreatedBeforeTheListOpens)
{
    env.prompt().answerInput("3");
    window->runCommand("mnuDays");
    settle();
    EXPECT_EQ(windowsOf(WindowState::PlannedDays).size(), 1);
    EXPECT_EQ(CountRows(env.session().db(), "SELECT id FROM days"), 3);
    EXPECT_EQ(env.session().CurrentWindowState, WindowState::PlannedDays);
}

TEST_F(MainMenuCommands, NormsCommandAnsweredNoChangesNothing)
{
    env.prompt().answer(Prompt::Answer::No, "Выполнить обновление справочников?");
    window->runCommand("mnuNewSanPiN");
    settle();
    EXPECT_EQ(LookupValue(env.session().db(), "SELECT NewSanpin FROM INF", "NewSanpin").value().toInt(), 1);
    EXPECT_TRUE(modals.isEmpty());
    EXPECT_TRUE(env.prompt().messages.isEmpty());
}

TEST_F(MainMenuCommands, SeparateProgramJournalsSayWhereTheyAreKept)
{
    window->runCommand("mnuSkladHassp"); // hidden, but its command is there
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_EQ(env.prompt().messages[0].icon, Prompt::Icon::Information);
}

TEST_F(MainMenuCommands, ParametersApplyTheNormsSwitchAtOnce)
{
    frmMain& w = *window;
    EXPECT_TRUE(w.item("mnuNorms")->isEnabled());
    env.settings().setValue(Settings::Main, "Логин", "kuhnya");
    closer.stop();
    QStringList logWhileOpen;
    QTimer::singleShot(50, [this, &logWhileOpen] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog);
        modals << dialog->objectName();
        logWhileOpen = ActionLogLines(env.session());
        dialog->findChild<QAbstractButton*>("Check2")->setChecked(false);
        dialog->findChild<QLineEdit*>("Text5")->setText("секрет");
        dialog->findChild<QAbstractButton*>("OKButton")->click();
    });
    w.runCommand("mnuToolsOptions");
    settle();
    EXPECT_EQ(modals, QStringList { "frmParameters" });
    // The opening is in the action log by the time the dialog shows.
    ASSERT_FALSE(logWhileOpen.isEmpty());
    EXPECT_EQ(logWhileOpen.last(), "Открытие параметров программы");
    EXPECT_TRUE(env.prompt().messages.isEmpty());
    EXPECT_FALSE(w.item("mnuNorms")->isEnabled());
    EXPECT_FALSE(w.toolButton("keyNorm")->isEnabled() && w.toolButton("keyPl")->isEnabled());
    EXPECT_EQ(LookupValue(env.session().db(), "SELECT norms FROM INF", "norms").value().toInt(), 0);
}

// Without the organisation's row nothing can be kept: OK says so and the dialog stays open.
TEST_F(MainMenuCommands, ParametersThatCannotBeKeptLeaveTheDialogOpen)
{
    ASSERT_TRUE(Sql::execute(*env.session().db(), "DELETE FROM INF"));
    env.settings().setValue(Settings::Main, "Логин", "kuhnya");
    closer.stop();
    bool stillOpen = false;
    QTimer::singleShot(50, [&] {
        QWidget* dialog = QApplication::activeModalWidget();
        ASSERT_TRUE(dialog);
        dialog->findChild<QLineEdit*>("Text5")->setText("секрет");
        dialog->findChild<QAbstractButton*>("OKButton")->click();
        stillOpen = dialog->isVisible();
        dialog->findChild<QAbstractButton*>("CancelButton")->click();
    });
    window->runCommand("mnuToolsOptions");
    settle();
    EXPECT_TRUE(stillOpen);
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_TRUE(env.prompt().messages[0].text.startsWith("Параметры не сохранены: в базе данных нет записи об "
                                                         "организации"))
        << env.prompt().messages[0].text.toStdString();
}

} // namespace

// The entries of "Действия" are enabled exactly as the buttons of the reference window in front.
TEST_F(MainMenuCommands, ActionsMenuFollowsTheButtonsOfTheWindowInFront)
{
    frmMain& w = *window;
    struct Case {
        const char* book;
        WindowState code;
        bool add, edit, copy, del;
    };
    const Case cases[] = {
        { "mnuEdIzmer", WindowState::Units, true, true, true, true },
        // The product editor opens from its book, so every entry acts.
        { "mnuProducts1", WindowState::Products, true, true, true, true },
        // The dish diets book deletes nothing.
        { "mnuDiet", WindowState::DishDiets, true, true, true, false },
    };
    for (const Case& c : cases) {
        w.runCommand(c.book);
        settle();
        ASSERT_EQ(windowsOf(c.code).size(), 1) << c.book;
        EXPECT_TRUE(w.item("mnuDeySpr")->isVisible()) << c.book;
        EXPECT_EQ(w.item("mnuDS1")->isEnabled(), c.add) << c.book;
        EXPECT_EQ(w.item("mnuDS2")->isEnabled(), c.edit) << c.book;
        EXPECT_EQ(w.item("mnuDS3")->isEnabled(), c.copy) << c.book;
        EXPECT_EQ(w.item("mnuDS4")->isEnabled(), c.del) << c.book;
    }
}

// "AmmyyAdmin": the reminder what to tell the support service until the person switches it off, then
// the program's page (a setting) in the desktop's browser; a browser that does not open it is said.
TEST_F(MainMenuCommands, AmmyyAdminRemindsAndOpensItsPageInTheBrowser)
{
    frmMain& w = *window;
    QStringList opened;
    bool browserOpens = true;
    w.fileChoosers().openUrl = [&](const QString& url) {
        opened << url;
        return browserOpens;
    };
    EXPECT_FALSE(w.item(QStringLiteral("mnuAnyDesk"))->isVisible());
    ASSERT_TRUE(w.item(QStringLiteral("mnuAA"))->isVisible());
    const QString reminder = QStringLiteral("Скачайте с официального сайта программу для удаленного доступа, после "
                                            "сообщите нам название программы и данные для подключения к Вашему "
                                            "компьютеру по бесплатному телефону ");

    // Yes keeps the reminder; No switches it off for good.
    for (const Prompt::Answer answer : { Prompt::Answer::Yes, Prompt::Answer::No }) {
        env.prompt().questions.clear();
        env.prompt().answer(answer, reminder);
        w.runCommand(QStringLiteral("mnuAA"));
        ASSERT_EQ(env.prompt().questions.size(), 1);
        const QString text = env.prompt().questions.first().text;
        EXPECT_TRUE(
            text.endsWith(QStringLiteral(" или e-mail: support@edokron.ru\n\nПоказывать это сообщение в дальнейшем?")))
            << text.toStdString();
        EXPECT_EQ(env.prompt().questions.first().icon, Prompt::Icon::Information);
    }
    EXPECT_EQ(env.settings().text(Settings::Main, QStringLiteral("УдаленДоступСооб")), QStringLiteral("True"));
    EXPECT_EQ(opened, QStringList(2, QStringLiteral("https://www.ammyy.com/ru/")));

    env.prompt().questions.clear();
    env.settings().setValue(
        Settings::Main, QStringLiteral("СтраницаAmmyyAdmin"), QStringLiteral("https://example.org/aa"));
    browserOpens = false;
    w.runCommand(QStringLiteral("mnuAA"));
    EXPECT_TRUE(env.prompt().questions.isEmpty());
    EXPECT_EQ(opened.last(), QStringLiteral("https://example.org/aa"));
    ASSERT_FALSE(env.prompt().messages.isEmpty());
    EXPECT_EQ(env.prompt().messages.last().text,
        QStringLiteral("Не удалось открыть страницу программы в браузере: https://example.org/aa"));
    // A setting that is no web address opens the program's own page, never a file or a program.
    env.settings().setValue(Settings::Main, QStringLiteral("СтраницаAmmyyAdmin"), QStringLiteral("file:///bin/sh"));
    w.runCommand(QStringLiteral("mnuAA"));
    EXPECT_EQ(opened.last(), QStringLiteral("https://www.ammyy.com/ru/"));
}

// With the plan-menu window in front, Файл - Печать and the toolbar's print button ask the plan-menu's
// print question, even with no planned day.
TEST_F(MainMenuCommands, ThePrintCommandAsksThePlanMenusQuestion)
{
    frmMain& w = *window;
    // The menu type has no days: the number of days asked for is cancelled.
    env.prompt().answerInput(std::nullopt);
    env.session().CurrentWindowState = WindowState::PlanMenu;
    w.opener().OpenTableWindow();
    settle();
    ASSERT_EQ(windowsOf(WindowState::PlanMenu).size(), 1);
    const QString question = QStringLiteral(
        "Печатать план-меню в Excel? \"Да\" - по блюдам, \"Нет\" - по продуктам, \"Отмена\" - не печатать.");
    env.prompt().questions.clear();
    env.prompt().answer(Prompt::Answer::Cancel, question);
    w.runCommand(QStringLiteral("mnuFilePrint"));
    ASSERT_EQ(env.prompt().questions.size(), 1);
    EXPECT_EQ(env.prompt().questions.first().text, question);
    env.prompt().answer(Prompt::Answer::Cancel, question);
    w.toolButton(QStringLiteral("Print"))->trigger();
    EXPECT_EQ(env.prompt().questions.size(), 2);
}
