#include "mainwindow/ui/frmLogin.h"

#include "app/Version.h"
#include "common/Prompt.h"
#include "common/ui/DesktopFiles.h"
#include "mainwindow/ProgramPassword.h"
#include "mainwindow/ui/PasswordForm.h"
#include "mainwindow/ui/frmLogin2.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

frmLogin::frmLogin(Settings& settings, Prompt& prompt, Mode mode, QWidget* parent)
    : QDialog(parent, FixedDialogFlags)
    , m_settings(settings)
    , m_prompt(prompt)
    , m_mode(mode)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(ApplicationTitle);
    const PasswordForm form = buildPasswordForm(this, QStringLiteral("OK"));
    m_password = form.password;
    connect(form.ok, &QPushButton::clicked, this, &frmLogin::cmdOK_Click);
    connect(form.cancel, &QPushButton::clicked, this, [this] {
        Ok = false;
        reject();
    });
    connect(form.help, &QPushButton::clicked, this, [this] { OpenManualOnDesktop(m_prompt); });
}

void frmLogin::keyPressEvent(QKeyEvent* event)
{
    if (isHelpKey(event)) {
        event->accept();
        OpenManualOnDesktop(m_prompt);
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmLogin::tryAgain(const QString& message)
{
    m_prompt.message(message, Prompt::Icon::Critical);
    m_password->setFocus();
    m_password->selectAll();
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
    pas.clear();
    frmLogin2 confirm(m_prompt, this);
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
    m_prompt.message(
        QStringLiteral("Пароль ") + (pas.trimmed().isEmpty() ? QStringLiteral("снят.") : QStringLiteral("установлен.")),
        Prompt::Icon::Information);
    accept();
}
