// How much of a lot an expense line may take: the test a typed expense line and a copied one share.
#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

class Database;

struct LotAvailability {
    bool failed = false;
    // The lot counts at the day in an existing store.
    bool inStock = false;
    // Its balance at the day less the other lines of the same document on the lot, 3 decimals.
    double available = 0;
};

// The balance of `lot` at `day` for a line of expense document `document`: the document's own lines
// are not subtracted as posted lines, but its other lines on the lot (all but `ownLine`) are.
[[nodiscard]] LotAvailability ExpenseLotAvailable(
    Database& db, qint64 lot, const QDate& day, qint64 document, qint64 ownLine);

// The question asked when a line takes more than is available.
QString ShortageQuestion(double available);
