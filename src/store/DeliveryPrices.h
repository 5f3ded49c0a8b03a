// The latest delivery price of products: the highest price per gram among the counted lots of the
// last day, on or before a date, on which the product came into the store (optionally one store).
// Lots count and are dated as LotRule says, as for the balances. A lot's price per gram is its cost
// divided by the grams of its own unit. Every calculation at actual prices uses this.
#pragma once

#include <QDate>
#include <QHash>
#include <QSet>
#include <optional>

class Database;
struct WatchedTable;

class DeliveryPrices {
public:
    // Reads the prices as of `date` in store `store` (0: all stores) for the given products (a long
    // list may be served by reading every product), or for every product when `products` is null. A date not later than
    // 01.01.1790 (or none) sets no limit: the last delivery is then the counted lot with the highest id. nullopt on a
    // failed read.
    [[nodiscard]] static std::optional<DeliveryPrices> load(
        Database& db, const QDate& date, qint64 store = 0, const QSet<qint64>* products = nullptr);

    // The prices of every product in all stores as of `date`, as the connection keeps them between
    // operations until a write to lots, receipts or units; nullopt on a failed read.
    [[nodiscard]] static std::optional<DeliveryPrices> kept(Database& db, const QDate& date);
    // The tables whose writes make kept read again.
    static const QList<WatchedTable>& keptTables();

    // The price per gram, or nullopt when the product has none: no counted lot up to the date, or
    // no lot of its last delivery day with a cost and a unit (earlier lots do not stand in).
    [[nodiscard]] std::optional<double> pricePerGram(qint64 product) const;

private:
    QHash<qint64, double> m_prices;
};
