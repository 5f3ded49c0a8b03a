// The database commands of the main window's Файл and Сервис menus, with their file dialogs, drive
// chooser and mail program replaced.
#include "app/Startup.h"
#include "database/DatabaseFile.h"
#include "database/OpenOrCreateDatabase.h"
#include "mainwindow/ui/frmMain.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/DamagedFile.h"
#include "support/SecondCopy.h"
#include "support/TestEnvironment.h"
#include "support/ui/TestChildWindow.h"
#include "support/ui/WidgetLookup.h"
#include "widgets/ui/frmInput.h"

#include "widgets/ui/DateField.h"
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QToolBar>
#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace {

// Each test gets a main window on a new zmt.db. The choosers are replaced by functions that note
// the question and return the matching answer string, which a test sets before it runs the
// command; one left empty acts as a cancelled chooser. The window is declared after the
// environment and so is destroyed first, while the session it was given still exists.
struct DatabaseFileWindow : ::testing::Test {
    TestEnvironment env;
    std::unique_ptr<frmMain> window;
    QString drive;
    // What the replaced choosers answer and what they were asked.
    QString openAnswer, saveAnswer, folderAnswer, driveAnswer;
    // Both lists grow through the whole test, so comparing one whole also shows that nothing else
    // was asked or run.
    QStringList asked, ran;

    void SetUp() override
    {
        Database& db = env.createDatabase("zmt.db");
        // Switches norms and store accounting on before the window is built, so that its menus
        // start with both; the switching test opens a file with both at 0 to see them go.
        ASSERT_TRUE(Sql::execute(db, "UPDATE INF SET norms = -1, VestSkl = -1"));
        ASSERT_TRUE(Sql::execute(db, "INSERT INTO type_menu (tname) VALUES ('Основное')"));
        drive = env.file("drive");
        ASSERT_TRUE(QDir().mkpath(drive));
        Session& s = env.session();
        s.databaseLife.NewDatabaseCreated = true;
        s.startup.MainWindowCaption = "Едокрон";
        window = std::make_unique<frmMain>(s);
        // A reference to the window's own choosers, so the assignments below take effect in it.
        // The functions read the answers through this at the moment of the call, not now.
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
        // Only notes the command line and reports exit code 0, so no mail program is started.
        c.runProgram = [this](const QString& program, const QStringList& arguments, QString*) {
            ran << program + ' ' + arguments.join(' ');
            return std::optional<int>(0);
        };
        // Tests count messages from here, without those that building the window may have left.
        env.prompt().messages.clear();
    }
    QString status() const { return window->statusPanel()->text(); }
    QStringList menuTypes()
    {
        // Reads whichever database the session has open at the moment of the call, which is how
        // the restore tests tell one content from another. It needs an open database; a failed
        // query gives an empty list.
        QStringList names;
        auto q = Sql::select(*env.session().db(), "SELECT tname FROM type_menu ORDER BY id");
        while (q && q->next())
            names << q->value(0).toString();
        return names;
    }
    // A lot of 12.5 kg received on 01.12.2026, its id 1.
    void addLot()
    {
        // The receipt lies before the tenth, the day the move tests choose, so the lot belongs to
        // the stock at the end of that day.
        Database& db = *env.session().db();
        ASSERT_TRUE(Sql::execute(db, "INSERT INTO products (id, pname) VALUES (1, 'Мука')"));
        ASSERT_TRUE(Sql::execute(db, "INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'кг', 1000)"));
        ASSERT_TRUE(Sql::execute(db, "INSERT INTO receipt (id, rdate, status) VALUES (1, '2026-12-01', -1)"));
        ASSERT_TRUE(Sql::execute(db,
            "INSERT INTO storage (id, id_product, quantity, id_receipt, status, IDSS, id_ed_izmer) "
            "VALUES (1, 1, 12.5, 1, 0, 1, 1)"));
    }
    // The move's day, chosen when its dialog comes up.
    void chooseDay(const QDate& day, QString* caption = nullptr)
    {
        // Must be called before the command: the command does not return while its dialog is up,
        // so the handler has to be waiting already. The caption is written only then, so the
        // string it points to must outlive the command.
        onModal<frmInput>(window.get(), [day, caption](frmInput& d) {
            if (caption)
                *caption = d.windowTitle();
            child<DateField>(d, "DTPicker2")->setDate(day);
            click(d, "bPrint");
        });
    }
    // The MDI area takes ownership of the window. The QPointer turns null when the window is
    // deleted, and that is how tests see whether a command closed the open windows.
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
        // A marker no command writes: if it is still there afterwards, the command has told
        // nothing. The answers have not been set in this test, so each chooser returns an empty
        // string. Mail and compacting are left out because they ask no chooser.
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
        // Opened directly and in a block of its own, so that this connection is closed again
        // before the window opens the file.
        auto db = Database::open(other, Database::Options {});
        ASSERT_TRUE(db && Sql::execute(*db, "UPDATE INF SET norms = 0, VestSkl = 0"));
    }
    // The toolbar has to be visible before the switch, or finding it hidden afterwards would show
    // nothing.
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
    // Closed before the command runs, so that the text is in the file and not still in the buffer.
    text.close();
    window->statusPanel()->setText("—");
    window->runCommand("mnuFileOpen");
    EXPECT_FALSE(status().startsWith("Открыта база данных")) << status().toStdString();
    EXPECT_EQ(env.session().db()->path(), other);
    EXPECT_EQ(env.settings().text(Settings::User, Startup::DatabaseSettingKey), other);
    // Nothing was cleared since the set-up, so the count covers the successful switch as well: it
    // showed no message, and the refusal showed one.
    EXPECT_EQ(env.prompt().messages.size(), 1);
}

TEST_F(DatabaseFileWindow, CopiesArchiveCompactAndMail)
{
    const struct {
        const char* item;
        // Points at the fixture's string that the command's chooser will return; null for a
        // command that asks none.
        QString* answer;
        QString value;
        // The answer "копия" gets its .db from the program. The date in the archive names is the
        // test session's today, and the mail's archive goes into a folder Архив beside the
        // database.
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
        // For compacting this is the open database itself, which must still be there under its
        // name when the work is done.
        EXPECT_TRUE(QFileInfo::exists(c.made));
        EXPECT_TRUE(status().startsWith(c.statusStart)) << status().toStdString();
        // Making a copy must not switch the program over to it.
        EXPECT_EQ(env.session().db()->path(), env.file("zmt.db"));
    }
    // The whole list: of the five commands only the mail ran a program, once, with the archive it
    // had just made.
    EXPECT_EQ(ran, QStringList { "xdg-email --attach " + env.file("Архив/zmt 2026-12-13.zip") });
    EXPECT_TRUE(env.prompt().messages.isEmpty()) << env.prompt().messageTexts().join('\n').toStdString();
}

TEST_F(DatabaseFileWindow, SaveAsAsksBeforeReplacingTheFileItsNameLeadsTo)
{
    saveAnswer = drive + "/копия";
    window->runCommand("mnuFileSaveAs");
    ASSERT_TRUE(QFileInfo::exists(drive + "/копия.db"));
    window->statusPanel()->setText("—");
    // The chooser returns "копия", which is no existing file; the question has to be about
    // копия.db, the file that would really be replaced. The test ends by checking that this answer
    // was used up, so the question was asked.
    env.prompt().answer(Prompt::Answer::No, "копия.db уже есть");
    window->runCommand("mnuFileSaveAs");
    EXPECT_EQ(status(), "—");
    EXPECT_FALSE(env.prompt().pendingAnswers());
}

TEST_F(DatabaseFileWindow, NewPeriodDatabaseOpensTheNewFileWithTheStockOfTheDay)
{
    addLot();
    // Cancelling the date asks nothing more.
    onModal<frmInput>(window.get(), [](frmInput& d) { click(d, "bCancel"); });
    // The date comes before the file, so a cancel here must leave the list of asked choosers
    // empty.
    window->runCommand("mnuNevDB");
    EXPECT_TRUE(asked.isEmpty());

    const QPointer<TestChildWindow> open = addChild();
    // A name ending in a date, as the program proposes it: its dots are no suffix.
    saveAnswer = env.file("zmt с 11.12.2026");
    // The answer and the day are both set up before the command, which goes through the date, the
    // file name and the question in a single call.
    env.prompt().answer(Prompt::Answer::Yes, "Продолжить?");
    QString caption;
    chooseDay(QDate(2026, 12, 10), &caption);
    window->runCommand("mnuNevDB");
    EXPECT_EQ(caption, "Переход на новую базу данных");
    EXPECT_EQ(asked, QStringList { "save Новая база данных" });
    const QString made = env.file("zmt с 11.12.2026.db");
    EXPECT_TRUE(open.isNull());
    ASSERT_TRUE(env.session().db());
    EXPECT_EQ(env.session().db()->path(), made);
    EXPECT_EQ(env.settings().text(Settings::User, Startup::DatabaseSettingKey), made);
    EXPECT_EQ(status(), "Открыта новая база данных с остатками на конец 10.12.2026: " + QDir::toNativeSeparators(made));
    // Nothing was issued, so the whole 12.5 is carried over. The lot was stored with status 0 and
    // arrives with -1, as an opening balance, and it keeps the day it was received although the
    // receipt itself does not come along.
    EXPECT_EQ(CountRows(env.session().db(),
                  "SELECT 1 FROM storage WHERE status = -1 AND quantity = 12.5 "
                  "AND rddate = '2026-12-01'"),
        1);
    EXPECT_EQ(CountRows(env.session().db(), "SELECT 1 FROM receipt"), 0);
    // The menus are those of a database just opened with store accounting on.
    EXPECT_FALSE(window->Toolbar11()->isHidden());
    EXPECT_TRUE(window->item("mnuNevDB")->isEnabled());
    // The move writes a new file beside the old one and does not rename it.
    EXPECT_TRUE(QFileInfo::exists(env.file("zmt.db")));
    // Asked before, told after: which file, how many lots, and that it is open now.
    ASSERT_EQ(env.prompt().questions.size(), 1);
    EXPECT_TRUE(env.prompt().questions[0].text.startsWith("Переход на новую базу данных с остатками на конец "
                                                          "10.12.2026."));
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_EQ(env.prompt().messages[0].text,
        "Создана новая база данных " + QDir::toNativeSeparators(made)
            + ", и теперь она открыта.\n\nПартий с остатком на конец 10.12.2026, перенесенных в нее начальными "
              "остатками: 1.\n\nПрежняя база данных "
            + QDir::toNativeSeparators(env.file("zmt.db")) + " сохранена без изменений.");
}

// A move that is refused or declined leaves every window open: the checks come first.
TEST_F(DatabaseFileWindow, NewPeriodDatabaseChecksBeforeItClosesTheWindows)
{
    addLot();
    Database& db = *env.session().db();
    // Dated the fifth, between the lot's receipt and the chosen tenth, so what is issued under it
    // counts against the stock of that day.
    ASSERT_TRUE(Sql::execute(db, "INSERT INTO expence_docum (id, ddate, status) VALUES (1, '2026-12-05', -1)"));
    const QPointer<TestChildWindow> open = addChild();
    const struct {
        const char* name;
        QString target;
        // 12.5 - 20 = -7.5 is refused for the stock itself; 12.5 - 2 = 10.5 is a valid stock, so
        // the other two rows get past that check to the one they are about.
        double issued; // from the lot of 12.5
        bool declined; // the explanation answered "Нет"
        const char* told;
    } cases[] = {
        { "a lot below zero", env.file("новая"), 20, false, "остаток партии меньше нуля" },
        { "the open file as the target", env.file("zmt"), 2, false, "не может заменить открытую" },
        { "declined", env.file("новая"), 2, true, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the issues would add up over the rows, and the 20 of the first would keep
        // the lot below zero in the others.
        ASSERT_TRUE(Sql::execute(db, "DELETE FROM expense"));
        ASSERT_TRUE(Sql::execute(
            db, "INSERT INTO expense (id_expence_docum, id_storage, quantity) VALUES (1, 1, ?)", { c.issued }));
        env.prompt().messages.clear();
        if (c.declined)
            env.prompt().answer(Prompt::Answer::No, "Продолжить?");
        saveAnswer = c.target;
        chooseDay(QDate(2026, 12, 10));
        window->runCommand("mnuNevDB");
        // The same child window serves all the rows, so it has to survive each refusal in turn.
        EXPECT_FALSE(open.isNull());
        EXPECT_EQ(env.session().db()->path(), env.file("zmt.db"));
        if (c.told) {
            ASSERT_EQ(env.prompt().messages.size(), 1);
            EXPECT_TRUE(env.prompt().messages[0].text.contains(c.told)) << env.prompt().messages[0].text.toStdString();
        } else {
            EXPECT_TRUE(env.prompt().messages.isEmpty());
        }
        // In the declined row this shows that the question was really asked, since its answer was
        // used up.
        EXPECT_FALSE(env.prompt().pendingAnswers());
    }
    // Checked once for all the rows: no refusal may leave a new file, not even a partly written
    // one.
    EXPECT_FALSE(QFileInfo::exists(env.file("новая.db")));
}

// "Заменить его?" proposes "Нет", so that Enter keeps the file; a folder in the file's place is
// refused before any question.
TEST_F(DatabaseFileWindow, ReplacingAFileIsNotTheProposedAnswer)
{
    const QString archive = drive + "/zmt 2026-12-13.zip";
    // Puts an empty file at each of the three targets. Being empty, it also shows later whether it
    // was overwritten.
    for (const QString& file : { drive + "/копия.db", archive, env.file("новая.db") }) {
        QFile existing(file);
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    }
    const struct {
        const char* item;
        QString* answer;
        QString value;
        int questionsBefore; // the move explains itself first
    } cases[] = {
        { "mnuFileSaveAs", &saveAnswer, drive + "/копия", 0 },
        { "mnuToolsArh", &folderAnswer, drive, 0 },
        { "mnuNevDB", &saveAnswer, env.file("новая"), 1 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        *c.answer = c.value;
        // Cleared for each row, so that the last question looked at below was asked by this row's
        // command.
        env.prompt().questions.clear();
        // These answers are queued ahead of the No: the move first asks whether to go on, and only
        // a Yes there leads to the question about replacing.
        for (int i = 0; i < c.questionsBefore; ++i)
            env.prompt().answer(Prompt::Answer::Yes);
        env.prompt().answer(Prompt::Answer::No, "уже есть. Заменить его?");
        // Compared as text, because == on two char pointers would compare addresses. Only the move
        // brings up the date dialog, so only it needs a handler.
        if (QLatin1String(c.item) == QLatin1String("mnuNevDB"))
            chooseDay(QDate(2026, 12, 10));
        window->runCommand(c.item);
        ASSERT_FALSE(env.prompt().questions.isEmpty());
        EXPECT_EQ(env.prompt().questions.last().defaultAnswer, Prompt::Answer::No);
        EXPECT_FALSE(env.prompt().pendingAnswers());
    }
    // The refused archive command left the file as it was made, with nothing in it.
    EXPECT_EQ(QFileInfo(archive).size(), 0);

    // A folder where the copy would go.
    ASSERT_TRUE(QDir().mkpath(drive + "/папка.db"));
    saveAnswer = drive + "/папка";
    env.prompt().questions.clear();
    env.prompt().messages.clear();
    window->runCommand("mnuFileSaveAs");
    // A folder cannot be replaced by the copy, so offering to replace it would be a question
    // without a usable Yes.
    EXPECT_TRUE(env.prompt().questions.isEmpty());
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_TRUE(env.prompt().messages[0].text.contains("это папка, а не файл"))
        << env.prompt().messages[0].text.toStdString();
}

TEST_F(DatabaseFileWindow, RestoreFromTheDriveReplacesTheDatabase)
{
    driveAnswer = drive;
    window->runCommand("mnuFileSaveTo");
    // Added after the copy was written, so this row exists only in the open database and has to be
    // gone after the restore.
    ASSERT_TRUE(Sql::execute(*env.session().db(), "INSERT INTO type_menu (tname) VALUES ('После копии')"));
    const QPointer<TestChildWindow> child = addChild();
    openAnswer = drive + "/zmt.db";
    // Drops the drive question noted when the copy was saved; the comparison below is for the
    // restore alone.
    asked.clear();
    env.prompt().answer(Prompt::Answer::Yes, "Заменить открытую базу данных копией");
    window->runCommand("mnuFileOpenFrom");

    // The order matters: the drive is chosen first, and the file dialog then opens in it.
    EXPECT_EQ(asked, (QStringList { "drive", "open Восстановить базу данных с диска in " + drive }));
    EXPECT_TRUE(env.prompt().messages.isEmpty()) << env.prompt().messageTexts().join('\n').toStdString();
    EXPECT_TRUE(child.isNull());
    ASSERT_TRUE(env.session().db());
    // The copy's content takes the place of the database under its old path; the program does not
    // go on working on the removable drive.
    EXPECT_EQ(env.session().db()->path(), env.file("zmt.db"));
    EXPECT_EQ(menuTypes(), QStringList { "Основное" });
    EXPECT_EQ(status(), "Готово");
    // The replaced database is set aside under a name of its own beside the restored one, exactly
    // one file for one restore.
    EXPECT_EQ(QDir(env.folder()).entryList({ "zmt до восстановления *.db" }, QDir::Files).size(), 1);
}

// The rights of a file: only its owner's bits when 0600.
int rightsOf(const QString& path)
{
    struct stat info;
    // The mask drops the file type that st_mode also carries: 0100600 of a regular file becomes
    // 0600. A file that cannot be examined gives -1, which equals no set of rights, so the
    // comparison fails for it too.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

// Every copy of the database the program writes has the database's own rights, owner only: one saved
// under another name (new, or over a file readable by all), one on the removable drive, the archive.
TEST_F(DatabaseFileWindow, EveryCopyOfTheDatabaseIsTheOwnersOnly)
{
    const QString saved = drive + "/копия.db";
    saveAnswer = saved;
    window->runCommand("mnuFileSaveAs");
    ASSERT_TRUE(QFileInfo::exists(saved)) << env.prompt().messageTexts().join('\n').toStdString();
    EXPECT_EQ(rightsOf(saved), 0600);
    // Opens the existing copy to everybody for reading, 0644. Saving over it must bring back 0600;
    // writing into the file while keeping its rights would leave 0644.
    ASSERT_TRUE(
        QFile::setPermissions(saved, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    env.prompt().answer(Prompt::Answer::Yes, "уже есть");
    window->runCommand("mnuFileSaveAs");
    EXPECT_EQ(rightsOf(saved), 0600);

    driveAnswer = drive;
    window->runCommand("mnuFileSaveTo");
    EXPECT_EQ(rightsOf(drive + "/zmt.db"), 0600);

    folderAnswer = drive;
    window->runCommand("mnuToolsArh");
    // Asks the program's own function for the name, with the session's day, so that the check
    // follows the naming rule.
    const QString archive = DatabaseArchivePath(env.file("zmt.db"), drive, env.session().today());
    ASSERT_TRUE(QFileInfo::exists(archive)) << env.prompt().messageTexts().join('\n').toStdString();
    EXPECT_EQ(rightsOf(archive), 0600);
    EXPECT_TRUE(env.prompt().messages.isEmpty()) << env.prompt().messageTexts().join('\n').toStdString();
}

// A copy with one page zeroed is refused with its reason by the restore, before the replace question,
// and by Открыть; the open database stays as it was, open.
TEST_F(DatabaseFileWindow, ACopyWhosePagesDoNotReadIsRefusedAndTheOpenDatabaseKept)
{
    driveAnswer = drive;
    window->runCommand("mnuFileSaveTo");
    const QString copy = drive + "/zmt.db";
    ASSERT_TRUE(QFileInfo::exists(copy));
    // Only the page where the table type_menu begins is damaged; the rest of the file is still
    // that of a database, so the refusal has to come from reading the pages.
    ASSERT_TRUE(ZeroRootPage(copy, "type_menu"));
    // Present only in the open database, so finding both rows below shows that it was neither
    // replaced by the copy nor reopened from it.
    ASSERT_TRUE(Sql::execute(*env.session().db(), "INSERT INTO type_menu (tname) VALUES ('После копии')"));

    for (const char* command : { "mnuFileOpenFrom", "mnuFileOpen" }) {
        SCOPED_TRACE(command);
        openAnswer = copy;
        env.prompt().messages.clear();
        env.prompt().questions.clear();
        window->runCommand(command);
        // No answer is queued here: the damage has to be found before the person is asked to agree
        // to a replacement.
        EXPECT_TRUE(env.prompt().questions.isEmpty());
        ASSERT_EQ(env.prompt().messages.size(), 1) << env.prompt().messageTexts().join('\n').toStdString();
        EXPECT_TRUE(env.prompt().messages[0].text.contains("часть его страниц не читается"))
            << env.prompt().messages[0].text.toStdString();
        ASSERT_TRUE(env.session().db());
        EXPECT_EQ(env.session().db()->path(), env.file("zmt.db"));
        EXPECT_EQ(menuTypes(), (QStringList { "Основное", "После копии" }));
    }
    // The set-aside file is part of a restore that goes ahead; a refused one must not leave any.
    EXPECT_TRUE(QDir(env.folder()).entryList({ "zmt до восстановления *.db" }, QDir::Files).isEmpty());
}

// Открыть of a file another running copy has open says so, and asks for no restart: this copy's own
// database stays open.
TEST_F(DatabaseFileWindow, OpenOfAnotherCopysFileSaysSo)
{
    TestEnvironment other;
    other.createDatabase("zmt.db");
    // Closes this environment's own connection, so that the holder is the only one to have the
    // file open.
    other.session().CurrentDatabase.reset();
    SecondCopy::Holder holder(other.file("zmt.db"));
    // Without the file being held, the open below would meet an ordinary database and not the case
    // meant here.
    ASSERT_TRUE(holder.holding());
    openAnswer = other.file("zmt.db");
    window->runCommand("mnuFileOpen");
    ASSERT_EQ(env.prompt().messages.size(), 1) << env.prompt().messageTexts().join('\n').toStdString();
    const QString told = env.prompt().messages[0].text;
    EXPECT_TRUE(told.contains("этот файл открыт другой копией программы")) << told.toStdString();
    // The word "заново" would belong to advice to start the program again, which is out of place
    // while this copy goes on working with its own database.
    EXPECT_FALSE(told.contains("заново")) << told.toStdString();
    ASSERT_TRUE(env.session().db());
    EXPECT_EQ(env.session().db()->path(), env.file("zmt.db"));
    EXPECT_TRUE(holder.end());
}

} // namespace
