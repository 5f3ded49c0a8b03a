// The main menu's items of the plan-menu subsystem: the planned days.
#pragma once

class CommandHost;

void RegisterPlanMenuCommands(CommandHost& host);
