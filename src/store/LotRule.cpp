/*
 * Builds the SQL fragments that date a stock lot and tell whether it counts, and lists the
 * movements that draw on it. Nothing is executed here: each function puts the caller's table
 * aliases into a text, and lotColumns combines the day with the counting condition. LotTotals puts
 * these texts into its triggers and its rebuild.
 */
#include "store/LotRule.h"

namespace LotRule {

const std::string_view kUndatedOpeningDay = "1990-01-01";

// An opening lot whose rddate is '' becomes null through nullif and then '1990-01-01'; a received
// lot's '2024-03-05 10:00:00' is cut to '2024-03-05'.
QString dayExpression(const QString& lot, const QString& receipt)
{
    // Only the day of stored values is compared: times play no part.
    return QStringLiteral("substr(CASE WHEN ifnull(%1.status, 0) <> 0 THEN ifnull(nullif(%1.rddate, ''), '%3') "
                          "ELSE %2.rdate END, 1, 10)")
        .arg(lot, receipt,
            QLatin1StringView(kUndatedOpeningDay.data(), static_cast<qsizetype>(kUndatedOpeningDay.size())));
}

QString shownDayExpression(const QString& lot, const QString& receipt)
{
    // The last eight characters of a stored time are its HH:MM:SS; rtrim drops the joining space
    // when there is none.
    return QStringLiteral("CASE WHEN ifnull(%1.status, 0) = 0 THEN rtrim(strftime('%d.%m.%Y', %2.rdate) || ' ' || "
                          "ifnull(substr(%2.rtime, -8), '')) WHEN nullif(%1.rddate, '') IS NOT NULL THEN "
                          "rtrim(strftime('%d.%m.%Y', %1.rddate) || ' ' || ifnull(substr(%1.rdtime, -8), '')) "
                          "ELSE strftime('%d.%m.%Y', '%3') END")
        .arg(lot, receipt,
            QLatin1StringView(kUndatedOpeningDay.data(), static_cast<qsizetype>(kUndatedOpeningDay.size())));
}

QString dayParts(const QString& lot, const QString& receipt)
{
    // Two select columns in one text; an undated opening lot gives its null or empty date here,
    // without the default day.
    return QStringLiteral(
        "ifnull(%1.status, 0) <> 0, CASE WHEN ifnull(%1.status, 0) <> 0 THEN %1.rddate ELSE %2.rdate END")
        .arg(lot, receipt);
}

QString countedCondition(const QString& lot, const QString& receipt)
{
    // A lot without a receipt has a null status from the LEFT JOIN, which ifnull turns into not
    // posted.
    return QStringLiteral("(ifnull(%1.status, 0) <> 0 OR ifnull(%2.status, 0) <> 0)").arg(lot, receipt);
}

QStringList lotColumns(const QString& lot, const QString& receipt)
{
    // The order must match lotColumnNames and LotTotals' Kept, which are paired by position. The
    // CASE of lot_date has no ELSE, so an uncounted lot gets null.
    return {
        QStringLiteral("%1.id_product AS id_product").arg(lot),
        QStringLiteral("%1.IDSS AS IDSS").arg(lot),
        QStringLiteral("%1.id_ed_izmer AS id_ed_izmer").arg(lot),
        QStringLiteral("ifnull(%1.quantity, 0) AS quantity").arg(lot),
        QStringLiteral("CASE WHEN %1.status <> 0 THEN 1 ELSE 0 END AS opening").arg(lot),
        QStringLiteral("CASE WHEN %1 THEN %2 END AS lot_date")
            .arg(countedCondition(lot, receipt), dayExpression(lot, receipt)),
    };
}

QStringList lotColumnNames()
{
    return { QStringLiteral("id_product"), QStringLiteral("IDSS"), QStringLiteral("id_ed_izmer"),
        QStringLiteral("quantity"), QStringLiteral("opening"), QStringLiteral("lot_date") };
}

const QList<Movement>& movements()
{
    // The order is part of the contract: LotMoney's line kinds are index + 1.
    static const QList<Movement> kinds {
        { QStringLiteral("expense"), QStringLiteral("id_expence_docum"), QStringLiteral("expence_docum"),
            QStringLiteral("ddate"), QStringLiteral("issued") },
        { QStringLiteral("spisanie_point"), QStringLiteral("id_spisanie"), QStringLiteral("spisanie"),
            QStringLiteral("wdate"), QStringLiteral("written_off") },
    };
    return kinds;
}

} // namespace LotRule
