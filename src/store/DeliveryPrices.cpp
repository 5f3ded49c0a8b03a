#include "store/DeliveryPrices.h"

#include "sql/Sql.h"
#include "sql/SqlRows.h"
#include "sql/TableChanges.h"
#include "store/LotRule.h"

#include <QVariantList>
#include <string>
#include <utility>

namespace {

std::optional<double> lotPrice(std::optional<double> cost, std::optional<double> koef)
{
    if (!cost || !koef || *koef == 0)
        return std::nullopt;
    return *cost / *koef;
}

// The highest price of the lots a read gives (product, cost, koef), by product: the lots of each
// product's last delivery day. A product whose lots of that day have no price gets none: earlier
// lots do not stand in.
struct HighestPrices {
    QHash<qint64, double>& prices;

    void add(const Sql::RowReader& row) const
    {
        const auto price = lotPrice(row.optionalReal(1), row.optionalReal(2));
        if (!price)
            return;
        const qint64 product = row.int64(0);
        const auto it = prices.find(product);
        if (it == prices.end())
            prices.insert(product, *price);
        else if (*price > *it)
            *it = *price;
    }
};

// Without a date limit the last delivery is the counted lot with the highest id, whatever its day (a
// counted lot without a day included): read from the lots themselves, as the running totals keep no
// day for such a lot.
bool loadLastLots(Database& db, qint64 store, const QSet<qint64>* products, QHash<qint64, double>& prices)
{
    const QString base = QStringLiteral("SELECT s.id_product, s.id, s.cost, e.koef "
                                        "FROM storage AS s LEFT JOIN receipt AS r ON r.id = s.id_receipt "
                                        "LEFT JOIN ed_izmer AS e ON e.id = s.id_ed_izmer WHERE %1")
                             .arg(LotRule::countedCondition());
    struct Last {
        qint64 lot = 0;
        std::optional<double> price;
    };
    QHash<qint64, Last> last;
    // The store's value first, then the products' (the chunk's marks), as the statement binds them.
    const auto read = [&](const QString& marks, const QVariantList& ids) {
        QString sql = base;
        QVariantList params;
        if (store != 0) {
            sql += QStringLiteral(" AND s.IDSS = ?");
            params.append(store);
        }
        if (products) {
            sql += QStringLiteral(" AND s.id_product IN (%1)").arg(marks);
            params += ids;
        }
        return Sql::forEachRawRow(db, sql, params, [&](const Sql::RowReader& row) {
            Last& l = last[row.int64(0)];
            if (const qint64 lot = row.int64(1); lot > l.lot) {
                l.lot = lot;
                l.price = lotPrice(row.optionalReal(2), row.optionalReal(3));
            }
        });
    };
    if (!(products ? Sql::forEachIdChunk(QList<qint64>(products->cbegin(), products->cend()), read)
                   : read(QString(), {})))
        return false;
    for (auto it = last.cbegin(); it != last.cend(); ++it)
        if (it->price)
            prices.insert(it.key(), *it->price);
    return true;
}

// The lots of the last delivery day on or before a date, from the running totals, where every counted
// lot keeps its day (LotRule's): through their index by product and day, each product's last day is
// one step back from the date, however long its history.
QString lastDayLots(qint64 store)
{
    const QString inStore = store != 0 ? QStringLiteral(" AND x.store = ?2") : QString();
    return QStringLiteral(
        "SELECT b.product, s.cost, e.koef FROM (SELECT x.product, max(x.lot_date) AS day FROM lot_totals AS x WHERE "
        "x.lot_date <= ?1%1 GROUP BY x.product) AS m JOIN lot_totals AS b ON b.product = m.product AND b.lot_date = "
        "m.day %2JOIN storage AS s ON s.id = b.id LEFT JOIN ed_izmer AS e ON e.id = s.id_ed_izmer")
        .arg(inStore, store != 0 ? QStringLiteral("AND b.store = ?2 ") : QString());
}

// One product's counted lots on or before a date, from the latest day back, through the same index: the
// read stops at the first lot of a day before the first one it met.
QString productLotsBack(qint64 store)
{
    return QStringLiteral("SELECT b.product, s.cost, e.koef, b.lot_date FROM lot_totals AS b CROSS JOIN storage AS s "
                          "ON s.id = b.id LEFT JOIN ed_izmer AS e ON e.id = s.id_ed_izmer WHERE b.product = ?3 AND "
                          "b.lot_date <= ?1%1 ORDER BY b.lot_date DESC")
        .arg(store != 0 ? QStringLiteral(" AND b.store = ?2") : QString());
}

} // namespace

std::optional<DeliveryPrices> DeliveryPrices::load(
    Database& db, const QDate& date, qint64 store, const QSet<qint64>* products)
{
    DeliveryPrices prices;
    const bool limited = date.isValid() && date > QDate(1790, 1, 1);
    if (!limited) {
        if (!loadLastLots(db, store, products, prices.m_prices))
            return std::nullopt;
        return prices;
    }
    // Days are ISO text: compared as the engine compares texts, byte by byte, as they sort.
    // The statements number their parameters: the date, the store (where one is given), the product.
    QVariantList params { Sql::dateValue(date) };
    if (store != 0 || products)
        params.append(store);
    const HighestPrices highest { prices.m_prices };
    const auto add = [&highest](const Sql::RowReader& row) { highest.add(row); };
    if (!products) {
        if (!Sql::forEachRawRow(db, lastDayLots(store), params, add))
            return std::nullopt;
        return prices;
    }
    // One prepared statement for every product: each is a few steps in the index.
    const QString sql = productLotsBack(store);
    params.append(qint64(0));
    for (const qint64 product : *products) {
        params[2] = product;
        auto row = Sql::RowReader::open(db, sql, params);
        if (!row)
            return std::nullopt;
        std::optional<std::string> lastDay;
        while (row->next()) {
            std::string day = row->utf8(3);
            if (!lastDay)
                lastDay = std::move(day);
            else if (day != *lastDay)
                break;
            highest.add(*row);
        }
        if (row->failed())
            return std::nullopt;
    }
    return prices;
}

const QList<WatchedTable>& DeliveryPrices::keptTables()
{
    static const QList<WatchedTable> tables {
        // The columns the prices are read from (LotRule's counting and dating included).
        { QStringLiteral("storage"),
            { QStringLiteral("id"), QStringLiteral("id_product"), QStringLiteral("id_receipt"), QStringLiteral("cost"),
                QStringLiteral("id_ed_izmer"), QStringLiteral("status"), QStringLiteral("rddate") } },
        { QStringLiteral("receipt"), { QStringLiteral("id"), QStringLiteral("status"), QStringLiteral("rdate") } },
        { QStringLiteral("ed_izmer"), { QStringLiteral("id"), QStringLiteral("koef") } },
    };
    return tables;
}

std::optional<DeliveryPrices> DeliveryPrices::kept(Database& db, const QDate& date)
{
    // One date is kept: the calculations of a session ask for today's prices.
    const QString name = QStringLiteral("deliveryPrices");
    const auto stamp = TableChanges::stamp(db, keptTables());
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
