// How the core talks to the person: messages, questions, status text and progress.
// Windows implement it with message boxes and the status bar; tests with a script.
#pragma once

#include <QList>
#include <QString>
#include <optional>

struct ListItem;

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
    // First panel of the main window's status bar.
    virtual void status(const QString& text) = 0;
    // value of maximum; maximum 0 hides the progress.
    virtual void progress(int value, int maximum) = 0;
    // An input box: the typed text, or nullopt for Cancel. Where nobody can be asked: Cancel.
    virtual std::optional<QString> input(const QString& text, const QString& caption, const QString& defaultText)
    {
        static_cast<void>(text);
        static_cast<void>(caption);
        static_cast<void>(defaultText);
        return std::nullopt;
    }
    // The choice dialog with one list (frmInput): nullopt for Cancel, else the key of the chosen
    // item, -1 when OK was pressed with nothing chosen. Where nobody can be asked: Cancel.
    virtual std::optional<qint64> chooseItem(
        const QString& caption, const QString& listCaption, const QList<ListItem>& items)
    {
        static_cast<void>(caption);
        static_cast<void>(listCaption);
        static_cast<void>(items);
        return std::nullopt;
    }
    // The same choice with the item whose key is `selectKey` chosen at the start (the first item when
    // none has it).
    virtual std::optional<qint64> chooseItemFrom(
        const QString& caption, const QString& listCaption, const QList<ListItem>& items, qint64 selectKey)
    {
        static_cast<void>(selectKey);
        return chooseItem(caption, listCaption, items);
    }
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
