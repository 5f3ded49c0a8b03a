// The splash window: what the program is and which version runs. It closes itself two seconds
// after it opens, or at once at any key.
#pragma once

#include <QWidget>

class QTimer;

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    // Shows the splash and returns once it has closed.
    void showAndWait();
    QTimer* timer() const { return m_timer; }

Q_SIGNALS:
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    QTimer* m_timer;
};
