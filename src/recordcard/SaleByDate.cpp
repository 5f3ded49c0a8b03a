/*
 * Adds a storage period to a production date, with hours first reduced to whole days.
 */
#include "recordcard/SaleByDate.h"

namespace SaleByDate {

std::optional<QDate> fromProduction(const QDate& produced, qint64 storage, int unit)
{
    switch (unit) {
    case Hours: {
        qint64 days = storage / 24;
        // Division truncates towards zero, so a negative remainder needs one day less: -30 hours
        // give -1, corrected to -2.
        if (storage % 24 < 0)
            --days; // down, also below zero
        return produced.addDays(days);
    }
    case Days:
        return produced.addDays(storage);
    case Weeks:
        return produced.addDays(7 * storage);
    case Months:
        return produced.addMonths(static_cast<int>(storage));
    case Years:
        return produced.addYears(static_cast<int>(storage));
    default:
        return std::nullopt;
    }
}

} // namespace SaleByDate
