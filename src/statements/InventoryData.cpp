#include "statements/InventoryData.h"

#include "common/Database.h"
#include "common/Rounding.h"
#include "common/Sql.h"
#include "statements/AccumulativeData.h"
#include "store/LotBalances.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <map>
#include <tuple>

using namespace Qt::StringLiterals;

std::optional<std::vector<InventoryRow>> ReadInventoryRows(Database& db, qint64 store, const QDate& date)
{
    LotBalanceOptions options;
    options.date = date;
    options.store = store;
    const auto lots = LotBalances(db).lots(options);
    if (!lots)
        return std::nullopt;

    struct Lot {
        double cost = 0;
        double factor = 1; // the product's units in one unit of the lot
        QString name;
        QString unit;
    };
    QHash<qint64, Lot> texts;
    const bool read = Sql::forEachRow(db,
        u"SELECT s.id, ifnull(s.cost, 0), ifnull(s.id_ed_izmer, 0), ifnull(eu.koef, 0), p.pname, "
        u"ifnull(p.id_ed_izmer, 0), ifnull(ep.koef, 0), ep.ename FROM storage s "
        u"LEFT JOIN products p ON p.id = s.id_product LEFT JOIN ed_izmer eu ON eu.id = s.id_ed_izmer "
        u"LEFT JOIN ed_izmer ep ON ep.id = p.id_ed_izmer WHERE s.IDSS = ?"_s,
        { store }, [&](const QSqlQuery& q) {
            Lot lot;
            lot.cost = q.value(1).toDouble();
            lot.factor = ProductUnitsPerLotUnit(
                q.value(2).toLongLong(), q.value(3).toDouble(), q.value(5).toLongLong(), q.value(6).toDouble());
            lot.name = q.value(4).toString();
            lot.unit = q.value(7).toString();
            texts.insert(q.value(0).toLongLong(), lot);
        });
    if (!read)
        return std::nullopt;

    // The lots of one product at one price (per the product's unit, to the fourth decimal of money) are one row.
    std::map<std::pair<qint64, double>, InventoryRow> rows;
    for (const LotBalance& balance : *lots) {
        if (balance.balance == 0)
            continue;
        const Lot lot = texts.value(balance.lotId);
        const double price = Rounding::roundEven(lot.cost / lot.factor, 4);
        InventoryRow& row = rows[{ balance.productId, price }];
        row.productId = balance.productId;
        row.name = lot.name;
        row.unit = lot.unit;
        row.price = price;
        row.quantity += balance.balance * lot.factor;
        row.sum += balance.balance * lot.cost;
    }
    std::vector<InventoryRow> out;
    out.reserve(rows.size());
    for (auto& [key, row] : rows)
        out.push_back(std::move(row));
    std::stable_sort(out.begin(), out.end(), [](const InventoryRow& a, const InventoryRow& b) {
        const int byName = QString::compare(a.name, b.name, Qt::CaseInsensitive);
        if (byName != 0)
            return byName < 0;
        return std::tie(a.productId, a.price) < std::tie(b.productId, b.price);
    });
    return out;
}
