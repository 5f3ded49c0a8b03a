/*
 * Gathers a menu type's plan-menu from the database into one in-memory PlanMenuPrint, and answers
 * follow-up questions about averages, norm groups and planned dishes. ReadPlanMenuPrint first
 * reads the days, the types of eaters and the planned rows, then expands each distinct portion
 * into products, prices those products if asked, and only then adds up meals, days and averages.
 * Norm groups come last because they need the products already placed on the days. Positions in
 * the lists of types and days link these stages, so those lists must not be reordered midway. A
 * failed read gives nullopt, not a partial result. The averaging functions work on the finished
 * structure without touching the database, while PlannedDishes runs its own query.
 */
#include "planmenu/PlanMenuPrint.h"

#include "common/Prompt.h"
#include "common/Rounding.h"
#include "money/Money.h"
#include "nutrition/CalculationPrices.h"
#include "nutrition/RecipeExpansion.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/MenuTypeComposition.h"
#include "sql/Sql.h"

#include <QSet>
#include <QSqlQuery>
#include <algorithm>
#include <map>

using namespace Qt::StringLiterals;

namespace {

// The rounding for grams, nutrients and energy; money goes through RoundToKopeck instead.
double r2(double x)
{
    return Rounding::roundEven(x, 2);
}

// A planned dish as read, for one type of eaters.
struct PlannedRow {
    // Ids of the type of eaters, the day and the meal or category; they are turned into list
    // positions only when the totals are built.
    qint64 type = 0;
    qint64 day = 0;
    qint64 group = 0;
    QString groupName;
    qint64 dish = 0;
    QString name;
    QString recipeNumber;
    // Grams of one portion for this type of eaters; the nutrients below are per 100 g of the dish.
    double output = 0;
    double protein = 0, fat = 0, carbohyd = 0, calories = 0;
    // A percentage on the cost of the raw products, 20 meaning a fifth more.
    double markup = 0;
};

// The products of one portion, by product: gross and net grams, each summed over the expanded lines.
struct PortionProducts {
    QMap<qint64, double> gross;
    QMap<qint64, double> net;
};

using PortionKey = std::pair<qint64, double>;

} // namespace

// Rounding after each addition keeps binary noise out of running totals: 0.1 + 0.2 is stored as
// 0.3, not 0.30000000000000004. Operands that are already rounded therefore add up exactly as they
// do on paper.
PrintedFigures& PrintedFigures::operator+=(const PrintedFigures& other)
{
    output = r2(output + other.output);
    protein = r2(protein + other.protein);
    fat = r2(fat + other.fat);
    carbohyd = r2(carbohyd + other.carbohyd);
    calories = r2(calories + other.calories);
    price = RoundToKopeck(price + other.price);
    return *this;
}

// Zero or negative days give all zeros instead of a division by zero. Each figure is rounded by
// itself, so an output of 100 over 3 days becomes 33.33.
PrintedFigures PrintedFigures::averagedOver(int days) const
{
    PrintedFigures a;
    if (days <= 0)
        return a;
    const double n = days;
    a.output = r2(output / n);
    a.protein = r2(protein / n);
    a.fat = r2(fat / n);
    a.carbohyd = r2(carbohyd / n);
    a.calories = r2(calories / n);
    a.price = RoundToKopeck(price / n);
    return a;
}

std::optional<PlanMenuPrint> ReadPlanMenuPrint(
    Session& session, qint64 menuType, const std::optional<CalculationCosting>& costing)
{
    Database* db = session.db();
    if (!db)
        return std::nullopt;
    PlanMenuPrint out;
    // Records that pricing was asked for, not that any price was found; a priced result may still
    // lack prices for some products.
    out.priced = costing.has_value();
    // Tells a menu type that does not exist from a query that failed; both end in nullopt, but a
    // missing row is no error to forEachRow.
    bool menuFound = false;
    if (!Sql::forEachRow(*db, u"SELECT ifnull(tname, ''), ifnull(sezon, 0) FROM type_menu WHERE id = ?"_s, { menuType },
            [&](const QSqlQuery& q) {
                menuFound = true;
                out.menuName = q.value(0).toString();
                // The seasons of the menu types' list, a code past them standing for the last.
                static const char16_t* const seasons[] = { u"Осенне-зимний", u"Весенне-летний", u"Весенний", u"Летний",
                    u"Зимний", u"Осенний", u"Зимне-весенний", u"Летне-осенний" };
                // Codes start at 1, so 1 takes the first name and 9 is cut to 8 and takes the
                // last. Zero, which also stands for NULL here, or a negative code leaves the
                // season empty.
                const int season = q.value(1).toInt();
                if (season > 0)
                    out.season = QString::fromUtf16(seasons[std::min(season, 8) - 1]);
            })
        || !menuFound)
        return std::nullopt;
    const std::optional<MenuComposition> composition = ReadMenuComposition(db, menuType);
    if (!composition)
        return std::nullopt;
    // The printout lays out by meals whatever is not by dish categories.
    out.status = *composition == MenuComposition::ByDishCategories ? MenuComposition::ByDishCategories
                                                                   : MenuComposition::ByMeals;
    const bool byMeals = out.status == MenuComposition::ByMeals;

    // The order of this list fixes the position of a day in every type of eaters; dayAt relies on
    // it further down.
    QList<std::pair<qint64, QString>> days;
    if (!Sql::forEachRow(*db, u"SELECT id, ifnull(dname, '') FROM days WHERE id_type_menu = ? ORDER BY id"_s,
            { menuType }, [&](const QSqlQuery& q) {
                days.append({ q.value(0).toLongLong(), q.value(1).toString() });
            }))
        return std::nullopt;
    // NAMES is not one of the database engine's built-in collations, so the connection has to
    // provide it. The id settles the order of equal short names.
    if (!Sql::forEachRow(*db,
            u"SELECT id, ifnull(ename, ''), ifnull(shname, '') FROM type_eating WHERE id_type_menu = ? AND status <> 0 "
            u"ORDER BY shname COLLATE NAMES, id"_s,
            { menuType }, [&](const QSqlQuery& q) {
                PrintedEaters t;
                t.id = q.value(0).toLongLong();
                t.name = q.value(1).toString();
                t.shortName = q.value(2).toString();
                // Each type gets the full cycle, even days on which nothing is planned for it, so
                // one day index fits all types and empty days still count in the averages.
                for (const auto& [id, name] : days) {
                    PrintedDay d;
                    d.id = id;
                    d.name = name;
                    t.days.append(d);
                }
                out.types.append(t);
            }))
        return std::nullopt;

    // Every planned dish with its output for each active type of eaters of the menu type; the group is
    // the meal of the row, or the dish's category for a plan-menu by categories.
    QList<PlannedRow> rows;
    // Both variants supply exactly two columns, an id and a name, so the column numbers read below
    // hold for either layout.
    const QString group = byMeals ? u"pl.id_eating, ifnull(e.ename, '')"_s : u"c.id_type_meal, ifnull(m.tname, '')"_s;
    // The inner join to output gives one row per planned dish and type of eaters, and drops a dish
    // for a type it has no output for. The left joins keep a dish whose meal or category is
    // missing. Ordering by the plan row keeps the dishes of a meal in planned order.
    if (!Sql::forEachRow(*db,
            u"SELECT o.id_type_eating, pl.id_day, "_s + group
                + u", c.id, ifnull(c.cname, ''), trim(ifnull(c.number, '') || CASE WHEN trim(ifnull(c.numrec, '')) <> "
                  u"'' "
                  u"THEN ' (' || trim(c.numrec) || ')' ELSE '' END), ifnull(o.output1, 0), ifnull(c.protein, 0), "
                  u"ifnull(c.fat, 0), ifnull(c.carbohyd, 0), ifnull(c.calories, 0), ifnull(c.nacenka, 0) "
                  u"FROM plan_menu AS pl JOIN days AS d ON d.id = pl.id_day "
                  u"JOIN card_recipes AS c ON c.id = pl.id_card_recipes "
                  u"JOIN output AS o ON o.id_card_recipe = c.id JOIN type_eating AS t ON t.id = o.id_type_eating "
                  u"LEFT JOIN eating AS e ON e.id = pl.id_eating LEFT JOIN type_meal AS m ON m.id = c.id_type_meal "
                  u"WHERE d.id_type_menu = ? AND t.id_type_menu = d.id_type_menu AND t.status <> 0 "
                  u"ORDER BY pl.id, o.id"_s,
            { menuType }, [&](const QSqlQuery& q) {
                PlannedRow r;
                r.type = q.value(0).toLongLong();
                r.day = q.value(1).toLongLong();
                // A NULL id reads as 0, so dishes without a meal or category gather in one unnamed
                // group that sorts ahead of positive ids.
                r.group = q.value(2).toLongLong();
                r.groupName = q.value(3).toString();
                r.dish = q.value(4).toLongLong();
                r.name = q.value(5).toString();
                r.recipeNumber = q.value(6).toString().trimmed();
                r.output = q.value(7).toDouble();
                r.protein = q.value(8).toDouble();
                r.fat = q.value(9).toDouble();
                r.carbohyd = q.value(10).toDouble();
                r.calories = q.value(11).toDouble();
                r.markup = q.value(12).toDouble();
                rows.append(r);
            }))
        return std::nullopt;

    // The products of each portion, expanded once for each dish and output.
    Prompt* prompt = session.prompt;
    RecipeExpansion expansion(*db, prompt);
    // The same dish at another output is another portion. Comparing the output as an exact double
    // works because both the storing and the later lookup use the value held in the same row.
    std::map<PortionKey, PortionProducts> portions;
    QSet<qint64> products;
    int done = 0;
    for (const PlannedRow& r : rows) {
        // Counted before the check for a known portion, so the progress reaches the full number of
        // rows even when many repeat.
        if (prompt)
            prompt->progress(++done, static_cast<int>(rows.size()));
        const PortionKey key { r.dish, r.output };
        if (portions.count(key))
            continue;
        const auto lines = expansion.ExpandCard(r.dish, r.output, r.dish);
        if (!lines) {
            // The progress is reset on this early exit too, as it is after the loop.
            if (prompt)
                prompt->progress(0, 0);
            return std::nullopt;
        }
        PortionProducts p;
        for (const ExpandedLine& l : *lines) {
            // A product may come from several nested dishes, so its lines are summed rather than
            // overwritten.
            p.gross[l.id_product] += l.bruttto;
            p.net[l.id_product] += l.nettto;
            products.insert(l.id_product);
        }
        portions.emplace(key, p);
    }
    if (prompt)
        prompt->progress(0, 0);
    // A product the graph does not know still gets an entry, with an empty name.
    for (const qint64 product : products) {
        const ProductInfo* info = expansion.graph().product(product);
        out.productNames.insert(product, info ? info->pname : QString());
    }

    std::optional<CalculationPrices> prices;
    if (costing) {
        // Has to follow the expansion, since the set of products is complete only then.
        prices = CalculationPrices::load(*db, *costing, products);
        if (!prices)
            return std::nullopt;
        out.pricingLine = CalculationPricingLine(*db, *costing);
        // A product without a price gets no entry at all; the absence is what marks a cost as
        // incomplete, where a zero would pass for a real price.
        for (const qint64 product : products)
            if (const auto price = prices->perGram(product, expansion.graph().product(product)))
                out.perGram.insert(product, *price);
    }
    // A portion priced as the calculation card: each product line at its price, the raw set's cost and the
    // dish's markup on it.
    const auto portionPrice = [&](const PortionProducts& p, double markup) {
        // Grams are rounded before they are multiplied, so a line can be checked from its printed
        // weight. With 100 g at 0.05 and 50 g at 0.20 the raw set costs 5 + 10 = 15, and a markup
        // of 20 makes it 18.00. Unpriced products add nothing.
        MoneyTotal total;
        for (auto it = p.gross.cbegin(); it != p.gross.cend(); ++it)
            if (out.perGram.contains(it.key()))
                total.add(r2(it.value()) * out.perGram.value(it.key()));
        return RoundToKopeck(total.value() * (1 + markup / 100));
    };

    QHash<qint64, int> typeAt;
    for (int i = 0; i < out.types.size(); ++i)
        typeAt.insert(out.types.at(i).id, i);
    QHash<qint64, int> dayAt;
    for (int i = 0; i < days.size(); ++i)
        dayAt.insert(days.at(i).first, i);
    // The meals of each type and day by their id, so that they come in the order of their ids.
    QHash<std::pair<int, int>, QMap<qint64, PrintedMeal>> meals;
    for (const PlannedRow& r : rows) {
        // Both positions index lists below, and value() would return 0 for an unknown id, putting
        // the dish under the first type or day.
        if (!typeAt.contains(r.type) || !dayAt.contains(r.day))
            continue;
        const std::pair<int, int> at { typeAt.value(r.type), dayAt.value(r.day) };
        PrintedMeal& meal = meals[at][r.group];
        meal.id = r.group;
        meal.name = r.groupName;
        PrintedDish dish;
        dish.dish = r.dish;
        dish.name = r.name;
        dish.recipeNumber = r.recipeNumber;
        dish.figures.output = r.output;
        // The card's values are per 100 g: 150 g of a dish with 8.2 g of protein gives 12.3 g.
        dish.figures.protein = r2(r.output * r.protein / 100);
        dish.figures.fat = r2(r.output * r.fat / 100);
        dish.figures.carbohyd = r2(r.output * r.carbohyd / 100);
        dish.figures.calories = r2(r.output * r.calories / 100);
        // The key is present for each row, because the expansion loop either stored it or left the
        // function.
        const PortionProducts& p = portions.at({ r.dish, r.output });
        dish.products = p.gross.keys();
        if (out.priced)
            dish.figures.price = portionPrice(p, r.markup);
        meal.dishes.append(dish);
        // Adds the figures after their rounding and pricing, so this must stay below those steps.
        meal.total += dish.figures;
        PrintedDay& day = out.types[at.first].days[at.second];
        // Day amounts build up unrounded here and are rounded once after the last dish. A dish
        // planned twice on a day counts twice.
        for (auto it = p.gross.cbegin(); it != p.gross.cend(); ++it)
            day.products[it.key()].gross += it.value();
        for (auto it = p.net.cbegin(); it != p.net.cend(); ++it)
            day.products[it.key()].net += it.value();
    }
    for (int t = 0; t < out.types.size(); ++t) {
        PrintedEaters& type = out.types[t];
        PrintedFigures sum;
        for (int d = 0; d < type.days.size(); ++d) {
            PrintedDay& day = type.days[d];
            // The map yields the meals by ascending id, whatever order the rows came in.
            for (const PrintedMeal& meal : meals.value({ t, d })) {
                day.meals.append(meal);
                day.total += meal.total;
            }
            // The cost of the raw products from the day's summed gross weights, without any dish's
            // markup; it therefore need not equal the price in the day's total.
            MoneyTotal cost;
            for (auto it = day.products.begin(); it != day.products.end(); ++it) {
                // Rounding waits for the full sum: three portions with 0.004 g each give 0.012 and
                // print as 0.01, while rounding each first would give 0. The cost below uses the
                // rounded weight.
                it->gross = r2(it->gross);
                it->net = r2(it->net);
                if (out.perGram.contains(it.key()))
                    cost.add(it->gross * out.perGram.value(it.key()));
            }
            day.productCost = RoundToKopeck(cost.value());
            sum += day.total;
        }
        type.average = sum.averagedOver(static_cast<int>(type.days.size()));
    }

    // The norm groups of each type: the groups in the order of their first norm row, a product in its
    // first group; the products eaten without a norm row last.
    QHash<qint64, QSet<qint64>> grouped;
    // The query takes the norms of all menu types; the callback drops rows for types of eaters
    // that are not in this printout.
    if (!Sql::forEachRow(*db, u"SELECT id_type_eating, ifnull(gname, ''), norm, id_product FROM norms ORDER BY id"_s,
            {}, [&](const QSqlQuery& q) {
                const qint64 type = q.value(0).toLongLong();
                if (!typeAt.contains(type))
                    return;
                QList<PrintedNormGroup>& groups = out.types[typeAt.value(type)].groups;
                const QString name = q.value(1).toString().trimmed();
                auto it = std::find_if(
                    groups.begin(), groups.end(), [&](const PrintedNormGroup& g) { return g.name == name; });
                if (it == groups.end()) {
                    PrintedNormGroup g;
                    g.name = name;
                    // Only the row that creates the group can set its norm; later rows of the same
                    // name just add products. NULL, zero or a negative number leaves it unset,
                    // which also spares the callers a division by zero.
                    if (!q.value(2).isNull() && q.value(2).toDouble() > 0)
                        g.norm = q.value(2).toDouble();
                    groups.append(g);
                    // Appending may move the list's storage, so the iterator is taken anew.
                    it = groups.end() - 1;
                }
                const qint64 product = q.value(3).toLongLong();
                // Keeping a product in a single group prevents its grams from counting towards two
                // norms of the same type.
                if (!grouped[type].contains(product)) {
                    grouped[type].insert(product);
                    it->products.append(product);
                }
            }))
        return std::nullopt;
    for (PrintedEaters& type : out.types) {
        PrintedNormGroup rest;
        rest.name = u"Продукция без нормы"_s;
        // Walks all days, so a product eaten on several of them is checked against the group
        // itself to enter it once.
        for (const PrintedDay& day : type.days)
            for (auto it = day.products.cbegin(); it != day.products.cend(); ++it)
                if (!grouped.value(type.id).contains(it.key()) && !rest.products.contains(it.key()))
                    rest.products.append(it.key());
        // The id breaks ties between equal names, which keeps the order the same from one printing
        // to the next.
        std::sort(rest.products.begin(), rest.products.end(), [&](qint64 a, qint64 b) {
            return std::pair(out.productNames.value(a).toLower(), a)
                < std::pair(out.productNames.value(b).toLower(), b);
        });
        if (!rest.products.isEmpty())
            type.groups.append(rest);
    }
    return out;
}

// A day without the product adds 0 but still counts: 10 g on one day out of four gives 2.5.
double AverageAmount(const PrintedEaters& type, qint64 product, bool gross)
{
    if (type.days.isEmpty())
        return 0;
    double sum = 0;
    for (const PrintedDay& day : type.days)
        sum += gross ? day.products.value(product).gross : day.products.value(product).net;
    return r2(sum / static_cast<double>(type.days.size()));
}

double AverageProductCost(const PrintedEaters& type)
{
    if (type.days.isEmpty())
        return 0;
    double sum = 0;
    for (const PrintedDay& day : type.days)
        sum += day.productCost;
    return RoundToKopeck(sum / static_cast<double>(type.days.size()));
}

// Sums the rounded net weights of the day; products of the group not eaten that day add 0.
double GroupNet(const PrintedDay& day, const PrintedNormGroup& group)
{
    double sum = 0;
    for (const qint64 product : group.products)
        sum += day.products.value(product).net;
    return r2(sum);
}

// Averages the group's daily sums, not its products' averages, which could differ. Two products of
// 0.01 g each on one day out of three average 0.00 apiece, yet the group gives 0.02 / 3, or 0.01.
double AverageGroupNet(const PrintedEaters& type, const PrintedNormGroup& group)
{
    if (type.days.isEmpty())
        return 0;
    double sum = 0;
    for (const PrintedDay& day : type.days)
        sum += GroupNet(day, group);
    return r2(sum / static_cast<double>(type.days.size()));
}

// Takes dishes straight from the plan, whether or not they have an output for some type of eaters.
// A day of 0 or less means the whole cycle.
std::optional<QList<qint64>> PlannedDishes(Session& session, qint64 menuType, qint64 day)
{
    Database* db = session.db();
    if (!db)
        return std::nullopt;
    QList<qint64> dishes;
    QVariantList params { menuType };
    QString sql = u"SELECT pl.id_card_recipes FROM plan_menu AS pl JOIN days AS d ON d.id = pl.id_day "
                  u"WHERE d.id_type_menu = ? AND pl.id_card_recipes IS NOT NULL"_s;
    if (day > 0) {
        // The placeholder and its parameter are added together, after the menu type, because they
        // are bound by position.
        sql += u" AND pl.id_day = ?"_s;
        params << day;
    }
    // Grouping removes repeats and the smallest plan id keeps the first appearance: dishes planned
    // as 5, 9, 5 come out as 5, 9.
    sql += u" GROUP BY pl.id_card_recipes ORDER BY min(pl.id)"_s;
    if (!Sql::forEachRow(*db, sql, params, [&](const QSqlQuery& q) { dishes.append(q.value(0).toLongLong()); }))
        return std::nullopt;
    return dishes;
}
