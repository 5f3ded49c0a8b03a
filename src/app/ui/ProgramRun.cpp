#include "app/ui/ProgramRun.h"

#include "app/Startup.h"
#include "common/Version.h"
#include "mainwindow/ui/StartupWindows.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void PrepareApplication(QTranslator& qtTranslator)
{
    QApplication::setOrganizationName(QStringLiteral("Едокрон"));
    QApplication::setApplicationName(QStringLiteral("Едокрон"));
    QApplication::setApplicationDisplayName(ApplicationTitle);
    // Standard buttons and dialogs speak Russian, like the rest of the program.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    if (qtTranslator.load(QLocale(), QStringLiteral("qtbase"), QStringLiteral("_"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
}

int RunProgram(Session& session, StartupWindows& windows, const QStringList& arguments)
{
    // The splash and the message boxes of the start come and go before any lasting window exists.
    QApplication::setQuitOnLastWindowClosed(false);
    const Startup::Outcome outcome = Startup(session, windows).run(arguments);
    QApplication::setQuitOnLastWindowClosed(true);
    if (outcome == Startup::Outcome::MainWindowShown)
        return QApplication::exec();
    // Without a main window the program ends as soon as the splash has closed itself, with a status
    // that tells a script or a launcher that the start failed.
    constexpr int startFailed = 1;
    if (QWidget* splash = windows.openSplash()) {
        QObject::connect(splash, &QObject::destroyed, qApp, [] { QCoreApplication::quit(); });
        QApplication::exec();
    }
    return startFailed;
}
