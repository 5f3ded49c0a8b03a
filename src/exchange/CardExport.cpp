/*
 * Builds an XML tree in memory from the chosen cards and the cards nested in them, and saves it in
 * one step once every read has succeeded. WriteCardsXml creates the document, has Writer work out
 * the order of the cards, then passes each id to card(), which appends one "recipe" element and
 * leaves its lines to ingredients() and product(). Every query goes through rows(): the first
 * failure clears the shared flag and sets the error in the caller's result, after which later
 * queries are skipped and no file is saved. Vitamins that cannot be written do not stop the
 * export; they are collected in the same result.
 */
#include "exchange/CardExport.h"

#include "common/NameHelpers.h"
#include "common/SystemErrors.h"
#include "formats/WholeFile.h"
#include "formats/XmlText.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <QHash>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <functional>
#include <pugixml.hpp>
#include <sstream>

using namespace Qt::StringLiterals;

namespace {

std::string utf8(const QString& s)
{
    return s.toStdString();
}

// A number as the import reads it, to ten places: the card's values are written back as they are stored.
QString decimal(const QVariant& v)
{
    return XmlText::decimal(v.toDouble(), 10);
}

// Names stored before the program refused control characters still export: what XML cannot hold
// is left out, so that the file stays readable.
void add(pugi::xml_node parent, const char* name, const QString& value)
{
    // The element is appended even when the value is empty, and elements stand in the file in the
    // order of these calls. pugixml copies the text, so the temporary string may end with the
    // statement.
    parent.append_child(name).append_child(pugi::node_pcdata).set_value(utf8(XmlText::withoutForbidden(value)).c_str());
}

QString text(const QVariant& v)
{
    return v.isNull() ? QString() : v.toString();
}

// Element names are the vitamins' short names: only a plain XML name can be one.
bool xmlName(const QString& name)
{
    // Letters of every alphabet pass, so "В12" is accepted, while "12В" fails on its first
    // character and "В 12" on the space.
    if (name.isEmpty() || !(name[0].isLetter() || name[0] == u'_'))
        return false;
    for (const QChar c : name)
        if (!(c.isLetterOrNumber() || c == u'_' || c == u'-' || c == u'.'))
            return false;
    // The XML standard reserves names beginning with "xml" in either case.
    return !name.startsWith(u"xml"_s, Qt::CaseInsensitive);
}

// Serves one export: the failure flag is never reset. The database and the result are held by
// reference and must outlive the writer.
class Writer {
public:
    Writer(Database& db, CardExportResult& result)
        : m_db(db)
        , m_result(result)
    {
    }

    bool ok() const { return m_ok; }

    // Reads `select` with `params`, each row given to `row`; a failure stops the export.
    template <typename F> void rows(const QString& select, const QVariantList& params, F&& row)
    {
        // The flag is tested first, so after a failure no further query runs and the first error
        // text is kept. Rows may already have reached the callback before the failure, so the tree
        // can be incomplete and must not be saved unless ok() holds.
        if (m_ok && !Sql::forEachRow(m_db, select, params, std::forward<F>(row))) {
            m_ok = false;
            m_result.error = u"Не удалось прочитать технологические карты: "_s
                + SystemErrors::reasonIn(m_db.connection().lastError().text(), u"ошибка базы данных"_s) + u"."_s;
        }
    }

    // Every card of `ids` and its nested cards, nested ones first, each once.
    QList<qint64> order(const QList<qint64>& ids)
    {
        // A depth-first walk that adds a card only after its nested cards. If card 1 uses 2 and 3,
        // and 2 uses 3, then {1} gives 3, 2, 1: the second visit to 3 returns at once because it
        // is already in `seen`.
        QList<qint64> ordered;
        QSet<qint64> seen;
        QSet<qint64> open;
        std::function<void(qint64)> visit = [&](qint64 id) {
            // `seen` holds finished cards, `open` those on the current path. With 1 using 2 and 2
            // using 1, the visit to 1 from inside 2 returns here and the result is 2, 1; without
            // `open` the recursion would not end.
            if (seen.contains(id) || open.contains(id) || !m_ok)
                return;
            open.insert(id);
            QList<qint64> nested;
            // The join drops lines whose nested card no longer exists, and comment lines are
            // passed over. The ids are gathered first, so that the recursion starts after this
            // query has ended.
            rows(u"SELECT r.id_product FROM recipes r JOIN card_recipes c ON c.id = r.id_product "
                 "WHERE r.id_card_recipes = ? AND r.isCard <> 0 AND ifnull(r.isComment, 0) = 0 ORDER BY r.id"_s,
                { id }, [&](const QSqlQuery& q) { nested << q.value(0).toLongLong(); });
            for (qint64 n : nested)
                visit(n); // a cycle is broken where it closes
            open.remove(id);
            seen.insert(id);
            ordered << id;
        };
        for (qint64 id : ids)
            visit(id);
        return ordered;
    }

    // Appends one card to the tree. Each query adds its elements as it runs, so moving a query
    // moves its elements in the file.
    void card(pugi::xml_node root, qint64 id)
    {
        pugi::xml_node recipe = root.append_child("recipe");
        rows(u"SELECT c.cname, c.number, c.numrec, m.tname, k.cname, r.ID, r.namev, r.namesh, c.description, "
             "c.orgOc, c.fat, c.protein, c.carbohyd, c.calories FROM card_recipes c "
             "LEFT JOIN type_meal m ON m.id = c.id_type_meal LEFT JOIN type_culinary k ON k.id = c.id_type_culinary "
             "LEFT JOIN RECEPTUR r ON r.ID = c.id_receptur WHERE c.id = ?"_s,
            { id }, [&](const QSqlQuery& q) {
                add(recipe, "name", text(q.value(0)));
                add(recipe, "number", text(q.value(1)));
                // An empty number is left out here, while the type and sub-type below are left out
                // only when null, as when the left join finds no row.
                if (!text(q.value(2)).isEmpty())
                    add(recipe, "numrec", text(q.value(2)));
                if (!q.value(3).isNull())
                    add(recipe, "type", text(q.value(3)));
                if (!q.value(4).isNull())
                    add(recipe, "sub-type", text(q.value(4)));
                if (!q.value(5).isNull()) {
                    // The import reads the collection's short name as the third child.
                    pugi::xml_node author = recipe.append_child("author");
                    // The id and `namev` are written even when empty: dropping either would move
                    // `namesh` from third place.
                    add(author, "id", text(q.value(5)));
                    add(author, "namev", text(q.value(6)));
                    add(author, "namesh", text(q.value(7)));
                }
                add(recipe, "instructions", text(q.value(8)));
                add(recipe, "orgocen", text(q.value(9)));
                pugi::xml_node nutrition = recipe.append_child("nutrition");
                add(nutrition, "fat", decimal(q.value(10)));
                add(nutrition, "protein", decimal(q.value(11)));
                add(nutrition, "carbohyd", decimal(q.value(12)));
                add(nutrition, "calories", decimal(q.value(13)));
                // Kept for the vitamin query below, which must therefore run after this one.
                m_nutrition = nutrition;
            });
        if (!m_ok)
            return;
        rows(u"SELECT v.shname, cv.kol, cv.kolpr FROM CARD_VITAMIN cv JOIN vitamin v ON v.id = cv.id_vitamin "
             "WHERE cv.id_card_recipes = ? ORDER BY cv.IDcv"_s,
            { id }, [&](const QSqlQuery& q) {
                // The heat-treatment loss rides along as an attribute, which the card import reads.
                pugi::xml_node written = vitamin(m_nutrition, text(q.value(0)), q.value(1));
                // `written` is null when the vitamin's name was refused. A null loss gives no
                // attribute, which keeps it apart from a stored zero.
                if (written && !q.value(2).isNull())
                    written.append_attribute("kolpr") = utf8(decimal(q.value(2))).c_str();
            });
        // This element is written even when the card has no rows in `complect`.
        pugi::xml_node complect = recipe.append_child("complect");
        rows(u"SELECT t.tname FROM complect x JOIN type_menu t ON t.id = x.id_type_menu WHERE x.id_card_recipes = ? "
             "ORDER BY x.IDCOM"_s,
            { id }, [&](const QSqlQuery& q) { add(complect, "tname", text(q.value(0))); });
        rows(u"SELECT t.shname, o.output1, o.output2, o.output3 FROM output o JOIN type_eating t "
             "ON t.id = o.id_type_eating WHERE o.id_card_recipe = ? ORDER BY o.id"_s,
            { id }, [&](const QSqlQuery& q) {
                // One "weight" per output row, placed directly under the recipe with no element
                // around the group.
                pugi::xml_node weight = recipe.append_child("weight");
                add(weight, "type", text(q.value(0)));
                add(weight, "output1", decimal(q.value(1)));
                add(weight, "output2", decimal(q.value(2)));
                add(weight, "output3", decimal(q.value(3)));
            });
        ingredients(recipe, id);
    }

private:
    // The vitamin's element; null when its short name cannot be an element's name.
    pugi::xml_node vitamin(pugi::xml_node parent, const QString& shname, const QVariant& amount)
    {
        // The refused vitamin loses its amount and, for a card, its loss too. The note is added
        // once per export, however many cards and products hold the vitamin.
        if (!xmlName(shname)) {
            const QString note = u"витамин «%1»"_s.arg(shname);
            if (!m_result.leftOut.contains(note))
                m_result.leftOut << note;
            return {};
        }
        pugi::xml_node element = parent.append_child(utf8(shname).c_str());
        element.append_child(pugi::node_pcdata).set_value(utf8(decimal(amount)).c_str());
        return element;
    }

    // One row of `recipes`, held in memory because a line may refer to another that comes later.
    struct LineRow {
        qint64 id = 0;
        // The id of a product, or of a card when `nested` is set.
        qint64 target = 0;
        bool comment = false;
        bool variant = false;
        bool nested = false;
        // The id of another line of the same card, not of a card; null is read as 0.
        qint64 main = 0;
        QString name;
        QString number;
        QString numrec;
        QString remark;
        QVariant brutto, netto, brutto2, netto2, vihKol;
    };

    // Works in two passes: reads all lines, then writes them, so that a variant or comment can
    // name its main line wherever that stands.
    void ingredients(pugi::xml_node recipe, qint64 cardId)
    {
        QList<LineRow> lines;
        // `id_product` points into `products` or `card_recipes` depending on `isCard`. The test
        // stands in the join conditions, so that an equal id in the other table brings no wrong
        // name, and a line with no match is still returned, with a null name.
        rows(u"SELECT r.id, r.id_product, ifnull(r.isComment, 0) <> 0, ifnull(r.isVariant, 0) <> 0, "
             "ifnull(r.isCard, 0) <> 0, r.id_MainCard, CASE WHEN ifnull(r.isCard, 0) <> 0 THEN c.cname ELSE p.pname "
             "END, "
             "c.number, c.numrec, r.comment, r.brutto, r.netto, r.brutto2, r.netto2, r.vih_kol FROM recipes r "
             "LEFT JOIN products p ON p.id = r.id_product AND ifnull(r.isCard, 0) = 0 "
             "LEFT JOIN card_recipes c ON c.id = r.id_product AND ifnull(r.isCard, 0) <> 0 "
             "WHERE r.id_card_recipes = ? ORDER BY r.id"_s,
            { cardId }, [&](const QSqlQuery& q) {
                LineRow l;
                l.id = q.value(0).toLongLong();
                l.target = q.value(1).toLongLong();
                l.comment = q.value(2).toBool();
                l.variant = q.value(3).toBool();
                l.nested = q.value(4).toBool();
                l.main = q.value(5).toLongLong();
                l.name = text(q.value(6));
                l.number = text(q.value(7));
                l.numrec = text(q.value(8));
                l.remark = text(q.value(9));
                l.brutto = q.value(10);
                l.netto = q.value(11);
                l.brutto2 = q.value(12);
                l.netto2 = q.value(13);
                l.vihKol = q.value(14);
                lines << l;
            });
        QHash<qint64, int> byId;
        for (int i = 0; i < lines.size(); ++i)
            byId.insert(lines[i].id, i);
        for (const LineRow& l : std::as_const(lines)) {
            // product() below runs queries of its own, so a failure can arise in the middle of the
            // loop.
            if (!m_ok)
                return;
            pugi::xml_node ing = recipe.append_child("ingredient");
            // A comment line has an empty name, and its flags for card and variant are written as
            // 0 whatever is stored; its text goes into "comment" below.
            add(ing, "name", l.comment ? QString() : l.name);
            add(ing, "isCard", l.comment || !l.nested ? u"0"_s : u"1"_s);
            add(ing, "isComment", l.comment ? u"1"_s : u"0"_s);
            add(ing, "isVariant", !l.comment && l.variant ? u"1"_s : u"0"_s);
            // When the main line is not among this card's lines, no "MainCard" is written. A
            // comment line can have one too, but never the number that follows.
            if ((l.comment || l.variant) && byId.contains(l.main)) {
                const LineRow& main = lines[byId.value(l.main)];
                add(ing, "MainCard", main.name);
                // A variant of a nested card names it by number, as the import looks it up.
                if (l.variant && !l.comment && main.nested) {
                    add(ing, "MainCard_Number", main.number);
                    if (!main.numrec.isEmpty())
                        add(ing, "MainCard_Numrec", main.numrec);
                }
            }
            if (l.nested && !l.comment) {
                add(ing, "Vloj_Number", l.number);
                if (!l.numrec.isEmpty())
                    add(ing, "Vloj_Numrec", l.numrec);
            }
            add(ing, "comment", l.remark);
            add(ing, "brutto", decimal(l.brutto));
            add(ing, "netto", decimal(l.netto));
            add(ing, "brutto2", decimal(l.brutto2));
            add(ing, "netto2", decimal(l.netto2));
            add(ing, "vih_kol", decimal(l.vihKol));
            // A nested card needs no data here: order() has placed its own "recipe" in the file,
            // before this one unless the cards form a cycle.
            if (!l.comment && !l.nested)
                product(ing, l.target);
        }
    }

    // Repeats the product's data under each line that uses it, so a product found in two cards is
    // written twice. When the product's row is gone, its unit, group and figures are absent.
    void product(pugi::xml_node ingredient, qint64 productId)
    {
        pugi::xml_node data = ingredient.append_child("product");
        rows(u"SELECT e.ename, e.koef, g.pname, p.fat, p.protein, p.carbohyd, p.calories, p.time_storage, "
             "p.time_period, p.schif, p.plpris, p.rule_okr, p.procNe FROM products p "
             "LEFT JOIN ed_izmer e ON e.id = p.id_ed_izmer LEFT JOIN product_group g ON g.id = p.id_product_group "
             "WHERE p.id = ?"_s,
            { productId }, [&](const QSqlQuery& q) {
                pugi::xml_node unit = data.append_child("ed_izmer");
                add(unit, "ename", text(q.value(0)));
                add(unit, "koef", decimal(q.value(1)));
                add(data, "product_group", text(q.value(2)));
                add(data, "fat", decimal(q.value(3)));
                add(data, "protein", decimal(q.value(4)));
                add(data, "carbohyd", decimal(q.value(5)));
                add(data, "calories", decimal(q.value(6)));
                // Written as whole numbers, unlike the decimal fields around them; null becomes 0.
                add(data, "time_storage", QString::number(q.value(7).toLongLong()));
                add(data, "time_period", QString::number(q.value(8).toLongLong()));
                add(data, "schif", text(q.value(9)).trimmed());
                add(data, "plpris", decimal(q.value(10)));
                add(data, "rule_okr", QString::number(q.value(11).toLongLong()));
                add(data, "procNe", decimal(q.value(12)));
            });
        // The returned element is not used, since a product's vitamins carry no loss attribute.
        rows(u"SELECT v.shname, x.quantity FROM vitamin_quantity x JOIN vitamin v ON v.id = x.id_vitamin "
             "WHERE x.id_product = ? ORDER BY x.id"_s,
            { productId }, [&](const QSqlQuery& q) { vitamin(data, text(q.value(0)), q.value(1)); });
    }

    Database& m_db;
    CardExportResult& m_result;
    bool m_ok = true;
    pugi::xml_node m_nutrition;
};

} // namespace

QString CardExportFileName(const QString& singleCardName)
{
    // A name of spaces alone counts as no name and gives the general file name.
    const QString name = singleCardName.trimmed();
    const QString extension = u".xml"_s;
    // A dish's name may be longer than a file's name may be.
    return (name.isEmpty() ? u"Технологические карты"_s
                           : NameWithinBytes(SafeFileName(name), FileNameBytes - extension.toUtf8().size()))
        + extension;
}

// An empty `cardIds` still writes a file, holding only the title, with a count of 0.
CardExportResult WriteCardsXml(Database& db, const QList<qint64>& cardIds, const QString& path)
{
    CardExportResult result;
    pugi::xml_document doc;
    pugi::xml_node declaration = doc.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    // Must agree with the encoding given to save() below.
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = doc.append_child("entities");
    // The import takes the first child for the collection's title, never for a card.
    add(root, "title", u"Технологические карты"_s);
    Writer writer(db, result);
    const QList<qint64> ordered = writer.order(cardIds);
    for (qint64 id : ordered)
        writer.card(root, id);
    // Leaves before the file is touched; rows() has already set the error, and `leftOut` may hold
    // notes from the cards done so far.
    if (!writer.ok())
        return result;
    std::ostringstream out;
    doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
    QString why;
    if (!SaveWholeFile(path, QByteArray::fromStdString(out.str()), &why)) {
        result.error = u"Ошибка записи файла: "_s + why + u"."_s;
        return result;
    }
    result.written = true;
    // Counts nested cards too: one chosen card with two nested in it gives 3.
    result.cards = int(ordered.size());
    return result;
}
