// The main menu's accumulative statements (Склад > Отчеты and Отчеты > Накопительные ведомости), the
// inventory and comparison statements and the internal transfer waybill: each asks its parameters,
// prints its workbook and opens it.
#pragma once

class CommandHost;

void RegisterAccumulativeCommands(CommandHost& host);
