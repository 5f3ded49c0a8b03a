// How the core talks to the person: messages, questions, status text and progress.
// Windows implement it with message boxes and the status bar; tests with a script.
#pragma once

#include <QString>
#include <optional>

class Prompt {
public:
    enum class Icon { None, Information, Question, Warning, Critical };
    enum class Answer { Ok, Yes, No, Cancel };
    enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };

    virtual ~Prompt() = default;

    virtual void message(const QString& text, Icon icon = Icon::Information, const QString& caption = {}) = 0;
    // `defaultAnswer` is the button preselected (taken by Enter); none given: the toolkit's own.
    virtual Answer ask(const QString& text, Buttons buttons, Icon icon = Icon::Question, const QString& caption = {},
        std::optional<Answer> defaultAnswer = std::nullopt)
        = 0;
    // An input box: the typed text, or nothing when the person cancels. A prompt that cannot ask
    // (an unattended run) answers as Cancel.
    virtual std::optional<QString> input(const QString& text, const QString& defaultAnswer, const QString& caption = {})
    {
        Q_UNUSED(text);
        Q_UNUSED(defaultAnswer);
        Q_UNUSED(caption);
        return std::nullopt;
    }
    // First panel of the main window's status bar.
    virtual void status(const QString& text) = 0;
    // value of maximum; maximum 0 hides the progress.
    virtual void progress(int value, int maximum) = 0;
};

// A prompt that says nothing and answers every question with its default; for work that must run unattended.
class SilentPrompt : public Prompt {
public:
    explicit SilentPrompt(Answer answer = Answer::No)
        : m_answer(answer)
    {
    }
    void message(const QString&, Icon, const QString&) override { }
    Answer ask(const QString&, Buttons, Icon, const QString&, std::optional<Answer>) override { return m_answer; }
    void status(const QString&) override { }
    void progress(int, int) override { }

private:
    Answer m_answer;
};
