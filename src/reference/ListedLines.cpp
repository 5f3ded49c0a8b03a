/*
 * Reads the recipe lines of one or more dishes in a single query and groups them by the dish that
 * holds them. The line's flags decide whether its product number is looked up among products or
 * among dishes, so a single record type serves both. Reading gives plain id order; a separate sort
 * then brings alternatives to their place, and a small helper writes ids as text for the query's
 * IN list.
 */
#include "reference/ListedLines.h"

#include "sql/Sql.h"

#include <QSqlQuery>
#include <QStringList>
#include <algorithm>

std::optional<QHash<qint64, QList<ListedLine>>> ReadListedLines(
    Database& db, const QString& holderIn, const QVariantList& params, LineLevel level)
{
    QString sql = QStringLiteral(
        "SELECT r.id_card_recipes, r.id, r.id_product, ifnull(r.brutto, 0), ifnull(r.netto, 0), ifnull(r.isCard, 0), "
        "ifnull(r.isVariant, 0), ifnull(r.isComment, 0), ifnull(r.id_MainCard, 0), r.comment, "
        "CASE WHEN ifnull(r.isCard, 0) <> 0 THEN c.cname ELSE p.pname END, "
        "CASE WHEN ifnull(r.isCard, 0) <> 0 THEN c.number ELSE e.ename END, c.numrec, "
        "ifnull(CASE WHEN ifnull(r.isCard, 0) <> 0 THEN c.fat ELSE p.fat END, 0), "
        "ifnull(CASE WHEN ifnull(r.isCard, 0) <> 0 THEN c.protein ELSE p.protein END, 0), "
        "ifnull(CASE WHEN ifnull(r.isCard, 0) <> 0 THEN c.carbohyd ELSE p.carbohyd END, 0), "
        "ifnull(CASE WHEN ifnull(r.isCard, 0) <> 0 THEN c.calories ELSE p.calories END, 0) "
        "FROM recipes r LEFT JOIN products p ON ifnull(r.isCard, 0) = 0 AND p.id = r.id_product "
        "LEFT JOIN ed_izmer e ON e.id = p.id_ed_izmer "
        "LEFT JOIN card_recipes c ON ifnull(r.isCard, 0) <> 0 AND c.id = r.id_product "
        "WHERE r.id_card_recipes IN (%1) ");
    // A product line needs its product and unit, a nested-dish line its dish; a comment has neither.
    sql += QStringLiteral("AND (ifnull(r.isComment, 0) <> 0 OR (ifnull(r.isCard, 0) = 0 AND e.id IS NOT NULL) "
                          "OR (ifnull(r.isCard, 0) <> 0 AND c.id IS NOT NULL)) ");
    // One level down only product lines and nested dishes are listed.
    if (level == LineLevel::NestedWithVariants)
        sql += QStringLiteral(
            "AND ifnull(r.isComment, 0) = 0 AND (ifnull(r.isCard, 0) <> 0 OR ifnull(r.isVariant, 0) = 0) ");
    // No alternative passes here, while the filter above still lets through an alternative that is
    // a nested dish. The dish's own level adds neither filter.
    if (level == LineLevel::Nested)
        sql += QStringLiteral("AND ifnull(r.isComment, 0) = 0 AND ifnull(r.isVariant, 0) = 0 ");
    // Rows of different dishes may interleave, but each is appended to its own dish's list, so
    // every list keeps id order.
    sql += QStringLiteral("ORDER BY r.id");
    // `holderIn` becomes part of the SQL text itself; only `params` are bound.
    auto q = Sql::select(db, sql.arg(holderIn), params);
    if (!q)
        return std::nullopt;
    // A failed query gives nullopt, while a dish without lines simply has no key here.
    QHash<qint64, QList<ListedLine>> result;
    // Values are taken by position, so a column added in the middle of the SELECT shifts all the
    // numbers after it.
    while (q->next()) {
        ListedLine l;
        l.id = q->value(1).toLongLong();
        l.product = q->value(2).toLongLong();
        l.brutto = q->value(3).toDouble();
        l.netto = q->value(4).toDouble();
        l.nested = q->value(5).toLongLong() != 0;
        l.variant = q->value(6).toLongLong() != 0;
        l.comment = q->value(7).toLongLong() != 0;
        l.mainLine = q->value(8).toLongLong();
        l.commentText = q->value(9).toString();
        l.name = q->value(10).toString();
        l.unit = q->value(11).toString();
        // Stays unset for a product line, because card_recipes is joined only for nested dishes.
        if (!q->value(12).isNull())
            l.numrec = q->value(12).toDouble();
        l.fat = q->value(13).toDouble();
        l.protein = q->value(14).toDouble();
        l.carbohyd = q->value(15).toDouble();
        l.calories = q->value(16).toDouble();
        result[q->value(0).toLongLong()].append(l);
    }
    return result;
}

// Every alternative line right after its main line; at one level down alternatives come last.
void OrderListedLines(QList<ListedLine>& lines, bool nestedLevel)
{
    std::stable_sort(lines.begin(), lines.end(), [nestedLevel](const ListedLine& a, const ListedLine& b) {
        // An alternative with no main line is sorted as an ordinary line, by its own id.
        const bool av = a.variant && a.mainLine != 0;
        const bool bv = b.variant && b.mainLine != 0;
        if (nestedLevel && av != bv)
            return !av;
        const qint64 ka = av ? a.mainLine : a.id;
        const qint64 kb = bv ? b.mainLine : b.id;
        if (ka != kb)
            return ka < kb;
        // Keeps the main line first even when its alternative has the smaller id.
        if (av != bv)
            return !av;
        return a.id < b.id;
    });
}

// Ids 4 and 7 give "4,7"; the "0" keeps the brackets of IN from standing empty.
QString IdList(const QList<qint64>& ids)
{
    QStringList parts;
    for (qint64 id : ids)
        parts << QString::number(id);
    return parts.isEmpty() ? QStringLiteral("0") : parts.join(QLatin1Char(','));
}
