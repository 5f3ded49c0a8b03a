// Entry of the program.
#include "app/StartupSettings.h"
#include "common/ProgramFolder.h"
#include "common/Session.h"
#include "common/Settings.h"
#include "common/ui/QtPrompt.h"
#include "mainwindow/ui/frmMain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Едокрон"));
    QApplication::setApplicationName(QStringLiteral("Едокрон"));
    QApplication::setApplicationDisplayName(QStringLiteral("Едокрон"));

    Settings settings;
    QtPrompt prompt;
    Session session;
    // The session keeps bare addresses of these two locals. They are declared before it and the
    // window, so they outlive both.
    session.settings = &settings;
    session.prompt = &prompt;
    session.RoundingDigits = StartupSettings::roundingDigits(settings);
    session.MainWindowCaption = QStringLiteral("Едокрон");

    frmMain window(session);
    // The window is built from a session that already points to the prompt, so the prompt gets its
    // parent and status bar only afterwards.
    prompt.setParent(&window);
    prompt.setStatusBar(window.statusBar());
    window.show();
    return QApplication::exec();
}
