#include "app/ui/ProgramRun.h"

#include "app/Startup.h"
#include "app/ui/FileDialogTexts.h"
#include "app/ui/StartupWindows.h"
#include "common/Version.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QTimer>
#include <QTranslator>

Q_LOGGING_CATEGORY(lcProgramRun, "edokron.startup")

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
    SupplyFileDialogTexts(qtTranslator);
}

int RunProgram(Session& session, StartupWindows& windows, const QStringList& arguments, const QElapsedTimer* started)
{
    // The splash and the message boxes of the start come and go before any lasting window exists.
    QApplication::setQuitOnLastWindowClosed(false);
    Startup startup(session, windows);
    const Startup::Outcome outcome = startup.run(arguments);
    QApplication::setQuitOnLastWindowClosed(true);
    if (outcome == Startup::Outcome::MainWindowShown) {
        // Ready once the events queued by the start, the main window's first painting among them,
        // have been handled.
        if (started)
            QTimer::singleShot(0, qApp, [started, waited = startup.waitedMs(), sinceWaiting = startup.sinceWaiting()] {
                qCInfo(lcProgramRun).noquote()
                    << "main window ready" << sinceWaiting.elapsed() << "ms after the splash closed,"
                    << started->elapsed() - waited << "ms after the program started, leaving out" << waited
                    << "ms of waiting for the person";
            });
        return QApplication::exec();
    }
    // Without a main window the program ends as soon as the splash has closed itself, with a status
    // that tells a script or a launcher that the start failed.
    constexpr int startFailed = 1;
    if (QWidget* splash = windows.openSplash()) {
        QObject::connect(splash, &QObject::destroyed, qApp, [] { QCoreApplication::quit(); });
        QApplication::exec();
    }
    return startFailed;
}
