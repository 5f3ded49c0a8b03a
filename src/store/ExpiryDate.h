// The sale-by date of a lot: the receipt's date plus the product's storage period.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QVariant>
#include <optional>

class Database;

// Adds `count` units of the period kind `unit` (products.time_period: 1 hours, 2 days, 3 weeks,
// 4 calendar months, 5 calendar years) to `start`. Months and years keep the day of the month,
// or take the last day of a shorter month; the time of day stays. An empty count, another unit,
// or a result outside the years 1..9999 returns `start` unchanged.
QDateTime AddStoragePeriod(const QDateTime& start, const QVariant& count, const QVariant& unit);

// The sale-by date of a lot of the product received at `start`; `start` itself when the product
// does not exist or has no usable storage period. nullopt when the product cannot be read.
[[nodiscard]] std::optional<QDateTime> ExpiryDate(Database& db, qint64 productId, const QDateTime& start);

// Every lot of the receipt takes the sale-by date of its product counted from `receiptDay` (ExpiryDate
// from the start of that day, kept as the day it falls on); a product without a storage period, or
// not found, gives the receipt's day itself. The lots' receipt dates are not touched. Runs inside the
// caller's transaction; false on failure (logged), the caller then rolls back.
[[nodiscard]] bool RecalcReceiptSaleByDates(Database& db, qint64 receiptId, const QDate& receiptDay);
