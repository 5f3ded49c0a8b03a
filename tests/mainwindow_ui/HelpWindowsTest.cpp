// The assistant window, the letter to technical support and the HACCP window as the main window
// opens them.
#include "haccp/ui/frmHASSP.h"
#include "mainwindow/ui/frmBrowser.h"
#include "mainwindow/ui/frmMain.h"
#include "mainwindow/ui/frmTPmail.h"
#include "reference/ui/frmSprav.h"
#include "runstate/Settings.h"
#include "secrets/TextCipher.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"
#include "support/ui/WidgetLookup.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextBrowser>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Fixture for the windows below. The environment is declared before the main window, so the window
// is destroyed first, while the session and database it was built on still exist.
struct HelpWindows : ::testing::Test {
    TestEnvironment env;
    std::unique_ptr<frmMain> window;

    // A database whose store menus are hidden, and an assistant page with three kinds of link.
    frmMain& load(const char* isOurHelp)
    {
        Database& db = env.createDatabase();
        // VestSkl = 0 is what hides the store menus; it is written before the window is built.
        EXPECT_TRUE(Sql::execute(db, "UPDATE INF SET norms = -1, VestSkl = 0"));
        Session& s = env.session();
        s.databaseLife.NewDatabaseCreated = true;
        s.startup.MainWindowCaption = "Едокрон";
        s.startup.AssistantPagePath = env.file("Помощник/index.htm");
        QDir().mkpath(env.file("Помощник"));
        QFile page(s.startup.AssistantPagePath);
        EXPECT_TRUE(page.open(QIODevice::WriteOnly));
        // "Приходы" opens a journal and "Ссылка" only shows a message; "Инвентаризация" is checked
        // just for staying a link in the page shown.
        page.write(QStringLiteral("<html><body><a href=\"Приходы\">Приходы</a> <a href=\"Инвентаризация\">Опись</a> "
                                  "<a href=\"Ссылка\">проба</a></body></html>")
                       .toUtf8());
        page.close();
        // "1" opens the assistant together with the main window, "0" leaves it closed.
        env.settings().setValue(Settings::User, "IsOurHelp", QString::fromUtf8(isOurHelp));
        window = std::make_unique<frmMain>(s);
        // A stub that reports exit code 0 without starting anything, so the tests launch no
        // outside program by this way.
        window->fileChoosers().runProgram
            = [](const QString&, const QStringList&, QString*) { return std::optional<int>(0); };
        window->show();
        QApplication::processEvents();
        return *window;
    }

    // The attachment the letter test chooses. Its content does not matter, but its Cyrillic name
    // does: it has to be encoded in the message.
    void writeFileForLetter()
    {
        QFile f(env.file("база.db"));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("db");
    }

    // Gives the first assistant window, or null when none is open, so tests can check its absence
    // as well as its presence.
    frmBrowser* assistant()
    {
        for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
            if (auto* b = qobject_cast<frmBrowser*>(sub->widget()))
                return b;
        return nullptr;
    }
    // Counts reference lists by their state code; windows of other classes are passed over.
    int windowsOf(WindowState code)
    {
        int n = 0;
        for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
            if (auto* list = qobject_cast<frmSprav*>(sub->widget()); list && list->windowState() == code)
                ++n;
        return n;
    }
};

TEST_F(HelpWindows, AssistantOpensAtStartAndItsLinksRunCommands)
{
    frmMain& w = load("1");
    frmBrowser* page = assistant();
    ASSERT_TRUE(page);
    EXPECT_EQ(page->windowTitle(), QStringLiteral("Ваш Помощник"));
    EXPECT_TRUE(page->Check1()->isChecked());
    // The link of a report this program does not make is plain text.
    const QString shown = page->WebBrowser1()->toHtml();
    EXPECT_TRUE(shown.contains("href=\"Приходы\""));
    EXPECT_TRUE(shown.contains("href=\"Инвентаризация\""));
    EXPECT_FALSE(shown.contains("href=\"ОтчетПоДетодням\""));

    // The receipts journal opens from its link although the store menus are hidden.
    EXPECT_FALSE(w.item("mnuStorage")->isVisible());
    // navigate is called directly, as a click on the link would need its place on the page.
    page->navigate(QUrl("Приходы"));
    EXPECT_EQ(windowsOf(WindowState::Receipts), 1);
    page->navigate(QUrl("Ссылка"));
    // value(0) yields an empty string when there are no messages, so a missing one fails the check
    // instead of crashing. Being the first, this text also shows that the receipts link raised no
    // message.
    EXPECT_EQ(env.prompt().messageTexts().value(0),
        QStringLiteral("Вы нажали на ссылку. С помощью других ссылок можно открывать справочники программы и другие "
                       "возможности. Спасибо за работу в программе \"Едокрон\"."));

    // From the menu it is brought forward, not opened twice.
    w.runCommand("mnuBrowser");
    int pages = 0;
    for (QMdiSubWindow* sub : w.mdiArea()->subWindowList())
        pages += qobject_cast<frmBrowser*>(sub->widget()) ? 1 : 0;
    EXPECT_EQ(pages, 1);
    // The receipts list was opened after the page, so the page is active here only because the
    // command brought it forward.
    EXPECT_EQ(w.mdiArea()->activeSubWindow()->widget(), page);

    // Clearing the check box says what it means and switches the start off.
    page->Check1()->click();
    // The choice is stored at the click itself, without waiting for the window to close.
    EXPECT_EQ(env.settings().text(Settings::User, "IsOurHelp"), QStringLiteral("0"));
    EXPECT_TRUE(env.prompt().messageTexts().last().startsWith("При снятой галочке окно \"Ваш Помощник\""));
    page->Check1()->click();
    EXPECT_EQ(env.settings().text(Settings::User, "IsOurHelp"), QStringLiteral("1"));
}

TEST_F(HelpWindows, AssistantSwitchedOffOpensOnlyFromTheMenu)
{
    frmMain& w = load("0");
    EXPECT_FALSE(assistant());
    w.runCommand("mnuBrowser");
    ASSERT_TRUE(assistant());
    // Opening from the menu does not tick the box: it still shows the stored "0".
    EXPECT_FALSE(assistant()->Check1()->isChecked());
    // The parent of the page is its MDI subwindow; closing that frame is what stores the width
    // read below.
    assistant()->parentWidget()->close();
    EXPECT_FALSE(env.settings().text(Settings::Main, "BrowserWidth").isEmpty());
}

TEST_F(HelpWindows, LetterDialogKeepsTheLastEntriesAndSendsThroughTheCore)
{
    load("0");
    Settings& s = env.settings();
    // The entries must be stored before the dialog is built, since its fields are checked right
    // after construction. "1" in mailOrTelTPmail stands for the telephone, the second option
    // button.
    s.setValue(Settings::User, "mailTPNaim", "Иванова Мария");
    s.setValue(Settings::User, "mailOrTelTPmail", "1");
    s.setValue(Settings::User, "mailTPmail", "89001234567");
    s.setValue(Settings::Main, "Логин", "ivanova");
    s.setValue(Settings::Main, SupportLetter::ServerKey, "smtp.example.org");
    s.setValue(Settings::Main, SupportLetter::SenderKey, "bot@example.org");
    // The password is stored encrypted, with key material taken from the same settings object.
    s.setValue(Settings::Main, SupportLetter::PasswordKey, EncryptText("pw", TextCipher::KeyMaterial(s)));
    writeFileForLetter();
    QList<QByteArray> sent;
    // Takes the place of the mail server: it keeps the finished message and reports success, so
    // nothing is sent out. The list is captured by reference and therefore declared before the
    // dialog.
    const auto transport = [&sent](const SupportLetter::MailSettings&, const QByteArray& m, QString*) {
        sent << m;
        return SupportLetter::SendResult::Sent;
    };
    // The last argument replaces the file chooser and returns the prepared file whatever title or
    // folder it is given.
    frmTPmail dialog(env.session(), transport, {},
        [this](const QString&, const QString&, const QString&) { return env.file("база.db"); });
    EXPECT_EQ(dialog.Text1()->text(), QStringLiteral("Едокрон"));
    EXPECT_EQ(dialog.Text4()->text(), QStringLiteral("Иванова Мария"));
    EXPECT_TRUE(dialog.Option1(1)->isChecked());
    EXPECT_EQ(dialog.Label5()->text(), QStringLiteral("! Телефон для обратной связи"));
    EXPECT_EQ(dialog.Text6()->text(), QStringLiteral("ivanova"));
    // The caption follows the option button at once; the telephone is then chosen again, as it was
    // stored.
    dialog.Option1(0)->setChecked(true);
    EXPECT_EQ(dialog.Label5()->text(), QStringLiteral("! Эл. почта для обратной связи"));
    dialog.Option1(1)->setChecked(true);

    QTest::mouseClick(dialog.Command1(0), Qt::LeftButton);
    // The field shows the bare file name, not the full path the chooser returned.
    EXPECT_EQ(dialog.Text3(0)->text(), QStringLiteral("база.db"));
    // The answer is queued before the click that asks the question. "No" must leave the attachment
    // in its field.
    env.prompt().answer(Prompt::Answer::No, "Очистить поле?");
    QTest::mouseClick(dialog.Command2(0), Qt::LeftButton);
    EXPECT_EQ(dialog.Text3(0)->text(), QStringLiteral("база.db"));

    QTest::mouseClick(dialog.Ok(), Qt::LeftButton);
    // The empty text is found before the transport is called, so the list stays empty and the
    // dialog can be filled in and sent again.
    EXPECT_TRUE(sent.isEmpty()); // the text is required
    EXPECT_EQ(env.prompt().messageTexts().last(),
        QStringLiteral("Необходимо обязательно заполнить поле \"! Текст сообщения\"."));
    dialog.Text2()->setPlainText("Помогите");
    QTest::mouseClick(dialog.Ok(), Qt::LeftButton);
    ASSERT_EQ(sent.size(), 1);
    // A name beyond ASCII travels as a charset, two quotes and percent-encoded UTF-8 bytes: "б"
    // becomes %D0%B1, while ".db" stays as it is.
    EXPECT_TRUE(sent[0].contains("filename*=UTF-8''" + QUrl::toPercentEncoding("база.db")));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(HelpWindows, HaccpWindowOpensTheEquipmentListOrMakesADocument)
{
    load("0");
    ASSERT_TRUE(Sql::execute(*env.session().db(), "UPDATE INF SET Naim = 'Больница'"));
    QStringList opened;
    int equipment = 0;
    {
        // The two callbacks stand for opening a document and for showing the equipment list. They
        // write to locals declared outside this block, which therefore outlive the dialog.
        frmHASSP dialog(
            env.session(),
            [&](const QString& p) {
                opened << p;
                return true;
            },
            [&] { ++equipment; });
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Документы по ХАССП"));
        EXPECT_EQ(dialog.Command1(8)->text(), QStringLiteral("Все документы по ХАССП"));
        dialog.show();
        QTest::mouseClick(dialog.Command1(1), Qt::LeftButton);
        // A document button passes on one full path, and the dialog stays open for the next
        // choice.
        EXPECT_EQ(opened, QStringList { env.file("Документы/План ХАССП.docx") });
        EXPECT_TRUE(dialog.isVisible());
        // The equipment button differs: it calls the second callback and the dialog goes away.
        QTest::mouseClick(dialog.Command1(5), Qt::LeftButton);
        EXPECT_EQ(equipment, 1);
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_TRUE(window->item("keyHass")->isEnabled());
}

} // namespace
