// The total of a store document kept in its header's SUM column.
#pragma once

#include <QtGlobal>

class Database;

// Recomputes and stores the total of a document of the kind given by its window-state code:
// 22 expense and 25 write-off at the prices of the lots they issue, 24 receipt at its lots' prices,
// 28 supplier order at its lines' prices. The total is price x quantity over all lines, rounded to
// `roundingDigits` decimals (half to even); a document without lines gets an empty total.
// A day menu (11) is left as it is. False when the total cannot be stored or the kind is unknown.
bool SaveDocumentSum(Database& db, int kind, qint64 documentId, int roundingDigits);
