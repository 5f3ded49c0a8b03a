#include "store/DeliveryPrices.h"

#include "common/IdSlots.h"
#include "sql/Sql.h"
#include "sql/SqlRows.h"
#include "sql/TableChanges.h"
#include "store/LotRule.h"

#include <QStringList>
#include <QVariantList>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

struct LastDelivery {
    qint64 product = 0;
    std::string date; // ISO day of the last delivery (with a date limit), as UTF-8
    qint64 lot = 0; // the last counted lot (without a date limit)
    std::optional<double> price;
};

std::optional<double> lotPrice(std::optional<double> cost, std::optional<double> koef)
{
    if (!cost || !koef || *koef == 0)
        return std::nullopt;
    return *cost / *koef;
}

// The first ten characters of a UTF-8 text, as the engine's substr(text, 1, 10) counts them (up to a
// zero byte).
std::string_view firstTenCharacters(std::string_view text)
{
    std::size_t end = 0;
    for (int characters = 0; characters < 10 && end < text.size() && text[end] != 0; ++characters) {
        if (static_cast<unsigned char>(text[end++]) >= 0xc0)
            while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xc0) == 0x80)
                ++end;
    }
    return text.substr(0, end);
}

// The lot's day of LotRule::dayExpression taken in C++ from the values of LotRule::dayParts, which
// start at column `from`: with no text made per row, texts are compared where the statement holds
// them. The day's bytes, empty when it has none; `converted` holds them when they had to be made.
// nullopt when a date that is not a text could not be converted.
std::optional<std::string_view> lotDay(Database& db, const Sql::RowReader& row, int from, std::string& converted)
{
    const int column = from + 1; // the lot's own date for an opening lot, else its receipt's
    const auto text = row.utf8View(column);
    // An opening lot without a date of its own (null or an empty text).
    if ((text ? text->empty() : row.isNull(column)) && row.boolean(from))
        return LotRule::kUndatedOpeningDay;
    if (text)
        return firstTenCharacters(*text);
    if (row.isNull(column))
        return std::string_view();
    // Not a text (never written so by the program): cut by the engine itself, as the expression does.
    const bool read = Sql::forEachRawRow(db, QStringLiteral("SELECT substr(?, 1, 10)"), { row.value(column) },
        [&](const Sql::RowReader& cut) { converted = cut.utf8(0); });
    if (!read)
        return std::nullopt;
    return std::string_view(converted);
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
                             .arg(LotRule::dayParts(), LotRule::countedCondition());
    std::string converted;
    bool unreadDay = false;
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
    // Every counted lot passes through here: each product's entry is found by index, not hashed.
    std::vector<LastDelivery> last;
    IdSlots slots;
    const auto entryOf = [&](qint64 product) -> LastDelivery* {
        int& slot = slots[product];
        if (slot < 0)
            return nullptr;
        return &last[static_cast<size_t>(slot)];
    };
    const auto addEntry = [&](qint64 product) -> LastDelivery& {
        slots[product] = static_cast<int>(last.size());
        last.push_back({ product, {}, 0, std::nullopt });
        return last.back();
    };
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
            // A lot's price is read only when the lot may give the product's price.
            const auto price = [&row] { return lotPrice(row.optionalReal(2), row.optionalReal(3)); };
            if (!limited) {
                const qint64 lot = row.int64(1);
                LastDelivery* d = entryOf(product);
                if (!d)
                    d = &addEntry(product);
                if (lot > d->lot) {
                    d->lot = lot;
                    d->price = price();
                }
                return;
            }
            // Days are ISO text: their UTF-8 bytes sort as the days do.
            const auto taken = lotDay(db, row, 4, converted);
            if (!taken) {
                unreadDay = true;
                return;
            }
            const std::string_view day = *taken;
            if (day.empty() || day > limit)
                return;
            LastDelivery* d = entryOf(product);
            if (!d) {
                d = &addEntry(product);
                d->date.assign(day);
                d->price = price();
            } else if (day > d->date) {
                d->date.assign(day);
                d->price = price();
            } else if (day == d->date) {
                const std::optional<double> same = price();
                if (same && (!d->price || *same > *d->price))
                    d->price = same;
            }
        });
        if (!read || unreadDay)
            return std::nullopt;
    }
    DeliveryPrices prices;
    prices.m_prices.reserve(static_cast<qsizetype>(last.size()));
    for (const LastDelivery& d : last)
        if (d.price)
            prices.m_prices.insert(d.product, *d.price);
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
