// The whole start with its real windows: splash, password window and main window.
#include "app/ui/StartupWindows.h"
#include "app/ui/ProgramRun.h"
#include "database/OpenOrCreateDatabase.h"
#include "mainwindow/ui/frmMain.h"
#include "secrets/ProgramPassword.h"
#include "sql/Database.h"
#include "support/SecondCopy.h"
#include "support/StandardDatabase.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QTreeView>
#include <gtest/gtest.h>
#include <optional>

namespace {

// Plays the person at the start: dismisses each splash with a key and types the passwords given,
// cancelling the password window once they run out; closes the main window when asked to.
class Person : public QObject {
public:
    // The polling timer starts here, but look() runs only while events are being processed. run()
    // keeps the test's own code waiting, so a Person has to exist before run() is called and stay
    // alive until it returns. Destroying it ends the polling.
    explicit Person(QStringList passwords, bool closesMainWindow = false)
        : m_passwords(std::move(passwords))
        , m_closesMainWindow(closesMainWindow)
    {
        connect(&m_timer, &QTimer::timeout, this, &Person::look);
        m_timer.start(5);
    }
    // The three counters count looks that found such a window, not separate windows. A splash
    // still visible 5 ms after its Escape is counted again, which is why the tests ask for at
    // least one splash and not for an exact number.
    int splashes = 0;
    int passwordWindows = 0;
    int questionnaires = 0;

private:
    // Acts on at most one window per tick and returns at once. A click or key may close or delete
    // windows, so the remaining raw pointers of the list can't be relied on afterwards; the next
    // tick takes a new list.
    void look()
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget* w : windows) {
            // A top-level widget is listed as long as it exists, shown or not, so a window already
            // dismissed but not yet deleted would otherwise be answered a second time.
            if (!w->isVisible())
                continue;
            if (w->objectName() == QLatin1String("frmSplash")) {
                ++splashes;
                QTest::keyClick(w, Qt::Key_Escape);
                return;
            }
            // The questionnaire of a new database: the person accepts what it offers.
            if (w->objectName() == QLatin1String("frmSpros")) {
                ++questionnaires;
                QTest::mouseClick(w->findChild<QPushButton*>("Command1"), Qt::LeftButton);
                return;
            }
            if (w->objectName() == QLatin1String("frmLogin")) {
                ++passwordWindows;
                // With the passwords "a" and "b", the first two password windows get "a" and "b"
                // and a third is cancelled. An empty list cancels the very first one.
                if (m_passwords.isEmpty()) {
                    QTest::mouseClick(w->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
                    return;
                }
                auto* box = w->findChild<QLineEdit*>("txtPassword");
                // The password is taken off the list before OK is clicked, so that if the window
                // stays open after a refusal, the next tick types the following password and not
                // the same one again.
                box->setText(m_passwords.takeFirst());
                QTest::mouseClick(w->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
                return;
            }
            // Without the flag the main window is left open for the test to examine and close.
            // With it, the window is closed on the first tick that finds it visible, which lets a
            // run that waits for that closing come to its end.
            if (w->objectName() == QLatin1String("frmMain") && m_closesMainWindow) {
                w->close();
                return;
            }
        }
    }

    QStringList m_passwords;
    bool m_closesMainWindow;
    QTimer m_timer;
};

TEST(StartupWindowsTest, StartsToTheMainWindow)
{
    TestEnvironment env;
    MakeDatabaseFile(env);
    StartupWindows windows(env.session(), nullptr);
    // Created after the windows and so destroyed before them: no tick can come while the windows
    // are being taken down.
    Person person({});
    EXPECT_EQ(Startup(env.session(), windows).run({}), Startup::Outcome::MainWindowShown);
    ASSERT_TRUE(windows.mainWindow());
    EXPECT_TRUE(windows.mainWindow()->isVisible());
    EXPECT_EQ(windows.mainWindow()->windowTitle(), QStringLiteral("Едокрон"));
    EXPECT_EQ(windows.mainWindow()->statusPanel()->text(), QStringLiteral("Готово"));
    EXPECT_EQ(person.passwordWindows, 0);
    EXPECT_GE(person.splashes, 1);
    windows.mainWindow()->close();
}

TEST(StartupWindowsTest, FirstStartCreatesTheDatabaseAndTheNextOpensIt)
{
    TestEnvironment env;
    // Both passes share one environment, so the file the first pass creates is still there for the
    // second to open. The windows and the person are new in each pass, as in a new start of the
    // program.
    for (const bool first : { true, false }) {
        SCOPED_TRACE(first ? "first start" : "second start");
        if (first)
            env.prompt().answer(Prompt::Answer::Yes, QStringLiteral("Создать новую базу данных"));
        Session& s = env.session();
        // The session outlives the first pass. Without this reset the second start would begin
        // with the mark of a newly created database still set.
        s.databaseLife.NewDatabaseCreated = false;
        StartupWindows windows(s, nullptr);
        Person person({});
        EXPECT_EQ(Startup(s, windows).run({}), Startup::Outcome::MainWindowShown);
        EXPECT_EQ(env.prompt().questions.size(), 1); // asked on the first start only
        ASSERT_TRUE(windows.mainWindow());
        EXPECT_EQ(windows.mainWindow()->statusPanel()->text(), QStringLiteral("Готово"));
        EXPECT_TRUE(s.db());
        windows.mainWindow()->close();
        // Closing the main window also closes the session's database, which lets the second pass
        // open the same file again.
        EXPECT_FALSE(s.db());
    }
}

TEST(StartupWindowsTest, PasswordWrongThenRight)
{
    TestEnvironment env;
    MakeDatabaseFile(env);
    ASSERT_TRUE(ProgramPassword::store(env.settings(), QStringLiteral("Секрет")));
    StartupWindows windows(env.session(), nullptr);
    Person person({ QStringLiteral("неверно"), QStringLiteral("Секрет") });
    EXPECT_EQ(Startup(env.session(), windows).run({}), Startup::Outcome::MainWindowShown);
    // Exactly one message is expected: the wrong password is told once, and the right one that
    // follows adds nothing.
    EXPECT_EQ(env.prompt().messageTexts(), QStringList { "Неверный пароль, введите заново!" });
    ASSERT_TRUE(windows.mainWindow());
    EXPECT_TRUE(env.session().db());
    windows.mainWindow()->close();
}

TEST(StartupWindowsTest, PasswordCancelledEndsWithoutAMainWindow)
{
    TestEnvironment env;
    MakeDatabaseFile(env);
    ASSERT_TRUE(ProgramPassword::store(env.settings(), QStringLiteral("Секрет")));
    StartupWindows windows(env.session(), nullptr);
    Person person({});
    EXPECT_EQ(Startup(env.session(), windows).run({}), Startup::Outcome::Ended);
    // One window exactly: cancelling ends the start and does not ask again.
    EXPECT_EQ(person.passwordWindows, 1);
    EXPECT_FALSE(windows.mainWindow());
    EXPECT_FALSE(env.session().db());
    EXPECT_FALSE(windows.openSplash());
}

// Names what is still on the screen. A visible window without an object name adds an empty entry,
// so the list is empty only when no top-level window is visible at all.
QStringList visibleWindows()
{
    QStringList names;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            names << w->objectName();
    return names;
}

// Qt's own buttons and dialogs speak Russian once the application is prepared, as the rest of the program.
TEST(ProgramRunTest, QtsOwnTextsAreRussian)
{
    // PrepareApplication works on state the whole process shares, so the default locale and the
    // application's names are kept here and put back at the end for the tests that follow.
    const QLocale locale;
    const QString organisation = QApplication::organizationName();
    const QString application = QApplication::applicationName();
    const QString display = QApplication::applicationDisplayName();
    {
        // The inner block ends the translator's life before the names are restored. A QTranslator
        // takes itself out of the application when destroyed, so later tests do not get the
        // Russian texts.
        QTranslator translator;
        PrepareApplication(translator);
        QDialogButtonBox buttons(QDialogButtonBox::Open | QDialogButtonBox::Cancel);
        EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
        EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QStringLiteral("Перейти к:"));

        // Qt's own file dialog, as the static ones show it: a folder's type and the date of change in
        // Russian, whatever the system's locale.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Отчеты")));
        QFile file(dir.filePath(QStringLiteral("zmt.db")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const QDateTime changed(QDate(2026, 12, 15), QTime(8, 30));
        // The time is set by hand so that the date column has a known text to compare. setFileTime
        // needs the file open, hence the close after it.
        ASSERT_TRUE(file.setFileTime(changed, QFileDevice::FileModificationTime));
        file.close();
        QFileDialog dialog(nullptr, QStringLiteral("Открыть"), dir.path());
        // A system dialog has no Qt widgets inside, so there would be no tree view to find and
        // read.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.show();
        auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_TRUE(files);
        // Gives the texts of one row, found by the name in column 0, or an empty list while the
        // name is not there yet.
        const auto row = [&](const QString& name) {
            QStringList cells;
            const QAbstractItemModel* model = files->model();
            for (int r = 0; r < model->rowCount(files->rootIndex()); ++r)
                if (model->index(r, 0, files->rootIndex()).data().toString() == name)
                    for (int c = 0; c < model->columnCount(files->rootIndex()); ++c)
                        cells << model->index(r, c, files->rootIndex()).data().toString();
            return cells;
        };
        // The dialog's model reads the directory in the background, so the rows turn up some time
        // after show(). Waits in steps of 10 ms, 200 at most, about two seconds, and stops as soon
        // as both names are listed.
        for (int wait = 0;
             wait < 200 && (row(QStringLiteral("Отчеты")).isEmpty() || row(QStringLiteral("zmt.db")).isEmpty()); ++wait)
            QTest::qWait(10);
        const QStringList folder = row(QStringLiteral("Отчеты"));
        // The four columns are name, size, type and date. The size is asserted first because at(2)
        // and at(3) need that many cells.
        ASSERT_EQ(folder.size(), 4);
        EXPECT_EQ(folder.at(2), QStringLiteral("Папка"));
        const QStringList database = row(QStringLiteral("zmt.db"));
        ASSERT_EQ(database.size(), 4);
        EXPECT_EQ(database.at(3), QStringLiteral("15.12.2026 08:30"));
        dialog.close();
    }
    QLocale::setDefault(locale);
    QApplication::setOrganizationName(organisation);
    QApplication::setApplicationName(application);
    QApplication::setApplicationDisplayName(display);
}

// The whole run, as the process runs it: its exit status, and no window left behind.
TEST(ProgramRunTest, NormalRunEndsWithZeroAndAFailedStartWithOne)
{
    enum class Setup { Plain, Password, DamagedFile, ForeignFile, LockedFile, NoFile };
    const struct {
        const char* name;
        Setup setup;
        int status;
        // What the person was told of the refusal.
        QString told;
    } cases[] = {
        { "main window shown and closed", Setup::Plain, 0, {} },
        { "password cancelled", Setup::Password, 1, {} },
        { "damaged file", Setup::DamagedFile, 1, "файл поврежден или не является базой данных" },
        { "foreign file", Setup::ForeignFile, 1, "Отсутствует таблица" },
        { "another copy's file", Setup::LockedFile, 1, "этот файл открыт другой копией программы" },
        { "creation declined", Setup::NoFile, 1, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        const QString path = c.setup == Setup::NoFile ? env.file(QStringLiteral("zmt.db")) : MakeDatabaseFile(env);
        // Another copy of the program that has the file open.
        std::optional<SecondCopy::Holder> holder;
        switch (c.setup) {
        case Setup::Plain:
            break;
        case Setup::Password:
            ASSERT_TRUE(ProgramPassword::store(env.settings(), QStringLiteral("Секрет")));
            break;
        case Setup::DamagedFile: {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // A block of one repeated byte has no database header, so the file exists and can be
            // read but is no database.
            ASSERT_EQ(f.write(QByteArray(8192, '\x5a')), 8192);
            break;
        }
        case Setup::ForeignFile: {
            ASSERT_TRUE(QFile::remove(path));
            // A sound database holding just one table of its own, so the start gets past opening
            // the file and stops at the missing tables. The handle goes out of scope with this
            // case, before the run opens the path.
            auto other = Database::open(path, { .exclusive = false, .create = true });
            ASSERT_TRUE(other);
            ASSERT_TRUE(QSqlQuery(other->connection()).exec(QStringLiteral("CREATE TABLE notes (line TEXT)")));
            break;
        }
        case Setup::LockedFile:
            holder.emplace(path);
            // If the other copy did not really hold the file, the case would turn into a plain
            // start and test nothing about the lock.
            ASSERT_TRUE(holder->holding());
            break;
        case Setup::NoFile:
            env.prompt().answer(Prompt::Answer::No, QStringLiteral(" не найден!"));
            break;
        }

        StartupWindows windows(env.session(), nullptr);
        // No passwords, so the password case is cancelled; closing the main window is asked for,
        // so the plain case can end.
        Person person({}, true);
        // A run that never ends fails the test instead of hanging it.
        bool stuck = false;
        QTimer cap;
        cap.setSingleShot(true);
        QObject::connect(&cap, &QTimer::timeout, [&] {
            stuck = true;
            QCoreApplication::quit();
        });
        // Sixty seconds. The flag is kept apart from the exit status, because a run ended by
        // quit() might still return the status the case expects.
        cap.start(60000);

        EXPECT_EQ(RunProgram(env.session(), windows, {}), c.status);

        EXPECT_FALSE(stuck);
        EXPECT_EQ(visibleWindows(), QStringList {});
        EXPECT_FALSE(env.session().db());
        // An answer left over would mean that its question was never asked, as when the offer to
        // create a database does not appear.
        EXPECT_FALSE(env.prompt().pendingAnswers());
        if (c.status != 0) {
            EXPECT_FALSE(windows.mainWindow());
        }
        const QString told = env.prompt().messageTexts().join(u'\n');
        EXPECT_TRUE(told.contains(c.told)) << told.toStdString();
    }
}

} // namespace
