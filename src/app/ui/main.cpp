// Entry of the program.
#include "app/ui/ProgramRun.h"
#include "app/ui/StartupWindows.h"
#include "runstate/ProgramFolder.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "secrets/KeyringStore.h"
#include "widgets/ui/QtPrompt.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTranslator>

int main(int argc, char* argv[])
{
    // Started ahead of QApplication, so that the time its construction takes is counted in the
    // start.
    QElapsedTimer started;
    started.start();
    QApplication app(argc, argv);
    QTranslator qtTranslator;
    PrepareApplication(qtTranslator);

    Settings settings;
    QtPrompt prompt;
    // Declared after settings and prompt, whose addresses it holds: locals are destroyed in
    // reverse order, so both outlive it.
    Session session;
    session.folder = ProgramFolder::fromEnvironment();
    session.settings = &settings;
    session.prompt = &prompt;
    // One entry per program folder, as each folder has its own settings file.
    KeyringStore keyring(QStringLiteral("Едокрон: ") + session.folder.path());
    session.secrets = &keyring;
    StartupWindows windows(session, &prompt);
    // mid(1) drops the program's own name, which Qt keeps as the first argument.
    return RunProgram(session, windows, QApplication::arguments().mid(1), &started);
}
