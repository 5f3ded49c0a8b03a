// The splash and About windows and the drive chooser.
#include "mainwindow/ui/frmAbout.h"
#include "mainwindow/ui/frmDrive.h"
#include "mainwindow/ui/frmSplash.h"
#include "support/TestEnvironment.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// A missing label yields "(none)", which fails the comparison with a readable value instead of
// crashing on a null pointer.
QString label(QWidget* w, const char* name)
{
    auto* l = w->findChild<QLabel*>(name);
    return l ? l->text() : QStringLiteral("(none)");
}

// The two seconds are checked through the timer's settings and are not waited out; only closing by
// a key is played through.
TEST(SplashTest, ClosesItselfAfterTwoSecondsOrAtAKey)
{
    frmSplash splash;
    EXPECT_EQ(label(&splash, "lblVersion"), QStringLiteral("Версия 1.0.0"));
    EXPECT_EQ(label(&splash, "lblProductName"), QStringLiteral("Едокрон"));
    EXPECT_EQ(splash.timer()->interval(), 2000);
    EXPECT_TRUE(splash.timer()->isSingleShot());

    bool closedByKey = false;
    // Must be queued before showAndWait(), which returns only once the splash is closed.
    // Visibility is read directly after the key press, so a later close by the timer could not
    // pass for the key's doing.
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(splash.timer()->isActive());
        QTest::keyClick(&splash, Qt::Key_Space);
        closedByKey = !splash.isVisible();
    });
    splash.showAndWait();
    EXPECT_TRUE(closedByKey);
}

TEST(AboutTest, ShowsNameVersionAndPurpose)
{
    frmAbout about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("О программе"));
    EXPECT_EQ(label(&about, "lblTitle"), QStringLiteral("Едокрон"));
    EXPECT_EQ(label(&about, "lblVersion"), QStringLiteral("Версия 1.0.0"));
    EXPECT_EQ(label(&about, "lblDescription"),
        QStringLiteral("Программа для организации питания и учета продуктов в лечебно-профилактических организациях"));
    // OK is the only button: there is no system information tool here.
    const auto buttons = about.findChildren<QPushButton*>();
    // ASSERT rather than EXPECT, since buttons[0] below needs an entry to exist.
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("OK"));
    about.open();
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
}

// Three drives; "/b" has no medium.
DriveSource fakeDrives()
{
    // The first function lists the drives, the second tells whether a root is ready. "/b" is
    // listed yet not ready, while a root outside the list, such as "/x", is simply not ready.
    return { [] {
                return QList<DriveEntry> { { "/a", "/a" }, { "/b", "/b" }, { "/c", "/c [USB]" } };
            },
        [](const QString& root) { return root == "/a" || root == "/c"; } };
}

// Reads the entry's data, not its visible text: the third drive gives "/c", not "/c [USB]".
QString shown(frmDrive& dialog)
{
    return dialog.findChild<QComboBox*>("Drive1")->currentData().toString();
}

// A proposed drive is preselected only if it is listed and ready. "/c" is both and stays; "/x" is
// not listed and "/b" has no medium, so both fall back to "/a".
TEST(DriveChooserTest, ProposedDrive)
{
    const struct {
        const char* proposed;
        const char* shown;
    } cases[] = { { "/c", "/c" }, { "", "/a" }, { "/x", "/a" }, { "/b", "/a" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proposed);
        TestEnvironment env;
        DriveRequest request { c.proposed, -1 };
        frmDrive dialog(request, env.prompt(), fakeDrives());
        EXPECT_EQ(shown(dialog), QString::fromUtf8(c.shown));
        // The request came in with -1, the value that means a drive was chosen, so building the
        // dialog must reset it. Otherwise a leftover -1 would look like a choice.
        EXPECT_EQ(request.DialogResult, 0);
    }
}

TEST(DriveChooserTest, RefusesADriveThatIsNotReady)
{
    TestEnvironment env;
    DriveRequest request;
    frmDrive dialog(request, env.prompt(), fakeDrives());
    dialog.open();
    // Index 1 is "/b": it can be picked in the list, and the refusal comes only at OK.
    dialog.findChild<QComboBox*>("Drive1")->setCurrentIndex(1);
    QTest::mouseClick(dialog.findChild<QPushButton*>("OKButton"), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(env.prompt().messageTexts(),
        QStringList {
            "Выбранный диск не существует, либо не готов носитель. Выберите другой диск или нажмите Отмена." });
    // A refusal leaves the result at 0 and the dialog open, so the person can choose again or
    // cancel.
    EXPECT_EQ(request.DialogResult, 0);

    QTest::mouseClick(dialog.findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(request.SelectedDrive, QString());
    EXPECT_EQ(request.DialogResult, 0);
}

TEST(DriveChooserTest, ChoosesAReadyDrive)
{
    TestEnvironment env;
    // The dialog writes its outcome into the caller's request. Starting from "/a" and 0, both
    // values must change: index 2 gives "/c", and OK gives -1.
    DriveRequest request { "/a", 0 };
    frmDrive dialog(request, env.prompt(), fakeDrives());
    dialog.open();
    dialog.findChild<QComboBox*>("Drive1")->setCurrentIndex(2);
    QTest::mouseClick(dialog.findChild<QPushButton*>("OKButton"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(request.SelectedDrive, QStringLiteral("/c"));
    EXPECT_EQ(request.DialogResult, -1);
    EXPECT_TRUE(env.prompt().messages.isEmpty());
}

TEST(DriveChooserTest, SystemDrivesOfferOnlyRemovableOnes)
{
    // The computer's own root file system is never offered; it is ready all the same.
    const DriveSource system = SystemDrives();
    // The list depends on the machine running the test and may be empty, so only the absence of
    // "/" is checked.
    for (const DriveEntry& d : system.list())
        EXPECT_NE(d.root, QStringLiteral("/"));
    EXPECT_TRUE(system.ready(QStringLiteral("/")));
    EXPECT_FALSE(system.ready(QStringLiteral("/no/such/drive")));

    // A volume is offered if its device is removable or it is mounted below a folder for removable
    // media, as "/mnt/usb" is. "/" is refused even on a removable device. The folder itself
    // ("/media") or a name that merely begins alike ("/mediafiles") does not count, while
    // "/srv/card" is offered by its device alone.
    const struct {
        const char* root;
        bool deviceRemovable;
        bool offered;
    } cases[] = {
        { "/", true, false },
        { "/home", false, false },
        { "/media/anna/USB", false, true },
        { "/run/media/anna/Диск", false, true },
        { "/mnt/usb", false, true },
        { "/media", false, false },
        { "/mediafiles", false, false },
        { "/srv/card", true, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(RemovableVolume(QString::fromUtf8(c.root), c.deviceRemovable), c.offered) << c.root;
}

// AnyDrive reports to the person only when it returns false: with drives listed it stays silent,
// with an empty list it gives exactly one message.
TEST(DriveChooserTest, NoRemovableDriveIsSaid)
{
    TestEnvironment env;
    EXPECT_TRUE(AnyDrive(fakeDrives(), env.prompt()));
    EXPECT_TRUE(env.prompt().messages.isEmpty());
    const DriveSource none { [] { return QList<DriveEntry> {}; }, [](const QString&) { return false; } };
    EXPECT_FALSE(AnyDrive(none, env.prompt()));
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_TRUE(env.prompt().messages[0].text.startsWith(QStringLiteral("Съемный диск не найден.")));
}

} // namespace
