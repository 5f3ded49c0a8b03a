/*
 * Turns one list of the products file into rows of its table, guided by a fixed set of columns for
 * each list. ImpSprav picks the definition and passes the list's elements to importItem, which
 * reads the fields in definition order, resolves unit and group names to ids, and inserts a row
 * only if no value was refused and the key name is not taken. New names are registered with
 * ctx.store for later lookups. Products refer to units and vitamins by name, so those lists have
 * to be imported first. A product's vitamin quantities and seasonal periods follow once its row
 * has an id.
 */
#include "imports/ReferenceImport.h"

#include "imports/ImportContext.h"
#include "imports/ImportValues.h"
#include "imports/ImportXml.h"

#include "sql/ListCodes.h"

#include <QList>
#include <optional>

using ImportValues::Kind;
using namespace ImportXml;

namespace {

// Decides what importItem does with a field's text. Plain text is converted and stored in the
// column named like the element. The two links hold a name instead, which is resolved to an id and
// stored in id_ed_izmer or id_product_group.
enum class FieldRole { Plain, UnitLink, GroupLink };

struct Field {
    const char* element; // element name in the file, also the column for a plain field
    Kind kind;
    FieldRole role = FieldRole::Plain;
    // A key the product card chooses from this list.
    std::optional<ListCode> list = std::nullopt;
};

// The position of the key matters: importItem recognises it as the first entry of `fields`, tests
// only that field for duplicates and registers the new row under it.
struct ListDefinition {
    const char* list;
    const char* table;
    QList<Field> fields; // the key field first
};

// The columns each list may set; a file cannot name any other.
const QList<ListDefinition>& definitions()
{
    // Built once and kept for the whole run, so the pointer ImpSprav takes into it stays valid.
    // ReferenceListNames hands out the same order, so a new list must stand before any list that
    // looks up its names.
    static const QList<ListDefinition> lists = {
        { "vitamins", "vitamin", { { "vname", Kind::Text }, { "shname", Kind::Text }, { "ispCard", Kind::Boolean } } },
        { "ed_izmers", "ed_izmer", { { "ename", Kind::Text }, { "koef", Kind::Factor } } },
        { "eatings", "eating", { { "ename", Kind::Text }, { "time", Kind::Time } } },
        { "type_culinarys", "type_culinary", { { "cname", Kind::Text } } },
        { "products", "products",
            { { "pname", Kind::Text }, { "fat", Kind::Decimal }, { "protein", Kind::Decimal },
                { "carbohyd", Kind::Decimal }, { "calories", Kind::Decimal }, { "time_storage", Kind::Whole },
                { "time_period", Kind::Whole, FieldRole::Plain, ListCode::ListTimeUnits }, { "schif", Kind::Text },
                { "plpris", Kind::Decimal },
                { "rule_okr", Kind::Whole, FieldRole::Plain, ListCode::ListRoundingPrecision },
                { "procNe", Kind::Decimal }, { "ename", Kind::Text, FieldRole::UnitLink },
                { "products_group", Kind::Text, FieldRole::GroupLink }, { "trueVit", Kind::Boolean },
                { "trueLak", Kind::Boolean } } },
    };
    return lists;
}

// Whether `key` names a row of the list (a list that cannot be read names none).
bool namesListRow(ImportContext& ctx, ListCode list, qint64 key)
{
    const ListResult rows = ListItems(&ctx.db, list, {});
    for (const ListItem& item : rows.items)
        if (item.data == key)
            return true;
    return false;
}

QString latin(const char* s)
{
    return QString::fromLatin1(s);
}

// The product group of a "products_group" element, found by name or added; 0 when it names none,
// nullopt (told) when its name is longer than the group's column.
std::optional<qint64> productGroup(ImportContext& ctx, pugi::xml_node field)
{
    // If the element holds several names, the last one wins, but each unknown name met on the way
    // is still added as a group.
    qint64 id = 0;
    for (pugi::xml_node c = field.first_child(); c; c = c.next_sibling()) {
        // A group is named by its "pname" child; a bare text names it as well.
        if (c.type() == pugi::node_element && !named(c, "pname")) {
            ctx.skip(c, QStringLiteral("поле %1 группы продуктов не импортируется").arg(name(c)));
            continue;
        }
        const QString groupName = text(c).trimmed();
        if (groupName.isEmpty())
            continue;
        id = ctx.store.idByName(QStringLiteral("product_group"), QStringLiteral("pname"), groupName);
        // Only a name not found needs checking. The call is made for its verdict alone: the
        // converted value is dropped and the trimmed name is what gets stored.
        if (id == 0
            && !ctx.readOrSkip(field, QStringLiteral("products_group"), QStringLiteral("product_group"),
                       QStringLiteral("pname"), groupName, Kind::Text)
                    .isValid())
            return std::nullopt;
        if (id == 0) {
            id = ctx.store.insert(QStringLiteral("product_group"), { { QStringLiteral("pname"), groupName } });
            // Registered under the same table, column and name that the lookup above asks for, so
            // that the next product of this group can get this id.
            ctx.store.remember(QStringLiteral("product_group"), QStringLiteral("pname"), groupName, id);
        }
    }
    return id;
}

// Needs the product's row to exist, as each quantity stores its id. A bad entry is dropped on its
// own; the product and its other quantities stay.
void importVitaminQuantities(ImportContext& ctx, pugi::xml_node item, qint64 product)
{
    const pugi::xml_node list = descendant(item, "vitamin_quantitys");
    for (pugi::xml_node c = list.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        const pugi::xml_node quantity = descendant(c, "quantity");
        // A missing or blank quantity is stored as 0, while text that does not convert drops the
        // entry.
        QVariant amount = 0.0;
        if (quantity && !text(quantity).trimmed().isEmpty()) {
            const ImportValues::Reading read = ctx.read(
                QStringLiteral("vitamin_quantity"), QStringLiteral("quantity"), text(quantity), Kind::Decimal);
            if (read.refused()) {
                ctx.skip(c, QStringLiteral("количество «%1» не подходит: %2").arg(text(quantity), read.fault));
                continue;
            }
            amount = read.value;
        }
        // The link goes by the short name, not by the `vname` that serves as the key of the
        // vitamins list.
        const QString shname = text(descendant(c, "shname")).trimmed();
        const qint64 vitamin = ctx.store.idByName(QStringLiteral("vitamin"), QStringLiteral("shname"), shname);
        if (vitamin == 0) {
            ctx.skip(c, QStringLiteral("не найден витамин «%1»").arg(shname));
            continue;
        }
        ctx.store.insert(QStringLiteral("vitamin_quantity"),
            { { QStringLiteral("id_product"), product }, { QStringLiteral("id_vitamin"), vitamin },
                { QStringLiteral("quantity"), amount } });
    }
}

// Writes one SEZON row for each accepted period of the product. A refused value drops its whole
// period, but neither the product nor its other periods.
void importSeasons(ImportContext& ctx, pugi::xml_node item, qint64 product)
{
    const pugi::xml_node list = descendant(item, "sezons");
    for (pugi::xml_node c = list.first_child(); c; c = c.next_sibling()) {
        if (c.type() != pugi::node_element)
            continue;
        ImportRow row { { QStringLiteral("id_PRODUCT"), product } };
        qint64 dayFrom = 0;
        qint64 dayTo = 0;
        bool refused = false;
        // After the first refusal the remaining columns are passed over, so a period is reported
        // once rather than for each bad value.
        for (const char* column : { "day_n", "mes_n", "day_o", "mes_o" }) {
            const pugi::xml_node e = descendant(c, column);
            if (!e || refused)
                continue;
            // Blank text counts as 0. For a month that 0 is stored; for day_n or day_o it makes
            // the day test below drop the period.
            const QVariant v = text(e).trimmed().isEmpty()
                ? QVariant(0)
                : ctx.readOrSkip(c, latin(column), QStringLiteral("SEZON"), latin(column), text(e), Kind::Whole);
            refused = !v.isValid();
            if (qstrcmp(column, "day_n") == 0)
                dayFrom = v.toLongLong();
            if (qstrcmp(column, "day_o") == 0)
                dayTo = v.toLongLong();
            // The file's element names are lower case and the columns are written in upper case:
            // "day_n" goes to DAY_N.
            row.append({ latin(column).toUpper(), v });
        }
        if (const pugi::xml_node proz = descendant(c, "proz"); proz && !refused) {
            const QVariant v = text(proz).trimmed().isEmpty()
                ? QVariant(0.0)
                : ctx.readOrSkip(c, QStringLiteral("proz"), QStringLiteral("SEZON"), QStringLiteral("PROZ"), text(proz),
                    Kind::Decimal);
            refused = !v.isValid();
            row.append({ QStringLiteral("PROZ"), v });
        }
        if (refused)
            continue;
        // A period without its first or last day is no period.
        if (dayFrom == 0 || dayTo == 0) {
            // A day element that is absent ends here too, as its variable keeps the initial 0:
            // with day_n 1 and no day_o, dayTo is 0 and the period is dropped.
            ctx.skip(c, QStringLiteral("период без дня начала или окончания"));
            continue;
        }
        ctx.store.insert(QStringLiteral("SEZON"), row);
    }
}

// Everything is collected in `row` first, so a return from the field loop leaves no part of the
// item's own row behind. A product group added on the way does stay.
void importItem(ImportContext& ctx, const ListDefinition& def, pugi::xml_node item)
{
    if (ctx.refuseUnreadable(item))
        return;
    const QString table = latin(def.table);
    ImportRow row;
    QString key;
    bool duplicate = false;
    // The definition sets the order, not the file, so the key is read first wherever it stands in
    // the item. A field the item lacks is left out of the row.
    for (const Field& field : def.fields) {
        const pugi::xml_node e = descendant(item, field.element);
        if (!e)
            continue;
        const QString value = text(e);
        switch (field.role) {
        case FieldRole::UnitLink: {
            // An empty element names no unit, as a missing one does.
            const QString unit = value.trimmed();
            if (unit.isEmpty())
                break;
            const qint64 id = ctx.store.idByName(QStringLiteral("ed_izmer"), QStringLiteral("ename"), unit);
            // A product is counted in its unit: one naming a unit the file does not have is refused, never
            // stored without one.
            if (id == 0) {
                ctx.skip(item, QStringLiteral("не найдена единица измерения «%1» поля ename").arg(unit));
                return;
            }
            row.append({ QStringLiteral("id_ed_izmer"), id });
            break;
        }
        case FieldRole::GroupLink: {
            // Made before the duplicate test decides, as a product that is already there may name
            // a group that is not.
            const std::optional<qint64> group = productGroup(ctx, e);
            // productGroup has already reported the refusal, so the item is dropped without a
            // second message.
            if (!group)
                return;
            // 0 means the element named no group; the product is then stored without a group link.
            if (*group != 0)
                row.append({ QStringLiteral("id_product_group"), *group });
            break;
        }
        case FieldRole::Plain: {
            // The column is left out of the insert, so the database gives it its default.
            if (value.isEmpty())
                break;
            const QVariant converted
                = ctx.readOrSkip(item, latin(field.element), table, latin(field.element), value, field.kind);
            if (!converted.isValid())
                return;
            // A key chosen from a list on the product card names a row of that list.
            if (field.list && !namesListRow(ctx, *field.list, converted.toLongLong())) {
                ctx.skip(item,
                    QStringLiteral("значение «%1» поля %2 не подходит: нет в списке").arg(value, latin(field.element)));
                return;
            }
            row.append({ latin(field.element), converted });
            // Compares addresses, which works because `field` is a reference into def.fields; a
            // copy in the loop would never match and no duplicate would be found.
            if (&field == &def.fields.first()) {
                key = value;
                // Only noted here. The loop goes on, so unsuitable values of an item that already
                // exists are still reported.
                duplicate = ctx.store.idByName(table, latin(field.element), value) != 0;
            }
            break;
        }
        }
    }
    // Leaves before the vitamin quantities and periods as well, so an existing product does not
    // gain a second set of them.
    if (duplicate)
        return;
    const qint64 id = ctx.store.insert(table, row);
    // Lets a later item with the same name be recognised as a duplicate, and lets products find
    // units and vitamins added in this run.
    if (!key.isEmpty())
        ctx.store.remember(table, latin(def.fields.first().element), key, id);
    if (qstrcmp(def.list, "products") == 0) {
        importVitaminQuantities(ctx, item, id);
        importSeasons(ctx, item, id);
    }
}

} // namespace

QStringList ReferenceListNames()
{
    QStringList names;
    for (const ListDefinition& def : definitions())
        names << latin(def.list);
    return names;
}

void ImpSprav(ImportContext& ctx, const pugi::xml_document& doc, const QString& listName)
{
    const ListDefinition* def = nullptr;
    for (const ListDefinition& d : definitions())
        if (latin(d.list) == listName)
            def = &d;
    // A name without a definition imports nothing and reports nothing. A definition whose list is
    // absent from the document also ends quietly, as a null node has no children.
    if (!def)
        return;
    const pugi::xml_node list = descendant(doc, def->list);
    for (pugi::xml_node item = list.first_child(); item; item = item.next_sibling())
        if (item.type() == pugi::node_element)
            importItem(ctx, *def, item);
}
