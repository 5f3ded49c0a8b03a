// The statement of the balances of products and goods in the store, laid out as the catering form
// OP-16 (OKUD 0330516): per product its name, code, unit and average price, then the quantity left at
// the end of each day of the period, a column a day, and under each day the worth of them all.
#pragma once

#include "sheets/SheetTypes.h"
#include "statements/StockJournal.h"

#include <QString>

class Session;

// The column of the period's first day, and the most days a sheet's columns hold after it.
inline constexpr int BalanceStatementFirstDayColumn = 7;
inline constexpr int BalanceStatementMaxDays = sheets::MaxColumns - BalanceStatementFirstDayColumn + 1;

// The refusal of a period wider than that, naming the limit.
QString BalanceStatementTooWideText();

// The saved file's path, or empty (said to the person): a period of more days than a sheet holds is
// refused before anything is read.
QString PrintBalanceStatement(Session& session, const StoreProductRequest& request);
