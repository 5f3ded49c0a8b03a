#include "store/DeliveryPrices.h"

#include "common/Sql.h"
#include "common/SqlRows.h"
#include "common/TableChanges.h"
#include "store/LotRule.h"

#include <QStringList>
#include <QVariantList>
#include <string>
#include <utility>

namespace {

struct LastDelivery {
    std::string date; // ISO day of the last delivery (with a date limit), as UTF-8
    qint64 lot = 0; // the last counted lot (without one)
    std::optional<double> price;
};

std::optional<double> lotPrice(std::optional<double> cost, std::optional<double> koef)
{
    if (!cost || !koef || *koef == 0)
        return std::nullopt;
    return *cost / *koef;
}

} // namespace

std::optional<DeliveryPrices> DeliveryPrices::load(
    Database& db, const QDate& date, qint64 store, const QSet<qint64>* products)
{
    const bool limited = date.isValid() && date > QDate(1790, 1, 1);
    const std::string limit = Sql::dateValue(date).toStdString();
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
        const bool read = Sql::forEachRawRow(db, sql, params, [&](const Sql::RowReader& row) {
            const qint64 product = row.int64(0);
            const qint64 lot = row.int64(1);
            const std::optional<double> price = lotPrice(row.optionalReal(2), row.optionalReal(3));
            if (!limited) {
                LastDelivery& d = last[product];
                if (lot > d.lot) {
                    d.lot = lot;
                    d.price = price;
                }
                return;
            }
            // Days are ISO text: their UTF-8 bytes sort as the days do.
            std::string day = row.utf8(4);
            if (day.empty() || day > limit)
                return;
            auto it = last.find(product);
            if (it == last.end() || day > it->date) {
                last.insert(product, { std::move(day), lot, price });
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

std::optional<DeliveryPrices> DeliveryPrices::kept(Database& db, const QDate& date)
{
    static const QList<WatchedTable> tables {
        // The columns the prices are read from (LotRule's counting and dating included).
        { QStringLiteral("storage"),
            { QStringLiteral("id"), QStringLiteral("id_product"), QStringLiteral("id_receipt"), QStringLiteral("cost"),
                QStringLiteral("id_ed_izmer"), QStringLiteral("status"), QStringLiteral("rddate") } },
        { QStringLiteral("receipt"), { QStringLiteral("id"), QStringLiteral("status"), QStringLiteral("rdate") } },
        { QStringLiteral("ed_izmer"), { QStringLiteral("id"), QStringLiteral("koef") } },
    };
    // One date is kept: the calculations of a session ask for today's prices.
    const QString name = QStringLiteral("deliveryPrices");
    const auto stamp = TableChanges::stamp(db, tables);
    if (stamp) {
        if (const auto kept = TableChanges::find<std::pair<QDate, DeliveryPrices>>(db, name, *stamp);
            kept && kept->data.first == date)
            return kept->data.second;
    }
    auto prices = load(db, date);
    if (prices && stamp)
        static_cast<void>(TableChanges::keep(db, name, *stamp, std::make_pair(date, *prices)));
    return prices;
}

std::optional<double> DeliveryPrices::pricePerGram(qint64 product) const
{
    const auto it = m_prices.constFind(product);
    if (it == m_prices.constEnd())
        return std::nullopt;
    return *it;
}
