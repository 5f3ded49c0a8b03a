/*
 * Turns the stored status of a menu type into a composition. The three readers differ only in the
 * query that leads from their id to the status; each hands it to readComposition, which separates
 * a failed read (nullopt) from a status that names no composition (None). MenuReqByMeals then
 * answers one question about a composition already read.
 */
#include "sql/MenuTypeComposition.h"

#include "sql/Sql.h"

using namespace Qt::StringLiterals;

MenuComposition StoredMenuComposition(const QVariant& status)
{
    bool number = false;
    // Null leaves `number` false, as does text that is no number, so both fall through to None.
    const qint64 value = status.isNull() ? 0 : status.toLongLong(&number);
    if (number && value == static_cast<int>(MenuComposition::ByDishCategories))
        return MenuComposition::ByDishCategories;
    if (number && value == static_cast<int>(MenuComposition::ByMeals))
        return MenuComposition::ByMeals;
    return MenuComposition::None;
}

bool MenuReqByMeals(MenuComposition composition)
{
    return composition != MenuComposition::ByDishCategories;
}

namespace {

// The composition of the menu type the query's one parameter leads to.
std::optional<MenuComposition> readComposition(Database* db, const QString& sql, qint64 id)
{
    const LookupResult status = LookupValue(db, sql, u"status"_s, { id });
    if (status.failed())
        return std::nullopt;
    return StoredMenuComposition(status.value());
}

} // namespace

std::optional<MenuComposition> ReadMenuComposition(Database* db, qint64 menuType)
{
    return readComposition(db, u"SELECT status FROM type_menu WHERE id = ?"_s, menuType);
}

std::optional<MenuComposition> ReadDayMenuComposition(Database* db, qint64 dayMenu)
{
    // The inner join gives no row for a day menu without a menu type, just as for a missing day
    // menu.
    return readComposition(
        db, u"SELECT t.status FROM day_menu d JOIN type_menu t ON t.id = d.id_type_menu WHERE d.id = ?"_s, dayMenu);
}

std::optional<MenuComposition> ReadPlanDayComposition(Database* db, qint64 day)
{
    return readComposition(
        db, u"SELECT t.status FROM days d JOIN type_menu t ON t.id = d.id_type_menu WHERE d.id = ?"_s, day);
}
