// Confirmation of a new program password: the person types it a second time.
#pragma once

#include <QDialog>

class QLineEdit;
class Prompt;

class frmLogin2 : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin2(Prompt& prompt, QWidget* parent = nullptr);

    // The text typed, after OK.
    QString pas() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    Prompt& m_prompt;
    QLineEdit* m_password;
};
