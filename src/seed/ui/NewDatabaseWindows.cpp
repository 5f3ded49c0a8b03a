/*
 * Puts the database creation's questions and progress on screen for the code that drives it
 * through NewDatabaseHost. The progress window is made on the first showProgress, and updates
 * without one do nothing.
 */
#include "seed/ui/NewDatabaseWindows.h"

#include "seed/ui/FRMBar.h"
#include "seed/ui/frmSpros.h"

#include <utility>

NewDatabaseWindows::NewDatabaseWindows(Prompt& prompt, ProgramFolder folder, QWidget* owner)
    : m_prompt(prompt)
    , m_folder(std::move(folder))
    , m_owner(owner)
{
}

NewDatabaseWindows::~NewDatabaseWindows()
{
    closeProgress();
}

bool NewDatabaseWindows::askParameters(NewDatabaseAnswers& answers)
{
    frmSpros questionnaire(answers, m_prompt, m_folder, {}, m_owner);
    return questionnaire.exec() == QDialog::Accepted;
}

void NewDatabaseWindows::showProgress(const QString& label)
{
    if (!m_bar) {
        m_bar = new FRMBar(m_owner);
        // Closing the window also deletes it; the QPointer then turns null, so later updates are
        // skipped instead of reaching a dead window.
        m_bar->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Shown before the label is set, because FRMBar repaints only while visible.
    m_bar->show();
    m_bar->setLabel(label);
}

void NewDatabaseWindows::setProgress(int value)
{
    if (m_bar)
        m_bar->setValue(value);
}

void NewDatabaseWindows::setProgressLabel(const QString& text)
{
    if (m_bar)
        m_bar->setLabel(text);
}

void NewDatabaseWindows::closeProgress()
{
    if (m_bar)
        m_bar->close();
}
