// The creation of a new database: the file, its first rows, the standard data package, the links
// of every dish to every menu type and the final check, with the questionnaire and the progress
// window reached through NewDatabaseHost so that the whole path runs without a display.
#pragma once

#include <QString>

class Database;
class Session;

// The answers of the questionnaire, preset as a new database starts.
struct NewDatabaseAnswers {
    bool FillPlanMenu = true;
    int WorkWeek = 3; // 1 five-day, 2 six-day, 3 seven-day
    int EstablishmentType = 0; // 0 hospitals and dispensaries, 1 sanatoriums
    int AgeCategory = 2; // 0 adults, 1 children, 2 all
};

// The windows of a creation: the questionnaire and the progress window.
class NewDatabaseHost {
public:
    virtual ~NewDatabaseHost() = default;
    // Shows the questionnaire over the presets; false when the person cancelled it.
    [[nodiscard]] virtual bool askParameters(NewDatabaseAnswers& answers) = 0;
    // The progress window, its bar (1 to NewDatabaseProgressMaximum) and its label; every call
    // repaints it.
    virtual void showProgress(const QString& label) = 0;
    virtual void setProgress(int value) = 0;
    virtual void setProgressLabel(const QString& text) = 0;
    virtual void closeProgress() = 0;
};

// A creation without windows: the presets are taken as they are and no progress is shown.
class PresetNewDatabaseHost : public NewDatabaseHost {
public:
    bool askParameters(NewDatabaseAnswers&) override { return true; }
    void showProgress(const QString&) override { }
    void setProgress(int) override { }
    void setProgressLabel(const QString&) override { }
    void closeProgress() override { }
};

inline constexpr int NewDatabaseProgressMaximum = 13;

// The label of the progress window while a database is filled.
QString NewDatabaseProgressText();

// Makes a new database at `path` (a file that does not exist yet) and fills it: questionnaire,
// seed rows of INF and USERS, the default standard data package, every menu type analysed over all
// its days, the dish-to-menu-type links and the final check. The file is built under a temporary
// name and put at `path` only when all of it succeeded, so a cancelled questionnaire or a failure
// leaves no file. The database open before the call stays open until the new one is in place.
// A file at `path` is refused with its reason and left as it was, never opened, and so is one another
// copy put there first (two copies making one at once); the settings and the open database stay.
// Returns -1 when the new file is at `path` and open (exclusive) as session.CurrentDatabase; 0 after
// a cancelled questionnaire (nothing shown) or a failure (reported through session.prompt).
// `packageFolder` is where the standard data packages are looked for (empty: the program's).
[[nodiscard]] int CreateNewDatabase(
    Session& session, const QString& path, NewDatabaseHost& host, const QString& packageFolder = {});

// Adds a `complect` row for every pair of a dish and a menu type that has none yet; a pair the
// card import has already linked keeps its one row. False when the statement failed (logged).
[[nodiscard]] bool FillDietDishes(Database& db);

// The `INF`.`5week` digit of a working week: 0 for five days, 1 for six, 2 otherwise.
int WorkWeekDigit(int workWeek);
