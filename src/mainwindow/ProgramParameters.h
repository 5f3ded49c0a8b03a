// The program parameters ("Параметры"): the organisation's switches of the first INF row and the
// per-user settings, read for the dialog and written back on its OK in one go.
#pragma once

#include <QString>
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

// Checks and writes the values, all or nothing: the rounding text is required, and the login and the
// password when an update service's address is given (a message says which is not). With a database
// open, the INF row is written in one transaction with, when the store switch moves, every day menu's
// price method kept (KeepDayMenuPriceMethods; the day menus that had to take another are told); the
// settings that changed are written to their file just before the commit, and put back when the commit
// is refused. The session's RoundingDigits changes only once everything is written.
[[nodiscard]] ParametersSaveResult SaveParameters(Session& session, const ParameterValues& values);
