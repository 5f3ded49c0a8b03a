/*
 * Prices dishes in three ways: a portion by planned prices, a portion by delivery prices, and 100
 * g by planned prices. The portion costs sum flat product lines from linesToPrice, while the 100 g
 * cost walks the recipe graph itself, recursing into nested dishes and caching results in
 * m_per100g. Each of the three calls prepare first, because it loads the season losses. A product
 * without a price adds nothing, whereas a failed read gives nullopt. The free functions build a
 * DishCosts for one call, so its cache ends with that call.
 */
#include "nutrition/DishCost.h"

#include "common/Rounding.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "sql/SqlCache.h"
#include "store/DeliveryPrices.h"

#include <QSet>
#include <vector>

using Rounding::roundEven;

namespace {

// A line to price: grams of a product in one portion.
struct CostLine {
    qint64 product = 0;
    // The bruttto of an expanded line, or kol of a menu-requirement line.
    double grams = 0;
    qint64 meal = 0; // menu-requirement lines only
};

std::optional<std::vector<CostLine>> requirementLines(
    Database& db, qint64 dish, const MenuRequirementLines& source, bool distinct)
{
    // Table and column names cannot be bound as parameters, so they are put into the text from
    // these fixed pairs; the values are bound.
    const QString table = source.workingCopy ? QStringLiteral("MENUTR_POINT1") : QStringLiteral("MENUTR_POINT");
    const QString key = source.workingCopy ? QStringLiteral("IDM1") : QStringLiteral("IDM");
    // Orders the lines within a meal. The ordering by id_eating before it decides which meal
    // CardCostLastDelivery meets first.
    const QString lineKey = source.workingCopy ? QStringLiteral("IDMP1") : QStringLiteral("IDMP");
    // Lines that differ only in their meal are one line of the planned cost.
    const QString sql = distinct ? QStringLiteral("SELECT DISTINCT id_product, 0, kol, output FROM %1 "
                                                  "WHERE %2 = ? AND id_card = ? AND id_type_eating = ?")
                                       .arg(table, key)
                                 : QStringLiteral("SELECT id_product, id_eating, kol FROM %1 "
                                                  "WHERE %2 = ? AND id_card = ? AND id_type_eating = ? "
                                                  "ORDER BY id_eating, %3")
                                       .arg(table, key, lineKey);
    // The distinct form selects 0 in place of id_eating, so the reader below finds the meal and
    // kol in the same columns either way. `output` is not read but keeps lines apart: 50 g of a
    // product at two meals counts once if the outputs match, and as 100 g if they differ.
    auto q = Sql::selectCached(db, sql, { source.requirement, dish, source.typeEating });
    if (!q)
        return std::nullopt;
    std::vector<CostLine> lines;
    const bool read = Sql::forEachRow(q->query(), [&](const QSqlQuery& row) {
        lines.push_back({ row.value(0).toLongLong(), row.value(2).toDouble(), row.value(1).toLongLong() });
    });
    if (!read)
        return std::nullopt;
    return lines;
}

// The lines to price: a menu-requirement's own lines when given (the planned cost reads the copy it
// is given, distinct by product; the delivery cost reads the saved lines), otherwise the dish expanded.
std::optional<std::vector<CostLine>> linesToPrice(Database& db, RecipeExpansion& expansion, qint64 dish, double output,
    const std::optional<MenuRequirementLines>& source, bool planned)
{
    if (source) {
        if (planned)
            return requirementLines(db, dish, *source, true);
        MenuRequirementLines saved = *source;
        saved.workingCopy = false;
        return requirementLines(db, dish, saved, false);
    }
    std::vector<ExpandedLine> expanded;
    if (!expansion.ExpandCard(dish, output, dish, expanded))
        return std::nullopt;
    // The meal stays 0 for expanded lines; it is looked at only when a menu-requirement is given.
    std::vector<CostLine> lines;
    for (const ExpandedLine& l : expanded)
        lines.push_back({ l.id_product, l.bruttto, 0 });
    return lines;
}

} // namespace

// `today` sets the season only for CardCostByPlannedPrices; the portion costs get their date from
// the caller.
DishCosts::DishCosts(Database& db, Prompt* prompt, int roundingDigits, const QDate& today)
    : m_db(db)
    , m_digits(roundingDigits)
    , m_today(today)
    , m_expansion(db, prompt)
{
}

// The session must have a database, since it is dereferenced here; the free functions below test
// that first.
DishCosts::DishCosts(Session& session)
    : DishCosts(*session.db(), session.prompt, session.startup.RoundingDigits, session.today())
{
}

bool DishCosts::prepare()
{
    if (m_prepared)
        return true;
    const auto seasonal = SeasonalLossesEnabled(m_db);
    if (!seasonal)
        return false;
    m_seasonal = *seasonal;
    if (m_seasonal) {
        auto losses = SeasonLosses::load(m_db);
        if (!losses)
            return false;
        m_season = std::move(*losses);
    }
    // Set only after everything has loaded, so a failed read is tried again by the next call. When
    // m_seasonal is false, m_season has not been loaded and must not be consulted.
    m_prepared = true;
    return true;
}

std::optional<double> DishCosts::CardCostPlanned(
    qint64 dish, double output, bool allowSeason, const QDate& date, const std::optional<MenuRequirementLines>& source)
{
    if (!prepare())
        return std::nullopt;
    auto read = linesToPrice(m_db, m_expansion, dish, output, source, true);
    if (!read)
        return std::nullopt;
    const std::vector<CostLine>& lines = *read;
    RecipeGraph& graph = m_expansion.graph();
    double sum = 0;
    const bool seasonal = allowSeason && m_seasonal;
    for (const CostLine& line : lines) {
        const ProductInfo* product = graph.product(line.product);
        // A line without koef or plpris is left out, not treated as an error. koef turns grams
        // into the unit that plpris is given for: plpris 80 with koef 1000 makes 150 g cost 12.
        if (!product || !product->koef || !product->plpris)
            continue;
        if (seasonal) {
            // Corrected in grams, then turned into the product's unit: correcting the quantity in the
            // unit would round a kilogram quantity to 10 g.
            sum += m_season.quantity(date, line.product, line.grams) / *product->koef * *product->plpris;
        } else {
            // Each line is rounded before it is added, so with 2 digits two lines of 0.014 give
            // 0.02, not 0.03.
            sum += roundEven(*product->plpris / *product->koef * line.grams, m_digits);
        }
    }
    // The loop skips a product the graph cannot supply, so without this check a failed read would
    // pass for an unpriced product and a partial sum for the cost.
    if (graph.failed())
        return std::nullopt;
    // The seasonal sum is returned unrounded, in its lines as well as its total; a caller that
    // needs fixed decimals has to round it.
    return seasonal ? sum : roundEven(sum, m_digits);
}

std::optional<double> DishCosts::CardCostLastDelivery(
    qint64 store, qint64 dish, double output, const QDate& date, const std::optional<MenuRequirementLines>& source)
{
    if (!prepare())
        return std::nullopt;
    auto read = linesToPrice(m_db, m_expansion, dish, output, source, false);
    if (!read)
        return std::nullopt;
    const std::vector<CostLine>& lines = *read;
    // Limits the price loading to the products in these lines, each taken once even if several
    // meals repeat it.
    QSet<qint64> products;
    for (const CostLine& line : lines)
        products.insert(line.product);
    const auto prices = DeliveryPrices::load(m_db, date, store, &products);
    if (!prices)
        return std::nullopt;
    const auto lineCost = [this](double cost) { return m_wholeDeliveryLines ? cost : roundEven(cost, m_digits); };
    double sum = 0;
    std::optional<qint64> meal;
    for (const CostLine& line : lines) {
        const auto price = prices->pricePerGram(line.product);
        // Unpriced lines must be skipped before the meal is chosen: if the first meal has no
        // priced line and the second has one, the dish is costed by the second.
        if (!price)
            continue;
        if (source) {
            // A dish served at several meals is costed once: by the lines of the first priced meal.
            if (!meal)
                meal = line.meal;
            if (line.meal != *meal)
                continue;
            // Menu-requirement grams are used as stored here; only expanded lines get the season
            // correction.
            sum += lineCost(line.grams * *price);
        } else {
            const double grams = m_seasonal ? m_season.quantity(date, line.product, line.grams) : line.grams;
            sum += lineCost(grams * *price);
        }
    }
    return sum;
}

std::optional<double> DishCosts::CardCostByPlannedPrices(qint64 dish)
{
    if (!prepare())
        return std::nullopt;
    DishPath path;
    // Nobody reads the flag at this level; it exists so that nested calls can tell their parents
    // not to cache.
    bool cycleCut = false;
    // The dish has to be on the path itself, so that a recipe leading back to it is recognised as
    // a cycle.
    static_cast<void>(path.enter(dish)); // the first dish of an empty path
    return costPer100g(dish, path, cycleCut);
}

std::optional<double> DishCosts::costPer100g(qint64 dish, DishPath& path, bool& cycleCut)
{
    // Only costs without a cut cycle are cached, so a hit can leave cycleCut as it is.
    if (const auto known = m_per100g.constFind(dish); known != m_per100g.constEnd())
        return *known;
    RecipeGraph& graph = m_expansion.graph();
    double sum = 0;
    bool cutHere = false;
    // This reference is held while the recursion asks the graph for other dishes' lines, so the
    // graph must keep a returned list in place as it reads more.
    const QList<RecipeLine>& lines = graph.lines(dish);
    for (const RecipeLine& line : lines) {
        if (line.nested)
            continue;
        const ProductInfo* product = graph.product(line.target);
        if (!product || !product->plpris || !product->koef)
            continue;
        const double grams = m_seasonal ? m_season.quantity(m_today, line.target, line.brutto) : line.brutto;
        sum += grams * (*product->plpris / *product->koef);
    }
    for (const RecipeLine& line : lines) {
        if (!line.nested)
            continue;
        if (!path.enter(line.target)) {
            graph.reportCycle(line.target);
            cutHere = true;
            continue;
        }
        bool nestedCut = false;
        const auto nested = costPer100g(line.target, path, nestedCut);
        // Leaving before the result is tested keeps enter and leave paired on failure too, and
        // lets the same dish appear in two branches without being taken for a cycle.
        path.leave(line.target);
        if (!nested)
            return std::nullopt;
        // The flag travels upwards: if A holds B and B holds A, a walk from A cuts A inside B, and
        // neither cost is cached.
        cutHere = cutHere || nestedCut;
        // The nested cost is per 100 g, so 150 g netto of a dish costing 20 adds 30.
        sum += line.netto * *nested / 100;
    }
    // Checked before the insert below, so a sum built on an incomplete read does not enter the
    // cache.
    if (graph.failed())
        return std::nullopt;
    // Nested costs are rounded before the parent scales them: with 2 digits 3.333 becomes 3.33,
    // and 300 g of it adds 9.99.
    const double cost = roundEven(sum, m_digits);
    // A cost with a cycle left out depends on where the walk entered the cycle: never reuse it.
    if (cutHere)
        cycleCut = true;
    else
        m_per100g.insert(dish, cost);
    return cost;
}

namespace {

bool hasDatabase(Session& session)
{
    return session.db() && session.db()->isOpen();
}

} // namespace

std::optional<double> CardCostPlanned(Session& session, qint64 dish, double output, bool allowSeason, const QDate& date,
    const std::optional<MenuRequirementLines>& lines)
{
    if (!hasDatabase(session))
        return std::nullopt;
    return DishCosts(session).CardCostPlanned(dish, output, allowSeason, date, lines);
}

std::optional<double> CardCostLastDelivery(Session& session, qint64 store, qint64 dish, double output,
    const QDate& date, const std::optional<MenuRequirementLines>& lines)
{
    if (!hasDatabase(session))
        return std::nullopt;
    return DishCosts(session).CardCostLastDelivery(store, dish, output, date, lines);
}

std::optional<double> CardCostByPlannedPrices(Session& session, qint64 dish)
{
    if (!hasDatabase(session))
        return std::nullopt;
    // For many dishes keep one DishCosts, as RecalcCardCosts does, so that nested dishes shared
    // between them are computed once.
    return DishCosts(session).CardCostByPlannedPrices(dish);
}

QString UnpricedProductsText(const QStringList& products)
{
    // An empty list still yields the heading and a full stop, so a caller with nothing to report
    // has to test for that itself.
    return QStringLiteral("Продукты без цены, не вошедшие в общую стоимость: ") + products.join(QStringLiteral(", "))
        + QLatin1Char('.');
}
