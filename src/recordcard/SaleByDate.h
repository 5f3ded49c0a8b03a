// The sale-by date of a stock lot: its production date plus the product's storage period.
#pragma once

#include <QDate>
#include <optional>

namespace SaleByDate {

// The units of products.time_period.
enum PeriodUnit { Hours = 1, Days = 2, Weeks = 3, Months = 4, Years = 5 };

// The production date plus `storage` units of `unit` (PeriodUnit). Hours count in whole days
// only (40 hours give 1 day), so the lot is never offered past its shelf life; months and years
// are calendar ones, a day the target month lacks becoming its last day. Nullopt for an unknown
// unit: the sale-by date is then left as it is.
[[nodiscard]] std::optional<QDate> fromProduction(const QDate& produced, qint64 storage, int unit);

} // namespace SaleByDate
