// Quantity, price, sum and sum with value added tax of a stock line (a receipt line, a stock entry
// without a delivery, a supplier order line): typing the quantity or the price gives the sum,
// typing the sum gives the price. The functions work on the texts of the four fields.
#pragma once

#include <QString>
#include <optional>

class Database;

struct StockLineTexts {
    QString quantity;
    QString price;
    QString sum;
    // Order lines have no such field; they ignore what is computed for it.
    QString sumWithVat;
};

struct VatRates {
    // The organisation's switch: off, the sum with tax is the sum.
    bool on = false;
    // The organisation's rate in per cent, used for a product without a rate of its own.
    double defaultRate = 0;
    // The product's own rate; nullopt when it has none (empty) or no product is chosen. 0 is a rate.
    std::optional<double> productRate;
};

namespace StockLineSums {

// The organisation's switch and rate (first INF row) and the rate of product `productId` (none
// chosen: nullopt). What cannot be read counts as off, 0 or no rate of its own.
[[nodiscard]] VatRates readVatRates(Database* db, std::optional<qint64> productId);

// The sum with tax of the sum field's text: money, to the kopeck (a half kopeck up) as every stored sum.
// With the tax off it is the sum as shown.
[[nodiscard]] QString sumWithVat(const QString& sumText, const VatRates& vat);

// Entry by price: the sum becomes quantity x price to the kopeck (the money rule of the lots, as the
// document's lines show it; past the money cap the plain product, for the OK to refuse), then the sum
// with tax follows. A price of 0
// only zeroes the sum with tax. A sum that already gives back the shown price (the price was
// worked out from a typed sum) is kept: 100 for 3 units stays 100 and does not turn into 99,999.
[[nodiscard]] StockLineTexts fromPrice(StockLineTexts line, const VatRates& vat, int decimals);

// Entry by sum: the sum with tax follows the sum, and the price becomes sum / quantity; with no
// quantity the price stays as it was.
[[nodiscard]] StockLineTexts fromSum(StockLineTexts line, const VatRates& vat, int decimals);

} // namespace StockLineSums
