/*
 * Extends the base plan-menu with the unit, products, recipes and norm groups that costs and
 * product lists are reckoned from.
 */
#include "support/PlanMenuPrintFixture.h"

#include "sql/Sql.h"
#include "support/PlanMenuFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace PlanMenuPrintFixture {

void fill(Database& db)
{
    // Has to come first: it empties card_recipes and recipes, which the loop below leaves alone,
    // and inserts the dish 33 that the UPDATE changes.
    PlanMenuFixture::fill(db);
    const auto exec = [&](const QString& sql) { ASSERT_TRUE(Sql::execute(db, sql)) << sql.toStdString(); };
    for (const QString& table : { u"products"_s, u"ed_izmer"_s, u"norms"_s })
        exec(u"DELETE FROM "_s + table);
    // Prices are per unit and recipes in grams, so koef converts: 20 g of cereal at 80 cost 20 /
    // 1000 * 80 = 1,60.
    exec(u"INSERT INTO ed_izmer (id, ename, koef) VALUES (1, 'кг', 1000)"_s);
    exec(u"INSERT INTO products (id, pname, id_ed_izmer, plpris) VALUES (41, 'Крупа', 1, 80), (42, 'Молоко', 1, 60), "
         "(43, 'Сахар', 1, 90), (44, 'Картофель', 1, 30)"_s);
    exec(u"INSERT INTO card_recipes (id, cname, number) VALUES (34, 'Сироп', '4')"_s);
    exec(u"UPDATE card_recipes SET nacenka = 10 WHERE id = 33"_s);
    // Where isCard is -1, id_product holds a card_recipes id: 34 is the syrup, not a product.
    exec(u"INSERT INTO recipes (id_card_recipes, id_product, brutto, netto, isCard, isComment, isVariant) VALUES "
         "(31, 41, 10, 10, 0, 0, 0), (31, 42, 80, 80, 0, 0, 0), (31, 34, 10, 10, -1, 0, 0), "
         "(34, 43, 50, 50, 0, 0, 0), (32, 44, 40, 30, 0, 0, 0), (33, 43, 10, 10, 0, 0, 0)"_s);
    exec(u"INSERT INTO norms (id, id_type_eating, norm, id_product, gname) VALUES "
         "(1, 21, 45, 41, 'Крупы'), (2, 21, 300, 42, 'Молоко и молочная продукция'), (3, 21, NULL, 43, 'Сахар')"_s);
}

} // namespace PlanMenuPrintFixture
