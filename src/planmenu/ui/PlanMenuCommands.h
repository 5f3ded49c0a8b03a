// The main menu's items of the plan-menu subsystem: the plan-menu window and the planned days.
#pragma once

#include <functional>

class CommandHost;

void RegisterPlanMenuCommands(CommandHost& host);

class QObject;
class QWidget;

// Whether the plan-menu window `window` shows its tablet (its commands then go through the tablet's
// "Действия" menu).
[[nodiscard]] bool PlanMenuTabletShown(const QWidget* window);
// Calls `changed` whenever the plan-menu window `window` switches between its lists and its tablet.
void FollowPlanMenuView(QWidget* window, QObject* receiver, const std::function<void()>& changed);
