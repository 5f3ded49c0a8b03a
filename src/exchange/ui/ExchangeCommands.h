// The commands of the exports to XML: "Выгрузить в XML" of the main window (every technological
// card) and the dishes book's "Экспорт технологических карт в XML" (the chosen cards).
#pragma once

class CommandHost;

void RegisterExchangeCommands(CommandHost& host);
