/*
 * Expands a technological card into query text by walking its nested cards recursively. ProdSanpin
 * starts the walk with an empty path; expand appends to the caller's text without clearing it.
 */
#include "planmenu/CardServices.h"

#include "sql/Database.h"
#include "sql/Sql.h"

#include <QList>
#include <QPair>

using namespace Qt::StringLiterals;

namespace {

// An output as the query text holds it: single precision, a point as the decimal sign.
QString sqlNumber(double value)
{
    // Seven significant digits hide the float's rounding noise: 0.1 stays "0.1".
    return QString::number(static_cast<double>(static_cast<float>(value)), 'g', 7);
}

void expand(Database& db, qint64 card, double output, QString& text, QList<qint64>& path)
{
    const QString o = sqlNumber(output);
    text += u"union all SELECT pname,ename,netto*"_s + o + u"/100/koef as neto1,brutto*"_s + o
        + u"/100/koef as bruto1,p.id FROM recipes AS r,products AS p,ed_izmer as e Where e.id=p.id_ed_izmer and "
          "iif(iscomment=0,p.id=r.id_product,p.id=1) and iscard<>-1 and r.id_card_recipes="_s
        + QString::number(card) + u" and iscomment=0 and isvariant=0;"_s;
    QList<QPair<qint64, double>> nested;
    if (!Sql::forEachRow(db,
            u"SELECT id_product, netto FROM recipes WHERE id_card_recipes = ? AND isCard = -1 "
            "AND ifnull(isComment, 0) = 0 AND ifnull(isVariant, 0) = 0 ORDER BY id"_s,
            { card }, [&](const QSqlQuery& q) {
                // A line of 50 net in an output of 200 gives the inner card 100 grams.
                nested.append({ q.value(0).toLongLong(), q.value(1).toDouble() * output / 100 });
            }))
        return;
    // The path holds only the cards above this one; removing the card afterwards lets two sibling
    // lines expand the same nested card.
    path.append(card);
    for (const auto& [inner, grams] : nested) {
        // A card inside itself would never end.
        if (!path.contains(inner))
            expand(db, inner, grams, text, path);
    }
    path.removeLast();
}

} // namespace

QString ProdSanpin(Database& db, qint64 card, double output, QString& RecipeExpansionSql)
{
    QList<qint64> path;
    expand(db, card, output, RecipeExpansionSql, path);
    return RecipeExpansionSql;
}
