// The sign-in window: a user of the table USERS and a password. OK signs the user in when the
// password matches; otherwise it says so and the window stays for another try.
#pragma once

#include "mainwindow/ui/PasswordDialog.h"

class QComboBox;
class Session;

class frmLoginMulti : public PasswordDialog {
    Q_OBJECT
public:
    explicit frmLoginMulti(Session& session, QWidget* parent = nullptr);

private:
    void fillUsers();
    void cmdOK_Click();

    Session& m_session;
    QComboBox* m_login = nullptr;
};

// Shows frmLoginMulti modally; true when a user signed in.
[[nodiscard]] bool ShowSignIn(Session& session, QWidget* parent);
