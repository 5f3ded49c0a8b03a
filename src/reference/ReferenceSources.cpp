/*
 * Builds the SQLite text and the bound values for the main list of a window state. MainListQuery
 * picks the case, and a small helper pairs the text with its parameters: plain for lists read
 * whole, filtered for lists that need a chosen key, period for lists bounded by two dates. Other
 * helpers turn a field name into an SQL fragment, which QString::arg puts into the text before
 * anything is bound. Result columns are matched to the layout by name, so an alias must stay equal
 * to the layout's field, and question marks must keep the order of the bound values.
 */
#include "reference/ReferenceSources.h"

#include "sql/ListCodes.h"
#include "sql/Sql.h"

namespace {

// "Да", "Нет" or nothing for a stored boolean.
QString yesNo(const QString& field)
{
    // Null stays blank instead of becoming "Нет", so an unset flag can be told from a stored 0.
    // Any other number, such as 1 or -1, gives "Да".
    return QStringLiteral("CASE WHEN %1 IS NULL THEN '' WHEN %1 <> 0 THEN 'Да' ELSE 'Нет' END").arg(field);
}

// A date column compared by its date part with a bound date.
QString inPeriod(const QString& field)
{
    // Cutting the field to ten characters drops a time stored behind the date. Without that, a row
    // of 18:20 on the last day would sort after the bound end date and fall out of the period.
    // BETWEEN includes both ends and compares text here, which needs the year-first form. The
    // fragment brings two question marks, start before end.
    return QStringLiteral("substr(%1, 1, 10) BETWEEN ? AND ?").arg(field);
}

// Hours and minutes of a stored time, "H:mm"; empty without a time.
QString hoursMinutes(const QString& field)
{
    // The cast to INTEGER drops the leading zero of the hours while the minutes keep theirs, so
    // 08:05:00 becomes 8:05. The %H and %M pass through arg() untouched, because a place marker
    // needs a digit after the percent sign.
    return QStringLiteral(
        "CASE WHEN %1 IS NULL OR %1 = '' THEN '' ELSE CAST(CAST(strftime('%H', %1) AS INTEGER) AS TEXT) "
        "|| ':' || strftime('%M', %1) END")
        .arg(field);
}

// The date and time of a document as one text.
QString dateTime(const QString& date, const QString& time)
{
    // The last eight characters are the HH:mm:ss part, whether or not the time field has a date in
    // front of it. A null time turns into an empty text and rtrim removes the blank left behind
    // the date. A null date makes the whole text null, as joining with null does in SQL.
    return QStringLiteral("rtrim(substr(%1, 1, 10) || ' ' || ifnull(substr(%2, -8), ''))").arg(date, time);
}

// Stored -1 means carried out and 0 a draft; null or another number gives an empty text. The word
// for -1 differs by document and goes between SQL quotes as it stands, so it must contain no
// apostrophe.
QString documentStatus(const QString& field, const QString& done)
{
    return QStringLiteral("CASE %1 WHEN -1 THEN '%2' WHEN 0 THEN 'Черновик' ELSE '' END").arg(field, done);
}

// The two dates go behind the values in `before`, so they belong to the last two question marks of
// the text. `before` is a copy and serves texts that need values ahead of those, such as the first
// half of a UNION.
ListQuery period(const QString& sql, const FilterState& f, QVariantList before = {})
{
    before << Sql::dateValue(f.from) << Sql::dateValue(f.to);
    return { sql, before };
}

// The text must have exactly one question mark, which takes the key. Without a chosen key there is
// no query at all, which the caller can tell apart from a query that finds no rows.
std::optional<ListQuery> filtered(const QString& sql, const FilterState& f)
{
    if (!f.key)
        return std::nullopt;
    return ListQuery { sql, { *f.key } };
}

// For texts without a question mark; the filter state has no effect on these lists.
ListQuery plain(const QString& sql)
{
    return { sql, {} };
}

// The four document journals share the period filter and the status wording but differ in tables
// and column names. The arg() overload with several texts replaces all markers in one pass, so the
// inserted fragments are not searched for markers again.
ListQuery journal(WindowState code, const FilterState& f)
{
    switch (code) {
    case WindowState::Expenses:
        return period(QStringLiteral("SELECT %1 AS ddatetime, %2 AS stat, \"sum\" AS summ, \"№docum\" AS docum, "
                                     "comment, id FROM expence_docum WHERE %3")
                          .arg(dateTime(QStringLiteral("ddate"), QStringLiteral("dtime")),
                              documentStatus(QStringLiteral("status"), QStringLiteral("Выполнен")),
                              inPeriod(QStringLiteral("ddate"))),
            f);
    // The supplier is joined with LEFT JOIN so that a receipt without one stays in the journal
    // with an empty name. Both tables are in scope, so the fields passed to the fragments carry
    // the r. prefix.
    case WindowState::Receipts:
        return period(QStringLiteral("SELECT %1 AS rdatetime, %2 AS stat, r.\"sum\" AS summ, r.\"№docum\" AS docum, "
                                     "s.sname, r.nomerNaklText, r.comment, r.id FROM receipt r "
                                     "LEFT JOIN supplier s ON s.id = r.id_supplier WHERE %3")
                          .arg(dateTime(QStringLiteral("r.rdate"), QStringLiteral("r.rtime")),
                              documentStatus(QStringLiteral("r.status"), QStringLiteral("Выполнен")),
                              inPeriod(QStringLiteral("r.rdate"))),
            f);
    case WindowState::WriteOffs:
        return period(QStringLiteral("SELECT %1 AS wdatetime, %2 AS stat, \"sum\" AS summ, \"№docum\" AS docum, "
                                     "comment, id FROM spisanie WHERE %3")
                          .arg(dateTime(QStringLiteral("wdate"), QStringLiteral("wtime")),
                              documentStatus(QStringLiteral("status"), QStringLiteral("Выполнено")),
                              inPeriod(QStringLiteral("wdate"))),
            f);
    // Takes Orders, the one remaining code that MainListQuery sends here. A new journal needs its
    // own case above, or it would silently show the orders.
    default: // 28
        return period(QStringLiteral(
                          "SELECT %1 AS stat, CASE o.status1 WHEN -1 THEN 'Да' WHEN 0 THEN 'Нет' ELSE '' END AS stat1, "
                          "o.odate, o.\"№docum\" AS docum, o.\"sum\" AS summ, s.sname, o.comment, "
                          "o.id FROM orders o LEFT JOIN supplier s ON s.id = o.id_supplier WHERE %2")
                          .arg(documentStatus(QStringLiteral("o.status"), QStringLiteral("Утвержден")),
                              inPeriod(QStringLiteral("o.odate"))),
            f);
    }
}

// Shared tail of the dish card lists. It starts at FROM, so each column list put before it must
// end with a blank and may use the aliases c, tc and r. The question mark takes the dish category.
// Both joins are inner, so a card without a matching culinary kind or recipe collection does not
// appear.
const QString DishCards = QStringLiteral(
    "FROM card_recipes c JOIN type_culinary tc ON tc.id = c.id_type_culinary JOIN receptur r ON r.id = c.id_receptur "
    "WHERE c.id_type_meal = ? ORDER BY c.id");

} // namespace

QString NumberTextSql(const QString& e)
{
    // A whole value equals its integer cast and is printed through it, so 5.0 gives 5, while 2.5
    // differs from 2 and is printed as 2.5. Null fails the comparison and stays null. The outer
    // parentheses let callers join the result with || or place it inside another CASE.
    return QStringLiteral(
        "(CASE WHEN %1 = CAST(%1 AS INTEGER) THEN CAST(CAST(%1 AS INTEGER) AS TEXT) ELSE CAST(%1 AS TEXT) END)")
        .arg(e);
}

// An empty result has two meanings that the caller cannot tell apart here: the filter has no key
// yet, or the code has no query in this switch.
std::optional<ListQuery> MainListQuery(WindowState code, const FilterState& f, bool tipAndtip)
{
    switch (code) {
    case WindowState::DishCategories:
        return plain(QStringLiteral("SELECT tname, id FROM type_meal"));
    case WindowState::CulinaryKinds:
        return plain(QStringLiteral("SELECT cname, id FROM type_culinary"));
    case WindowState::Dishes:
        return filtered(
            QStringLiteral("SELECT c.number, c.numrec, c.cname, tc.cname AS tcname, c.cost, r.namesh, c.id ")
                + DishCards,
            f);
    case WindowState::EaterTypes:
        // NAMES is not one of SQLite's built-in collations, so it has to be registered on the
        // connection before this or any other query that sorts by it can run.
        return plain(QStringLiteral("SELECT t.ename, t.shname, t.kod, %1 AS Pess, %2 AS ttname, %3 AS stat, t.id "
                                    "FROM type_eating t JOIN type_menu tm ON tm.id = t.id_type_menu "
                                    "ORDER BY t.ename COLLATE NAMES")
                         .arg(yesNo(QStringLiteral("t.Pes")), MenuTypeLabelSql(QStringLiteral("tm")),
                             yesNo(QStringLiteral("t.status"))));
    case WindowState::Recipes:
    case WindowState::Outputs:
        return filtered(QStringLiteral("SELECT c.number, c.numrec, c.cname, r.namesh, c.id ") + DishCards, f);
    case WindowState::Meals:
        return plain(QStringLiteral("SELECT ename, %1 AS time1, id FROM eating ORDER BY id")
                         .arg(hoursMinutes(QStringLiteral("time"))));
    // Sorting uses the trimmed name too, so groups that differ only in outer blanks stay together.
    // Eater types whose status is 0 or null drop out, even when their key is the chosen one.
    case WindowState::Norms:
        // Group names are shown trimmed; the stored rows are left as they are.
        return filtered(
            QStringLiteral("SELECT trim(n.gname) AS gname, p.pname, n.norm, n.id FROM norms n "
                           "JOIN products p ON p.id = n.id_product JOIN type_eating t ON t.id = n.id_type_eating "
                           "WHERE t.status <> 0 AND t.id = ? ORDER BY trim(n.gname) COLLATE NAMES, "
                           "p.pname COLLATE NAMES"),
            f);
    case WindowState::ProductGroups:
        return plain(QStringLiteral("SELECT pname, id FROM product_group"));
    case WindowState::DayMenus:
        return period(
            QStringLiteral("SELECT %1 AS ttname, CASE WHEN t.status = 1 THEN 'по категориям блюд' ELSE "
                           "'по приемам пищи' END AS st, dm.ddate, dm.comment, dm.id, ifnull(dm.\"sum\", 0) AS "
                           "\"sum\", CASE WHEN dm.status = -1 THEN 'Выполнен расход' ELSE 'Не выполнен расход' END "
                           "AS stat, dm.nom, dm.idd_tm FROM type_menu t JOIN day_menu dm ON t.id = dm.id_type_menu "
                           "WHERE %2")
                .arg(MenuTypeLabelSql(QStringLiteral("t")), inPeriod(QStringLiteral("dm.ddate"))),
            f);
    // The storage time joins a number and a unit picked by time_period: 36 with period 1 reads "36
    // час.". An unknown period leaves the number alone, and a null number leaves a blank before
    // the unit.
    case WindowState::Products:
        return filtered(
            QStringLiteral("SELECT p.pname, e.ename, p.schif, p.protein, p.fat, p.carbohyd, p.calories, "
                           "ifnull(p.time_storage, '') || ' ' || CASE p.time_period WHEN 1 THEN 'час.' WHEN 2 "
                           "THEN 'сут.' WHEN 3 THEN 'нед.' WHEN 4 THEN 'мес.' WHEN 5 THEN 'г.' ELSE '' END AS "
                           "t_storage, CASE p.rule_okr WHEN 1 THEN 'целых (1)' WHEN 2 THEN 'десятых (1,5)' WHEN 3 "
                           "THEN 'сотых (1,55)' WHEN 4 THEN 'тысячных (1,555)' ELSE '' END AS rul, p.procNe, "
                           "p.plpris, p.P_NDS, p.id FROM products p JOIN ed_izmer e ON p.id_ed_izmer = e.id "
                           "WHERE p.id_product_group = ? ORDER BY p.pname COLLATE NAMES"),
            f);
    case WindowState::Vitamins:
        return plain(
            QStringLiteral("SELECT vname, shname, CASE WHEN ifnull(ispCard, 0) <> 0 THEN 'Да' ELSE 'Нет' END AS s, "
                           "id FROM vitamin"));
    // Both windows list the products of the chosen group, so one query serves them.
    case WindowState::VitaminContents:
    case WindowState::Substitutions:
        return filtered(
            QStringLiteral("SELECT pname, id FROM products WHERE id_product_group = ? ORDER BY pname COLLATE NAMES"),
            f);
    case WindowState::VitaminJournal: {
        // Template for one half of the journal: %4 is the joined table, which must be given the
        // alias x, and %5 the value of pro that selects its rows. Each half contains its own pair
        // of question marks.
        const QString part = QStringLiteral(
            "SELECT vr.vdate, %1 AS shname, c.cname, vr.quantity_eatings, vr.quantity_vita, vr.qv, %2 AS time11, "
            "%3 AS time22, vr.notes, vr.id FROM vitamin_report vr JOIN card_recipes c ON c.id = vr.id_cards_recipes "
            "JOIN %4 ON x.id = vr.id_vitamin WHERE vr.pro = %5 AND %6");
        const QString t1 = hoursMinutes(QStringLiteral("vr.time1"));
        const QString t2 = hoursMinutes(QStringLiteral("vr.time2"));
        const QString when = inPeriod(QStringLiteral("vr.vdate"));
        // A journal row names a vitamin (pro 0) or a product (pro -1).
        return period(
            part.arg(QStringLiteral("x.shname"), t1, t2, QStringLiteral("vitamin x"), QStringLiteral("0"), when)
                + QStringLiteral(" UNION ALL ")
                + part.arg(QStringLiteral("x.pname"), t1, t2, QStringLiteral("products x"), QStringLiteral("-1"), when),
            f, { Sql::dateValue(f.from), Sql::dateValue(f.to) });
    }
    case WindowState::Expenses:
    case WindowState::Receipts:
    case WindowState::WriteOffs:
    case WindowState::Orders:
        return journal(code, f);
    case WindowState::Suppliers:
        return plain(QStringLiteral("SELECT sname, contact, phone, address, director, notes, id FROM supplier"));
    case WindowState::Units:
        return plain(QStringLiteral("SELECT ename, koef, id FROM ed_izmer"));
    case WindowState::PlannedDays:
        return filtered(QStringLiteral("SELECT dname, id FROM days WHERE id_type_menu = ?"), f);
    // The key c.id stands in the middle here. That does no harm, since values are found by field
    // name and not by position.
    case WindowState::TechCards:
        return filtered(
            QStringLiteral("SELECT c.number, c.numrec, c.cname, r.namesh, c.description, tc.cname AS tcname, c.id, "
                           "c.fat, c.protein, c.carbohyd, c.calories, c.cost, c.pr_fat, c.pr_carbohyd, c.pr_call, "
                           "c.pr_protein, c.orgOc ")
                + DishCards,
            f);
    case WindowState::MenuTypes:
        return plain(
            QStringLiteral("SELECT %1 AS ttname, CASE WHEN status = 1 THEN 'по категориям блюд' ELSE 'по приемам пищи' "
                           "END AS st, CASE WHEN status_diet = -1 THEN 'Да' ELSE 'Нет' END AS st1, sumdolpotr, id "
                           "FROM type_menu")
                .arg(MenuTypeLabelSql()));
    case WindowState::Users:
        // The password hash is never read into a list.
        return plain(
            QStringLiteral("SELECT NAIM, CASE WHEN ROLE = 0 THEN 'Администратор' WHEN ROLE = 1 THEN 'Оператор' ELSE "
                           "'Пользователь' END AS ROL, MEMO, IDU FROM USERS ORDER BY NAIM COLLATE NAMES"));
    case WindowState::Stores:
        return plain(QStringLiteral("SELECT name, IDSS FROM storages"));
    // The longer label needs the menu type table, so its join is added only with `tipAndtip`.
    // Short name A and menu type B then read "A. B", and ifnull keeps one missing part from making
    // the whole label null.
    case WindowState::PhysiologicalNorms:
        return plain(QStringLiteral("SELECT %1 AS s, f.nprotein, f.nfat, f.ncarbohyd, f.ncalories, f.IDF FROM fnorms f "
                                    "JOIN type_eating te ON te.id = f.id_type_eating %2 WHERE te.status <> 0")
                         .arg(tipAndtip ? QStringLiteral("ifnull(te.shname, '') || '. ' || ifnull(tm.tname, '')")
                                        : QStringLiteral("te.shname"),
                             tipAndtip ? QStringLiteral("JOIN type_menu tm ON tm.id = te.id_type_menu") : QString()));
    case WindowState::Currencies:
        return plain(QStringLiteral(
            "SELECT namev, shnamev, IDVAL, CASE WHEN status = -1 THEN 'Основная' ELSE '' END AS stat FROM valuta"));
    case WindowState::DishDiets:
        return filtered(QStringLiteral("SELECT t.tname, com.IDCOM FROM complect com JOIN card_recipes ca ON ca.id = "
                                       "com.id_card_recipes JOIN type_menu t ON t.id = com.id_type_menu "
                                       "WHERE com.id_card_recipes = ? ORDER BY t.tname COLLATE NAMES"),
            f);
    case WindowState::MenuRequirements:
        // A menu-requirement made from several day menus gives one row per day menu.
        return period(
            QStringLiteral("SELECT CASE WHEN m.status = -1 THEN 'Выполнен расход' ELSE 'Не выполнен расход' END AS st, "
                           "dm.ddate, m.STOIM AS stoim, dm.nom, CASE WHEN e.id IS NULL THEN 'Нет документа "
                           "расхода' ELSE e.\"№docum\" END AS nomE, m.IDM FROM MENUTR m LEFT JOIN expence_docum e "
                           "ON m.id_ex = e.id LEFT JOIN MENUTM mt ON mt.IDM = m.IDM LEFT JOIN day_menu dm ON "
                           "dm.id = mt.ID_day_menu WHERE %1")
                .arg(inPeriod(QStringLiteral("m.\"date\""))),
            f);
    case WindowState::FixedPlannedCosts:
        return filtered(
            QStringLiteral("SELECT pldate, stoim, IDPLS FROM PLSTOIM WHERE id_type_eating = ? ORDER BY pldate"), f);
    case WindowState::RecipeCollections:
        return plain(QStringLiteral("SELECT namev, namesh, id FROM receptur"));
    // Status 0 or null means a single volume, shown as 200; any other status shows the range, as
    // in 200 - 250. %1 occurs twice and both places get the lower bound.
    case WindowState::DishVolumes:
        return filtered(
            QStringLiteral("SELECT e.ename, CASE WHEN ifnull(s.status, 0) = 0 THEN %1 ELSE %1 || ' - ' || %2 END "
                           "AS objem, s.IDso FROM SOBBLUD s JOIN eating e ON e.id = s.id_eating "
                           "WHERE s.id_type_eating = ? ORDER BY e.ename COLLATE NAMES")
                .arg(NumberTextSql(QStringLiteral("s.objemMin")), NumberTextSql(QStringLiteral("s.objemMax"))),
            f);
    // Months are stored from zero, hence the + 1: day 1 with month 8 gives 01.09. This text must
    // not be passed through arg(), which would read the 02 in %02d as the number of a place
    // marker.
    case WindowState::SeasonalLosses:
        return filtered(
            QStringLiteral("SELECT printf('%02d.%02d', DAY_N, MES_N + 1) AS dn, printf('%02d.%02d', DAY_O, "
                           "MES_O + 1) AS dto, PROZ AS proz, idSEZ AS idsez FROM SEZON WHERE id_PRODUCT = ?"),
            f);
    case WindowState::NutrientDistributionShares:
        return plain(
            QStringLiteral("SELECT e.ename, CASE WHEN ifnull(r.status, 0) = 0 THEN %1 ELSE %1 || '-' || %2 END AS "
                           "prRasp, r.idrc FROM RASPS_CALL r JOIN eating e ON e.id = r.id_eating "
                           "ORDER BY e.ename COLLATE NAMES")
                .arg(NumberTextSql(QStringLiteral("r.proz1")), NumberTextSql(QStringLiteral("r.proz2"))));
    case WindowState::Rooms:
        return plain(QStringLiteral("SELECT Name AS name, idRoom FROM ROOM"));
    case WindowState::RoomEquipment:
        return plain(QStringLiteral(
            "SELECT r.Name AS name, o.Naim AS naim, o.Marka AS marka, rj.Prim AS prim, rj.IDRJ "
            "FROM ROOM_JUR rj JOIN OBORUDOV o ON o.idObor = rj.idObor JOIN ROOM r ON r.idRoom = rj.idRoom"));
    case WindowState::Equipment:
        return plain(QStringLiteral("SELECT Naim AS naim, Marka AS marka, idObor FROM OBORUDOV"));
    case WindowState::Departments:
        return plain(QStringLiteral("SELECT naim, idO FROM OTDELENIA"));
    // Codes such as FatKinds and FryingKinds end here and get no query.
    default:
        return std::nullopt;
    }
}
