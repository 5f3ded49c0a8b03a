#include "menureq/MenuReqMoney.h"

#include "common/Rounding.h"
#include "menureq/MenuReqNeeds.h"
#include "menureq/MenuReqPrintData.h"
#include "menureq/MenuRequirement.h"
#include "nutrition/DishCost.h"
#include "runstate/Session.h"
#include "runstate/StartupSettings.h"
#include "sql/Database.h"
#include "sql/MenuTypeComposition.h"
#include "sql/PriceMethod.h"
#include "sql/Sql.h"
#include "sql/SqlRows.h"
#include "store/DeliveryPrices.h"
#include "store/ExpenseIssue.h"
#include "store/LotMoney.h"
#include "store/RepostScope.h"

#include <QSet>
#include <QSqlQuery>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Grams issued for a type of eaters and product.
using Issued = std::map<std::pair<qint64, qint64>, double>;

// The money of the lines of an issue, each on its lot: its amount as LotMoney gives it, and the grams
// issued for each type of eaters and product.
struct IssueLineRow {
    qint64 id = 0;
    qint64 lot = 0;
    double quantity = 0;
    qint64 type = 0;
    qint64 product = 0;
    double cost = 0;
    double grams = 0; // of the lot's unit
};

void addIssued(MenuReqMoney& money, Issued& issued, const std::vector<MenuReqPricedLine>& lines)
{
    for (const MenuReqPricedLine& line : lines) {
        const Kopecks amount = Kopecks::whole(line.amount);
        money.issued += amount;
        money.byProduct[line.product] += amount;
        money.byEaterType[line.typeEating] += amount;
        money.byTypeAndProduct[{ line.typeEating, line.product }] += amount;
        issued[{ line.typeEating, line.product }] += line.quantity * line.unitGrams;
    }
}

// The lines read with their amounts.
std::vector<MenuReqPricedLine> pricedLines(const std::vector<IssueLineRow>& lines, const QHash<qint64, qint64>& amounts)
{
    std::vector<MenuReqPricedLine> priced;
    priced.reserve(lines.size());
    for (const IssueLineRow& line : lines)
        priced.push_back({ line.type, line.product, line.grams, line.quantity, amounts.value(line.id) });
    return priced;
}

std::vector<LotMoney::DraftLine> draftsOf(const std::vector<IssueLineRow>& lines)
{
    std::vector<LotMoney::DraftLine> drafts;
    drafts.reserve(lines.size());
    for (const IssueLineRow& line : lines)
        drafts.push_back({ line.id, line.lot, line.quantity, line.cost });
    return drafts;
}

// The lines of the expense document, each on its lot.
bool readExpenseLines(Database& db, qint64 document, std::vector<IssueLineRow>& lines)
{
    // A re-posting of a month prices every document it wrote: read without a QVariant per value.
    return Sql::forEachRawRow(db,
        u"SELECT ex.id, CASE WHEN typeof(ex.id_storage) = 'integer' THEN ex.id_storage ELSE 0 END, "
        u"ifnull(ex.quantity, 0), ex.id_type_eating, s.id_product, ifnull(s.cost, 0), ifnull(e.koef, 0) "
        u"FROM expense ex LEFT JOIN storage s ON s.id = ex.id_storage LEFT JOIN ed_izmer e ON e.id = s.id_ed_izmer "
        u"WHERE ex.id_expence_docum = ?"_s,
        { document }, [&](const Sql::RowReader& row) {
            lines.push_back(
                { row.int64(0), row.int64(1), row.real(2), row.int64(3), row.int64(4), row.real(5), row.real(6) });
        });
}

// The issue of day menu `dayMenu` worked out at its day as its menu-requirement's expense would make it,
// and priced as the new lines of an expense are.
bool planExpense(Database& db, qint64 dayMenu, qint64 store, const QList<IssueNeed>& needs, int defaultDigits,
    MenuReqMoney& money, Issued& issued)
{
    const auto refilled = RefilledAfterIssue(db, { dayMenu, DayMenuIssue::By::MenuRequirement });
    const auto planned = refilled
        ? PlanIssue(db, store > 0 ? std::optional<qint64>(store) : std::nullopt, needs, defaultDigits, *refilled)
        : std::nullopt;
    if (!planned)
        return false;
    QList<qint64> lots;
    for (const PlannedIssueLine& line : planned->lines)
        lots << line.issue.lotId;
    struct LotFacts {
        qint64 product = 0;
        double cost = 0;
        double grams = 0;
    };
    QHash<qint64, LotFacts> facts;
    if (!Sql::forEachIdChunk(lots, [&](const QString& marks, const QVariantList& params) {
            return Sql::forEachRow(db,
                u"SELECT s.id, s.id_product, ifnull(s.cost, 0), ifnull(e.koef, 0) FROM storage s "
                u"LEFT JOIN ed_izmer e ON e.id = s.id_ed_izmer WHERE s.id IN (%1)"_s.arg(marks),
                params, [&](const QSqlQuery& q) {
                    facts.insert(q.value(0).toLongLong(),
                        { q.value(1).toLongLong(), q.value(2).toDouble(), q.value(3).toDouble() });
                });
        }))
        return false;
    std::vector<IssueLineRow> lines;
    for (const PlannedIssueLine& line : planned->lines) {
        const LotFacts lot = facts.value(line.issue.lotId);
        lines.push_back({ static_cast<qint64>(lines.size()) + 1, line.issue.lotId, line.issue.quantity, line.typeEating,
            lot.product, lot.cost, lot.grams });
    }
    // New lines count in no lot yet: each is its own quantity x price.
    addIssued(money, issued,
        pricedLines(lines, LotMoney::lineAmounts(QHash<qint64, LotMoney::Lot>(), LotMoney::Issue, draftsOf(lines))));
    return true;
}

// A need the issue leaves short, in grams, and in the product's unit to its digits.
struct Short {
    qint64 type = 0;
    qint64 product = 0;
    double grams = 0;
    double quantity = 0;
};

QList<Short> shortsOf(const QList<IssueNeed>& needs, const Issued& issued)
{
    QList<Short> shorts;
    for (const IssueNeed& need : needs) {
        const auto it = issued.find({ need.typeEating, need.productId });
        const double grams = need.grams - (it == issued.end() ? 0.0 : it->second);
        if (grams > 0)
            shorts.append({ need.typeEating, need.productId, grams });
    }
    return shorts;
}

// The grams of a product's unit and its rounding rule, whose digits LotIssue::productDigits gives.
struct Unit {
    double grams = 0;
    int rule = 0;
};

// The units of the products short of something, read once for every menu-requirement priced.
bool readUnits(Database& db, const QList<qint64>& products, QHash<qint64, Unit>& units)
{
    return Sql::forEachIdChunk(products, [&](const QString& marks, const QVariantList& params) {
        return Sql::forEachRawRow(db,
            u"SELECT p.id, ifnull(e.koef, 0), p.rule_okr FROM products p LEFT JOIN ed_izmer e ON e.id = "
            u"p.id_ed_izmer WHERE p.id IN (%1)"_s.arg(marks),
            params, [&](const Sql::RowReader& row) {
                units.insert(row.int64(0), { row.real(1), row.value(2).toInt() });
            });
    });
}

// What no lot gives, to the product's digits, at its latest delivery price.
bool addShortage(Database& db, const QDate& day, qint64 store, QList<Short> shorts, const QHash<qint64, Unit>& units,
    int defaultDigits, MenuReqMoney& money)
{
    // What the issue leaves below the product's digits was issued: the expense rounds to them. Only the
    // products still short after that need a price.
    QSet<qint64> priced;
    for (Short& s : shorts) {
        const Unit u = units.value(s.product);
        if (u.grams <= 0)
            continue;
        s.quantity = Rounding::roundEven(s.grams / u.grams, u.rule > 0 ? u.rule - 1 : defaultDigits);
        if (s.quantity > 0)
            priced.insert(s.product);
    }
    if (priced.isEmpty())
        return true;
    const auto prices = DeliveryPrices::load(db, day, store, &priced);
    if (!prices)
        return false;
    for (const Short& s : std::as_const(shorts)) {
        if (s.quantity <= 0)
            continue;
        const auto perGram = prices->pricePerGram(s.product);
        if (!perGram)
            continue;
        const double grams = units.value(s.product).grams;
        const std::optional<Kopecks> fits = MoneyOf(s.quantity, *perGram * grams);
        if (!fits) {
            money.beyondCap += s.quantity * *perGram * grams;
            continue;
        }
        const Kopecks amount = *fits;
        money.shortage += amount;
        money.byProduct[s.product] += amount;
        money.byEaterType[s.type] += amount;
        money.byTypeAndProduct[{ s.type, s.product }] += amount;
    }
    return true;
}

// The eaters of a type at a meal for a dish. By default a department entered twice with the same
// number counts once and empty rows not at all; `everyRow` counts every row as entered, which is how
// the planned card costs count them.
std::optional<double> mealEaters(
    Database& db, qint64 dayMenu, qint64 meal, qint64 dish, qint64 eaterType, bool everyRow = false)
{
    const QString rows = everyRow ? u"SELECT q.quantity FROM quantity_eating q "_s
                                  : u"SELECT DISTINCT q.ido, q.quantity FROM quantity_eating q "_s;
    const LookupResult r = LookupValue(&db,
        u"SELECT sum(quantity) AS q FROM ("_s + rows
            + u"JOIN day_menu_point d ON d.id = q.id_day_menu_point WHERE d.id_day_menu = ? AND d.id_eating = ? "
              "AND d.id_card_recipe = ? AND q.id_type_eating = ?"_s
            + (everyRow ? u")"_s : u" AND q.quantity > 0)"_s),
        u"q"_s, { dayMenu, meal, dish, eaterType });
    if (r.failed())
        return std::nullopt;
    return r.number(0);
}

struct MealDish {
    qint64 meal = 0;
    qint64 dish = 0;
};

// The distinct (meal, dish) pairs of the day menu of `key`: a day menu by its id, or the day menu
// of a saved menu-requirement.
std::optional<QList<MealDish>> mealDishes(Database& db, qint64 key, bool ofMenuRequirement)
{
    QList<MealDish> pairs;
    const QString sql = ofMenuRequirement
        ? u"SELECT DISTINCT d.id_eating, d.id_card_recipe FROM menutm t JOIN day_menu_point d "
          "ON d.id_day_menu = t.ID_day_menu WHERE t.IDM = ? ORDER BY d.id_eating, d.id_card_recipe"_s
        : u"SELECT DISTINCT id_eating, id_card_recipe FROM day_menu_point WHERE id_day_menu = ? "
          "ORDER BY id_eating, id_card_recipe"_s;
    if (!Sql::forEachRow(db, sql, { key }, [&](const QSqlQuery& q) {
            pairs.append({ q.value(0).toLongLong(), q.value(1).toLongLong() });
        }))
        return std::nullopt;
    return pairs;
}

} // namespace

std::optional<MenuReqMoney> ReadMenuReqMoney(Database& db, const MenuReqMoneyRequest& request)
{
    auto money = ReadMenuReqMoneys(db, { request });
    if (!money)
        return std::nullopt;
    return money->takeFirst();
}

std::optional<QList<MenuReqMoney>> ReadMenuReqMoneys(Database& db, const QList<MenuReqMoneyRequest>& requests)
{
    // What each request prices, read before any money is worked out.
    struct Asked {
        // The day menu's date, to which what no lot gives is priced.
        QDate date;
        QList<IssueNeed> needs;
        // Whether the linked document exists, and whether it is posted; its lines when it exists.
        std::optional<bool> posted;
        std::vector<IssueLineRow> lines;
    };
    std::vector<Asked> asked;
    asked.reserve(static_cast<std::size_t>(requests.size()));
    std::vector<LotMoney::DraftLine> postedLines;
    for (const MenuReqMoneyRequest& request : requests) {
        const LookupResult day
            = LookupValue(&db, u"SELECT ddate FROM day_menu WHERE id = ?"_s, u"ddate"_s, { request.dayMenu });
        auto needs = request.needs ? std::optional<QList<IssueNeed>>(*request.needs)
            : request.workingCopy  ? WorkingCopyNeeds(db, request.dayMenu, request.id)
                                   : RepostNeeds(db, request.dayMenu, request.id);
        if (day.failed() || !needs)
            return std::nullopt;
        Asked& a = asked.emplace_back();
        a.date = Sql::toDate(day.value());
        a.needs = std::move(*needs);
        if (request.products)
            a.needs.removeIf([&](const IssueNeed& need) { return !request.products->contains(need.productId); });
        if (request.lines)
            continue;
        const LookupResult linked = LookupValue(&db,
            request.workingCopy ? u"SELECT id_ex FROM menutr1 WHERE IDM1 = ?"_s
                                : u"SELECT id_ex FROM menutr WHERE IDM = ?"_s,
            u"id_ex"_s, { request.id });
        if (linked.failed())
            return std::nullopt;
        if (linked.hasValue()
            && !Sql::forEachRow(db, u"SELECT ifnull(status, 0) <> 0 FROM expence_docum WHERE id = ?"_s,
                { linked.id(0) }, [&](const QSqlQuery& q) { a.posted = q.value(0).toBool(); }))
            return std::nullopt;
        if (a.posted && !readExpenseLines(db, linked.id(0), a.lines))
            return std::nullopt;
        if (request.products)
            std::erase_if(a.lines, [&](const IssueLineRow& line) { return !request.products->contains(line.product); });
        if (a.posted && *a.posted) {
            const std::vector<LotMoney::DraftLine> drafts = draftsOf(a.lines);
            postedLines.insert(postedLines.end(), drafts.cbegin(), drafts.cend());
        }
    }
    // The posted documents' lines priced as their totals price them, by the lots' money rule: the lots
    // they draw on read once for them all, however many of the documents draw on the same lot.
    QHash<qint64, qint64> postedAmounts;
    if (!postedLines.empty()) {
        auto amounts = LotMoney::lineAmounts(db, LotMoney::Issue, postedLines);
        if (!amounts)
            return std::nullopt;
        postedAmounts = std::move(*amounts);
    }
    QList<MenuReqMoney> result;
    result.reserve(requests.size());
    std::vector<QList<Short>> shorts;
    shorts.reserve(asked.size());
    QList<qint64> shortProducts;
    QSet<qint64> listed;
    for (qsizetype i = 0; i < requests.size(); ++i) {
        const MenuReqMoneyRequest& request = requests.at(i);
        const Asked& a = asked[static_cast<std::size_t>(i)];
        MenuReqMoney money;
        Issued issued;
        if (request.lines) {
            addIssued(money, issued, *request.lines);
        } else if (!a.posted) {
            if (!planExpense(db, request.dayMenu, request.store, a.needs, request.defaultDigits, money, issued))
                return std::nullopt;
        } else if (*a.posted) {
            addIssued(money, issued, pricedLines(a.lines, postedAmounts));
        } else {
            // A draft's lines count in no lot: each is its own quantity x price, with no look at the lots' lines.
            addIssued(money, issued,
                pricedLines(a.lines,
                    LotMoney::lineAmounts(QHash<qint64, LotMoney::Lot>(), LotMoney::Issue, draftsOf(a.lines))));
        }
        shorts.push_back(shortsOf(a.needs, issued));
        for (const Short& s : std::as_const(shorts.back()))
            if (!listed.contains(s.product)) {
                listed.insert(s.product);
                shortProducts << s.product;
            }
        result.append(std::move(money));
    }
    QHash<qint64, Unit> units;
    if (!readUnits(db, shortProducts, units))
        return std::nullopt;
    for (qsizetype i = 0; i < requests.size(); ++i)
        if (!addShortage(db, asked[static_cast<std::size_t>(i)].date, requests.at(i).store,
                std::move(shorts[static_cast<std::size_t>(i)]), units, requests.at(i).defaultDigits, result[i]))
            return std::nullopt;
    return result;
}

int MenuReqIssueDigits(const Session& session)
{
    return session.settings ? StartupSettings::roundingDigits(*session.settings) : 3;
}

namespace {

// Adds `money`, a dish's sum for a type of eaters of `output` at `meal` (every meal when none), to `byProduct`,
// shared over the products of its lines by their grams at their planned prices, or by their grams alone where
// none has a price (a dish priced by its card).
bool shareOverProducts(Database& db, qint64 id, bool workingCopy, std::optional<qint64> meal, qint64 dish, qint64 type,
    double output, Kopecks money, QHash<qint64, Kopecks>& byProduct)
{
    // Lines that differ only in their meal are one line, as the planned cost counts them.
    const QString sql
        = u"SELECT DISTINCT m.id_product, ifnull(m.kol, 0), ifnull(p.plpris, 0), ifnull(e.koef, 0) "
          u"FROM %1 m JOIN products p ON p.id = m.id_product "
          u"LEFT JOIN ed_izmer e ON e.id = p.id_ed_izmer WHERE m.%2 = ? AND m.id_card = ? "
          u"AND m.id_type_eating = ? AND m.output = ?%3"_s.arg(workingCopy ? u"menutr_point1"_s : u"menutr_point"_s,
              workingCopy ? u"IDM1"_s : u"IDM"_s, meal ? u" AND m.id_eating = ?"_s : QString());
    QVariantList params { id, dish, type, output };
    if (meal)
        params << *meal;
    std::vector<qint64> products;
    std::vector<double> costs;
    std::vector<double> grams;
    bool priced = false;
    const bool read = Sql::forEachRow(db, sql, params, [&](const QSqlQuery& q) {
        const double kol = q.value(1).toDouble();
        const double koef = q.value(3).toDouble();
        products.push_back(q.value(0).toLongLong());
        grams.push_back(kol);
        costs.push_back(koef > 0 ? kol / koef * q.value(2).toDouble() : 0.0);
        priced = priced || costs.back() > 0;
    });
    if (!read)
        return false;
    const std::vector<Kopecks> shares = ShareKopecks(money, priced ? costs : grams);
    for (std::size_t i = 0; i < shares.size(); ++i)
        byProduct[products[i]] += shares[i];
    return true;
}

// The money of a menu-requirement's lines at planned prices by type of eaters: a dish's sum for a type of eaters
// (at a meal) is its eaters there times its planned cost, rounded to the kopeck, and a type's money adds those,
// as the day menu's rows are summed, so that the two agree when they price the same portions. `id`: the working
// copy (IDM1), or without `workingCopy` the saved menu-requirement (IDM). With `detail`, the same sums by meal and
// dish and by product as well: each sum shared over the products of its lines by what they cost at their planned
// prices (by their grams where none has a price).
std::optional<std::map<qint64, MoneyTotal>> plannedMoney(Session& session, Database& db, PriceMethod method,
    qint64 dayMenu, qint64 id, bool workingCopy, bool byCategories, MenuReqPlannedMoney* detail = nullptr)
{
    const auto pairs = mealDishes(db, dayMenu, false);
    if (!pairs)
        return std::nullopt;
    std::map<qint64, MoneyTotal> money;
    DishCosts costs(db, session.prompt, session.startup.RoundingDigits, session.today());
    // Each (meal, dish) of the day menu once, with the eaters of that meal.
    for (const MealDish& pair : *pairs) {
        QString sql = workingCopy ? u"SELECT DISTINCT m.output, m.id_type_eating, c.cost FROM menutr_point1 m "
                                    "JOIN card_recipes c ON c.id = m.id_card WHERE m.IDM1 = ? AND m.id_card = ?"_s
                                  : u"SELECT DISTINCT m.output, m.id_type_eating, c.cost FROM menutr_point m "
                                    "JOIN card_recipes c ON c.id = m.id_card WHERE m.IDM = ? AND m.id_card = ?"_s;
        QVariantList params { id, pair.dish };
        if (!byCategories) {
            sql += u" AND m.id_eating = ?"_s;
            params << pair.meal;
        }
        struct Portion {
            double output;
            qint64 type;
            double cardCost;
        };
        QList<Portion> portions;
        if (!Sql::forEachRow(db, sql, params, [&](const QSqlQuery& q) {
                portions.append({ q.value(0).toDouble(), q.value(1).toLongLong(), q.value(2).toDouble() });
            }))
            return std::nullopt;
        for (const Portion& p : portions) {
            const auto n = mealEaters(db, dayMenu, pair.meal, pair.dish, p.type, method == PriceMethod::PlannedCards);
            if (!n)
                return std::nullopt;
            if (*n <= 0)
                continue;
            std::optional<double> sum;
            if (method == PriceMethod::PlannedCards) {
                sum = *n * p.output * p.cardCost / 100;
            } else if (const auto cost = costs.CardCostPlanned(pair.dish, p.output, true, session.today(),
                           MenuRequirementLines { id, p.type, workingCopy })) {
                sum = *cost * *n;
            }
            if (!sum)
                continue;
            const Kopecks line = Kopecks::ofSum(money[p.type].add(*sum));
            if (!detail)
                continue;
            detail->byDish[{ pair.meal, pair.dish }] += line;
            detail->total += line;
            if (!shareOverProducts(db, id, workingCopy, byCategories ? std::nullopt : std::optional(pair.meal),
                    pair.dish, p.type, p.output, line, detail->byProduct))
                return std::nullopt;
        }
    }
    return money;
}

} // namespace

std::optional<double> MenuReqCopyCost(Session& session, Database& db, qint64 dayMenu, qint64 workId, qint64 store)
{
    const auto method = ReadDayMenuPriceMethod(db, dayMenu);
    const auto composition = ReadDayMenuComposition(&db, dayMenu);
    if (!method || !composition)
        return std::nullopt;
    const bool byCategories = !MenuReqByMeals(*composition);
    // Money: a dish's sum for a type of eaters (at a meal) is rounded to the kopeck and the total adds
    // those, as the day menu's rows are summed, so that the two agree when they price the same portions.
    MoneyTotal total;
    switch (*method) {
    case PriceMethod::LastDelivery: {
        // What its expense issues (or will) and what no lot gives: the money its expense and forms say.
        const auto money = ReadMenuReqMoney(db, { dayMenu, workId, true, store, MenuReqIssueDigits(session) });
        if (!money)
            return std::nullopt;
        return money->storedMoney();
    }
    case PriceMethod::PlannedProducts:
    case PriceMethod::PlannedCards: {
        const auto byType = plannedMoney(session, db, *method, dayMenu, workId, true, byCategories);
        if (!byType)
            return std::nullopt;
        for (const auto& [type, money] : *byType)
            static_cast<void>(total.add(money.value()));
        break;
    }
    }
    return total.value();
}

std::optional<bool> MenuReqPricedAtLots(Database& db, qint64 dayMenu)
{
    const auto method = ReadDayMenuPriceMethod(db, dayMenu);
    if (!method)
        return std::nullopt;
    return *method == PriceMethod::LastDelivery;
}

std::optional<double> SavedMenuReqCost(
    Database& db, qint64 dayMenu, qint64 menuReqId, qint64 store, int defaultDigits, const QList<IssueNeed>* needs)
{
    const auto method = ReadDayMenuPriceMethod(db, dayMenu);
    if (!method)
        return std::nullopt;
    if (*method != PriceMethod::LastDelivery)
        return std::nullopt;
    const auto money = ReadMenuReqMoney(db, { dayMenu, menuReqId, false, store, defaultDigits, needs });
    if (!money)
        return std::nullopt;
    return money->storedMoney();
}

QList<std::optional<double>> SavedMenuReqCosts(Database& db, const QList<MenuReqMoneyRequest>& requests)
{
    QList<std::optional<double>> costs(requests.size());
    QList<MenuReqMoneyRequest> atLots;
    QList<qsizetype> places;
    for (qsizetype i = 0; i < requests.size(); ++i)
        if (const auto method = ReadDayMenuPriceMethod(db, requests.at(i).dayMenu);
            method && *method == PriceMethod::LastDelivery) {
            atLots.append(requests.at(i));
            places.append(i);
        }
    if (atLots.isEmpty())
        return costs;
    if (const auto money = ReadMenuReqMoneys(db, atLots)) {
        for (qsizetype i = 0; i < places.size(); ++i)
            costs[places.at(i)] = money->at(i).storedMoney();
        return costs;
    }
    // One that cannot be read leaves the others their costs.
    for (qsizetype i = 0; i < places.size(); ++i)
        if (const auto money = ReadMenuReqMoney(db, atLots.at(i)))
            costs[places.at(i)] = money->storedMoney();
    return costs;
}

bool RefreshSavedLotCosts(Database& db, qint64 expenseDocument, int defaultDigits, QString& refusal)
{
    struct Saved {
        qint64 menuReq = 0;
        qint64 dayMenu = 0;
        qint64 store = 0;
    };
    QList<Saved> saved;
    if (!Sql::forEachRow(db,
            u"SELECT r.IDM, m.ID_day_menu, ifnull(m.IDSkl, 0) FROM menutr r JOIN menutm m ON m.IDM = r.IDM "
            u"WHERE r.id_ex = ? GROUP BY r.IDM"_s,
            { expenseDocument }, [&](const QSqlQuery& q) {
                saved.append({ q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong() });
            }))
        return false;
    for (const Saved& s : std::as_const(saved)) {
        const auto atLots = MenuReqPricedAtLots(db, s.dayMenu);
        if (!atLots)
            return false;
        if (!*atLots)
            continue;
        const auto money = ReadMenuReqMoney(db, { s.dayMenu, s.menuReq, false, s.store, defaultDigits });
        if (!money || !StoreMenuReqCost(db, s.menuReq, money->storedMoney(), refusal))
            return false;
    }
    return true;
}

namespace {

// The cost of one eater of a type, unrounded, and what each of its dishes adds to it.
struct TypeCost {
    double perEater = 0;
    std::vector<std::pair<MenuReqDish, double>> dishes;
};

// The planned cost of one eater of `eaterType` in saved menu-requirement `menuReqId` of `dayMenu`, dish by
// dish: a dish served to the type at two meals is eaten at both; one another type eats at a meal the type
// is not served it at is not the type's.
std::optional<TypeCost> plannedTypeCost(
    Session& session, DishCosts& costs, PriceMethod method, qint64 eaterType, qint64 dayMenu, qint64 menuReqId)
{
    Database& db = *session.db();
    const auto pairs = mealDishes(db, menuReqId, true);
    if (!pairs)
        return std::nullopt;
    TypeCost cost;
    for (const MealDish& pair : *pairs) {
        const auto served = mealEaters(db, dayMenu, pair.meal, pair.dish, eaterType);
        if (!served)
            return std::nullopt;
        if (*served <= 0)
            continue;
        QList<QPair<double, double>> portions;
        if (!Sql::forEachRow(db,
                u"SELECT DISTINCT m.output, c.cost FROM menutr_point m JOIN card_recipes c ON c.id = m.id_card "
                "WHERE m.IDM = ? AND m.id_type_eating = ? AND m.id_card = ?"_s,
                { menuReqId, eaterType, pair.dish }, [&](const QSqlQuery& q) {
                    portions.append({ q.value(0).toDouble(), q.value(1).toDouble() });
                }))
            return std::nullopt;
        if (portions.isEmpty())
            continue;
        double dish = 0;
        for (const auto& [output, cardCost] : portions) {
            if (method == PriceMethod::PlannedCards) {
                dish += output * cardCost / 100;
                continue;
            }
            if (const auto c = costs.CardCostPlanned(
                    pair.dish, output, true, session.today(), MenuRequirementLines { menuReqId, eaterType, false }))
                dish += *c;
        }
        cost.perEater += dish;
        cost.dishes.push_back({ { eaterType, pair.meal, pair.dish }, dish });
    }
    return cost;
}

// What the lines of saved menu-requirement `menuReqId` take of each product for each type of eaters,
// dish by dish at each meal, in the product's unit.
using DishQuantities = std::map<std::pair<qint64, qint64>, std::vector<std::pair<MenuReqDish, double>>>;
std::optional<DishQuantities> dishQuantities(Database& db, qint64 menuReqId)
{
    DishQuantities quantities;
    if (!Sql::forEachRow(db,
            u"SELECT id_type_eating, id_product, id_eating, id_card, total(kolv) FROM menutr_point "
            u"WHERE IDM = ? AND id_product IS NOT NULL AND id_type_eating IS NOT NULL "
            u"GROUP BY id_type_eating, id_product, id_eating, id_card ORDER BY id_eating, id_card"_s,
            { menuReqId }, [&](const QSqlQuery& q) {
                const qint64 type = q.value(0).toLongLong();
                quantities[{ type, q.value(1).toLongLong() }].push_back(
                    { { type, q.value(2).toLongLong(), q.value(3).toLongLong() }, q.value(4).toDouble() });
            }))
        return std::nullopt;
    return quantities;
}

// The cost of one eater of each type of `types` (all of the day menu's when empty) as the printed forms
// take it; with `byDish` what each dish adds to it.
std::optional<std::map<qint64, TypeCost>> typeCosts(
    Session& session, qint64 dayMenu, qint64 menuReqId, qint64 store, QList<qint64> types, bool byDish)
{
    Database& db = *session.db();
    const auto method = ReadDayMenuPriceMethod(db, dayMenu);
    const auto eaters = menureqprint::EaterTypes(db, dayMenu);
    if (!method || !eaters)
        return std::nullopt;
    if (types.isEmpty())
        for (const menureqprint::EaterType& type : *eaters)
            types << type.id;
    std::map<qint64, TypeCost> costs;
    if (*method != PriceMethod::LastDelivery) {
        DishCosts planned(session);
        for (const qint64 type : std::as_const(types)) {
            auto cost = plannedTypeCost(session, planned, *method, type, dayMenu, menuReqId);
            if (!cost)
                return std::nullopt;
            costs[type] = std::move(*cost);
        }
        return costs;
    }
    // The money of each product of a type shared over its dishes by their quantities, and each dish's share
    // over the dish's own portions: a dish that fewer of the type eat costs each of them what it costs, not
    // the money spread over the most eaters the type has at one dish. Not rounded, so that the sum keeps it.
    const auto money = ReadMenuReqMoney(db, { dayMenu, menuReqId, false, store, MenuReqIssueDigits(session) });
    const auto quantities = money ? dishQuantities(db, menuReqId) : std::nullopt;
    const auto portions = quantities ? menureqprint::DishPortions(db, dayMenu) : std::nullopt;
    if (!portions)
        return std::nullopt;
    QHash<qint64, double> counted;
    for (const menureqprint::EaterType& type : *eaters)
        counted.insert(type.id, type.eaters);
    for (const qint64 type : std::as_const(types))
        costs[type];
    // In a fixed order, so that the sums come out the same at every print.
    std::vector<std::pair<qint64, qint64>> priced(money->byTypeAndProduct.keyBegin(), money->byTypeAndProduct.keyEnd());
    std::sort(priced.begin(), priced.end());
    for (const auto& typeAndProduct : priced) {
        const auto cost = costs.find(typeAndProduct.first);
        if (cost == costs.end())
            continue;
        const double productMoney = money->byTypeAndProduct.value(typeAndProduct).value();
        // Money no dish of the type has portions for (none is expected) goes over the type's eaters.
        const double n = counted.value(typeAndProduct.first);
        const auto overTheType = [n](double m) { return n > 0 ? m / n : 0.0; };
        const auto lines = quantities->find(typeAndProduct);
        if (lines == quantities->end() || lines->second.empty()) {
            cost->second.perEater += overTheType(productMoney);
            continue;
        }
        const auto& dishes = lines->second;
        double all = 0;
        for (const auto& [dish, quantity] : dishes)
            all += std::max(quantity, 0.0);
        for (const auto& [dish, quantity] : dishes) {
            // Dishes without a quantity to weigh share alike.
            const double share = all > 0 ? std::max(quantity, 0.0) / all : 1.0 / static_cast<double>(dishes.size());
            const double perEater
                = menureqprint::PerEaterOfDish(*portions, dish.eaterType, dish.meal, dish.dish, productMoney * share)
                      .value_or(overTheType(productMoney * share));
            cost->second.perEater += perEater;
            if (!byDish)
                continue;
            const auto known = std::find_if(
                cost->second.dishes.begin(), cost->second.dishes.end(), [&](const auto& d) { return d.first == dish; });
            if (known == cost->second.dishes.end())
                cost->second.dishes.push_back({ dish, perEater });
            else
                known->second += perEater;
        }
    }
    return costs;
}

} // namespace

std::optional<double> MenuReqPrintCost(
    Session& session, qint64 dayMenu, qint64 eaterType, qint64 menuReqId, qint64 store)
{
    const auto costs = typeCosts(session, dayMenu, menuReqId, store, { eaterType }, false);
    if (!costs)
        return std::nullopt;
    const auto it = costs->find(eaterType);
    return it == costs->end() ? 0.0 : it->second.perEater;
}

std::optional<double> MenuReqPrintMoney(
    Session& session, qint64 dayMenu, qint64 eaterType, qint64 menuReqId, qint64 store)
{
    Database& db = *session.db();
    const auto method = ReadDayMenuPriceMethod(db, dayMenu);
    const auto composition = ReadDayMenuComposition(&db, dayMenu);
    if (!method || !composition)
        return std::nullopt;
    switch (*method) {
    case PriceMethod::LastDelivery: {
        const auto money = ReadMenuReqMoney(db, { dayMenu, menuReqId, false, store, MenuReqIssueDigits(session) });
        if (!money)
            return std::nullopt;
        return money->byEaterType.value(eaterType).value();
    }
    case PriceMethod::PlannedProducts:
    case PriceMethod::PlannedCards: {
        const auto byType
            = plannedMoney(session, db, *method, dayMenu, menuReqId, false, !MenuReqByMeals(*composition));
        if (!byType)
            return std::nullopt;
        const auto it = byType->find(eaterType);
        return it == byType->end() ? 0.0 : it->second.value();
    }
    }
    return 0.0;
}

std::optional<MenuReqPlannedMoney> ReadMenuReqPlannedMoney(Session& session, qint64 dayMenu, qint64 menuReqId)
{
    Database& db = *session.db();
    const auto method = ReadDayMenuPriceMethod(db, dayMenu);
    const auto composition = ReadDayMenuComposition(&db, dayMenu);
    if (!method || !composition)
        return std::nullopt;
    MenuReqPlannedMoney money;
    if (*method == PriceMethod::LastDelivery)
        return money;
    if (!plannedMoney(session, db, *method, dayMenu, menuReqId, false, !MenuReqByMeals(*composition), &money))
        return std::nullopt;
    return money;
}

std::optional<std::map<MenuReqDish, Kopecks>> MenuReqDishCosts(
    Session& session, qint64 dayMenu, qint64 menuReqId, qint64 store)
{
    const auto costs = typeCosts(session, dayMenu, menuReqId, store, {}, true);
    if (!costs)
        return std::nullopt;
    std::map<MenuReqDish, Kopecks> shared;
    for (const auto& [type, cost] : *costs) {
        std::vector<double> weights;
        for (const auto& dish : cost.dishes)
            weights.push_back(dish.second);
        // The cost of one eater as the forms print it (EaterTypeMoneyOf), whatever their eaters.
        const std::vector<Kopecks> sums
            = ShareKopecks(menureqprint::EaterTypeMoneyOf(cost.perEater, 1).perEater, weights);
        for (std::size_t i = 0; i < sums.size(); ++i)
            shared[cost.dishes[i].first] = sums[i];
    }
    return shared;
}

MenuReqPrintRequest MenuReqWindowPrintRequest(Session& session, qint64 dayMenu, qint64 menuReqId, qint64 store)
{
    MenuReqPrintRequest request;
    request.dayMenuId = dayMenu;
    request.menuReqId = menuReqId;
    // A failed read (logged) prints by meals, as a day menu without a menu type does.
    request.composition = ReadDayMenuComposition(session.db(), dayMenu).value_or(MenuComposition::None);
    request.store = store;
    request.costPerEater = [&session, dayMenu, menuReqId, store](
                               qint64 type) { return MenuReqPrintCost(session, dayMenu, type, menuReqId, store); };
    request.moneyOfType = [&session, dayMenu, menuReqId, store](
                              qint64 type) { return MenuReqPrintMoney(session, dayMenu, type, menuReqId, store); };
    return request;
}
