#include "statements/StatementData.h"

#include "common/Rounding.h"
#include "money/Money.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "sql/SqlRows.h"
#include "store/LotBalances.h"
#include "store/LotMoney.h"
#include "store/LotRule.h"
#include "store/PostedLines.h"

#include <QLoggingCategory>
#include <QSet>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <tuple>
#include <vector>

Q_LOGGING_CATEGORY(lcStatements, "edokron.statements")

using namespace Qt::StringLiterals;

namespace {

// The lots of the scope's store and product, over "storage s": the condition and its values.
QString lotFilter(const StatementScope& scope, QVariantList& params)
{
    QString sql;
    if (scope.store) {
        // One look at the stores for the whole read, not one per line.
        sql += u" AND s.IDSS = ? AND EXISTS (SELECT 1 FROM STORAGES WHERE IDSS = ?)"_s;
        params << *scope.store << *scope.store;
    } else {
        sql += u" AND s.IDSS IN (SELECT IDSS FROM STORAGES)"_s;
    }
    if (scope.product) {
        sql += u" AND s.id_product = ?"_s;
        params << *scope.product;
    }
    return sql;
}

} // namespace

std::optional<StatementCatalogue> StatementCatalogue::read(Database& db, bool ownUnitRows)
{
    StatementCatalogue c;
    c.m_unknown.unit = u"г"_s;
    bool read = Sql::forEachRawRow(
        db, u"SELECT id, koef, ifnull(ename, '') FROM ed_izmer"_s, {}, [&](const Sql::RowReader& row) {
            c.m_unitGrams.insert(row.int64(0), row.real(1));
            c.m_unitNames.insert(row.int64(0), row.text(2));
        });
    read = read
        && Sql::forEachRawRow(db,
            u"SELECT p.id, p.pname, p.schif, e.ename, e.koef, ifnull(p.id_ed_izmer, 0) "
            u"FROM products p LEFT JOIN ed_izmer e ON e.id = p.id_ed_izmer"_s,
            {}, [&](const Sql::RowReader& row) {
                StatementProduct p;
                p.name = row.text(1);
                p.code = row.text(2);
                p.unit = row.text(3);
                p.unitId = row.int64(5);
                p.grams = std::max(row.real(4), 0.0);
                c.m_products.insert(row.int64(0), p);
            });
    read = read && (!ownUnitRows || c.readOwnUnitRows(db));
    read = read && Sql::forEachRawRow(db, u"SELECT IDSS, name FROM STORAGES"_s, {}, [&](const Sql::RowReader& row) {
        c.m_stores.insert(row.int64(0), row.text(1));
    });
    read = read && Sql::forEachRawRow(db, u"SELECT id, sname FROM supplier"_s, {}, [&](const Sql::RowReader& row) {
        c.m_suppliers.insert(row.int64(0), row.text(1));
    });
    if (!read)
        return std::nullopt;
    return c;
}

bool StatementCatalogue::readOwnUnitRows(Database& db)
{
    // The units the products' lots are kept in that do not convert into the products' own. The pairs are
    // told apart here from one plain scan of the lots: the engine's DISTINCT went through the index by
    // product, looking up every lot.
    // A lot in its product's own unit, as nearly all are, is passed over through a table of the products' units
    // by id (when the ids are not too spread out for one) before a pair is looked for.
    qint64 highest = -1;
    for (auto it = m_products.cbegin(); it != m_products.cend(); ++it)
        highest = std::max(highest, it.key());
    const bool dense = highest >= 0 && highest <= 16 * m_products.size() + (1 << 16);
    std::vector<qint64> ownUnit(dense ? static_cast<std::size_t>(highest) + 1 : 0, -1);
    for (auto it = m_products.cbegin(); it != m_products.cend() && dense; ++it)
        if (it.key() >= 0)
            ownUnit[static_cast<std::size_t>(it.key())] = it->unitId;
    QSet<std::pair<qint64, qint64>> pairs;
    const bool read = Sql::forEachRawRow(
        db, u"SELECT id_product, ifnull(id_ed_izmer, 0) FROM storage"_s, {}, [&](const Sql::RowReader& row) {
            const qint64 product = row.int64(0);
            const qint64 unit = row.int64(1);
            if (product >= 0 && product < static_cast<qint64>(ownUnit.size())
                && ownUnit[static_cast<std::size_t>(product)] == unit)
                return;
            pairs.insert({ product, unit });
        });
    std::vector<std::pair<qint64, qint64>> ordered(pairs.cbegin(), pairs.cend());
    std::sort(ordered.begin(), ordered.end());
    if (!read)
        return false;
    m_ownUnitRows.clear();
    m_ownUnitRowIds.clear();
    m_ownUnitProducts.clear();
    for (const auto& [product, unit] : ordered) {
        const auto it = m_products.constFind(product);
        if (it == m_products.cend() || converts(*it, unit))
            continue;
        const qint64 id = -(m_ownUnitRows.size() + 1);
        m_ownUnitRows.insert(id, { product, unit });
        m_ownUnitRowIds.insert({ product, unit }, id);
        StatementProduct own = *it;
        own.unit = m_unitNames.value(unit);
        own.unitId = unit;
        own.grams = std::max(m_unitGrams.value(unit, 0), 0.0);
        m_ownUnitProducts.insert(id, own);
    }
    return true;
}

bool StatementCatalogue::unitOfItsOwn(qint64 productId, qint64 lotUnit) const
{
    const auto it = m_products.constFind(productId);
    return it != m_products.cend() && !converts(*it, lotUnit);
}

bool StatementCatalogue::converts(const StatementProduct& product, qint64 lotUnit) const
{
    return lotUnit == product.unitId || (product.grams > 0 && m_unitGrams.value(lotUnit, 0) > 0);
}

const StatementProduct& StatementCatalogue::product(qint64 id) const
{
    if (id < 0) {
        const auto own = m_ownUnitProducts.constFind(id);
        return own == m_ownUnitProducts.cend() ? m_unknown : *own;
    }
    const auto it = m_products.constFind(id);
    return it == m_products.cend() ? m_unknown : *it;
}

qint64 StatementCatalogue::rowOf(qint64 productId, qint64 lotUnit) const
{
    return m_ownUnitRowIds.value({ productId, lotUnit }, productId);
}

double StatementCatalogue::toProductUnit(qint64 productId, qint64 lotUnit) const
{
    const double lotGrams = m_unitGrams.value(lotUnit, 0);
    const auto it = m_products.constFind(productId);
    if (lotGrams <= 0 || it == m_products.cend() || lotUnit == it->unitId || !converts(*it, lotUnit))
        return 1;
    return lotGrams / it->grams;
}

std::vector<qint64> StatementCatalogue::byName(std::vector<qint64> ids) const
{
    QHash<qint64, QString> keys;
    for (const qint64 id : ids)
        keys.insert(id, product(id).name.toLower());
    std::sort(ids.begin(), ids.end(), [&](qint64 a, qint64 b) {
        const QString& ka = keys[a];
        const QString& kb = keys[b];
        if (ka != kb)
            return ka < kb;
        // A product's rows stay together, its own unit's first.
        const qint64 pa = productOfRow(a), pb = productOfRow(b);
        return std::tuple(pa, a < 0, std::abs(a)) < std::tuple(pb, b < 0, std::abs(b));
    });
    return ids;
}

namespace {

// A posted line of a lot as the turnover reads it: an issue or a write-off, and on which side of a day.
struct PeriodLine {
    qint64 lot;
    bool issue;
    bool flagged; // dated before the period (lines up to its end), or after it or undated (lines from its start)
    bool undated; // of a document without a date, which draws no money
    double quantity;
    qint64 id; // the line's row id within its kind
};

// True when fewer documents are dated before the period than from its first day on (or undated): the
// lines up to the period's end are then the fewer to read.
std::optional<bool> fewerEarlier(Database& db, const QDate& from)
{
    QString earlier, later;
    for (const LotRule::Movement& m : LotRule::movements()) {
        earlier += u" + (SELECT count(*) FROM %1 WHERE %2 < ?)"_s.arg(m.document, m.date);
        later += u" + (SELECT count(*) FROM %1 WHERE %2 >= ? OR %2 IS NULL)"_s.arg(m.document, m.date);
    }
    std::optional<bool> fewer;
    const QString day = Sql::dateValue(from);
    if (!Sql::forEachRawRow(db, u"SELECT 0"_s + earlier + u", 0"_s + later, { day, day, day, day },
            [&](const Sql::RowReader& row) { fewer = row.int64(0) < row.int64(1); }))
        return std::nullopt;
    return fewer.value_or(false);
}

// The posted lines of the scope's lots that tell the period's two ends apart from the running totals:
// with `upToEnd`, those counted at its end, flagged when dated before it; otherwise those not counted
// the day before it (dated from its first day on, or undated), flagged when dated after its end. By
// lot, each lot's lines in the order they came. nullopt when a read fails (logged).
std::optional<std::vector<PeriodLine>> readPeriodLines(Database& db, const StatementScope& scope, bool upToEnd)
{
    std::vector<PeriodLine> lines;
    const QString from = Sql::dateValue(scope.from);
    const QString nextDay = Sql::dateValue(scope.to.addDays(1));
    for (const LotRule::Movement& m : LotRule::movements()) {
        const bool issue = m.total == u"issued"_s;
        // One product's lines come through its lots; the rest through the documents of the dates.
        PostedLines posted(m, scope.product ? PostedLines::Lead::Lots : PostedLines::Lead::Documents);
        const QString date = posted.date();
        QString columns;
        QVariantList columnParams;
        if (upToEnd) {
            columns = u"l.id_storage, l.quantity, %1 < ?, 0, l.id"_s.arg(date);
            columnParams << from;
            posted.before(nextDay);
        } else {
            columns = u"l.id_storage, l.quantity, (%1 >= ? OR %1 IS NULL), %1 IS NULL, l.id"_s.arg(date);
            columnParams << nextDay;
            posted.from(from, PostedLines::Undated::Counted);
        }
        // Only whole-number lot ids name a lot, as in the running totals' join.
        posted.where(u"typeof(l.id_storage) = 'integer'"_s);
        if (scope.product)
            posted.where(u"s.id_product = ?"_s, { *scope.product });
        const PostedLines::Query q = posted.select(columns, columnParams);
        const QString& sql = q.sql;
        const QVariantList& params = q.params;
        if (!Sql::forEachRawRow(db, sql, params, [&](const Sql::RowReader& row) {
                lines.push_back(
                    { row.int64(0), issue, row.int64(2) != 0, row.int64(3) != 0, row.real(1), row.int64(4) });
            }))
            return std::nullopt;
    }
    std::stable_sort(
        lines.begin(), lines.end(), [](const PeriodLine& a, const PeriodLine& b) { return a.lot < b.lot; });
    return lines;
}

// Whether a lot holds stock or moves within the period: one that does not has no money in it.
bool counts(const LotTurnover& t)
{
    return t.opening != 0 || t.received != 0 || t.issued != 0 || t.writtenOff != 0 || t.closing != 0;
}

// The lot's money over the period from what its lines draw up to each end (LotMoney::drawn of either kind),
// as addMoney gives it.
void settleMoney(LotTurnover& t, qint64 amount, const qint64 (&atStart)[2], const qint64 (&atEnd)[2])
{
    // [0] the issues, [1] the write-offs.
    t.closingSum = t.closing == 0 ? 0 : LotMoney::money(amount - atEnd[0] - atEnd[1]);
    if (t.received == 0) {
        t.openingSum = t.opening == 0 ? 0 : LotMoney::money(amount - atStart[0] - atStart[1]);
        t.issuedSum = LotMoney::money(atEnd[0] - atStart[0]);
        t.writtenOffSum = LotMoney::money(atEnd[1] - atStart[1]);
    } else {
        t.receivedSum = LotMoney::money(amount);
        t.issuedSum = LotMoney::money(atEnd[0]);
        t.writtenOffSum = LotMoney::money(atEnd[1]);
    }
}

// The lots' money over the period, by the lots' one rule (LotMoney), read from their lines: for the lots
// whose kept money (LotTotals) is not known, `pending` (indexes into `all`, in id order, each with its own
// quantity, price and amount in `columns`). A lot that holds
// nothing at an end is worth nothing there; only the lots that hold stock or move within the period have
// their lines read, each lot's up to the period's end (the lines after a day never change the amounts up
// to it).
bool addMoney(Database& db, const StatementScope& scope, std::vector<LotTurnover>& all,
    const std::vector<LotMoney::LotColumns>& columns, const std::vector<std::size_t>& pending)
{
    std::vector<LotTurnover> lots;
    lots.reserve(pending.size());
    for (const std::size_t i : pending)
        lots.push_back(all[i]);
    const auto done = [&] {
        for (std::size_t i = 0; i < pending.size(); ++i)
            all[pending[i]] = lots[i];
        return true;
    };
    const std::string start = Sql::dateValue(scope.from).toStdString();
    // The lot's sums from its lines up to the period's end, or from none.
    const auto settle = [&](LotTurnover& t, const LotMoney::LotColumns& own, const LotMoney::Lot* given) {
        // No line drawn on it: the whole lot.
        const LotMoney::Lot whole { own.quantity, own.cost, {}, own.own };
        const LotMoney::Lot& lot = given ? *given : whole;
        const int i = LotMoney::Issue, w = LotMoney::WriteOff;
        // Its lines are those up to the period's end: what they leave is the lot's worth there.
        settleMoney(t, lot.amount(), { LotMoney::drawn(lot, i, start), LotMoney::drawn(lot, w, start) },
            { LotMoney::drawn(lot, i), LotMoney::drawn(lot, w) });
    };
    // Only the lots that hold stock or move within the period have their lines read, each lot's up to the
    // period's end (the lines after a day never change the amounts up to it).
    std::vector<LotMoney::LotColumns> counted;
    for (std::size_t i = 0; i < lots.size(); ++i)
        if (counts(lots[i]))
            counted.push_back(columns[i]);
    if (counted.empty())
        return done();
    if (scope.product || counted.size() <= 5000) {
        // A few lots (one product's, or those written since their money was last counted) are asked for by lot.
        QList<qint64> ids;
        for (const LotMoney::LotColumns& lot : counted)
            ids << lot.id;
        const auto drawn = LotMoney::read(db, { scope.to, {}, {}, ids });
        if (!drawn)
            return false;
        for (std::size_t i = 0; i < lots.size(); ++i)
            if (counts(lots[i])) {
                const auto lot = drawn->constFind(lots[i].lot);
                settle(lots[i], columns[i], lot != drawn->cend() ? &*lot : nullptr);
            }
        return done();
    }
    // The lots come in the order of their ids, as the lots read: the two are walked side by side.
    std::vector<char> settled(lots.size(), 0);
    std::size_t at = 0;
    const bool read = LotMoney::forEachLot(db, scope.to, counted, [&](qint64 id, const LotMoney::Lot& lot) {
        while (at < lots.size() && lots[at].lot < id)
            ++at;
        for (std::size_t i = at; i < lots.size() && lots[i].lot == id; ++i)
            if (counts(lots[i])) {
                settle(lots[i], columns[i], &lot);
                settled[i] = 1;
            }
    });
    if (!read)
        return false;
    for (std::size_t i = 0; i < lots.size(); ++i)
        if (!settled[i] && counts(lots[i]))
            settle(lots[i], columns[i], nullptr);
    return done();
}

} // namespace

std::optional<std::vector<LotTurnover>> ReadLotTurnover(Database& db, const StatementScope& scope)
{
    std::vector<LotTurnover> result;
    // Sized at once: a list of hundreds of thousands of lots grown by doubling costs more than its count.
    if (!scope.product) {
        auto lots = Sql::select(db, u"SELECT count(*) FROM lot_totals"_s);
        if (!lots || !lots->next())
            return std::nullopt;
        result.reserve(static_cast<std::size_t>(lots->value(0).toLongLong()));
    }
    if (!ForEachLotTurnover(db, scope, [&](const LotTurnover& lot) { result.push_back(lot); }))
        return std::nullopt;
    return result;
}

bool ForEachLotTurnover(Database& db, const StatementScope& scope, const std::function<void(const LotTurnover&)>& take)
{
    if (!scope.from.isValid() || !scope.to.isValid() || scope.from > scope.to) {
        qCWarning(lcStatements) << "statement period" << scope.from << scope.to << "is not a period";
        return false;
    }
    // The running totals hold every posted line whatever its date, and the money the dated ones draw. The
    // period's two ends are read in one pass over the lines on the side of its first day that holds fewer
    // documents: the totals less the lines from that day on, or the lines up to its end summed.
    const auto upToEnd = scope.product ? std::optional<bool>(false) : fewerEarlier(db, scope.from);
    const auto lines = upToEnd ? readPeriodLines(db, scope, *upToEnd) : std::nullopt;
    if (!lines)
        return false;
    auto line = lines->cbegin();

    // Every lot counted at the period's end, in id order, with its own price.
    QVariantList params { Sql::dateValue(scope.from), Sql::dateValue(scope.to) };
    QString sql
        = u"SELECT b.id, b.product, b.store, b.unit, b.quantity, b.lot_date < ?, b.issued, b.written_off, "
          u"ifnull(s.cost, 0), %1, b.issued_sum, b.written_off_sum, b.ending_kind, b.ending_line, b.ending_amount "
          u"FROM lot_totals b JOIN storage s ON s.id = b.id "
          u"WHERE +b.lot_date <= ? AND b.store IN (SELECT IDSS FROM STORAGES)"_s.arg(LotMoney::ownAmountOf(db, u"s"_s));
    if (scope.store) {
        sql += u" AND b.store = ?"_s;
        params << *scope.store;
    }
    if (scope.product) {
        sql += u" AND b.id IN (SELECT id FROM storage WHERE id_product = ?)"_s;
        params << *scope.product;
    }
    sql += u" ORDER BY b.id"_s;
    // Sums at or below 0 subtract nothing from a lot (the lot rule), so the period's share is the
    // difference of what counts at its two ends.
    const auto counted = [](double sum) { return std::max(sum, 0.0); };
    // The lots are given as they are read until one whose kept money is not known: from it on they are held,
    // so that after its money is counted from its lines every lot is still given in the order of the ids.
    std::vector<LotTurnover> held;
    std::vector<std::size_t> pending; // the held lots whose kept money is not known
    std::vector<LotMoney::LotColumns> columns; // their own quantity, price and amount, for their money
    if (!Sql::forEachRawRow(db, sql, params, [&](const Sql::RowReader& row) {
            LotTurnover t;
            t.lot = row.int64(0);
            t.product = row.int64(1);
            t.store = row.int64(2);
            t.unit = row.int64(3);
            const double quantity = row.real(4);
            const bool before = row.int64(5) != 0;
            t.cost = row.real(8);
            const std::optional<qint64> own = LotMoney::ownAmount(row.isNull(9), row.real(9));
            // The money the lot's lines draw, kept beside its totals; not known while it is to be counted again.
            const bool kept = !row.isNull(10);
            const qint64 ending[3] = { row.int64(12), row.int64(13), row.int64(14) };
            const bool ends = !row.isNull(12);
            // Each kind's sum over all the lot's lines read, and over those flagged, in quantity and money;
            // [0] the write-offs, [1] the issues.
            double all[2] = { 0, 0 }, flagged[2] = { 0, 0 };
            qint64 allMoney[2] = { 0, 0 }, flaggedMoney[2] = { 0, 0 };
            while (line != lines->cend() && line->lot < t.lot)
                ++line;
            for (; line != lines->cend() && line->lot == t.lot; ++line) {
                all[line->issue] += line->quantity;
                if (line->flagged)
                    flagged[line->issue] += line->quantity;
                if (!kept || line->undated)
                    continue;
                // Each line its quantity x price, but the one that empties the lot what was left of it.
                const int kind = line->issue ? LotMoney::Issue : LotMoney::WriteOff;
                const qint64 amount = ends && ending[0] == kind && ending[1] == line->id
                    ? ending[2]
                    : LotMoney::kopecks(line->quantity, t.cost);
                allMoney[line->issue] += amount;
                if (line->flagged)
                    flaggedMoney[line->issue] += amount;
            }
            const double totals[2] = { row.real(7), row.real(6) };
            const qint64 keptMoney[2] = { row.int64(11), row.int64(10) };
            double atEnd[2], atStart[2];
            qint64 moneyAtEnd[2], moneyAtStart[2];
            for (const int k : { 0, 1 }) {
                atEnd[k] = *upToEnd ? all[k] : totals[k] - flagged[k];
                atStart[k] = *upToEnd ? flagged[k] : totals[k] - all[k];
                moneyAtEnd[k] = *upToEnd ? allMoney[k] : keptMoney[k] - flaggedMoney[k];
                moneyAtStart[k] = *upToEnd ? flaggedMoney[k] : keptMoney[k] - allMoney[k];
            }
            const double issuedAtEnd = atEnd[1];
            const double writtenOffAtEnd = atEnd[0];
            t.closing = LotBalances::balanceOf(quantity, issuedAtEnd, writtenOffAtEnd);
            t.openingSum = t.closingSum = 0;
            if (before) {
                const double issuedBefore = atStart[1];
                const double writtenOffBefore = atStart[0];
                t.opening = LotBalances::balanceOf(quantity, issuedBefore, writtenOffBefore);
                t.issued = counted(issuedAtEnd) - counted(issuedBefore);
                t.writtenOff = counted(writtenOffAtEnd) - counted(writtenOffBefore);
            } else {
                t.received = quantity;
                t.issued = counted(issuedAtEnd);
                t.writtenOff = counted(writtenOffAtEnd);
            }
            if (!kept) {
                pending.push_back(held.size());
                columns.push_back({ t.lot, quantity, t.cost, own });
            } else if (counts(t)) {
                // A kind of line whose quantities add to 0 or less takes nothing (LotMoney::drawn).
                const auto drawn = [](double q, qint64 money) { return q > 0 ? money : 0; };
                settleMoney(t, LotMoney::Lot { quantity, t.cost, {}, own }.amount(),
                    { drawn(atStart[1], moneyAtStart[1]), drawn(atStart[0], moneyAtStart[0]) },
                    { drawn(atEnd[1], moneyAtEnd[1]), drawn(atEnd[0], moneyAtEnd[0]) });
            }
            if (pending.empty())
                take(t);
            else
                held.push_back(t);
        }))
        return false;
    if (!pending.empty() && !addMoney(db, scope, held, columns, pending))
        return false;
    for (const LotTurnover& t : held)
        take(t);
    return true;
}

QString MenuRequirementIssue::text() const
{
    const QString requirement = u"Меню-требование № "_s + number;
    return departments.isEmpty() ? requirement : requirement + u", "_s + departments;
}

std::optional<QHash<qint64, MenuRequirementIssue>> ReadMenuRequirementIssues(
    Database& db, const QDate& from, const QDate& to)
{
    QHash<qint64, MenuRequirementIssue> issues;
    // The departments with eaters in the requirement's day menus. Ordered by id, so that when two
    // requirements name one expense the latest one is kept.
    const bool read = Sql::forEachRawRow(db,
        u"SELECT m.id_ex, ifnull(m.nom_m, ''), (SELECT group_concat(naim, ', ') FROM (SELECT DISTINCT o.naim "
        u"FROM menutm t JOIN day_menu_point d ON d.id_day_menu = t.ID_day_menu "
        u"JOIN quantity_eating q ON q.id_day_menu_point = d.id JOIN OTDELENIA o ON o.IDO = q.ido "
        u"WHERE t.IDM = m.IDM AND q.quantity > 0 ORDER BY o.naim)) FROM MENUTR m "
        u"WHERE m.id_ex IN (SELECT id FROM expence_docum WHERE ddate >= ? AND ddate < ?) ORDER BY m.IDM"_s,
        { Sql::dateValue(from), Sql::dateValue(to.addDays(1)) }, [&](const Sql::RowReader& row) {
            issues.insert(row.int64(0), { row.text(1), row.text(2) });
        });
    if (!read)
        return std::nullopt;
    return issues;
}

QString StockMovementSelect(
    const StatementScope& scope, MovementKind kind, QVariantList& params, const QString& lotAmount)
{
    const QString from = Sql::dateValue(scope.from);
    const QString to = Sql::dateValue(scope.to);
    if (kind == MovementKind::Receipt) {
        const QString sql = u"SELECT d, kind, doc, who, lot, product, q, ord, docid, unit, cost, q, own FROM (SELECT "_s
            + LotRule::dayExpression()
            + u" AS d, 0 AS kind, r.\"№docum\" AS doc, ifnull(sp.sname, '') AS who, s.id AS lot, "
              u"s.id_product AS product, ifnull(s.quantity, 0) AS q, s.id AS ord, "
              u"CASE WHEN ifnull(s.status, 0) <> 0 THEN 0 ELSE ifnull(r.id, 0) END AS docid, "
              u"ifnull(s.id_ed_izmer, 0) AS unit, ifnull(s.cost, 0) AS cost, "_s
            + lotAmount
            + u" AS own FROM storage s "
              u"LEFT JOIN receipt r ON r.id = s.id_receipt LEFT JOIN supplier sp ON sp.id = r.id_supplier "
              u"AND ifnull(s.status, 0) = 0 WHERE "_s
            + LotRule::countedCondition() + lotFilter(scope, params) + u") WHERE d >= ? AND d <= ?"_s;
        params << from << to;
        return sql;
    }
    const int k = static_cast<int>(kind) - 1;
    const LotRule::Movement& m = LotRule::movements().at(k);
    // A write-off line may say why; an expense line says nothing of its own.
    const QString who = m.lines == u"spisanie_point"_s ? u"ifnull(nullif(l.why, ''), ifnull(d.comment, ''))"_s
                                                       : u"ifnull(d.comment, '')"_s;
    // The period's documents by their date, then their lines and lots: a store's lots would lead
    // through every line of their lives. One product's few lots are left to the engine.
    PostedLines lines(
        m, PostedLines::Lead::Documents, scope.product ? PostedLines::Order::Free : PostedLines::Order::Kept);
    lines.join((scope.product ? u"JOIN"_s : u"CROSS JOIN"_s)
        + u" storage s ON s.id = l.id_storage LEFT JOIN receipt r ON r.id = s.id_receipt"_s);
    lines.from(from, PostedLines::Undated::Left)
        .before(Sql::dateValue(scope.to.addDays(1)))
        .where(LotRule::countedCondition() + u" AND "_s + LotRule::dayExpression() + u" <= ?"_s, { to });
    PostedLines::Query q = lines.select(
        u"substr(%1, 1, 10), %2, d.\"№docum\", %3, s.id, "
        u"s.id_product, ifnull(l.quantity, 0), l.id, d.id, ifnull(s.id_ed_izmer, 0), "
        u"ifnull(s.cost, 0), ifnull(s.quantity, 0), %4"_s.arg(lines.date(), QString::number(k + 1), who, lotAmount));
    params += q.params;
    return q.sql + lotFilter(scope, params);
}

std::optional<std::vector<StockMovement>> ReadStockMovements(
    Database& db, const StatementScope& scope, std::optional<MovementKind> only)
{
    if (!scope.from.isValid() || !scope.to.isValid() || scope.from > scope.to)
        return std::nullopt;
    const auto reads = [&](MovementKind kind) { return !only || *only == kind; };
    std::optional<QHash<qint64, MenuRequirementIssue>> issues = QHash<qint64, MenuRequirementIssue>();
    if (reads(MovementKind::Expense))
        issues = ReadMenuRequirementIssues(db, scope.from, scope.to);
    if (!issues)
        return std::nullopt;
    QVariantList params;
    QStringList selects;
    const QString lotAmount = LotMoney::ownAmountOf(db, u"s"_s);
    for (const MovementKind kind : { MovementKind::Receipt, MovementKind::Expense, MovementKind::WriteOff })
        if (reads(kind))
            selects << StockMovementSelect(scope, kind, params, lotAmount);
    // Read in the order the engine finds them, then put in order of day, kind and line here: the
    // engine's sorter copied every row of the period, a quarter of the read. The three make a key of
    // its own for every row (a line's id within its kind), so the order is the one ORDER BY 1, 2, 8
    // would give.
    const QString sql = selects.join(u" UNION ALL "_s);
    struct Key {
        std::string day;
        int kind = 0;
        qint64 line = 0;
        double lotQuantity = 0;
        std::optional<qint64> lotOwn;
        bool operator<(const Key& other) const
        {
            return std::tie(day, kind, line) < std::tie(other.day, other.kind, other.line);
        }
    };
    std::vector<Key> keys;
    // The documents' numbers come bare: the words are put before them once per document.
    const QString words[] { u"Приход № "_s, u"Расход № "_s, u"Списание № "_s };
    std::vector<StockMovement> result;
    // The lines of one document come together: its texts are taken from the line before (shared, not
    // made again), and so is a day already read.
    std::string day;
    if (!Sql::forEachRawRow(db, sql, params, [&](const Sql::RowReader& row) {
            keys.push_back({ std::string(row.utf8View(MovementColumn::Day).value_or(std::string_view())),
                static_cast<int>(row.int64(MovementColumn::Kind)), row.int64(MovementColumn::Line),
                row.real(MovementColumn::LotQuantity),
                LotMoney::ownAmount(row.isNull(MovementColumn::LotAmount), row.real(MovementColumn::LotAmount)) });
            StockMovement m;
            m.kind = static_cast<MovementKind>(row.int64(MovementColumn::Kind));
            m.lot = row.int64(MovementColumn::Lot);
            m.product = row.int64(MovementColumn::Product);
            m.quantity = row.real(MovementColumn::Quantity);
            m.documentId = row.int64(MovementColumn::Document);
            m.unit = row.int64(MovementColumn::Unit);
            m.cost = row.real(MovementColumn::Cost);
            // A receipt's amount is its lot's; a line's is given below.
            if (m.kind == MovementKind::Receipt)
                m.amount = LotMoney::money(LotMoney::Lot { m.quantity, m.cost, {}, keys.back().lotOwn }.amount());
            const StockMovement* previous = result.empty() ? nullptr : &result.back();
            const std::optional<std::string_view> text = row.utf8View(MovementColumn::Day);
            if (previous && text && *text == day) {
                m.date = previous->date;
            } else {
                m.date = QDate::fromString(row.text(MovementColumn::Day), Qt::ISODate);
                day = text.value_or(std::string_view());
            }
            // A write-off's counterpart is its line's own reason; an opening lot is no document.
            if (previous && m.documentId != 0 && previous->documentId == m.documentId && previous->kind == m.kind
                && m.kind != MovementKind::WriteOff) {
                m.document = previous->document;
                m.counterpart = previous->counterpart;
                m.menuRequirement = previous->menuRequirement;
                result.push_back(std::move(m));
                return;
            }
            m.document = m.kind == MovementKind::Receipt && m.documentId == 0
                ? u"Начальный остаток"_s
                : words[static_cast<int>(m.kind)] + row.text(MovementColumn::Number);
            m.counterpart = row.text(MovementColumn::Counterpart);
            if (m.kind == MovementKind::Expense) {
                if (const auto issue = issues->constFind(m.documentId); issue != issues->cend()) {
                    m.menuRequirement = issue->number;
                    m.counterpart = issue->text();
                }
            }
            result.push_back(std::move(m));
        }))
        return std::nullopt;
    // The lines' amounts by the lots' one rule: the lots the period's lines draw on, with their other lines
    // up to its end.
    std::vector<LotMoney::LotLine> drawn;
    std::vector<std::size_t> drawnAt;
    for (std::size_t i = 0; i < result.size(); ++i) {
        const StockMovement& m = result[i];
        if (m.kind == MovementKind::Receipt)
            continue;
        drawn.push_back({ m.lot, keys[i].lotQuantity, m.cost,
            { static_cast<int>(m.kind), keys[i].line, m.documentId, keys[i].day, m.quantity, 0, false },
            keys[i].lotOwn });
        drawnAt.push_back(i);
    }
    const bool known[3] = { false, reads(MovementKind::Expense), reads(MovementKind::WriteOff) };
    if (!drawn.empty() && !LotMoney::assignPeriodLines(db, scope.from, scope.to, known, drawn))
        return std::nullopt;
    for (std::size_t i = 0; i < drawn.size(); ++i)
        result[drawnAt[i]].amount = LotMoney::money(drawn[i].line.amount);
    // The documents mostly come by date already.
    if (std::is_sorted(keys.cbegin(), keys.cend()))
        return result;
    std::vector<std::size_t> order(keys.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<StockMovement> sorted;
    sorted.reserve(result.size());
    for (const std::size_t i : order)
        sorted.push_back(std::move(result[i]));
    return sorted;
}

std::optional<std::vector<UncountedLotDocument>> DocumentsWithUncountedLots(
    Database& db, const QDate& from, const QDate& to)
{
    QString sql;
    QVariantList params;
    const QStringList words { u"Расход № "_s, u"Списание № "_s };
    const QList<LotRule::Movement>& kinds = LotRule::movements();
    for (int k = 0; k < kinds.size(); ++k) {
        const LotRule::Movement& m = kinds.at(k);
        if (!sql.isEmpty())
            sql += u" UNION ALL "_s;
        PostedLines lines(m, PostedLines::Lead::Lines, PostedLines::Order::Free);
        const QString day = u"substr(%1, 1, 10)"_s.arg(lines.date());
        lines.join(u"LEFT JOIN storage s ON s.id = l.id_storage LEFT JOIN receipt r ON r.id = s.id_receipt"_s)
            .daysBetween(Sql::dateValue(from), Sql::dateValue(to))
            .where(u"(s.id IS NULL OR NOT "_s + LotRule::countedCondition() + u" OR "_s + day + u" < "_s
                + LotRule::dayExpression() + u")"_s);
        const PostedLines::Query q = lines.select(u"DISTINCT %1, %2, d.id, '%3' || ifnull(d.\"№docum\", '')"_s.arg(
            day, QString::number(k + 1), words.value(k)));
        sql += q.sql;
        params += q.params;
    }
    sql += u" ORDER BY 1, 2, 3"_s;
    std::vector<UncountedLotDocument> documents;
    if (!Sql::forEachRawRow(db, sql, params, [&](const Sql::RowReader& row) {
            documents.push_back({ static_cast<MovementKind>(row.int64(1)), row.int64(2),
                row.text(3) + u" от "_s + QDate::fromString(row.text(0), Qt::ISODate).toString(u"dd.MM.yyyy"_s) });
        }))
        return std::nullopt;
    return documents;
}

double StatementSum(double amount)
{
    return RoundToKopeck(amount);
}

void PriceRange::add(double price)
{
    low = empty ? price : std::min(low, price);
    high = empty ? price : std::max(high, price);
    empty = false;
}

std::optional<double> PriceRange::one() const
{
    return !empty && low == high ? std::optional<double>(low) : std::nullopt;
}

double AveragePrice(std::initializer_list<std::pair<double, double>> sumsAndQuantities, const PriceRange& lots)
{
    for (const auto& [sum, quantity] : sumsAndQuantities) {
        // A balance used up leaves binary residue: it is compared with 0 as it prints.
        if (StatementQuantity(quantity) == 0)
            continue;
        const double price = RoundToKopeck(sum / quantity);
        if (lots.empty)
            return price;
        return std::clamp(price, RoundToKopeck(lots.low), RoundToKopeck(lots.high));
    }
    return 0;
}

StatementPrice LotsOrAveragePrice(const std::optional<double>& lotsPrice,
    std::initializer_list<std::pair<double, double>> sumsAndQuantities, const PriceRange& lots)
{
    if (lotsPrice)
        return { *lotsPrice, false };
    return { AveragePrice(sumsAndQuantities, lots), true };
}

const QString& StatementPrice::numberFormat() const
{
    return averaged || price == RoundToKopeck(price) ? MoneyFormat : PriceFormat;
}

double StatementQuantity(double quantity)
{
    return Rounding::roundEven(quantity, 3);
}
