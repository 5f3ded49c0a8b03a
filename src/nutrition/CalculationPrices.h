// The prices of products as the calculation card takes them, shared by every printout priced "as the
// calculation card": at its date, the latest delivery prices up to it (in one store, or all), or the
// planned prices of the products.
#pragma once

#include "store/DeliveryPrices.h"
#include "widgets/ChoiceDialog.h"

#include <QSet>
#include <QString>
#include <optional>

class Database;
struct ProductInfo;

class CalculationPrices {
public:
    // The prices of `products` by the costing's method; nullopt when they cannot be read.
    [[nodiscard]] static std::optional<CalculationPrices> load(
        Database& db, const CalculationCosting& costing, const QSet<qint64>& products);
    // The price of a gram of the product (`info` gives its planned price and unit); nullopt when it has none.
    [[nodiscard]] std::optional<double> perGram(qint64 product, const ProductInfo* info) const;

private:
    std::optional<DeliveryPrices> m_delivered;
};

// The line of a priced printout that says how it is priced: "Цены: по плановой цене продуктов", or by the
// latest delivery in all stores or in the named one.
[[nodiscard]] QString CalculationPricingLine(Database& db, const CalculationCosting& costing);
