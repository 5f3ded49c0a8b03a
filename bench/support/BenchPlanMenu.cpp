/*
 * Fills the menu tables of a benchmark database, each step using row ids given by the one before.
 * BenchMenuType comes first, since portions need its eater types and days its menu id;
 * BenchPlanDays then adds meals and days to the same BenchPlanMenu. Portions and planned dishes
 * draw from the caller's generator, so the order of calls decides the data.
 */
#include "BenchPlanMenu.h"

#include "BenchDatabase.h"

BenchPlanMenu BenchMenuType(Database& db, const BenchPlanMenuShape& shape)
{
    BenchPlanMenu menu;
    // The switch column is written into the SQL text because a column name cannot be bound; the
    // menu's name is bound in both forms.
    menu.menu = BenchInsert(db,
        shape.menuSwitch.isEmpty()
            ? QStringLiteral("INSERT INTO type_menu (tname, status) VALUES (?, 2)")
            : QStringLiteral("INSERT INTO type_menu (tname, status, %1) VALUES (?, 2, -1)").arg(shape.menuSwitch),
        { QStringLiteral("Основная") });
    for (int i = 0; i < shape.eaterTypes; ++i)
        menu.eaterTypes.append(BenchInsert(db,
            QStringLiteral("INSERT INTO type_eating (ename, shname, id_type_menu, status) VALUES (?, ?, ?, -1)"),
            { QStringLiteral("Тип %1").arg(i), QStringLiteral("Т%1").arg(i), menu.menu }));
    return menu;
}

void BenchPortions(Database& db, qint64 dish, const BenchPlanMenu& menu, std::mt19937& random)
{
    for (const qint64 type : menu.eaterTypes)
        BenchRun(db, QStringLiteral("INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (?, ?, ?)"),
            { dish, type, 100 + static_cast<int>(random() % 200) });
}

// `dishes` must not be empty, as its size is the divisor of the draw. Meals are inserted once and
// shared by all the days; with the default shape 28 days x 5 meals x 7 dishes give 980 plan_menu
// rows, and a meal may draw the same dish twice.
void BenchPlanDays(Database& db, const BenchPlanMenuShape& shape, const QList<qint64>& dishes, std::mt19937& random,
    BenchPlanMenu& menu)
{
    for (int m = 0; m < shape.meals; ++m)
        menu.meals.append(BenchInsert(
            db, QStringLiteral("INSERT INTO eating (ename) VALUES (?)"), { QStringLiteral("Прием %1").arg(m) }));
    for (int d = 1; d <= shape.days; ++d) {
        menu.days.append(BenchInsert(db, QStringLiteral("INSERT INTO days (dname, id_type_menu) VALUES (?, ?)"),
            { QStringLiteral("День %1").arg(d), menu.menu }));
        for (const qint64 meal : menu.meals)
            for (int k = 0; k < shape.dishesPerMeal; ++k)
                BenchRun(db,
                    QStringLiteral("INSERT INTO plan_menu (id_day, id_eating, id_card_recipes) VALUES (?, ?, ?)"),
                    { menu.days.last(), meal, dishes.at(static_cast<int>(random() % dishes.size())) });
    }
}
