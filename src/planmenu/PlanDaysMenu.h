// "Плановые дни" of the main menu: before the list of planned days opens for the first time, the
// person is asked how many days the plan-menus will have, and the first type of menu gets them
// through CreatePlanDays, the one way planned days are made.
#pragma once

#include <QString>
#include <optional>

class Session;

// A typed number of days as a whole number (a fraction rounds half to even); nothing for a text
// that is no number or a number outside -32768..32767.
[[nodiscard]] std::optional<int> TypedDayCount(const QString& typed);

// Asks for and creates the first planned days when the database has none of any type of menu.
// True when the list of planned days is to be opened, false when the person cancelled or declined.
[[nodiscard]] bool PlanDaysMenuCommand(Session& session);
