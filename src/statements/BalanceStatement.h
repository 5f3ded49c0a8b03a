// The statement of the balances of products and goods in the store, laid out as the catering form
// OP-16 (OKUD 0330516): per product and price its name, code, unit and price, then the quantity left at
// the end of each day of the period, a column a day, and the sum of them all under each day.
#pragma once

#include "statements/StockJournal.h"

#include <QString>

class Session;

// The saved file's path, or empty (said to the person).
QString PrintBalanceStatement(Session& session, const StoreProductRequest& request);
