/*
 * Runs one password dialog in two modes: checking the typed password against the stored one, or
 * replacing the stored one after a second window has repeated it. OK goes down one of the two
 * paths by m_mode. A failed try leaves the dialog open, and only success accepts it.
 */
#include "mainwindow/ui/frmLogin.h"

#include "common/Prompt.h"
#include "common/Version.h"
#include "mainwindow/ui/frmLogin2.h"
#include "runstate/Session.h"
#include "secrets/ProgramPassword.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

frmLogin::frmLogin(const Session& session, Mode mode, QWidget* parent)
    : PasswordDialog(session, QStringLiteral("OK"), parent)
    , m_settings(*session.settings)
    , m_mode(mode)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(ApplicationTitle);
    connect(m_ok, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        Ok = false;
        reject();
    });
}

void frmLogin::cmdOK_Click()
{
    if (m_mode == Mode::Set)
        setPassword();
    else
        checkPassword();
}

void frmLogin::checkPassword()
{
    if (!ProgramPassword::check(m_settings, m_password->text())) {
        tryAgain(QStringLiteral("Неверный пароль, введите заново!"));
        return;
    }
    Ok = true;
    accept();
}

void frmLogin::setPassword()
{
    // Cleared so that a cancelled confirmation is not compared with a value kept from an earlier
    // try.
    pas.clear();
    frmLogin2 confirm(m_session, this);
    if (confirm.exec() == QDialog::Accepted)
        pas = confirm.pas();
    if (m_password->text() != pas) {
        tryAgain(QStringLiteral("Повторный ввод неверен."));
        return;
    }
    if (!ProgramPassword::store(m_settings, pas)) {
        m_prompt.message(
            QStringLiteral("Произошла непредвиденная ошибка: пароль не сохранен."), Prompt::Icon::Critical);
        return;
    }
    // A password of spaces only is reported as removed, since the text is trimmed before the test.
    m_prompt.message(
        QStringLiteral("Пароль ") + (pas.trimmed().isEmpty() ? QStringLiteral("снят.") : QStringLiteral("установлен.")),
        Prompt::Icon::Information);
    accept();
}
