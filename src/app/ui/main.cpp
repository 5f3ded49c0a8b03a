// Entry of the program.
#include "app/ui/ProgramRun.h"
#include "common/Session.h"
#include "common/Settings.h"
#include "common/ui/QtPrompt.h"
#include "mainwindow/ui/StartupWindows.h"

#include <QApplication>
#include <QTranslator>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTranslator qtTranslator;
    PrepareApplication(qtTranslator);

    Settings settings;
    QtPrompt prompt;
    Session session;
    session.settings = &settings;
    session.prompt = &prompt;
    StartupWindows windows(session, &prompt);
    return RunProgram(session, windows, QApplication::arguments().mid(1));
}
