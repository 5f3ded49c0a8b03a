// The store's statements of the main menu (Склад > Отчеты, Склад > Поставщики, Отчеты) and of the
// operations toolbar: each asks its parameters in the choice dialog, makes its workbook and opens it.
#pragma once

class CommandHost;

void RegisterStockStatementCommands(CommandHost& host);
