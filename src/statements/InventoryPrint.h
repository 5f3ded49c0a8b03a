// The inventory list of a store at a date ("Инвентаризационная ведомость"): per product and price the
// book quantity and sum, with empty columns of the actual stock for the commission, and the signatures of
// the commission and of the materially responsible person. The comparison statement shares its page.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class Database;
class Session;

namespace sheets {
class Worksheet;
}

// Prints the list. The saved file's path, or empty (no store, nothing in stock, the balances not read, or
// the save failed: each said to the person).
QString PrintInventoryList(Session& session, qint64 store, const QString& storeName, const QDate& date);

namespace InventorySheet {

// The organisation, the title, the store and the date, and the two caption rows of the table: the
// fixed columns (number, name, unit, price) and, two columns (quantity and sum) each, the `groups`.
// The row of the first line.
int head(sheets::Worksheet& sheet, Database& db, const QString& title, const QString& storeName, const QDate& date,
    const QStringList& groups);
// The table's borders from its captions (two rows above `top`) to its total row, the captions repeated
// on every page, the column widths, and the signatures of the commission and of the responsible person
// below the total, kept on a page with the last products.
void finish(sheets::Worksheet& sheet, Database& db, int top, int totalRow, int width);

} // namespace InventorySheet
