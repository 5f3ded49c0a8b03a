// The windows of a new database's creation: the questionnaire and the progress window.
#pragma once

#include "runstate/ProgramFolder.h"
#include "seed/NewDatabase.h"

#include <QPointer>

class FRMBar;
class Prompt;
class QWidget;

class NewDatabaseWindows : public NewDatabaseHost {
public:
    // The questionnaire looks for the packages of `folder`.
    NewDatabaseWindows(Prompt& prompt, ProgramFolder folder, QWidget* owner = nullptr);
    ~NewDatabaseWindows() override;

    bool askParameters(NewDatabaseAnswers& answers) override;
    void showProgress(const QString& label) override;
    void setProgress(int value) override;
    void setProgressLabel(const QString& text) override;
    void closeProgress() override;

private:
    Prompt& m_prompt;
    ProgramFolder m_folder;
    QPointer<QWidget> m_owner;
    QPointer<FRMBar> m_bar;
};
