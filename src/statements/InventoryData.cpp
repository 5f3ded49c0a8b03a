#include "statements/InventoryData.h"

#include "common/Rounding.h"
#include "money/Money.h"
#include "sql/Database.h"
#include "statements/StatementData.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <map>
#include <tuple>

using namespace Qt::StringLiterals;

std::optional<std::vector<InventoryRow>> ReadInventoryRows(Database& db, qint64 store, const QDate& date)
{
    // The lots' balances and their worth as every statement reads them at the day's end.
    const auto lots = ReadLotTurnover(db, { date, date, store, std::nullopt });
    if (!lots)
        return std::nullopt;
    const auto catalogue = StatementCatalogue::read(db);
    if (!catalogue)
        return std::nullopt;

    // The lots of one product at one price (per the product's unit, to the fourth decimal of money) are one row.
    std::map<std::pair<qint64, double>, InventoryRow> rows;
    for (const LotTurnover& lot : *lots) {
        if (lot.closing == 0)
            continue;
        const double factor = catalogue->toProductUnit(lot.product, lot.unit);
        const double price = Rounding::roundEven(lot.cost / factor, 4);
        const qint64 shown = catalogue->rowOf(lot.product, lot.unit);
        InventoryRow& row = rows[{ shown, price }];
        const StatementProduct& product = catalogue->product(shown);
        row.productId = shown;
        row.name = product.name;
        row.unit = product.unit;
        row.price = price;
        row.quantity += lot.closing * factor;
        row.sum = RoundToKopeck(row.sum + lot.closingSum);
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
