// The sale-by date of a lot: the receipt's date plus the product's storage period.
#pragma once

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
