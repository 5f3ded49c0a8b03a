/*
 * Builds the detail list of one dish in two stages: the read functions gather its lines, nutrients
 * and vitamins into a DishFigures, then OutputRows turns them into text cells, one group of rows
 * per output. The order matters: the dish's own lines come first, readNested derives from them the
 * nested dishes and the set of products, and only then can delivery prices be loaded for that set.
 * Line weights are per 100 g of dish, so each output rescales them by its output1, and a nested
 * dish's lines are rescaled again by the net weight it has here. A failed read of lines, outputs
 * or prices gives nullopt, not a partial list.
 */
#include "reference/DishDetail.h"

#include "reference/ListedLines.h"

#include "common/Rounding.h"
#include "nutrition/DishCost.h"
#include "nutrition/Season.h"
#include "runstate/Session.h"
#include "sql/Sql.h"
#include "store/DeliveryPrices.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace {

// Only output1 scales weights, nutrients and costs; output2 and output3 appear just in the text of
// the output row.
struct Output {
    qint64 id = 0;
    qint64 type = 0;
    double output1 = 0, output2 = 0, output3 = 0;
    QString typeName;
};

double r2(double x)
{
    return Rounding::roundEven(x, 2);
}
QString num(double x)
{
    return ReferenceRowModel::cellText(x);
}

// For a nested dish the unit is printed after the "№" instead of in the unit column: name "Соус
// сметанный", unit "12" and numrec 345 give "Соус №12 (345):". A variant gets the "или" prefix and
// never the colon.
QString label(const ListedLine& l, bool top)
{
    // A null numrec, or one that rounds to 0, leaves the bracketed number out.
    const qint64 numrec = l.numrec ? static_cast<qint64>(Rounding::roundEven(*l.numrec, 0)) : 0;
    const QString number = numrec != 0 ? QStringLiteral(" (%1)").arg(numrec) : QString();
    if (l.variant)
        return QStringLiteral("   или ") + FirstWord(l.name) + QStringLiteral("№") + l.unit + number;
    return FirstWord(l.name) + QStringLiteral("№") + l.unit + number + (top ? QStringLiteral(":") : QString());
}

using Row = ReferenceRowModel::Row;
using Colour = ReferenceRowModel::Colour;

// The columns of the detail list: name, unit, gross, net, four nutrients, cost, a column a vitamin,
// then the price and the hidden keys of the product, the output and the line.
struct Columns {
    // The vitamins sit between the fixed columns and the hidden keys, so everything after the cost
    // shifts with their count: with 2 vitamins they take 9 and 10, the price is 11, the keys are
    // 12 to 14 and a row has 15 cells.
    explicit Columns(int vitaminCount)
        : n(vitaminCount)
        , columns(13 + vitaminCount)
        , priceCol(9 + vitaminCount)
        , pidCol(10 + vitaminCount)
        , oidCol(11 + vitaminCount)
        , ridCol(12 + vitaminCount)
    {
    }
    Row empty() const
    {
        Row r;
        // The row gets its full width at once, because the writers assign cells by index and skip
        // those they leave blank.
        r.cells = QStringList(QList<QString>(columns));
        return r;
    }
    static constexpr int costCol = 8;
    int n;
    int columns;
    int priceCol, pidCol, oidCol, ridCol;
};

// The dish's outputs per active type of eaters, in the order of the types.
std::optional<QList<Output>> readOutputs(Database& db, qint64 dish, bool tipAndtip)
{
    // The LEFT JOIN keeps an output whose type of eaters has no menu type, and ifnull turns
    // missing outputs into 0. The column order must match the fields of Output, which is filled by
    // position below.
    auto q = Sql::select(db,
        QStringLiteral(
            "SELECT o.id, o.id_type_eating, ifnull(o.output1, 0), ifnull(o.output2, 0), ifnull(o.output3, 0), "
            "t.shname, tm.tname FROM output o JOIN type_eating t ON t.id = o.id_type_eating "
            "LEFT JOIN type_menu tm ON tm.id = t.id_type_menu WHERE o.id_card_recipe = ? AND t.status <> 0 "
            "ORDER BY t.id, o.id"),
        { dish });
    if (!q)
        return std::nullopt;
    QList<Output> outputs;
    while (q->next()) {
        Output out { q->value(0).toLongLong(), q->value(1).toLongLong(), q->value(2).toDouble(), q->value(3).toDouble(),
            q->value(4).toDouble(), q->value(5).toString() };
        if (tipAndtip)
            out.typeName += QStringLiteral(". ") + q->value(6).toString();
        outputs.append(out);
    }
    return outputs;
}

// What the rows are computed from besides the outputs.
struct DishFigures {
    QList<ListedLine> lines;
    // The nested dishes that are expanded: their lines, and the types of eaters they have an output for.
    QHash<qint64, QList<ListedLine>> nestedLines;
    // Pairs of nested dish and type of eaters, in that order; write() looks them up to decide
    // whether to expand a dish.
    QSet<std::pair<qint64, qint64>> nestedOutputs;
    // Every product of the dish's lines and of its nested dishes' lines.
    QSet<qint64> products;
    // Vitamins of the products of the dish's own lines, and of the dish itself per 100 g.
    QHash<std::pair<qint64, qint64>, double> vitaminOfProduct;
    QHash<qint64, double> vitaminOfDish;
    // The dish's price and composition per 100 g.
    double cost = 0;
    double fat = 0, protein = 0, carbohyd = 0, calories = 0;
};

// Needs f.lines filled beforehand, and completes f.products, so it must run before the prices are
// loaded. Products that are variants are included, since their rows show a cost too.
bool readNested(Database& db, DishFigures& f)
{
    QList<qint64> nestedDishes;
    for (const ListedLine& l : f.lines) {
        // Variants are never expanded, so their lines are not read; a dish used on several lines
        // is read once.
        if (l.nested && !l.variant && !nestedDishes.contains(l.product))
            nestedDishes.append(l.product);
        if (!l.nested && !l.comment)
            f.products.insert(l.product);
    }
    auto nestedLines = ReadListedLines(db, IdList(nestedDishes), {}, LineLevel::NestedWithVariants);
    if (!nestedLines)
        return false;
    // Status is not filtered here: the pairs are only looked up with types from readOutputs, which
    // are already active.
    auto q = Sql::select(db,
        QStringLiteral("SELECT o.id_card_recipe, o.id_type_eating FROM output o WHERE o.id_card_recipe IN (%1)")
            .arg(IdList(nestedDishes)));
    if (!q)
        return false;
    while (q->next())
        f.nestedOutputs.insert({ q->value(0).toLongLong(), q->value(1).toLongLong() });
    for (auto it = nestedLines->begin(); it != nestedLines->end(); ++it) {
        // Sorted here once, so that nestedRows can print the lines as they stand for every output.
        OrderListedLines(it.value(), true);
        for (const ListedLine& l : it.value())
            if (!l.nested)
                f.products.insert(l.product);
    }
    f.nestedLines = std::move(*nestedLines);
    return true;
}

// Fills two maps: per product for the line rows and per dish for the output row. Products inside
// nested dishes are left out because nestedRows writes no vitamin cells.
bool readVitamins(Database& db, qint64 dish, DishFigures& f)
{
    auto q = Sql::select(db,
        QStringLiteral("SELECT id_product, id_vitamin, ifnull(quantity, 0) FROM vitamin_quantity WHERE id_product IN "
                       "(SELECT id_product FROM recipes WHERE id_card_recipes = ? AND ifnull(isCard, 0) = 0)"),
        { dish });
    if (!q)
        return false;
    // Inserting an existing key replaces its value, so if a product and vitamin pair occurs twice,
    // the row read last counts.
    while (q->next())
        f.vitaminOfProduct.insert({ q->value(0).toLongLong(), q->value(1).toLongLong() }, q->value(2).toDouble());
    auto c = Sql::select(
        db, QStringLiteral("SELECT id_vitamin, kol FROM card_vitamin WHERE id_card_recipes = ?"), { dish });
    if (!c)
        return false;
    while (c->next())
        f.vitaminOfDish.insert(c->value(0).toLongLong(), c->value(1).toDouble());
    return true;
}

// The figures come from the dish's own card, not from adding up its lines. If the card has no row,
// the nutrients stay 0 and the read still succeeds.
bool readComposition(Database& db, qint64 dish, DishFigures& f)
{
    f.cost = LookupValue(
        &db, QStringLiteral("SELECT cost FROM card_recipes WHERE id = ?"), QStringLiteral("cost"), { dish })
                 .number(0);
    auto q = Sql::select(db,
        QStringLiteral("SELECT ifnull(fat, 0), ifnull(protein, 0), ifnull(carbohyd, 0), ifnull(calories, 0) "
                       "FROM card_recipes WHERE id = ?"),
        { dish });
    if (!q)
        return false;
    if (q->next()) {
        f.fat = q->value(0).toDouble();
        f.protein = q->value(1).toDouble();
        f.carbohyd = q->value(2).toDouble();
        f.calories = q->value(3).toDouble();
    }
    return true;
}

// Writes the rows of one output: its heading, the lines scaled to it (each nested dish followed by its
// own lines) and the output row.
class OutputRows {
public:
    // Options, columns, figures, prices and season are held by reference, so they must outlive
    // this object. The session's database must not be null, which DishDetailRows checks first.
    OutputRows(Session& session, qint64 dish, const DishDetailOptions& options, const Columns& columns,
        const DishFigures& figures, const DeliveryPrices& prices, const std::optional<SeasonLosses>& season)
        : m_dish(dish)
        , o(options)
        , c(columns)
        , f(figures)
        , m_prices(prices)
        , m_season(season)
        , m_costs(*session.db(), session.prompt, options.roundingDigits, options.today)
    {
    }

    void write(const Output& out, QList<Row>& rows)
    {
        Row heading = c.empty();
        heading.cells[0] = out.typeName;
        heading.cells[c.costCol] = QStringLiteral(" ");
        heading.colour = Colour::Red;
        heading.bold = true;
        rows.append(heading);
        for (const ListedLine& l : f.lines) {
            // Rounded before use, so the nutrients and the nested rows follow from the weight
            // shown. A line with 20 g net per 100 g, at an output1 of 250, gives 50 g.
            const double nettto = r2(l.netto * out.output1 / 100);
            rows.append(lineRow(out, l, nettto));
            if (!l.comment && l.nested && !l.variant && f.nestedOutputs.contains({ l.product, out.type }))
                nestedRows(out, l, nettto, rows);
        }
        rows.append(totalRow(out));
    }

private:
    // Comments return early with dashes for nutrients and vitamins; nested dishes and products
    // share the net weight and nutrient cells, then differ in name, gross weight, cost and
    // vitamins.
    Row lineRow(const Output& out, const ListedLine& l, double nettto)
    {
        Row r = c.empty();
        const double bruttto = r2(l.brutto * out.output1 / 100);
        // A comment carries product key 0, so its row points to no product.
        r.cells[c.pidCol] = QString::number(l.comment ? 0 : l.product);
        r.cells[c.oidCol] = QString::number(out.id);
        r.cells[c.ridCol] = QString::number(l.id);
        // Only the dish's own lines set the row key; headings, nested lines and output rows keep
        // the default, though nested lines still have their id in the hidden column.
        r.key = l.id;
        if (l.comment) {
            r.cells[0] = l.commentText;
            r.cells[2] = num(bruttto);
            r.cells[3] = num(nettto);
            for (int column = 4; column <= 7; ++column)
                r.cells[column] = QStringLiteral("-");
            for (int v = 0; v < c.n; ++v)
                r.cells[9 + v] = QStringLiteral("-");
            r.cells[c.costCol] = QStringLiteral(" ");
            r.colour = Colour::Shadow;
            return r;
        }
        r.cells[3] = num(nettto);
        // Nutrients are per 100 g of net weight: 12 g of protein per 100 g at 50 g net gives 6.
        r.cells[4] = num(r2(l.protein * nettto / 100));
        r.cells[5] = num(r2(l.fat * nettto / 100));
        r.cells[6] = num(r2(l.carbohyd * nettto / 100));
        r.cells[7] = num(r2(l.calories * nettto / 100));
        if (l.nested) {
            r.cells[0] = label(l, true);
            r.boldLeading = 1;
            for (int v = 0; v < c.n; ++v)
                r.cells[9 + v] = QStringLiteral("-");
            // A nested dish is costed as a whole for its net grams; a variant is only an
            // alternative and shows no cost.
            r.cells[c.costCol] = l.variant ? QStringLiteral(" ") : dishCost(l.product, nettto);
        } else {
            r.cells[0] = l.variant ? QStringLiteral("   или ") + l.name : l.name;
            r.cells[1] = l.unit;
            // The cost below uses this seasonally adjusted gross, so the weight shown and the cost
            // agree.
            const double gross = m_season ? r2(m_season->quantity(o.today, l.product, bruttto)) : bruttto;
            r.cells[2] = num(gross);
            const auto cost = lineCost(l.product, gross);
            r.cells[c.costCol] = cost ? num(*cost) : QStringLiteral(" ");
            for (int v = 0; v < c.n; ++v) {
                // c.n was taken from the size of o.vitamins, so v stays in range and the cells
                // follow the order of the vitamin columns. A product without a stored quantity
                // shows 0.
                const auto it = f.vitaminOfProduct.constFind({ l.product, o.vitamins[v].id });
                r.cells[9 + v] = it == f.vitaminOfProduct.cend() ? QStringLiteral("0")
                                                                 : num(Rounding::roundEven(*it * nettto / 100, 3));
            }
        }
        if (l.variant)
            r.colour = Colour::Shadow;
        return r;
    }

    // The nested dish's own lines, one level deep, for the amount of it in this dish.
    void nestedRows(const Output& out, const ListedLine& l, double nettto, QList<Row>& rows)
    {
        // The base is the nested dish's net weight in this dish, not output1: with 50 g of it, an
        // inner line of 30 g per 100 g gives 15 g. A dish with no lines read adds no rows.
        for (const ListedLine& inner : f.nestedLines.value(l.product)) {
            Row x = c.empty();
            const double b = r2(inner.brutto * nettto / 100);
            const double nt = r2(inner.netto * nettto / 100);
            x.cells[3] = num(nt);
            x.cells[4] = num(r2(inner.protein * nt / 100));
            x.cells[5] = num(r2(inner.fat * nt / 100));
            x.cells[6] = num(r2(inner.carbohyd * nt / 100));
            x.cells[7] = num(r2(inner.calories * nt / 100));
            x.cells[c.pidCol] = QString::number(inner.product);
            x.cells[c.oidCol] = QString::number(out.id);
            x.cells[c.ridCol] = QString::number(inner.id);
            // The expansion stops here: a dish inside a nested dish gets one row with its whole
            // cost, and its own lines are not listed.
            if (inner.nested) {
                x.cells[0] = QStringLiteral("          >") + FirstWord(inner.name) + QStringLiteral("№") + inner.unit;
                x.boldLeading = 1;
                x.cells[c.costCol] = dishCost(inner.product, Rounding::roundEven(nt, o.roundingDigits));
            } else {
                x.cells[0] = QString(14, QLatin1Char(' ')) + QStringLiteral(">") + inner.name;
                x.cells[1] = inner.unit;
                x.cells[2] = num(b);
                x.cells[c.costCol] = num(r2(lineCost(inner.product, b).value_or(0)));
            }
            rows.append(x);
        }
    }

    // Nutrients and vitamins are scaled from the card's stored values per 100 g, so they need not
    // equal the sum of the rows above.
    Row totalRow(const Output& out)
    {
        Row total = c.empty();
        total.cells[0] = QStringLiteral("Выход блюда, г");
        QString outText;
        // The last positive output decides how many parts are shown: 200, 50 and 0 give "200/50",
        // while 200, 0 and 10 give "200/0/10". With none positive the text stays empty.
        if (out.output3 > 0)
            outText = QStringLiteral("%1/%2/%3").arg(num(out.output1), num(out.output2), num(out.output3));
        else if (out.output2 > 0)
            outText = QStringLiteral("%1/%2").arg(num(out.output1), num(out.output2));
        else if (out.output1 > 0)
            outText = num(out.output1);
        total.cells[3] = outText;
        total.cells[4] = num(r2(out.output1 * f.protein / 100));
        total.cells[5] = num(r2(out.output1 * f.fat / 100));
        total.cells[6] = num(r2(out.output1 * f.carbohyd / 100));
        total.cells[7] = num(r2(out.output1 * f.calories / 100));
        for (int v = 0; v < c.n; ++v)
            total.cells[9 + v]
                = num(Rounding::roundEven(out.output1 * f.vitaminOfDish.value(o.vitamins[v].id) / 100, 3));
        // The price scales the card's stored cost, 45 per 100 g at 250 g giving 112.5, whereas the
        // cost column is worked out from the last deliveries.
        total.cells[c.priceCol] = num(Rounding::roundEven(f.cost * out.output1 / 100, o.roundingDigits));
        // An empty text means that no output is positive, so the cost is 0 and is not calculated.
        total.cells[c.costCol] = outText.isEmpty() ? QStringLiteral("0") : dishCost(m_dish, out.output1);
        total.colour = Colour::ActiveTitle;
        total.bold = true;
        return total;
    }

    // Returns an empty cell when the cost cannot be determined, which keeps it distinct from a
    // cost of 0.
    QString dishCost(qint64 d, double grams)
    {
        const auto cost = m_costs.CardCostLastDelivery(0, d, grams, o.today);
        return cost ? num(Rounding::roundEven(*cost, o.roundingDigits)) : QString();
    }

    // The cost of a line: the weight shown times the price per gram; only the cost is rounded.
    std::optional<double> lineCost(qint64 product, double gross) const
    {
        // Prices per gram are small, so rounding them first would distort the result: 120 g at
        // 0.0853 is 10.236, but at 0.09 it would be 10.8. nullopt tells a missing price from a
        // zero one.
        const auto price = m_prices.pricePerGram(product);
        if (!price)
            return std::nullopt;
        return Rounding::roundEven(gross * *price, o.roundingDigits);
    }

    qint64 m_dish;
    const DishDetailOptions& o;
    const Columns& c;
    const DishFigures& f;
    const DeliveryPrices& m_prices;
    const std::optional<SeasonLosses>& m_season;
    // One calculator serves all outputs of the dish, with the rounding and date of the options.
    DishCosts m_costs;
};

} // namespace

// The blank is kept so that callers can append "№" directly. An empty name gives a single blank.
QString FirstWord(const QString& name)
{
    const int blank = name.indexOf(QLatin1Char(' '));
    return blank < 0 ? name + QLatin1Char(' ') : name.left(blank + 1);
}

std::optional<QList<ReferenceRowModel::Row>> DishDetailRows(Session& session, qint64 dish, const DishDetailOptions& o)
{
    Database* db = session.db();
    if (!db)
        return std::nullopt;
    const Columns columns(static_cast<int>(o.vitamins.size()));
    DishFigures figures;
    // The id is bound to the placeholder here, whereas readNested writes its list of ids into the
    // query text.
    auto ownLines = ReadListedLines(*db, QStringLiteral("?"), { dish }, LineLevel::Own);
    if (!ownLines)
        return std::nullopt;
    figures.lines = ownLines->value(dish);
    OrderListedLines(figures.lines, false);
    const auto outputs = readOutputs(*db, dish, o.tipAndtip);
    if (!outputs)
        return std::nullopt;

    QList<Row> rows;
    // Without lines or outputs there is nothing to scale, so a single captioned row is returned
    // and the remaining reads are skipped. This is a valid result, unlike nullopt.
    if (figures.lines.isEmpty() || outputs->isEmpty()) {
        Row r = columns.empty();
        r.cells[0] = QStringLiteral("Выход блюда, г");
        rows.append(r);
        return rows;
    }
    // Vitamins are read only when there are columns for them; readNested comes first and stops the
    // rest if it fails.
    if (!readNested(*db, figures) || (columns.n > 0 && !readVitamins(*db, dish, figures))
        || !readComposition(*db, dish, figures))
        return std::nullopt;
    // Must follow readNested, which completes the set of products passed here.
    const auto prices = DeliveryPrices::load(*db, o.today, 0, &figures.products);
    if (!prices)
        return std::nullopt;
    std::optional<SeasonLosses> season;
    // A setting that cannot be read counts as switched off, but once it is on, losses that fail to
    // load end the whole list, as the gross weights depend on them.
    if (SeasonalLossesEnabled(*db).value_or(false)) {
        season = SeasonLosses::load(*db);
        if (!season)
            return std::nullopt;
    }
    // The writer refers to the locals above, so they are declared before it and stay unchanged
    // while it writes.
    OutputRows writer(session, dish, o, columns, figures, *prices, season);
    for (const Output& out : *outputs)
        writer.write(out, rows);
    return rows;
}
