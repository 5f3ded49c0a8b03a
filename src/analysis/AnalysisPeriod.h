// The run of planned days a plan-menu's analyses look at: the whole cycle of its days, or a number of
// consecutive days from a start day. The choice is kept per menu type (type_menu.allDays, sDay,
// countDays) and shared by every analysis window of that menu type.
#pragma once

#include <QList>
#include <QString>
#include <optional>

class Database;

// The stored choice of a menu type.
struct StoredPeriod {
    // Null: never chosen; the whole cycle is analysed and the period line asks for a choice.
    std::optional<bool> allDays;
    qint64 sDay = 0; // the first day of the run (days.id); 0 when null
    qint64 countDays = 0; // the number of days of the run; 0 when null
};

struct PlannedDay {
    qint64 id = 0;
    QString dname;
};

// The days the analyses take.
struct AnalysedDays {
    // The run of the stored choice; false: the whole cycle.
    bool restricted = false;
    // The analysed days in ascending id (all planned days when not restricted).
    QList<PlannedDay> days;

    [[nodiscard]] QList<qint64> ids() const;
};

// The stored choice; nullopt when the menu type has no row or it cannot be read (logged).
[[nodiscard]] std::optional<StoredPeriod> ReadPeriod(Database& db, qint64 menuType);

// The planned days of the menu type in ascending id; nullopt when they cannot be read (logged).
[[nodiscard]] std::optional<QList<PlannedDay>> MenuDays(Database& db, qint64 menuType);

// The analysed days: with allDays false, the first countDays planned days whose id is not below sDay
// (no wrapping round the cycle); otherwise, or when the choice cannot be read, the whole cycle.
// nullopt when the days cannot be read (logged).
[[nodiscard]] std::optional<AnalysedDays> AnalysisDays(Database& db, qint64 menuType);

// The text of the period line; nullopt when the menu type's row cannot be read (the line keeps its text).
[[nodiscard]] std::optional<QString> PeriodLabel(Database& db, qint64 menuType);

// The last entry of the day chooser, standing for every analysed day.
QString AllDaysEntry(bool restricted);

// The most days a run from the day at `position` (from 0) of `dayCount` planned days can take; at least 1.
[[nodiscard]] int MaxRunLength(int dayCount, int position);

// Stores a choice: allDays, and with allDays false the start day and the count; a ticked whole cycle
// keeps the stored start and count for a later switch back. False when it cannot be written (logged).
[[nodiscard]] bool StorePeriod(Database& db, qint64 menuType, bool allDays, qint64 sDay, qint64 countDays);
