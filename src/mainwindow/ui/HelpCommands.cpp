#include "mainwindow/ui/HelpCommands.h"

#include "common/Prompt.h"
#include "mainwindow/AssistantPage.h"
#include "mainwindow/ProgramParameters.h"
#include "mainwindow/SupportLetter.h"
#include "mainwindow/ui/frmBrowser.h"
#include "mainwindow/ui/frmMain.h"
#include "mainwindow/ui/frmTPmail.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "widgets/Manual.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QUrl>

namespace {

// The support service's page of instructions for remote access: a setting, so that the support
// service can move it.
QString remoteAccessInstructionsUrl(const Settings& settings)
{
    return settings.text(Settings::Main, QStringLiteral("ИнструкцияУдаленныйДоступ"),
        ProgramParameters::UpdateSite + QStringLiteral("/support/remote-access"));
}

// The page of the AmmyyAdmin program, from which the person downloads it: a setting too. Only a web
// address is opened: anything else the desktop would open (a file, a program) falls back to the page.
QString ammyyAdminUrl(const Settings& settings)
{
    const QString page = QStringLiteral("https://www.ammyy.com/ru/");
    const QUrl url(settings.text(Settings::Main, QStringLiteral("СтраницаAmmyyAdmin"), page).trimmed());
    const bool web = url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"));
    return web ? url.toString() : page;
}

// The support service's free telephone number as the reminders give it: a setting; where none is set,
// the reminder sends the person to the program's site, which lists it.
QString supportPhone(const Settings& settings)
{
    return settings.text(Settings::Main, QStringLiteral("ТелефонТП"),
        QStringLiteral("(указан на сайте ") + ProgramParameters::UpdateSite + QStringLiteral(")"));
}

} // namespace

void ShowAssistantWindow(frmMain& main)
{
    QMdiArea* mdi = main.mdiArea();
    const QList<QMdiSubWindow*> windows = mdi->subWindowList();
    for (QMdiSubWindow* w : windows) {
        if (w->widget() && w->widget()->objectName() == QLatin1String("frmBrowser")) {
            w->showNormal();
            mdi->setActiveSubWindow(w);
            return;
        }
    }
    Session& session = main.commandSession();
    auto* browser = new frmBrowser(
        session, [&main](const QString& item) { return main.hasItemCommand(item); },
        [&main](const QString& item) { static_cast<void>(main.runItemCommand(item)); });
    if (!browser->loadPage()) {
        delete browser;
        return;
    }
    QMdiSubWindow* frame = mdi->addSubWindow(browser);
    frame->setAttribute(Qt::WA_DeleteOnClose);
    const QScreen* s = main.screen();
    const double tx = s ? 1440.0 / s->logicalDotsPerInchX() : 15;
    const double ty = s ? 1440.0 / s->logicalDotsPerInchY() : 15;
    const QSize inner = mdi->viewport()->size();
    const Placement p = AssistantPage::LoadPlacement(*session.settings, inner.width() * tx, inner.height() * ty);
    // A document area smaller than the smallest window still gets a window that can be seen.
    frame->setGeometry(
        qRound(p.left / tx), qRound(p.top / ty), qMax(qRound(p.width / tx), 200), qMax(qRound(p.height / ty), 150));
    if (p.state == WindowPlacement::Maximized)
        frame->showMaximized();
    else
        frame->show();
}

void RegisterHelpCommands(frmMain& main)
{
    Session& session = main.commandSession();
    main.setCommand(QStringLiteral("mnuBrowser"), [&main, &session] {
        if (Manual::ShowAssistant(session, true))
            ShowAssistantWindow(main);
    });
    main.setCommand(QStringLiteral("mnuTPemail"), [&main, &session] {
        session.log().write(QStringLiteral("Письмо в ТП"));
        frmTPmail letter(
            session, SupportLetter::SendOverSmtp, main.fileChoosers().runProgram, main.fileChoosers().openFile, &main);
        letter.exec();
    });
    main.setCommand(QStringLiteral("mnuSpravUD"), [&main, &session] {
        const QString url = remoteAccessInstructionsUrl(*session.settings);
        if (main.fileChoosers().openUrl(url))
            main.statusPanel()->setText(QStringLiteral("Инструкция по удаленному доступу открыта в браузере"));
        else
            session.prompt->message(
                QStringLiteral("Не удалось открыть страницу инструкции в браузере: ") + url, Prompt::Icon::Warning);
    });
    // AmmyyAdmin: the reminder what to tell the support service, until it is switched off, then the
    // program's page in the desktop's browser.
    main.setCommand(QStringLiteral("mnuAA"), [&main, &session] {
        Settings& settings = *session.settings;
        const QString reminderOff = QStringLiteral("УдаленДоступСооб");
        if (!settings.flag(Settings::Main, reminderOff, false)) {
            const QString text = QStringLiteral("Скачайте с официального сайта программу для удаленного доступа, после "
                                                "сообщите нам название программы и данные для подключения к Вашему "
                                                "компьютеру по бесплатному телефону ")
                + supportPhone(settings) + QStringLiteral(" или e-mail: ")
                + settings.text(Settings::Main, SupportLetter::RecipientKey, SupportLetter::DefaultRecipient)
                + QStringLiteral("\n\nПоказывать это сообщение в дальнейшем?");
            if (session.prompt->ask(text, Prompt::Buttons::YesNo, Prompt::Icon::Information, {}, Prompt::Answer::Yes)
                == Prompt::Answer::No)
                settings.setValue(Settings::Main, reminderOff, QStringLiteral("True"));
        }
        const QString url = ammyyAdminUrl(settings);
        if (main.fileChoosers().openUrl(url))
            main.statusPanel()->setText(QStringLiteral("Страница программы AmmyyAdmin открыта в браузере"));
        else
            session.prompt->message(
                QStringLiteral("Не удалось открыть страницу программы в браузере: ") + url, Prompt::Icon::Warning);
    });
    // AnyDesk downloads and starts a Windows program file: not offered here.
    if (QAction* anyDesk = main.item(QStringLiteral("mnuAnyDesk")))
        anyDesk->setVisible(false);
}
