// The stock movement journal of a store over a period ("Журнал учета движения товаров на складе"): per
// product its balance at the start, every receipt, issue and write-off line by line with the balance
// after it, and the totals. Its sections, a product each, also make the book of material values and the
// statement of balances.
#pragma once

#include "statements/StatementData.h"
#include "statements/StockStatementsForm.h"

#include <QString>
#include <optional>
#include <vector>

class Session;
struct ChoiceResult;
namespace sheets {
class Worksheet;
}

// One line of a section, in the product's own unit.
struct SectionLine {
    const StockMovement* movement = nullptr;
    double received = 0;
    double issued = 0; // issued or written off
    double balance = 0; // after the line
    double value = 0; // the balance's worth at its lots' prices, unrounded
};

struct MovementSection {
    qint64 product = 0;
    double opening = 0;
    double openingSum = 0; // at the lots' prices, unrounded
    std::vector<SectionLine> lines;
    double received = 0;
    double receivedSum = 0;
    double issued = 0;
    // Opening plus the lines: the lots' balance at the period's end.
    double closing = 0;
    double closingSum = 0;
    // The own prices of the product's lots that held stock or moved, per unit of the product.
    PriceRange prices;

    // The price shown for the product: its lots' own where they had one; otherwise the average of its
    // closing balance, else of its opening one, else of its receipts, each when it prints as more than
    // 0, within the lots' own prices.
    StatementPrice price() const;
};

// The sections of the products whose lots held stock at the start or moved within the period, by
// product name; each line's quantity turned into the product's unit.
std::vector<MovementSection> MovementSections(const std::vector<LotTurnover>& lots,
    const std::vector<StockMovement>& movements, const StatementCatalogue& catalogue);

// What the store-and-product dialog chose; the store is required, no product means every product.
struct StoreProductRequest {
    StatementScope scope;
};

// The request the store-and-product dialog answered (mode 15); nullopt when it was cancelled.
std::optional<StoreProductRequest> StoreProductRequestFrom(const ChoiceResult& answer);

// What a journal-like statement reads: the names and the lots' turnover, and the movements.
struct MovementData : StockStatementsForm::StatementLots {
    std::vector<StockMovement> movements;
};
// nullopt when the store is missing or a read fails (said to the person).
std::optional<MovementData> ReadMovementData(Session& session, const StatementScope& scope);

// The journal as a plain A4 table. The saved file's path, or empty (said to the person).
QString PrintStockJournal(Session& session, const StoreProductRequest& request);

// Writes a section's movement table below its captions at `row` (the caption row): the opening
// balance, a line per movement (a running number first when `numbered`) and the totals captioned
// `totalText`, bordered over `width` columns; the date is in column `first`. Returns the totals' row.
int WriteMovementTable(sheets::Worksheet& sheet, int row, int width, const MovementSection& section,
    const QString& openingText, const QString& totalText, bool numbered);
