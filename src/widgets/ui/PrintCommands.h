// What the windows' print commands do around the core's print: the period asked in the choice dialog,
// the wait cursor, and the saved form opened with the desktop's program when the setting says so.
#pragma once

#include "widgets/ChoiceDialog.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class CommandHost;
class Session;
class Settings;

struct PrintPeriod {
    QDate from, to;
};

// The current month, its first to its last day: the period the store's statements offer first.
PrintPeriod CurrentMonth(const QDate& today);

// The period asked in the choice dialog laid out in `mode` (a plain period, or one whose end follows
// the ten-working-day rule), offered from `first` to `second`; nullopt when it is cancelled.
[[nodiscard]] std::optional<PrintPeriod> AskPrintPeriod(CommandHost& host, const QString& caption, const QDate& first,
    const QDate& second, ChoiceMode mode = ChoiceMode::PlainPeriod);

// Whether a saved printed form is opened with the desktop's program for it (setting "OpenPrintedForms" of
// the section "Settings", on by default).
bool OpenSavedReports(const Settings& settings);

// What SaveReport is given to open a saved form: the desktop's program when printed forms are to be
// opened (OpenSavedReports), else nothing.
std::function<bool(const QString&)> SavedFormOpener(const Session& session);

// Opens a saved form as SavedFormOpener says; an empty path (nothing saved) opens nothing.
void OpenSavedForm(const Session& session, const QString& path);

// Makes a form under the wait cursor and opens what it saved.
void MakeAndOpenForm(const Session& session, const std::function<QString()>& make);
