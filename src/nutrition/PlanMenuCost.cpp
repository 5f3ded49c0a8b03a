#include "nutrition/PlanMenuCost.h"

#include "common/IdSlots.h"
#include "common/Rounding.h"
#include "nutrition/RecipeExpansion.h"
#include "nutrition/Season.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/MenuTypeComposition.h"
#include "sql/SqlRows.h"
#include "sql/TableChanges.h"
#include "store/DeliveryPrices.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <algorithm>
#include <vector>

using Rounding::roundEven;

namespace {

struct PlanRow {
    qint64 dish = 0;
    double portion = 0;
};

// The plan rows of the selection with the dish's portion for the type of eaters.
std::optional<std::vector<PlanRow>> selectPlanRows(Database& db, qint64 menuOrDay, qint64 typeEating,
    PlanMenuCostScope mode, std::optional<qint64> mealOrCategory, qint64 dish)
{
    QString where;
    QVariantList params;
    if (mode == PlanMenuCostScope::PlanMenu) {
        where = QStringLiteral("pm.id_day IN (SELECT id FROM days WHERE id_type_menu = ?)");
        params.append(menuOrDay);
    } else if (mode == PlanMenuCostScope::Day) {
        where = QStringLiteral("pm.id_day = ?");
        params.append(menuOrDay);
    } else {
        if (!mealOrCategory)
            return std::vector<PlanRow>();
        // A plan-menu is kept either by meals or by dish categories (type of menu status 1): the
        // meal or category given is matched against the one column of the day's plan-menu kind.
        const std::optional<MenuComposition> kind = ReadPlanDayComposition(&db, menuOrDay);
        if (!kind)
            return std::nullopt;
        const bool byCategories = *kind == MenuComposition::ByDishCategories;
        where = byCategories ? QStringLiteral("pm.id_day = ? AND pm.id_type_meal = ?")
                             : QStringLiteral("pm.id_day = ? AND pm.id_eating = ?");
        params.append(menuOrDay);
        params.append(*mealOrCategory);
        if (mode != PlanMenuCostScope::MealOrCategory) {
            where += QStringLiteral(" AND pm.id_card_recipes = ?");
            params.append(dish);
        }
    }
    const auto portions = DishPortions(db, typeEating);
    if (!portions)
        return std::nullopt;
    std::vector<PlanRow> rows;
    const bool read = Sql::forEachRawRow(db,
        QStringLiteral("SELECT pm.id_card_recipes FROM plan_menu AS pm WHERE %1 ORDER BY pm.id").arg(where), params,
        [&](const Sql::RowReader& row) {
            const qint64 planned = row.int64(0);
            const auto portion = portions->constFind(planned);
            if (portion != portions->constEnd())
                rows.push_back({ planned, *portion });
        });
    if (!read)
        return std::nullopt;
    return rows;
}

// Each product's planned price per gram, none when it has no unit (or its unit no factor): all the
// cost asks of a product, read without the names and composition the recipe graph's products carry.
using PlannedPrices = QHash<qint64, std::optional<double>>;

const QList<WatchedTable>& plannedPriceTables()
{
    static const QList<WatchedTable> tables {
        { QStringLiteral("products"),
            { QStringLiteral("id"), QStringLiteral("id_ed_izmer"), QStringLiteral("plpris") } },
        { QStringLiteral("ed_izmer"), { QStringLiteral("id"), QStringLiteral("koef") } },
    };
    return tables;
}

std::optional<PlannedPrices> keptPlannedPrices(Database& db)
{
    return TableChanges::keptOrRead<PlannedPrices>(
        db, QStringLiteral("plannedPricesPerGram"), plannedPriceTables(), [&]() -> std::optional<PlannedPrices> {
            PlannedPrices prices;
            const bool read = Sql::forEachRawRow(db,
                QStringLiteral("SELECT p.id, p.plpris, e.koef FROM products AS p "
                               "LEFT JOIN ed_izmer AS e ON e.id = p.id_ed_izmer"),
                {}, [&](const Sql::RowReader& row) {
                    const auto koef = row.optionalReal(2);
                    prices.insert(
                        row.int64(0), koef && *koef != 0 ? std::optional<double>(row.real(1) / *koef) : std::nullopt);
                });
            if (!read)
                return std::nullopt;
            return prices;
        });
}

} // namespace

std::optional<PlanMenuCostResult> PlanMenuCost(Database& db, Prompt* prompt, int roundingDigits, const QDate& today,
    qint64 menuOrDay, qint64 typeEating, PlanMenuCostScope mode, std::optional<qint64> mealOrCategory, qint64 dish)
{
    // Every table whose data the calculation keeps, watched at once: on a connection just opened
    // their triggers are then made in one go rather than one table at a time.
    static const QList<WatchedTable> watched = [] {
        QList<WatchedTable> all = DishPortionTables();
        all += RecipeGraph::keptDishTables();
        all += plannedPriceTables();
        all += SeasonLosses::keptTables();
        all += DeliveryPrices::keptTables();
        return all;
    }();
    // Nothing is kept when the counting cannot be set up: each read below then reads anew.
    static_cast<void>(TableChanges::watch(db, watched));

    const auto rows = selectPlanRows(db, menuOrDay, typeEating, mode, mealOrCategory, dish);
    if (!rows)
        return std::nullopt;
    PlanMenuCostResult result;
    if (rows->empty())
        return result;

    // The recipes and prices are kept by the connection between calls while their tables are unchanged.
    auto keptGraph = RecipeGraph::kept(db, prompt);
    if (!keptGraph)
        return std::nullopt;
    const auto seasonal = SeasonalLossesEnabled(db);
    if (!seasonal)
        return std::nullopt;
    SeasonLosses season;
    if (*seasonal) {
        auto losses = SeasonLosses::load(db);
        if (!losses)
            return std::nullopt;
        season = std::move(*losses);
    }
    const auto prices = DeliveryPrices::kept(db, today);
    if (!prices)
        return std::nullopt;
    const auto plannedPrices = keptPlannedPrices(db);
    if (!plannedPrices)
        return std::nullopt;
    RecipeExpansion expansion(db, std::move(*keptGraph));
    RecipeGraph& graph = expansion.graph();

    // What a line's cost needs of its product, looked up once per product rather than once per line.
    struct ProductCost {
        bool exists = false;
        std::optional<double> planned; // price per gram; none when the product has no unit
        double actual = 0;
        const QList<SeasonPeriod>* periods = nullptr; // its seasonal losses, when they apply
    };
    std::vector<ProductCost> productCosts;
    IdSlots slotOf;
    // A plan-menu holds tens of thousands of product lines: each is costed as the walk meets it, in
    // the order of the walk. A line of a nested dish counts only when its product exists.
    const auto addLine = [&](qint64 product, bool nested, double brutto) {
        int& slot = slotOf[product];
        if (slot < 0) {
            ProductCost c;
            const auto planned = plannedPrices->constFind(product);
            c.exists = planned != plannedPrices->constEnd();
            if (c.exists)
                c.planned = *planned;
            c.actual = prices->pricePerGram(product).value_or(0);
            if (*seasonal)
                c.periods = season.periods(product);
            slot = static_cast<int>(productCosts.size());
            productCosts.push_back(c);
        }
        const ProductCost* known = &productCosts[static_cast<size_t>(slot)];
        if (nested && !known->exists)
            return;
        const std::optional<double>& planned = known->planned;
        const double actual = known->actual;
        if (*seasonal) {
            const double q = known->periods ? SeasonQuantity(*known->periods, today, brutto) : brutto;
            result.cost += roundEven(q * actual, roundingDigits);
            result.PlanMenuCostTotal += roundEven(q * planned.value_or(0), roundingDigits);
        } else if (planned) {
            result.cost += roundEven(brutto * actual, roundingDigits);
            result.PlanMenuCostTotal += roundEven(brutto * *planned, roundingDigits);
        }
    };
    for (const PlanRow& row : *rows) {
        for (const RecipeLine& line : graph.lines(row.dish)) {
            if (line.nested) {
                const bool read = expansion.expandLines(line.target, roundEven(line.netto * row.portion / 100, 2),
                    row.dish, [&](qint64, const RecipeLine& product, double weight) {
                        addLine(product.target, true, roundEven(product.brutto * weight / 100, 2));
                    });
                if (!read)
                    return std::nullopt;
            } else {
                addLine(line.target, false, roundEven(line.brutto * row.portion / 100, 2));
            }
        }
    }
    if (graph.failed())
        return std::nullopt;
    return result;
}

std::optional<PlanMenuCostResult> PlanMenuCost(Session& session, qint64 menuOrDay, qint64 typeEating,
    PlanMenuCostScope mode, std::optional<qint64> mealOrCategory, qint64 dish)
{
    if (!session.db() || !session.db()->isOpen())
        return std::nullopt;
    return PlanMenuCost(*session.db(), session.prompt, session.startup.RoundingDigits, session.today(), menuOrDay,
        typeEating, mode, mealOrCategory, dish);
}
