/*
 * Works out a supplier order from planned menus, numbers of eaters and stock. ComposeAutoOrder
 * builds an AutoOrderRun, whose run() first loads products, season losses and balances, then takes
 * the menu types in turn: the chosen start day gives the days, needs() turns them into product
 * quantities, and compare() sets these against m_stock, leaves the remainder there for the next
 * pass and adds what is missing to m_shortages. After the last pass writeOrder() stores the
 * shortages in one transaction. AutoOrderDueToday and AutoOrderCheck decide whether a run is due
 * and start it through a hook.
 */
#include "autoorder/AutoOrder.h"

#include "common/Prompt.h"
#include "common/Rounding.h"
#include "nutrition/QuantityRounding.h"
#include "nutrition/RecipeExpansion.h"
#include "nutrition/Season.h"
#include "runstate/Session.h"
#include "runstate/StartupSettings.h"
#include "sql/Database.h"
#include "sql/FailureReason.h"
#include "sql/InfSwitch.h"
#include "sql/Sql.h"
#include "store/DocumentNumbers.h"
#include "store/DocumentSum.h"
#include "store/ExpiredWriteOff.h"
#include "store/LotBalances.h"

#include <QHash>
#include <QSqlQuery>
#include <cmath>
#include <map>
#include <tuple>

using Rounding::roundEven;

namespace {

// Keeps NULL apart from 0, because a missing rule and rule 0 are rounded differently in needs()
// and writeOrder().
std::optional<int> optionalInt(const QVariant& v)
{
    return v.isNull() ? std::nullopt : std::optional<int>(v.toInt());
}

// What the run needs of a product: its name, rounding rule and own unit with the unit's grams.
struct ProductFacts {
    QString name;
    std::optional<int> rule;
    qint64 unit = 0;
    std::optional<double> koef; // empty when the unit has no row
};

std::optional<QHash<qint64, ProductFacts>> readProducts(Database& db)
{
    QHash<qint64, ProductFacts> out;
    if (!Sql::forEachRow(db,
            QStringLiteral("SELECT p.id, p.pname, p.rule_okr, p.id_ed_izmer, e.koef, e.id FROM products AS p "
                           "LEFT JOIN ed_izmer AS e ON e.id = p.id_ed_izmer"),
            {}, [&](const QSqlQuery& q) {
                // The joined e.id tells whether the unit row exists. An existing row with a NULL
                // koef reads as factor 0 instead, and needs() leaves out both cases.
                out.insert(q.value(0).toLongLong(),
                    { q.value(1).toString(), optionalInt(q.value(2)), q.value(3).toLongLong(),
                        q.value(5).isNull() ? std::nullopt : std::optional<double>(q.value(4).toDouble()) });
            }))
        return std::nullopt;
    return out;
}

// The ids of the planned days of a menu type in cycle order.
std::optional<QList<qint64>> cycleOf(Database& db, qint64 menuType)
{
    const auto days = PlannedDaysOf(db, menuType);
    if (!days)
        return std::nullopt;
    QList<qint64> ids;
    for (const AutoOrderDay& d : *days)
        ids.append(d.id);
    return ids;
}

// Two unit factors name the same unit size (the factors are stored as fractions).
bool sameFactor(double a, double b)
{
    // The tolerance is relative above 1 and absolute below it: for factors near 1000 it is
    // 0.000001, so 1000 and 1000.0000005 match while 1000 and 1000.01 do not.
    return std::abs(a - b) <= 1e-9 * std::max(1.0, std::max(std::abs(a), std::abs(b)));
}

// Rounds a signed quantity by the quantity rule on its size, so that a deficit rounds like a stock.
double roundSigned(double x, int digits, int precision)
{
    return x < 0 ? -RoundQty(-x, digits, precision) : RoundQty(x, digits, precision);
}

// The stock carried through the run: per product, store and lot unit, the balance in grams.
struct CarriedRow {
    qint64 product = 0;
    qint64 store = 0;
    double koef = 0;
    // Goes below zero when the needs exceed the stock; the exhausted mark then keeps that deficit
    // from being ordered twice.
    double grams = 0;
    // The row ran short in an earlier pass: its deficit has been ordered already.
    bool exhausted = false;
};

struct Shortage {
    qint64 product = 0;
    qint64 unit = 0;
    qint64 store = 0; // the pass's store; 0 for all stores
    // In the product's unit and above 0, as compare() adds an entry only when stock is missing.
    double quantity = 0;
};

struct ProductNeed {
    qint64 product = 0;
    qint64 unit = 0;
    double koef = 0;
    double quantity = 0; // in the product's unit, rounded by its rule
};

class AutoOrderRun {
public:
    // Dereferences the session's database, so the session must have one; run() needs its prompt as
    // well.
    explicit AutoOrderRun(Session& session)
        : m_session(session)
        , m_db(*session.db())
        , m_today(session.today())
        , m_precision(session.settings ? StartupSettings::roundingDigits(*session.settings) : 3)
    {
    }

    AutoOrderResult run(const StartDayChooser& chooseStartDay);

private:
    // The digits of a carried stock: the rule less one; the setting's without a rule or with rule 0.
    int carryDigits(qint64 product) const
    {
        // Rule 3 gives 2 digits and rule 1 gives 0, whole grams. A missing rule and rule 0 both
        // come to -1 and take m_precision.
        const auto rule = m_products.value(product).rule;
        const int n = rule.value_or(0) - 1;
        return n < 0 ? m_precision : n;
    }

    [[nodiscard]] bool readStock();
    [[nodiscard]] std::optional<QList<ProductNeed>> needs(const AutoOrderPass& pass, const QList<qint64>& days);
    void compare(const AutoOrderPass& pass, const QList<ProductNeed>& needs);
    [[nodiscard]] std::optional<qint64> writeOrder(const QList<std::pair<qint64, qint64>>& passes);
    [[nodiscard]] std::optional<double> price(qint64 product);

    Session& m_session;
    Database& m_db;
    QDate m_today;
    int m_precision;
    QHash<qint64, ProductFacts> m_products;
    // Empty while seasonal losses are switched off; needs() then uses the portions as they are.
    std::optional<SeasonLosses> m_season;
    // Filled by readStock() and changed by each compare(), so the order of the passes decides
    // which menu type uses up the stock and which one runs short.
    std::vector<CarriedRow> m_stock;
    QList<Shortage> m_shortages;
    // Created in run() once the first reads have succeeded. needs() dereferences it without a
    // check and must not be called before that.
    std::optional<RecipeExpansion> m_expansion;
    // The store with the lowest IDSS, which takes what is ordered for all stores; 0 when none exists.
    qint64 m_lowestStore = 0;
};

// Needs m_products and m_precision in place: lots of products not found there are dropped, and
// carryDigits() takes the rule from there. Called before the products are loaded, it would find no
// stock and the run would order everything needed.
bool AutoOrderRun::readStock()
{
    QHash<qint64, double> unitFactors;
    if (!Sql::forEachRow(m_db, QStringLiteral("SELECT id, koef FROM ed_izmer"), {},
            [&](const QSqlQuery& q) { unitFactors.insert(q.value(0).toLongLong(), q.value(1).toDouble()); }))
        return false;
    LotBalanceOptions options;
    options.date = m_today;
    options.existingStoresOnly = true;
    const auto lots = LotBalances(m_db).lots(options);
    if (!lots)
        return false;
    // Balances summed per product, store and lot unit; lots of a product or unit that has no row
    // are no stock of anything the run can order.
    std::map<std::tuple<qint64, qint64, qint64>, double> sums;
    for (const LotBalance& lot : *lots) {
        if (m_products.contains(lot.productId) && unitFactors.contains(lot.unitId))
            sums[{ lot.productId, lot.store, lot.unitId }] += lot.balance;
    }
    // The balance is rounded in the lot's unit first and in grams second: 2.5 of a unit with
    // factor 1000 becomes 2500, kept to 0 digits under rule 1. The map's key order puts a
    // product's lowest store first among the rows read, and compare() leaves the remainder on the
    // first row it finds.
    for (const auto& [key, balance] : sums) {
        const auto [product, store, unit] = key;
        const double koef = unitFactors.value(unit);
        m_stock.push_back(
            { product, store, koef, roundEven(roundEven(balance, 3) * koef, carryDigits(product)), false });
    }
    return true;
}

// Adds up the need of each product over types of eaters and groups of days without rounding the
// sum, then rounds once per product at the end. An empty list of days gives an empty list of
// needs, which is not a failure.
std::optional<QList<ProductNeed>> AutoOrderRun::needs(const AutoOrderPass& pass, const QList<qint64>& days)
{
    // A day that the period names again is needed again: the days are asked for by how often they come.
    QHash<qint64, int> times;
    for (const qint64 day : days)
        ++times[day];
    // Days are grouped by how often they come, so that each group is expanded once and multiplied.
    // Seven days in a cycle of five give three days with count 1 and two days with count 2.
    std::map<int, QList<qint64>> byTimes;
    for (auto it = times.cbegin(); it != times.cend(); ++it)
        byTimes[it.value()].append(it.key());
    struct Eaters {
        qint64 type = 0;
        qint64 count = 0;
    };
    QList<Eaters> eaters;
    // Reads the eaters of every parameter row of the menu type, whereas AutoOrderPasses takes the
    // store and the days from the first row alone.
    if (!Sql::forEachRow(m_db,
            QStringLiteral(
                "SELECT p.id_type_eating, p.kol FROM AVTZAK AS a JOIN AVTZAK_POINT AS p ON p.IDAvt = a.IDAvt "
                "JOIN type_eating AS t ON t.id = p.id_type_eating "
                "WHERE t.status <> 0 AND a.id_type_menu = ? ORDER BY a.IDAvt, p.IDAP"),
            { pass.menuType }, [&](const QSqlQuery& q) {
                eaters.append({ q.value(0).toLongLong(), q.value(1).toLongLong() });
            }))
        return std::nullopt;
    std::map<qint64, double> sums; // product -> need in its unit, not rounded yet
    for (const Eaters& e : eaters) {
        for (const auto& [count, dayList] : byTimes) {
            const auto lines = m_expansion->PlanMenuProducts(dayList, e.type, e.count, pass.menuType);
            if (!lines)
                return std::nullopt;
            for (const PlanMenuProductLine& line : *lines) {
                const auto product = m_products.constFind(line.id);
                // The factor is the divisor further down, so a zero must be stopped here. A line
                // left out at this point appears neither in the needs nor in the order.
                if (product == m_products.cend() || !product->koef || *product->koef <= 0)
                    continue; // no unit to order in
                // The gram weight of a portion as the products are weighed: whole grams for whole units.
                double portion = line.kol1;
                // A missing rule becomes -1 and falls to the default of 4 digits, while rule 0 has
                // 5. RoundNeed, applied to the sum later, treats both alike with 5 digits.
                switch (product->rule.value_or(-1)) {
                case 1:
                    // Rounding to 6 digits first keeps calculation noise from adding a whole gram:
                    // 12.0000000001 stays 12, while 12.01 becomes 13.
                    portion = std::ceil(roundEven(portion, 6));
                    break;
                case 0:
                    portion = roundEven(portion, 5);
                    break;
                case 2:
                    portion = roundEven(portion, 1);
                    break;
                case 3:
                    portion = roundEven(portion, 2);
                    break;
                default:
                    portion = roundEven(portion, 4);
                }
                // Losses are applied to the rounded portion, by the date of the run rather than
                // that of the planned day, so all days of the period get the same season.
                if (m_season)
                    portion = m_season->quantity(m_today, line.id, portion);
                // A portion of 150 with koltip 20 on days that come twice, at factor 1000, adds
                // 150 * 20 * 2 / 1000 = 6 units.
                sums[line.id] += portion * double(line.koltip) * count / *product->koef;
            }
        }
    }
    QList<ProductNeed> out;
    for (const auto& [product, sum] : sums) {
        // Each product in sums has passed the unit check above, so its koef holds a value and can
        // be dereferenced.
        const ProductFacts& facts = m_products[product];
        out.append({ product, facts.unit, *facts.koef, RoundNeed(sum, facts.rule) });
    }
    return out;
}

// Takes each need from the carried stock and records what is missing. With 3000 grams, factor 1000
// and a need of 5, left is -2: 2 units are short and the row keeps -2000, marked exhausted. A need
// of 1 in the next pass finds nothing usable and asks for exactly 1 more, while the row sinks to
// -3000. Without the mark the old deficit would be counted again and 3 would be ordered.
void AutoOrderRun::compare(const AutoOrderPass& pass, const QList<ProductNeed>& needs)
{
    for (const ProductNeed& need : needs) {
        // A need of zero leaves the carried rows as they are and creates no row for the product.
        if (need.quantity == 0)
            continue;
        // The carried rows of the product in a unit of the same size, in the pass's store or in all.
        std::vector<CarriedRow*> rows;
        // Stock in a unit of another size does not count towards the need. The collected pointers
        // stay valid because m_stock grows further down only when this list is empty, and the loop
        // then goes on to the next need.
        for (CarriedRow& row : m_stock) {
            if (row.product == need.product && sameFactor(row.koef, need.koef)
                && (pass.store == 0 || row.store == pass.store))
                rows.push_back(&row);
        }
        // An exhausted row's deficit was ordered before: it offers nothing and asks for nothing more.
        double usable = 0;
        double carried = 0;
        for (const CarriedRow* row : rows) {
            carried += row->grams;
            if (!row->exhausted)
                usable += row->grams;
        }
        // Noise of the division is no shortage: stock equal to the need leaves 0.
        const double left = roundEven(usable / need.koef - need.quantity, 9);
        if (left < 0)
            m_shortages.append({ need.product, need.unit, pass.store, -left });
        const int n = carryDigits(need.product);
        // Starts from carried rather than usable, so that earlier deficits stay in the balance.
        // The result is back in grams: 2500 less a need of 2 at factor 1000 leaves 500.
        const double remainder = roundSigned((carried / need.koef - need.quantity) * need.koef, n, m_precision);
        if (rows.empty()) {
            // A product without stock gets a row in deficit, so that later passes for the same
            // store, or for all stores, find it. It is exhausted from the start, as the whole need
            // has just been added to the shortages.
            m_stock.push_back(
                { need.product, pass.store != 0 ? pass.store : m_lowestStore, need.koef, remainder, true });
            continue;
        }
        // The whole remainder stays on the first row; the others gave theirs to it.
        rows.front()->grams = remainder;
        rows.front()->exhausted = rows.front()->exhausted || left < 0;
        for (std::size_t i = 1; i < rows.size(); ++i) {
            rows[i]->grams = 0;
            rows[i]->exhausted = rows[i]->exhausted || left < 0;
        }
    }
}

// Looks for a cost in storage first: rows with an rddate come before those without, the latest
// first, then the latest date_realization, then the lowest id. A missing or zero cost falls back
// to the product's plpris, and failing that to 0. nullopt means a failed read, not a missing
// price.
std::optional<double> AutoOrderRun::price(qint64 product)
{
    const LookupResult cost = LookupValue(&m_db,
        QStringLiteral("SELECT cost FROM storage WHERE id_product = ? "
                       "ORDER BY rddate IS NULL, rddate DESC, date_realization DESC, id LIMIT 1"),
        QStringLiteral("cost"), { product });
    if (cost.failed())
        return std::nullopt;
    const double fromLot = cost.hasValue() ? cost.text().replace(QLatin1Char(','), QLatin1Char('.')).toDouble() : 0;
    if (fromLot != 0)
        return fromLot;
    const LookupResult planned = LookupValue(
        &m_db, QStringLiteral("SELECT plpris FROM products WHERE id = ?"), QStringLiteral("plpris"), { product });
    if (planned.failed())
        return std::nullopt;
    return planned.number(0);
}

// Turns the collected shortages into an order with its lines, its links to the passes and its
// total. Each return before the commit gives up the whole order, so a price that cannot be read on
// the last line also discards the header and the lines before it.
std::optional<qint64> AutoOrderRun::writeOrder(const QList<std::pair<qint64, qint64>>& passes)
{
    // One line per product, unit and store: the shortages of the passes summed, then rounded once.
    std::map<std::tuple<qint64, qint64, qint64>, double> lines;
    for (const Shortage& s : m_shortages)
        lines[{ s.product, s.unit, s.store }] += s.quantity;
    TransactionGuard guard(m_db);
    const auto number = NextDocNumber(m_db, WindowState::Orders, m_today);
    // The status of -1 matters to AutoOrderDueToday, which looks at orders whose status is not 0
    // when it searches for the latest one.
    if (!guard.active() || !number
        || !Sql::execute(m_db, QStringLiteral("INSERT INTO orders (odate, \"№docum\", status) VALUES (?, ?, -1)"),
            { Sql::dateValue(m_today), *number }))
        return std::nullopt;
    const qint64 order = Sql::lastInsertId(m_db);
    for (const auto& [key, sum] : lines) {
        const auto [product, unit, store] = key;
        const auto cost = price(product);
        if (!cost)
            return std::nullopt;
        // Whole units rounded up for a product without a rule; the setting's digits for rule 0.
        const auto rule = m_products.value(product).rule;
        // Rule 3 gives 2 digits and a missing rule 0. Rule 0 gives -1 and so takes m_precision; in
        // carryDigits() a missing rule does that too.
        int n = rule ? *rule - 1 : 0;
        if (n < 0)
            n = m_precision;
        const double quantity = std::abs(RoundQty(sum, n, m_precision));
        if (quantity == 0)
            continue; // nothing to order once rounded
        // A shortage found over all stores is booked on the lowest store. When there is no store
        // at all, IDSS is written as NULL rather than 0.
        const qint64 lineStore = store != 0 ? store : m_lowestStore;
        if (!Sql::execute(m_db,
                QStringLiteral("INSERT INTO order_point (id_product, id_orders, id_ed_izmer, cost, IDSS, quantity, "
                               "quantity1) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                { product, order, unit, *cost, lineStore != 0 ? QVariant(lineStore) : QVariant(), quantity, quantity }))
            return std::nullopt;
    }
    // Every pass is linked, including one that had no shortage. AdviseStartDay reads the last
    // start day from these rows, and AutoOrderDueToday finds the automatic orders through them.
    for (const auto& [menuType, day] : passes) {
        if (!Sql::execute(m_db, QStringLiteral("INSERT INTO ZAKAZ (id_type_menu, id_day, id_orders) VALUES (?, ?, ?)"),
                { menuType, day, order }))
            return std::nullopt;
    }
    if (!SaveDocumentSum(m_db, WindowState::Orders, order, m_session.startup.RoundingDigits) || !guard.commit())
        return std::nullopt;
    return order;
}

// Asks, calculates and carries over one menu type after another, and writes no order until all
// passes are through. A later pass therefore sees the stock that the earlier ones left.
AutoOrderResult AutoOrderRun::run(const StartDayChooser& chooseStartDay)
{
    Prompt& prompt = *m_session.prompt;
    const Sql::FailureWatch watch(m_db);
    // Shared exit for failures from here on: the person gets one warning and the caller the
    // outcome Failed with order id 0.
    const auto failed = [&prompt, &watch]() {
        prompt.message(watch.told(QStringLiteral("Автозаказ не выполнен: не удалось прочитать или записать данные.")),
            Prompt::Icon::Warning);
        return AutoOrderResult { AutoOrderResult::Outcome::Failed, 0 };
    };
    auto products = readProducts(m_db);
    if (!products)
        return failed();
    m_products = std::move(*products);
    const auto seasonal = SeasonalLossesEnabled(m_db);
    if (!seasonal)
        return failed();
    if (*seasonal) {
        m_season = SeasonLosses::load(m_db);
        if (!m_season)
            return failed();
    }
    const LookupResult lowest
        = LookupValue(&m_db, QStringLiteral("SELECT min(IDSS) AS v FROM STORAGES"), QStringLiteral("v"));
    const auto passes = AutoOrderPasses(m_db);
    if (lowest.failed() || !passes || !readStock())
        return failed();
    m_lowestStore = lowest.id(0);
    m_expansion.emplace(m_db, m_session.prompt);
    QList<std::pair<qint64, qint64>> passList;
    for (const AutoOrderPass& pass : *passes) {
        const auto start = chooseStartDay(pass);
        // Cancelling at the third menu type drops the shortages of the first two as well, since
        // they exist only in memory.
        if (!start)
            return { AutoOrderResult::Outcome::Cancelled, 0 };
        passList.append({ pass.menuType, *start });
        const auto cycle = cycleOf(m_db, pass.menuType);
        if (!cycle)
            return failed();
        // A start day that is not in the cycle gives no days and so no needs, yet the pass stays
        // in passList and is linked if an order is written.
        const QList<qint64> days = PeriodDays(*cycle, *start, pass.days);
        QStringList condition;
        // This condition is built for the log alone; needs() works from the list of days.
        for (const qint64 d : days)
            condition << QStringLiteral("pm.id_day = %1").arg(d);
        m_session.log().write(QStringLiteral("Выполняется автозаказ с условием ")
            + (condition.isEmpty() ? QString() : QLatin1Char(' ') + condition.join(QStringLiteral(" or "))));
        const auto passNeeds = needs(pass, days);
        if (!passNeeds)
            return failed();
        compare(pass, *passNeeds);
    }
    if (m_shortages.isEmpty()) {
        prompt.message(
            QStringLiteral("На указанные дни продуктов на складе достаточное количество. Автозаказ не выполнен."),
            Prompt::Icon::Information);
        return { AutoOrderResult::Outcome::StockSuffices, 0 };
    }
    const auto order = writeOrder(passList);
    if (!order)
        return failed();
    return { AutoOrderResult::Outcome::Created, *order };
}

} // namespace

std::optional<QList<AutoOrderPass>> AutoOrderPasses(Database& db)
{
    QList<AutoOrderPass> out;
    QList<qint64> seen;
    // Only the status of the types of eaters is tested, not their counts, so a parameter row whose
    // counts are all 0 still makes a pass and asks for a start day.
    if (!Sql::forEachRow(db,
            QStringLiteral("SELECT a.id_type_menu, m.tname, a.day, a.id_storge FROM AVTZAK AS a "
                           "LEFT JOIN type_menu AS m ON m.id = a.id_type_menu "
                           "WHERE EXISTS (SELECT 1 FROM AVTZAK_POINT AS p JOIN type_eating AS t "
                           "ON t.id = p.id_type_eating WHERE p.IDAvt = a.IDAvt AND t.status <> 0) "
                           "ORDER BY a.IDAvt"),
            {}, [&](const QSqlQuery& q) {
                const qint64 menuType = q.value(0).toLongLong();
                // Relies on the ORDER BY: the row with the lowest IDAvt comes first and fixes the
                // store and days of its menu type.
                if (seen.contains(menuType))
                    return;
                seen.append(menuType);
                out.append({ menuType, q.value(1).toString(), q.value(2).toInt(), q.value(3).toLongLong() });
            }))
        return std::nullopt;
    return out;
}

std::optional<QList<AutoOrderDay>> PlannedDaysOf(Database& db, qint64 menuType)
{
    QList<AutoOrderDay> out;
    if (!Sql::forEachRow(db, QStringLiteral("SELECT id, dname FROM days WHERE id_type_menu = ? ORDER BY id"),
            { menuType }, [&](const QSqlQuery& q) {
                out.append({ q.value(0).toLongLong(), q.value(1).toString() });
            }))
        return std::nullopt;
    return out;
}

QList<qint64> PeriodDays(const QList<qint64>& cycle, qint64 start, int days)
{
    QList<qint64> out;
    const qsizetype at = cycle.indexOf(start);
    if (at < 0)
        return out;
    // For the cycle 4, 7, 9 with start 7 and 4 days, at is 1 and the result is 7, 9, 4, 7. The
    // remainder never divides by zero, because a start was found and the cycle is not empty.
    for (int j = 0; j < days; ++j)
        out.append(cycle.at((at + j) % cycle.size()));
    return out;
}

std::optional<StartDayAdvice> AdviseStartDay(Database& db, qint64 menuType, int days)
{
    StartDayAdvice advice;
    // Takes the latest order date and, within one date, the lowest IDZ. The order's status plays
    // no part here, unlike in AutoOrderDueToday.
    const LookupResult last = LookupValue(&db,
        QStringLiteral("SELECT z.id_day AS v FROM ZAKAZ AS z JOIN orders AS o ON o.id = z.id_orders "
                       "WHERE z.id_type_menu = ? ORDER BY o.odate DESC, z.IDZ LIMIT 1"),
        QStringLiteral("v"), { menuType });
    if (last.failed())
        return std::nullopt;
    advice.lastStart = last.id(0);
    if (advice.lastStart == 0)
        return advice;
    const auto cycle = cycleOf(db, menuType);
    if (!cycle)
        return std::nullopt;
    // The day after the last period, by place in the cycle.
    const QList<qint64> period = PeriodDays(*cycle, advice.lastStart, days + 1);
    // The list is one day longer than the period, so its last entry is the day after it: in the
    // cycle 4, 7, 9 a last start of 7 with 2 days gives 7, 9, 4 and recommends 4. The last period
    // is taken to have been `days` long. If its start day has left the cycle, the list is empty
    // and recommended stays 0.
    if (!period.isEmpty())
        advice.recommended = period.last();
    return advice;
}

double RoundNeed(double quantity, std::optional<int> rule)
{
    int c = rule.value_or(0);
    // Under rule 1 a sum of 3.0000000001 gives 3 and 3.01 gives 4.
    if (c == 1) {
        // Noise of the sum (0.1 + 0.2) is not a fraction of a unit.
        const double clean = roundEven(quantity, 9);
        return std::ceil(clean);
    }
    const auto digits = [](int code) {
        switch (code) {
        case 0:
            return 5;
        case 2:
            return 1;
        case 3:
            return 2;
        default:
            return 4;
        }
    };
    double value = roundEven(quantity, digits(c));
    // Moves to the next finer rule while the result is 0: 0.004 under rule 2 gives 0 with 1 digit,
    // 0 with 2 and 0.004 with 4. The search ends at code 4, so 0.00001 stays 0 and compare()
    // passes over it. Rule 0 and a missing rule are not widened.
    while (value == 0 && c >= 2 && c < 4) {
        ++c;
        value = roundEven(quantity, digits(c));
    }
    return value;
}

AutoOrderResult ComposeAutoOrder(Session& session, const StartDayChooser& chooseStartDay)
{
    // Each order needs a new object, as run() adds to m_stock and m_shortages without emptying
    // them first.
    AutoOrderRun run(session);
    return run.run(chooseStartDay);
}

AutoOrderDue AutoOrderDueToday(Database& db, const QDate& today)
{
    const auto storeAccounting = InfSwitch(&db, QStringLiteral("VestSkl"));
    if (!storeAccounting)
        return AutoOrderDue::Failed;
    if (!*storeAccounting)
        return AutoOrderDue::NotDue;
    // The check itself changes the parameters here. It has to come before the read of the days
    // below, or a longer interval would still decide whether an order is due.
    if (!Sql::execute(
            db, QStringLiteral("UPDATE AVTZAK SET day = 5 WHERE IDAvt = (SELECT min(IDAvt) FROM AVTZAK) AND day > 5")))
        return AutoOrderDue::Failed;
    const LookupResult days = LookupValue(&db,
        QStringLiteral("SELECT a.day AS v FROM AVTZAK AS a JOIN AVTZAK_POINT AS p ON p.IDAvt = a.IDAvt "
                       "WHERE p.kol > 0 ORDER BY a.IDAvt, p.IDAP LIMIT 1"),
        QStringLiteral("v"));
    if (days.failed())
        return AutoOrderDue::Failed;
    if (days.noRow())
        return AutoOrderDue::NotDue;
    const LookupResult last = LookupValue(&db,
        QStringLiteral("SELECT max(o.odate) AS v FROM ZAKAZ AS z JOIN orders AS o ON o.id = z.id_orders "
                       "WHERE o.status <> 0"),
        QStringLiteral("v"));
    if (last.failed())
        return AutoOrderDue::Failed;
    // max() over no orders still returns one row holding NULL, so "no order yet" shows as a
    // missing value and not as a missing row. That case goes on as due.
    if (last.hasValue()) {
        const QDate lastDate = Sql::toDate(last.value());
        // An order dated the 10th with 5 days covers the 10th to the 14th; on the 15th the sum is
        // no longer later than today and the next order is due. A date that cannot be read counts
        // as no order.
        if (lastDate.isValid() && lastDate.addDays(days.id(0)) > today)
            return AutoOrderDue::NotDue;
    }
    // LIMIT 1 makes this a test for an empty table, as one row is enough to go on.
    const auto plans = CountRows(&db, QStringLiteral("SELECT id FROM plan_menu LIMIT 1"));
    if (!plans)
        return AutoOrderDue::Failed;
    return *plans == 0 ? AutoOrderDue::NoPlanMenu : AutoOrderDue::Due;
}

void AutoOrderCheck(Session& session, const AutoOrderCheckHooks& hooks)
{
    Database& db = *session.db();
    Prompt& prompt = *session.prompt;
    switch (AutoOrderDueToday(db, session.today())) {
    case AutoOrderDue::NotDue:
        return;
    case AutoOrderDue::Failed:
        prompt.message(QStringLiteral("Не удалось проверить, нужен ли автоматический заказ."), Prompt::Icon::Warning);
        return;
    case AutoOrderDue::NoPlanMenu:
        prompt.message(QStringLiteral("Невозможно выполнить автоматический заказ продуктов питания, так как не "
                                      "заполнен справочник \"План-меню\"."),
            Prompt::Icon::Warning);
        return;
    case AutoOrderDue::Due:
        break;
    }
    prompt.message(QStringLiteral("Необходимо выполнить заказ продуктов."), Prompt::Icon::Information);
    // The switch set turns the automatic write-off off.
    const std::optional<bool> writeOffOff = InfSwitch(&db, QStringLiteral("AvtSpis"));
    // A failed read of the switch skips the write-off but does not stop the order below.
    if (writeOffOff && !*writeOffOff) {
        // Has to come before the order, so that readStock() works with the balances left after the
        // write-off.
        const ExpiredWriteOffResult writeOff = WriteOffExpiredBatches(session);
        if (writeOff.documentId > 0 && hooks.showWriteOff)
            hooks.showWriteOff(writeOff.documentId);
    }
    if (hooks.runOrder)
        hooks.runOrder();
}
