/*
 * Fills a caller's dialog with the password widgets and returns pointers to those the caller works
 * with. No signals are connected here: the caller wires the three buttons and passes its key
 * events to isHelpKey itself. The dialog owns the widgets, so the pointers hold only as long as it
 * lives.
 */
#include "mainwindow/ui/PasswordForm.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PasswordForm buildPasswordForm(QDialog* dialog, const QString& okText)
{
    PasswordForm form;
    auto* label = new QLabel(QStringLiteral("Введите пароль:"), dialog);
    form.password = new QLineEdit(dialog);
    form.password->setObjectName(QStringLiteral("txtPassword"));
    form.password->setEchoMode(QLineEdit::Password);
    form.password->setMinimumWidth(260);
    label->setBuddy(form.password);

    form.ok = new QPushButton(okText, dialog);
    form.ok->setObjectName(QStringLiteral("cmdOK"));
    form.ok->setDefault(true);
    form.cancel = new QPushButton(QStringLiteral("Отмена"), dialog);
    form.cancel->setObjectName(QStringLiteral("cmdCancel"));
    form.help = new QPushButton(QStringLiteral("Помощь"), dialog);
    form.help->setObjectName(QStringLiteral("cmdApply"));
    form.help->setAutoDefault(false);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(form.ok);
    buttons->addWidget(form.cancel);
    buttons->addWidget(form.help);
    // Installs itself as the dialog's layout, so the dialog must come without one: Qt keeps the
    // first layout and refuses a second.
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(label);
    layout->addWidget(form.password);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    return form;
}

bool isHelpKey(const QKeyEvent* event)
{
    return event->key() == Qt::Key_F1;
}
