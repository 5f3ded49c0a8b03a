/*
 * Builds one day menu out of the plan-menus chosen for a date, inside a single transaction.
 * BuildDayMenuFromPlan passes the choices in order to one Builder, whose result carries the id of
 * the day menu from one choice to the next: the first choice with a plan day inserts the day_menu
 * row, later ones extend it. Dishes that lack the data to be cooked for the chosen eaters are
 * gathered by name, and SkippedDishesText words them for the person. The two lookups between them
 * turn a day's number into a plan day and list the eater types to choose from.
 */
#include "documents/DayMenuFromPlan.h"

#include "common/ColumnRanges.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/InfSwitch.h"
#include "sql/MenuTypeComposition.h"
#include "sql/PriceMethod.h"
#include "sql/Sql.h"
#include "store/DocumentNumbers.h"

#include <QLoggingCategory>
#include <QSqlQuery>
#include <QStringList>

Q_LOGGING_CATEGORY(lcDayMenuPlan, "edokron.documents.daymenuplan")

using namespace Qt::StringLiterals;

namespace Documents {

namespace {

// Adds "type*day" to a list of such pairs joined by "/", unless it holds the pair already.
QString withPair(const QString& list, const QString& pair)
{
    // Whole pairs are compared, not text: "1*1" is not taken as present in "1*12/3*4".
    if (list.split(u'/', Qt::SkipEmptyParts).contains(pair))
        return list;
    return list.isEmpty() ? pair : list + u"/"_s + pair;
}

// Lives for one build. Its caller must hold a transaction, since addEntry can return false after
// some rows are already written.
struct Builder {
    Database& db;
    // The item number of the price method a new day menu starts with.
    int firstMethod;
    DayMenuBuild result;

    bool addEntry(const DayMenuChoice& c, const QDate& date)
    {
        const QString pair = u"%1*%2"_s.arg(c.MenuTypeId).arg(c.PlanDayId);
        // No plan for this type: the pair, such as "3*0", is only reported, and no day menu is
        // made on its account.
        if (c.PlanDayId == 0) {
            result.menuTypesWithoutPlan = withPair(result.menuTypesWithoutPlan, pair);
            return true;
        }
        if (result.dayMenu == 0) {
            const QString number = NextDayMenuNumber(db, date).value_or(u"1"_s);
            // The row's own menu type is that of the choice that creates it; the types of later
            // choices appear only in idd_tm.
            if (!Sql::execute(db,
                    u"INSERT INTO day_menu (ddate, id_type_menu, sum, nom, idd_tm, status, filtr) VALUES (?, ?, 0, ?, "
                    u"?, "
                    "0, ?)"_s,
                    { Sql::dateValue(date), c.MenuTypeId, number, pair, firstMethod }))
                return false;
            result.dayMenu = Sql::lastInsertId(db);
        } else {
            // A later choice adds its pair to the same row: "3*15" followed by type 4 and day 22
            // becomes "3*15/4*22". A pair already there causes no update.
            const LookupResult stored
                = LookupValue(&db, u"SELECT idd_tm FROM day_menu WHERE id = ?"_s, u"idd_tm"_s, { result.dayMenu });
            if (stored.failed())
                return false;
            const QString list = withPair(stored.text(), pair);
            if (list != stored.text()
                && !Sql::execute(db, u"UPDATE day_menu SET idd_tm = ? WHERE id = ?"_s, { list, result.dayMenu }))
                return false;
        }
        // With no eaters the pair stays recorded in the day menu, but no dishes are added.
        if (c.EaterCount <= 0)
            return true;
        // A count past every institution would price each dish past the money any day holds.
        if (!ColumnRanges::holds(ColumnRanges::eaterCount(), static_cast<double>(c.EaterCount))) {
            qCWarning(lcDayMenuPlan) << "a count of eaters past" << ColumnRanges::eaterCount().greatest
                                     << "refused:" << c.EaterCount;
            // This fails the whole build, not just this choice.
            return false;
        }
        const std::optional<MenuComposition> composition = ReadMenuComposition(&db, c.MenuTypeId);
        if (!composition)
            return false;
        const bool byCategories = *composition == MenuComposition::ByDishCategories;
        const LookupResult diet
            = LookupValue(&db, u"SELECT status_diet FROM type_menu WHERE id = ?"_s, u"status_diet"_s, { c.MenuTypeId });
        const bool isDiet = diet.hasValue() && Sql::toBool(diet.value());

        struct Planned {
            qint64 dish = 0;
            qint64 mealKey = 0;
            QString name;
            bool taken = false;
        };
        // The rows are gathered first, so that the inserts below do not run while this select is
        // still being read.
        QList<Planned> planned;
        // A dish is taken when it has an output for this eater type and at least one recipe row
        // and, for a diet menu type, is also listed in complect for that type. The left join keeps
        // planned rows whose card is gone; they come back without a name.
        const bool read = Sql::forEachRow(db,
            u"SELECT pm.id_card_recipes, pm.id_type_meal, pm.id_eating, c.cname, "
            "EXISTS (SELECT 1 FROM output o WHERE o.id_card_recipe = pm.id_card_recipes AND o.id_type_eating = ?) "
            "AND EXISTS (SELECT 1 FROM recipes r WHERE r.id_card_recipes = pm.id_card_recipes) "
            "AND (? = 0 OR EXISTS (SELECT 1 FROM complect k WHERE k.id_card_recipes = pm.id_card_recipes "
            "AND k.id_type_menu = ?)) AS taken "
            "FROM plan_menu pm LEFT JOIN card_recipes c ON c.id = pm.id_card_recipes WHERE pm.id_day = ? "
            "ORDER BY pm.id_eating, pm.id"_s,
            { c.EaterTypeId, isDiet ? 1 : 0, c.MenuTypeId, c.PlanDayId }, [&](const QSqlQuery& q) {
                // The composition decides which column becomes the meal key: id_type_meal by dish
                // categories, id_eating otherwise.
                planned << Planned { q.value(0).toLongLong(), q.value(byCategories ? 1 : 2).toLongLong(),
                    q.value(3).toString(), q.value(4).toInt() != 0 };
            });
        if (!read)
            return false;
        for (const Planned& p : planned) {
            if (!p.taken) {
                if (!p.name.isEmpty())
                    result.skipped << p.name;
                continue;
            }
            // A dish already standing at the same meal is reused, so two choices of 20 and 5
            // eaters sharing it give one day_menu_point with two quantity_eating rows.
            LookupResult point = LookupValue(&db,
                u"SELECT id FROM day_menu_point WHERE id_day_menu = ? AND id_card_recipe = ? AND id_eating = ? ORDER "
                u"BY "
                "id"_s,
                u"id"_s, { result.dayMenu, p.dish, p.mealKey });
            if (point.failed())
                return false;
            qint64 pointId = point.id();
            if (point.noRow()) {
                if (!Sql::execute(db,
                        u"INSERT INTO day_menu_point (id_card_recipe, id_eating, id_day_menu) VALUES (?, ?, ?)"_s,
                        { p.dish, p.mealKey, result.dayMenu }))
                    return false;
                pointId = Sql::lastInsertId(db);
            }
            if (!Sql::execute(db,
                    u"INSERT INTO quantity_eating (id_type_eating, quantity, id_day_menu_point, ido) VALUES (?, ?, ?, ?)"_s,
                    { c.EaterTypeId, c.EaterCount, pointId, c.DepartmentId }))
                return false;
        }
        return true;
    }
};

} // namespace

// Days are counted by ascending id: with ids 4, 7 and 9, number 2 gives 7, and number 5 gives 9,
// the last there is. nullopt means that the query failed.
std::optional<qint64> PlanDayOfNumber(Database& db, qint64 menuType, int dayNumber)
{
    const LookupResult day = LookupValue(&db,
        u"SELECT max(id) AS d FROM (SELECT id FROM days WHERE id_type_menu = ? ORDER BY id LIMIT ?)"_s, u"d"_s,
        { menuType, dayNumber });
    if (day.failed())
        return std::nullopt;
    return day.id();
}

std::optional<QList<ListedEaterType>> EaterTypesOfComposition(Database& db, int composition)
{
    const bool withMenuType = InfSwitch(&db, u"tipAndtip"_s).value_or(false);
    // Only these two fixed expressions are put into the query's text; the composition is bound.
    const QString name = withMenuType ? u"te.shname || '. ' || tm.tname"_s : u"te.shname"_s;
    QList<ListedEaterType> types;
    const bool ok = Sql::forEachRow(db,
        u"SELECT te.id, te.id_type_menu, %1 AS sname FROM type_eating te JOIN type_menu tm ON tm.id = te.id_type_menu "
        "WHERE te.status <> 0 AND tm.status = ? ORDER BY sname, te.id"_s.arg(name),
        { composition }, [&](const QSqlQuery& q) {
            types << ListedEaterType { q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toString() };
        });
    if (!ok)
        return std::nullopt;
    return types;
}

DayMenuBuild BuildDayMenuFromPlan(Session& session, const QList<DayMenuChoice>& choices, const QDate& date)
{
    Database& db = *session.db();
    const bool store = InfSwitch(&db, u"VestSkl"_s).value_or(false);
    // The list of offered price methods must not be empty, as its first entry is taken unchecked.
    Builder b { db, PriceMethodItem(OfferedPriceMethods(store).first(), store), {} };
    TransactionGuard guard(db);
    bool ok = guard.active();
    for (const DayMenuChoice& c : choices) {
        if (!ok)
            break;
        // Set before the check below, so a choice without a menu type is remembered here too.
        b.result.lastMenuType = c.MenuTypeId;
        if (c.MenuTypeId <= 0)
            continue;
        ok = b.addEntry(c, date);
    }
    if (!ok || !guard.commit()) {
        qCWarning(lcDayMenuPlan) << "day menu from the plan-menus not written";
        // A fresh result is returned, because the one built so far may hold the id of a day menu
        // that was not committed.
        DayMenuBuild failed;
        failed.failed = true;
        return failed;
    }
    return b.result;
}

QString SkippedDishesText(const QStringList& skipped)
{
    if (skipped.isEmpty())
        return {};
    QString list;
    for (const QString& name : skipped)
        list += u",\""_s + name + u"\""_s;
    // Each name was added with a comma before it; this drops the first one.
    list.remove(0, 1);
    if (list.size() > 800)
        list = list.right(800) + u"..."_s;
    // The endings agree with the count: "Блюдо … добавлено … рецептуре" for one name, "Блюда …
    // добавлены … рецептурах" for more.
    const bool one = skipped.size() == 1;
    return (one ? u"Блюдо "_s : u"Блюда "_s) + list + u" не добавлен"_s + (one ? u"о"_s : u"ы"_s)
        + u", так как нет данных о выходах, либо рецептур"_s + (one ? u"е"_s : u"ах"_s) + u", либо блюдах-диетах."_s;
}

} // namespace Documents
