// The program's run from launch to its end, kept apart from the process entry so that it can be
// run with scripted windows and messages.
#pragma once

#include <QStringList>

class QElapsedTimer;
class QTranslator;
class Session;
class StartupWindows;

// The application's names, the Russian locale and Qt's own translations; `qtTranslator` must live
// as long as the application.
void PrepareApplication(QTranslator& qtTranslator);

// Runs the start with `windows` and then the program until its last window has closed. The session
// must have its settings and prompt; `arguments` is the command line without the program's own name.
// Returns the process's exit status: the event loop's after a run with the main window, 1 when the
// start ended without one, once the splash has closed itself. `started`, when given, runs from the
// process's start: the log then tells when the main window was ready for work, the time spent
// waiting for the person (the splash, the password) left out.
[[nodiscard]] int RunProgram(
    Session& session, StartupWindows& windows, const QStringList& arguments, const QElapsedTimer* started = nullptr);
