// Entry of the program.
#include "app/Startup.h"
#include "common/ProgramFolder.h"
#include "common/Session.h"
#include "common/Settings.h"
#include "common/Version.h"
#include "common/ui/QtPrompt.h"
#include "mainwindow/ui/StartupWindows.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Едокрон"));
    QApplication::setApplicationName(QStringLiteral("Едокрон"));
    QApplication::setApplicationDisplayName(ApplicationTitle);
    // The splash and the message boxes of the start come and go before any lasting window exists.
    QApplication::setQuitOnLastWindowClosed(false);
    // Standard buttons and dialogs speak Russian, like the rest of the program.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    Settings settings;
    QtPrompt prompt;
    Session session;
    session.folder = ProgramFolder::fromEnvironment();
    session.settings = &settings;
    session.prompt = &prompt;

    StartupWindows windows(session, &prompt);
    const Startup::Outcome outcome = Startup(session, windows).run(QApplication::arguments().mid(1));
    QApplication::setQuitOnLastWindowClosed(true);
    if (outcome == Startup::Outcome::MainWindowShown)
        return QApplication::exec();
    // Without a main window the program ends as soon as the splash has closed itself, with a status
    // that tells a script or a launcher that the start failed.
    constexpr int startFailed = 1;
    if (QWidget* splash = windows.openSplash()) {
        QObject::connect(splash, &QObject::destroyed, &app, [] { QCoreApplication::quit(); });
        QApplication::exec();
    }
    return startFailed;
}
