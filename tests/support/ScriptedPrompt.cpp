#include "support/ScriptedPrompt.h"

#include <gtest/gtest.h>

void ScriptedPrompt::answer(Answer a, const QString& expectedText)
{
    m_answers.emplace_back(a, expectedText);
}

void ScriptedPrompt::answerInput(std::optional<QString> typed)
{
    m_inputs.emplace_back(typed.has_value(), typed.value_or(QString()));
}

std::optional<QString> ScriptedPrompt::input(const QString& text, const QString& defaultAnswer, const QString&)
{
    inputs.append({ text, defaultAnswer });
    if (m_inputs.empty()) {
        ADD_FAILURE() << "unexpected input box: " << text.toStdString();
        return std::nullopt;
    }
    const auto [given, typed] = m_inputs.front();
    m_inputs.pop_front();
    if (!given)
        return std::nullopt;
    return typed;
}

void ScriptedPrompt::message(const QString& text, Icon icon, const QString& caption)
{
    messages.append({ text, icon, caption });
}

Prompt::Answer ScriptedPrompt::ask(
    const QString& text, Buttons, Icon icon, const QString& caption, std::optional<Answer> defaultAnswer)
{
    questions.append({ text, icon, caption, defaultAnswer });
    if (m_answers.empty()) {
        ADD_FAILURE() << "unexpected question: " << text.toStdString();
        return Answer::Cancel;
    }
    auto [a, expected] = m_answers.front();
    m_answers.pop_front();
    if (!expected.isEmpty()) {
        EXPECT_TRUE(text.contains(expected))
            << "question: " << text.toStdString() << "\nexpected to contain: " << expected.toStdString();
    }
    return a;
}

void ScriptedPrompt::status(const QString& text)
{
    statuses.append(text);
}

void ScriptedPrompt::progress(int value, int maximum)
{
    progressSteps.append({ value, maximum });
}

QStringList ScriptedPrompt::messageTexts() const
{
    QStringList out;
    for (const auto& m : messages)
        out.append(m.text);
    return out;
}
