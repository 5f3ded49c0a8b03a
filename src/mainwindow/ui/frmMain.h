// The main window: menus, toolbars, status bar and the multiple-document area of child windows.
#pragma once

#include <QMainWindow>

class QMdiArea;
class Session;

class frmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit frmMain(Session& session, QWidget* parent = nullptr);

    QMdiArea* mdiArea() const { return m_mdi; }

private:
    Session& m_session;
    QMdiArea* m_mdi;
};
