#include "statements/StatementData.h"

#include "common/Database.h"
#include "common/Rounding.h"
#include "common/Sql.h"
#include "common/SqlRows.h"
#include "nutrition/AmountInWords.h"
#include "store/LotBalances.h"
#include "store/LotRule.h"

#include <QLoggingCategory>
#include <algorithm>

Q_LOGGING_CATEGORY(lcStatements, "edokron.statements")

using namespace Qt::StringLiterals;

namespace {

// The lots of the scope's store and product, over "storage s": the condition and its values.
QString lotFilter(const StatementScope& scope, QVariantList& params)
{
    QString sql = u" AND s.IDSS IN (SELECT IDSS FROM STORAGES)"_s;
    if (scope.store) {
        sql += u" AND s.IDSS = ?"_s;
        params << *scope.store;
    }
    if (scope.product) {
        sql += u" AND s.id_product = ?"_s;
        params << *scope.product;
    }
    return sql;
}

LotBalanceOptions balanceOptions(const StatementScope& scope, const QDate& date)
{
    LotBalanceOptions options;
    options.date = date;
    options.existingStoresOnly = true;
    options.store = scope.store;
    options.product = scope.product;
    return options;
}

} // namespace

std::optional<StatementCatalogue> StatementCatalogue::read(Database& db)
{
    StatementCatalogue c;
    c.m_unknown.unit = u"г"_s;
    bool read = Sql::forEachRawRow(db, u"SELECT id, koef FROM ed_izmer"_s, {},
        [&](const Sql::RowReader& row) { c.m_unitGrams.insert(row.int64(0), row.real(1)); });
    read = read
        && Sql::forEachRawRow(db,
            u"SELECT p.id, p.pname, p.schif, e.ename, e.koef, ifnull(p.id_ed_izmer, 0), CASE WHEN e.koef > 0 THEN 0 "
            u"ELSE EXISTS (SELECT 1 FROM storage s JOIN ed_izmer le ON le.id = s.id_ed_izmer "
            u"WHERE s.id_product = p.id AND le.koef > 0) END FROM products p LEFT JOIN ed_izmer e ON e.id = p.id_ed_izmer"_s,
            {}, [&](const Sql::RowReader& row) {
                StatementProduct p;
                p.name = row.text(1);
                p.code = row.text(2);
                p.unit = row.text(3);
                p.unitId = row.int64(5);
                if (row.real(4) > 0) {
                    p.grams = row.real(4);
                } else if (row.int64(6) != 0) {
                    // A unit without a weight cannot take a lot that has one: such a product counts grams.
                    p.unit = u"г"_s;
                    p.unitId = 0;
                }
                c.m_products.insert(row.int64(0), p);
            });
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

const StatementProduct& StatementCatalogue::product(qint64 id) const
{
    const auto it = m_products.constFind(id);
    return it == m_products.cend() ? m_unknown : *it;
}

double StatementCatalogue::toProductUnit(qint64 productId, qint64 lotUnit) const
{
    const double lotGrams = m_unitGrams.value(lotUnit, 0);
    const auto it = m_products.constFind(productId);
    if (lotGrams <= 0 || it == m_products.cend() || lotUnit == it->unitId)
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
        return ka != kb ? ka < kb : a < b;
    });
    return ids;
}

std::optional<std::vector<LotTurnover>> ReadLotTurnover(Database& db, const StatementScope& scope)
{
    if (!scope.from.isValid() || !scope.to.isValid() || scope.from > scope.to) {
        qCWarning(lcStatements) << "statement period" << scope.from << scope.to << "is not a period";
        return std::nullopt;
    }
    const LotBalances balances(db);
    const auto before = balances.lots(balanceOptions(scope, scope.from.addDays(-1)));
    const auto after = before ? balances.lots(balanceOptions(scope, scope.to)) : std::nullopt;
    if (!after)
        return std::nullopt;
    struct Own {
        double cost = 0;
        qint64 supplier = 0;
    };
    QHash<qint64, Own> own;
    own.reserve(after->size());
    QVariantList params;
    const QString sql = u"SELECT s.id, ifnull(s.cost, 0), CASE WHEN ifnull(s.status, 0) <> 0 THEN 0 "
                        u"ELSE ifnull(r.id_supplier, 0) END FROM storage s LEFT JOIN receipt r ON r.id = s.id_receipt "
                        u"WHERE 1 = 1"_s
        + lotFilter(scope, params);
    if (!Sql::forEachRawRow(db, sql, params, [&](const Sql::RowReader& row) {
            own.insert(row.int64(0), { row.real(1), row.int64(2) });
        }))
        return std::nullopt;

    // Sums at or below 0 subtract nothing from a lot (the lot rule), so the period's share is the
    // difference of what counts at its two ends.
    const auto counted = [](double sum) { return std::max(sum, 0.0); };
    std::vector<LotTurnover> result;
    result.reserve(static_cast<size_t>(after->size()));
    qsizetype b = 0;
    for (const LotBalance& lot : *after) {
        while (b < before->size() && before->at(b).lotId < lot.lotId)
            ++b;
        const LotBalance* earlier = b < before->size() && before->at(b).lotId == lot.lotId ? &before->at(b) : nullptr;
        LotTurnover t;
        t.lot = lot.lotId;
        t.product = lot.productId;
        t.store = lot.store;
        t.unit = lot.unitId;
        const Own o = own.value(lot.lotId);
        t.cost = o.cost;
        t.supplier = o.supplier;
        t.closing = lot.balance;
        if (earlier) {
            t.opening = earlier->balance;
            t.issued = counted(lot.issued) - counted(earlier->issued);
            t.writtenOff = counted(lot.writtenOff) - counted(earlier->writtenOff);
        } else {
            t.received = lot.quantity;
            t.issued = counted(lot.issued);
            t.writtenOff = counted(lot.writtenOff);
        }
        result.push_back(t);
    }
    return result;
}

QString MenuRequirementIssue::text() const
{
    const QString requirement = u"Меню-требование № "_s + number;
    return departments.isEmpty() ? requirement : requirement + u", "_s + departments;
}

std::optional<QHash<qint64, MenuRequirementIssue>> ReadMenuRequirementIssues(Database& db)
{
    QHash<qint64, MenuRequirementIssue> issues;
    // The departments with eaters in the requirement's day menus. Ordered by id, so that when two
    // requirements name one expense the latest one is kept.
    const bool read = Sql::forEachRawRow(db,
        u"SELECT m.id_ex, ifnull(m.nom_m, ''), (SELECT group_concat(naim, ', ') FROM (SELECT DISTINCT o.naim "
        u"FROM menutm t JOIN day_menu_point d ON d.id_day_menu = t.ID_day_menu "
        u"JOIN quantity_eating q ON q.id_day_menu_point = d.id JOIN OTDELENIA o ON o.IDO = q.ido "
        u"WHERE t.IDM = m.IDM AND q.quantity > 0 ORDER BY o.naim)) FROM MENUTR m "
        u"WHERE ifnull(m.id_ex, 0) <> 0 ORDER BY m.IDM"_s,
        {}, [&](const Sql::RowReader& row) {
            issues.insert(row.int64(0), { row.text(1), row.text(2) });
        });
    if (!read)
        return std::nullopt;
    return issues;
}

std::optional<std::vector<StockMovement>> ReadStockMovements(Database& db, const StatementScope& scope)
{
    if (!scope.from.isValid() || !scope.to.isValid() || scope.from > scope.to)
        return std::nullopt;
    const auto issues = ReadMenuRequirementIssues(db);
    if (!issues)
        return std::nullopt;
    const QString from = Sql::dateValue(scope.from);
    const QString to = Sql::dateValue(scope.to);
    const QString nextDay = Sql::dateValue(scope.to.addDays(1));
    QVariantList params;
    QString sql = u"SELECT d, kind, doc, who, lot, product, q, ord, docid, unit, cost FROM (SELECT "_s
        + LotRule::dayExpression()
        + u" AS d, 0 AS kind, CASE WHEN ifnull(s.status, 0) <> 0 THEN 'Начальный остаток' "
          u"ELSE 'Приход № ' || ifnull(r.\"№docum\", '') END AS doc, ifnull(sp.sname, '') AS who, s.id AS lot, "
          u"s.id_product AS product, ifnull(s.quantity, 0) AS q, s.id AS ord, "
          u"CASE WHEN ifnull(s.status, 0) <> 0 THEN 0 ELSE ifnull(r.id, 0) END AS docid, "
          u"ifnull(s.id_ed_izmer, 0) AS unit, ifnull(s.cost, 0) AS cost FROM storage s "
          u"LEFT JOIN receipt r ON r.id = s.id_receipt LEFT JOIN supplier sp ON sp.id = r.id_supplier "
          u"AND ifnull(s.status, 0) = 0 WHERE "_s
        + LotRule::countedCondition() + lotFilter(scope, params) + u") WHERE d >= ? AND d <= ?"_s;
    params << from << to;
    const QStringList words { u"Расход № "_s, u"Списание № "_s };
    const QList<LotRule::Movement>& kinds = LotRule::movements();
    for (int k = 0; k < kinds.size(); ++k) {
        const LotRule::Movement& m = kinds.at(k);
        // A write-off line may say why; an expense line says nothing of its own.
        const QString who = m.lines == u"spisanie_point"_s ? u"ifnull(nullif(l.why, ''), ifnull(doc.comment, ''))"_s
                                                           : u"ifnull(doc.comment, '')"_s;
        sql += u" UNION ALL SELECT substr(doc.%1, 1, 10), %2, '%3' || ifnull(doc.\"№docum\", ''), %4, s.id, "
               u"s.id_product, ifnull(l.quantity, 0), l.id, doc.id, ifnull(s.id_ed_izmer, 0), ifnull(s.cost, 0) "
               u"FROM %5 l JOIN %6 doc ON doc.id = l.%7 "
               u"JOIN storage s ON s.id = l.id_storage LEFT JOIN receipt r ON r.id = s.id_receipt "
               u"WHERE ifnull(doc.status, 0) <> 0 AND doc.%1 >= ? AND doc.%1 < ? AND "_s.arg(
                   m.date, QString::number(k + 1), words.value(k), who, m.lines, m.document, m.link)
            + LotRule::countedCondition() + u" AND "_s + LotRule::dayExpression() + u" <= ?"_s;
        params << from << nextDay << to;
        sql += lotFilter(scope, params);
    }
    sql += u" ORDER BY 1, 2, 8"_s;
    std::vector<StockMovement> result;
    if (!Sql::forEachRawRow(db, sql, params, [&](const Sql::RowReader& row) {
            StockMovement m;
            m.date = QDate::fromString(row.text(0), Qt::ISODate);
            m.kind = static_cast<MovementKind>(row.int64(1));
            m.document = row.text(2);
            m.counterpart = row.text(3);
            m.lot = row.int64(4);
            m.product = row.int64(5);
            m.quantity = row.real(6);
            m.documentId = row.int64(8);
            m.unit = row.int64(9);
            m.cost = row.real(10);
            if (m.kind == MovementKind::Expense) {
                if (const auto issue = issues->constFind(m.documentId); issue != issues->cend()) {
                    m.menuRequirement = issue->number;
                    m.counterpart = issue->text();
                }
            }
            result.push_back(m);
        }))
        return std::nullopt;
    return result;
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
        sql += u"SELECT DISTINCT substr(doc.%1, 1, 10), %2, doc.id, '%3' || ifnull(doc.\"№docum\", '') "
               u"FROM %4 l JOIN %5 doc ON doc.id = l.%6 LEFT JOIN storage s ON s.id = l.id_storage "
               u"LEFT JOIN receipt r ON r.id = s.id_receipt WHERE ifnull(doc.status, 0) <> 0 "
               u"AND substr(doc.%1, 1, 10) BETWEEN ? AND ? AND (s.id IS NULL OR NOT "_s.arg(
                   m.date, QString::number(k + 1), words.value(k), m.lines, m.document, m.link)
            + LotRule::countedCondition() + u")"_s;
        params << Sql::dateValue(from) << Sql::dateValue(to);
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

double StatementQuantity(double quantity)
{
    return Rounding::roundEven(quantity, 3);
}
