/*
 * Opens the windows of the program's start on request and holds on to those still needed later:
 * the main window and the new-database windows are owned here, the splash is only watched, and the
 * password window ends with its answer.
 */
#include "app/ui/StartupWindows.h"

#include "mainwindow/ui/frmLogin.h"
#include "mainwindow/ui/frmMain.h"
#include "mainwindow/ui/frmSplash.h"
#include "runstate/Session.h"
#include "seed/ui/NewDatabaseWindows.h"
#include "widgets/ui/QtPrompt.h"

StartupWindows::StartupWindows(Session& session, QtPrompt* qtPrompt)
    : m_session(session)
    , m_qtPrompt(qtPrompt)
{
}

StartupWindows::~StartupWindows() = default;

NewDatabaseHost* StartupWindows::newDatabaseWindows()
{
    if (!m_newDatabase)
        m_newDatabase = std::make_unique<NewDatabaseWindows>(*m_session.prompt, m_session.folder);
    return m_newDatabase.get();
}

void StartupWindows::showSplash(bool wait)
{
    if (wait) {
        frmSplash splash;
        splash.showAndWait();
        return;
    }
    // Left on the screen while the database opens; it closes and releases itself.
    auto* splash = new frmSplash;
    // The QPointer in m_splash turns null once the splash deletes itself, so openSplash() never
    // reaches a freed window.
    splash->setAttribute(Qt::WA_DeleteOnClose);
    splash->show();
    // Draws the splash at once instead of waiting for the event loop to deliver a paint event.
    splash->repaint();
    m_splash = splash;
}

bool StartupWindows::askPassword()
{
    frmLogin login(m_session, frmLogin::Mode::Check);
    login.exec();
    return login.Ok;
}

void StartupWindows::showMainWindow()
{
    m_main = std::make_unique<frmMain>(m_session);
    if (m_qtPrompt) {
        m_qtPrompt->setParent(m_main.get());
        m_qtPrompt->setStatusTargets(m_main->statusPanel(), m_main->ProgressBar1());
    }
    m_main->show();
}

QWidget* StartupWindows::openSplash() const
{
    return m_splash && m_splash->isVisible() ? m_splash.data() : nullptr;
}
