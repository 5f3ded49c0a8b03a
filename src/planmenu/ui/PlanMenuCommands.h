// The main menu's items of the plan-menu subsystem: the plan-menu window and the planned days.
#pragma once

class CommandHost;

void RegisterPlanMenuCommands(CommandHost& host);
