#include "mainwindow/ui/frmLogin2.h"

#include "common/ui/DesktopFiles.h"
#include "mainwindow/ui/PasswordForm.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

frmLogin2::frmLogin2(Prompt& prompt, QWidget* parent)
    : QDialog(parent, FixedDialogFlags)
    , m_prompt(prompt)
{
    setObjectName(QStringLiteral("frmLogin2"));
    setWindowTitle(QStringLiteral("Подтверждение пароля"));
    const PasswordForm form = buildPasswordForm(this, QStringLiteral("ОК"));
    m_password = form.password;
    connect(form.ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(form.cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(form.help, &QPushButton::clicked, this, [this] { OpenManualOnDesktop(m_prompt); });
}

QString frmLogin2::pas() const
{
    return m_password->text();
}

void frmLogin2::keyPressEvent(QKeyEvent* event)
{
    if (isHelpKey(event)) {
        event->accept();
        OpenManualOnDesktop(m_prompt);
        return;
    }
    QDialog::keyPressEvent(event);
}
