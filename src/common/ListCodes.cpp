/*
 * Turns a list code into the items of a selection list, each a text with a number behind it.
 * ListItems is the way in: fixed codes get items built in code, the others get query text and
 * parameters from GetListDefinition, which ListItems then runs and reads by column position. The
 * helpers at the top return pieces of SQL, not values, and the parameters must follow the order of
 * the question marks in the finished text. Some lists change their wording or content with the INF
 * switches, which are read while the list is being built.
 */
#include "common/ListCodes.h"
#include "common/InfSwitch.h"

#include "common/Database.h"
#include "common/Sql.h"
#include "store/LotBalances.h"

#include <QLoggingCategory>
#include <QSqlQuery>
#include <limits>

Q_LOGGING_CATEGORY(lcLists, "edokron.lists")

namespace {

using ListCodes::Definition;

// Texts are joined as the system always has: a missing value adds nothing.
QString text(const QString& expression)
{
    // In SQLite joining NULL to a text gives NULL, so without this one empty column would blank
    // the whole label.
    return QStringLiteral("ifnull(%1, '')").arg(expression);
}

// Dates are shown as dd.MM.yyyy in every list.
QString dateText(const QString& expression)
{
    // strftime also gives NULL for a value it cannot read as a date, so such a value shows as an
    // empty text. The marks %d, %m and %Y survive arg(), which replaces only a percent sign
    // followed by a number.
    return QStringLiteral("ifnull(strftime('%d.%m.%Y', %1), '')").arg(expression);
}

// A number as the program shows it: decimal comma, no trailing zeros.
QString numberText(const QString& expression)
{
    // Fifteen significant digits hide the binary tail of a double: 0.1 + 0.2 is shown as 0,3 and
    // not as 0,30000000000000004.
    return QStringLiteral("ifnull(replace(printf('%.15g', %1), '.', ','), '')").arg(expression);
}

// Name, number and recipe number of a dish, joined by blanks.
QString dishLabel(const QString& table = {})
{
    // Without a table the columns stay bare, for queries on one table; a join needs the prefix
    // wherever two tables share a column name. The blanks are joined in even when a part is
    // missing, so a dish with neither number nor recipe number ends in two blanks.
    const QString t = table.isEmpty() ? QString() : table + QLatin1Char('.');
    return QStringLiteral("%1 || ' ' || %2 || ' ' || %3")
        .arg(text(t + QStringLiteral("cname")), text(t + QStringLiteral("number")), text(t + QStringLiteral("numRec")));
}

} // namespace

// Returns an SQL expression for the name of a menu type followed by its season; an empty `table`
// gives bare column names. A null or zero season adds nothing, and ELSE takes 8 along with
// whatever lies outside 0 to 7. The season codes agree with the numbers of fixed list 253, where 1
// is the autumn-winter season and 8 the summer-autumn one, so the two must be changed together.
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

const QString MenuTypeLabel = MenuTypeLabelSql();

// A switch that cannot be read counts as off, so the list is then built in its plain form instead
// of being refused.
bool infSwitch(Database* db, const QString& field)
{
    return InfSwitch(db, field).value_or(false);
}

// The types of eaters in use; with INF.tipAndtip each is shown with the name of its menu type.
Definition eaterTypes(Database* db, const QString& condition = {}, const QVariantList& params = {})
{
    // `condition` is put straight behind the status test, so it has to begin with " AND " and name
    // its columns through the alias te, and its question marks are filled from `params`. The inner
    // join leaves out a type of eaters whose menu type does not exist; the plain form below still
    // lists it.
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

// A count of 3 gives "?,?,?". List 60, which puts this inside IN (...), deals with an empty set
// before it gets here.
QString placeholders(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks.append(QStringLiteral("?"));
    return marks.join(QLatin1Char(','));
}

// Builds the usual query of a key and a text. `from` is more than a table name: it may carry
// joins, a WHERE or a whole subquery, and its question marks are filled from `params` in order.
// All the pieces enter the query text as they are, so they must be SQL written in the program,
// while values chosen by a person belong in `params`.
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
    // withClause is given `params` to fill for its own part of the query. The SELECT added below
    // holds no question mark, so the parameters go on unchanged; a condition added there would
    // have to append its value after them.
    LotBalanceOptions options;
    options.date = f.today;
    options.existingStoresOnly = true;
    QVariantList params;
    QString sql = LotBalances::withClause(options, params);
    // A lot with a non-zero `opening` shows its date and a dash. Any other shows the number of its
    // receipt, or, when the receipt is absent or has no number, the lot's own id in brackets: lot
    // 17 then reads "№б/н (17)", which keeps such lots apart in the list.
    const QString label
        = QStringLiteral("%1 || CASE WHEN b.opening <> 0 THEN '-' ELSE '  №' || CASE WHEN r.\"№docum\" IS NULL OR "
                         "r.\"№docum\" = '' THEN 'б/н (' || s.id || ')' ELSE r.\"№docum\" END END")
              .arg(dateText(QStringLiteral("b.lot_date")));
    // The LEFT JOIN keeps lots without a receipt, while a lot whose product or unit row is gone
    // drops out through the inner joins. The balance is rounded to three decimals for display
    // only. The currency comes from the first valuta row with a non-zero status, so it is the same
    // for all lots and empty when there is no such row.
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

// Tells which codes are answered by fixedItems without a list query. Both switches have to name
// the same codes: one found only here would give an empty list, and one found only in fixedItems
// would never be reached, because ListItems asks this function first.
bool isFixedList(int kind)
{
    switch (kind) {
    case 5:
    case 16:
    case 20:
    case 25:
    case 29:
    case 32:
    case 40:
    case 44:
    case 101:
    case 102:
    case 103:
    case 250:
    case 251:
    case 252:
    case 253:
    case 254:
    case 255:
        return true;
    default:
        return false;
    }
}

// Both ends of the range belong to it. The four codes refused at the end lie within the range but
// have no case in GetListDefinition. That function asks here first, so a query added there for one
// of them stays out of reach until the code is let through here as well.
bool hasQuery(int kind)
{
    if (kind < FirstDatabaseList || kind > LastDatabaseList || isFixedList(kind))
        return false;
    return kind != 31 && kind != 47 && kind != 48 && kind != 50;
}

// Chooses the query of a list but does not run it; `db` serves here only to read switches. The key
// must be the first column and the text the second, since ListItems reads them by position.
// Ordering by an id after the name gives rows with equal names a fixed order. NAMES is not one of
// SQLite's built-in collations, so the connection must have it registered or the queries that use
// it fail.
std::optional<Definition> GetListDefinition(Database* db, int kind, const ListFilters& f, const ListArguments& a)
{
    if (!hasQuery(kind))
        return std::nullopt;
    const QString id = QStringLiteral("id");
    switch (kind) {
    case 0:
        return simple(
            id, QStringLiteral("tname"), QStringLiteral("type_meal"), QStringLiteral("tname COLLATE NAMES, id"));
    case 1:
    case 18:
        return eaterTypes(db);
    case 2:
        return simple(
            id, QStringLiteral("pname"), QStringLiteral("product_group"), QStringLiteral("pname COLLATE NAMES, id"));
    case 3:
        return simple(id, QStringLiteral("ename"), QStringLiteral("ed_izmer"), id);
    case 4:
        return simple(
            id, QStringLiteral("cname"), QStringLiteral("type_culinary"), QStringLiteral("cname COLLATE NAMES, id"));
    case 6:
        return simple(
            id, QStringLiteral("sname"), QStringLiteral("supplier"), QStringLiteral("sname COLLATE NAMES, id"));
    case 7:
        return simple(
            id, QStringLiteral("pname"), QStringLiteral("products"), QStringLiteral("pname COLLATE NAMES, id"));
    case 8:
        // The IN test lists a product once however many lots it has; a join to storage would
        // repeat it for each lot.
        return simple(QStringLiteral("p.id"), QStringLiteral("p.pname"),
            QStringLiteral("products p WHERE p.id IN (SELECT id_product FROM storage)"),
            QStringLiteral("p.pname COLLATE NAMES, p.id"));
    case 9:
        return simple(id, QStringLiteral("ename"), QStringLiteral("eating"), id);
    case 10:
        return simple(
            id, dishLabel(), QStringLiteral("card_recipes"), QStringLiteral("cname COLLATE NAMES, id_type_meal, id"));
    case 11:
        return simple(
            id, QStringLiteral("dname"), QStringLiteral("days WHERE id_type_menu = ?"), id, { f.ChosenMenuType });
    case 12:
        // The group name itself serves as the key. ListItems turns a key that is no number into
        // its leading digits, so a name such as "7-11 лет" carries 7 and a name without leading
        // digits carries 0.
        return simple(QStringLiteral("gname"), QStringLiteral("gname"),
            QStringLiteral("(SELECT DISTINCT gname FROM norms)"), QStringLiteral("gname COLLATE NAMES"));
    case 13:
        return simple(id, QStringLiteral("dname"), QStringLiteral("days WHERE id_type_menu = ?"), id, { a.param });
    case 14:
        // Every group whose name holds "витамин" counts, should there be several.
        return Definition {
            QStringLiteral("SELECT item_key, item_text FROM (SELECT 0 AS part, id AS item_key, shname AS item_text "
                           "FROM vitamin UNION ALL SELECT 1, id, pname FROM products WHERE id_product_group IN "
                           "(SELECT id FROM product_group WHERE pname LIKE '%витамин%')) ORDER BY part, item_key"),
            {}
        };
    case 15:
        // The balance is counted up to this date, so there is no query without it. ListItems makes
        // the same test earlier, to report a failure where nullopt from here would pass for an
        // empty list.
        if (!f.today.isValid())
            return std::nullopt;
        return stockLots(f);
    case 17:
        // The LEFT JOIN keeps an order whose supplier is missing; its name is then simply left
        // empty in the text.
        return simple(QStringLiteral("o.id"),
            QStringLiteral("%1 || ' ' || %2 || '  №' || %3")
                .arg(dateText(QStringLiteral("o.odate")), text(QStringLiteral("s.sname")),
                    text(QStringLiteral("o.\"№docum\""))),
            QStringLiteral("orders o LEFT JOIN supplier s ON o.id_supplier = s.id "
                           "WHERE o.status <> 0 AND o.status1 = 0"),
            QStringLiteral("o.id"));
    case 19:
        return simple(id, MenuTypeLabel, QStringLiteral("type_menu"), QStringLiteral("tname COLLATE NAMES, id"));
    case 21:
        return simple(id, dishLabel(), QStringLiteral("card_recipes WHERE id_type_meal = ?"),
            QStringLiteral("cname COLLATE NAMES, id"), { f.ComboFilterValue });
    case 22:
        return eaterTypes(db, QStringLiteral(" AND te.id_type_menu = ?"), { f.DependentListFilter });
    case 23:
        // Offers the lines of one dish without its variant and comment lines. Line RecordId is
        // left out too, except in copy mode, where no line is excluded. List 46 differs on both
        // points: it always leaves out RecordId and keeps the variant and comment lines.
        return recipeLines(f.PresetRecipeRow, f.CopyMode ? std::nullopt : std::optional<qint64>(f.RecordId), true);
    case 24:
        // The key is the constant 0, so the item brings the comment text of one recipe line and no
        // id.
        return simple(
            QStringLiteral("0"), QStringLiteral("comment"), QStringLiteral("recipes WHERE id = ?"), {}, { f.RecordId });
    case 26:
        return simple(
            QStringLiteral("IDSS"), QStringLiteral("name"), QStringLiteral("storages"), QStringLiteral("IDSS"));
    case 27:
        return simple(id, MenuTypeLabel, QStringLiteral("type_menu WHERE status = ?"),
            QStringLiteral("tname COLLATE NAMES, id"), { f.CopyMenuTypeStatus });
    case 28:
    case 34:
        return simple(id, dishLabel(), QStringLiteral("card_recipes"), QStringLiteral("cname COLLATE NAMES, id"));
    case 30:
        return simple(QStringLiteral("IDNT"), QStringLiteral("namePole"),
            QStringLiteral("nametable WHERE nomTable = ?"), QStringLiteral("IDNT"), { f.SearchTableIndex });
    case 33:
        return simple(id, MenuTypeLabel, QStringLiteral("type_menu WHERE status_diet <> 0"), id);
    case 35:
        return simple(QStringLiteral("ca.id"), dishLabel(QStringLiteral("ca")),
            QStringLiteral("card_recipes ca JOIN complect com ON ca.id = com.id_card_recipes "
                           "WHERE com.id_type_menu = ?"),
            QStringLiteral("ca.cname COLLATE NAMES, ca.id"), { f.DependentListFilter });
    case 36:
        return simple(QStringLiteral("ca.id"), dishLabel(QStringLiteral("ca")),
            QStringLiteral("card_recipes ca JOIN complect com ON ca.id = com.id_card_recipes "
                           "WHERE com.id_type_menu = ? AND ca.id_type_meal = ?"),
            QStringLiteral("ca.cname COLLATE NAMES, ca.id"), { f.DependentListFilter, f.ComboFilterValue });
    case 37:
        return simple(id, dishLabel(), QStringLiteral("card_recipes WHERE id_type_meal = ?"),
            QStringLiteral("cname COLLATE NAMES, id"), { f.CopyDishCategory });
    case 38:
        return simple(id, QStringLiteral("namesh"), QStringLiteral("receptur"), id);
    case 39:
        // Sorted by the stored date and not by the text shown: texts that begin with the day would
        // put the 2nd of any month before the 3rd of an earlier one.
        return simple(id,
            QStringLiteral("'№' || %1 || ' от ' || %2")
                .arg(text(QStringLiteral("nom")), dateText(QStringLiteral("ddate"))),
            QStringLiteral("day_menu"), QStringLiteral("ddate, id"));
    case 41: {
        // The two fixed choices come first (ids -1 and 0); they are offered only while there are types of eaters.
        const QString eater = infSwitch(db, QStringLiteral("tipAndtip"))
            ? QStringLiteral("SELECT DISTINCT te.id, %1 || '. ' || %2 FROM type_eating te "
                             "JOIN type_menu tm ON tm.id = te.id_type_menu "
                             "JOIN menutr_point1 mp ON mp.id_type_eating = te.id WHERE mp.IDM1 = ?")
                  .arg(text(QStringLiteral("te.shname")), text(QStringLiteral("tm.tname")))
            : QStringLiteral("SELECT DISTINCT te.id, te.shname FROM type_eating te "
                             "JOIN menutr_point1 mp ON mp.id_type_eating = te.id WHERE mp.IDM1 = ?");
        // The two constant rows are selected once per row of type_eating, and UNION, unlike UNION
        // ALL, folds the copies into one. The only question mark stands in the part put in for %1,
        // in either form of it, hence the single parameter.
        return Definition {
            QStringLiteral("SELECT item_key, item_text FROM ("
                           "SELECT -1 AS item_key, 'Все довольствующиеся' AS item_text FROM type_eating "
                           "UNION SELECT 0, 'По типам довольствующихся' FROM type_eating UNION %1) ORDER BY item_key")
                .arg(eater),
            { a.extraId }
        };
    }
    case 42:
        // Sorting by status first puts the drafts, whose status is 0, ahead of menus with a
        // positive status.
        return simple(QStringLiteral("mr.IDM"),
            QStringLiteral("%1 || ' (' || CASE WHEN mr.status = 0 THEN 'Черновик' ELSE 'Утверждено' END || ')'")
                .arg(dateText(QStringLiteral("mr.date"))),
            QStringLiteral("menutr mr JOIN menutm mt ON mr.IDM = mt.IDM WHERE mt.ID_day_menu = ?"),
            QStringLiteral("mr.status, mr.IDM"), { f.CurrentDayMenuId });
    case 43:
        return simple(QStringLiteral("r.id_product_replace"), QStringLiteral("p.pname"),
            QStringLiteral("products p JOIN replace r ON p.id = r.id_product WHERE p.id = ?"), QStringLiteral("r.id"),
            { f.ReplacedProductLine });
    case 45:
        return simple(id, dishLabel(), QStringLiteral("card_recipes WHERE id_type_meal = ? AND id <> ?"),
            QStringLiteral("cname COLLATE NAMES, id"), { f.CopyDishCategory, f.CopySourceDish });
    case 46:
        return recipeLines(f.PresetRecipeRow, f.RecordId, false);
    case 49:
        return simple(id, QStringLiteral("pname"), QStringLiteral("products WHERE id <> ?"),
            QStringLiteral("pname COLLATE NAMES, id"), { a.param });
    case 51:
        return simple(
            id, QStringLiteral("shname"), QStringLiteral("type_eating WHERE id <> ? AND status <> 0"), id, { a.param });
    case 52:
        // A dish meets one output row per type of eaters, so DISTINCT is needed to list it once.
        // id_type_meal is selected inside only so that the outer ORDER BY can use it; it belongs
        // to the dish, so it does not bring the copies back.
        return simple(QStringLiteral("id"), QStringLiteral("card_name"),
            QStringLiteral("(SELECT DISTINCT c.id, %1 AS card_name, c.id_type_meal FROM card_recipes c "
                           "JOIN output o ON c.id = o.id_card_recipe JOIN type_eating te ON o.id_type_eating = te.id "
                           "WHERE te.id_type_menu = ?)")
                .arg(dishLabel(QStringLiteral("c"))),
            QStringLiteral("card_name COLLATE NAMES, id_type_meal, id"), { a.param });
    case 53:
        // The category's question mark stands before the one for the menu type, and the parameters
        // are given in that order. Both are plain ids, so swapping them would raise no error and
        // just list the wrong dishes.
        return simple(QStringLiteral("id"), QStringLiteral("card_name"),
            QStringLiteral("(SELECT DISTINCT c.id, %1 AS card_name FROM card_recipes c "
                           "JOIN output o ON c.id = o.id_card_recipe JOIN type_eating te ON o.id_type_eating = te.id "
                           "WHERE c.id_type_meal = ? AND te.id_type_menu = ?)")
                .arg(dishLabel(QStringLiteral("c"))),
            QStringLiteral("card_name COLLATE NAMES, id"), { f.ComboFilterValue, a.param });
    case 54:
        return simple(QStringLiteral("id"), QStringLiteral("tname"),
            QStringLiteral("(SELECT DISTINCT tm.tname, tm.id FROM type_meal tm "
                           "JOIN card_recipes c ON c.id_type_meal = tm.id JOIN output o ON c.id = o.id_card_recipe "
                           "JOIN type_eating te ON o.id_type_eating = te.id WHERE te.id_type_menu = ?)"),
            QStringLiteral("tname COLLATE NAMES, id"), { a.param });
    case 55:
        return simple(id, QStringLiteral("dname"), QStringLiteral("days WHERE id_type_menu = ? AND id <> ?"), id,
            { f.ChosenMenuType, a.param });
    case 56:
        return simple(
            QStringLiteral("idzhir"), QStringLiteral("naim"), QStringLiteral("vidzhir"), QStringLiteral("idzhir"));
    case 57:
        return simple(
            QStringLiteral("idzhar"), QStringLiteral("naim"), QStringLiteral("tipzhar"), QStringLiteral("idzhar"));
    case 58:
        return simple(QStringLiteral("idRoom"), QStringLiteral("Name"), QStringLiteral("ROOM"),
            QStringLiteral("Name COLLATE NAMES, idRoom"));
    case 59:
        return simple(QStringLiteral("idObor"), QStringLiteral("Naim"), QStringLiteral("OBORUDOV"),
            QStringLiteral("Naim COLLATE NAMES, idObor"));
    case 60: {
        // No menu types chosen means no restriction, so the list falls back to the one of codes 1
        // and 18. With two chosen the condition reads IN (?,?), and their ids are bound in the
        // order in which they were added.
        if (a.menuTypes.isEmpty())
            return eaterTypes(db);
        QVariantList params;
        for (qint64 menuType : a.menuTypes)
            params << menuType;
        return eaterTypes(
            db, QStringLiteral(" AND te.id_type_menu IN (%1)").arg(placeholders(a.menuTypes.size())), params);
    }
    case 61:
        return simple(id, MenuTypeLabel, QStringLiteral("type_menu WHERE status = ? AND id <> ?"),
            QStringLiteral("tname COLLATE NAMES, id"), { f.CopyMenuTypeStatus, f.LastMenuTypeId });
    case 62:
        return simple(
            QStringLiteral("ido"), QStringLiteral("naim"), QStringLiteral("otdelenia"), QStringLiteral("ido"));
    default:
        return std::nullopt;
    }
}

} // namespace ListCodes

namespace {

// The number of an item is its place counted from `first`. A text inserted in the middle would
// therefore shift the numbers of all that follow and change the meaning of any number kept from
// the list; new texts belong at the end.
QList<ListItem> numbered(const QStringList& texts, int first = 0)
{
    QList<ListItem> items;
    for (const QString& t : texts)
        items.append({ t, first++ });
    return items;
}

// The database is needed only for the switches of lists 20, 252 and 254. With none open these
// switches count as off, so a fixed list can still be shown.
QList<ListItem> fixedItems(Database* db, int kind)
{
    switch (kind) {
    case 5:
        return numbered({ QStringLiteral("час."), QStringLiteral("сут."), QStringLiteral("нед."),
                            QStringLiteral("мес."), QStringLiteral("г.") },
            1);
    case 16:
        return numbered(
            { QStringLiteral("Администратор"), QStringLiteral("Оператор"), QStringLiteral("Пользователь") });
    case 20: {
        // The first item carries 1 whether or not the second is offered, so the switch does not
        // change its meaning.
        QList<ListItem> items { { QStringLiteral("категориям блюд"), 1 } };
        if (infSwitch(db, QStringLiteral("eatings")))
            items.append({ QStringLiteral("приемам пищи"), 2 });
        return items;
    }
    case 25:
        return numbered({ QStringLiteral("целых (1)"), QStringLiteral("десятых (1,5)"), QStringLiteral("сотых (1,55)"),
                            QStringLiteral("тысячных (1,555)") },
            1);
    case 29:
        return numbered({ QStringLiteral("Вперед"), QStringLiteral("Назад") });
    case 32:
        return { { QStringLiteral("Основная"), 1 } };
    case 40:
        return numbered({ QStringLiteral("Все"), QStringLiteral("Недостаток"), QStringLiteral("В достатке") });
    case 44:
        return numbered({ QStringLiteral("По приемам пищи"), QStringLiteral("По категориям блюд") });
    case 101:
        // The numbers are written out because they do not follow the order shown: the first form
        // carries 1 and the second 0. Moving a line is harmless, renumbering one is not.
        return { { QStringLiteral("Меню-требование №299"), 1 }, { QStringLiteral("Меню-требование №299-мех"), 0 },
            { QStringLiteral("Меню-требование по ОКУД 0504202"), 2 }, { QStringLiteral("Требование №45-МЗ"), 3 } };
    case 102: {
        QStringList days;
        for (int d = 1; d <= 31; ++d)
            days.append(QString::number(d));
        return numbered(days, 1);
    }
    case 103:
        // Months count from 0, so January is 0 and December 11, while the days of list 102 count
        // from 1.
        return numbered({ QStringLiteral("Январь"), QStringLiteral("Февраль"), QStringLiteral("Март"),
            QStringLiteral("Апрель"), QStringLiteral("Май"), QStringLiteral("Июнь"), QStringLiteral("Июль"),
            QStringLiteral("Август"), QStringLiteral("Сентябрь"), QStringLiteral("Октябрь"), QStringLiteral("Ноябрь"),
            QStringLiteral("Декабрь") });
    case 250:
        // The numbers begin at 3, so an item's place in the list cannot stand in for its number.
        return { { QStringLiteral("СанПиН 2.3/2.4.3590-20"), 3 },
            { QStringLiteral("СанПиН 2.3/2.4.3590-20 (ред. 23г)"), 4 } };
    case 251:
        return numbered({ QStringLiteral("Детский сад"), QStringLiteral("Школа") });
    case 252:
        // The data is the position, so a stored choice means a different method with the store off.
        if (infSwitch(db, QStringLiteral("VestSkl")))
            return numbered({ QStringLiteral("По последней поставке"), QStringLiteral("По плановой цене продуктов"),
                QStringLiteral("По плановой цене тех.карт") });
        // The planned price of products is number 0 here but 1 in the longer list above. List 254
        // shifts in the same way, so a number from either list can be read only together with the
        // VestSkl switch.
        return numbered({ QStringLiteral("По плановой цене продуктов"), QStringLiteral("По плановой цене тех.карт") });
    case 253:
        return numbered({ QStringLiteral("Осенне-зимний"), QStringLiteral("Весенне-летний"), QStringLiteral("Весенний"),
                            QStringLiteral("Летний"), QStringLiteral("Зимний"), QStringLiteral("Осенний"),
                            QStringLiteral("Зимне-весенний"), QStringLiteral("Летне-осенний") },
            1);
    case 254:
        if (infSwitch(db, QStringLiteral("VestSkl")))
            return numbered({ QStringLiteral("По последней поставке"), QStringLiteral("По плановой цене продуктов") });
        return numbered({ QStringLiteral("По плановой цене продуктов") });
    case 255:
        return numbered({ QStringLiteral("Брутто"), QStringLiteral("Нетто"), QStringLiteral("Брутто/Нетто") });
    default:
        return {};
    }
}

} // namespace

// Takes blanks, one optional sign and then digits, and ignores whatever follows: " -12abc" gives
// -12. A text without digits in that place gives 0, which cannot be told from a real zero.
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
        // Stops before the next digit could overflow. The limit comes to 922337203685477579, and
        // ten times that plus 9 is 9223372036854775799, still below the largest qint64. For a
        // longer run the digits read so far are returned and the rest is ignored. The value is
        // never negative here, so changing its sign at the end cannot overflow either.
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            break;
        value = value * 10 + (text[i].unicode() - u'0');
    }
    return negative ? -value : value;
}

// Fixed lists are answered first, as they can do without a database. `failed` is set when a list
// that has a query could not be read; a code that is neither fixed nor has a query gives an empty
// list without it, so callers can tell "nothing there" from "could not look".
ListResult ListItems(Database* db, int kind, const ListFilters& filters, const ListArguments& arguments)
{
    ListResult result;
    if (ListCodes::isFixedList(kind)) {
        result.items = fixedItems(db, kind);
        return result;
    }
    // Added ahead of the query so that it stands first. It does not count towards MaxRows, and it
    // stays in the result even when the query then fails.
    if (kind == ListCodes::Stores && filters.MenuReqLoading)
        result.items.append({ QStringLiteral("Все склады"), 0 });
    if (kind == ListCodes::StockLots && !filters.today.isValid()) {
        qCWarning(lcLists) << "the stock-lot list asked without today's date";
        result.failed = true;
        return result;
    }
    // Asked before the test for a database, so that an unknown code ends as an empty list and only
    // a list that really needs a query is reported as failed without one.
    const auto definition = ListCodes::GetListDefinition(db, kind, filters, arguments);
    if (!definition)
        return result;
    if (!db) {
        qCWarning(lcLists) << "list" << kind << "asked with no open database";
        result.failed = true;
        return result;
    }
    auto q = Sql::select(*db, definition->sql, definition->params);
    if (!q) {
        result.failed = true;
        return result;
    }
    int rows = 0;
    // The count is tested before next(), so no row is fetched beyond the limit.
    while (rows < ListCodes::MaxRows && q->next()) {
        const QVariant key = q->value(0);
        bool isNumber = false;
        // Ids convert directly. A key that is text, as in list 12, makes the conversion fail and
        // goes through LeadingNumber, so the item still gets a number.
        qint64 data = key.toLongLong(&isNumber);
        if (!isNumber)
            data = LeadingNumber(key.toString());
        result.items.append({ q->value(1).toString(), data });
        ++rows;
    }
    return result;
}
