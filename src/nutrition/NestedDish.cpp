#include "nutrition/NestedDish.h"

#include "sql/Database.h"
#include "sql/Sql.h"

using namespace Qt::StringLiterals;

bool NestedInSelf(Database& db, qint64 dish, qint64 target)
{
    // UNION (not UNION ALL) keeps every dish reached once: the visited set of the walk.
    const auto found = CountRows(&db,
        u"WITH RECURSIVE reached(dish) AS ("
        " SELECT id_product FROM recipes WHERE id_card_recipes = ? AND ifnull(iscard, 0) <> 0"
        " UNION"
        " SELECT r.id_product FROM recipes r JOIN reached ON r.id_card_recipes = reached.dish"
        " WHERE ifnull(r.iscard, 0) <> 0)"
        " SELECT dish FROM reached WHERE dish = ?"_s,
        { dish, target });
    return !found || *found > 0;
}
