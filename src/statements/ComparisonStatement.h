// The comparison statement ("Сличительная ведомость"): the inventory's rows with the actual quantities
// counted, and per row the surplus and the shortage in quantity and money. The counts are only printed:
// they are not stored and change no balance.
#pragma once

#include "statements/InventoryData.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class Session;

struct ComparisonLine {
    double book = 0; // the book quantity as printed (3 decimals)
    double bookSum = 0;
    double actual = 0;
    double actualSum = 0;
    double surplus = 0; // actual above book, else 0
    double surplusSum = 0;
    double shortage = 0; // book above actual, else 0
    double shortageSum = 0;
};

// One row compared: quantities to 3 decimals; the book sum as the lots give it, a surplus or a shortage
// its quantity at the row's price to the kopeck, and the actual sum the book sum plus the surplus's less
// the shortage's (the whole book sum short when nothing is counted, and never more than it).
ComparisonLine CompareCount(const InventoryRow& row, double actual);

// The actual quantities prefilled: the book quantities as printed.
std::vector<double> BookCounts(const std::vector<InventoryRow>& rows);

// A typed actual quantity: a typed number of at least 0; nullopt otherwise.
[[nodiscard]] std::optional<double> ParseCountedQuantity(const QString& text);
// The warning for a count `text` that is no such number, saying what is wrong with it.
QString CountRefusalText(const QString& product, const QString& text);

// A typed count of `row` checked: its quantity, or the warning to show when it is no number of at least 0
// or when its money at the row's price does not fit (a surplus priced from it would otherwise be lost).
struct CountCheck {
    std::optional<double> count;
    QString refusal;
};
[[nodiscard]] CountCheck CheckCountedQuantity(const InventoryRow& row, const QString& text);

// Prints the statement of `rows` with `actual` (one count per row). The saved file's path, or empty
// (said to the person).
QString PrintComparisonStatement(Session& session, const QString& storeName, const QDate& date,
    const std::vector<InventoryRow>& rows, const std::vector<double>& actual);
