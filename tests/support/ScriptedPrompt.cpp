/*
 * Plays the user in tests: each call is recorded first, and those that need a reply then take it
 * from the front of their own queue. Questions, input boxes and choices must therefore come in the
 * order the test queued their answers. An empty queue marks the test failed but still returns a
 * cancel, so the code under test runs on to its end.
 */
#include "support/ScriptedPrompt.h"

#include "sql/ListCodes.h"

#include <gtest/gtest.h>

void ScriptedPrompt::answer(Answer a, const QString& expectedText)
{
    m_answers.emplace_back(a, expectedText);
}

void ScriptedPrompt::message(const QString& text, Icon icon, const QString& caption)
{
    // The last progress step decides `underProgress`: a maximum above 0 counts as a bar still up,
    // so a step such as (0, 0) takes it down.
    messages.append({ text, icon, caption, {}, !progressSteps.isEmpty() && progressSteps.back().second > 0 });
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
        // A wrong text fails the test without stopping it; the queued answer is used up and
        // returned all the same.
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

std::optional<QString> ScriptedPrompt::input(const QString& text, const QString& caption, const QString& defaultText)
{
    inputs.append({ text, Icon::None, caption + u'|' + defaultText });
    if (m_inputs.empty()) {
        ADD_FAILURE() << "unexpected input box: " << text.toStdString();
        return std::nullopt;
    }
    const auto [typed, answer] = m_inputs.front();
    m_inputs.pop_front();
    // A queued Cancel is kept as false with an empty text, which keeps it apart from an empty text
    // that was typed.
    if (!typed)
        return std::nullopt;
    return answer;
}

std::optional<qint64> ScriptedPrompt::chooseItem(
    const QString& caption, const QString& listCaption, const QList<ListItem>& items)
{
    QList<qint64> keys;
    for (const ListItem& item : items)
        keys.append(item.data);
    choices.append({ caption + u'|' + listCaption, keys });
    if (m_choices.empty()) {
        ADD_FAILURE() << "unexpected choice: " << caption.toStdString();
        return std::nullopt;
    }
    auto a = m_choices.front();
    m_choices.pop_front();
    return a;
}
