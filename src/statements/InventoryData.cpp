#include "statements/InventoryData.h"

#include "common/Database.h"
#include "common/Rounding.h"
#include "common/Sql.h"
#include "statements/StatementData.h"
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

    const auto catalogue = StatementCatalogue::read(db);
    if (!catalogue)
        return std::nullopt;
    QHash<qint64, double> costs;
    if (!Sql::forEachRow(db, u"SELECT id, ifnull(cost, 0) FROM storage WHERE IDSS = ?"_s, { store },
            [&](const QSqlQuery& q) { costs.insert(q.value(0).toLongLong(), q.value(1).toDouble()); }))
        return std::nullopt;

    // The lots of one product at one price (per the product's unit, to the fourth decimal of money) are one row.
    std::map<std::pair<qint64, double>, InventoryRow> rows;
    for (const LotBalance& balance : *lots) {
        if (balance.balance == 0)
            continue;
        const double cost = costs.value(balance.lotId);
        const double factor = catalogue->toProductUnit(balance.productId, balance.unitId);
        const double price = Rounding::roundEven(cost / factor, 4);
        InventoryRow& row = rows[{ balance.productId, price }];
        const StatementProduct& product = catalogue->product(balance.productId);
        row.productId = balance.productId;
        row.name = product.name;
        row.unit = product.unit;
        row.price = price;
        row.quantity += balance.balance * factor;
        row.sum += balance.balance * cost;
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
