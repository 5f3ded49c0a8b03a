/*
 * Turns a list code into the texts and numbers that a list or combo box offers. ListItems is the
 * way in: a fixed code gets its entries from fixedItems, while a database code gets a query with
 * its parameters from GetListDefinition, which is then read row by row into the same kind of
 * items. Each query gives the key first and the text second, because the rows are read by
 * position. Switches of INF change some of the lists, and a switch that cannot be read counts as
 * off. A failed read is marked in the result, and ItemsOrTell turns that mark into a message.
 */
#include "sql/ListCodes.h"

#include "common/Prompt.h"
#include "sql/InfSwitch.h"
#include "sql/PriceMethod.h"

#include "sql/Database.h"
#include "sql/Sql.h"
#include "sql/SqlRows.h"

#include <QLoggingCategory>
#include <limits>

Q_LOGGING_CATEGORY(lcLists, "edokron.lists")

namespace {

using ListCodes::Definition;

// Texts are joined as the system always has: a missing value adds nothing.
QString text(const QString& expression)
{
    // In SQL one null operand of || makes the whole joined text null, so without this a dish with
    // no recipe number would lose its name too.
    return QStringLiteral("ifnull(%1, '')").arg(expression);
}

// Dates are shown as dd.MM.yyyy in every list.
QString dateText(const QString& expression)
{
    // strftime gives null for a missing date and also for a text it cannot read as one; both are
    // shown as nothing.
    return QStringLiteral("ifnull(strftime('%d.%m.%Y', %1), '')").arg(expression);
}

// A number as the program shows it: decimal comma, no trailing zeros.
QString numberText(const QString& expression)
{
    // Fifteen significant digits hide the remainder of binary fractions, so 0.1 + 0.2 shows as
    // 0,3. printf writes a point, which is made a comma afterwards.
    return QStringLiteral("ifnull(replace(printf('%.15g', %1), '.', ','), '')").arg(expression);
}

// Name, number and recipe number of a dish, joined by blanks.
QString dishLabel(const QString& table = {})
{
    // "ca" gives ca.cname, an empty table the bare cname. A missing part still leaves its blank:
    // "Борщ" without a number but with recipe number 57 has two blanks before 57.
    const QString t = table.isEmpty() ? QString() : table + QLatin1Char('.');
    return QStringLiteral("%1 || ' ' || %2 || ' ' || %3")
        .arg(text(t + QStringLiteral("cname")), text(t + QStringLiteral("number")), text(t + QStringLiteral("numRec")));
}

} // namespace

// Gives an expression, not a query: "tm" makes it read tm.tname and tm.sezon, an empty name the
// bare columns. The season numbers agree with the entries of ListSeasons, 1 to 8. ELSE stands for
// 8 but takes any other number as well, so a further season needs a WHEN of its own.
QString MenuTypeLabelSql(const QString& table)
{
    const QString t = table.isEmpty() ? QString() : table + QLatin1Char('.');
    return QStringLiteral("ifnull(%1tname, '') || CASE WHEN %1sezon IS NULL OR %1sezon = 0 THEN '' "
                          "WHEN %1sezon = 1 THEN ' (осенне-зимний)' WHEN %1sezon = 2 THEN ' (весенне-летний)' "
                          "WHEN %1sezon = 3 THEN ' (весенний)' WHEN %1sezon = 4 THEN ' (летний)' "
                          "WHEN %1sezon = 5 THEN ' (зимний)' WHEN %1sezon = 6 THEN ' (осенний)' "
                          "WHEN %1sezon = 7 THEN ' (зимне-весенний)' ELSE ' (летне-осенний)' END")
        .arg(t);
}

namespace {

// Has bare column names, so it fits only queries that read type_menu alone.
const QString MenuTypeLabel = MenuTypeLabelSql();

bool infSwitch(Database* db, const QString& field)
{
    return InfSwitch(db, field).value_or(false);
}

// The types of eaters in use; with INF.tipAndtip each is shown with the name of its menu type.
Definition eaterTypes(Database* db, const QString& condition = {}, const QVariantList& params = {})
{
    // The condition lands straight after the WHERE, so it starts with AND and names its columns by
    // te, the alias both queries share. Its marks are the only ones in the text, so params pass on
    // unchanged. With the switch on, the inner join leaves out a type whose menu type does not
    // exist.
    if (infSwitch(db, QStringLiteral("tipAndtip")))
        return { QStringLiteral("SELECT te.id AS item_key, %1 || '. ' || %2 AS item_text FROM type_eating te "
                                "JOIN type_menu tm ON tm.id = te.id_type_menu WHERE te.status <> 0%3 "
                                "ORDER BY te.shname COLLATE NAMES, te.id")
                     .arg(text(QStringLiteral("te.shname")), text(QStringLiteral("tm.tname")), condition),
            params };
    return { QStringLiteral(
                 "SELECT te.id AS item_key, te.shname AS item_text FROM type_eating te WHERE te.status <> 0%1 "
                 "ORDER BY te.shname COLLATE NAMES, te.id")
                 .arg(condition),
        params };
}

QString placeholders(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(QLatin1Char(','));
}

// Builds a query of one SELECT. `from` may hold joins and a WHERE, because ORDER BY is added after
// it; params follow the marks in the order they stand in the text. NAMES, by which many lists are
// sorted, is no collation built into SQLite, so the connection must have it registered before such
// a query is prepared.
Definition simple(const QString& key, const QString& display, const QString& from, const QString& order = {},
    const QVariantList& params = {})
{
    QString sql = QStringLiteral("SELECT %1 AS item_key, %2 AS item_text FROM %3").arg(key, display, from);
    if (!order.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + order;
    return { sql, params };
}

// The stock lots with their balance at today's date, in the existing stores. Every counted lot is
// listed whatever its balance, by product name and then by the lot's date.
Definition stockLots(const ListFilters& f)
{
    // lotBalances writes the beginning of the statement and puts the values of its marks into
    // params. The part appended below reads lot_balance, which that beginning has to define, and
    // has no marks of its own, so the values stay in step.
    QVariantList params;
    QString sql = f.lotBalances(f.today, params);
    // A lot with a non-zero opening shows its date and a dash. Any other shows its date and the
    // receipt's number, as "№17", or "№б/н (42)" with the lot's own id 42 when the receipt or its
    // number is missing.
    const QString label
        = QStringLiteral("%1 || CASE WHEN b.opening <> 0 THEN '-' ELSE '  №' || CASE WHEN r.\"№docum\" IS NULL OR "
                         "r.\"№docum\" = '' THEN 'б/н (' || s.id || ')' ELSE r.\"№docum\" END END")
              .arg(dateText(QStringLiteral("b.lot_date")));
    // The LEFT JOIN keeps a lot without a receipt in the list. The currency is the first by IDVAL
    // with a non-zero status, or nothing when there is none. round_even is no function of SQLite
    // itself and, like NAMES, has to be registered on the connection.
    sql += QStringLiteral(
        "SELECT b.id AS item_key, %1 || ' ' || %2 || ' количество = ' || %3 || ' ' || %4 || ' по цене ' || %5 || ' ' "
        "|| ifnull((SELECT shnamev FROM valuta WHERE status <> 0 ORDER BY IDVAL LIMIT 1), '') AS item_text "
        "FROM lot_balance b JOIN storage s ON s.id = b.id JOIN products p ON p.id = b.id_product "
        "JOIN ed_izmer e ON e.id = b.id_ed_izmer LEFT JOIN receipt r ON r.id = s.id_receipt "
        "ORDER BY trim(p.pname) COLLATE NAMES, b.lot_date, b.id")
               .arg(text(QStringLiteral("p.pname")), label, numberText(QStringLiteral("round_even(b.ostatok, 3)")),
                   text(QStringLiteral("e.ename")), numberText(QStringLiteral("s.cost")));
    return { sql, params };
}

// Recipe lines of a dish: product lines shown by product name, then nested dishes by dish name.
Definition recipeLines(qint64 dish, std::optional<qint64> excludedLine, bool mainLinesOnly)
{
    QString condition = QStringLiteral("r.id_card_recipes = ?");
    if (excludedLine)
        condition += QStringLiteral(" AND r.id <> ?");
    if (mainLinesOnly)
        condition += QStringLiteral(" AND r.isVariant = 0 AND r.isComment = 0");
    QVariantList one { dish };
    if (excludedLine)
        one << *excludedLine;
    // A line names a product or a dish by the same id field: isCard tells which, so that a line
    // is never shown a second time under the dish that happens to share its product's id.
    return { QStringLiteral("SELECT item_key, item_text FROM ("
                            "SELECT 0 AS part, r.id AS item_key, p.pname AS item_text FROM recipes r "
                            "JOIN products p ON p.id = r.id_product WHERE %1 AND r.isCard = 0 "
                            "UNION ALL SELECT 1, r.id, c.cname FROM recipes r "
                            "JOIN card_recipes c ON c.id = r.id_product WHERE %1 AND r.isCard <> 0) "
                            "ORDER BY part, item_key")
                 .arg(condition),
        one + one };
}

} // namespace

namespace ListCodes {

// Fixed codes lie scattered among the database ones (5, 16, 20 and so on), so no range can tell
// them. A fixed list needs its code both here and in fixedItems: left out here, it finds no query
// in ListItems and comes back empty without being marked as failed.
bool isFixedList(ListCode kind)
{
    switch (kind) {
    case ListCode::ListTimeUnits:
    case ListCode::ListUserRoles:
    case ListCode::ListMenuGrouping:
    case ListCode::ListRoundingPrecision:
    case ListCode::ListSearchDirection:
    case ListCode::ListMainOnly:
    case ListCode::ListStockFilter:
    case ListCode::ListGroupBy:
    case ListCode::ListMenuReqForms:
    case ListCode::ListMonthDays:
    case ListCode::ListMonths:
    case ListCode::ListNormsEdition:
    case ListCode::ListEstablishmentKinds:
    case ListCode::ListPriceMethods:
    case ListCode::ListSeasons:
    case ListCode::ListPriceMethodsShort:
    case ListCode::ListWeightKind:
        return true;
    default:
        return false;
    }
}

bool hasQuery(ListCode kind)
{
    const int number = listNumber(kind);
    if (number < FirstDatabaseList || number > LastDatabaseList || isFixedList(kind))
        return false;
    // Database codes without a list of their own.
    return number != 31 && number != 47 && number != 48 && number != 50;
}

// Gives the query of a list without running it; nullopt when the code has none or the stock lots
// lack their filters. db serves only to read the switch tipAndtip for lists of types of eaters. It
// may still be null at this point, since ListItems looks at the connection only afterwards.
std::optional<Definition> GetListDefinition(Database* db, ListCode kind, const ListFilters& f, const ListArguments& a)
{
    if (!hasQuery(kind))
        return std::nullopt;
    const QString id = QStringLiteral("id");
    switch (kind) {
    case ListCode::ListDishCategories:
        return simple(
            id, QStringLiteral("tname"), QStringLiteral("type_meal"), QStringLiteral("tname COLLATE NAMES, id"));
    case ListCode::ListEaterTypes:
    case ListCode::ListEaterTypesAlt:
        return eaterTypes(db);
    case ListCode::ListProductGroups:
        return simple(
            id, QStringLiteral("pname"), QStringLiteral("product_group"), QStringLiteral("pname COLLATE NAMES, id"));
    case ListCode::ListUnits:
        return simple(id, QStringLiteral("ename"), QStringLiteral("ed_izmer"), id);
    case ListCode::ListCulinaryKinds:
        return simple(
            id, QStringLiteral("cname"), QStringLiteral("type_culinary"), QStringLiteral("cname COLLATE NAMES, id"));
    case ListCode::ListSuppliers:
        return simple(
            id, QStringLiteral("sname"), QStringLiteral("supplier"), QStringLiteral("sname COLLATE NAMES, id"));
    case ListCode::ListProducts:
        return simple(
            id, QStringLiteral("pname"), QStringLiteral("products"), QStringLiteral("pname COLLATE NAMES, id"));
    // Uses IN rather than a join, so that a product with several lots is listed once.
    case ListCode::ListProductsWithLots:
        return simple(QStringLiteral("p.id"), QStringLiteral("p.pname"),
            QStringLiteral("products p WHERE p.id IN (SELECT id_product FROM storage)"),
            QStringLiteral("p.pname COLLATE NAMES, p.id"));
    case ListCode::ListMeals:
        return simple(id, QStringLiteral("ename"), QStringLiteral("eating"), id);
    case ListCode::ListDishes:
        return simple(
            id, dishLabel(), QStringLiteral("card_recipes"), QStringLiteral("cname COLLATE NAMES, id_type_meal, id"));
    case ListCode::ListChosenMenuDays:
        return simple(
            id, QStringLiteral("dname"), QStringLiteral("days WHERE id_type_menu = ?"), id, { f.ChosenMenuType });
    // The names have no id, so the name is the key as well. ListItems turns it into a number by
    // LeadingNumber: a name that starts with "3." gets 3, one without a number in front gets 0.
    case ListCode::ListNormGroups:
        return simple(QStringLiteral("gname"), QStringLiteral("gname"),
            QStringLiteral("(SELECT DISTINCT gname FROM norms)"), QStringLiteral("gname COLLATE NAMES"));
    case ListCode::ListMenuDays:
        return simple(id, QStringLiteral("dname"), QStringLiteral("days WHERE id_type_menu = ?"), id, { a.param });
    case ListCode::ListVitamins:
        // Every group whose name holds "витамин" counts, should there be several.
        return Definition {
            QStringLiteral("SELECT item_key, item_text FROM (SELECT 0 AS part, id AS item_key, shname AS item_text "
                           "FROM vitamin UNION ALL SELECT 1, id, pname FROM products WHERE id_product_group IN "
                           "(SELECT id FROM product_group WHERE pname LIKE '%витамин%')) ORDER BY part, item_key"),
            {}
        };
    case ListCode::ListStockLots:
        if (!f.today.isValid() || !f.lotBalances)
            return std::nullopt;
        return stockLots(f);
    case ListCode::ListOpenOrders:
        return simple(QStringLiteral("o.id"),
            QStringLiteral("%1 || ' ' || %2 || '  №' || %3")
                .arg(dateText(QStringLiteral("o.odate")), text(QStringLiteral("s.sname")),
                    text(QStringLiteral("o.\"№docum\""))),
            QStringLiteral("orders o LEFT JOIN supplier s ON o.id_supplier = s.id "
                           "WHERE o.status <> 0 AND o.status1 = 0"),
            QStringLiteral("o.id"));
    case ListCode::ListMenuTypes:
        return simple(id, MenuTypeLabel, QStringLiteral("type_menu"), QStringLiteral("tname COLLATE NAMES, id"));
    case ListCode::ListDishesOfCategory:
        return simple(id, dishLabel(), QStringLiteral("card_recipes WHERE id_type_meal = ?"),
            QStringLiteral("cname COLLATE NAMES, id"), { f.ComboFilterValue });
    case ListCode::ListEaterTypesOfMenu:
        return eaterTypes(db, QStringLiteral(" AND te.id_type_menu = ?"), { f.DependentListFilter });
    // The recipe line being edited is left out, so that it is not offered as its own main line; in
    // copy mode no line is left out.
    case ListCode::ListMainLineChoices:
        return recipeLines(f.PresetRecipeRow, f.CopyMode ? std::nullopt : std::optional<qint64>(f.RecordId), true);
    case ListCode::ListRecipeLineComment:
        return simple(
            QStringLiteral("0"), QStringLiteral("comment"), QStringLiteral("recipes WHERE id = ?"), {}, { f.RecordId });
    case ListCode::ListStores:
        return simple(
            QStringLiteral("IDSS"), QStringLiteral("name"), QStringLiteral("storages"), QStringLiteral("IDSS"));
    case ListCode::ListMenuTypesOfStatus:
        return simple(id, MenuTypeLabel, QStringLiteral("type_menu WHERE status = ?"),
            QStringLiteral("tname COLLATE NAMES, id"), { f.CopyMenuTypeStatus });
    case ListCode::ListDishLabels:
    case ListCode::ListAllDishes:
        return simple(id, dishLabel(), QStringLiteral("card_recipes"), QStringLiteral("cname COLLATE NAMES, id"));
    case ListCode::ListSearchFields:
        return simple(QStringLiteral("IDNT"), QStringLiteral("namePole"),
            QStringLiteral("nametable WHERE nomTable = ?"), QStringLiteral("IDNT"), { f.SearchTableIndex });
    case ListCode::ListDiets:
        return simple(id, MenuTypeLabel, QStringLiteral("type_menu WHERE status_diet <> 0"), id);
    case ListCode::ListDishesOfMenuType:
        return simple(QStringLiteral("ca.id"), dishLabel(QStringLiteral("ca")),
            QStringLiteral("card_recipes ca JOIN complect com ON ca.id = com.id_card_recipes "
                           "WHERE com.id_type_menu = ?"),
            QStringLiteral("ca.cname COLLATE NAMES, ca.id"), { f.DependentListFilter });
    // The values follow the marks, menu type before category; ListDishesServedInMenuOfCategory
    // below has them the other way round.
    case ListCode::ListDishesOfMenuTypeAndCategory:
        return simple(QStringLiteral("ca.id"), dishLabel(QStringLiteral("ca")),
            QStringLiteral("card_recipes ca JOIN complect com ON ca.id = com.id_card_recipes "
                           "WHERE com.id_type_menu = ? AND ca.id_type_meal = ?"),
            QStringLiteral("ca.cname COLLATE NAMES, ca.id"), { f.DependentListFilter, f.ComboFilterValue });
    case ListCode::ListDishesForCopy:
        return simple(id, dishLabel(), QStringLiteral("card_recipes WHERE id_type_meal = ?"),
            QStringLiteral("cname COLLATE NAMES, id"), { f.CopyDishCategory });
    case ListCode::ListRecipeCollections:
        return simple(id, QStringLiteral("namesh"), QStringLiteral("receptur"), id);
    case ListCode::ListDayMenus:
        return simple(id,
            QStringLiteral("'№' || %1 || ' от ' || %2")
                .arg(text(QStringLiteral("nom")), dateText(QStringLiteral("ddate"))),
            QStringLiteral("day_menu"), QStringLiteral("ddate, id"));
    // DISTINCT lists a type once however many lines of the request name it. Its status is not
    // asked, unlike in eaterTypes, so a type with status 0 is still offered when the request has
    // it.
    case ListCode::ListMenuReqEaterTypes: {
        // The two fixed choices come first (ids -1 and 0); they are offered only while there are types of eaters.
        const QString eater = infSwitch(db, QStringLiteral("tipAndtip"))
            ? QStringLiteral("SELECT DISTINCT te.id, %1 || '. ' || %2 FROM type_eating te "
                             "JOIN type_menu tm ON tm.id = te.id_type_menu "
                             "JOIN menutr_point1 mp ON mp.id_type_eating = te.id WHERE mp.IDM1 = ?")
                  .arg(text(QStringLiteral("te.shname")), text(QStringLiteral("tm.tname")))
            : QStringLiteral("SELECT DISTINCT te.id, te.shname FROM type_eating te "
                             "JOIN menutr_point1 mp ON mp.id_type_eating = te.id WHERE mp.IDM1 = ?");
        // Each fixed choice is selected once for every row of type_eating, and UNION, unlike UNION
        // ALL, folds the equal rows into one; an empty table gives neither choice. The column
        // names come from the first SELECT, so the queries in `eater` need none.
        return Definition {
            QStringLiteral("SELECT item_key, item_text FROM ("
                           "SELECT -1 AS item_key, 'Все довольствующиеся' AS item_text FROM type_eating "
                           "UNION SELECT 0, 'По типам довольствующихся' FROM type_eating UNION %1) ORDER BY item_key")
                .arg(eater),
            { a.extraId }
        };
    }
    case ListCode::ListMenuReqsOfDayMenu:
        return simple(QStringLiteral("mr.IDM"),
            QStringLiteral("%1 || ' (' || CASE WHEN mr.status = 0 THEN 'Черновик' ELSE 'Утверждено' END || ')'")
                .arg(dateText(QStringLiteral("mr.date"))),
            QStringLiteral("menutr mr JOIN menutm mt ON mr.IDM = mt.IDM WHERE mt.ID_day_menu = ?"),
            QStringLiteral("mr.status, mr.IDM"), { f.CurrentDayMenuId });
    case ListCode::ListSubstitutes:
        return simple(QStringLiteral("r.id_product_replace"), QStringLiteral("p.pname"),
            QStringLiteral("products p JOIN replace r ON p.id = r.id_product WHERE p.id = ?"), QStringLiteral("r.id"),
            { f.ReplacedProductLine });
    case ListCode::ListCopyTargetDishes:
        return simple(id, dishLabel(), QStringLiteral("card_recipes WHERE id_type_meal = ? AND id <> ?"),
            QStringLiteral("cname COLLATE NAMES, id"), { f.CopyDishCategory, f.CopySourceDish });
    // Unlike ListMainLineChoices, this leaves the current line out in copy mode too, and offers
    // variants and comments as well.
    case ListCode::ListOtherRecipeLines:
        return recipeLines(f.PresetRecipeRow, f.RecordId, false);
    case ListCode::ListOtherProducts:
        return simple(id, QStringLiteral("pname"), QStringLiteral("products WHERE id <> ?"),
            QStringLiteral("pname COLLATE NAMES, id"), { a.param });
    case ListCode::ListOtherEaterTypes:
        return simple(
            id, QStringLiteral("shname"), QStringLiteral("type_eating WHERE id <> ? AND status <> 0"), id, { a.param });
    // A dish may have several rows in output, which DISTINCT folds into one. id_type_meal is
    // selected only for the sort outside, where the alias c can no longer be used.
    case ListCode::ListDishesServedInMenu:
        return simple(QStringLiteral("id"), QStringLiteral("card_name"),
            QStringLiteral("(SELECT DISTINCT c.id, %1 AS card_name, c.id_type_meal FROM card_recipes c "
                           "JOIN output o ON c.id = o.id_card_recipe JOIN type_eating te ON o.id_type_eating = te.id "
                           "WHERE te.id_type_menu = ?)")
                .arg(dishLabel(QStringLiteral("c"))),
            QStringLiteral("card_name COLLATE NAMES, id_type_meal, id"), { a.param });
    case ListCode::ListDishesServedInMenuOfCategory:
        return simple(QStringLiteral("id"), QStringLiteral("card_name"),
            QStringLiteral("(SELECT DISTINCT c.id, %1 AS card_name FROM card_recipes c "
                           "JOIN output o ON c.id = o.id_card_recipe JOIN type_eating te ON o.id_type_eating = te.id "
                           "WHERE c.id_type_meal = ? AND te.id_type_menu = ?)")
                .arg(dishLabel(QStringLiteral("c"))),
            QStringLiteral("card_name COLLATE NAMES, id"), { f.ComboFilterValue, a.param });
    case ListCode::ListCategoriesServedInMenu:
        return simple(QStringLiteral("id"), QStringLiteral("tname"),
            QStringLiteral("(SELECT DISTINCT tm.tname, tm.id FROM type_meal tm "
                           "JOIN card_recipes c ON c.id_type_meal = tm.id JOIN output o ON c.id = o.id_card_recipe "
                           "JOIN type_eating te ON o.id_type_eating = te.id WHERE te.id_type_menu = ?)"),
            QStringLiteral("tname COLLATE NAMES, id"), { a.param });
    case ListCode::ListOtherChosenMenuDays:
        return simple(id, QStringLiteral("dname"), QStringLiteral("days WHERE id_type_menu = ? AND id <> ?"), id,
            { f.ChosenMenuType, a.param });
    case ListCode::ListFatKinds:
        return simple(
            QStringLiteral("idzhir"), QStringLiteral("naim"), QStringLiteral("vidzhir"), QStringLiteral("idzhir"));
    case ListCode::ListFryingKinds:
        return simple(
            QStringLiteral("idzhar"), QStringLiteral("naim"), QStringLiteral("tipzhar"), QStringLiteral("idzhar"));
    case ListCode::ListRooms:
        return simple(QStringLiteral("idRoom"), QStringLiteral("Name"), QStringLiteral("ROOM"),
            QStringLiteral("Name COLLATE NAMES, idRoom"));
    case ListCode::ListEquipment:
        return simple(QStringLiteral("idObor"), QStringLiteral("Naim"), QStringLiteral("OBORUDOV"),
            QStringLiteral("Naim COLLATE NAMES, idObor"));
    // No menu types given means no restriction, whereas an empty IN () would match no row. Two
    // types give "IN (?,?)" and two values in the same order.
    case ListCode::ListEaterTypesWhere: {
        if (a.menuTypes.isEmpty())
            return eaterTypes(db);
        QVariantList params;
        for (qint64 menuType : a.menuTypes)
            params << menuType;
        return eaterTypes(
            db, QStringLiteral(" AND te.id_type_menu IN (%1)").arg(placeholders(a.menuTypes.size())), params);
    }
    case ListCode::ListOtherMenuTypesOfStatus:
        return simple(id, MenuTypeLabel, QStringLiteral("type_menu WHERE status = ? AND id <> ?"),
            QStringLiteral("tname COLLATE NAMES, id"), { f.CopyMenuTypeStatus, f.LastMenuTypeId });
    case ListCode::ListDepartments:
        return simple(
            QStringLiteral("ido"), QStringLiteral("naim"), QStringLiteral("otdelenia"), QStringLiteral("ido"));
    // Every database code that has a query has its case above. A code added within the range but
    // without a case ends here, and ListItems then gives an empty list for it with no failure.
    default:
        return std::nullopt;
    }
}

} // namespace ListCodes

namespace {

// Numbers rise by one from `first`: among the time units "час." gets 1 and "г." gets 5. They
// depend on place alone, so a text put into the middle would renumber those after it.
QList<ListItem> numbered(const QStringList& texts, int first = 0)
{
    QList<ListItem> items;
    for (const QString& t : texts)
        items.append({ t, first++ });
    return items;
}

QList<ListItem> fixedItems(Database* db, ListCode kind)
{
    switch (kind) {
    case ListCode::ListTimeUnits:
        return numbered({ QStringLiteral("час."), QStringLiteral("сут."), QStringLiteral("нед."),
                            QStringLiteral("мес."), QStringLiteral("г.") },
            1);
    case ListCode::ListUserRoles:
        return numbered(
            { QStringLiteral("Администратор"), QStringLiteral("Оператор"), QStringLiteral("Пользователь") });
    case ListCode::ListMenuGrouping: {
        QList<ListItem> items { { QStringLiteral("категориям блюд"), 1 } };
        if (infSwitch(db, QStringLiteral("eatings")))
            items.append({ QStringLiteral("приемам пищи"), 2 });
        return items;
    }
    // Each number is one more than the count of decimals: 1 for whole numbers, 3 for hundredths.
    case ListCode::ListRoundingPrecision:
        return numbered({ QStringLiteral("целых (1)"), QStringLiteral("десятых (1,5)"), QStringLiteral("сотых (1,55)"),
                            QStringLiteral("тысячных (1,555)") },
            1);
    case ListCode::ListSearchDirection:
        return numbered({ QStringLiteral("Вперед"), QStringLiteral("Назад") });
    case ListCode::ListMainOnly:
        return { { QStringLiteral("Основная"), 1 } };
    case ListCode::ListStockFilter:
        return numbered({ QStringLiteral("Все"), QStringLiteral("Недостаток"), QStringLiteral("В достатке") });
    case ListCode::ListGroupBy:
        return numbered({ QStringLiteral("По приемам пищи"), QStringLiteral("По категориям блюд") });
    // The numbers do not follow the order shown: the first entry has 1 and the second 0, so an
    // entry's row must not be taken for its number.
    case ListCode::ListMenuReqForms:
        return { { QStringLiteral("Меню-требование №299"), 1 }, { QStringLiteral("Меню-требование №299-мех"), 0 },
            { QStringLiteral("Меню-требование по ОКУД 0504202"), 2 }, { QStringLiteral("Требование №45-МЗ"), 3 } };
    case ListCode::ListMonthDays: {
        QStringList days;
        for (int d = 1; d <= 31; ++d)
            days.append(QString::number(d));
        return numbered(days, 1);
    }
    // Months count from 0 for January to 11 for December, while the month days above start at 1.
    case ListCode::ListMonths:
        return numbered({ QStringLiteral("Январь"), QStringLiteral("Февраль"), QStringLiteral("Март"),
            QStringLiteral("Апрель"), QStringLiteral("Май"), QStringLiteral("Июнь"), QStringLiteral("Июль"),
            QStringLiteral("Август"), QStringLiteral("Сентябрь"), QStringLiteral("Октябрь"), QStringLiteral("Ноябрь"),
            QStringLiteral("Декабрь") });
    case ListCode::ListNormsEdition:
        return { { QStringLiteral("СанПиН 2.3/2.4.3590-20"), 3 },
            { QStringLiteral("СанПиН 2.3/2.4.3590-20 (ред. 23г)"), 4 } };
    case ListCode::ListEstablishmentKinds:
        return numbered({ QStringLiteral("Детский сад"), QStringLiteral("Школа") });
    case ListCode::ListPriceMethods: {
        // The data is the entry's position, which day_menu.filtr keeps (read back through PriceMethodOfItem).
        QList<ListItem> methods;
        // size() is read before the append, so the first method gets 0. The methods are asked for
        // by VestSkl, so a position is to be understood together with that switch.
        for (PriceMethod m : OfferedPriceMethods(infSwitch(db, QStringLiteral("VestSkl"))))
            methods.append({ PriceMethodText(m), static_cast<int>(methods.size()) });
        return methods;
    }
    // These are the numbers of type_menu.sezon as MenuTypeLabelSql reads them, hence the start at
    // 1: there 0 means no season.
    case ListCode::ListSeasons:
        return numbered({ QStringLiteral("Осенне-зимний"), QStringLiteral("Весенне-летний"), QStringLiteral("Весенний"),
                            QStringLiteral("Летний"), QStringLiteral("Зимний"), QStringLiteral("Осенний"),
                            QStringLiteral("Зимне-весенний"), QStringLiteral("Летне-осенний") },
            1);
    // Number 0 is the last delivery with the switch on but the planned price with it off, so the
    // number has to be read together with the switch.
    case ListCode::ListPriceMethodsShort:
        if (infSwitch(db, QStringLiteral("VestSkl")))
            return numbered({ QStringLiteral("По последней поставке"), QStringLiteral("По плановой цене продуктов") });
        return numbered({ QStringLiteral("По плановой цене продуктов") });
    case ListCode::ListWeightKind:
        return numbered({ QStringLiteral("Брутто"), QStringLiteral("Нетто"), QStringLiteral("Брутто/Нетто") });
    default:
        return {};
    }
}

} // namespace

// Reads the whole number at the start of a text: " 12-а" gives 12 and "-7" gives -7. An empty
// text, or one with no digit after the blanks and sign, gives 0, so the result does not tell a
// missing number from a real 0.
qint64 LeadingNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        // The limit leaves room for value * 10 + 9 in a qint64. Once value is above
        // 922337203685477579, further digits are left unread and the result is the number made of
        // those before them.
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            break;
        value = value * 10 + (text[i].unicode() - u'0');
    }
    return negative ? -value : value;
}

// An empty result not marked as failed means a list without rows or a code without a query. The
// order of steps matters: fixed lists come first because they can be filled without a connection,
// and db is tested only once a definition is found, so a code without a query is no failure even
// when no database is open.
ListResult ListItems(Database* db, ListCode kind, const ListFilters& filters, const ListArguments& arguments)
{
    ListResult result;
    if (ListCodes::isFixedList(kind)) {
        result.items = fixedItems(db, kind);
        return result;
    }
    // Added ahead of the query, so it leads the list, does not count towards MaxRows and stays in
    // the result even when the query fails.
    if (kind == ListCode::ListStores && filters.MenuReqLoading)
        result.items.append({ QStringLiteral("Все склады"), 0 });
    // GetListDefinition would answer nullopt here, which further down means an ordinary empty
    // list; tested first, the missing filters become a logged failure.
    if (kind == ListCode::ListStockLots && (!filters.today.isValid() || !filters.lotBalances)) {
        qCWarning(lcLists) << "the stock-lot list asked without today's date or the lot balances";
        result.failed = true;
        return result;
    }
    const auto definition = ListCodes::GetListDefinition(db, kind, filters, arguments);
    if (!definition)
        return result;
    if (!db) {
        qCWarning(lcLists) << "list" << listNumber(kind) << "asked with no open database";
        result.failed = true;
        return result;
    }
    // Through the connection's prepared statements: a card fills several lists at each opening.
    auto q = Sql::RowReader::open(*db, definition->sql, definition->params);
    if (!q) {
        result.failed = true;
        return result;
    }
    int rows = 0;
    // The limit is tested before next(), so at MaxRows no further row is fetched. A list cut off
    // there is not marked as failed.
    while (rows < ListCodes::MaxRows && q->next()) {
        const QVariant key = q->value(0);
        bool isNumber = false;
        qint64 data = key.toLongLong(&isNumber);
        if (!isNumber)
            data = LeadingNumber(key.toString());
        result.items.append({ q->value(1).toString(), data });
        ++rows;
    }
    // A query that stopped on an error did not reach its last row (logged by the reader).
    if (q->failed()) {
        // Rows read before the error stay in the items; only the failed mark tells that the list
        // may be incomplete.
        qCWarning(lcLists).noquote() << "list" << listNumber(kind) << "failed";
        result.failed = true;
    }
    return result;
}

QString ListReadFailedText(const QString& of)
{
    return QStringLiteral("Не удалось прочитать список ") + of + u'.';
}

QString FieldListReadFailedText(const QString& caption)
{
    return ListReadFailedText(QStringLiteral("для поля «") + caption + u'»');
}

QList<ListItem> ItemsOrTell(const ListResult& list, Prompt* prompt, const QString& of)
{
    // Without a prompt the failure passes in silence. Either way the items are returned, so after
    // a failure the caller gets whatever was read, perhaps nothing.
    if (list.failed && prompt)
        prompt->message(ListReadFailedText(of), Prompt::Icon::Warning);
    return list.items;
}
