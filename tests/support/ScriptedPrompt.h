// A Prompt for tests: records every text and answers questions from a queue.
// A question with no answer queued fails the test.
#pragma once

#include "common/Prompt.h"

#include <QString>
#include <QStringList>
#include <deque>
#include <utility>

class ScriptedPrompt : public Prompt {
public:
    struct Shown {
        QString text;
        Icon icon;
        QString caption;
        std::optional<Answer> defaultAnswer = {};
        // A progress bar was still shown when the message came.
        bool underProgress = false;
    };

    // Queue the answer to the next question; `expectedText`, when given, must be contained in it.
    void answer(Answer a, const QString& expectedText = {});

    void message(const QString& text, Icon icon, const QString& caption) override;
    Answer ask(const QString& text, Buttons buttons, Icon icon, const QString& caption,
        std::optional<Answer> defaultAnswer) override;
    void status(const QString& text) override;
    void progress(int value, int maximum) override;
    // Input boxes and list choices take their answers from their own queues (nullopt: Cancel);
    // one with no answer queued fails the test.
    void answerInput(const std::optional<QString>& text)
    {
        m_inputs.emplace_back(text.has_value(), text.value_or(QString()));
    }
    void answerChoice(std::optional<qint64> key) { m_choices.push_back(key); }
    std::optional<QString> input(const QString& text, const QString& caption, const QString& defaultText) override;
    std::optional<qint64> chooseItem(
        const QString& caption, const QString& listCaption, const QList<ListItem>& items) override;

    QList<Shown> messages;
    QList<Shown> questions;
    QStringList statuses;
    QList<std::pair<int, int>> progressSteps;
    // Input boxes: prompt text, caption and default; choices: caption and the keys offered.
    QList<Shown> inputs;
    QList<std::pair<QString, QList<qint64>>> choices;

    QStringList messageTexts() const;
    bool pendingAnswers() const { return !m_answers.empty(); }

private:
    std::deque<std::pair<Answer, QString>> m_answers;
    std::deque<std::pair<bool, QString>> m_inputs; // typed, text
    std::deque<std::optional<qint64>> m_choices;
};
