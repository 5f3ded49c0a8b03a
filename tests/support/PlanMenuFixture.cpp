/*
 * Empties the plan-menu tables and loads fixed rows under the ids of the header's constants;
 * fnorms_vit, card_vitamin and recipes are cleared and stay empty.
 */
#include "support/PlanMenuFixture.h"

#include "sql/Sql.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace PlanMenuFixture {

void fill(Database& db)
{
    // ASSERT_TRUE returns from this lambda alone: a failed statement fails the test and shows its
    // SQL, yet the statements after it still run.
    const auto exec = [&](const QString& sql) { ASSERT_TRUE(Sql::execute(db, sql)) << sql.toStdString(); };
    for (const QString& table :
        { u"type_menu"_s, u"days"_s, u"plan_menu"_s, u"card_recipes"_s, u"eating"_s, u"type_eating"_s, u"output"_s,
            u"fnorms"_s, u"fnorms_vit"_s, u"sobblud"_s, u"rasps_call"_s, u"card_vitamin"_s, u"recipes"_s })
        exec(u"DELETE FROM "_s + table);
    exec(u"INSERT INTO type_menu (id, tname, status, sumdolpotr) VALUES (1, 'ОВД', 2, 100)"_s);
    exec(
        u"INSERT INTO days (id, dname, id_type_menu) VALUES (11, 'День 1', 1), (12, 'День 2', 1), (13, 'День 3', 1)"_s);
    exec(u"INSERT INTO eating (id, ename) VALUES (1, 'Завтрак'), (2, 'Обед')"_s);
    exec(u"INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES (21, 'Взрослые', 'Взр', -1, 1), "
         "(22, 'Дети', 'Дет', -1, 1), (23, 'Неактивные', 'Неакт', 0, 1)"_s);
    exec(u"INSERT INTO card_recipes (id, cname, number, protein, fat, carbohyd, calories) VALUES "
         "(31, 'Каша', '1', 4, 2, 20, 120), (32, 'Суп', '2', 2, 3, 6, 60), (33, 'Компот', '3', 0, 0, 10, 40)"_s);
    exec(u"UPDATE card_recipes SET numrec = '5' WHERE id = 32"_s);
    // The inactive type 23 has an output too, so a query that ignores status would pick up its 100
    // g.
    exec(u"INSERT INTO output (id_card_recipe, id_type_eating, output1) VALUES (31, 21, 200), (32, 21, 250), "
         "(33, 21, 200), (31, 22, 150), (31, 23, 100)"_s);
    exec(u"INSERT INTO plan_menu (id, id_day, id_eating, id_card_recipes) VALUES (101, 11, 1, 31), (102, 11, 1, 33), "
         "(103, 11, 2, 32), (104, 11, 2, 33), (105, 12, 1, 31), (106, 12, 2, 32)"_s);
    // Day 1 meets the protein norm of type 21 exactly: 200 g of porridge give 8 and 250 g of soup
    // 5, together 13.
    exec(
        u"INSERT INTO fnorms (IDF, id_type_eating, nprotein, nfat, ncarbohyd, ncalories) VALUES (1, 21, 13, 80, 300, 2400)"_s);
    // By the outputs of type 21, breakfast of day 1 weighs 200 + 200 = 400 g, within its bounds;
    // day 2 has 200 g, below the minimum.
    exec(u"INSERT INTO sobblud (id_type_eating, id_eating, objemMin, objemMax, status) VALUES (21, 1, 300, 500, -1), "
         "(21, 2, 100, 0, -1)"_s);
    exec(u"INSERT INTO rasps_call (id_eating, status, proz1, proz2) VALUES (1, -1, 20, 60)"_s);
}

} // namespace PlanMenuFixture
