/*
 * Turns a card's recipe lines and outputs into rows of ready cell texts for the editor's two
 * lists. IngredientRows sorts the card's own lines with recipeLineBefore, reads the lines of its
 * nested dishes in one go and puts them, scaled, under their dish. OutputRows sorts the outputs by
 * menu type and adds a heading where the type changes. Both give an empty list for a card id not
 * above 0 and nullopt when a read fails, so callers must keep the two apart.
 */
#include "cards/CardLists.h"

#include "cards/CardFields.h"
#include "common/Rounding.h"
#include "common/TypedNumbers.h"
#include "reference/DishDetail.h"
#include "reference/ListedLines.h"
#include "sql/InfSwitch.h"
#include "sql/Sql.h"

#include <QSqlQuery>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// An empty text becomes one space in the card's own lines and stays empty in the lines of a nested
// dish.
QString weightText(double value, bool own)
{
    const QString text = StoredNumberText(value);
    return text.isEmpty() && own ? u" "_s : text;
}

QString cellText(QString text)
{
    // A Windows line break becomes a space; a lone "\n" is left in place.
    return text.replace(u"\r\n"_s, u" "_s);
}

// The recipe number of a nested dish for its title: a whole number, 0 when there is none.
qint64 recipeNumber(const std::optional<double>& numrec)
{
    if (!numrec)
        return 0;
    const double n = Rounding::roundEven(*numrec, 0);
    // Outside the signed 16-bit range the number counts as missing: 40000 gives 0, and the title
    // then has no brackets.
    return n < -32768 || n > 32767 ? 0 : static_cast<qint64>(n);
}

} // namespace

bool recipeLineBefore(const RecipeLineOrder& a, const RecipeLineOrder& b)
{
    const qint64 ka = a.mainLine != 0 ? a.mainLine : a.id;
    const qint64 kb = b.mainLine != 0 ? b.mainLine : b.id;
    if (ka != kb)
        return ka < kb;
    // Puts the main line first even when an attached line has the smaller id.
    if ((a.mainLine != 0) != (b.mainLine != 0))
        return a.mainLine == 0;
    return a.id < b.id;
}

QString OutputText(double output1, double output2, double output3)
{
    const auto n = [](double v) { return TypedNumbers::regionalText(v); };
    // The last output above 0 decides how many parts are shown, so 200, 0 and 50 still give three
    // parts and each keeps its place.
    if (output3 > 0)
        return n(output1) + u"/"_s + n(output2) + u"/"_s + n(output3);
    if (output2 > 0)
        return n(output1) + u"/"_s + n(output2);
    if (output1 > 0)
        return n(output1);
    return u"0"_s;
}

std::optional<QList<EditorListRow>> IngredientRows(Database& db, qint64 card)
{
    QList<EditorListRow> rows;
    if (card <= 0)
        return rows;
    const auto own = ReadListedLines(db, u"?"_s, { card }, LineLevel::Own);
    if (!own)
        return std::nullopt;
    QList<ListedLine> lines = own->value(card);
    std::stable_sort(lines.begin(), lines.end(), [](const ListedLine& a, const ListedLine& b) {
        return recipeLineBefore({ a.id, a.mainLine }, { b.id, b.mainLine });
    });
    // Variants and comments are left out, as the loop below does not expand them; the two
    // conditions must stay in step.
    QList<qint64> nested;
    for (const ListedLine& l : lines)
        if (l.nested && !l.variant && !l.comment)
            nested << l.product;
    QHash<qint64, QList<ListedLine>> inner;
    if (!nested.isEmpty()) {
        const auto read = ReadListedLines(db, IdList(nested), {}, LineLevel::Nested);
        if (!read)
            return std::nullopt;
        inner = *read;
    }
    for (const ListedLine& l : lines) {
        EditorListRow row;
        row.id = l.id;
        row.target = l.product;
        // A comment takes precedence over a variant when a line is marked as both.
        const QString mark = l.comment ? u"Комментарий"_s : l.variant ? u"или"_s : u" "_s;
        if (l.comment) {
            row.cells = { mark, cellText(l.commentText), weightText(l.brutto, true), weightText(l.netto, true) };
        } else if (l.nested) {
            // For a nested dish the unit field supplies the text after "№". First word "Суп", unit
            // "12" and recipe number 345 give "Суп№12 (345):"; the colon is left off a variant,
            // which has no lines below it.
            QString title = FirstWord(l.name) + u"№"_s + l.unit;
            if (const qint64 numrec = recipeNumber(l.numrec))
                title += u" ("_s + QString::number(numrec) + u")"_s;
            if (!l.variant)
                title += u":"_s;
            row.cells = { mark, cellText(title), u" "_s, weightText(l.netto, true) };
            row.bold = true;
        } else {
            row.cells = { mark, cellText(l.name), weightText(l.brutto, true), weightText(l.netto, true) };
        }
        rows << row;
        if (!l.nested || l.variant || l.comment)
            continue;
        // The same dish may occur in several lines: each time its inner lines are scaled to that
        // line's own net weight.
        for (const ListedLine& sub : inner.value(l.product)) {
            EditorListRow e;
            e.target = sub.product;
            // Inner weights are taken as per 100 of the dish: an inner 40 in a dish with net 250
            // gives 40 * 250 / 100 = 100.
            const auto scaled = [&l](double w) { return Rounding::roundEven(w * l.netto / 100, 2); };
            if (sub.nested) {
                // A dish inside a nested dish shows its net weight only and is not expanded
                // further.
                e.cells = { u"   "_s, cellText(u"    >"_s + FirstWord(sub.name) + u"№"_s + sub.unit), QString(),
                    weightText(scaled(sub.netto), false) };
                e.bold = true;
            } else {
                e.cells = { u"   "_s, cellText(u"      >"_s + sub.name), weightText(scaled(sub.brutto), false),
                    weightText(scaled(sub.netto), false) };
            }
            rows << e;
        }
    }
    return rows;
}

std::optional<QList<EditorListRow>> OutputRows(Database& db, qint64 card)
{
    QList<EditorListRow> rows;
    if (card <= 0)
        return rows;
    // A switch that cannot be read shows the menu type too.
    const bool withMenu = InfSwitch(&db, u"tipAndtip"_s).value_or(true);
    struct Output {
        qint64 id;
        QString type, ename, menu, text;
        bool hasMenu;
    };
    QList<Output> outputs;
    // The status condition drops outputs without a matching type of eaters, since a null status
    // fails it. A missing menu type does not drop the output.
    const bool read = Sql::forEachRow(db,
        u"SELECT o.id, t.shname, t.ename, tp.tname, ifnull(o.output1, 0), ifnull(o.output2, 0), "
        "ifnull(o.output3, 0) FROM output o LEFT JOIN type_eating t ON o.id_type_eating = t.id "
        "LEFT JOIN type_menu tp ON tp.id = t.id_type_menu WHERE t.status <> 0 AND o.id_card_recipe = ?"_s,
        { card }, [&](const QSqlQuery& q) {
            Output o;
            o.id = q.value(0).toLongLong();
            // Kept apart because a null name and an empty one read as the same text.
            o.hasMenu = !q.value(3).isNull();
            o.menu = q.value(3).toString();
            o.ename = q.value(2).toString();
            o.type = q.value(1).toString() + (withMenu ? u". "_s + o.menu : QString());
            o.text = OutputText(q.value(4).toDouble(), q.value(5).toDouble(), q.value(6).toDouble());
            outputs << o;
        });
    if (!read)
        return std::nullopt;
    // Equal menu types must stand together, or the loop below would repeat their headings. Outputs
    // are compared as text, and ties keep the order of the query.
    std::stable_sort(outputs.begin(), outputs.end(), [](const Output& a, const Output& b) {
        if (a.menu != b.menu)
            return a.menu < b.menu;
        if (a.ename != b.ename)
            return a.ename < b.ename;
        return a.text < b.text;
    });
    std::optional<QString> lastMenu;
    for (const Output& o : outputs) {
        const bool first = !lastMenu.has_value();
        // Outputs without a menu type have an empty name and sort first, so they stand at the top
        // without a heading. Names "", "A", "A", "B" give headings before the second and the
        // fourth output.
        if ((first && o.hasMenu) || (!first && *lastMenu != o.menu)) {
            EditorListRow heading;
            heading.cells = { o.menu, QString() };
            heading.bold = true;
            heading.heading = true;
            rows << heading;
        }
        lastMenu = o.menu;
        EditorListRow row;
        row.id = o.id;
        row.cells = { o.type, o.text };
        rows << row;
    }
    return rows;
}
