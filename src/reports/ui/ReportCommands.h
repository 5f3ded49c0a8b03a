// The main menu's nutrition, cost and food-safety reports (Отчеты, Склад > Отчеты, ХАССП): each asks
// for its period in the choice dialog, makes its workbook and opens it.
#pragma once

class CommandHost;

void RegisterReportCommands(CommandHost& host);
