/*
 * Expands planned dishes into the products of their recipes, through nested dishes at any depth.
 * DishWalk does the traversal and hands each product line to a callback: PlanProducts works out
 * grams there, while PlanProductUses only records where a product stands and ignores the weights.
 * Both read their plan rows completely before walking. A walk returns no error, so both ask the
 * graph about failure afterwards and then discard the whole result.
 */
#include "analysis/PlanProducts.h"

#include "common/Rounding.h"
#include "nutrition/RecipeGraph.h"
#include "sql/Sql.h"

#include <QSet>
#include <algorithm>
#include <functional>
#include <set>
#include <tuple>

using Rounding::roundEven;

// A rule of 3 gives 2 digits and a rule of 1 gives 0; an empty, zero or negative rule gives 3.
int AnalysisDigits(std::optional<int> rule_okr)
{
    return rule_okr && *rule_okr > 0 ? *rule_okr - 1 : 3;
}

namespace {

// Walks the product lines of `dish` and of every dish nested in it at any depth: `product(holder, line,
// info, weight, top)` for each product line, where `weight` is the weight of the nested dish `holder`
// in one portion (unused at the top, the planned dish itself). A nested dish weighs `topWeight(line)`
// when the planned dish holds it, round(round(netto / 100, 4) x weight, 4) deeper down. A dish already
// on the path is reported once and not followed.
class DishWalk {
public:
    using Product = std::function<void(qint64 holder, const RecipeLine&, const ProductInfo&, double weight, bool top)>;
    using TopWeight = std::function<double(const RecipeLine&)>;

    DishWalk(RecipeGraph& graph, TopWeight topWeight, Product product)
        : m_graph(graph)
        , m_topWeight(std::move(topWeight))
        , m_product(std::move(product))
    {
    }

    void walk(qint64 dish, double weight, bool top, bool nestedToo = true)
    {
        // Without this check a dish that contains itself would recurse without end. Nothing was
        // entered in this case, so the early return must not call leave.
        if (!m_path.enter(dish)) {
            m_graph.reportCycle(dish);
            return;
        }
        const QList<RecipeLine> lines = m_graph.lines(dish);
        for (const RecipeLine& line : lines) {
            if (line.nested)
                continue;
            // A line whose product the graph does not return is passed over without a row.
            if (const ProductInfo* info = m_graph.product(line.target))
                m_product(dish, line, *info, weight, top);
        }
        // Nested dishes follow in a second pass, so a dish's own products are reported before
        // those of the dishes in it.
        for (const RecipeLine& line : lines) {
            if (!nestedToo || !line.nested || !m_graph.dishExists(line.target))
                continue;
            // For a nested dish weighing 150, a line with netto 40 gives 0.4 x 150 = 60 as the
            // weight of the dish below it.
            walk(line.target, top ? m_topWeight(line) : roundEven(roundEven(line.netto / 100, 4) * weight, 4), false);
        }
        // Only the current path is blocked: after leaving, the same dish can be walked again
        // through another line.
        m_path.leave(dish);
    }

private:
    RecipeGraph& m_graph;
    TopWeight m_topWeight;
    Product m_product;
    DishPath m_path;
};

} // namespace

std::optional<std::vector<PlannedProduct>> PlanProducts(
    Database& db, RecipeGraph& graph, qint64 menuType, const QList<qint64>& days)
{
    struct Planned {
        qint64 day, meal, dish, type;
        double output1;
        QString dname, shname, tname;
    };
    std::vector<Planned> planned;
    const QSet<qint64> analysed(days.cbegin(), days.cend());
    // Gives one row per plan row and active type of eaters with an output, so a dish planned for
    // two types is expanded twice, each time with that type's output1.
    const bool ok = Sql::forEachRow(db,
        QStringLiteral("SELECT pm.id_day, ifnull(pm.id_eating, 0), pm.id_card_recipes, t.id, o.output1, d.dname, "
                       "t.shname, tm.tname FROM plan_menu pm JOIN days d ON d.id = pm.id_day "
                       "JOIN type_menu tm ON tm.id = d.id_type_menu JOIN card_recipes c ON c.id = pm.id_card_recipes "
                       "JOIN output o ON o.id_card_recipe = pm.id_card_recipes "
                       "JOIN type_eating t ON t.id = o.id_type_eating AND t.id_type_menu = d.id_type_menu "
                       "WHERE d.id_type_menu = ? AND t.status <> 0 ORDER BY d.id, pm.id_eating, pm.id"),
        { menuType }, [&](const QSqlQuery& row) {
            const qint64 day = row.value(0).toLongLong();
            // An empty list of days means no filter, so a caller that means "no days" has to
            // return before calling.
            if (!analysed.isEmpty() && !analysed.contains(day))
                return;
            planned.push_back({ day, row.value(1).toLongLong(), row.value(2).toLongLong(), row.value(3).toLongLong(),
                row.value(4).toDouble(), row.value(5).toString(), row.value(6).toString(), row.value(7).toString() });
        });
    if (!ok)
        return std::nullopt;

    std::vector<PlannedProduct> result;
    for (const Planned& p : planned) {
        DishWalk walk(
            graph, [&p](const RecipeLine& line) { return roundEven(line.netto * p.output1 / 100, 4); },
            [&](qint64, const RecipeLine& line, const ProductInfo& info, double weight, bool top) {
                const int k = AnalysisDigits(info.rule_okr);
                // With output1 200, a top line of netto 50 gives 100 g. A nested dish of netto 50
                // weighs 100, and its product of netto 20 gives 0.2 x 100 = 20 g. The nested
                // quotient is rounded before it is multiplied: netto 12.34 at 2 digits counts as
                // 0.12, so 12 g.
                const double plano = top ? roundEven(line.netto * p.output1 / 100, k)
                                         : roundEven(roundEven(line.netto / 100, k) * weight, k);
                result.push_back({ p.type, info.id, info.pname, plano, p.dname, p.shname, p.meal, p.tname, p.day });
            });
        walk.walk(p.dish, 0, true);
    }
    if (graph.failed())
        return std::nullopt;
    return result;
}

// Covers every planned day of the menu type; there is no limit to the analysed period.
std::optional<std::vector<ProductUse>> PlanProductUses(Database& db, RecipeGraph& graph, qint64 menuType)
{
    struct Planned {
        qint64 day, dish;
        bool served; // the dish has an output row for an active type of eaters of the menu type
    };
    std::vector<Planned> planned;
    // DISTINCT lets a dish planned at several meals of one day count once.
    const bool ok = Sql::forEachRow(db,
        QStringLiteral("SELECT DISTINCT pm.id_day, pm.id_card_recipes, EXISTS (SELECT 1 FROM output o "
                       "JOIN type_eating t ON t.id = o.id_type_eating WHERE o.id_card_recipe = pm.id_card_recipes "
                       "AND t.status <> 0 AND t.id_type_menu = d.id_type_menu) FROM plan_menu pm "
                       "JOIN days d ON d.id = pm.id_day JOIN card_recipes c ON c.id = pm.id_card_recipes "
                       "WHERE d.id_type_menu = ? ORDER BY pm.id_day, pm.id_card_recipes"),
        { menuType }, [&](const QSqlQuery& row) {
            planned.push_back({ row.value(0).toLongLong(), row.value(1).toLongLong(), row.value(2).toInt() != 0 });
        });
    if (!ok)
        return std::nullopt;

    std::vector<ProductUse> result;
    std::set<std::tuple<qint64, qint64, qint64, qint64>> seen;
    for (const Planned& p : planned) {
        DishWalk walk(
            graph, [](const RecipeLine&) { return 0.0; },
            [&](qint64 holder, const RecipeLine&, const ProductInfo& info, double, bool top) {
                // 0 says that the planned dish holds the product itself; otherwise this is the
                // planned dish through which the nested `holder` was reached.
                const qint64 cidpr = top ? 0 : p.dish;
                // A nested dish can be reached along several branches of one planned dish; only
                // the first occurrence of the same product, day, holder and planned dish is kept.
                if (!seen.insert({ info.id, p.day, holder, cidpr }).second)
                    return;
                result.push_back({ info.id, info.pname, p.day, holder, cidpr });
            });
        // A dish that is not served still reports its own products, but its nested dishes are not
        // followed.
        walk.walk(p.dish, 0, true, p.served);
    }
    if (graph.failed())
        return std::nullopt;
    return result;
}
