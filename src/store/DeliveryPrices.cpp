#include "store/DeliveryPrices.h"

#include "common/Sql.h"
#include "store/LotRule.h"

#include <QStringList>
#include <QVariantList>

namespace {

struct LastDelivery {
    QString date; // ISO day of the last delivery (with a date limit)
    qint64 lot = 0; // the last counted lot (without one)
    std::optional<double> price;
};

std::optional<double> lotPrice(const QVariant& cost, const QVariant& koef)
{
    if (cost.isNull() || koef.isNull() || koef.toDouble() == 0)
        return std::nullopt;
    return cost.toDouble() / koef.toDouble();
}

} // namespace

std::optional<DeliveryPrices> DeliveryPrices::load(
    Database& db, const QDate& date, qint64 store, const QSet<qint64>* products)
{
    const bool limited = date.isValid() && date > QDate(1790, 1, 1);
    const QString limit = Sql::dateValue(date);
    const QString base = QStringLiteral("SELECT s.id_product, s.id, s.cost, e.koef, %1 "
                                        "FROM storage AS s LEFT JOIN receipt AS r ON r.id = s.id_receipt "
                                        "LEFT JOIN ed_izmer AS e ON e.id = s.id_ed_izmer WHERE %2")
                             .arg(LotRule::dayExpression(), LotRule::countedCondition());
    // For many products one pass over every counted lot is cheaper than lists of keys.
    if (products && products->size() > 400)
        products = nullptr;
    QList<QList<qint64>> chunks;
    if (products) {
        // Bound in chunks, well below the engine's limit of parameters.
        QList<qint64> ids(products->begin(), products->end());
        for (qsizetype i = 0; i < ids.size(); i += 500)
            chunks.append(ids.mid(i, 500));
    } else {
        chunks.append(QList<qint64>());
    }
    QHash<qint64, LastDelivery> last;
    for (const QList<qint64>& chunk : chunks) {
        QString sql = base;
        QVariantList params;
        if (store != 0) {
            sql += QStringLiteral(" AND s.IDSS = ?");
            params.append(store);
        }
        if (products) {
            QStringList marks;
            for (qint64 id : chunk) {
                marks.append(QStringLiteral("?"));
                params.append(id);
            }
            sql += QStringLiteral(" AND s.id_product IN (%1)").arg(marks.join(QLatin1Char(',')));
        }
        auto q = Sql::select(db, sql, params);
        if (!q)
            return std::nullopt;
        const bool read = Sql::forEachRow(*q, [&](const QSqlQuery& row) {
            const qint64 product = row.value(0).toLongLong();
            const qint64 lot = row.value(1).toLongLong();
            const std::optional<double> price = lotPrice(row.value(2), row.value(3));
            if (!limited) {
                LastDelivery& d = last[product];
                if (lot > d.lot) {
                    d.lot = lot;
                    d.price = price;
                }
                return;
            }
            const QString day = row.value(4).toString();
            if (day.isEmpty() || day > limit)
                return;
            auto it = last.find(product);
            if (it == last.end() || day > it->date) {
                last.insert(product, { day, lot, price });
            } else if (day == it->date && price && (!it->price || *price > *it->price)) {
                it->price = price;
            }
        });
        if (!read)
            return std::nullopt;
    }
    DeliveryPrices prices;
    for (auto it = last.cbegin(); it != last.cend(); ++it)
        if (it->price)
            prices.m_prices.insert(it.key(), *it->price);
    return prices;
}

std::optional<double> DeliveryPrices::pricePerGram(qint64 product) const
{
    const auto it = m_prices.constFind(product);
    if (it == m_prices.constEnd())
        return std::nullopt;
    return *it;
}
