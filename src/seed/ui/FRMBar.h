// "Заполнение БД": the progress window shown while a new database is filled.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

class FRMBar : public QDialog {
public:
    explicit FRMBar(QWidget* parent = nullptr);

    // Each of these repaints the window at once: the fill runs without returning to the event loop.
    void setValue(int value);
    void setLabel(const QString& text);

    QProgressBar* bar() const { return m_bar; }
    QLabel* label() const { return m_label; }

private:
    void repaintNow();

    QLabel* m_label;
    QProgressBar* m_bar;
};
