#include "store/LotBalances.h"

#include "common/Database.h"
#include "common/Rounding.h"
#include "common/Sql.h"

#include <QLoggingCategory>
#include <QSqlQuery>

Q_LOGGING_CATEGORY(lcLots, "edokron.lots")

namespace {

// Without a date no lot would pass the date test, and an empty stock would pass for the real one.
bool hasDate(const LotBalanceOptions& options)
{
    if (options.date.isValid())
        return true;
    qCWarning(lcLots) << "lot balances asked without a date";
    return false;
}

// The date of a lot: its own date for an opening lot (1 January 1990 when it has none), else
// the date of its receipt. Only the date part of stored values is compared.
const QString LotDate
    = QStringLiteral("CASE WHEN s.status <> 0 THEN substr(ifnull(nullif(s.rddate, ''), '1990-01-01'), 1, 10) "
                     "ELSE substr(r.rdate, 1, 10) END");

} // namespace

QString LotBalances::withClause(const LotBalanceOptions& options, QVariantList& params)
{
    const QString date = Sql::dateValue(options.date);
    QString sql
        = QStringLiteral("WITH lot_base AS (SELECT s.id, s.id_product, s.IDSS, s.id_ed_izmer, ifnull(s.quantity, 0) AS "
                         "quantity, %1 AS lot_date, CASE WHEN s.status <> 0 THEN 1 ELSE 0 END AS opening "
                         "FROM storage s LEFT JOIN receipt r ON s.id_receipt = r.id ")
              .arg(LotDate);
    if (options.existingStoresOnly)
        sql += QStringLiteral("JOIN storages st ON st.IDSS = s.IDSS ");
    sql += QStringLiteral("WHERE (s.status <> 0 OR r.status <> 0) AND %1 <= ?").arg(LotDate);
    params << date;
    if (options.store) {
        sql += QStringLiteral(" AND s.IDSS = ?");
        params << *options.store;
    }
    if (options.product) {
        sql += QStringLiteral(" AND s.id_product = ?");
        params << *options.product;
    }
    sql += QStringLiteral("), ");

    sql += QStringLiteral("lot_issued AS (SELECT e.id_storage, e.quantity FROM expense e "
                          "JOIN expence_docum d ON e.id_expence_docum = d.id "
                          "WHERE d.status <> 0 AND substr(d.ddate, 1, 10) <= ?");
    params << date;
    if (options.excludedExpenseDocument) {
        sql += QStringLiteral(" AND d.id <> ?");
        params << *options.excludedExpenseDocument;
    }
    if (options.excludedExpenseLine) {
        sql += QStringLiteral(" AND e.id <> ?");
        params << *options.excludedExpenseLine;
    }
    sql += QStringLiteral("), ");

    sql += QStringLiteral("lot_written_off AS (SELECT w.id_storage, w.quantity FROM spisanie_point w "
                          "JOIN spisanie d ON w.id_spisanie = d.id "
                          "WHERE d.status <> 0 AND substr(d.wdate, 1, 10) <= ?");
    params << date;
    if (options.excludedWriteOffLine) {
        sql += QStringLiteral(" AND w.id <> ?");
        params << *options.excludedWriteOffLine;
    }
    sql += QStringLiteral("), ");

    // Issues and write-offs are summed per lot in one grouping, which the lots then meet through one
    // index: joining two grouped tables to the lots, or narrowing the lines to the lots first, made
    // the engine scan a grouped table once per lot.
    // Sums at or below 0 (lines with negative quantities) subtract nothing.
    sql += QStringLiteral(
        "lot_moves AS (SELECT id_storage AS id, quantity AS r, NULL AS s FROM lot_issued "
        "UNION ALL SELECT id_storage, NULL, quantity FROM lot_written_off), "
        "lot_sums AS (SELECT id, sum(r) AS r, sum(s) AS s FROM lot_moves GROUP BY id), "
        "lot_balance AS (SELECT b.id, b.id_product, b.IDSS, b.id_ed_izmer, b.lot_date, b.opening, b.quantity, "
        "ifnull(m.r, 0) AS issued, ifnull(m.s, 0) AS written_off, "
        "b.quantity - CASE WHEN m.r > 0 THEN m.r ELSE 0 END - CASE WHEN m.s > 0 THEN m.s ELSE 0 END AS ostatok "
        "FROM lot_base b LEFT JOIN lot_sums m ON m.id = b.id) ");
    return sql;
}

std::optional<QList<LotBalance>> LotBalances::lots(const LotBalanceOptions& options) const
{
    if (!hasDate(options))
        return std::nullopt;
    QVariantList params;
    QString sql = withClause(options, params)
        + QStringLiteral("SELECT id, id_product, IDSS, id_ed_izmer, lot_date, opening, quantity, issued, "
                         "written_off, ostatok FROM lot_balance ORDER BY ");
    sql += options.orderByLotDate ? QStringLiteral("lot_date, id") : QStringLiteral("id");
    auto q = Sql::select(m_db, sql, params);
    if (!q)
        return std::nullopt;
    QList<LotBalance> result;
    while (q->next()) {
        LotBalance lot;
        lot.lotId = q->value(0).toLongLong();
        lot.productId = q->value(1).toLongLong();
        lot.store = q->value(2).toLongLong();
        lot.unitId = q->value(3).toLongLong();
        lot.lotDate = Sql::toDate(q->value(4));
        lot.opening = q->value(5).toInt() != 0;
        lot.quantity = q->value(6).toDouble();
        lot.issued = q->value(7).toDouble();
        lot.writtenOff = q->value(8).toDouble();
        lot.balance = q->value(9).toDouble();
        result.append(lot);
    }
    return result;
}

std::optional<QList<ProductStock>> LotBalances::products(
    const LotBalanceOptions& options, std::optional<int> gramDigits) const
{
    if (!hasDate(options))
        return std::nullopt;
    QVariantList params;
    // A lot whose unit has no weight in grams adds nothing to the grams of its product.
    const QString sql = withClause(options, params)
        + QStringLiteral("SELECT g.id_product, g.grams, pe.koef FROM "
                         "(SELECT b.id_product, sum(b.ostatok * e.koef) AS grams FROM lot_balance b "
                         "JOIN ed_izmer e ON e.id = b.id_ed_izmer GROUP BY b.id_product) g "
                         "JOIN products p ON p.id = g.id_product LEFT JOIN ed_izmer pe ON pe.id = p.id_ed_izmer "
                         "ORDER BY g.id_product");
    auto q = Sql::select(m_db, sql, params);
    if (!q)
        return std::nullopt;
    QList<ProductStock> result;
    while (q->next()) {
        ProductStock stock;
        stock.productId = q->value(0).toLongLong();
        stock.grams = q->value(1).toDouble();
        if (gramDigits)
            stock.grams = Rounding::roundEven(stock.grams, *gramDigits);
        const double koef = q->value(2).toDouble();
        if (!q->value(2).isNull() && koef != 0)
            stock.ownUnit = stock.grams / koef;
        result.append(stock);
    }
    return result;
}
