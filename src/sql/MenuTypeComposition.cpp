#include "sql/MenuTypeComposition.h"

#include "sql/Sql.h"

using namespace Qt::StringLiterals;

MenuComposition StoredMenuComposition(const QVariant& status)
{
    bool number = false;
    const qint64 value = status.isNull() ? 0 : status.toLongLong(&number);
    if (number && value == static_cast<int>(MenuComposition::ByDishCategories))
        return MenuComposition::ByDishCategories;
    if (number && value == static_cast<int>(MenuComposition::ByMeals))
        return MenuComposition::ByMeals;
    return MenuComposition::None;
}

std::optional<MenuComposition> ReadMenuComposition(Database* db, qint64 menuType)
{
    const LookupResult status
        = LookupValue(db, u"SELECT status FROM type_menu WHERE id = ?"_s, u"status"_s, { menuType });
    if (status.failed())
        return std::nullopt;
    return StoredMenuComposition(status.value());
}
