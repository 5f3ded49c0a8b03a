// Prompt shown with message boxes and the main window's status bar.
#pragma once

#include "common/Prompt.h"

#include <QPointer>

class QWidget;
class QStatusBar;
class QProgressBar;

class QtPrompt : public Prompt {
public:
    explicit QtPrompt(QWidget* parent = nullptr);

    // Where status texts and progress go once the main window exists.
    void setStatusBar(QStatusBar* bar);
    void setParent(QWidget* parent) { m_parent = parent; }

    void message(const QString& text, Icon icon, const QString& caption) override;
    Answer ask(const QString& text, Buttons buttons, Icon icon, const QString& caption) override;
    void status(const QString& text) override;
    void progress(int value, int maximum) override;

private:
    QPointer<QWidget> m_parent;
    QPointer<QStatusBar> m_statusBar;
    QPointer<QProgressBar> m_progress;
};
