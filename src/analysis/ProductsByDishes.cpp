/*
 * Turns the flat list of product uses into rows for two lists: the distinct products, and the days
 * and dishes behind one chosen product. Both take the same uses, so choosing another product reads
 * day names and dish labels again but not the recipes.
 */
#include "analysis/ProductsByDishes.h"

#include "analysis/AnalysisPeriod.h"
#include "sql/Sql.h"

#include <QHash>
#include <algorithm>
#include <map>

AnalysisRows UsedProductRows(const std::vector<ProductUse>& uses)
{
    // The ordered map drops repeats and sorts by name in one pass; the id in the key keeps two
    // products of the same name as separate rows.
    std::map<std::pair<QString, qint64>, bool> products;
    for (const ProductUse& use : uses)
        products[{ use.pname, use.pid }] = true;
    AnalysisRows rows;
    for (const auto& [product, unused] : products) {
        AnalysisRow row { { AnalysisCellText(product.first), QString::number(product.second) } };
        row.key = product.second;
        rows.append(row);
    }
    return rows;
}

std::optional<AnalysisRows> ProductDishRows(
    Database& db, qint64 menuType, const std::vector<ProductUse>& uses, qint64 product)
{
    const std::optional<QList<PlannedDay>> days = MenuDays(db, menuType);
    if (!days)
        return std::nullopt;
    QHash<qint64, QString> dayNames;
    for (const PlannedDay& day : *days)
        dayNames.insert(day.id, day.dname);
    struct Card {
        QString cname, label;
    };
    QHash<qint64, Card> cards;
    const bool ok = Sql::forEachRow(db,
        QStringLiteral("SELECT id, ifnull(cname, ''), ifnull(number, ''), ifnull(numrec, '') FROM card_recipes"), {},
        [&](const QSqlQuery& row) {
            const QString cname = row.value(1).toString();
            cards.insert(row.value(0).toLongLong(),
                { cname, CardNumberText(row.value(2).toString(), row.value(3).toString()) + QLatin1Char(' ') + cname });
        });
    if (!ok)
        return std::nullopt;

    // Holds pointers into `uses`, which must stay unchanged until the rows are built. A use whose
    // day or holding dish was not read is left out.
    std::vector<const ProductUse*> chosen;
    for (const ProductUse& use : uses) {
        if (use.pid == product && dayNames.contains(use.did) && cards.contains(use.cid))
            chosen.push_back(&use);
    }
    std::stable_sort(chosen.begin(), chosen.end(), [&](const ProductUse* a, const ProductUse* b) {
        return std::make_pair(a->did, cards.value(a->cid).cname) < std::make_pair(b->did, cards.value(b->cid).cname);
    });
    AnalysisRows rows;
    for (const ProductUse* use : chosen) {
        const QString own = cards.value(use->cid).label;
        // A use with cidpr 0 shows its own dish second and a space third; cidpr 7 with cid 9 shows
        // dish 7 second and dish 9 third.
        AnalysisRow row { { AnalysisCellText(dayNames.value(use->did)),
            AnalysisCellText(use->cidpr > 0 ? cards.value(use->cidpr).label : own),
            use->cidpr > 0 ? AnalysisCellText(own) : QStringLiteral(" "), QString::number(use->did),
            QString::number(use->cidpr), QString::number(use->cid) } };
        row.key = use->did;
        rows.append(row);
    }
    return rows;
}
