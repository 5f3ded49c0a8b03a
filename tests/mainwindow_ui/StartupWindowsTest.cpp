// The whole start with its real windows: splash, password window and main window.
#include "mainwindow/ui/StartupWindows.h"
#include "app/OpenOrCreateDatabase.h"
#include "mainwindow/ProgramPassword.h"
#include "mainwindow/ui/frmMain.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Plays the person at the start: dismisses each splash with a key and types the passwords given,
// cancelling the password window once they run out.
class Person : public QObject {
public:
    explicit Person(QStringList passwords)
        : m_passwords(std::move(passwords))
    {
        connect(&m_timer, &QTimer::timeout, this, &Person::look);
        m_timer.start(5);
    }
    int splashes = 0;
    int passwordWindows = 0;
    int questionnaires = 0;

private:
    void look()
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget* w : windows) {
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
                if (m_passwords.isEmpty()) {
                    QTest::mouseClick(w->findChild<QPushButton*>("cmdCancel"), Qt::LeftButton);
                    return;
                }
                auto* box = w->findChild<QLineEdit*>("txtPassword");
                box->setText(m_passwords.takeFirst());
                QTest::mouseClick(w->findChild<QPushButton*>("cmdOK"), Qt::LeftButton);
                return;
            }
        }
    }

    QStringList m_passwords;
    QTimer m_timer;
};

QString makeDatabaseFile(TestEnvironment& env)
{
    const QString path = env.file(QStringLiteral("base.db"));
    SilentPrompt quiet;
    EXPECT_TRUE(OpenOrCreateDatabase(path, true, quiet) && OpenOrCreateDatabase(path, false, quiet));
    env.settings().setValue(Settings::User, QStringLiteral("DB"), path);
    return path;
}

TEST(StartupWindowsTest, StartsToTheMainWindow)
{
    TestEnvironment env;
    makeDatabaseFile(env);
    StartupWindows windows(env.session(), nullptr);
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
    for (const bool first : { true, false }) {
        SCOPED_TRACE(first ? "first start" : "second start");
        if (first)
            env.prompt().answer(Prompt::Answer::Yes, QStringLiteral("Создать новую базу данных"));
        Session& s = env.session();
        s.NewDatabaseCreated = false;
        StartupWindows windows(s, nullptr);
        Person person({});
        EXPECT_EQ(Startup(s, windows).run({}), Startup::Outcome::MainWindowShown);
        EXPECT_EQ(env.prompt().questions.size(), 1); // asked on the first start only
        ASSERT_TRUE(windows.mainWindow());
        EXPECT_EQ(windows.mainWindow()->statusPanel()->text(), QStringLiteral("Готово"));
        EXPECT_TRUE(s.db());
        windows.mainWindow()->close();
        EXPECT_FALSE(s.db());
    }
}

TEST(StartupWindowsTest, PasswordWrongThenRight)
{
    TestEnvironment env;
    makeDatabaseFile(env);
    ASSERT_TRUE(ProgramPassword::store(env.settings(), QStringLiteral("Секрет")));
    StartupWindows windows(env.session(), nullptr);
    Person person({ QStringLiteral("неверно"), QStringLiteral("Секрет") });
    EXPECT_EQ(Startup(env.session(), windows).run({}), Startup::Outcome::MainWindowShown);
    EXPECT_EQ(env.prompt().messageTexts(), QStringList { "Неверный пароль, введите заново!" });
    ASSERT_TRUE(windows.mainWindow());
    EXPECT_TRUE(env.session().db());
    windows.mainWindow()->close();
}

TEST(StartupWindowsTest, PasswordCancelledEndsWithoutAMainWindow)
{
    TestEnvironment env;
    makeDatabaseFile(env);
    ASSERT_TRUE(ProgramPassword::store(env.settings(), QStringLiteral("Секрет")));
    StartupWindows windows(env.session(), nullptr);
    Person person({});
    EXPECT_EQ(Startup(env.session(), windows).run({}), Startup::Outcome::Ended);
    EXPECT_EQ(person.passwordWindows, 1);
    EXPECT_FALSE(windows.mainWindow());
    EXPECT_FALSE(env.session().db());
    EXPECT_FALSE(windows.openSplash());
}

} // namespace
