/*
 * Turns dishes into product lines by walking recipes depth first and scaling each nested dish by
 * its line's net weight per 100 g. Recipes and products come from m_graph, which also remembers a
 * failed read; the walks do not stop at one, so each public method tests failed() after walking
 * and before it hands out a result. m_path holds the dishes of the current branch and stops
 * cycles, which needs every successful enter to be matched by a leave. The menu methods first read
 * portions and planned or served dishes, then walk each dish for its portion.
 */
#include "nutrition/RecipeExpansion.h"

#include "common/Rounding.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "sql/SqlRows.h"
#include "sql/TableChanges.h"

#include <QCollator>
#include <QLocale>
#include <QStringList>
#include <algorithm>
#include <map>

using Rounding::roundEven;

namespace {

// Bound placeholders for a list of values: "?, ?, ?".
QString placeholders(qsizetype count)
{
    // A count of 0 gives an empty text, which is why PlanMenuProducts returns early for an empty
    // list of days.
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(QStringLiteral(", "));
}

// Converts grams to the product's unit: 250 g with a koef of 1000 gives 0.25. The graph stores a
// koef of 0 as empty, so the test for an empty koef also rules out a division by zero.
std::optional<double> perUnit(double grams, const ProductInfo& product)
{
    if (!product.koef)
        return std::nullopt;
    return grams / *product.koef;
}

void addOptional(std::optional<double>& sum, const std::optional<double>& value)
{
    // As a query's sum: empty values are left out, and only a sum of nothing stays empty.
    if (value)
        sum = sum.value_or(0) + *value;
}

} // namespace

const QList<WatchedTable>& DishPortionTables()
{
    static const QList<WatchedTable> tables { { QStringLiteral("output"), {} } };
    return tables;
}

// The type of eaters is part of the name the result is kept under, so the portions of different
// types do not replace each other.
std::optional<QHash<qint64, double>> DishPortions(Database& db, qint64 typeEating)
{
    // Every plan-menu cost and product list reads them, and they change far less often than the plan.
    const QString name = QStringLiteral("dishPortions:%1").arg(typeEating);
    return TableChanges::keptOrRead<QHash<qint64, double>>(
        db, name, DishPortionTables(), [&]() -> std::optional<QHash<qint64, double>> {
            QHash<qint64, double> portions;
            const bool read = Sql::forEachRawRow(db,
                QStringLiteral("SELECT id_card_recipe, output1 FROM output WHERE id_type_eating = ? ORDER BY id"),
                { typeEating }, [&](const Sql::RowReader& row) {
                    // Rows come in id order and only the first of a dish is taken, which matches
                    // the LIMIT 1 query of CardProducts.
                    const qint64 dish = row.int64(0);
                    if (!portions.contains(dish))
                        portions.insert(dish, row.real(1));
                });
            if (!read)
                return std::nullopt;
            return portions;
        });
}

RecipeExpansion::RecipeExpansion(Database& db, Prompt* prompt)
    : m_db(&db)
    , m_graph(db, prompt)
{
}

RecipeExpansion::RecipeExpansion(RecipeGraph graph)
    : m_graph(std::move(graph))
{
}

RecipeExpansion::RecipeExpansion(Database& db, RecipeGraph graph)
    : m_db(&db)
    , m_graph(std::move(graph))
{
}

// Only a true result puts the dish on the path, so the caller must call leave after true and must
// not after false.
bool RecipeExpansion::enterNested(qint64 dish)
{
    if (m_path.enter(dish))
        return true;
    m_graph.reportCycle(dish);
    return false;
}

// The dish must already be on the path when this is called; the caller enters and leaves it.
// Weight is a template parameter because CardProducts carries a pair of weights through the same
// walk.
template <typename Weight, typename Nested, typename Visit>
void RecipeExpansion::walkNested(
    qint64 dish, const Weight& weight, const Nested& nested, const Visit& visit, bool existingOnly)
{
    // This reference is held across the recursion, which can make the graph read further dishes,
    // so the graph must not move its stored entries when it adds one.
    const QList<RecipeLine>& lines = m_graph.lines(dish);
    // The dish's own products are all visited before any nested dish, whatever the order of the
    // lines in the recipe; the order of the result lines rests on this.
    for (const RecipeLine& line : lines)
        if (!line.nested)
            visit(dish, line, weight);
    for (const RecipeLine& line : lines) {
        // enterNested stands last because it changes the path: a line passed over by an earlier
        // test must leave nothing on it. Without existingOnly, a dish that has no card is still
        // entered and any lines stored under it are visited.
        if (!line.nested || (existingOnly && !m_graph.dishExists(line.target)) || !enterNested(line.target))
            continue;
        walkNested(line.target, nested(line, weight), nested, visit, existingOnly);
        // Leaving here lets the same dish occur again in a sibling branch; only a dish nested
        // inside itself counts as a cycle.
        m_path.leave(line.target);
    }
}

namespace {

// The weight of a nested dish: its line's net weight per 100 g of the dish that holds it.
double nestedNet(const RecipeLine& line, double weight)
{
    // A line of 40 g net in a dish expanded for 150 g gives 60 g of the nested dish.
    return line.netto * weight / 100;
}

} // namespace

// Lines naming an unknown product are skipped silently. Nested lines are left to the walks, so
// m_path is not touched here.
template <typename Visit> void RecipeExpansion::forOwnProducts(qint64 dish, const Visit& visit)
{
    for (const RecipeLine& line : m_graph.lines(dish)) {
        if (const ProductInfo* product = line.nested ? nullptr : m_graph.product(line.target))
            visit(line, *product);
    }
}

// The dish's own product lines are not visited; callers get them from forOwnProducts. Weights stay
// unrounded, and products are not looked up, so a line whose product does not exist still reaches
// `visit`.
template <typename Visit> void RecipeExpansion::walkNestedDishes(qint64 dish, double portion, const Visit& visit)
{
    // With the starting dish on the path, a nested dish that leads back to it is reported as a
    // cycle.
    static_cast<void>(m_path.enter(dish)); // the first dish of an empty path
    for (const RecipeLine& line : m_graph.lines(dish)) {
        if (!line.nested || !enterNested(line.target))
            continue;
        walkNested(line.target, nestedNet(line, portion), nestedNet, visit, false);
        m_path.leave(line.target);
    }
    m_path.leave(dish);
}

std::optional<std::vector<ExpandedLine>> RecipeExpansion::ExpandCard(qint64 dish, double weight, qint64 topDish)
{
    std::vector<ExpandedLine> out;
    // Lines gathered before a failed read are dropped here, whereas the overload that appends
    // leaves them in `out`.
    if (!ExpandCard(dish, weight, topDish, out))
        return std::nullopt;
    return out;
}

bool RecipeExpansion::ExpandCard(
    qint64 dish, double weight, qint64 topDish, std::vector<ExpandedLine>& out, qint64 containingDish)
{
    return expandProducts(
        dish, weight, containingDish, [&](qint64 holder, const RecipeLine& line, double w, const ProductInfo& product) {
            // Only the stored values are rounded: 25 g gross per 100 g in a weight of 150.5 g is
            // 37.625, kept as 37.62 because halves go to the even digit.
            out.push_back({ line.id, line.target, roundEven(line.brutto * w / 100, 2),
                roundEven(line.netto * w / 100, 2), product.rule_okr, topDish, holder });
        });
}

// Rounding the nested weight at each level affects everything below it: 12.5 g net in 130.5 g is
// 16.3125, and the nested dish is expanded for 16.31 g. CardProducts and the menu methods do not
// round here, so their figures can differ slightly.
template <typename Visit>
bool RecipeExpansion::walkFrom(qint64 dish, double weight, qint64 containingDish, const Visit& visit)
{
    // `entered` is true only if this call added the containing dish, so one that was already on
    // the path is not removed at the end.
    const bool entered = containingDish != 0 && m_path.enter(containingDish);
    // If `dish` is already on the path, the cycle is reported and nothing is visited, yet the
    // result is still true unless a read failed.
    if (enterNested(dish)) {
        // Each nested dish's weight is rounded before it is expanded in its turn.
        walkNested(
            dish, weight, [](const RecipeLine& line, double w) { return roundEven(nestedNet(line, w), 2); }, visit,
            true);
        m_path.leave(dish);
    }
    if (entered)
        m_path.leave(containingDish);
    return !m_graph.failed();
}

bool RecipeExpansion::expandProducts(qint64 dish, double weight, qint64 containingDish, const ProductVisit& visit)
{
    return walkFrom(dish, weight, containingDish, [&](qint64 holder, const RecipeLine& line, double w) {
        if (const ProductInfo* product = m_graph.product(line.target))
            visit(holder, line, w, *product);
    });
}

// Does not ask the graph for any product, so a graph that loads its products on demand does not
// read them for this walk.
bool RecipeExpansion::expandLines(qint64 dish, double weight, qint64 containingDish, const LineVisit& visit)
{
    return walkFrom(dish, weight, containingDish, visit);
}

// A dish without an output row gives an empty result with output 0; nullopt is kept for failed
// reads and for an object without a database.
std::optional<CardProductsResult> RecipeExpansion::CardProducts(qint64 dish, qint64 typeEating, double portions)
{
    CardProductsResult result;
    if (!m_db)
        return std::nullopt;
    // Kept prepared: a menu-requirement asks it for every dish and type of eaters.
    std::optional<double> output;
    if (!Sql::forEachRawRow(*m_db,
            QStringLiteral("SELECT output1 FROM output WHERE id_card_recipe = ? AND "
                           "id_type_eating = ? ORDER BY id LIMIT 1"),
            { dish, typeEating }, [&](const Sql::RowReader& row) { output = row.real(0); }))
        return std::nullopt;
    if (output) {
        const double portion = *output;
        result.output = portion;
        static_cast<void>(m_path.enter(dish)); // the first dish of an empty path
        forOwnProducts(dish, [&](const RecipeLine& line, const ProductInfo& product) {
            // A product without a unit gets no line at all, while one whose unit has no koef keeps
            // its grams and leaves the unit quantities empty.
            if (!product.hasUnit)
                return;
            // For 60 g gross in a 200 g portion this is 120 g; for 10 portions and a koef of 1000,
            // the quantity in units is 1.2.
            const double gross = line.brutto * portion / 100;
            const double net = line.netto * portion / 100;
            result.lines.push_back({ product.pname, product.rule_okr, product.id, gross,
                perUnit(gross * portions, product), net, perUnit(net * portions, product) });
        });
        for (const RecipeLine& line : m_graph.lines(dish)) {
            if (!line.nested || !m_graph.dishExists(line.target) || !enterNested(line.target))
                continue;
            // Per portion and for all portions, each scaled through the nesting on its own.
            using Weights = std::pair<double, double>;
            // With 40 g net, a portion of 200 g and 25 portions, the pair starts as 80 g and 2000
            // g. The first weight gives the grams per portion, the second only the quantities in
            // units.
            const double perPortion = line.netto * portion / 100;
            walkNested(
                line.target, Weights { perPortion, perPortion * portions },
                [](const RecipeLine& nested, const Weights& w) {
                    return Weights { nestedNet(nested, w.first), nestedNet(nested, w.second) };
                },
                [&](qint64, const RecipeLine& product, const Weights& w) {
                    const ProductInfo* info = m_graph.product(product.target);
                    if (!info || !info->hasUnit)
                        return;
                    result.lines.push_back({ info->pname, info->rule_okr, info->id, product.brutto * w.first / 100,
                        perUnit(product.brutto * w.second / 100, *info), product.netto * w.first / 100,
                        perUnit(product.netto * w.second / 100, *info) });
                },
                false);
            m_path.leave(line.target);
        }
        m_path.leave(dish);
    }
    if (m_graph.failed())
        return std::nullopt;

    // Sums per product, in the order of product names.
    std::map<qint64, CardProductSum> sums;
    // A product used by the dish itself and by its nested dishes ends up in one sum. The sums in
    // units stay empty only when none of its lines has a value.
    for (const CardProductLine& line : result.lines) {
        CardProductSum& s = sums[line.id];
        s.id = line.id;
        s.pname = line.pname;
        s.rule_okr = line.rule_okr;
        s.ww += line.w;
        addOptional(s.ww1, line.w1);
        s.nn += line.n;
        addOptional(s.nn1, line.n1);
    }
    // The map hands the sums over in order of product id, and the stable sort below keeps that
    // order among names that compare equal.
    for (auto& [id, s] : sums)
        result.summary.push_back(std::move(s));
    if (!m_byName) {
        m_byName.emplace(QLocale(QLocale::Russian, QLocale::Russia));
        m_byName->setCaseSensitivity(Qt::CaseInsensitive);
        // Digits in names are compared as numbers, so a name ending in 2 comes before the same
        // name ending in 10.
        m_byName->setNumericMode(true);
    }
    const QCollator& collator = *m_byName;
    std::stable_sort(result.summary.begin(), result.summary.end(),
        [&](const CardProductSum& a, const CardProductSum& b) { return collator(a.pname, b.pname); });
    return result;
}

// `eaters` is only copied to the lines; the quantities stay per portion and the caller has to
// multiply them.
std::optional<std::vector<PlanMenuProductLine>> RecipeExpansion::PlanMenuProducts(
    const QList<qint64>& days, qint64 typeEating, qint64 eaters, qint64 typeMenu)
{
    std::vector<PlanMenuProductLine> out;
    if (!m_db)
        return std::nullopt;
    if (days.isEmpty())
        return out;
    const LookupResult eatersType = LookupValue(m_db,
        QStringLiteral("SELECT id_type_menu FROM type_eating WHERE id = ? AND ifnull(status, 0) <> 0"),
        QStringLiteral("id_type_menu"), { typeEating });
    if (eatersType.failed())
        return std::nullopt;
    // No row means that the type of eaters is unknown or has a status of 0 or empty: a valid
    // answer without products, unlike the failed read above.
    if (eatersType.noRow())
        return out;
    // A type of eaters with an empty id_type_menu matches no type of menu, so its nested dishes
    // are not expanded.
    const bool expandNested = eatersType.hasValue() && eatersType.value().toLongLong() == typeMenu;
    const auto portions = DishPortions(*m_db, typeEating);
    if (!portions)
        return std::nullopt;
    QVariantList params;
    for (qint64 day : days)
        params.append(day);
    auto rows = Sql::select(*m_db,
        QStringLiteral("SELECT id_card_recipes FROM plan_menu WHERE id_day IN (%1) ORDER BY id")
            .arg(placeholders(days.size())),
        params);
    if (!rows)
        return std::nullopt;
    struct PlanRow {
        qint64 dish;
        double portion;
        bool expandNested;
    };
    std::vector<PlanRow> planRows;
    const bool read = Sql::forEachRow(*rows, [&](const QSqlQuery& row) {
        const qint64 dish = row.value(0).toLongLong();
        const auto portion = portions->constFind(dish);
        // A dish without a portion for this type of eaters is left out. A dish planned twice has
        // two rows here and so gives two sets of lines.
        if (portion != portions->constEnd())
            planRows.push_back({ dish, *portion, expandNested });
    });
    if (!read)
        return std::nullopt;
    // The planned dishes' own products first, then the products of their nested dishes.
    for (const PlanRow& row : planRows)
        forOwnProducts(row.dish, [&](const RecipeLine& line, const ProductInfo& product) {
            out.push_back(
                { product.id, line.brutto * row.portion / 100, typeEating, row.dish, eaters, product.rule_okr });
        });
    // The product is not looked up here, so the line has no rounding rule and is kept even if the
    // product does not exist. Its dish is the nested one that holds it, not the planned one.
    for (const PlanRow& row : planRows) {
        if (row.expandNested)
            walkNestedDishes(row.dish, row.portion, [&](qint64 holder, const RecipeLine& product, double w) {
                out.push_back({ product.target, product.brutto * w / 100, typeEating, holder, eaters, std::nullopt });
            });
    }
    if (m_graph.failed())
        return std::nullopt;
    return out;
}

std::optional<std::vector<AttendanceProductLine>> RecipeExpansion::AttendanceProducts(qint64 dayMenu, qint64 typeEating)
{
    if (!m_db)
        return std::nullopt;
    const auto portions = DishPortions(*m_db, typeEating);
    if (!portions)
        return std::nullopt;
    // The status test is part of the join, so a type of eaters that is not on allowance simply
    // yields no rows and the result is empty, not nullopt.
    auto rows = Sql::select(*m_db,
        QStringLiteral("SELECT dmp.id_card_recipe, qe.quantity FROM quantity_eating AS qe "
                       "JOIN day_menu_point AS dmp ON dmp.id = qe.id_day_menu_point "
                       "JOIN type_eating AS t ON t.id = qe.id_type_eating AND ifnull(t.status, 0) <> 0 "
                       "WHERE qe.quantity > 0 AND dmp.id_day_menu = ? AND qe.id_type_eating = ? ORDER BY qe.id"),
        { dayMenu, typeEating });
    if (!rows)
        return std::nullopt;
    struct ServedRow {
        qint64 dish;
        double portion;
        qint64 eaters;
    };
    std::vector<ServedRow> served;
    const bool read = Sql::forEachRow(*rows, [&](const QSqlQuery& row) {
        const qint64 dish = row.value(0).toLongLong();
        const auto portion = portions->constFind(dish);
        if (portion != portions->constEnd())
            served.push_back({ dish, *portion, row.value(1).toLongLong() });
    });
    if (!read)
        return std::nullopt;
    std::vector<AttendanceProductLine> out;
    // The own products of all served dishes come before any nested ones. Here the gross weight is
    // stored twice, as kol1 and as brut; the number of eaters is carried along, not multiplied in.
    for (const ServedRow& row : served)
        forOwnProducts(row.dish, [&](const RecipeLine& line, const ProductInfo& product) {
            const double gross = line.brutto * row.portion / 100;
            out.push_back(
                { product.id, gross, line.netto * row.portion / 100, typeEating, row.dish, gross, row.eaters });
        });
    // brut stays empty for these lines, so adding it up counts only products taken directly from
    // the served dishes, while kol1 covers both kinds.
    for (const ServedRow& row : served)
        walkNestedDishes(row.dish, row.portion, [&](qint64 holder, const RecipeLine& product, double w) {
            out.push_back({ product.target, product.brutto * w / 100, product.netto * w / 100, typeEating, holder,
                std::nullopt, row.eaters });
        });
    if (m_graph.failed())
        return std::nullopt;
    return out;
}
