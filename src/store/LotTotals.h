// The running totals of every lot: the quantities of all its lines in posted expense documents and
// posted write-offs, whatever their date, kept in the file by triggers on the lines and on the
// documents, so that every writer keeps them right. A balance at a recent date is then the total
// less the few lines dated after it, in place of a sum over every line of the lot's life.
#pragma once

#include <QStringList>

class Database;

namespace LotTotals {

// The table lot_totals: id (the lot, storage.id), issued, written_off; a lot without a row has none.

// Makes the table and its triggers where the file lacks them; when the triggers had to be made,
// fills the table from the lines. One transaction. False on failure (logged).
[[nodiscard]] bool ensure(Database& db);

// Fills the table afresh from the lines (the triggers keep it from then on). False on failure.
[[nodiscard]] bool rebuild(Database& db);

} // namespace LotTotals
