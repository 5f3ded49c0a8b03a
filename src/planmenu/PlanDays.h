// Planned days: the one way a type of menu gets its cycle of days "День 1" to "День N". The main
// menu's "Плановые дни", the planned-days list, the type-of-menu card and the plan-menu window all
// create days through this file.
#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

class Database;
class Session;

namespace PlanDays {

// A typed number of days as a whole number: a fraction (decimal comma or point) rounds half to
// even; nothing for a text that is no number or a number outside -32768..32767.
[[nodiscard]] std::optional<int> ParseDayCount(const QString& typed);

// Appends "День 1" to "День `count`" for the type of menu in one transaction (ascending ids give the
// cycle's order). False when the type of menu does not exist or a row cannot be written: then
// nothing is written.
[[nodiscard]] bool AppendPlanDays(Database& db, qint64 typeMenu, int count);

} // namespace PlanDays

struct PlanDaysResult {
    // Days were written (the caller refreshes what shows them).
    bool created = false;
    // A query or a write failed (logged, reported to the person); nothing was written.
    bool failed = false;
};

// Gives the type of menu its planned days when it has none. With `count` 0 asks their number (an
// empty answer or Cancel writes nothing, 0 or a text that is no number warns "Не введено количество
// дней!"); a count below 1 writes nothing.
[[nodiscard]] PlanDaysResult CreatePlanDays(Session& session, qint64 typeMenu, int count);

// "Плановые дни" of the main menu: when the database has no planned days of any type of menu, asks
// their number and creates them for the first type of menu. True when the list of planned days is
// to be opened, false when the person cancelled or declined.
[[nodiscard]] bool PlanDaysMenuCommand(Session& session);
