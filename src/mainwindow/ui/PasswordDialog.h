// The dialog shared by the password windows: the label, the password box and the buttons "OK",
// "Отмена" and "Помощь"; "Помощь" and F1 open the user manual.
#pragma once

#include "common/ui/FixedDialog.h"

#include <QDialog>

class Prompt;
class QKeyEvent;
class QLineEdit;
class QPushButton;

class PasswordDialog : public QDialog {
    Q_OBJECT
public:
    // `okText` is the caption of the OK button, which the two windows spell differently.
    PasswordDialog(Prompt& prompt, const QString& okText, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;

    Prompt& m_prompt;
    QLineEdit* m_password = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};
