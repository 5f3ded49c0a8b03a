// The dialog shared by the password windows: the label, the password box and the buttons "OK",
// "Отмена" and "Помощь"; "Помощь" and F1 open the user manual.
#pragma once

#include <QDialog>

class Prompt;
class Session;
class QKeyEvent;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

class PasswordDialog : public QDialog {
    Q_OBJECT
public:
    // `okText` is the caption of the OK button, which the windows spell differently. A window that
    // lays out the password box itself passes `withLabel` false and inserts its frame into m_layout.
    PasswordDialog(const Session& session, const QString& okText, QWidget* parent, bool withLabel = true);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // Shows the error and selects the typed password for another try; the window stays.
    void tryAgain(const QString& message);

    const Session& m_session;
    Prompt& m_prompt;
    QLineEdit* m_password = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QVBoxLayout* m_layout = nullptr;
};
