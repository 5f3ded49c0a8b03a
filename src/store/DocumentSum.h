// The total of a store document kept in its header's SUM column.
#pragma once

#include "common/WindowState.h"

#include <QHash>
#include <QList>
#include <QtGlobal>

class Database;

// Recomputes and stores the total of a document of the kind given by its window state: the sum of its
// lines' amounts. An expense's and a write-off's lines are priced by the lots they issue, by the one rule
// of LotMoney (the line that leaves a lot at zero takes what remains of it); a receipt's lines are its
// lots, a supplier order's its own lines, each quantity x price to the kopeck. A `roundingDigits` below 2
// rounds the total further, half to even; a document without lines gets an empty total. The totals that
// follow from it are refreshed in the same step: after a receipt, those of every document drawing on its
// lots (a lot's quantity or price changed); after an expense or a write-off, that of the document whose
// line comes last on one of its lots. A day menu is left as it is. False when a total cannot be stored or
// the kind is unknown.
[[nodiscard]] bool SaveDocumentSum(Database& db, WindowState kind, qint64 documentId, int roundingDigits);

// The same for an expense or a write-off that has never been posted (made a draft and filled since):
// its lines count in no lot, so each is priced at its lot's price (quantity x price to the kopeck),
// and no other document's total follows from them.
[[nodiscard]] bool SaveUnpostedDocumentSum(Database& db, WindowState kind, qint64 documentId, int roundingDigits);

// The totals of many expenses or write-offs (`kind` Expenses or WriteOffs) recomputed at once, as
// SaveDocumentSum gives each, and those of the documents whose line comes last on one of `movedLots`
// (the lots whose lines a run moved, before it and after): what a run that wrote many documents
// leaves, worked out once at its end. `postedOnLots`: posted documents among them whose every line
// stands on one of the given lots (whole-number ids), whose lines need no read of their own. The amount
// of every line of `documents`, in kopecks, is added to `lineAmounts` by its id when given. False
// when a total cannot be stored or the kind is not such.
[[nodiscard]] bool SaveDocumentSums(Database& db, WindowState kind, const QList<qint64>& documents,
    const QList<qint64>& movedLots, int roundingDigits, const QHash<qint64, QList<qint64>>& postedOnLots = {},
    QHash<qint64, qint64>* lineAmounts = nullptr);

// Stores totals the caller worked out by the lots' money rule, in whole kopecks (none: a document without
// lines), rounded as SaveDocumentSum rounds them. False when one cannot be stored or the kind is not such.
[[nodiscard]] bool StoreDocumentSums(
    Database& db, WindowState kind, const QList<std::pair<qint64, std::optional<qint64>>>& totals, int roundingDigits);

// Recomputes the stored totals of every expense and write-off with a line on one of the lots.
[[nodiscard]] bool RefreshDocumentSumsOnLots(Database& db, const QList<qint64>& lots, int roundingDigits);

// After the status of documents of one kind changed (posted or made drafts): their totals, and those of
// the posted expenses and write-offs with a line on one of their lots dated from the earliest of their days
// on, whose amounts follow the lines that count (the line that leaves a lot at zero takes what remains of
// it). A line's amount follows only the lines its lot gives before it, so the posted lines of earlier days
// and every draft's line keep theirs. `totalled`: expense documents whose totals were worked out after the
// change already (by the re-posting that followed it), left as they are. False when a total cannot be
// stored.
[[nodiscard]] bool RefreshTotalsAfterStatus(
    Database& db, WindowState kind, const QList<qint64>& documents, int roundingDigits, const QList<qint64>& totalled);
