// The database commands of the main window's Файл and Сервис menus, with their file dialogs, drive
// chooser and mail program replaced.
#include "app/Startup.h"
#include "common/Database.h"
#include "common/Sql.h"
#include "common/ui/frmInput.h"
#include "database/OpenOrCreateDatabase.h"
#include "mainwindow/ui/frmMain.h"
#include "support/TestEnvironment.h"
#include "support/ui/TestChildWindow.h"
#include "support/ui/WidgetLookup.h"

#include "common/ui/DateField.h"
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QToolBar>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct DatabaseFileWindow : ::testing::Test {
    TestEnvironment env;
    std::unique_ptr<frmMain> window;
    QString drive;
    // What the replaced choosers answer and what they were asked.
    QString openAnswer, saveAnswer, folderAnswer, driveAnswer;
    QStringList asked, ran;

    void SetUp() override
    {
        Database& db = env.createDatabase("zmt.db");
        ASSERT_TRUE(Sql::execute(db, "UPDATE INF SET norms = -1, VestSkl = -1"));
        ASSERT_TRUE(Sql::execute(db, "INSERT INTO type_menu (tname) VALUES ('Основное')"));
        drive = env.file("drive");
        ASSERT_TRUE(QDir().mkpath(drive));
        Session& s = env.session();
        s.databaseLife.NewDatabaseCreated = true;
        s.startup.MainWindowCaption = "Едокрон";
        window = std::make_unique<frmMain>(s);
        DatabaseFileChoosers& c = window->fileChoosers();
        c.openFile = [this](const QString& caption, const QString& folder, const QString&) {
            asked << "open " + caption + " in " + folder;
            return openAnswer;
        };
        c.saveFile = [this](const QString& caption, const QString&, const QString&) {
            asked << "save " + caption;
            return saveAnswer;
        };
        c.folder = [this](const QString& caption, const QString&) {
            asked << "folder " + caption;
            return folderAnswer;
        };
        c.drive = [this] {
            asked << "drive";
            return driveAnswer;
        };
        c.runProgram = [this](const QString& program, const QStringList& arguments, QString*) {
            ran << program + ' ' + arguments.join(' ');
            return std::optional<int>(0);
        };
        env.prompt().messages.clear();
    }
    QString status() const { return window->statusPanel()->text(); }
    QStringList menuTypes()
    {
        QStringList names;
        auto q = Sql::select(*env.session().db(), "SELECT tname FROM type_menu ORDER BY id");
        while (q && q->next())
            names << q->value(0).toString();
        return names;
    }
    QPointer<TestChildWindow> addChild()
    {
        QPointer<TestChildWindow> child = new TestChildWindow(41);
        window->mdiArea()->addSubWindow(child)->show();
        return child;
    }
};

TEST_F(DatabaseFileWindow, TheCommandsAreThereWithAnOpenDatabase)
{
    for (const char* name : { "mnuFileOpen", "mnuFileSaveAs", "mnuFileSaveTo", "mnuFileOpenFrom", "mnuToolsAcc",
             "mnuToolsArh", "mnuToolsMail" })
        EXPECT_TRUE(window->item(name)->isEnabled()) << name;
    for (const char* key : { "Open", "Save" })
        EXPECT_TRUE(window->toolButton(key)->isEnabled()) << key;
    EXPECT_TRUE(window->item("mnuNevDB")->isEnabled());
    // The update is not the program's.
    EXPECT_FALSE(window->item("mnuObnova")->isEnabled());

    // A cancelled chooser does nothing at all.
    for (const char* name : { "mnuFileOpen", "mnuFileSaveAs", "mnuFileSaveTo", "mnuFileOpenFrom", "mnuToolsArh" }) {
        window->statusPanel()->setText("—");
        window->runCommand(name);
        EXPECT_EQ(status(), "—") << name;
    }
    EXPECT_TRUE(env.prompt().messages.isEmpty());
    EXPECT_TRUE(env.prompt().questions.isEmpty());
}

TEST_F(DatabaseFileWindow, OpenSwitchesToTheFileAndSetsTheMenusByIt)
{
    const QString other = env.file("other.db");
    ASSERT_TRUE(OpenOrCreateDatabase(other, true, env.prompt()));
    ASSERT_TRUE(OpenOrCreateDatabase(other, false, env.prompt()));
    {
        auto db = Database::open(other, Database::Options {});
        ASSERT_TRUE(db && Sql::execute(*db, "UPDATE INF SET norms = 0, VestSkl = 0"));
    }
    ASSERT_FALSE(window->Toolbar11()->isHidden());
    const QPointer<TestChildWindow> child = addChild();
    openAnswer = other;
    window->toolButton("Open")->trigger();

    EXPECT_EQ(asked, QStringList { "open Открыть базу данных in " + env.folder() });
    EXPECT_TRUE(child.isNull());
    ASSERT_TRUE(env.session().db());
    EXPECT_EQ(env.session().db()->path(), other);
    EXPECT_EQ(env.settings().text(Settings::User, Startup::DatabaseSettingKey), other);
    EXPECT_EQ(status(), "Открыта база данных: " + QDir::toNativeSeparators(other));
    // The new database keeps no stock and no norms.
    EXPECT_TRUE(window->Toolbar11()->isHidden());
    EXPECT_FALSE(window->item("mnuStorage")->isVisible());
    EXPECT_FALSE(window->toolButton("keyPl")->isEnabled());
    EXPECT_TRUE(window->item("mnuFileSaveAs")->isEnabled());

    // A file that is no database: the open one stays, and so does the setting.
    openAnswer = env.file("text.db");
    QFile text(openAnswer);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("не база данных");
    text.close();
    window->statusPanel()->setText("—");
    window->runCommand("mnuFileOpen");
    EXPECT_FALSE(status().startsWith("Открыта база данных")) << status().toStdString();
    EXPECT_EQ(env.session().db()->path(), other);
    EXPECT_EQ(env.settings().text(Settings::User, Startup::DatabaseSettingKey), other);
    EXPECT_EQ(env.prompt().messages.size(), 1);
}

TEST_F(DatabaseFileWindow, CopiesArchiveCompactAndMail)
{
    const struct {
        const char* item;
        QString* answer;
        QString value;
        QString made; // the file the command leaves
        const char* statusStart;
    } cases[] = {
        { "mnuFileSaveAs", &saveAnswer, drive + "/копия", drive + "/копия.db", "Копия базы данных сохранена: " },
        { "mnuFileSaveTo", &driveAnswer, drive, drive + "/zmt.db", "Копия базы данных записана на диск " },
        { "mnuToolsArh", &folderAnswer, drive, drive + "/zmt 2026-12-13.zip", "Архив базы данных сохранен: " },
        { "mnuToolsMail", nullptr, {}, env.file("Архив/zmt 2026-12-13.zip"), "Готово" },
        { "mnuToolsAcc", nullptr, {}, env.file("zmt.db"), "База данных сжата: " },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        if (c.answer)
            *c.answer = c.value;
        window->statusPanel()->setText("—");
        window->runCommand(c.item);
        EXPECT_TRUE(QFileInfo::exists(c.made));
        EXPECT_TRUE(status().startsWith(c.statusStart)) << status().toStdString();
        EXPECT_EQ(env.session().db()->path(), env.file("zmt.db"));
    }
    EXPECT_EQ(ran, QStringList { "xdg-email --attach " + env.file("Архив/zmt 2026-12-13.zip") });
    EXPECT_TRUE(env.prompt().messages.isEmpty()) << env.prompt().messageTexts().join('\n').toStdString();
}

TEST_F(DatabaseFileWindow, SaveAsAsksBeforeReplacingTheFileItsNameLeadsTo)
{
    saveAnswer = drive + "/копия";
    window->runCommand("mnuFileSaveAs");
    ASSERT_TRUE(QFileInfo::exists(drive + "/копия.db"));
    window->statusPanel()->setText("—");
    env.prompt().answer(Prompt::Answer::No, "копия.db уже есть");
    window->runCommand("mnuFileSaveAs");
    EXPECT_EQ(status(), "—");
    EXPECT_FALSE(env.prompt().pendingAnswers());
}

TEST_F(DatabaseFileWindow, NewPeriodDatabaseOpensTheNewFileWithTheStockOfTheDay)
{
    Database& db = *env.session().db();
    ASSERT_TRUE(Sql::execute(db, "INSERT INTO products (id, pname) VALUES (1, 'Мука')"));
    ASSERT_TRUE(Sql::execute(db, "INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'кг', 1000)"));
    ASSERT_TRUE(Sql::execute(db, "INSERT INTO receipt (id, rdate, status) VALUES (1, '2026-12-01', -1)"));
    ASSERT_TRUE(Sql::execute(db,
        "INSERT INTO storage (id_product, quantity, id_receipt, status, IDSS, id_ed_izmer) "
        "VALUES (1, 12.5, 1, 0, 1, 1)"));
    // Cancelling the date asks nothing more.
    onModal<frmInput>(window.get(), [](frmInput& d) { click(d, "bCancel"); });
    window->runCommand("mnuNevDB");
    EXPECT_TRUE(asked.isEmpty());

    const QPointer<TestChildWindow> open = addChild();
    // A name ending in a date, as the program proposes it: its dots are no suffix.
    saveAnswer = env.file("zmt с 11.12.2026");
    QString caption;
    onModal<frmInput>(window.get(), [&](frmInput& d) {
        caption = d.windowTitle();
        child<DateField>(d, "DTPicker2")->setDate(QDate(2026, 12, 10));
        click(d, "bPrint");
    });
    window->runCommand("mnuNevDB");
    EXPECT_EQ(caption, "Переход на новую базу данных");
    EXPECT_EQ(asked, QStringList { "save Новая база данных" });
    const QString made = env.file("zmt с 11.12.2026.db");
    EXPECT_TRUE(open.isNull());
    ASSERT_TRUE(env.session().db());
    EXPECT_EQ(env.session().db()->path(), made);
    EXPECT_EQ(env.settings().text(Settings::User, Startup::DatabaseSettingKey), made);
    EXPECT_EQ(status(), "Открыта новая база данных с остатками на конец 10.12.2026: " + QDir::toNativeSeparators(made));
    EXPECT_EQ(CountRows(env.session().db(),
                  "SELECT 1 FROM storage WHERE status = -1 AND quantity = 12.5 "
                  "AND rddate = '2026-12-01'"),
        1);
    EXPECT_EQ(CountRows(env.session().db(), "SELECT 1 FROM receipt"), 0);
    // The menus are those of a database just opened with store accounting on.
    EXPECT_FALSE(window->Toolbar11()->isHidden());
    EXPECT_TRUE(window->item("mnuNevDB")->isEnabled());
    EXPECT_TRUE(QFileInfo::exists(env.file("zmt.db")));
    EXPECT_TRUE(env.prompt().messages.isEmpty()) << env.prompt().messageTexts().join('\n').toStdString();
}

TEST_F(DatabaseFileWindow, RestoreFromTheDriveReplacesTheDatabase)
{
    driveAnswer = drive;
    window->runCommand("mnuFileSaveTo");
    ASSERT_TRUE(Sql::execute(*env.session().db(), "INSERT INTO type_menu (tname) VALUES ('После копии')"));
    const QPointer<TestChildWindow> child = addChild();
    openAnswer = drive + "/zmt.db";
    asked.clear();
    env.prompt().answer(Prompt::Answer::Yes, "Заменить открытую базу данных копией");
    window->runCommand("mnuFileOpenFrom");

    EXPECT_EQ(asked, (QStringList { "drive", "open Восстановить базу данных с диска in " + drive }));
    EXPECT_TRUE(env.prompt().messages.isEmpty()) << env.prompt().messageTexts().join('\n').toStdString();
    EXPECT_TRUE(child.isNull());
    ASSERT_TRUE(env.session().db());
    EXPECT_EQ(env.session().db()->path(), env.file("zmt.db"));
    EXPECT_EQ(menuTypes(), QStringList { "Основное" });
    EXPECT_EQ(status(), "Готово");
    EXPECT_EQ(QDir(env.folder()).entryList({ "zmt до восстановления *.db" }, QDir::Files).size(), 1);
}

} // namespace
