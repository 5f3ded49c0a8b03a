#include "imports/CardImport.h"

#include "common/Prompt.h"
#include "common/Rounding.h"
#include "imports/CardImportParameters.h"
#include "imports/ImportContext.h"
#include "imports/ImportValues.h"
#include "imports/ImportXml.h"
#include "nutrition/CardNumberRanges.h"
#include "nutrition/RecipeLineLimit.h"
#include "sql/ListCodes.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <limits>
#include <optional>

using namespace ImportXml;

namespace {

const QString Waiting
    = QStringLiteral("Пожалуйста, подождите! Идет заполнение базы данных. Это может занять несколько минут");

// Names of the cards that a card's ingredients use as nested cards, folded.
QSet<QString> nestedNames(pugi::xml_node card)
{
    QSet<QString> names;
    for (pugi::xml_node i = card.first_child(); i; i = i.next_sibling())
        if (named(i, "ingredient") && ReadLineMarks(i).nested)
            names.insert(ImportStore::fold(childText(i, "name").trimmed()));
    return names;
}

// The key of a reference row by name, or -1 when the name is empty or not found.
qint64 existing(ImportContext& ctx, const char* table, const char* column, const QString& name)
{
    if (name.isEmpty())
        return -1;
    const qint64 id = ctx.store.idByName(QString::fromLatin1(table), QString::fromLatin1(column), name);
    return id == 0 ? -1 : id;
}

// A number of a card file, read as a person types it into the field it is stored in and held to that
// field's range: a card never brings in a number its editor would refuse.
struct FileNumber {
    double value = 0;
    // Empty when the text is a number of the field (an empty text is 0); else what is wrong with it.
    QString fault;
};

FileNumber fileNumber(const QString& text, const TypedNumbers::Bounds& bounds)
{
    if (text.trimmed().isEmpty())
        return {};
    const TypedNumbers::Fault fault = CardNumberRanges::fault(text, bounds);
    if (fault != TypedNumbers::Fault::None)
        return { 0, TypedNumbers::faultText(fault, bounds) };
    return { *TypedNumbers::typedNumber(text), {} };
}

// How a product column of a card file is read: a nutrient (of the product and of the card's composition
// alike), a decimal or whole number, the key of a row of a list, a text, or the name of a unit or a group
// that the product refers to by its row.
enum class ColumnRead { Nutrient, Decimal, Whole, ListKey, Text, Unit, Group };

// The product columns of a card file, once: the element that brings it, the field of the product card it
// is typed into, how it is read (with the list a key must name a row of), and the column of `products` it
// is stored in. Its range is the one table's for that column (CardNumberRanges). The check, the reading
// and the writing of a card all go through this table.
struct ProductColumn {
    const char* element;
    const char16_t* caption;
    ColumnRead read;
    const char* stored;
    ListCode list = ListCode::ListTimeUnits; // ListKey only
};
constexpr ProductColumn ProductColumns[] = {
    { "fat", u"Жиры, г", ColumnRead::Nutrient, "fat" },
    { "protein", u"Белки, г", ColumnRead::Nutrient, "protein" },
    { "carbohyd", u"Углеводы, г", ColumnRead::Nutrient, "carbohyd" },
    { "calories", u"Калорий, ккал", ColumnRead::Nutrient, "calories" },
    { "plpris", u"Плановая цена за единицу измерения", ColumnRead::Decimal, "plpris" },
    { "procNe", u"% несъедобной части", ColumnRead::Decimal, "procNe" },
    { "time_storage", u"Срок хранения", ColumnRead::Whole, "time_storage" },
    { "time_period", u"Период срока хранения", ColumnRead::ListKey, "time_period", ListCode::ListTimeUnits },
    { "rule_okr", u"Округлять до", ColumnRead::ListKey, "rule_okr", ListCode::ListRoundingPrecision },
    { "schif", u"Шифр продукта", ColumnRead::Text, "schif" },
    { "product_group", u"Группа продуктов", ColumnRead::Group, "id_product_group" },
    { "ed_izmer", u"Ед.изм.", ColumnRead::Unit, "id_ed_izmer" },
};

// The column read as `read` (the unit, the group).
const ProductColumn& columnReadAs(ColumnRead read)
{
    for (const ProductColumn& c : ProductColumns)
        if (c.read == read)
            return c;
    Q_UNREACHABLE();
}

bool isNumber(const ProductColumn& c)
{
    return c.read == ColumnRead::Nutrient || c.read == ColumnRead::Decimal || c.read == ColumnRead::Whole
        || c.read == ColumnRead::ListKey;
}

bool isWhole(const ProductColumn& c)
{
    return c.read == ColumnRead::Whole || c.read == ColumnRead::ListKey;
}

// A nutrient column of the card's composition the element names; null for a vitamin.
const ProductColumn* nutrientOf(pugi::xml_node e)
{
    for (const ProductColumn& c : ProductColumns)
        if (c.read == ColumnRead::Nutrient && named(e, c.element))
            return &c;
    return nullptr;
}

// A vitamin's amount as its composition box names it.
QString vitaminCaption(const QString& shname)
{
    return shname + QStringLiteral(", мг");
}

TypedNumbers::Bounds productBounds(const ProductColumn& c)
{
    // The period and the rounding are chosen from lists: the key of a row, a whole number the list
    // check below holds to its rows.
    if (c.read == ColumnRead::ListKey)
        return { 0, static_cast<double>(std::numeric_limits<qint32>::max()), true };
    return CardNumberRanges::ofColumn(QStringLiteral("products"), QString::fromLatin1(c.stored), isWhole(c));
}

// Whether `key` names a row of the column's list; nullopt when the list cannot be read.
std::optional<bool> namesListRow(ImportContext& ctx, const ProductColumn& c, double key)
{
    const ListResult rows = ListItems(&ctx.db, c.list, {});
    if (rows.failed)
        return std::nullopt;
    for (const ListItem& item : rows.items)
        if (static_cast<double>(item.data) == key)
            return true;
    return false;
}

// A unit's grams, as the unit's card takes them: above 0 within its single-precision column.
constexpr TypedNumbers::Bounds UnitFactor { 0, std::numeric_limits<float>::max(), false };
const QString UnitFactorCaption = QStringLiteral("Коэффициент пересчета в граммы");

FileNumber unitFactor(const QString& text)
{
    FileNumber n = fileNumber(text, UnitFactor);
    if (n.fault.isEmpty() && !text.trimmed().isEmpty() && n.value == 0)
        n.fault = QStringLiteral("равно 0");
    return n;
}

QString numberRefusal(const QString& text, const QString& caption, const QString& fault)
{
    return QStringLiteral("значение «%1» поля «%2» %3").arg(text.trimmed(), caption, fault);
}

bool createsProduct(ImportContext& ctx, pugi::xml_node ingredient);
bool isProductColumn(pugi::xml_node e);

// A vitamin's amount, whatever its short name, is held as its composition box holds it: every one is
// kept in the one column.
TypedNumbers::Bounds vitaminBounds()
{
    return CardNumberRanges::ofColumn(QStringLiteral("vitamin_quantity"), QStringLiteral("quantity"), false);
}

TypedNumbers::Bounds compositionBounds(const ProductColumn* nutrient)
{
    return nutrient ? productBounds(*nutrient) : vitaminBounds();
}

// The first number of the card that its field would refuse: the composition, the vitamins' losses and,
// for each product the card makes, its numbers, its vitamins and its new unit's grams. Empty when none;
// a card with one is refused whole before anything of it is written.
QString cardNumberRefusal(ImportContext& ctx, pugi::xml_node card)
{
    if (const pugi::xml_node block = child(card, "nutrition")) {
        for (pugi::xml_node e = block.first_child(); e; e = e.next_sibling()) {
            if (e.type() != pugi::node_element)
                continue;
            const ProductColumn* nutrient = nutrientOf(e);
            const QString caption = nutrient ? QString::fromUtf16(nutrient->caption) : vitaminCaption(name(e));
            const QString amount = text(e);
            if (const FileNumber n = fileNumber(amount, compositionBounds(nutrient)); !n.fault.isEmpty())
                return numberRefusal(amount, caption, n.fault);
            const QString loss = QString::fromUtf8(e.attribute("kolpr").value());
            if (const FileNumber n = fileNumber(loss, CardNumberRanges::Loss); !nutrient && !n.fault.isEmpty())
                return numberRefusal(
                    loss, QStringLiteral("Потери при тепловой обработке, % (%1)").arg(name(e)), n.fault);
        }
    }
    for (pugi::xml_node i = card.first_child(); i; i = i.next_sibling()) {
        if (!createsProduct(ctx, i))
            continue;
        const QString product = QStringLiteral("продукт «%1»: ").arg(childText(i, "name").trimmed());
        const pugi::xml_node data = child(i, "product");
        for (const ProductColumn& c : ProductColumns) {
            if (!isNumber(c))
                continue;
            const QString t = childText(data, c.element);
            const FileNumber read = fileNumber(t, productBounds(c));
            if (!read.fault.isEmpty())
                return product + numberRefusal(t, QString::fromUtf16(c.caption), read.fault);
            // A key the file brings names a row of its list, as a choice in the product card does.
            if (c.read != ColumnRead::ListKey || t.trimmed().isEmpty())
                continue;
            const std::optional<bool> named = namesListRow(ctx, c, read.value);
            if (!named)
                return product
                    + QStringLiteral("не удалось прочитать список поля «%1»").arg(QString::fromUtf16(c.caption));
            if (!*named)
                return product + numberRefusal(t, QString::fromUtf16(c.caption), QStringLiteral("нет в списке"));
        }
        for (pugi::xml_node e = data.first_child(); e; e = e.next_sibling()) {
            if (e.type() != pugi::node_element || isProductColumn(e))
                continue;
            if (const FileNumber read = fileNumber(text(e), vitaminBounds()); !read.fault.isEmpty())
                return product + numberRefusal(text(e), vitaminCaption(name(e)), read.fault);
        }
        const pugi::xml_node unit = child(data, columnReadAs(ColumnRead::Unit).element);
        const QString unitName = text(nthChild(unit, 0));
        if (!unitName.isEmpty()
            && ctx.store.idByName(QStringLiteral("ed_izmer"), QStringLiteral("ename"), unitName) == 0) {
            const QString factor = text(nthChild(unit, 1));
            if (const FileNumber read = unitFactor(factor); !read.fault.isEmpty())
                return product + QStringLiteral("единица «%1»: ").arg(unitName)
                    + numberRefusal(factor, UnitFactorCaption, read.fault);
        }
    }
    return {};
}

// The unit a product line's data names (the first child of "ed_izmer") and its product group.
QString unitNameOf(pugi::xml_node data)
{
    return text(nthChild(child(data, columnReadAs(ColumnRead::Unit).element), 0));
}

QString groupNameOf(pugi::xml_node data)
{
    return childText(data, columnReadAs(ColumnRead::Group).element);
}

// Why `value` cannot be stored whole in `column` of `table`, naming the file's `field`; empty when it can.
QString textRefusal(
    ImportContext& ctx, const char* table, const char* column, const QString& value, const QString& field)
{
    const ImportValues::Reading read
        = ctx.read(QString::fromLatin1(table), QString::fromLatin1(column), value, ImportValues::Kind::Text);
    return read.refused() ? QStringLiteral("поле %1 %2").arg(field, read.fault) : QString();
}

// Why a vitamin named by an element cannot be made from its name: the name is both its full and its
// short name. Empty when the book has it or it can be made.
QString vitaminNameRefusal(ImportContext& ctx, pugi::xml_node e)
{
    if (ctx.store.idByName(QStringLiteral("vitamin"), QStringLiteral("shname"), name(e)) != 0)
        return {};
    const QString why = textRefusal(ctx, "vitamin", "shname", name(e), QStringLiteral("витамина ") + name(e));
    return why.isEmpty() ? textRefusal(ctx, "vitamin", "vname", name(e), QStringLiteral("витамина ") + name(e)) : why;
}

// Why the card just read into ctx.card cannot be written whole, before anything of it is: a mark of a
// line that is no switch, or a text longer than the column it is stored in (the card's own, the
// books' rows it makes, a line's comment, a product it makes with its unit, group and vitamins).
// Empty when it can.
QString cardRefusal(ImportContext& ctx, pugi::xml_node card)
{
    const CardImportState& c = ctx.card;
    const pugi::xml_node author = child(card, "author");
    const struct {
        const char* table;
        const char* column;
        QString value;
        const char* field;
    } header[] = {
        { "card_recipes", "cname", c.ImportCardName, "name" },
        { "card_recipes", "number", c.ImportCardNumber, "number" },
        { "card_recipes", "numrec", c.ImportRecipeNumber, "numrec" },
        { "card_recipes", "orgOc", childText(card, "orgocen"), "orgocen" },
        { "card_recipes", "description", childText(card, "instructions"), "instructions" },
        { "type_meal", "tname", c.ImportCategoryName, "type" },
        { "type_culinary", "cname", c.ImportCulinaryName, "sub-type" },
        { "RECEPTUR", "namev", childText(author, "namev"), "author/namev" },
        { "RECEPTUR", "namesh", childText(author, "namesh"), "author/namesh" },
    };
    for (const auto& h : header)
        if (const QString why = textRefusal(ctx, h.table, h.column, h.value, QString::fromLatin1(h.field));
            !why.isEmpty())
            return why;
    if (const pugi::xml_node block = child(card, "nutrition"))
        for (pugi::xml_node e = block.first_child(); e; e = e.next_sibling())
            if (e.type() == pugi::node_element && !nutrientOf(e))
                if (const QString why = vitaminNameRefusal(ctx, e); !why.isEmpty())
                    return why;
    for (pugi::xml_node i = card.first_child(); i; i = i.next_sibling()) {
        if (!named(i, "ingredient"))
            continue;
        const QString line = QStringLiteral("строка «%1»: ").arg(childText(i, "name").trimmed());
        if (const LineMarks marks = ReadLineMarks(i); !marks.fault.isEmpty())
            return line + marks.fault;
        if (const QString why
            = textRefusal(ctx, "recipes", "comment", childText(i, "comment"), QStringLiteral("comment"));
            !why.isEmpty())
            return line + why;
        if (!createsProduct(ctx, i))
            continue;
        const pugi::xml_node data = child(i, "product");
        const QString unit = unitNameOf(data);
        const QString group = groupNameOf(data);
        const bool newUnit
            = !unit.isEmpty() && ctx.store.idByName(QStringLiteral("ed_izmer"), QStringLiteral("ename"), unit) == 0;
        const bool newGroup = !group.isEmpty()
            && ctx.store.idByName(QStringLiteral("product_group"), QStringLiteral("pname"), group) == 0;
        QString why = textRefusal(ctx, "products", "pname", childText(i, "name"), QStringLiteral("name"));
        if (why.isEmpty())
            why = textRefusal(ctx, "products", "schif", childText(data, "schif"), QStringLiteral("product/schif"));
        if (why.isEmpty() && newUnit)
            why = textRefusal(ctx, "ed_izmer", "ename", unit, QStringLiteral("product/ed_izmer"));
        if (why.isEmpty() && newGroup)
            why = textRefusal(ctx, "product_group", "pname", group, QStringLiteral("product/product_group"));
        for (pugi::xml_node e = data.first_child(); e && why.isEmpty(); e = e.next_sibling())
            if (e.type() == pugi::node_element && !isProductColumn(e))
                why = vitaminNameRefusal(ctx, e);
        if (!why.isEmpty())
            return line + why;
    }
    return {};
}

// Phase 1: the card header from the element. False when the card cannot be imported.
bool readHeader(ImportContext& ctx, pugi::xml_node element)
{
    CardImportState& c = ctx.card;
    c.ImportCardName.clear();
    c.ImportCardNumber.clear();
    c.ImportRecipeNumber.clear();
    c.ImportCollectionName.clear();
    c.ImportCategoryName.clear();
    c.ImportCulinaryName.clear();
    c.ImportCollectionId = c.ImportCategoryId = c.ImportCulinaryId = -1;
    c.ImportOutputs.clear();
    for (pugi::xml_node e = element.first_child(); e; e = e.next_sibling()) {
        if (named(e, "name")) {
            c.ImportCardName = text(e);
        } else if (named(e, "number")) {
            c.ImportCardNumber = text(e);
        } else if (named(e, "numrec")) {
            c.ImportRecipeNumber = text(e);
        } else if (named(e, "type")) {
            c.ImportCategoryName = text(e);
            c.ImportCategoryId = existing(ctx, "type_meal", "tname", c.ImportCategoryName);
        } else if (named(e, "sub-type")) {
            c.ImportCulinaryName = text(e);
            c.ImportCulinaryId = existing(ctx, "type_culinary", "cname", c.ImportCulinaryName);
        } else if (named(e, "author")) {
            c.ImportCollectionName = text(nthChild(e, 2));
            c.ImportCollectionId = existing(ctx, "RECEPTUR", "namesh", c.ImportCollectionName);
        } else if (named(e, "weight")) {
            ImportOutput output;
            for (pugi::xml_node w = e.first_child(); w; w = w.next_sibling()) {
                if (named(w, "type")) {
                    // A collection serves several kinds of establishment: the outputs for types of
                    // eaters this database does not have are not for it.
                    output.typeEatingId
                        = ctx.store.idByName(QStringLiteral("type_eating"), QStringLiteral("shname"), text(w));
                } else if (named(w, "output1") || named(w, "output2") || named(w, "output3")) {
                    // Read as the parameters dialog reads a typed output, so that the file brings in
                    // only an output a person could type; a decimal is rounded to whole grams.
                    const ImportOutputReading read = ReadImportOutput(text(w), OutputSource::File);
                    if (!read.fault.isEmpty()) {
                        ctx.skip(element,
                            QStringLiteral("выход «%1» поля %2: %3").arg(text(w).trimmed(), name(w), read.fault));
                        return false;
                    }
                    (named(w, "output1")          ? output.output1
                            : named(w, "output2") ? output.output2
                                                  : output.output3)
                        = static_cast<double>(read.grams);
                }
            }
            c.ImportOutputs.append(output);
        }
    }
    return true;
}

// A card file the person chose has had every number checked against the card editor's limits, which the
// standard data need not keep; both read a number the one way below.
bool typedFile(const ImportContext& ctx)
{
    return static_cast<bool>(ctx.refuseCard);
}

// A unit's grams of a card, the standard data's and a chosen file's alike: a number above 0.
QVariant cardFactor(const QString& text)
{
    const std::optional<double> v = ImportValues::decimal(text);
    return v && *v > 0 ? QVariant(*v) : QVariant();
}

struct CardVitamin {
    QString shname;
    double amount = 0;
    // The heat-treatment loss, per cent: a card written by the card export carries it in the
    // element's attribute "kolpr"; the standard data do not, and it is 0 then.
    double loss = 0;
};

struct Nutrition {
    ImportRow nutrients;
    QList<CardVitamin> vitamins;
};

// The card's nutrients and vitamins; nullopt (logged) when a value is not a number of its column.
std::optional<Nutrition> readNutrition(ImportContext& ctx, pugi::xml_node element)
{
    Nutrition n;
    const pugi::xml_node block = child(element, "nutrition");
    if (!block) {
        for (const ProductColumn& c : ProductColumns)
            if (c.read == ColumnRead::Nutrient)
                n.nutrients.append({ QString::fromLatin1(c.stored), 0.0 });
        return n;
    }
    for (pugi::xml_node e = block.first_child(); e; e = e.next_sibling()) {
        if (e.type() != pugi::node_element)
            continue;
        const QString t = text(e);
        const ProductColumn* nutrient = nutrientOf(e);
        double value = 0;
        if (!t.trimmed().isEmpty()) {
            // Held to the column it is stored in: the card's own, or a vitamin's amount.
            const ImportValues::Reading read = nutrient
                ? ctx.read(QStringLiteral("card_recipes"), QString::fromLatin1(nutrient->stored), t,
                    ImportValues::Kind::Decimal)
                : ctx.read(QStringLiteral("CARD_VITAMIN"), QStringLiteral("kol"), t, ImportValues::Kind::Decimal);
            if (read.refused()) {
                ctx.skip(
                    element, QStringLiteral("значение «%1» элемента %2 не подходит: %3").arg(t, name(e), read.fault));
                return std::nullopt;
            }
            value = read.value.toDouble();
        }
        // A nutrient sets its own column; any other element names a vitamin, a value, not a column.
        if (nutrient) {
            n.nutrients.append({ QString::fromLatin1(nutrient->stored), value });
            continue;
        }
        const QString lossText = QString::fromUtf8(e.attribute("kolpr").value());
        double loss = 0;
        if (!lossText.trimmed().isEmpty()) {
            const ImportValues::Reading read = ctx.read(
                QStringLiteral("CARD_VITAMIN"), QStringLiteral("kolpr"), lossText, ImportValues::Kind::Decimal);
            if (read.refused()) {
                ctx.skip(element,
                    QStringLiteral("значение «%1» поля kolpr элемента %2 не подходит: %3")
                        .arg(lossText, name(e), read.fault));
                return std::nullopt;
            }
            loss = read.value.toDouble();
        }
        n.vitamins.append({ name(e), value, loss });
    }
    return n;
}

qint64 referenceRow(ImportContext& ctx, const QString& name, qint64 id, const QString& table, const QString& column)
{
    if (name.isEmpty() || id != -1)
        return id;
    return ctx.store.insert(table, { { column, name } });
}

// Phase 2: writes the card from ctx.card.
qint64 writeCard(ImportContext& ctx, pugi::xml_node element, int position)
{
    CardImportState& c = ctx.card;
    const auto nutrition = readNutrition(ctx, element);
    if (!nutrition)
        return 0;
    ImportStore& store = ctx.store;
    qint64 collection = c.ImportCollectionId;
    if (!c.ImportCollectionName.isEmpty() && collection == -1) {
        const pugi::xml_node author = child(element, "author");
        collection = store.insert(QStringLiteral("RECEPTUR"),
            { { QStringLiteral("namev"), childText(author, "namev") },
                { QStringLiteral("namesh"), childText(author, "namesh") } });
    }
    const qint64 category = referenceRow(
        ctx, c.ImportCategoryName, c.ImportCategoryId, QStringLiteral("type_meal"), QStringLiteral("tname"));
    const qint64 culinary = referenceRow(
        ctx, c.ImportCulinaryName, c.ImportCulinaryId, QStringLiteral("type_culinary"), QStringLiteral("cname"));
    const QString orgOc = childText(element, "orgocen");
    ImportRow row { { QStringLiteral("cname"), c.ImportCardName }, { QStringLiteral("id_type_meal"), category },
        { QStringLiteral("id_type_culinary"), culinary },
        { QStringLiteral("description"), childText(element, "instructions") },
        { QStringLiteral("orgOc"), orgOc.isEmpty() ? QStringLiteral(" ") : orgOc } };
    row.append(nutrition->nutrients);
    for (const char* zero : { "cost", "pr_fat", "pr_protein", "pr_carbohyd", "pr_call" })
        row.append({ QString::fromLatin1(zero), 0 });
    row.append({ QStringLiteral("number"), c.ImportCardNumber.isEmpty() ? QStringLiteral("б/н") : c.ImportCardNumber });
    if (!c.ImportRecipeNumber.isEmpty())
        row.append({ QStringLiteral("numrec"), c.ImportRecipeNumber });
    row.append({ QStringLiteral("id_receptur"), collection });
    const qint64 id = store.insert(QStringLiteral("card_recipes"), row);

    for (const auto& [shname, amount, loss] : nutrition->vitamins) {
        qint64 vitamin = store.idByName(QStringLiteral("vitamin"), QStringLiteral("shname"), shname);
        if (vitamin == 0)
            vitamin = store.insert(QStringLiteral("vitamin"),
                { { QStringLiteral("vname"), shname }, { QStringLiteral("shname"), shname },
                    { QStringLiteral("ispCard"), -1 } });
        store.insert(QStringLiteral("CARD_VITAMIN"),
            { { QStringLiteral("id_vitamin"), vitamin }, { QStringLiteral("id_card_recipes"), id },
                { QStringLiteral("kol"), amount }, { QStringLiteral("kolpr"), loss } });
    }
    if (position >= 0 && position < c.ImportCardRows.size())
        c.ImportCardRows[position].CardId = id;

    store.exec(QStringLiteral("DELETE FROM complect WHERE id_card_recipes = ?"), { id });
    QList<qint64> diets;
    if (!c.ImportDietLinksByCard.isEmpty()) {
        diets = c.ImportDietLinksByCard.value(c.ImportCardName);
    } else {
        for (const ImportDietLink& link : std::as_const(c.ImportDietLinks))
            if (link.cardName == c.ImportCardName)
                diets.append(link.typeMenuId);
    }
    QSet<qint64> linked;
    for (const qint64 diet : std::as_const(diets)) {
        if (linked.contains(diet))
            continue;
        linked.insert(diet);
        store.insert(QStringLiteral("complect"),
            { { QStringLiteral("id_card_recipes"), id }, { QStringLiteral("id_type_menu"), diet } });
    }
    for (const ImportOutput& o : std::as_const(c.ImportOutputs)) {
        if (o.typeEatingId < 1)
            continue;
        // The outputs are whole grams.
        store.insert(QStringLiteral("output"),
            { { QStringLiteral("id_card_recipe"), id }, { QStringLiteral("id_type_eating"), o.typeEatingId },
                { QStringLiteral("output1"), Rounding::roundEven(o.output1, 0) },
                { QStringLiteral("output2"), Rounding::roundEven(o.output2, 0) },
                { QStringLiteral("output3"), Rounding::roundEven(o.output3, 0) } });
    }
    ImpIngredients(ctx, element, id);
    return id;
}

// ---- ingredients

bool isProductColumn(pugi::xml_node e)
{
    for (const ProductColumn& c : ProductColumns)
        if (named(e, c.element))
            return true;
    return false;
}

// A product line naming a product the database does not have: the product is made from its data.
bool createsProduct(ImportContext& ctx, pugi::xml_node ingredient)
{
    if (!named(ingredient, "ingredient") || !ReadLineMarks(ingredient).product())
        return false;
    const QString productName = childText(ingredient, "name");
    return !productName.trimmed().isEmpty()
        && ctx.store.idByName(QStringLiteral("products"), QStringLiteral("pname"), productName) == 0;
}

// A product named by a product line and missing from the database, made from the ingredient's data.
void createProduct(ImportContext& ctx, pugi::xml_node ingredient, const QString& productName)
{
    ImportStore& store = ctx.store;
    const pugi::xml_node data = child(ingredient, "product");
    ImportRow row { { QStringLiteral("pname"), productName } };
    for (const ProductColumn& c : ProductColumns) {
        const QString column = QString::fromLatin1(c.stored);
        const QString t = childText(data, c.element);
        if (c.read == ColumnRead::Text) {
            row.append({ column, t.isEmpty() ? QStringLiteral(" ") : t });
            continue;
        }
        if (!isNumber(c))
            continue; // the unit and the group below
        QVariant value = isWhole(c) ? QVariant(qint64(0)) : QVariant(0.0);
        if (!t.trimmed().isEmpty()) {
            // Held to the product column's range, as the product card and the products file are.
            const ImportValues::Reading read = ctx.read(QStringLiteral("products"), column, t,
                isWhole(c) ? ImportValues::Kind::Whole : ImportValues::Kind::Decimal);
            if (read.refused()) {
                ctx.skip(ingredient,
                    QStringLiteral("значение «%1» поля %2 продукта не подходит: %3").arg(t, column, read.fault));
                return;
            }
            value = read.value;
        }
        row.append({ column, value });
    }
    QList<std::pair<QString, double>> vitamins;
    for (pugi::xml_node e = data.first_child(); e; e = e.next_sibling()) {
        if (e.type() != pugi::node_element || isProductColumn(e))
            continue;
        double amount = 0;
        if (!text(e).trimmed().isEmpty()) {
            const ImportValues::Reading read = ctx.read(
                QStringLiteral("vitamin_quantity"), QStringLiteral("quantity"), text(e), ImportValues::Kind::Decimal);
            if (read.refused()) {
                ctx.skip(e, QStringLiteral("значение «%1» поля %2 не подходит: %3").arg(text(e), name(e), read.fault));
                continue;
            }
            amount = read.value.toDouble();
        }
        vitamins.append({ name(e), amount });
    }

    // A unit without a name is none: the product keeps the column's default rather than another's unit.
    const ProductColumn& unitColumn = columnReadAs(ColumnRead::Unit);
    const pugi::xml_node unitElement = child(data, unitColumn.element);
    const QString unitName = unitNameOf(data);
    if (!unitName.isEmpty()) {
        qint64 unit = store.idByName(QStringLiteral("ed_izmer"), QStringLiteral("ename"), unitName);
        if (unit == 0) {
            ImportRow unitRow { { QStringLiteral("ename"), unitName } };
            const QString factor = text(nthChild(unitElement, 1));
            // A factor of 0 or below would turn every quantity in the unit into nothing or less.
            if (const QVariant d = cardFactor(factor); d.isValid())
                unitRow.append({ QStringLiteral("koef"), d });
            else if (!factor.trimmed().isEmpty())
                ctx.skip(unitElement, QStringLiteral("коэффициент «%1» единицы не положительное число").arg(factor));
            unit = store.insert(QStringLiteral("ed_izmer"), unitRow);
        }
        row.append({ QString::fromLatin1(unitColumn.stored), unit });
    }
    const ProductColumn& groupColumn = columnReadAs(ColumnRead::Group);
    const QString group = groupNameOf(data);
    if (!group.isEmpty()) {
        qint64 id = store.idByName(QStringLiteral("product_group"), QStringLiteral("pname"), group);
        if (id == 0)
            id = store.insert(QStringLiteral("product_group"), { { QStringLiteral("pname"), group } });
        row.append({ QString::fromLatin1(groupColumn.stored), id });
    }
    const qint64 product = store.insert(QStringLiteral("products"), row);
    for (const auto& [shname, amount] : vitamins) {
        qint64 vitamin = store.idByName(QStringLiteral("vitamin"), QStringLiteral("shname"), shname);
        if (vitamin == 0)
            vitamin = store.insert(QStringLiteral("vitamin"),
                { { QStringLiteral("vname"), shname }, { QStringLiteral("shname"), shname },
                    { QStringLiteral("ispCard"), 0 } });
        store.insert(QStringLiteral("vitamin_quantity"),
            { { QStringLiteral("id_product"), product }, { QStringLiteral("id_vitamin"), vitamin },
                { QStringLiteral("quantity"), amount } });
    }
}

struct WrittenLine {
    qint64 id;
    qint64 product;
    bool nested;
};

struct MainLink {
    qint64 line;
    pugi::xml_node ingredient;
    bool comment;
};

// The main line of a comment or variant line among the lines written for the card.
qint64 mainLine(ImportContext& ctx, const QList<WrittenLine>& lines, pugi::xml_node ingredient, bool comment)
{
    const QString main = childText(ingredient, "MainCard");
    const QString number = childText(ingredient, "MainCard_Number");
    const QString numrec = childText(ingredient, "MainCard_Numrec");
    auto find = [&](qint64 product, bool nested) -> qint64 {
        for (const WrittenLine& l : lines)
            if (l.product == product && l.nested == nested)
                return l.id;
        return 0;
    };
    const qint64 product = ctx.store.idByName(QStringLiteral("products"), QStringLiteral("pname"), main);
    qint64 found = 0;
    if (product != 0 && (comment || number.isEmpty()))
        found = find(product, false);
    if (found == 0 && !main.isEmpty() && (!comment || product == 0)) {
        const qint64 card = comment ? CardByName(ctx, main, std::nullopt) : CardByName(ctx, main, number, numrec);
        if (card != 0)
            found = find(card, true);
    }
    return found;
}

} // namespace

LineMarks ReadLineMarks(pugi::xml_node ingredient)
{
    LineMarks marks;
    const struct {
        const char* element;
        bool* on;
    } read[] = { { "isComment", &marks.comment }, { "isVariant", &marks.variant }, { "isCard", &marks.nested } };
    for (const auto& [element, on] : read) {
        const pugi::xml_node mark = child(ingredient, element);
        if (!mark)
            continue;
        const std::optional<bool> value = ImportValues::switchValue(text(mark));
        if (!value && marks.fault.isEmpty())
            marks.fault = QStringLiteral("значение «%1» поля %2 %3")
                              .arg(text(mark).trimmed(), QLatin1String(element), ImportValues::switchFault());
        *on = value.value_or(false);
    }
    return marks;
}

qint64 CardByName(ImportContext& ctx, const QString& name, const std::optional<QString>& number, const QString& numrec)
{
    for (const qint64 id : ctx.store.idsByName(QStringLiteral("card_recipes"), QStringLiteral("cname"), name)) {
        if (!number && numrec.isEmpty())
            return id;
        QSqlQuery& q = ctx.store.query(QStringLiteral("SELECT number, numrec FROM card_recipes WHERE id = ?"), { id });
        const bool found = q.next();
        const QString cardNumber = found ? q.value(0).toString() : QString();
        const QString cardNumrec = found ? q.value(1).toString() : QString();
        q.finish();
        if (number && ImportStore::fold(cardNumber) != ImportStore::fold(*number))
            continue;
        if (!numrec.isEmpty() && ImportStore::fold(cardNumrec) != ImportStore::fold(numrec))
            continue;
        return id;
    }
    return 0;
}

void ImpIngredients(ImportContext& ctx, pugi::xml_node card, qint64 cardId)
{
    ImportStore& store = ctx.store;
    for (pugi::xml_node i = card.first_child(); i; i = i.next_sibling())
        if (createsProduct(ctx, i))
            createProduct(ctx, i, childText(i, "name"));

    QList<WrittenLine> lines;
    QList<MainLink> pending;
    for (pugi::xml_node i = card.first_child(); i; i = i.next_sibling()) {
        if (!named(i, "ingredient"))
            continue;
        ImportRow row { { QStringLiteral("id_card_recipes"), cardId } };
        // The card was refused before anything of it was written when a mark is no switch.
        const LineMarks marks = ReadLineMarks(i);
        const pugi::xml_node commentMark = child(i, "isComment");
        const bool isComment = marks.comment;
        bool nested = false;
        qint64 product = 0;
        bool isVariant = false;
        if (isComment) {
            row.append({ QStringLiteral("isComment"), -1 });
            row.append({ QStringLiteral("isVariant"), 0 });
            row.append({ QStringLiteral("isCard"), 0 });
            row.append({ QStringLiteral("id_product"), 0 });
        } else {
            if (commentMark)
                row.append({ QStringLiteral("isComment"), 0 });
            if (child(i, "isVariant")) {
                isVariant = marks.variant;
                row.append({ QStringLiteral("isVariant"), isVariant ? -1 : 0 });
            }
            if (child(i, "isCard")) {
                nested = marks.nested;
                row.append({ QStringLiteral("isCard"), nested ? -1 : 0 });
            }
            const QString lineName = childText(i, "name");
            if (nested) {
                const QString number = childText(i, "Vloj_Number");
                const QString numrec = childText(i, "Vloj_Numrec");
                product = number.isEmpty() ? CardByName(ctx, lineName, std::nullopt)
                                           : CardByName(ctx, lineName, number, numrec);
                if (product == 0 || product == cardId) {
                    ctx.skip(i, QStringLiteral("не найдена вложенная карта «%1»").arg(lineName));
                    continue;
                }
            } else {
                product = store.idByName(QStringLiteral("products"), QStringLiteral("pname"), lineName);
                if (product == 0) {
                    ctx.skip(i, QStringLiteral("не найден продукт «%1»").arg(lineName));
                    continue;
                }
            }
            row.append({ QStringLiteral("id_product"), product });
            if (!isVariant)
                row.append({ QStringLiteral("id_MainCard"), 0 });
        }
        row.append({ QStringLiteral("comment"), childText(i, "comment") });
        bool valid = true;
        for (const char* weight : { "brutto", "netto", "brutto2", "netto2", "vih_kol" }) {
            const QString t = childText(i, weight);
            // The weight the line is written for is whole grams, as a dish's output is.
            const bool whole = qstrcmp(weight, "vih_kol") == 0;
            const ImportOutputReading dish = whole ? ReadImportOutput(t, OutputSource::File) : ImportOutputReading {};
            const ImportWeightReading line = whole ? ImportWeightReading {} : ReadImportWeight(t);
            if (const QString fault = whole ? dish.fault : line.fault; !fault.isEmpty()) {
                ctx.skip(i, QStringLiteral("значение «%1» поля %2: %3").arg(t.trimmed(), QLatin1String(weight), fault));
                valid = false;
                break;
            }
            row.append({ QString::fromLatin1(weight), whole ? QVariant(dish.grams) : QVariant(line.grams) });
        }
        if (!valid)
            continue;
        const qint64 line = store.insert(QStringLiteral("recipes"), row);
        if (!isComment)
            lines.append({ line, product, nested });
        if (isComment || isVariant)
            pending.append({ line, i, isComment });
    }
    // Main lines are looked up once the card's lines are all written, wherever they stand.
    for (const MainLink& link : std::as_const(pending)) {
        const qint64 main = mainLine(ctx, lines, link.ingredient, link.comment);
        if (main == 0)
            ctx.skip(link.ingredient,
                QStringLiteral("не найдена основная строка «%1»").arg(childText(link.ingredient, "MainCard")));
        store.exec(QStringLiteral("UPDATE recipes SET id_MainCard = ? WHERE id = ?"), { main, link.line });
    }
}

qint64 ImpRecipe(ImportContext& ctx, pugi::xml_node card, int position)
{
    if (ctx.store.firstId(QStringLiteral("SELECT count(*) FROM type_eating")) == 0) {
        if (!ctx.card.CardImportStopped)
            ctx.prompt.message(QStringLiteral("База данных будет создана без данных о технологических картах."),
                Prompt::Icon::Warning);
        ctx.card.CardImportStopped = true;
        return 0;
    }
    // Counted before any line is read: a damaged file of a million lines is refused at once.
    int lines = 0;
    for (pugi::xml_node e = card.first_child(); e; e = e.next_sibling())
        if (named(e, "ingredient"))
            ++lines;
    if (lines > MaxRecipeLines) {
        ctx.skip(card, QStringLiteral("строк рецептуры больше %1 (%2)").arg(MaxRecipeLines).arg(lines));
        return 0;
    }
    if (ctx.refuseUnreadable(card))
        return 0;
    if (const QString why = ctx.refuseCard ? ctx.refuseCard(card) : QString(); !why.isEmpty()) {
        ctx.skip(card, why);
        return 0;
    }
    if (!readHeader(ctx, card))
        return 0;
    if (const QString why = cardRefusal(ctx, card); !why.isEmpty()) {
        ctx.skip(card, why);
        return 0;
    }
    if (const QString why = typedFile(ctx) ? cardNumberRefusal(ctx, card) : QString(); !why.isEmpty()) {
        ctx.skip(card, why);
        return 0;
    }
    ctx.currentCard = card;
    if (ctx.confirmCard && !ctx.confirmCard(ctx.card))
        return 0;
    return writeCard(ctx, card, position);
}

void ImpRecipes(ImportContext& ctx, const pugi::xml_document& doc)
{
    CardImportState& state = ctx.card;
    state.ImportCardRows.clear();
    state.ImportDietLinks.clear();
    state.ImportDietLinksByCard.clear();
    const pugi::xml_node root = doc.document_element();
    QList<std::pair<int, pugi::xml_node>> cards;
    int position = 0;
    for (pugi::xml_node c = root.first_child(); c; c = c.next_sibling(), ++position) {
        // The first child is the collection's title, never a card.
        if (position == 0 || !named(c, "recipe"))
            continue;
        while (state.ImportCardRows.size() <= position)
            state.ImportCardRows.append(ImportCardRow {});
        ImportCardRow& row = state.ImportCardRows[position];
        const QString cardName = childText(c, "name");
        for (pugi::xml_node e = c.first_child(); e; e = e.next_sibling()) {
            if (named(e, "name")) {
                row.CardName = text(e);
                row.Ready = true;
            } else if (named(e, "ingredient") && ReadLineMarks(e).nested) {
                row.Nested = true;
            } else if (named(e, "complect")) {
                for (pugi::xml_node d = e.first_child(); d; d = d.next_sibling()) {
                    const QString diet = text(d).trimmed();
                    const qint64 menu = ctx.store.idByName(QStringLiteral("type_menu"), QStringLiteral("tname"), diet);
                    // Diets of types of eaters left out (another age category) are not this database's.
                    if (menu != 0) {
                        state.ImportDietLinks.append({ cardName, menu });
                        state.ImportDietLinksByCard[cardName].append(menu);
                    }
                }
            }
        }
        cards.append({ position, c });
    }
    if (cards.isEmpty()) {
        ctx.prompt.message(
            QStringLiteral("В файле нет данных о технологических картах. Заполнение технологических карт невозможно."),
            Prompt::Icon::Information);
        ctx.prompt.status(QStringLiteral("База данных будет создана без справочника технологических карт."));
        return;
    }
    state.CardImportStopped = false;
    QList<std::pair<int, pugi::xml_node>> nestedCards;
    for (const auto& [pos, element] : std::as_const(cards)) {
        const ImportCardRow& row = state.ImportCardRows[pos];
        if (row.Nested) {
            nestedCards.append({ pos, element });
            continue;
        }
        if (!row.Ready)
            continue;
        ctx.label(Waiting + u'.');
        ImpRecipe(ctx, element, pos);
        if (state.CardImportStopped)
            return;
    }
    // Cards with nested cards, each after the cards it names that are still to be written; a cycle
    // is broken in file order.
    QHash<QString, int> unwritten;
    QList<QSet<QString>> needs;
    for (const auto& [pos, element] : std::as_const(nestedCards)) {
        ++unwritten[ImportStore::fold(state.ImportCardRows[pos].CardName.trimmed())];
        needs.append(nestedNames(element));
    }
    QList<bool> done(nestedCards.size(), false);
    for (qsizetype left = nestedCards.size(); left > 0;) {
        qsizetype next = -1;
        for (qsizetype k = 0; k < nestedCards.size() && next < 0; ++k) {
            if (done[k])
                continue;
            const QString own = ImportStore::fold(state.ImportCardRows[nestedCards[k].first].CardName.trimmed());
            bool ready = true;
            for (const QString& need : std::as_const(needs[k]))
                if (unwritten.value(need) > (need == own ? 1 : 0))
                    ready = false;
            if (ready)
                next = k;
        }
        if (next < 0)
            next = done.indexOf(false);
        done[next] = true;
        --left;
        const auto& [pos, element] = nestedCards[next];
        --unwritten[ImportStore::fold(state.ImportCardRows[pos].CardName.trimmed())];
        ctx.label(Waiting + QStringLiteral("..."));
        ImpRecipe(ctx, element, pos);
        if (state.CardImportStopped)
            return;
    }
}
