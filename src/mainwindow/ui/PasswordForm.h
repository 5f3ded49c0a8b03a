// The form shared by the password windows: the label, the password box and the buttons "OK",
// "Отмена" and "Помощь"; "Помощь" and F1 open the user manual.
#pragma once

#include "common/ui/FixedDialog.h"

class QDialog;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QString;

struct PasswordForm {
    QLineEdit* password = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
    QPushButton* help = nullptr;
};

PasswordForm buildPasswordForm(QDialog* dialog, const QString& okText);

// True for F1, which the password windows take for help.
bool isHelpKey(const QKeyEvent* event);
