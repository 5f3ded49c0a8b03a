/*
 * Stores a collection file's menu types and ready plan rows in type_menu, days, eating and
 * plan_menu. ImpTypeEating must run before ImpPlans: it adds the menu types that plan rows look up
 * by name, and it fills ctx.menuTypesLeftOut, by which ImpPlans tells a row left out on purpose
 * from one whose menu type is missing. Names become keys through ctx.store, with 0 standing for
 * "not found" throughout. A value that does not fit goes to ctx.skip and the import goes on, while
 * a database failure leaves these functions as an ImportAborted exception.
 */
#include "imports/CollectionImport.h"

#include "imports/CardImport.h"
#include "imports/ImportContext.h"
#include "imports/ImportValues.h"
#include "imports/ImportXml.h"

#include <QSqlQuery>

using namespace ImportXml;
using ImportValues::Kind;

namespace {

// One entry serves two purposes: its name is matched against the element's name without regard to
// case, and is then written as the column name in the INSERT. An entry must therefore be spelled
// as a real column of type_menu.
struct MenuColumn {
    const char* name;
    Kind kind;
};

// The columns a type_menu element of the file may set.
const MenuColumn MenuColumns[] = { { "tname", Kind::Text }, { "status", Kind::Whole }, { "sumdolpotr", Kind::Decimal },
    { "sezon", Kind::Whole }, { "allDays", Kind::Boolean }, { "countDays", Kind::Whole }, { "sDay", Kind::Whole } };

const MenuColumn* menuColumn(pugi::xml_node e)
{
    for (const MenuColumn& c : MenuColumns)
        if (QString::fromUtf8(e.name()).compare(QLatin1String(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// The season a menu type of the file names, to find it by; one that is no whole number names none (the
// element is then refused where it is stored).
qint64 seasonOf(pugi::xml_node e)
{
    // A missing element gives 0 as well, which findMenuType takes as "any season".
    return e ? ImportValues::whole(text(e)).value_or(0) : 0;
}

// With a season above 0, both name and season must match; otherwise the row with the lowest id of
// that name is taken, whatever its season. Returns 0 when there is none.
qint64 findMenuType(ImportContext& ctx, const QString& name, qint64 season)
{
    return season > 0
        ? ctx.store.firstId(QStringLiteral("SELECT id FROM type_menu WHERE lower(tname) = lower(?) "
                                           "AND sezon = ? ORDER BY id LIMIT 1"),
            { name, season })
        : ctx.store.firstId(
            QStringLiteral("SELECT id FROM type_menu WHERE lower(tname) = lower(?) ORDER BY id LIMIT 1"), { name });
}

void menuType(ImportContext& ctx, pugi::xml_node menu)
{
    const pugi::xml_node nameElement = child(menu, "tname");
    // A missing tname and an empty one differ: without the element the menu type is passed by,
    // with an empty one it is the general type.
    if (!nameElement)
        return;
    const QString fileName = text(nameElement);
    // The general menu type has no name in the file and is kept as "Общее"; an earlier one is reused.
    const bool general = fileName.isEmpty();
    const QString name = general ? QStringLiteral("Общее") : fileName;
    const qint64 season = seasonOf(child(menu, "sezon"));
    const qint64 found = findMenuType(ctx, name, season);
    if (found != 0) {
        // Of a menu type already stored only status_diet is changed. A refused value comes back
        // invalid, and the stored flag then stays as it is.
        if (const pugi::xml_node diet = child(menu, "status_diet")) {
            const QVariant on = ctx.readOrSkip(diet, QStringLiteral("status_diet"), QStringLiteral("type_menu"),
                QStringLiteral("status_diet"), text(diet), Kind::Boolean);
            if (on.isValid())
                ctx.store.exec(QStringLiteral("UPDATE type_menu SET status_diet = ? WHERE id = ?"), { on, found });
        }
        return;
    }
    // Columns are gathered in the order of the file's elements and written by one insert at the
    // end, so an early return leaves nothing of this menu type behind.
    ImportRow row;
    for (pugi::xml_node k = menu.first_child(); k; k = k.next_sibling()) {
        if (k.type() != pugi::node_element)
            continue;
        const QString value = text(k);
        // The general type uses four elements and passes over others without a message. Its status
        // is stored as 0 whatever the file says, and a refused status_diet or sezon drops only
        // that column, not the whole row.
        if (general) {
            if (named(k, "tname"))
                row.append({ QStringLiteral("tname"), name });
            else if (named(k, "status"))
                row.append({ QStringLiteral("status"), 0 });
            else if (named(k, "status_diet")) {
                // The general menu type is a diet unless the file says it is not.
                const QVariant on = value.trimmed().isEmpty()
                    ? QVariant(-1)
                    : ctx.readOrSkip(k, QStringLiteral("status_diet"), QStringLiteral("type_menu"),
                        QStringLiteral("status_diet"), value, Kind::Boolean);
                if (on.isValid())
                    row.append({ QStringLiteral("status_diet"), on });
            } else if (named(k, "sezon")) {
                const QVariant s = value.trimmed().isEmpty()
                    ? QVariant(0)
                    : ctx.readOrSkip(k, QStringLiteral("sezon"), QStringLiteral("type_menu"), QStringLiteral("sezon"),
                        value, Kind::Whole);
                // An empty or zero season is stored as 1. A second import of the same file still
                // finds the row: sezon "0" makes seasonOf return 0, and findMenuType then searches
                // by name alone.
                if (s.isValid())
                    row.append({ QStringLiteral("sezon"), s.toLongLong() == 0 ? 1 : s.toLongLong() });
            }
            continue;
        }
        if (named(k, "status_diet"))
            continue;
        const MenuColumn* column = menuColumn(k);
        if (!column) {
            ctx.skip(k, QStringLiteral("поле %1 типа меню не импортируется").arg(ImportXml::name(k)));
            continue;
        }
        // An empty element leaves its column out of the INSERT, so the table's own default
        // applies.
        if (value.isEmpty())
            continue;
        const QVariant converted = ctx.readOrSkip(k, QString::fromLatin1(column->name), QStringLiteral("type_menu"),
            QString::fromLatin1(column->name), value, column->kind);
        // Refused and told: the menu type is not stored with another value than its file gives.
        if (!converted.isValid())
            return;
        row.append({ QString::fromLatin1(column->name), converted });
    }
    ctx.store.insert(QStringLiteral("type_menu"), row);
}

// A plan row as it is read: the keys found, 0 until then.
struct PlanRow {
    // Key in days; 0 also when the day was refused or had no menu type, and the row is then not
    // written.
    qint64 day = 0;
    // Serves only to find or add the day; plan_menu gets no menu type of its own, as the day
    // already belongs to one.
    qint64 typeMenu = 0;
    qint64 meal = 0;
    qint64 category = 0;
    qint64 card = 0;
};

// The menu type's name in a plan row's "Name Сезон: (word)", or the whole text without the mark.
QString menuTypeName(const QString& t)
{
    // The name must be cut the same way as in typeMenuOf, because the result is compared with the
    // names in menuTypesLeftOut after that lookup failed.
    const qsizetype at = t.indexOf(QStringLiteral("Сезон:"));
    if (at < 0)
        return t;
    const qsizetype spaced = t.indexOf(QStringLiteral(" Сезон:"));
    return spaced >= 0 ? t.left(spaced) : t.left(at).trimmed();
}

qint64 typeMenuOf(ImportContext& ctx, const QString& t)
{
    const QString mark = QStringLiteral("Сезон:");
    const qsizetype at = t.indexOf(mark);
    if (at < 0)
        return findMenuType(ctx, t, 0);
    // "Name Сезон: (word)": the name before the mark, the word after it and one more character.
    const qsizetype spaced = t.indexOf(QStringLiteral(" Сезон:"));
    const QString name = spaced >= 0 ? t.left(spaced) : t.left(at).trimmed();
    // The mark with its leading space is 7 characters, so adding 8 also passes the space after the
    // colon. In "Общее Сезон: (зимний)" the mark is found at 5, the word starts at 13 and is
    // "(зимний)", season 5. Without a space before the mark, both parts are trimmed instead.
    const QString word = spaced >= 0 ? t.mid(spaced + 8) : t.mid(at + mark.size()).trimmed();
    // The season always has to match here, unlike in findMenuType: an unknown word becomes 8 and
    // finds only a menu type stored with season 8.
    return ctx.store.firstId(
        QStringLiteral("SELECT id FROM type_menu WHERE lower(tname) = lower(?) AND sezon = ? ORDER BY id LIMIT 1"),
        { name, SeasonCode(word) });
}

// A day belongs to one menu type, so the same day name under two menu types makes two rows in
// days. The name is the text of the element's first child; when that is not an element, the result
// is 0 without a message.
qint64 dayOf(ImportContext& ctx, pugi::xml_node day, qint64 typeMenu)
{
    const pugi::xml_node first = day.first_child();
    if (first.type() != pugi::node_element)
        return 0;
    const QString name = text(first);
    if (typeMenu == 0) {
        ctx.skip(day, QStringLiteral("день «%1» без найденного типа меню не импортирован").arg(name));
        return 0;
    }
    const qint64 found = ctx.store.firstId(
        QStringLiteral("SELECT id FROM days WHERE lower(dname) = lower(?) AND id_type_menu = ? ORDER BY id LIMIT 1"),
        { name, typeMenu });
    if (found)
        return found;
    // Only the check matters here: for Kind::Text the value returned is the name itself, so the
    // insert below uses the name directly.
    if (!ctx.readOrSkip(day, QStringLiteral("dname"), QStringLiteral("days"), QStringLiteral("dname"), name, Kind::Text)
             .isValid())
        return 0;
    return ctx.store.insert(
        QStringLiteral("days"), { { QStringLiteral("dname"), name }, { QStringLiteral("id_type_menu"), typeMenu } });
}

// Meals are shared by all menu types and found through the store's name index. The insert below
// adds the new meal to that index, so the next plan row naming it gets the same key.
qint64 mealOf(ImportContext& ctx, pugi::xml_node eating)
{
    const pugi::xml_node first = eating.first_child();
    if (first.type() != pugi::node_element)
        return 0;
    const QString name = text(first);
    const qint64 found = ctx.store.idByName(QStringLiteral("eating"), QStringLiteral("ename"), name);
    if (found)
        return found;
    if (!ctx.readOrSkip(
                eating, QStringLiteral("ename"), QStringLiteral("eating"), QStringLiteral("ename"), name, Kind::Text)
             .isValid())
        return 0;
    ImportRow row { { QStringLiteral("ename"), name } };
    const pugi::xml_node second = first.next_sibling();
    if (second.type() == pugi::node_element) {
        // Three outcomes: invalid is a time that could not be read and is reported, null means no
        // time to store, anything else is stored. The meal is added in each case. An existing meal
        // returned earlier, so its time is not touched.
        const QVariant time = ImportValues::timeOfDay(text(second));
        if (!time.isValid())
            ctx.skip(eating, QStringLiteral("время «%1» приема пищи не импортировано").arg(text(second)));
        else if (!time.isNull())
            row.append({ QStringLiteral("time"), time });
    }
    return ctx.store.insert(QStringLiteral("eating"), row);
}

qint64 cardOf(ImportContext& ctx, pugi::xml_node cards)
{
    // Each "cards" element names its dish by itself: what it lacks is empty, never another's.
    return CardByName(ctx, childText(cards, "cname"), childText(cards, "number"), childText(cards, "numrec"));
}

} // namespace

int SeasonCode(const QString& word)
{
    static const char16_t* const words[] = { u"(осенне-зимний)", u"(весенне-летний)", u"(весенний)", u"(летний)",
        u"(зимний)", u"(осенний)", u"(зимне-весенний)" };
    // The code is the word's position plus 1, so "(летний)" at position 3 gives 4. These codes are
    // compared with type_menu.sezon, so the order of the words must not change. The match is
    // exact, with brackets and lower case.
    for (int i = 0; i < 7; ++i)
        if (word == QString::fromUtf16(words[i]))
            return i + 1;
    return 8;
}

void ImpTypeEating(ImportContext& ctx, const pugi::xml_document& doc)
{
    const pugi::xml_node root = doc.document_element();
    for (pugi::xml_node type = root.first_child(); type; type = type.next_sibling()) {
        if (!named(type, "type_eating"))
            continue;
        if (ctx.AgeCategory != 2) {
            const QString word = ctx.AgeCategory == 0 ? QStringLiteral("взрослые") : QStringLiteral("дети");
            // The word may stand anywhere in shname, which is searched for at any depth below the
            // type of eaters.
            if (!text(descendant(type, "shname")).toLower().contains(word)) {
                // Its menu types are left out with it, and so are the plan-menus made for them.
                for (pugi::xml_node menu = type.first_child(); menu; menu = menu.next_sibling())
                    if (named(menu, "type_menu") && child(menu, "tname"))
                        ctx.menuTypesLeftOut.insert(text(child(menu, "tname")).toLower());
                continue;
            }
        }
        for (pugi::xml_node menu = type.first_child(); menu; menu = menu.next_sibling())
            if (named(menu, "type_menu"))
                menuType(ctx, menu);
    }
}

void ImpPlans(ImportContext& ctx, const pugi::xml_document& doc)
{
    if (!ctx.FillPlanMenu)
        return;
    // Rows are collected from the whole document first and written to plan_menu afterwards. Days
    // and meals are already added during the first pass. The nodes kept here point into doc and
    // serve to name a refused row.
    QList<std::pair<PlanRow, pugi::xml_node>> rows;
    for (pugi::xml_node plans = doc.document_element().first_child(); plans; plans = plans.next_sibling()) {
        if (!named(plans, "plans"))
            continue;
        for (pugi::xml_node plan = plans.first_child(); plan; plan = plan.next_sibling()) {
            if (plan.type() != pugi::node_element)
                continue;
            PlanRow row;
            // A row of a menu type left out with its type of eaters is left out whole, as asked.
            QString leftOut;
            // Order matters among the children: dayOf needs the menu type, so type_menu_Name has
            // to come before day. With day first, typeMenu is still 0 and the day is refused.
            for (pugi::xml_node e = plan.first_child(); e; e = e.next_sibling()) {
                if (named(e, "type_menu_Name")) {
                    const QString t = text(e);
                    if (!t.isEmpty()) {
                        row.typeMenu = typeMenuOf(ctx, t);
                        // The left-out names are asked only after the lookup failed, so a menu
                        // type that is in the database is planned even if its name was also left
                        // out with another type of eaters.
                        if (row.typeMenu == 0 && ctx.menuTypesLeftOut.contains(menuTypeName(t).toLower()))
                            leftOut = t;
                        else if (row.typeMenu == 0)
                            ctx.skip(e, QStringLiteral("не найден тип меню «%1»").arg(t));
                    }
                } else if (named(e, "day")) {
                    // Without this test dayOf would see typeMenu 0 and count a failure for a row
                    // that is left out by choice.
                    if (leftOut.isEmpty())
                        row.day = dayOf(ctx, e, row.typeMenu);
                } else if (named(e, "eating")) {
                    row.meal = mealOf(ctx, e);
                } else if (named(e, "type_meal")) {
                    const pugi::xml_node first = e.first_child();
                    if (first.type() == pugi::node_element && !text(first).isEmpty()) {
                        // Dish categories are only looked up, never added; an empty name simply
                        // means no category.
                        row.category
                            = ctx.store.idByName(QStringLiteral("type_meal"), QStringLiteral("tname"), text(first));
                        if (row.category == 0)
                            ctx.skip(e, QStringLiteral("не найдена категория блюд «%1»").arg(text(first)));
                    }
                } else if (named(e, "cards")) {
                    row.card = cardOf(ctx, e);
                    if (row.card == 0)
                        ctx.skip(e, QStringLiteral("не найдено блюдо «%1»").arg(childText(e, "cname")));
                }
            }
            if (!leftOut.isEmpty()) {
                ctx.passOver(plan,
                    QStringLiteral("строка план-меню типа меню «%1», тип довольствующихся которого не выбран")
                        .arg(leftOut));
                continue;
            }
            rows.append({ row, plan });
        }
    }
    for (const auto& [row, plan] : std::as_const(rows)) {
        // Either a meal or a category is enough. Card 12, day 3, meal 0, category 4 is written
        // with id_eating 0; with category 0 as well the row is refused.
        if (row.card == 0 || row.day == 0 || (row.meal == 0 && row.category == 0)) {
            ctx.skip(plan, QStringLiteral("строка план-меню без блюда, дня или приема пищи не записана"));
            continue;
        }
        ctx.store.insert(QStringLiteral("plan_menu"),
            { { QStringLiteral("id_day"), row.day }, { QStringLiteral("id_eating"), row.meal },
                { QStringLiteral("id_card_recipes"), row.card }, { QStringLiteral("id_type_meal"), row.category } });
    }
}
