// The password window at start-up and in its setting mode with the confirmation window.
#include "mainwindow/ui/frmLogin.h"
#include "mainwindow/ui/frmLogin2.h"
#include "secrets/ProgramPassword.h"
#include "support/TestEnvironment.h"
#include "support/ui/DesktopOpenerStub.h"
#include "widgets/Manual.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Sends a press and a release for each character straight to the widget. The character travels as
// the event's text with no key code, so Cyrillic letters work whatever the keyboard layout.
void type(QWidget* w, const QString& text)
{
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

QLineEdit* passwordBox(QWidget* dialog)
{
    return dialog->findChild<QLineEdit*>("txtPassword");
}

// The ASSERT leaves only this helper: if the button is missing, the failure is recorded but the
// calling test runs on.
void click(QWidget* dialog, const char* button)
{
    QPushButton* b = dialog->findChild<QPushButton*>(button);
    ASSERT_TRUE(b) << button;
    QTest::mouseClick(b, Qt::LeftButton);
}

// The box is emptied first, because typed characters would otherwise join what an earlier attempt
// left there.
void enter(QWidget* dialog, const QString& text)
{
    passwordBox(dialog)->clear();
    type(passwordBox(dialog), text);
}

TEST(PasswordWindowsTest, StartupWrongThenRight)
{
    TestEnvironment env;
    ASSERT_TRUE(ProgramPassword::store(env.settings(), "Секрет"));
    frmLogin login(env.session(), frmLogin::Mode::Check);
    EXPECT_EQ(login.windowTitle(), QStringLiteral("Едокрон"));
    EXPECT_EQ(passwordBox(&login)->echoMode(), QLineEdit::Password);
    // open() returns at once, unlike exec(), so the test can go on to type and click in the
    // dialog.
    login.open();

    enter(&login, "секрет"); // letter case counts
    click(&login, "cmdOK");
    EXPECT_TRUE(login.isVisible());
    EXPECT_FALSE(login.Ok);
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_EQ(env.prompt().messages[0].text, QStringLiteral("Неверный пароль, введите заново!"));
    EXPECT_EQ(env.prompt().messages[0].icon, Prompt::Icon::Critical);
    // The rejected text stays in the box and is selected, so the person's next keystroke replaces
    // it.
    EXPECT_EQ(passwordBox(&login)->selectedText(), QStringLiteral("секрет"));

    enter(&login, " Секрет "); // blanks at both ends do not count
    click(&login, "cmdOK");
    EXPECT_TRUE(login.Ok);
    EXPECT_EQ(login.result(), QDialog::Accepted);
    EXPECT_FALSE(login.isVisible());
}

// The right password is in the box when Cancel is clicked, so this shows that Ok depends on
// confirming with OK and not on the text alone.
TEST(PasswordWindowsTest, StartupCancelled)
{
    TestEnvironment env;
    ASSERT_TRUE(ProgramPassword::store(env.settings(), "Секрет"));
    frmLogin login(env.session(), frmLogin::Mode::Check);
    login.open();
    enter(&login, "Секрет");
    click(&login, "cmdCancel");
    EXPECT_FALSE(login.Ok);
    EXPECT_FALSE(login.isVisible());
}

TEST(PasswordWindowsTest, HelpOpensTheManual)
{
    TestEnvironment env;
    DesktopOpenerStub opener;
    frmLogin login(env.session(), frmLogin::Mode::Check);
    login.open();
    // The button and F1 are two ways to the same manual, hence the two equal entries expected
    // below. Neither closes the login window.
    click(&login, "cmdApply");
    QTest::keyClick(&login, Qt::Key_F1);
    // The manual the build ships is opened each time.
    const QString manual = env.session().folder.resource(Manual::FileName);
    EXPECT_EQ(opener.opened(2), (QStringList { manual, manual }));
    EXPECT_TRUE(env.prompt().messages.isEmpty());
    EXPECT_TRUE(login.isVisible());
}

TEST(PasswordWindowsTest, SettingThePassword)
{
    const struct {
        const char* name;
        const char* first;
        const char* confirmation; // nullptr: the confirmation is cancelled
        const char* message;
        const char* works; // the password that opens the program afterwards; "" for none set
    } cases[] = {
        { "set", "Новый", "Новый", "Пароль установлен.", "Новый" },
        { "both empty removes it", "", "", "Пароль снят.", "" },
        { "entries differ", "Новый", "Другой", "Повторный ввод неверен.", "Старый" },
        { "confirmation cancelled", "Новый", nullptr, "Повторный ввод неверен.", "Старый" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        // An old password is in place before each case, so that a failed attempt can be seen to
        // leave it working and an emptied one to remove it.
        ASSERT_TRUE(ProgramPassword::store(env.settings(), "Старый"));
        frmLogin login(env.session(), frmLogin::Mode::Set);
        login.open();
        enter(&login, QString::fromUtf8(c.first));
        // Stays false if the lambda never ran or its ASSERT ended it early, since that ASSERT
        // leaves only the lambda.
        bool confirmed = false;
        // Queued before OK is clicked, because the confirmation window is modal and holds up that
        // click until it closes. The timer fires in the event loop running meanwhile and answers
        // the window from inside.
        QTimer::singleShot(0, [&] {
            auto* confirm = qobject_cast<frmLogin2*>(QApplication::activeModalWidget());
            ASSERT_TRUE(confirm);
            EXPECT_EQ(confirm->windowTitle(), QStringLiteral("Подтверждение пароля"));
            EXPECT_EQ(confirm->findChild<QPushButton*>("cmdOK")->text(), QStringLiteral("ОК"));
            confirmed = true;
            if (c.confirmation) {
                enter(confirm, QString::fromUtf8(c.confirmation));
                click(confirm, "cmdOK");
            } else {
                click(confirm, "cmdCancel");
            }
        });
        click(&login, "cmdOK");
        EXPECT_TRUE(confirmed);
        EXPECT_EQ(env.prompt().messageTexts(), QStringList { QString::fromUtf8(c.message) });
        // Only the mismatch message means that nothing was stored. For "Пароль установлен." and
        // "Пароль снят." stored is true and the login window must be closed; for "Повторный ввод
        // неверен." it must stay open for another try.
        const bool stored = QString::fromUtf8(c.message) != QStringLiteral("Повторный ввод неверен.");
        EXPECT_EQ(login.isVisible(), !stored);
        if (*c.works) {
            EXPECT_TRUE(ProgramPassword::check(env.settings(), QString::fromUtf8(c.works)));
        } else {
            EXPECT_FALSE(ProgramPassword::isSet(env.settings()));
        }
    }
}

} // namespace
