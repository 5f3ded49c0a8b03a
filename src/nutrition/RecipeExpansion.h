// The one expansion of dishes into products, through nested dishes at any depth, that every
// calculation needing products rather than dishes uses: the cost of a dish or a plan-menu, the
// menu-requirement, the automatic supplier order and the analysis of a day menu.
//
// A nested dish met while a dish is expanded for m grams gets netto x m / 100 grams; a product line
// of a dish expanded for m grams gives brutto x m / 100 grams gross and netto x m / 100 net. One
// object reads each recipe once and serves one operation. A dish that contains itself through
// nested dishes is reported once and its cycle is not followed; nothing is ever dropped silently.
#pragma once

#include "nutrition/RecipeGraph.h"

#include <QCollator>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

class Database;
struct WatchedTable;
class Prompt;

// A product line of ExpandCard: a product of the dish or of a dish nested in it at any depth.
struct ExpandedLine {
    qint64 recipeLineId = 0;
    qint64 id_product = 0;
    double bruttto = 0; // gross grams in the weight expanded, rounded to 2 decimals
    double nettto = 0; // net grams, rounded to 2 decimals
    std::optional<int> rule_okr;
    qint64 topDish = 0; // the dish the expansion started from
    qint64 holderDish = 0; // the dish whose recipe holds the line
};

// A product line of CardProducts, for one type of eaters and a number of portions. Nothing is rounded.
struct CardProductLine {
    QString pname;
    std::optional<int> rule_okr;
    qint64 id = 0; // the product
    double w = 0; // gross grams per portion
    std::optional<double> w1; // gross quantity in the product's unit for all portions
    double n = 0; // net grams per portion
    std::optional<double> n1; // net quantity in the unit for all portions
};

// The product sums of CardProducts, one per product, in the order of product names.
struct CardProductSum {
    std::optional<int> rule_okr;
    qint64 id = 0;
    double ww = 0;
    std::optional<double> ww1;
    double nn = 0;
    std::optional<double> nn1;
    QString pname;
};

struct CardProductsResult {
    std::vector<CardProductLine> lines;
    std::vector<CardProductSum> summary;
    // The dish's output for the type of eaters (its first in id order); 0 when it has none.
    double output = 0;
};

// A product line of PlanMenuProducts. Lines of nested dishes carry the nested dish as their dish
// and no rounding rule.
struct PlanMenuProductLine {
    qint64 id = 0; // the product
    double kol1 = 0; // gross grams per portion of the planned dish
    qint64 tid = 0; // the type of eaters
    qint64 id_card_recipes = 0; // the planned dish, or the nested dish whose recipe holds the line
    qint64 koltip = 0; // the number of eaters
    std::optional<int> rule_okr;
};

// A product line of AttendanceProducts. Lines of nested dishes carry the nested dish and no `brut`.
struct AttendanceProductLine {
    qint64 id = 0; // the product
    double kol1 = 0; // gross grams per portion
    double kol1N = 0; // net grams per portion
    qint64 tid = 0; // the type of eaters
    qint64 id_card_recipe = 0; // the dish of the day menu, or the nested dish holding the line
    std::optional<double> brut;
    qint64 quantity = 0; // eaters of the type at that dish of the day menu
};

// The portion in grams (output.output1) of every dish that has one for the type of eaters; the
// first output row of a dish counts. nullopt when the outputs cannot be read.
[[nodiscard]] std::optional<QHash<qint64, double>> DishPortions(Database& db, qint64 typeEating);
// The tables whose writes make DishPortions read again.
const QList<WatchedTable>& DishPortionTables();

class RecipeExpansion {
public:
    // Reads from the database; cycles are reported through `prompt` when given.
    RecipeExpansion(Database& db, Prompt* prompt);
    // Expands a graph built in memory: ExpandCard only (the other entry points read menus and give nullopt).
    explicit RecipeExpansion(RecipeGraph graph);
    // Expands a graph already read from the database.
    RecipeExpansion(Database& db, RecipeGraph graph);

    RecipeGraph& graph() { return m_graph; }

    // The product lines of `weight` grams of `dish`, with `topDish` carried on every line.
    // Each nested dish's weight is rounded to 2 decimals before it is expanded in its turn.
    // nullopt when the recipes cannot be read.
    [[nodiscard]] std::optional<std::vector<ExpandedLine>> ExpandCard(qint64 dish, double weight, qint64 topDish);
    // The same, appended to `out`; false when the recipes cannot be read. `containingDish`, when not
    // 0, is the dish whose line nests `dish`: the cycle guard counts it as already on the path.
    [[nodiscard]] bool ExpandCard(
        qint64 dish, double weight, qint64 topDish, std::vector<ExpandedLine>& out, qint64 containingDish = 0);

    // The walk of ExpandCard without its lines: `visit(holder, line, weight, product)` for every product
    // line met, where `weight` is the weight of the dish `holder` that holds the line (unrounded lines,
    // in ExpandCard's order). For callers that need a few values of very many lines.
    using ProductVisit
        = std::function<void(qint64 holder, const RecipeLine& line, double weight, const ProductInfo& product)>;
    [[nodiscard]] bool expandProducts(qint64 dish, double weight, qint64 containingDish, const ProductVisit& visit);
    // The same walk with every product line given as it is, its product not looked up (nor lines of
    // products that do not exist left out): for callers that look each product up once themselves.
    using LineVisit = std::function<void(qint64 holder, const RecipeLine& line, double weight)>;
    [[nodiscard]] bool expandLines(qint64 dish, double weight, qint64 containingDish, const LineVisit& visit);

    // The products of one portion of `dish` for the type of eaters, and for `portions` portions in
    // the products' units, with their sums per product.
    [[nodiscard]] std::optional<CardProductsResult> CardProducts(qint64 dish, qint64 typeEating, double portions);

    // The products of the dishes planned on the given days for the type of eaters (when it is on
    // allowance) and `eaters` eaters, one set per plan-menu row. Nested dishes are expanded only when
    // the type of eaters belongs to the type of menu `typeMenu`.
    [[nodiscard]] std::optional<std::vector<PlanMenuProductLine>> PlanMenuProducts(
        const QList<qint64>& days, qint64 typeEating, qint64 eaters, qint64 typeMenu);

    // The products of the dishes of a day menu for the eaters of one type (when it is on allowance)
    // at each dish: one set per dish line and number of eaters above 0.
    [[nodiscard]] std::optional<std::vector<AttendanceProductLine>> AttendanceProducts(
        qint64 dayMenu, qint64 typeEating);

private:
    // The one walk through nested dishes: `visit(dish, line, weight)` for every product line of `dish`,
    // then each nested dish in turn with the weight `nested(line, weight)` gives it. A nested dish
    // already on the path is reported as a cycle and not followed; with `existingOnly` a line naming a
    // dish that has no card is passed over.
    template <typename Weight, typename Nested, typename Visit>
    void walkNested(qint64 dish, const Weight& weight, const Nested& nested, const Visit& visit, bool existingOnly);
    // The walk of expandProducts and expandLines: `dish` entered for `weight` grams, `containingDish`
    // (when not 0) counted as already on the path.
    template <typename Visit>
    [[nodiscard]] bool walkFrom(qint64 dish, double weight, qint64 containingDish, const Visit& visit);
    // `visit(line, product)` for every line of `dish` that names a product that exists.
    template <typename Visit> void forOwnProducts(qint64 dish, const Visit& visit);
    // The products of the dishes nested in `dish` (one portion of `portion` grams), at any depth, each
    // with the weight of the dish that holds it: `visit(holder, line, weight)`.
    template <typename Visit> void walkNestedDishes(qint64 dish, double portion, const Visit& visit);
    // Enters a nested dish on the current path; a dish already on it is reported as a cycle.
    [[nodiscard]] bool enterNested(qint64 dish);

    Database* m_db = nullptr;
    RecipeGraph m_graph;
    DishPath m_path;
    // The order of product names, made once: a menu-requirement sorts the products of every dish.
    std::optional<QCollator> m_byName;
};
