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
    };

    // Queue the answer to the next question; `expectedText`, when given, must be contained in it.
    void answer(Answer a, const QString& expectedText = {});

    // Queue the answer to the next input box; nothing stands for Cancel.
    void answerInput(std::optional<QString> typed);

    void message(const QString& text, Icon icon, const QString& caption) override;
    std::optional<QString> input(const QString& text, const QString& defaultAnswer, const QString& caption) override;
    Answer ask(const QString& text, Buttons buttons, Icon icon, const QString& caption,
        std::optional<Answer> defaultAnswer) override;
    void status(const QString& text) override;
    void progress(int value, int maximum) override;

    QList<Shown> messages;
    QList<Shown> questions;
    QStringList statuses;
    // Each input box asked: its text and default answer.
    QList<std::pair<QString, QString>> inputs;
    QList<std::pair<int, int>> progressSteps;

    QStringList messageTexts() const;
    bool pendingAnswers() const { return !m_answers.empty() || !m_inputs.empty(); }

private:
    std::deque<std::pair<Answer, QString>> m_answers;
    // Whether text was typed (false: Cancel), and the text.
    std::deque<std::pair<bool, QString>> m_inputs;
};
