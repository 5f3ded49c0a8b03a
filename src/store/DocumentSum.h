// The total of a store document kept in its header's SUM column.
#pragma once

#include "common/WindowState.h"

#include <QtGlobal>

class Database;

// Recomputes and stores the total of a document of the kind given by its window state:
// an expense and a write-off at the prices of the lots they issue, a receipt at its lots' prices,
// a supplier order at its lines' prices. The total is money: each line's price x quantity rounded to
// the kopeck, summed (a `roundingDigits` below 2 rounds the total further, half to even); a document
// without lines gets an empty total.
// A day menu is left as it is. False when the total cannot be stored or the kind is unknown.
[[nodiscard]] bool SaveDocumentSum(Database& db, WindowState kind, qint64 documentId, int roundingDigits);
