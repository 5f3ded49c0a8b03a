/*
 * Replaces a product in one dish of a menu-requirement with another, either wholly or in part. The
 * class is bound to one line key (document, dish, type of eaters, product and, unless counted by
 * categories, the meal), and load() reads the key's rows, the product's unit and the number of
 * eaters into members that the later steps share. From there substitutes() offers candidates,
 * quantities() works out amounts for the chosen one, and apply() rewrites menutr_point1 in one
 * transaction. load() has to succeed first, since quantities() and apply() rely on what it stored.
 */
#include "menureq/MenuReqReplacement.h"

#include "common/Rounding.h"
#include "nutrition/QuantityRounding.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/InfSwitch.h"
#include "sql/Sql.h"
#include "store/LotBalances.h"

#include <QSqlQuery>
#include <cmath>

using namespace Qt::StringLiterals;

// The database pointer is dereferenced at once, so the session must already have its database when
// this object is made.
MenuReqReplacement::MenuReqReplacement(Session& session, ReplacedLine line)
    : m_session(session)
    , m_db(*session.db())
    , m_line(line)
{
}

// Builds the WHERE condition shared by the statements on menutr_point1. Its placeholders must stay
// in the same order as the values of lineParams(). With alias "m" the first term reads "m.IDM1 =
// ?", with an empty one just "IDM1 = ?".
QString MenuReqReplacement::lineKey(const QString& alias) const
{
    const QString a = alias.isEmpty() ? QString() : alias + u"."_s;
    QString key = u"%1IDM1 = ? AND %1id_card = ? AND %1id_type_eating = ? AND %1id_product = ?"_s.arg(a);
    if (!m_line.byCategories)
        key += u" AND %1id_eating = ?"_s.arg(a);
    return key;
}

// The product is a parameter because apply() looks up both the replaced product and the substitute
// under the same key. The meal is appended last, and only when lineKey() asks for it.
QVariantList MenuReqReplacement::lineParams(qint64 product) const
{
    QVariantList params { m_line.workId, m_line.dish, m_line.eaterType, product };
    if (!m_line.byCategories)
        params << m_line.meal;
    return params;
}

// Returns false only when a query fails. A key without rows still succeeds with m_lines at 0,
// which apply() then answers with NoLine.
bool MenuReqReplacement::load()
{
    // The sums and outputs are accumulated row by row, so a repeated load would double them
    // without this reset.
    m_lines = 0;
    m_kol = m_kolN = m_kolv = m_kolNv = 0;
    m_outputs.clear();
    if (!Sql::forEachRow(m_db,
            u"SELECT kol, kolN, kolv, kolNv, output FROM menutr_point1 WHERE "_s + lineKey({}) + u" ORDER BY IDMP1"_s,
            lineParams(m_line.product), [&](const QSqlQuery& q) {
                // The first row's per-eater amounts are kept apart from the sums, because
                // quantities() scales that row alone for the replacement book and the stock.
                if (m_lines == 0) {
                    m_firstKol = q.value(0).toDouble();
                    m_firstKolN = q.value(1).toDouble();
                }
                ++m_lines;
                m_kol += q.value(0).toDouble();
                m_kolN += q.value(1).toDouble();
                m_kolv += q.value(2).toDouble();
                m_kolNv += q.value(3).toDouble();
                m_outputs << q.value(4).toDouble();
            }))
        return false;
    // The left join keeps a product that has no unit: its name is still read, and the null
    // coefficient becomes 0 grams.
    auto q = Sql::select(m_db,
        u"SELECT p.pname, e.ename, e.koef FROM products p LEFT JOIN ed_izmer e ON e.id = p.id_ed_izmer "
        "WHERE p.id = ?"_s,
        { m_line.product });
    if (!q)
        return false;
    if (q->next()) {
        m_productName = q->value(0).toString();
        m_unitName = q->value(1).toString();
        m_unitGrams = Rounding::roundEven(q->value(2).toDouble(), 0);
    }
    // The eaters are summed over the day menu's entries for this dish and type. Without the meal
    // condition, the by-categories mode adds up the eaters of all meals.
    QString sql = u"SELECT sum(q.quantity) AS n FROM quantity_eating q JOIN day_menu_point d "
                  "ON d.id = q.id_day_menu_point WHERE d.id_day_menu = ? AND d.id_card_recipe = ? "
                  "AND q.id_type_eating = ?"_s;
    QVariantList params { m_line.dayMenu, m_line.dish, m_line.eaterType };
    if (!m_line.byCategories) {
        sql += u" AND d.id_eating = ?"_s;
        params << m_line.meal;
    }
    // A sum over no rows is NULL in SQL, hence the fallback of 0. Zero eaters make the totals 0
    // and make perEater() give no value.
    const LookupResult eaters = LookupValue(&m_db, sql, u"n"_s, params);
    if (eaters.failed())
        return false;
    m_eaters = eaters.number(0);
    return true;
}

namespace {

// The recipe line of a product in a dish (not a nested dish): its id, whether it is a variant and its main line.
struct RecipeLine {
    qint64 id = 0;
    bool variant = false;
    qint64 main = 0;
};

std::optional<RecipeLine> recipeLine(Database& db, qint64 dish, qint64 product)
{
    auto q = Sql::select(db,
        u"SELECT id, isVariant, id_mainCard FROM recipes WHERE id_card_recipes = ? AND id_product = ? "
        "AND (iscard = 0 OR iscard IS NULL) ORDER BY id"_s,
        { dish, product });
    // A failed query and a product missing from the recipe look the same to the caller, which
    // offers no variants in either case.
    if (!q || !q->next())
        return std::nullopt;
    return RecipeLine { q->value(0).toLongLong(), Sql::toBool(q->value(1)), q->value(2).toLongLong() };
}

} // namespace

// An empty list means there is nothing to offer, while nullopt means the list could not be read.
std::optional<QList<Substitute>> MenuReqReplacement::substitutes(SubstituteSource source) const
{
    QString sql;
    QVariantList params;
    switch (source) {
    case SubstituteSource::RecipeVariants: {
        const auto own = recipeLine(m_db, m_line.dish, m_line.product);
        if (!own)
            return QList<Substitute> {};
        if (own->variant) {
            // The other variants of the same main line, and the main line itself.
            sql = u"SELECT DISTINCT p.id, p.pname FROM recipes r JOIN products p ON p.id = r.id_product "
                  "WHERE (r.iscard = 0 OR r.iscard IS NULL) AND ((r.id_mainCard = ? AND r.id_product <> ?) OR r.id = "
                  "?) "
                  "ORDER BY p.pname, p.id"_s;
            params = { own->main, m_line.product, own->main };
        } else {
            // The product is itself a main line here, so its variants are the recipe lines whose
            // id_mainCard points to it.
            sql = u"SELECT DISTINCT p.id, p.pname FROM recipes r JOIN products p ON p.id = r.id_product "
                  "WHERE (r.iscard = 0 OR r.iscard IS NULL) AND r.id_mainCard = (SELECT max(id) FROM recipes "
                  "WHERE id_product = ? AND id_card_recipes = ?) ORDER BY p.pname, p.id"_s;
            params = { m_line.product, m_line.dish };
        }
        break;
    }
    case SubstituteSource::ReplacementBook:
        sql = u"SELECT DISTINCT p.id, p.pname FROM replace r JOIN products p ON p.id = r.id_product_replace "
              "WHERE r.id_product = ? ORDER BY p.pname, p.id"_s;
        params = { m_line.product };
        break;
    case SubstituteSource::Stock:
        // Every product with lots in the store, once.
        sql = u"SELECT DISTINCT p.id, p.pname FROM storage s JOIN products p ON p.id = s.id_product "
              "WHERE s.id_product <> ?"_s;
        params = { m_line.product };
        // The condition and its parameter are added together; a store id of 0 or less searches all
        // stores.
        if (m_line.store > 0) {
            sql += u" AND s.IDSS = ?"_s;
            params << m_line.store;
        }
        sql += u" ORDER BY p.pname, p.id"_s;
        break;
    }
    QList<Substitute> list;
    if (!Sql::forEachRow(m_db, sql, params, [&](const QSqlQuery& q) {
            list.append({ q.value(0).toLongLong(), q.value(1).toString() });
        }))
        return std::nullopt;
    return list;
}

bool MenuReqReplacement::available(SubstituteSource source) const
{
    if (source == SubstituteSource::Stock) {
        // Without store accounting the store offers nothing.
        const std::optional<bool> accounting = InfSwitch(&m_db, u"VestSkl"_s);
        if (!accounting || !*accounting)
            return false;
    }
    // A list that could not be read counts as unavailable, just like an empty one.
    const auto list = substitutes(source);
    return list && !list->isEmpty();
}

// The stored rule is one more than the number of digits: 3 gives 2 digits and 1 gives whole
// numbers. A rule of 0 means 3 digits, lower ones are clamped to 0, and a missing rule gives 0.
int MenuReqReplacement::roundingDigits(qint64 product) const
{
    const LookupResult rule
        = LookupValue(&m_db, u"SELECT rule_okr FROM products WHERE id = ?"_s, u"rule_okr"_s, { product });
    if (!rule.hasValue())
        return 0;
    const int digits = rule.value().toInt() - 1;
    return digits == -1 ? 3 : std::max(digits, 0);
}

// Gives the unit's name and its weight in grams rounded to a whole number. A weight of 0 stands
// for no unit, and quantities() then leaves totals in grams.
std::pair<QString, double> MenuReqReplacement::unitOf(qint64 product) const
{
    auto q = Sql::select(m_db,
        u"SELECT e.ename, e.koef FROM products p JOIN ed_izmer e ON e.id = p.id_ed_izmer WHERE p.id = ?"_s,
        { product });
    if (!q || !q->next())
        return { QString(), 0 };
    return { q->value(0).toString(), Rounding::roundEven(q->value(1).toDouble(), 0) };
}

// Gross and net are grams per eater, the "All" values are totals for all eaters in the
// substitute's unit. Rounding follows the substitute's rule, not that of the replaced product.
std::optional<SubstituteQuantities> MenuReqReplacement::quantities(SubstituteSource source, qint64 substitute) const
{
    const int digits = roundingDigits(substitute);
    const int precision = m_session.startup.RoundingDigits;
    const auto round = [&](double x) { return RoundQty(x, digits, precision); };
    const double grams = unitOf(substitute).second;
    // Totals are in the substitute's unit; without a unit they stay in grams.
    const auto toUnit = [&](double g) { return grams > 0 ? g / grams : g; };
    SubstituteQuantities r;
    switch (source) {
    case SubstituteSource::RecipeVariants: {
        double brutto = 0, netto = 0;
        auto q = Sql::select(m_db,
            u"SELECT brutto, netto FROM recipes WHERE id_card_recipes = ? AND id_product = ? ORDER BY id"_s,
            { m_line.dish, substitute });
        if (!q)
            return std::nullopt;
        if (q->next()) {
            brutto = q->value(0).toDouble();
            netto = q->value(1).toDouble();
        }
        double gross = 0, net = 0;
        // Recipe weights are per 100 of output, and each row of the key adds its share: brutto 50
        // with outputs 200 and 100 gives 100 + 50 = 150.
        for (const double output : m_outputs) {
            gross += brutto * output / 100;
            net += netto * output / 100;
        }
        r.gross = round(gross);
        r.net = round(net);
        // Totals here start from the unrounded per-eater sums, so rounding one portion is not
        // multiplied by the number of eaters.
        r.grossAll = round(toUnit(gross * m_eaters));
        r.netAll = round(toUnit(net * m_eaters));
        return r;
    }
    case SubstituteSource::ReplacementBook: {
        auto q = Sql::select(m_db,
            u"SELECT pr_weight, repl_weight FROM replace WHERE id_product = ? AND id_product_replace = ?"_s,
            { m_line.product, substitute });
        if (!q || !q->next())
            return std::nullopt;
        const double weight = q->value(0).toDouble();
        // The weight is the divisor of the ratio below, so a zero one yields no quantities.
        if (weight == 0)
            return std::nullopt;
        // A pair of 100 replaced by 80 gives 0.8, which turns 50 grams per eater into 40.
        const double ratio = q->value(1).toDouble() / weight;
        r.gross = round(m_firstKol * ratio);
        r.net = round(m_firstKolN * ratio);
        break;
    }
    case SubstituteSource::Stock:
        // The book has no ratio for a product picked from the store, so it takes over the replaced
        // amount gram for gram.
        r.gross = round(m_firstKol);
        r.net = round(m_firstKolN);
        break;
    }
    // The book and stock cases multiply the already rounded portion: 40 grams for 25 eaters with a
    // unit of 1000 grams make a total of 1.
    r.grossAll = round(toUnit(r.gross * m_eaters));
    r.netAll = round(toUnit(r.net * m_eaters));
    return r;
}

// Balance of the product in its own unit, rounded to 3 digits. An unreadable balance, no rows and
// a missing amount all come out as 0.
double MenuReqReplacement::stockOf(qint64 product) const
{
    LotBalanceOptions options;
    options.date = m_line.date.isValid() ? m_line.date : QDate(1899, 12, 30);
    options.product = product;
    if (m_line.store > 0)
        options.store = m_line.store;
    if (m_line.expenseId > 0)
        options.excludedExpenseDocument = m_line.expenseId;
    const auto stock = LotBalances(m_db).products(options);
    if (!stock || stock->isEmpty())
        return 0;
    return Rounding::roundEven(stock->first().ownUnit.value_or(0), 3);
}

// A full replacement turns the product's first row into the substitute's, or removes the product's
// rows and adds the amounts to a row the substitute already has. A partial one first reduces or
// removes the product, then adds to or inserts the substitute's row.
ReplacementOutcome MenuReqReplacement::apply(const ReplacementApply& request)
{
    if (request.substitute <= 0 || m_lines == 0)
        return ReplacementOutcome::NoLine;
    double keptGross = 0, keptNet = 0;
    bool keepMain = false;
    if (request.partial) {
        // Kept amounts arrive as totals in the product's unit, while kol and kolN hold grams per
        // eater. Converting before the transaction opens lets NoEaters return with nothing
        // written.
        const auto gross = perEater(request.keptGross, m_unitGrams, m_eaters);
        const auto net = perEater(request.keptNet, m_unitGrams, m_eaters);
        if (!gross || !net)
            return ReplacementOutcome::NoEaters;
        keptGross = *gross;
        keptNet = *net;
        // The rounded portion decides, not the total: 0.001 of a 1000-gram unit over 300 eaters
        // rounds to 0.00, so the product's rows are deleted.
        keepMain = keptGross > 0;
    }
    TransactionGuard guard(m_db);
    if (!guard.active())
        return ReplacementOutcome::Failed;
    const SubstituteQuantities& s = request.quantities;
    // The substitute's own line of the key, when the dish already holds it.
    qint64 target = 0;
    {
        auto q = Sql::select(m_db, u"SELECT IDMP1 FROM menutr_point1 WHERE "_s + lineKey({}) + u" ORDER BY IDMP1"_s,
            lineParams(request.substitute));
        if (!q)
            return ReplacementOutcome::Failed;
        if (q->next())
            target = q->value(0).toLongLong();
    }
    qint64 firstMain = 0;
    {
        // Ordered as in load(), so the surviving row is the key's lowest IDMP1, the one the
        // first-row amounts are taken from.
        auto q = Sql::select(m_db,
            u"SELECT IDMP1, output FROM menutr_point1 WHERE "_s + lineKey({}) + u" ORDER BY IDMP1"_s,
            lineParams(m_line.product));
        if (!q)
            return ReplacementOutcome::Failed;
        if (q->next())
            firstMain = q->value(0).toLongLong();
    }
    bool ok = true;
    if (request.partial) {
        // The product keeps its totals in one line; the others of the key go, so nothing counts twice.
        if (keepMain) {
            // The kept id is appended after the key's values because its placeholder comes last in
            // the condition.
            ok = Sql::execute(m_db,
                     u"UPDATE menutr_point1 SET kol = ?, kolN = ?, kolv = ?, kolNv = ? WHERE IDMP1 = ?"_s,
                     { keptGross, keptNet, request.keptGross, request.keptNet, firstMain })
                && Sql::execute(m_db, u"DELETE FROM menutr_point1 WHERE "_s + lineKey({}) + u" AND IDMP1 <> ?"_s,
                    lineParams(m_line.product) << firstMain);
        } else {
            ok = Sql::execute(m_db, u"DELETE FROM menutr_point1 WHERE "_s + lineKey({}), lineParams(m_line.product));
        }
    } else if (target == 0) {
        // The first line becomes the substitute's; the product's other lines of the key go.
        ok = Sql::execute(m_db,
                 u"UPDATE menutr_point1 SET id_product = ?, kol = ?, kolv = ?, kolN = ?, kolNv = ?, ost = ? "
                 "WHERE IDMP1 = ?"_s,
                 { request.substitute, s.gross, s.grossAll, s.net, s.netAll, request.substituteStock, firstMain })
            && Sql::execute(m_db, u"DELETE FROM menutr_point1 WHERE "_s + lineKey({}), lineParams(m_line.product));
    } else {
        ok = Sql::execute(m_db, u"DELETE FROM menutr_point1 WHERE "_s + lineKey({}), lineParams(m_line.product));
    }
    // A full replacement without an existing substitute row is finished by now, since the
    // product's first row already carries the new amounts. The other cases still have to store
    // them.
    if (ok && (request.partial || target != 0)) {
        if (target != 0) {
            // Both quantities stand at no more than the substitute's digits widened by three (RoundQty);
            // their sum is stored there too, without the binary residue of the addition (0.1 + 0.2).
            const int digits = roundingDigits(request.substitute) + 3;
            // Null amounts count as 0, so that adding to them does not leave the column null.
            ok = Sql::execute(m_db,
                u"UPDATE menutr_point1 SET kol = coalesce(kol, 0) + ?, kolv = round_even(coalesce(kolv, 0) + ?, ?), "
                "kolN = coalesce(kolN, 0) + ?, kolNv = round_even(coalesce(kolNv, 0) + ?, ?) WHERE IDMP1 = ?"_s,
                { s.gross, s.grossAll, digits, s.net, s.netAll, digits, target });
        } else {
            const double output = m_outputs.isEmpty() ? 0 : m_outputs.first();
            // By categories the meal is stored as 0; lineKey() leaves the meal out in that mode,
            // so the new row is still found by its key.
            ok = Sql::execute(m_db,
                u"INSERT INTO menutr_point1 (IDM1, id_product, id_type_eating, id_eating, id_card, kol, kolv, kolN, "
                "kolNv, output, ost) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"_s,
                { m_line.workId, request.substitute, m_line.eaterType, m_line.byCategories ? 0 : m_line.meal,
                    m_line.dish, s.gross, s.grossAll, s.net, s.netAll, output, request.substituteStock });
        }
    }
    // The commit is attempted only when every statement succeeded.
    if (!ok || !guard.commit())
        return ReplacementOutcome::Failed;
    return ReplacementOutcome::Applied;
}

// Converts what is left of the main product into the substitute's unit through grams: 10 in all, 4
// kept, units of 1000 and 500 grams give (10000 - 4000) / 500 = 12.
double MenuReqReplacement::substituteShare(double mainTotal, double kept, double mainGrams, double substituteGrams)
{
    if (substituteGrams == 0)
        return 0;
    return (mainTotal * mainGrams - kept * mainGrams) / substituteGrams;
}

// The reverse of substituteShare(): a need of 10 less 12 units of 500 grams leaves (10000 - 6000)
// / 1000 = 4. Without a main unit weight, the two numbers are subtracted as they are.
double MenuReqReplacement::mainRemainder(double need, double substituteTotal, double mainGrams, double substituteGrams)
{
    if (mainGrams == 0)
        return need - substituteTotal;
    return (need * mainGrams - substituteTotal * substituteGrams) / mainGrams;
}

// Turns a total in units into grams for one eater: 2 units of 1000 grams over 30 eaters give
// 66.67. Without eaters there is no portion, so nullopt is returned instead of dividing by zero.
std::optional<double> MenuReqReplacement::perEater(double total, double grams, double eaters)
{
    if (eaters <= 0)
        return std::nullopt;
    return Rounding::roundEven(total * grams / eaters, 2);
}
