#include "reference/DishDetail.h"

#include "reference/ListedLines.h"

#include "common/InfSwitch.h"
#include "common/Rounding.h"
#include "common/Session.h"
#include "common/Sql.h"
#include "nutrition/DishCost.h"
#include "nutrition/Season.h"
#include "store/DeliveryPrices.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace {

struct Output {
    qint64 id = 0;
    qint64 type = 0;
    double output1 = 0, output2 = 0, output3 = 0;
    QString typeName;
};

double r2(double x)
{
    return Rounding::roundEven(x, 2);
}
QString num(double x)
{
    return ReferenceRowModel::cellText(x);
}

QString label(const ListedLine& l, bool top)
{
    const qint64 numrec = l.numrec ? static_cast<qint64>(Rounding::roundEven(*l.numrec, 0)) : 0;
    const QString number = numrec != 0 ? QStringLiteral(" (%1)").arg(numrec) : QString();
    if (l.variant)
        return QStringLiteral("   или ") + FirstWord(l.name) + QStringLiteral("№") + l.unit + number;
    return FirstWord(l.name) + QStringLiteral("№") + l.unit + number + (top ? QStringLiteral(":") : QString());
}

} // namespace

QString FirstWord(const QString& name)
{
    const int blank = name.indexOf(QLatin1Char(' '));
    return blank < 0 ? name + QLatin1Char(' ') : name.left(blank + 1);
}

std::optional<QList<ReferenceRowModel::Row>> DishDetailRows(Session& session, qint64 dish, const DishDetailOptions& o)
{
    Database* db = session.db();
    if (!db)
        return std::nullopt;
    const int n = static_cast<int>(o.vitamins.size());
    const int columns = 13 + n;
    const int costCol = 8, priceCol = 9 + n, pidCol = 10 + n, oidCol = 11 + n, ridCol = 12 + n;
    using Row = ReferenceRowModel::Row;
    using Colour = ReferenceRowModel::Colour;
    const auto emptyRow = [columns] {
        Row r;
        r.cells = QStringList(QList<QString>(columns));
        return r;
    };

    auto ownLines = ReadListedLines(*db, QStringLiteral("?"), { dish }, LineLevel::Own);
    if (!ownLines)
        return std::nullopt;
    QList<ListedLine> lines = ownLines->value(dish);
    OrderListedLines(lines, false);

    QList<Output> outputs;
    {
        auto q = Sql::select(*db,
            QStringLiteral(
                "SELECT o.id, o.id_type_eating, ifnull(o.output1, 0), ifnull(o.output2, 0), ifnull(o.output3, 0), "
                "t.shname, tm.tname FROM output o JOIN type_eating t ON t.id = o.id_type_eating "
                "LEFT JOIN type_menu tm ON tm.id = t.id_type_menu WHERE o.id_card_recipe = ? AND t.status <> 0 "
                "ORDER BY t.id, o.id"),
            { dish });
        if (!q)
            return std::nullopt;
        while (q->next()) {
            Output out { q->value(0).toLongLong(), q->value(1).toLongLong(), q->value(2).toDouble(),
                q->value(3).toDouble(), q->value(4).toDouble(), q->value(5).toString() };
            if (o.tipAndtip)
                out.typeName += QStringLiteral(". ") + q->value(6).toString();
            outputs.append(out);
        }
    }

    QList<Row> rows;
    if (lines.isEmpty() || outputs.isEmpty()) {
        Row r = emptyRow();
        r.cells[0] = QStringLiteral("Выход блюда, г");
        rows.append(r);
        return rows;
    }

    // The nested dishes that are expanded, their lines and the types for which they have an output.
    QList<qint64> nestedDishes;
    QSet<qint64> products;
    for (const ListedLine& l : lines) {
        if (l.nested && !l.variant && !nestedDishes.contains(l.product))
            nestedDishes.append(l.product);
        if (!l.nested && !l.comment)
            products.insert(l.product);
    }
    auto nestedLines = ReadListedLines(*db, IdList(nestedDishes), {}, LineLevel::NestedWithVariants);
    if (!nestedLines)
        return std::nullopt;
    QSet<std::pair<qint64, qint64>> nestedOutputs;
    {
        auto q = Sql::select(*db,
            QStringLiteral("SELECT o.id_card_recipe, o.id_type_eating FROM output o WHERE o.id_card_recipe IN (%1)")
                .arg(IdList(nestedDishes)));
        if (!q)
            return std::nullopt;
        while (q->next())
            nestedOutputs.insert({ q->value(0).toLongLong(), q->value(1).toLongLong() });
    }
    for (auto it = nestedLines->begin(); it != nestedLines->end(); ++it) {
        OrderListedLines(it.value(), true);
        for (const ListedLine& l : it.value())
            if (!l.nested)
                products.insert(l.product);
    }

    // Vitamins of the products of the dish's own lines, and of the dish itself per 100 g.
    QHash<std::pair<qint64, qint64>, double> vitaminOfProduct;
    QHash<qint64, double> vitaminOfDish;
    if (n > 0) {
        auto q = Sql::select(*db,
            QStringLiteral(
                "SELECT id_product, id_vitamin, ifnull(quantity, 0) FROM vitamin_quantity WHERE id_product IN "
                "(SELECT id_product FROM recipes WHERE id_card_recipes = ? AND ifnull(isCard, 0) = 0)"),
            { dish });
        if (!q)
            return std::nullopt;
        while (q->next())
            vitaminOfProduct.insert({ q->value(0).toLongLong(), q->value(1).toLongLong() }, q->value(2).toDouble());
        auto c = Sql::select(
            *db, QStringLiteral("SELECT id_vitamin, kol FROM card_vitamin WHERE id_card_recipes = ?"), { dish });
        if (!c)
            return std::nullopt;
        while (c->next())
            vitaminOfDish.insert(c->value(0).toLongLong(), c->value(1).toDouble());
    }
    const LookupResult dishRow = LookupValue(
        db, QStringLiteral("SELECT cost FROM card_recipes WHERE id = ?"), QStringLiteral("cost"), { dish });
    double fat = 0, protein = 0, carbohyd = 0, calories = 0;
    {
        auto q = Sql::select(*db,
            QStringLiteral("SELECT ifnull(fat, 0), ifnull(protein, 0), ifnull(carbohyd, 0), ifnull(calories, 0) "
                           "FROM card_recipes WHERE id = ?"),
            { dish });
        if (!q)
            return std::nullopt;
        if (q->next()) {
            fat = q->value(0).toDouble();
            protein = q->value(1).toDouble();
            carbohyd = q->value(2).toDouble();
            calories = q->value(3).toDouble();
        }
    }

    const auto prices = DeliveryPrices::load(*db, o.today, 0, &products);
    if (!prices)
        return std::nullopt;
    const bool seasonal = SeasonalLossesEnabled(*db).value_or(false);
    std::optional<SeasonLosses> season;
    if (seasonal) {
        season = SeasonLosses::load(*db);
        if (!season)
            return std::nullopt;
    }
    DishCosts costs(*db, session.prompt, o.roundingDigits, o.today);
    const auto dishCost = [&](qint64 d, double grams) {
        const auto cost = costs.CardCostLastDelivery(0, d, grams, o.today);
        return cost ? num(Rounding::roundEven(*cost, o.roundingDigits)) : QString();
    };
    // The cost of a line: the weight shown times the price per gram; only the cost is rounded.
    const auto lineCost = [&](qint64 product, double gross) -> std::optional<double> {
        const auto price = prices->pricePerGram(product);
        if (!price)
            return std::nullopt;
        return Rounding::roundEven(gross * *price, o.roundingDigits);
    };

    for (const Output& out : outputs) {
        Row heading = emptyRow();
        heading.cells[0] = out.typeName;
        heading.cells[costCol] = QStringLiteral(" ");
        heading.colour = Colour::Red;
        heading.bold = true;
        rows.append(heading);

        for (const ListedLine& l : lines) {
            Row r = emptyRow();
            const double bruttto = r2(l.brutto * out.output1 / 100);
            const double nettto = r2(l.netto * out.output1 / 100);
            r.cells[pidCol] = QString::number(l.comment ? 0 : l.product);
            r.cells[oidCol] = QString::number(out.id);
            r.cells[ridCol] = QString::number(l.id);
            r.key = l.id;
            if (l.comment) {
                r.cells[0] = l.commentText;
                r.cells[2] = num(bruttto);
                r.cells[3] = num(nettto);
                for (int c = 4; c <= 7; ++c)
                    r.cells[c] = QStringLiteral("-");
                for (int v = 0; v < n; ++v)
                    r.cells[9 + v] = QStringLiteral("-");
                r.cells[costCol] = QStringLiteral(" ");
                r.colour = Colour::Shadow;
                rows.append(r);
                continue;
            }
            r.cells[3] = num(nettto);
            r.cells[4] = num(r2(l.protein * nettto / 100));
            r.cells[5] = num(r2(l.fat * nettto / 100));
            r.cells[6] = num(r2(l.carbohyd * nettto / 100));
            r.cells[7] = num(r2(l.calories * nettto / 100));
            if (l.nested) {
                r.cells[0] = label(l, true);
                r.boldLeading = 1;
                for (int v = 0; v < n; ++v)
                    r.cells[9 + v] = QStringLiteral("-");
                r.cells[costCol] = l.variant ? QStringLiteral(" ") : dishCost(l.product, nettto);
            } else {
                r.cells[0] = l.variant ? QStringLiteral("   или ") + l.name : l.name;
                r.cells[1] = l.unit;
                const double gross = seasonal ? r2(season->quantity(o.today, l.product, bruttto)) : bruttto;
                r.cells[2] = num(gross);
                const auto cost = lineCost(l.product, gross);
                r.cells[costCol] = cost ? num(*cost) : QStringLiteral(" ");
                for (int v = 0; v < n; ++v) {
                    const auto it = vitaminOfProduct.constFind({ l.product, o.vitamins[v].id });
                    r.cells[9 + v] = it == vitaminOfProduct.cend() ? QStringLiteral("0")
                                                                   : num(Rounding::roundEven(*it * nettto / 100, 3));
                }
            }
            if (l.variant)
                r.colour = Colour::Shadow;
            rows.append(r);

            if (!l.nested || l.variant || !nestedOutputs.contains({ l.product, out.type }))
                continue;
            // The nested dish's own lines, one level deep, for the amount of it in this dish.
            for (const ListedLine& inner : nestedLines->value(l.product)) {
                Row x = emptyRow();
                const double b = r2(inner.brutto * nettto / 100);
                const double nt = r2(inner.netto * nettto / 100);
                x.cells[3] = num(nt);
                x.cells[4] = num(r2(inner.protein * nt / 100));
                x.cells[5] = num(r2(inner.fat * nt / 100));
                x.cells[6] = num(r2(inner.carbohyd * nt / 100));
                x.cells[7] = num(r2(inner.calories * nt / 100));
                x.cells[pidCol] = QString::number(inner.product);
                x.cells[oidCol] = QString::number(out.id);
                x.cells[ridCol] = QString::number(inner.id);
                if (inner.nested) {
                    x.cells[0]
                        = QStringLiteral("          >") + FirstWord(inner.name) + QStringLiteral("№") + inner.unit;
                    x.boldLeading = 1;
                    x.cells[costCol] = dishCost(inner.product, Rounding::roundEven(nt, o.roundingDigits));
                } else {
                    x.cells[0] = QString(14, QLatin1Char(' ')) + QStringLiteral(">") + inner.name;
                    x.cells[1] = inner.unit;
                    x.cells[2] = num(b);
                    x.cells[costCol] = num(r2(lineCost(inner.product, b).value_or(0)));
                }
                rows.append(x);
            }
        }

        Row total = emptyRow();
        total.cells[0] = QStringLiteral("Выход блюда, г");
        QString outText;
        if (out.output3 > 0)
            outText = QStringLiteral("%1/%2/%3").arg(num(out.output1), num(out.output2), num(out.output3));
        else if (out.output2 > 0)
            outText = QStringLiteral("%1/%2").arg(num(out.output1), num(out.output2));
        else if (out.output1 > 0)
            outText = num(out.output1);
        total.cells[3] = outText;
        total.cells[4] = num(r2(out.output1 * protein / 100));
        total.cells[5] = num(r2(out.output1 * fat / 100));
        total.cells[6] = num(r2(out.output1 * carbohyd / 100));
        total.cells[7] = num(r2(out.output1 * calories / 100));
        for (int v = 0; v < n; ++v)
            total.cells[9 + v] = num(Rounding::roundEven(out.output1 * vitaminOfDish.value(o.vitamins[v].id) / 100, 3));
        total.cells[priceCol] = num(Rounding::roundEven(dishRow.number(0) * out.output1 / 100, o.roundingDigits));
        total.cells[costCol] = outText.isEmpty() ? QStringLiteral("0") : dishCost(dish, out.output1);
        total.colour = Colour::ActiveTitle;
        total.bold = true;
        rows.append(total);
    }
    return rows;
}
