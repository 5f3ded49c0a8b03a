/*
 * Writes the products of dishes into worksheet rows, with quantities taken from the saved
 * requirement's lines or worked out by walking the recipe and its nested dishes. prepare() comes
 * first, since it loads the units, prices and season losses that the rest reads. Both ways gather
 * amounts by product and pass them to writeProducts(), which prices a row at once or, when money
 * is to be shared, notes it in moneyRows. shareMoney() or shareDishMoney() later returns to the
 * noted rows to fill in price and sum, so the choice between these modes has to be made before the
 * first write().
 */
#include "menureq/DishComposition.h"

#include "common/Rounding.h"
#include "money/Money.h"
#include "nutrition/QuantityRounding.h"
#include "nutrition/RecipeGraph.h"
#include "nutrition/Season.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "runstate/StartupSettings.h"
#include "sheets/Worksheet.h"
#include "sql/Database.h"
#include "sql/PriceMethod.h"
#include "sql/Sql.h"
#include "store/DeliveryPrices.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;
using sheets::Range;

namespace {

// One product's running totals while a dish is gathered. They stay unrounded until
// writeProducts(), so that rounding errors do not add up over recipe lines and types of eaters.
struct ProductAmount {
    QString name;
    QString unit;
    std::optional<int> rule;
    std::optional<double> perPortion; // the first type's, in the product's unit
    double allPortions = 0;
};

// The digits a product's quantities are rounded to: its rule less one, or the rounding precision.
int digitsOf(const std::optional<int>& rule, int precision)
{
    // A rule of 3 gives 2 digits and a rule of 1 gives whole units; no rule, or 0, falls back to
    // the precision.
    return rule && *rule > 0 ? *rule - 1 : precision;
}

} // namespace

// The state shared by the writer's calls. It holds references to the session, its database and the
// worksheet, so these must outlive the writer, and the session must already have a database when
// it is built.
class DishCompositionWriter::Impl {
public:
    Impl(Session& s, sheets::Worksheet& w, qint64 menu, qint64 requirement, bool categories, bool costs)
        : session(s)
        , db(*s.db())
        , sheet(w)
        , dayMenu(menu)
        , menuReq(requirement)
        , byCategories(categories)
        , withCosts(costs)
        , graph(*s.db(), s.prompt)
    {
    }

    [[nodiscard]] bool prepare();
    [[nodiscard]] std::optional<double> price(qint64 product, const std::optional<double>& koef) const;
    double priceOf(qint64 product)
    {
        // price() gives nullopt when the menu is not priced by deliveries, and then the planned
        // price is used, or 0 without one. A delivery price of 0 is a value, so it is not replaced
        // by the planned price.
        const ProductInfo* info = graph.product(product);
        const auto delivered = price(product, info ? info->koef : std::nullopt);
        return delivered ? *delivered : (info && info->plpris ? *info->plpris : 0.0);
    }
    [[nodiscard]] std::optional<Written> fromLines(int row, qint64 dish, qint64 meal, const Eaters& eaters);
    [[nodiscard]] std::optional<Written> fromRecipe(
        int row, qint64 dish, const QList<std::pair<double, double>>& scales, DishPath& path);
    Kopecks writeProducts(int& row, const std::vector<qint64>& ids, const std::map<qint64, ProductAmount>& amounts);
    void centred(int row, int column, const QVariant& value)
    {
        sheet.setValue(row, column, value);
        sheet.setHorizontalAlignment(Range::cell(row, column), sheets::HAlign::Center);
    }
    // A price and a sum of money in columns 8 and 9: a product's own price as it is, with every decimal it
    // has, so that the line multiplies on paper; a price worked out of a sum, to the kopeck.
    void money(int row, double price, Kopecks sum, bool ownPrice = false)
    {
        centred(row, 8, ownPrice ? price : Kopecks::ofSum(price).value());
        centred(row, 9, sum.value());
        sheet.setNumberFormat(Range::cell(row, 8), ownPrice ? PriceFormat : MoneyFormat);
        sheet.setNumberFormat(Range::cell(row, 9), MoneyFormat);
    }
    QString outputText(qint64 dish, qint64 type);
    QString cardNumber(qint64 dish);

    Session& session;
    Database& db;
    sheets::Worksheet& sheet;
    qint64 dayMenu;
    qint64 menuReq;
    bool byCategories;
    bool withCosts;
    RecipeGraph graph;
    QDate date;
    int precision = 3;
    bool deliveryPrices = false;
    // Filled by prepare() when the menu is priced by the last delivery; price() relies on that.
    std::optional<DeliveryPrices> prices;
    std::optional<SeasonLosses> season;
    QHash<qint64, QString> units; // product -> the name of its unit
    // Priced at the products' money: the rows written, to be priced when the money is shared.
    struct MoneyRow {
        int row = 0;
        qint64 product = 0;
        double quantity = 0;
    };
    // Being set is what switches the mode, even with an empty hash: writeProducts() then leaves
    // price and sum blank.
    std::optional<QHash<qint64, Kopecks>> productMoney;
    // Priced at each dish's money: the rows written, to be priced dish by dish.
    bool dishMoney = false;
    // Grows over all write() calls and is not emptied between dishes, so the rows of one dish are
    // found by their sheet row numbers.
    std::vector<MoneyRow> moneyRows;
    // The menu-requirement's saved lines summed by dish, meal (none by dish categories), product and type of
    // eaters, read once: a query per dish walked every line of the requirement for each of its dishes.
    struct SavedLine {
        qint64 product = 0;
        QString name;
        qint64 type = 0;
        // Divided by the product's koef before it is printed, while allPortions is used as it was
        // saved.
        double perPortion = 0;
        double allPortions = 0;
        QVariant rule;
    };
    using LinesKey = std::pair<qint64, std::optional<qint64>>; // dish, meal
    // Unset means not read yet; an empty map means read, with no lines found.
    std::optional<std::map<LinesKey, std::vector<SavedLine>>> savedLines;
    [[nodiscard]] bool readSavedLines();
};

bool DishCompositionWriter::Impl::prepare()
{
    const LookupResult day = LookupValue(&db, u"SELECT ddate FROM day_menu WHERE id = ?"_s, u"ddate"_s, { dayMenu });
    const auto seasonal = SeasonalLossesEnabled(db);
    const std::optional<PriceMethod> method = ReadDayMenuPriceMethod(db, dayMenu);
    // `!seasonal` asks whether the switch could not be read. Whether the losses are switched on is
    // `*seasonal`, tested further down.
    if (day.failed() || day.noRow() || !seasonal || !method)
        return false;
    // Set before the delivery prices are loaded, as they are taken at this date; the season losses
    // use it later too.
    date = Sql::toDate(day.value());
    precision = session.settings ? StartupSettings::roundingDigits(*session.settings) : 3;
    deliveryPrices = *method == PriceMethod::LastDelivery;
    if (deliveryPrices) {
        prices = DeliveryPrices::load(db, date);
        if (!prices)
            return false;
    }
    if (*seasonal) {
        season = SeasonLosses::load(db);
        if (!season)
            return false;
    }
    // The inner join leaves out a product without a matching unit; its unit then reads as an empty
    // string and the unit cell stays blank.
    return Sql::forEachRow(db, u"SELECT p.id, trim(e.ename) FROM products p JOIN ed_izmer e ON e.id = p.id_ed_izmer"_s,
        {}, [&](const QSqlQuery& q) { units.insert(q.value(0).toLongLong(), q.value(1).toString()); });
}

// The price of one unit of the product: its latest delivery price (at the menu's date) or its planned
// price, as the day menu prices. Not rounded: a price per gram rounded to kopecks would be lost.
std::optional<double> DishCompositionWriter::Impl::price(qint64 product, const std::optional<double>& koef) const
{
    if (deliveryPrices) {
        // The koef turns a price per gram into one per unit: 0.05 per gram with a koef of 1000
        // gives 50. Without a delivery price or a koef the result is 0 and not nullopt, so
        // priceOf() does not turn to the planned price.
        const auto perGram = prices->pricePerGram(product);
        return perGram && koef ? std::optional<double>(*perGram * *koef) : std::optional<double>(0.0);
    }
    return std::nullopt;
}

QString DishCompositionWriter::Impl::outputText(qint64 dish, qint64 type)
{
    // The sort puts the output for the asked type first and the others after it, so a dish without
    // one for this type shows that of another type.
    auto q = Sql::select(db,
        u"SELECT output1, output2, output3 FROM output WHERE id_card_recipe = ? ORDER BY id_type_eating = ? DESC, id"_s,
        { dish, type });
    if (!q || !q->next())
        return {};
    QStringList parts;
    // Parts that are zero or missing are skipped: 200, 0 and 5 give "200/5".
    for (int i = 0; i < 3; ++i)
        if (q->value(i).toDouble() > 0)
            parts << QString::number(q->value(i).toDouble());
    return parts.join(u'/');
}

QString DishCompositionWriter::Impl::cardNumber(qint64 dish)
{
    // Joining with NULL gives NULL in SQL, so without ifnull one missing half would lose the other
    // as well. The trim then removes the space left beside an empty half.
    const LookupResult n = LookupValue(&db,
        u"SELECT ifnull(number, '') || ' ' || ifnull(numrec, '') AS n FROM card_recipes WHERE id = ?"_s, u"n"_s,
        { dish });
    return n.text().trimmed();
}

Kopecks DishCompositionWriter::Impl::writeProducts(
    int& row, const std::vector<qint64>& ids, const std::map<qint64, ProductAmount>& amounts)
{
    // Stays zero when the money is to be shared later, so the sum returned by write() means
    // something only for rows priced here.
    Kopecks total;
    for (const qint64 id : ids) {
        // at() throws for an unknown id, so each id in `ids` needs its entry in `amounts`; the
        // callers add both in the same step.
        const ProductAmount& a = amounts.at(id);
        sheet.setVerticalAlignment({ row, 1, row, 10 }, sheets::VAlign::Top);
        // By spreadsheet convention a leading apostrophe marks the cell as text; the spaces set
        // the product in from its dish's caption.
        sheet.setValue(row, 2, QString(u"'     "_s + a.name));
        sheet.setHorizontalAlignment(Range::cell(row, 2), sheets::HAlign::Left);
        if (!a.unit.isEmpty())
            centred(row, 5, QString(u'\'' + a.unit));
        // An unknown quantity for one portion leaves the cell blank. A known one is rounded to 3
        // digits whatever the product's rule says.
        if (a.perPortion)
            centred(row, 6, Rounding::roundEven(*a.perPortion, 3));
        // The rounded quantity is the one multiplied by the price, and the one noted as the weight
        // for sharing, so the sums agree with what is printed.
        const double all = RoundQty(a.allPortions, digitsOf(a.rule, precision), precision);
        centred(row, 7, all);
        if (withCosts && (productMoney || dishMoney)) {
            moneyRows.push_back({ row, id, all });
        } else if (withCosts) {
            const double unitPrice = priceOf(id);
            // A sum that MoneyOf cannot give counts as zero.
            const Kopecks sum = MoneyOf(all, unitPrice).value_or(Kopecks());
            money(row, unitPrice, sum, true);
            total += sum;
        }
        ++row;
    }
    return total;
}

bool DishCompositionWriter::Impl::readSavedLines()
{
    // By dish categories a dish's lines of every meal add up.
    const QString meal = byCategories ? QString() : u"mp.id_eating, "_s;
    // By categories the meal column is selected as NULL and left out of the grouping, so the
    // column numbers read below hold in both modes. A product with 100 for breakfast and 50 for
    // lunch then gives one line of 150. The sort by name within a dish decides the order of the
    // printed rows.
    const QString sql = u"SELECT mp.id_card, "_s + (byCategories ? u"NULL, "_s : meal)
        + u"p.id, trim(p.pname), mp.id_type_eating, sum(mp.kolN), sum(mp.kolNv), p.rule_okr FROM menutr_point mp "
          u"JOIN products p ON p.id = mp.id_product WHERE mp.IDM = ? GROUP BY mp.id_card, "_s
        + meal + u"p.id, p.pname, mp.id_type_eating, p.rule_okr ORDER BY mp.id_card, "_s + meal
        + u"trim(p.pname), p.id, mp.id_type_eating"_s;
    std::map<LinesKey, std::vector<SavedLine>> lines;
    const bool ok = Sql::forEachRow(db, sql, { menuReq }, [&](const QSqlQuery& q) {
        // A line of no meal matches no meal asked for, as an SQL comparison with NULL would.
        const LinesKey key { q.value(0).toLongLong(),
            q.value(1).isNull() ? std::nullopt : std::optional<qint64>(q.value(1).toLongLong()) };
        lines[key].push_back({ q.value(2).toLongLong(), q.value(3).toString(), q.value(4).toLongLong(),
            q.value(5).toDouble(), q.value(6).toDouble(), q.value(7) });
    });
    // Stored only after a full read: after a failure savedLines stays unset, so half the lines are
    // never taken for all of them and the next call reads again.
    if (ok)
        savedLines = std::move(lines);
    return ok;
}

// The products of the dish's saved lines for the types of eaters, by product name.
std::optional<DishCompositionWriter::Written> DishCompositionWriter::Impl::fromLines(
    int row, qint64 dish, qint64 meal, const Eaters& eaters)
{
    // The lines are read at the first dish and shared by the later ones.
    if (!savedLines && !readSavedLines())
        return std::nullopt;
    // The place of each type in the caller's list. It filters out lines of types not asked for and
    // decides below which type is the first.
    QHash<qint64, int> typeOrder;
    for (int i = 0; i < eaters.size(); ++i)
        typeOrder.insert(eaters.at(i).first, i);
    std::map<qint64, ProductAmount> amounts;
    std::map<qint64, int> firstType;
    std::vector<qint64> order;
    const auto lines = savedLines->find({ dish, byCategories ? std::nullopt : std::optional<qint64>(meal) });
    if (lines != savedLines->end()) {
        for (const SavedLine& line : lines->second) {
            const auto type = typeOrder.constFind(line.type);
            if (type == typeOrder.constEnd())
                continue;
            auto [it, added] = amounts.try_emplace(line.product);
            if (added) {
                order.push_back(line.product);
                it->second.name = line.name;
                it->second.unit = units.value(line.product);
                if (!line.rule.isNull())
                    it->second.rule = line.rule.toInt();
            }
            const ProductInfo* info = graph.product(line.product);
            // The type listed first gives the quantity of one portion.
            const auto first = firstType.find(line.product);
            // Lines come sorted by type id, not in the caller's order, so a later line may replace
            // the quantity. With eaters listed as types 5, 2 the line of type 2 comes first and
            // sets it, then type 5, at place 0 before place 1, overwrites it. Without a koef it
            // stays empty.
            if (first == firstType.end() || *type < first->second) {
                firstType[line.product] = *type;
                if (info && info->koef)
                    it->second.perPortion = line.perPortion / *info->koef;
            }
            it->second.allPortions += line.allPortions;
        }
    }
    // nextRow starts at `row` and is moved on by writeProducts(); a dish with no matching lines
    // gives back `row` itself and a zero sum.
    Written written { row, {} };
    written.sum = writeProducts(written.nextRow, order, amounts);
    return written;
}

// The products of the dish's recipe, then each nested dish under its caption with its own
// composition; `scales` holds per type of eaters the grams of the dish in one portion and the portions.
std::optional<DishCompositionWriter::Written> DishCompositionWriter::Impl::fromRecipe(
    int row, qint64 dish, const QList<std::pair<double, double>>& scales, DishPath& path)
{
    Written written { row, {} };
    if (!path.enter(dish)) {
        graph.reportCycle(dish);
        return written;
    }
    std::map<qint64, ProductAmount> amounts;
    std::vector<qint64> order;
    std::vector<RecipeLine> nested;
    for (const RecipeLine& line : graph.lines(dish)) {
        // Nested dishes are set aside so that the dish's own products are written first, without
        // another dish's block between them.
        if (line.nested) {
            nested.push_back(line);
            continue;
        }
        const ProductInfo* product = graph.product(line.target);
        // A line without a product (id 0, or a product since deleted) adds nothing.
        if (!product)
            continue;
        // A product that stands in the recipe twice gets one row with its quantities added.
        auto [it, added] = amounts.try_emplace(product->id);
        if (added) {
            order.push_back(product->id);
            it->second.name = product->pname.trimmed();
            it->second.unit = units.value(product->id);
            it->second.rule = product->rule_okr;
        }
        for (int i = 0; i < scales.size(); ++i) {
            // The recipe's amounts are per 100 grams of the dish. A brutto of 40 in a portion of
            // 250 grams gives 100 grams; with no season loss and a koef of 1000 that is 0.1 of a
            // unit, and 3 units for 30 portions.
            double gross = line.brutto * scales.at(i).first / 100;
            if (season)
                gross = season->quantity(date, product->id, gross);
            // A product without a koef keeps its row, with a quantity of 0.
            const double inUnits = product->koef ? gross / *product->koef : 0;
            if (i == 0)
                it->second.perPortion = it->second.perPortion.value_or(0) + inUnits;
            it->second.allPortions += inUnits * scales.at(i).second;
        }
    }
    written.sum = writeProducts(written.nextRow, order, amounts);
    for (const RecipeLine& line : nested) {
        if (!graph.dishExists(line.target))
            continue;
        // A dish that holds itself through its nested dishes is reported and not written again.
        if (!path.enter(line.target)) {
            graph.reportCycle(line.target);
            continue;
        }
        // The dish was entered just to test for a cycle before its caption is written. The
        // recursive call enters it again by itself and would take it for a cycle if it were still
        // in the path.
        path.leave(line.target);
        QList<std::pair<double, double>> inner;
        double kilograms = 0;
        for (const auto& [grams, portions] : scales) {
            // A nested dish goes by its netto, unlike a product: a netto of 60 in a portion of 200
            // grams gives 120 grams, and 50 portions add 6 kg. The types keep their order in
            // `inner`, so the first type still gives the quantity for one portion inside the
            // nested dish.
            const double nestedGrams = line.netto * grams / 100;
            inner.append({ nestedGrams, portions });
            kilograms += nestedGrams * portions / 1000;
        }
        const int r = written.nextRow++;
        sheet.setVerticalAlignment({ r, 1, r, 10 }, sheets::VAlign::Top);
        sheet.setBold({ r, 1, r, 10 }, true);
        sheet.setItalic({ r, 1, r, 10 }, true);
        sheet.setValue(r, 2, QString(u'\'' + graph.dishName(line.target).trimmed() + u" Вложенное блюдо"_s));
        centred(r, 3, QString(u'\'' + cardNumber(line.target)));
        centred(r, 5, u"кг"_s);
        centred(r, 10, RoundQty(kilograms, 3, precision));
        const auto inside = fromRecipe(written.nextRow, line.target, inner, path);
        // A failure deeper down ends the whole walk; the rows already written stay on the sheet.
        if (!inside)
            return std::nullopt;
        // The next nested dish starts below everything this one wrote, and the sum takes in its
        // products at every depth.
        written.nextRow = inside->nextRow;
        written.sum += inside->sum;
    }
    // Leaving the dish lets it appear again in another branch, which is a repeat and not a cycle.
    path.leave(dish);
    // Checked after the walk, so that a failed read of the recipes is not passed off as a shorter
    // composition.
    if (graph.failed())
        return std::nullopt;
    return written;
}

DishCompositionWriter::DishCompositionWriter(
    Session& session, sheets::Worksheet& sheet, qint64 dayMenu, qint64 menuReq, bool byCategories, bool withCosts)
    : d(std::make_unique<Impl>(session, sheet, dayMenu, menuReq, byCategories, withCosts))
{
}

// Defined here, where Impl is a complete type; unique_ptr cannot delete it where the header merely
// declares it.
DishCompositionWriter::~DishCompositionWriter() = default;

bool DishCompositionWriter::prepare()
{
    return d->prepare();
}

std::optional<DishCompositionWriter::Written> DishCompositionWriter::write(
    int row, qint64 dish, qint64 meal, const Eaters& eaters, bool fromMenuRequirement)
{
    // Saved lines already hold quantities for each type of eaters, so the outputs below are needed
    // for recipes alone.
    if (fromMenuRequirement)
        return d->fromLines(row, dish, meal, eaters);
    QList<std::pair<double, double>> scales;
    for (const auto& [type, portions] : eaters) {
        const LookupResult output = LookupValue(&d->db,
            u"SELECT output1 FROM output WHERE id_card_recipe = ? AND id_type_eating = ? ORDER BY id"_s, u"output1"_s,
            { dish, type });
        if (output.failed())
            return std::nullopt;
        // A type without an output of the dish has no share in it.
        if (output.hasValue())
            scales.append({ output.number(0), portions });
    }
    // No output for any of the types is not a failure: nothing is written and the caller goes on
    // from the same row.
    if (scales.isEmpty())
        return Written { row, {} };
    DishPath path;
    return d->fromRecipe(row, dish, scales, path);
}

bool DishCompositionWriter::caption(
    int row, const QString& prefix, qint64 dish, double portions, qint64 type, std::optional<Kopecks> dishMoney)
{
    sheets::Worksheet& sheet = d->sheet;
    sheet.setVerticalAlignment({ row, 1, row, 10 }, sheets::VAlign::Top);
    sheet.setBold({ row, 1, row, 10 }, true);
    sheet.setItalic({ row, 1, row, 10 }, true);
    if (!prefix.isEmpty())
        sheet.setValue(row, 1, QString(u'\'' + prefix));
    sheet.setValue(row, 2, QString(u'\'' + d->graph.dishName(dish).trimmed()));
    d->centred(row, 3, QString(u'\'' + d->cardNumber(dish)));
    d->centred(row, 4, portions);
    d->centred(row, 5, u"пор"_s);
    // The price is worked out of the money: 100.00 for 3 portions prints 33.33, while the sum
    // stays 100.00. With no portions the price is 0 instead of a division by zero.
    if (dishMoney)
        d->money(row, portions > 0 ? dishMoney->value() / portions : 0.0, *dishMoney);
    d->centred(row, 10, QString(u'\'' + d->outputText(dish, type)));
    return !d->graph.failed();
}

void DishCompositionWriter::priceAtMoney(QHash<qint64, Kopecks> byProduct)
{
    d->productMoney = std::move(byProduct);
}

QHash<int, Kopecks> DishCompositionWriter::shareMoney()
{
    QHash<int, Kopecks> shared;
    // Without priceAtMoney() there is nothing to share, and the empty result says so.
    if (!d->productMoney)
        return shared;
    // The rows of each product in the order they were written.
    std::map<qint64, std::vector<const Impl::MoneyRow*>> byProduct;
    // These pointers lead into moneyRows, so no row may be added to it while they are in use.
    for (const Impl::MoneyRow& row : d->moneyRows)
        byProduct[row.product].push_back(&row);
    for (const auto& [product, rows] : byProduct) {
        // In proportion to the quantities for all portions.
        std::vector<double> weights;
        for (const Impl::MoneyRow* row : rows)
            weights.push_back(row->quantity);
        // A product missing from the given money counts as zero, so its rows show a zero price and
        // sum. The sums come back in the order of the weights: 10.00 over three equal rows gives
        // 3.34, 3.33 and 3.33.
        const std::vector<Kopecks> sums = ShareKopecks(d->productMoney->value(product), weights);
        for (size_t i = 0; i < rows.size(); ++i) {
            const Kopecks sum = sums[i];
            const double quantity = rows[i]->quantity;
            d->money(rows[i]->row, quantity != 0 ? sum.value() / quantity : 0.0, sum);
            shared.insert(rows[i]->row, sum);
        }
    }
    return shared;
}

void DishCompositionWriter::priceAtDishMoney()
{
    d->dishMoney = true;
}

void DishCompositionWriter::shareDishMoney(int first, int end, Kopecks money)
{
    std::vector<const Impl::MoneyRow*> rows;
    std::vector<double> costs;
    std::vector<double> quantities;
    bool priced = false;
    // The range is half open: `end` is the row after the dish's last one, as nextRow from write()
    // gives it. Including it would pull in a row of the next dish.
    for (const Impl::MoneyRow& row : d->moneyRows)
        if (row.row >= first && row.row < end) {
            rows.push_back(&row);
            // The weight is what the row would cost at the product's own price. Money of 90 over
            // quantities 2 and 1 priced at 10 and 40 has weights 20 and 40, so the rows get 30 and
            // 60, at prices of 15 and 60.
            costs.push_back(row.quantity * d->priceOf(row.product));
            quantities.push_back(row.quantity);
            priced = priced || costs.back() > 0;
        }
    // One row with a cost above zero is enough to share by costs, and rows without a price then
    // weigh nothing. If none has a cost, the quantities serve: the same 90 over 2 and 1 gives 60
    // and 30.
    const std::vector<Kopecks> sums = ShareKopecks(money, priced ? costs : quantities);
    for (size_t i = 0; i < rows.size(); ++i) {
        const double quantity = rows[i]->quantity;
        d->money(rows[i]->row, quantity != 0 ? sums[i].value() / quantity : 0.0, sums[i]);
    }
}
