/*
 * Surrounds a print with its outer steps: the period question, the wait cursor and the opening of
 * the saved file. MakeAndOpenForm passes the path it gets to OpenSavedForm, which asks
 * SavedFormOpener for a function; an empty one means that nothing is to be opened.
 */
#include "widgets/ui/PrintCommands.h"

#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "widgets/ui/CommandHost.h"
#include "widgets/ui/DesktopFiles.h"
#include "widgets/ui/frmInput.h"

#include <QApplication>
#include <QDebug>

PrintPeriod CurrentMonth(const QDate& today)
{
    const QDate first(today.year(), today.month(), 1);
    // Going a month on and a day back finds the last day for any month length: 10 February 2024
    // gives 1 to 29 February.
    return { first, first.addMonths(1).addDays(-1) };
}

std::optional<PrintPeriod> AskPrintPeriod(
    CommandHost& host, const QString& caption, const QDate& first, const QDate& second, ChoiceMode mode)
{
    ChoiceRequest request;
    request.mode = mode;
    request.caption = caption;
    request.first = first;
    request.second = second;
    const ChoiceResult answer = AskChoice(host.commandSession(), request, host.commandOwner());
    // An accepted answer with an invalid date counts as cancelled, so a returned period has two
    // valid dates.
    if (!answer.DialogResult || !answer.DateFrom.isValid() || !answer.DateTo.isValid())
        return std::nullopt;
    return PrintPeriod { answer.DateFrom, answer.DateTo };
}

bool OpenSavedReports(const Settings& settings)
{
    return settings.flag(Settings::Main, QStringLiteral("OpenPrintedForms"), true);
}

std::function<bool(const QString&)> SavedFormOpener(const Session& session)
{
    if (session.settings && OpenSavedReports(*session.settings))
        return OpenWithDesktop;
    return {};
}

void OpenSavedForm(const Session& session, const QString& path)
{
    const auto open = SavedFormOpener(session);
    // Saved all the same: a desktop without a program for the file shows nothing.
    if (!path.isEmpty() && open && !open(path))
        qWarning().noquote() << "No program opened" << path;
}

void MakeAndOpenForm(const Session& session, const std::function<QString()>& make)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString path = make();
    // Override cursors stack, so this removes just the one set above.
    QApplication::restoreOverrideCursor();
    OpenSavedForm(session, path);
}
