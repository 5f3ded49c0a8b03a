/*
 * Builds the common frame of the password windows and leaves the decision about the password to
 * the class derived from it. OK and Cancel are created without connections, so the derived window
 * wires them through m_ok and m_cancel; help is handled here, by button and by key. After refusing
 * a password the derived window can call tryAgain, which keeps the dialog open.
 */
#include "mainwindow/ui/PasswordDialog.h"

#include "common/Prompt.h"
#include "runstate/Session.h"
#include "widgets/ui/DesktopFiles.h"
#include "widgets/ui/FixedDialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PasswordDialog::PasswordDialog(const Session& session, const QString& okText, QWidget* parent, bool withLabel)
    : QDialog(parent, FixedDialogFlags)
    , m_session(session)
    , m_prompt(*session.prompt)
{
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("txtPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setMinimumWidth(260);

    m_ok = new QPushButton(okText, this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(QStringLiteral("Отмена"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* help = new QPushButton(QStringLiteral("Помощь"), this);
    help->setObjectName(QStringLiteral("cmdApply"));
    // Without autoDefault, Enter pressed while this button has the focus still goes to the default
    // OK.
    help->setAutoDefault(false);
    connect(help, &QPushButton::clicked, this, [this] { OpenManualOnDesktop(m_session); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    buttons->addWidget(help);
    m_layout = new QVBoxLayout(this);
    // With withLabel false m_layout holds just the button row, so a frame inserted at index 0
    // stands above it.
    if (withLabel) {
        auto* label = new QLabel(QStringLiteral("Введите пароль:"), this);
        label->setBuddy(m_password);
        m_layout->addWidget(label);
        m_layout->addWidget(m_password);
    }
    m_layout->addLayout(buttons);
    // The dialog keeps to its size hint, so it also grows to fit a frame inserted later.
    m_layout->setSizeConstraint(QLayout::SetFixedSize);
}

void PasswordDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F1) {
        event->accept();
        OpenManualOnDesktop(m_session);
        return;
    }
    QDialog::keyPressEvent(event);
}

void PasswordDialog::tryAgain(const QString& message)
{
    m_prompt.message(message, Prompt::Icon::Critical);
    m_password->setFocus();
    m_password->selectAll();
}
