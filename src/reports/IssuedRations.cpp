#include "reports/IssuedRations.h"

#include "menureq/MenuReqPrintData.h"
#include "money/Money.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "store/LotMoney.h"
#include "store/LotRule.h"
#include "store/PostedLines.h"
#include "widgets/ChoiceDialog.h"

#include <QHash>
#include <QSqlQuery>
#include <set>

using namespace Qt::StringLiterals;

namespace reports {

namespace {

// The menu-requirements of the period's day menus joined with their day menu; the period is bound
// twice as its first and last day.
const QString kPeriodMenuReqs = u"SELECT t.IDM FROM menutm t JOIN day_menu d ON d.id = t.ID_day_menu "
                                u"WHERE substr(d.ddate, 1, 10) BETWEEN ? AND ?"_s;
// Their expense documents, the period bound the same way.
const QString kPeriodExpenses = u"SELECT r.id_ex FROM menutr r WHERE r.IDM IN ("_s + kPeriodMenuReqs + u")"_s;

struct Counted {
    qint64 dayMenu = 0;
    QDate date;
    qint64 expense = 0;
};

// A type of eaters and a product.
using TypeProduct = std::pair<qint64, qint64>;

// A menu-requirement's lines of a product for a type of eaters: their grams and their quantity for all
// eaters in the product's unit.
struct RequestedLine {
    IssuedGrams grams;
    double quantity = 0;
};

// What an expense issued of a product for a type of eaters: the grams of its lines in units with a
// weight, and the quantity of those in a unit without one (read in proportion to the menu-requirement).
struct Issue {
    double grams = 0;
    double unweighed = 0;
};

} // namespace

std::vector<QDate> IssuedRations::days(qint64 type) const
{
    std::vector<QDate> out;
    for (auto it = eaters.lower_bound({ type, QDate() }); it != eaters.end() && it->first.first == type; ++it)
        if (it->second > 0)
            out.push_back(it->first.second);
    return out;
}

std::vector<qint64> IssuedRations::types() const
{
    std::vector<qint64> out;
    for (const auto& [key, count] : eaters)
        if (count > 0 && (out.empty() || out.back() != key.first))
            out.push_back(key.first);
    return out;
}

std::optional<IssuedRations> LoadIssuedRations(
    Database& db, const QDate& from, const QDate& to, bool withCost, IssuedCount count)
{
    const QVariantList period { Sql::dateValue(from), Sql::dateValue(to) };
    // One menu-requirement per day menu: the approved one, else the latest saved.
    QHash<qint64, qint64> chosenOf; // day menu -> IDM
    QHash<qint64, Counted> counted; // IDM -> its day
    if (!Sql::forEachRow(db,
            u"SELECT d.id, d.ddate, r.IDM, ifnull(r.id_ex, 0) FROM day_menu d JOIN menutm t ON t.ID_day_menu = d.id "
            u"JOIN menutr r ON r.IDM = t.IDM WHERE substr(d.ddate, 1, 10) BETWEEN ? AND ? "
            u"ORDER BY d.id, CASE WHEN ifnull(r.status, 0) <> 0 THEN 1 ELSE 0 END, r.IDM"_s,
            period, [&](const QSqlQuery& q) {
                const qint64 menu = q.value(0).toLongLong();
                const qint64 idm = q.value(2).toLongLong();
                // Ordered so that the last row of a day menu is the one that counts.
                counted.remove(chosenOf.value(menu, -1));
                chosenOf.insert(menu, idm);
                counted.insert(idm, { menu, Sql::toDate(q.value(1)), q.value(3).toLongLong() });
            }))
        return std::nullopt;

    IssuedRations out;
    out.menuRequirements = int(counted.size());
    // Eaters by day menu and type, by the rule the printed menu-requirements count them.
    QHash<qint64, QHash<qint64, double>> eatersOf;
    std::set<qint64> menus;
    for (const Counted& c : std::as_const(counted))
        menus.insert(c.dayMenu);
    for (const qint64 menu : menus) {
        const auto types = menureqprint::EaterTypes(db, menu);
        if (!types)
            return std::nullopt;
        for (const menureqprint::EaterType& t : *types)
            eatersOf[menu].insert(t.id, t.eaters);
    }
    for (auto it = counted.cbegin(); it != counted.cend(); ++it) {
        const auto& types = eatersOf.value(it->dayMenu);
        for (auto t = types.cbegin(); t != types.cend(); ++t)
            out.eaters[{ t.key(), it->date }] += t.value();
    }

    // The portions of each dish, by day menu.
    QHash<qint64, menureqprint::DishPortionsOf> portionsOf;
    for (const qint64 menu : menus) {
        auto portions = menureqprint::DishPortions(db, menu);
        if (!portions)
            return std::nullopt;
        portionsOf.insert(menu, std::move(*portions));
    }

    // The lines of every counted menu-requirement by type of eaters and product, for all its eaters and for
    // one.
    QHash<qint64, std::map<TypeProduct, RequestedLine>> linesOf;
    QHash<qint64, std::map<TypeProduct, IssuedGrams>> perEaterOf;
    const bool read = Sql::forEachRow(db,
        u"SELECT m.IDM, m.id_type_eating, m.id_product, ifnull(m.kol, 0), ifnull(m.kolN, 0), m.kolv, m.kolNv, "
        u"ifnull(e.koef, 0), ifnull(m.id_eating, 0), ifnull(m.id_card, 0) FROM menutr_point m "
        u"LEFT JOIN products p ON p.id = m.id_product "
        u"LEFT JOIN ed_izmer e ON e.id = p.id_ed_izmer WHERE m.IDM IN ("_s
            + kPeriodMenuReqs + u")"_s,
        period, [&](const QSqlQuery& q) {
            const auto c = counted.constFind(q.value(0).toLongLong());
            if (c == counted.cend())
                return;
            const qint64 type = q.value(1).toLongLong();
            const double koef = q.value(7).toDouble();
            const TypeProduct key { type, q.value(2).toLongLong() };
            RequestedLine& line = linesOf[c.key()][key];
            IssuedGrams& one = perEaterOf[c.key()][key];
            const double eaters = eatersOf.value(c->dayMenu).value(type);
            if (koef > 0 && !q.value(5).isNull()) {
                const IssuedGrams all { q.value(5).toDouble() * koef, q.value(6).toDouble() * koef };
                line.grams.gross += all.gross;
                line.grams.net += all.net;
                const auto& portions = portionsOf[c->dayMenu];
                const qint64 meal = q.value(8).toLongLong();
                const qint64 dish = q.value(9).toLongLong();
                // A dish without portions of the type (none is expected) over the type's eaters.
                const auto perEater = [&](double grams) {
                    return menureqprint::PerEaterOfDish(portions, type, meal, dish, grams)
                        .value_or(eaters > 0 ? grams / eaters : 0.0);
                };
                one.gross += perEater(all.gross);
                one.net += perEater(all.net);
            } else {
                // A unit without a weight keeps no quantity for all eaters: a portion for every eater.
                line.grams.gross += q.value(3).toDouble() * eaters;
                line.grams.net += q.value(4).toDouble() * eaters;
                one.gross += q.value(3).toDouble();
                one.net += q.value(4).toDouble();
            }
            line.quantity += q.value(5).toDouble();
        });
    if (!read)
        return std::nullopt;

    // What the posted expenses of the counted menu-requirements issued, by type of eaters and product.
    QHash<qint64, std::map<TypeProduct, Issue>> issuedOf; // expense document -> its issues
    if (count == IssuedCount::ByPostedExpense) {
        // The posted documents, those without a line among them: they issued nothing.
        const bool postedRead = Sql::forEachRow(db,
            u"SELECT x.id FROM expence_docum x WHERE "_s + PostedLines::postedDocument(u"x"_s) + u" AND x.id IN ("_s
                + kPeriodExpenses + u")"_s,
            period, [&](const QSqlQuery& q) { issuedOf.insert(q.value(0).toLongLong(), {}); });
        // A line is in its lot's own unit, which need not be the product's.
        const PostedLines::Query issuedLines
            = PostedLines(LotRule::movements().front(), PostedLines::Lead::Lines, PostedLines::Order::Free)
                  .join(u"JOIN storage s ON s.id = l.id_storage LEFT JOIN receipt rc ON rc.id = s.id_receipt "
                        u"LEFT JOIN products p ON p.id = s.id_product "
                        u"LEFT JOIN ed_izmer u ON u.id = coalesce(s.id_ed_izmer, p.id_ed_izmer)"_s)
                  .where(LotRule::countedCondition(u"s"_s, u"rc"_s))
                  .where(u"l.id_expence_docum IN ("_s + kPeriodExpenses + u")"_s, period)
                  .select(u"l.id_expence_docum, l.id_type_eating, s.id_product, "
                          u"sum(CASE WHEN ifnull(u.koef, 0) > 0 THEN ifnull(l.quantity, 0) * u.koef ELSE 0 END), "
                          u"sum(CASE WHEN ifnull(u.koef, 0) > 0 THEN 0 ELSE ifnull(l.quantity, 0) END)"_s);
        const bool issuesRead = postedRead
            && Sql::forEachRow(db, issuedLines.sql + u" GROUP BY l.id_expence_docum, l.id_type_eating, s.id_product"_s,
                issuedLines.params, [&](const QSqlQuery& q) {
                    const auto doc = issuedOf.find(q.value(0).toLongLong());
                    if (doc != issuedOf.end())
                        (*doc)[{ q.value(1).toLongLong(), q.value(2).toLongLong() }]
                            = { q.value(3).toDouble(), q.value(4).toDouble() };
                });
        if (!issuesRead)
            return std::nullopt;
    }

    // What one eater of a type takes, summed over the day menus of the day weighed by their eaters, then
    // over those eaters.
    std::map<TypeDay, std::map<qint64, IssuedGrams>> weighed;
    for (auto it = counted.cbegin(); it != counted.cend(); ++it) {
        const std::map<TypeProduct, RequestedLine>& lines = linesOf[it.key()];
        const std::map<TypeProduct, IssuedGrams>& perEater = perEaterOf[it.key()];
        const auto& eaters = eatersOf[it->dayMenu];
        // `all` of a product for all the type's eaters of the day menu, and for one: the menu-requirement's
        // own grams for one eater, in the proportion of what is counted to what it asked.
        const auto add = [&](const TypeProduct& key, const IssuedGrams& all, const IssuedGrams& asked) {
            IssuedGrams& g = out.grams[{ key.first, it->date }][key.second];
            g.gross += all.gross;
            g.net += all.net;
            const double n = eaters.value(key.first);
            const auto one = perEater.find(key);
            IssuedGrams& w = weighed[{ key.first, it->date }][key.second];
            const auto part = [n](double grams, double ofAll, double ofOne) {
                return ofAll > 0 ? ofOne * grams / ofAll : (n > 0 ? grams / n : 0.0);
            };
            w.gross += n * part(all.gross, asked.gross, one == perEater.end() ? 0 : one->second.gross);
            w.net += n * part(all.net, asked.net, one == perEater.end() ? 0 : one->second.net);
        };
        const auto issues = issuedOf.constFind(it->expense);
        if (count == IssuedCount::Requested || it->expense <= 0 || issues == issuedOf.cend()) {
            for (const auto& [key, line] : lines)
                add(key, line.grams, line.grams);
            continue;
        }
        for (const auto& [key, line] : lines)
            out.grams[{ key.first, it->date }][key.second]; // asked for: 0 unless issued
        for (const auto& [key, issue] : *issues) {
            const auto asked = lines.find(key);
            const RequestedLine line = asked != lines.end() ? asked->second : RequestedLine {};
            double gross = issue.grams;
            if (issue.unweighed > 0 && line.quantity > 0)
                gross += line.grams.gross * issue.unweighed / line.quantity;
            const double net = line.grams.gross > 0 ? gross * line.grams.net / line.grams.gross : gross;
            add(key, { gross, net }, line.grams);
        }
    }
    for (const auto& [typeDay, products] : weighed) {
        const double n = out.eaters[typeDay];
        for (const auto& [product, grams] : products)
            out.perEater[typeDay][product] = { n > 0 ? grams.gross / n : 0.0, n > 0 ? grams.net / n : 0.0 };
    }

    if (withCost) {
        QHash<qint64, QDate> dayOfExpense;
        for (const Counted& c : std::as_const(counted))
            if (c.expense > 0)
                dayOfExpense.insert(c.expense, c.date);
        // The money of the expenses' lines, each its amount by the lots' one rule, so that a day's cost is
        // what its expense documents total.
        std::vector<LotMoney::DraftLine> drafts;
        std::vector<std::pair<qint64, qint64>> documentAndType;
        // The issues come first among the movements.
        const PostedLines::Query posted
            = PostedLines(LotRule::movements().front(), PostedLines::Lead::Lines, PostedLines::Order::Free)
                  .join(u"JOIN storage s ON s.id = l.id_storage LEFT JOIN receipt rc ON rc.id = s.id_receipt"_s)
                  .where(LotRule::countedCondition(u"s"_s, u"rc"_s))
                  .where(u"l.id_expence_docum IN ("_s + kPeriodExpenses + u")"_s, period)
                  .select(u"l.id_expence_docum, l.id_type_eating, l.id, l.id_storage, ifnull(l.quantity, 0), "
                          u"ifnull(s.cost, 0)"_s);
        const bool costRead = Sql::forEachRow(db, posted.sql, posted.params, [&](const QSqlQuery& q) {
            documentAndType.push_back({ q.value(0).toLongLong(), q.value(1).toLongLong() });
            drafts.push_back(
                { q.value(2).toLongLong(), q.value(3).toLongLong(), q.value(4).toDouble(), q.value(5).toDouble() });
        });
        const auto amounts = costRead ? LotMoney::lineAmounts(db, LotMoney::Issue, drafts) : std::nullopt;
        if (!amounts)
            return std::nullopt;
        for (std::size_t i = 0; i < drafts.size(); ++i) {
            const auto day = dayOfExpense.constFind(documentAndType[i].first);
            if (day != dayOfExpense.cend()) {
                double& cost = out.cost[{ documentAndType[i].second, *day }];
                cost = RoundToKopeck(cost + LotMoney::money(amounts->value(drafts[i].id)));
            }
        }
    }
    return out;
}

std::optional<std::map<qint64, EaterTypeName>> EaterTypeNames(Database& db)
{
    std::map<qint64, EaterTypeName> out;
    if (!Sql::forEachRow(db,
            u"SELECT t.id, t.ename, t.shname, m.tname, ifnull(t.id_type_menu, 0) FROM type_eating t "
            u"LEFT JOIN type_menu m ON m.id = t.id_type_menu"_s,
            {}, [&](const QSqlQuery& q) {
                out[q.value(0).toLongLong()] = { q.value(1).toString().trimmed(), q.value(2).toString().trimmed(),
                    q.value(3).toString().trimmed(), q.value(4).toLongLong() };
            }))
        return std::nullopt;
    return out;
}

QDate LastTenWorkingDaysStart(const QDate& today, int workWeek)
{
    // Ten working days lie within three weeks.
    for (QDate start = today.addDays(-9); start >= today.addDays(-30); start = start.addDays(-1))
        if (TenWorkingDaysEnd(start, workWeek) <= today)
            return start;
    return today.addDays(-9);
}

} // namespace reports
