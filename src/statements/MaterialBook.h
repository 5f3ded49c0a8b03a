// The book of material values on the form by OKUD 0504042 ("Книга учета материальных ценностей"): for a
// store over a period, a card per product (name, code, unit, its average price) with its movement line by
// line: date, document, from whom received or to whom issued, receipt, expense and the balance after it.
#pragma once

#include "statements/StockJournal.h"

#include <QString>

class Session;

// The saved file's path, or empty (said to the person).
QString PrintMaterialBook(Session& session, const StoreProductRequest& request);
