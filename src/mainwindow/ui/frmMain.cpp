#include "mainwindow/ui/frmMain.h"

#include "common/Session.h"

#include <QMdiArea>
#include <QStatusBar>

frmMain::frmMain(Session& session, QWidget* parent) : QMainWindow(parent), m_session(session), m_mdi(new QMdiArea(this))
{
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(m_session.MainWindowCaption);
    setCentralWidget(m_mdi);
    statusBar()->showMessage(QStringLiteral("Готово"));
}
