// The windows of the program's start: the splash, the password window and the main window.
#pragma once

#include "app/Startup.h"

#include "mainwindow/ui/frmSplash.h"

#include <QPointer>
#include <memory>

class NewDatabaseWindows;
class QtPrompt;
class QWidget;
class Session;
class frmMain;

class StartupWindows : public StartupHost {
public:
    // `qtPrompt`, when given, shows its status texts and progress in the main window.
    StartupWindows(Session& session, QtPrompt* qtPrompt);
    ~StartupWindows() override;

    void showSplash(bool wait) override;
    bool askPassword() override;
    void showMainWindow() override;
    NewDatabaseHost* newDatabaseWindows() override;

    frmMain* mainWindow() const { return m_main.get(); }
    // The splash while it is still on the screen.
    QWidget* openSplash() const;

private:
    Session& m_session;
    QtPrompt* m_qtPrompt;
    std::unique_ptr<frmMain> m_main;
    QPointer<frmSplash> m_splash;
    std::unique_ptr<NewDatabaseWindows> m_newDatabase;
};
