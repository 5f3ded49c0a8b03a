// Prompt shown with message boxes and the main window's status bar.
#pragma once

#include "common/Prompt.h"

#include <QPointer>

class QWidget;
class QLabel;
class QProgressBar;

class QtPrompt : public Prompt {
public:
    explicit QtPrompt(QWidget* parent = nullptr);

    // Where status texts and progress go once the main window exists: its status panel and progress bar.
    void setStatusTargets(QLabel* panel, QProgressBar* progress);
    void setParent(QWidget* parent) { m_parent = parent; }

    void message(const QString& text, Icon icon, const QString& caption) override;
    Answer ask(const QString& text, Buttons buttons, Icon icon, const QString& caption,
        std::optional<Answer> defaultAnswer) override;
    void status(const QString& text) override;
    void progress(int value, int maximum) override;
    std::optional<QString> input(const QString& text, const QString& caption, const QString& defaultText) override;
    std::optional<qint64> chooseItem(
        const QString& caption, const QString& listCaption, const QList<ListItem>& items) override;
    std::optional<qint64> chooseItemFrom(
        const QString& caption, const QString& listCaption, const QList<ListItem>& items, qint64 selectKey) override;

private:
    QPointer<QWidget> m_parent;
    QPointer<QLabel> m_status;
    QPointer<QProgressBar> m_progress;
};
