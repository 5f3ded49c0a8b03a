// The book stock of a store at a date as the inventory counts it: one row per product and price, in the
// product's own unit, from the lot balances at that date (the lots of a product at one price joined).
#pragma once

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class Database;

struct InventoryRow {
    qint64 productId = 0;
    QString name;
    QString unit;
    // Per unit of the product's own unit.
    double price = 0;
    // The book balance in the product's own unit, and its money at the lots' prices; both unrounded.
    double quantity = 0;
    double sum = 0;
};

// The rows by product name, then price; lots with a balance of exactly 0 are left out. nullopt when the
// balances or the lots cannot be read (logged).
[[nodiscard]] std::optional<std::vector<InventoryRow>> ReadInventoryRows(Database& db, qint64 store, const QDate& date);
