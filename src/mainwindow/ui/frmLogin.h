// The program password window. At start-up it checks the typed password (Ok tells the outcome);
// in its second mode, reached by the command "Установить &пароль...", it sets, changes or removes
// the password after the person has confirmed it in frmLogin2.
#pragma once

#include "mainwindow/ui/PasswordDialog.h"

class Settings;

class frmLogin : public PasswordDialog {
    Q_OBJECT
public:
    enum class Mode { Check, Set };

    // The session's settings hold the password.
    frmLogin(const Session& session, Mode mode, QWidget* parent = nullptr);

    // True after the right password was typed in the check mode; false after "Отмена" or closing.
    bool Ok = false;
    // The confirmed password of the set mode.
    QString pas;

private:
    void cmdOK_Click();
    void checkPassword();
    void setPassword();

    Settings& m_settings;
    Mode m_mode;
};
