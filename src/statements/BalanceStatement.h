// The statement of the balances of products and goods in the store, laid out as the catering form
// OP-16 (OKUD 0330516): per product its name, code, unit and average price, then the quantity left at
// the end of each day of the period, a column a day, and under each day the worth of them all.
#pragma once

#include "statements/StockJournal.h"

#include <QString>

class Session;

// The saved file's path, or empty (said to the person).
QString PrintBalanceStatement(Session& session, const StoreProductRequest& request);
