/*
 * Lets the caller read back a repeated password; OK and cancel only close the dialog, and the
 * comparison is left to the caller.
 */
#include "mainwindow/ui/frmLogin2.h"

#include <QLineEdit>
#include <QPushButton>

frmLogin2::frmLogin2(const Session& session, QWidget* parent)
    : PasswordDialog(session, QStringLiteral("ОК"), parent)
{
    setObjectName(QStringLiteral("frmLogin2"));
    setWindowTitle(QStringLiteral("Подтверждение пароля"));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
}

QString frmLogin2::pas() const
{
    return m_password->text();
}
