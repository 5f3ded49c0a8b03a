// The product query text of a technological card with its nested cards.
#include "planmenu/CardServices.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString piece(qint64 card, const QString& output)
{
    return u"union all SELECT pname,ename,netto*"_s + output + u"/100/koef as neto1,brutto*"_s + output
        + u"/100/koef as bruto1,p.id FROM recipes AS r,products AS p,ed_izmer as e Where e.id=p.id_ed_izmer and "
          "iif(iscomment=0,p.id=r.id_product,p.id=1) and iscard<>-1 and r.id_card_recipes="_s
        + QString::number(card) + u" and iscomment=0 and isvariant=0;"_s;
}

TEST(CardServicesTest, NestedCardsAreExpandedDepthFirstForTheirOwnGrams)
{
    TestEnvironment env;
    Database& db = env.createDatabase();
    for (const char* sql : { "DELETE FROM recipes",
             // 1 holds 2 (40 g per 100 g) and 3 (10 g); 2 holds 4 (50 g) and, through a cycle, 1; comment and
             // alternative lines are never expanded.
             "INSERT INTO recipes (id_card_recipes, id_product, netto, brutto, isCard, isComment, isVariant) VALUES "
             "(1, 2, 40, 40, -1, 0, 0), (1, 3, 10, 10, -1, 0, 0), (2, 4, 50, 50, -1, 0, 0), (2, 1, 10, 10, -1, 0, 0), "
             "(1, 5, 30, 30, -1, -1, 0), (1, 6, 30, 30, -1, 0, -1), (1, 100, 10, 12, 0, 0, 0)" })
        ASSERT_TRUE(Sql::execute(db, QString::fromUtf8(sql)));
    QString text;
    EXPECT_EQ(ProdSanpin(db, 1, 250.5, text),
        piece(1, u"250.5"_s) + piece(2, u"100.2"_s) + piece(4, u"50.1"_s) + piece(3, u"25.05"_s));
    // A second call goes on from the text of the first.
    const QString before = text;
    EXPECT_EQ(ProdSanpin(db, 4, 100, text), before + piece(4, u"100"_s));
}

} // namespace
