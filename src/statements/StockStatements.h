// "Остатки продуктов на выбранную дату": the stock of a store, or of every store in a section each, at
// the end of a day, a row per product: its unit, quantity, average price and sum, with the totals.
#pragma once

#include "statements/StatementData.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class Session;

struct StockAtDate {
    qint64 store = 0;
    qint64 product = 0;
    double quantity = 0; // in the product's own unit
    double sum = 0; // at the lots' prices, unrounded
    PriceRange prices; // the lots' own prices per unit of the product
};

// The products with stock (a balance not 0) by store name, then product name; the lots of the
// store, or of every existing store when none is given.
std::vector<StockAtDate> StockByProduct(const std::vector<LotTurnover>& lots, const StatementCatalogue& catalogue);

// The saved file's path, or empty (said to the person).
QString PrintBalancesAtDate(Session& session, const std::optional<qint64>& store, const QDate& date);
