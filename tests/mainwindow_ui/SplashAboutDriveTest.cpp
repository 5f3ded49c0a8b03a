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

QString label(QWidget* w, const char* name)
{
    auto* l = w->findChild<QLabel*>(name);
    return l ? l->text() : QStringLiteral("(none)");
}

TEST(SplashTest, ClosesItselfAfterTwoSecondsOrAtAKey)
{
    frmSplash splash;
    EXPECT_EQ(label(&splash, "lblVersion"), QStringLiteral("Версия 1.0.0"));
    EXPECT_EQ(label(&splash, "lblProductName"), QStringLiteral("Едокрон"));
    EXPECT_EQ(splash.timer()->interval(), 2000);
    EXPECT_TRUE(splash.timer()->isSingleShot());

    bool closedByKey = false;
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
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("OK"));
    about.open();
    QTest::keyClick(&about, Qt::Key_Escape);
    EXPECT_FALSE(about.isVisible());
}

// Three drives; "/b" has no medium.
DriveSource fakeDrives()
{
    return { [] {
                return QList<DriveEntry> { { "/a", "/a" }, { "/b", "/b" }, { "/c", "/c [USB]" } };
            },
        [](const QString& root) { return root == "/a" || root == "/c"; } };
}

QString shown(frmDrive& dialog)
{
    return dialog.findChild<QComboBox*>("Drive1")->currentData().toString();
}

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
        EXPECT_EQ(request.DialogResult, 0);
    }
}

TEST(DriveChooserTest, RefusesADriveThatIsNotReady)
{
    TestEnvironment env;
    DriveRequest request;
    frmDrive dialog(request, env.prompt(), fakeDrives());
    dialog.open();
    dialog.findChild<QComboBox*>("Drive1")->setCurrentIndex(1);
    QTest::mouseClick(dialog.findChild<QPushButton*>("OKButton"), Qt::LeftButton);
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(env.prompt().messageTexts(),
        QStringList {
            "Выбранный диск не существует, либо не готов носитель. Выберите другой диск или нажмите Отмена." });
    EXPECT_EQ(request.DialogResult, 0);

    QTest::mouseClick(dialog.findChild<QPushButton*>("CancelButton"), Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(request.SelectedDrive, QString());
    EXPECT_EQ(request.DialogResult, 0);
}

TEST(DriveChooserTest, ChoosesAReadyDrive)
{
    TestEnvironment env;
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

TEST(DriveChooserTest, SystemDrivesListsTheRoot)
{
    // The computer's own drives: at least the root file system, ready.
    const DriveSource system = SystemDrives();
    const QList<DriveEntry> drives = system.list();
    ASSERT_FALSE(drives.isEmpty());
    bool rootReady = false;
    for (const DriveEntry& d : drives)
        rootReady = rootReady || (d.root == QStringLiteral("/") && system.ready(d.root));
    EXPECT_TRUE(rootReady);
    EXPECT_FALSE(system.ready(QStringLiteral("/no/such/drive")));
}

} // namespace
