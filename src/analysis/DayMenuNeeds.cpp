/*
 * Compares what a day menu needs of each product with the stock at the menu's date. The needs are
 * first gathered per product and type of eaters from the expanded recipes, then the balances of
 * just those products are fetched, and last the rows are built in the order of the map: product
 * name, then type name. A failed query at any stage gives nullopt rather than a partial list.
 */
#include "analysis/DayMenuNeeds.h"

#include "common/Rounding.h"
#include "nutrition/QuantityRounding.h"
#include "nutrition/RecipeExpansion.h"
#include "sql/Sql.h"
#include "store/LotBalances.h"

#include <QHash>
#include <map>

using Rounding::roundEven;

namespace {

// The units are summed on their own and cannot be worked out from the grams afterwards, since each
// line is rounded before it is added.
struct Need {
    double grams = 0;
    double units = 0;
};

} // namespace

std::optional<DayMenuNeeds> DayMenuNeedsAnalysis(Database& db, Prompt* prompt, qint64 dayMenu)
{
    DayMenuNeeds result;
    const LookupResult date = LookupValue(
        &db, QStringLiteral("SELECT ddate FROM day_menu WHERE id = ?"), QStringLiteral("ddate"), { dayMenu });
    if (date.failed())
        return std::nullopt;
    result.date = Sql::toDate(date.value());

    // A type served at several dishes is listed once, otherwise its needs would be added again for
    // each dish. Types with status 0 are left out.
    QList<qint64> types;
    QHash<qint64, QString> typeNames;
    if (!Sql::forEachRow(db,
            QStringLiteral("SELECT DISTINCT q.id_type_eating, t.shname FROM quantity_eating q "
                           "JOIN day_menu_point d ON d.id = q.id_day_menu_point "
                           "JOIN type_eating t ON t.id = q.id_type_eating WHERE d.id_day_menu = ? AND t.status <> 0"),
            { dayMenu }, [&](const QSqlQuery& row) {
                types.append(row.value(0).toLongLong());
                typeNames.insert(row.value(0).toLongLong(), row.value(1).toString());
            }))
        return std::nullopt;

    // One expansion serves all types, and its graph also supplies the product details.
    RecipeExpansion expansion(db, prompt);
    // By product name and id, then by type name and id.
    std::map<std::pair<QString, qint64>, std::map<std::pair<QString, qint64>, Need>> needs;
    for (qint64 type : types) {
        const auto lines = expansion.AttendanceProducts(dayMenu, type);
        if (!lines)
            return std::nullopt;
        for (const AttendanceProductLine& line : *lines) {
            const ProductInfo* product = expansion.graph().product(line.id);
            if (!product)
                continue;
            // What the type's eaters at that dish need, not one portion.
            const double grams = line.kol1 * line.quantity;
            Need& need = needs[{ product->pname, product->id }][{ typeNames.value(type), type }];
            need.grams += grams;
            // Lines of 600 g and 700 g at koef 1000 are rounded as 0.6 and 0.7 and then added, not
            // as 1.3. Without a koef the units stay 0 and just the grams count.
            if (product->koef)
                need.units += RoundQtyByRule(grams / *product->koef, product->rule_okr);
        }
    }
    // A menu that needs nothing gives its date, no rows and no shortage.
    if (needs.empty())
        return result;

    LotBalanceOptions options;
    options.date = result.date;
    for (const auto& [product, unused] : needs)
        options.products.append(product.second);
    const auto stock = LotBalances(db).products(options);
    if (!stock)
        return std::nullopt;
    QHash<qint64, ProductStock> stocks;
    for (const ProductStock& s : *stock)
        stocks.insert(s.productId, s);
    QHash<qint64, QString> units;
    if (!Sql::forEachRow(db,
            QStringLiteral(
                "SELECT p.id, ifnull(e.ename, '') FROM products p LEFT JOIN ed_izmer e ON e.id = p.id_ed_izmer"),
            {}, [&](const QSqlQuery& row) { units.insert(row.value(0).toLongLong(), row.value(1).toString()); }))
        return std::nullopt;

    const QString space = QStringLiteral(" ");
    // Gives grams with the product's own unit in brackets, such as 1500 г (1,5 кг) in a locale
    // with a decimal comma.
    const auto amount = [&](double grams, double unitAmount, qint64 product) {
        return AnalysisNumber(grams) + QStringLiteral(" г (") + AnalysisNumber(unitAmount) + space
            + units.value(product) + QLatin1Char(')');
    };
    for (const auto& [product, byType] : needs) {
        const qint64 id = product.second;
        Need total;
        for (const auto& [type, need] : byType) {
            total.grams += need.grams;
            total.units += need.units;
        }
        // Need and stock are both rounded to whole grams, so a fraction of a gram does not mark a
        // product as short.
        const double totalGrams = roundEven(total.grams, 0);
        const auto found = stocks.constFind(id);
        const bool hasStock = found != stocks.cend();
        const double stockGrams = hasStock ? roundEven(found->grams, 0) : 0;
        const QString os
            = hasStock ? amount(stockGrams, roundEven(found->ownUnit.value_or(0), 0), id) : QStringLiteral("0");
        // A product without any counted lot is a shortage the expense cannot cover at all.
        if (!hasStock && totalGrams != 0)
            result.shortage = true;
        // Too little stock marks the rows but leaves the shortage flag alone: a need of 1500 g
        // against 1200 g turns the rows red and no more.
        const bool short_ = stockGrams < totalGrams;
        const qsizetype first = result.rows.size();
        for (const auto& [type, need] : byType) {
            double grams = roundEven(need.grams, 0);
            // A need that rounds to nothing is shown with two decimals, so 0.4 g does not appear
            // as 0.
            if (grams == 0)
                grams = roundEven(need.grams, 2);
            AnalysisRow row { { AnalysisCellText(product.first), AnalysisCellText(type.first),
                amount(grams, roundEven(need.units, 3), id), space, space, QString::number(id) } };
            row.key = id;
            if (short_) {
                row.look = RowLook::Bold;
                row.red = true;
            }
            // The product's name stands on its first row alone; the later types leave the cell
            // blank.
            if (result.rows.size() > first)
                row.cells[0] = space;
            result.rows.append(row);
        }
        // Total and stock go on the product's last row, which exists because each product in the
        // map has at least one type. The total is rounded from the exact sum, so two rows of 0.4 g
        // show a total of 1 g.
        result.rows.last().cells[3] = amount(totalGrams, total.units, id);
        result.rows.last().cells[4] = os;
    }
    return result;
}
