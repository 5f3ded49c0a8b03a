// The program parameters ("Параметры"): the organisation's switches of the first INF row and the
// per-user settings, read for the dialog and written back on its OK in one go.
#pragma once

#include <QString>
#include <functional>
#include <optional>

class Session;

namespace ProgramParameters {

// The maker's web site (the update service's login and password belong to the site).
inline const QString UpdateSite = QStringLiteral("https://www.edokron.ru");

// Decimals of quantities: a whole number from 1 to 5, as typed; nothing otherwise.
[[nodiscard]] std::optional<int> ParseRoundingDigits(const QString& typed);

} // namespace ProgramParameters

struct ParameterValues {
    // INF, shown only with a database open.
    bool tipAndtip = false;
    bool eatings = false;
    bool norms = false;
    // INF.5week: 0 five, 1 six, 2 seven working days.
    int week = 0;
    // INF.schab, the menu-requirement form; nothing when the stored code is no form's.
    std::optional<int> schab;
    bool vestSkl = false;
    bool avtSpis = false;
    bool sezonnost = false;
    bool nds = false;
    // INF.NDS_PR as shown: empty for 0.
    QString ndsPercent;
    bool galka = false;
    bool tkList = false;
    bool dopRekvizit = false;
    // INF.TaimOut as shown.
    QString timeout;

    // Settings.
    bool chOdin = true;
    bool zapretPlM = false;
    bool ispAvtRas = true;
    bool printPMSogls = true;
    QString rounding = QStringLiteral("3");
    // The update service's address ("Settings" СерверОбновления); empty when there is none.
    QString updateServer;
    QString login;
    QString password;
};

// The values the dialog shows: INF's as stored (design values when no database is open or the row
// cannot be read), the settings with their defaults, the password deciphered.
[[nodiscard]] ParameterValues LoadParameters(Session& session);

struct ParametersSaveResult {
    // Written; false when a value was refused (said to the person) or a write failed (said too).
    bool saved = false;
    // A database was open and its switches were written.
    bool databaseWritten = false;
    // The store accounting or seasonal-losses switch differs from what was stored.
    bool storeChanged = false;
    bool seasonChanged = false;
};

// The points of an OK with a database open after which the files on the disk change: the journal of
// the change written beside the settings file, the settings file written, the database committed.
enum class ParametersStep { Journaled, SettingsWritten, Committed };

// Checks and writes the values, all or nothing: the rounding text is required, and the login and the
// password when an update service's address is given (a message says which is not). With a database
// open, the INF row is written in one transaction with, when the store switch moves, every day menu's
// price method kept (KeepDayMenuPriceMethods; the day menus that had to take another are told); the
// settings that changed are written to their file just before the commit, and put back when the commit
// is refused. Before the settings file changes, a journal of the change (the settings before and as
// chosen, the INF row as chosen) is written beside it and removed after the commit, so that a program
// killed in between is made whole at its next start (ResolveInterruptedParameters). The session's
// RoundingDigits changes only once everything is written. `reached`, when given, is called after each
// step (for tests of a kill there).
[[nodiscard]] ParametersSaveResult SaveParameters(
    Session& session, const ParameterValues& values, const std::function<void(ParametersStep)>& reached = {});

// At the start, with the database open: an OK of the parameters that a killed program left between
// its journal and its end is completed (the database has the INF row as chosen: the settings are made
// as chosen) or undone (the settings are put back as they were), the person is told which, and the
// journal goes. A journal of another database is resolved on a connection of its own; one that cannot
// be resolved now stays for the next start.
void ResolveInterruptedParameters(Session& session);
