// The main menu's plan-menu analyses (Отчеты > Анализ план-меню): each asks for the plan-menu, checks it
// and opens a new analysis window.
#pragma once

class CommandHost;

void RegisterAnalysisCommands(CommandHost& host);
