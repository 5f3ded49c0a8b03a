/*
 * Counts sale-by dates from a starting moment and a product's storage period. AddStoragePeriod is
 * plain calendar arithmetic, ExpiryDate feeds it the product's two columns, and
 * RecalcReceiptSaleByDates stores the result for each lot of a receipt. A period that can't be
 * used gives the start back; nullopt or false is kept for failures.
 */
#include "store/ExpiryDate.h"

#include "sql/Sql.h"

#include <QList>
#include <QSqlQuery>
#include <climits>
#include <utility>

QDateTime AddStoragePeriod(const QDateTime& start, const QVariant& count, const QVariant& unit)
{
    if (!start.isValid() || count.isNull() || unit.isNull())
        return start;
    bool okCount = false;
    bool okUnit = false;
    const qint64 n = count.toLongLong(&okCount);
    const int kind = unit.toInt(&okUnit);
    if (!okCount || !okUnit)
        return start;
    QDate date = start.date();
    QTime time = start.time();
    switch (kind) {
    case 1: {
        // Hours are counted on the calendar, not on a local clock that may skip an hour.
        const QDateTime moved = QDateTime(date, time, Qt::UTC).addSecs(n * 3600);
        // Both parts are taken, as hours may cross midnight: 20:00 plus 30 hours is 02:00 two days
        // later.
        date = moved.date();
        time = moved.time();
        break;
    }
    case 2:
        date = date.addDays(n);
        break;
    case 3:
        date = date.addDays(n * 7);
        break;
    case 4:
        // addMonths takes an int, and a larger count would be cut to some other number by the
        // cast.
        if (n < INT_MIN || n > INT_MAX)
            return start;
        date = date.addMonths(static_cast<int>(n));
        break;
    case 5:
        if (n < INT_MIN || n > INT_MAX)
            return start;
        date = date.addYears(static_cast<int>(n));
        break;
    default:
        return start;
    }
    if (!date.isValid() || date.year() < 1 || date.year() > 9999)
        return start;
    // Starts from a copy so that the result keeps the time zone setting of `start`.
    QDateTime result = start;
    result.setDate(date);
    result.setTime(time);
    return result;
}

std::optional<QDateTime> ExpiryDate(Database& db, qint64 productId, const QDateTime& start)
{
    auto q
        = Sql::select(db, QStringLiteral("SELECT time_storage, time_period FROM products WHERE id = ?"), { productId });
    if (!q)
        return std::nullopt;
    if (!q->next())
        return start;
    return AddStoragePeriod(start, q->value(0), q->value(1));
}

bool RecalcReceiptSaleByDates(Database& db, qint64 receiptId, const QDate& receiptDay)
{
    if (!receiptDay.isValid())
        return false;
    // The lots are collected first, so the updates don't run while the same table is being read.
    QList<std::pair<qint64, qint64>> lots;
    if (!Sql::forEachRow(db, QStringLiteral("SELECT id, id_product FROM storage WHERE id_receipt = ? ORDER BY id"),
            { receiptId }, [&](const QSqlQuery& q) {
                lots.append({ q.value(0).toLongLong(), q.value(1).toLongLong() });
            }))
        return false;
    // From midnight, periods in hours give whole days predictably: 12 hours stay on the receipt's
    // day, 36 hours fall on the next.
    const QDateTime start(receiptDay, QTime(0, 0));
    for (const auto& [lot, product] : std::as_const(lots)) {
        const std::optional<QDateTime> saleBy = ExpiryDate(db, product, start);
        // The lots' sale-by dates are days: the issue and the write-off of expired lots compare days.
        if (!saleBy
            || !Sql::execute(db, QStringLiteral("UPDATE storage SET date_realization = ? WHERE id = ?"),
                { Sql::dateValue(saleBy->date()), lot }))
            return false;
    }
    return true;
}
