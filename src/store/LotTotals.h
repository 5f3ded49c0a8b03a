// The running totals of every lot: the quantities of all its lines in posted expense documents and
// posted write-offs, whatever their date, beside the lot's own columns as the lot rule reads them
// (LotRule::lotColumns), kept in the file by triggers on the lines, the documents, the lots and the
// receipts, so that every writer keeps them right. A balance at a recent date is then read from
// this one table, less the few lines dated after it, in place of a sum over every line of the
// lot's life and a look at the receipt of every lot.
#pragma once

#include <QStringList>

class Database;

namespace LotTotals {

// The table lot_totals: id (the lot, storage.id), issued, written_off (0 for a lot without a row),
// and the columns of LotRule::lotColumns (null when the lot's row is gone) as product, store, unit,
// quantity, opening and lot_date.
//
// Beside them the money the lot's posted lines of dated documents draw by the lots' money rule
// (LotMoney: each line its quantity x price, the line that leaves the lot at zero the rest of its amount),
// in whole kopecks: issued_sum and written_off_sum, each kind's amounts added whatever their quantities
// add to, and the line that empties the lot (ending_kind as LotMoney::LineKind, ending_line its row id,
// ending_amount; null when none does). So a lot's money at a day is read from its later lines alone, as
// its quantities are. The triggers cannot give a line its amount (it depends on every line before it):
// whatever changes a lot's money (a counted line written, a posted document's status or date, the lot's
// quantity, price or own amount) empties its issued_sum, and settle() counts the money of such lots again.
// A reader takes a lot whose issued_sum is empty by the rule from its lines.

// The lot's columns of the row of alias `alias`, under the names of LotRule::lotColumnNames.
QString lotColumns(const QString& alias);

// Makes the table and its triggers where the file lacks them or holds them in another form, and
// then fills the table from the lots and the lines. One transaction. False on failure (logged).
[[nodiscard]] bool ensure(Database& db);

// Fills the table afresh from the lots and the lines (the triggers keep it from then on). False on failure.
[[nodiscard]] bool rebuild(Database& db);

// Counts the money of the lots whose money is not known (issued_sum empty). One transaction. False on
// failure (logged).
[[nodiscard]] bool settle(Database& db);

} // namespace LotTotals
