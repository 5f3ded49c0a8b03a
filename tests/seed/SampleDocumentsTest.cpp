// The sample documents of a new database, made by the services of every document.
#include "seed/SampleDocuments.h"
#include "common/Database.h"
#include "common/Sql.h"
#include "menureq/MenuReqSheet.h"
#include "menureq/MenuRequirement.h"
#include "store/LotBalances.h"
#include "store/RepostPending.h"
#include "support/ReferenceData.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

namespace {

// Two everyday dishes of 50 g gross of one product each for both types of eaters, every product at
// a planned price of 40 per kg: 30 eaters x 100 g of each product.
class SampleDocumentsTest : public ::testing::Test, public StoreFixture {
protected:
    SampleDocumentsTest()
    {
        EXPECT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE products SET plpris = 40")));
        for (const auto& [name, product] : { std::pair { QStringLiteral("Суп овощной"), potato },
                 std::pair { QStringLiteral("Чай с молоком"), milk } }) {
            const qint64 card = InsertRow(*db, QStringLiteral("card_recipes"), { { QStringLiteral("cname"), name } });
            InsertRow(*db, QStringLiteral("recipes"),
                { { QStringLiteral("id_card_recipes"), card }, { QStringLiteral("id_product"), product },
                    { QStringLiteral("brutto"), 50 }, { QStringLiteral("netto"), 40 }, { QStringLiteral("isCard"), 0 },
                    { QStringLiteral("isVariant"), 0 }, { QStringLiteral("isComment"), 0 } });
            for (const qint64 type : { kids, staff })
                InsertRow(*db, QStringLiteral("output"),
                    { { QStringLiteral("id_card_recipe"), card }, { QStringLiteral("id_type_eating"), type },
                        { QStringLiteral("output1"), 200 } });
        }
    }
};

TEST_F(SampleDocumentsTest, WithoutAPlanMenuEverydayDishesGiveDocumentsThatAgreeWithTheirLinesAndLots)
{
    ASSERT_TRUE(FillSampleDocuments(env.session(), *db));

    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM day_menu_point")).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT sum(quantity) FROM quantity_eating")).toInt(), 60);
    // 30 eaters x 100 g of each product: 3 kg ordered, received and issued.
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(CAST(quantity AS TEXT)) FROM order_point")).toString(),
        QStringLiteral("3.0,3.0"));
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT sum(quantity) FROM expense")).toDouble(), 6);
    for (const char* table : { "day_menu", "MENUTR", "orders", "receipt", "expence_docum" })
        EXPECT_EQ(
            value(QStringLiteral("SELECT count(*) FROM %1 WHERE status <> 0").arg(QLatin1String(table))).toInt(), 1)
            << table;
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT \"SUM\" FROM expence_docum")).toDouble(), 240);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT \"SUM\" FROM receipt")).toDouble(), 240);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT \"SUM\" FROM orders")).toDouble(), 240);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT \"SUM\" FROM day_menu")).toDouble(), 240);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT STOIM FROM menutr")).toDouble(), 240);
    // Everything was issued: no lot is left to write off, and none goes below zero.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM spisanie")).toInt(), 0);
    for (const double balance : balances(env.session().today()))
        EXPECT_GE(balance, 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM supplier")).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM menutr1")).toInt(), 0);
    EXPECT_EQ(RepostPending::earliest(*db), QDate());
}

TEST_F(SampleDocumentsTest, TheMenuRequirementCostsWhatItsWindowShowsAndTheDayMenuWhatItsExpenseIssued)
{
    // An older lot of potato at 70 per kg goes first, by its earlier sale-by date; the window prices
    // every product at its last delivery, the sample receipt at 40 per kg.
    const QDate today = env.session().today();
    lot(potato, 1, today, receipt(today.addDays(-1), true), 70);
    ASSERT_TRUE(FillSampleDocuments(env.session(), *db));

    const qint64 menu = value(QStringLiteral("SELECT id FROM day_menu")).toLongLong();
    const qint64 saved = value(QStringLiteral("SELECT IDM FROM menutr")).toLongLong();
    const auto copy = LoadMenuRequirement(env.session(), menu, saved);
    ASSERT_TRUE(copy);
    MenuReqSheet window(env.session(), menu, copy->workId, copy->expenseId);
    ASSERT_TRUE(window.readDayMenu());
    const auto shown = window.total(0);
    ASSERT_TRUE(shown);
    EXPECT_DOUBLE_EQ(*shown, 240);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT STOIM FROM menutr")).toDouble(), *shown);
    // 1 kg at 70 and 2 kg at 40 of potato, 3 kg at 40 of milk.
    EXPECT_DOUBLE_EQ(
        value(QStringLiteral("SELECT \"SUM\" FROM expence_docum WHERE id = (SELECT id_ex FROM menutr)")).toDouble(),
        270);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT \"SUM\" FROM day_menu")).toDouble(), 270);
}

} // namespace
