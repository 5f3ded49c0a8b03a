// The sample documents of a new database, made by the services of every document.
#include "seed/SampleDocuments.h"
#include "menureq/MenuReqMoney.h"
#include "menureq/MenuRequirement.h"
#include "reference/ReferenceSources.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "store/LotBalances.h"
#include "store/RepostPending.h"
#include "support/ReferenceData.h"
#include "support/StoreFixture.h"

#include <QSqlQuery>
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
    // 30 eaters x 100 g of each product: 3 kg issued of the 4 kg ordered and received.
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(CAST(quantity AS TEXT)) FROM order_point")).toString(),
        QStringLiteral("4.0,4.0"));
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT sum(quantity) FROM expense")).toDouble(), 6);
    for (const char* table : { "day_menu", "MENUTR", "orders", "receipt", "expence_docum" })
        EXPECT_EQ(
            value(QStringLiteral("SELECT count(*) FROM %1 WHERE status <> 0").arg(QLatin1String(table))).toInt(), 1)
            << table;
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT \"SUM\" FROM expence_docum")).toDouble(), 240);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT \"SUM\" FROM receipt")).toDouble(), 320);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT \"SUM\" FROM orders")).toDouble(), 320);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT \"SUM\" FROM day_menu")).toDouble(), 240);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT STOIM FROM menutr")).toDouble(), 240);
    // The kilo left of the first lot is written off, executed; no lot goes below zero.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM spisanie WHERE status <> 0")).toInt(), 1);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT sum(quantity) FROM spisanie_point")).toDouble(), 1);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT \"SUM\" FROM spisanie")).toDouble(), 40);
    EXPECT_DOUBLE_EQ(balances(env.session().today())
                         .value(value(QStringLiteral("SELECT id_storage FROM spisanie_point")).toLongLong()),
        0);
    for (const double balance : balances(env.session().today()))
        EXPECT_GE(balance, 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM supplier")).toInt(), 2);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM menutr1")).toInt(), 0);
    EXPECT_EQ(RepostPending::earliest(*db), QDate());
}

TEST_F(SampleDocumentsTest, TheMenuRequirementCostsWhatItsWindowShowsAndTheDayMenuWhatItsExpenseIssued)
{
    // An older lot of potato at 70 per kg goes first, by its earlier sale-by date, then the sample
    // receipt at 40 per kg: the window says what the expense issued, not every product at its last
    // delivery.
    const QDate today = env.session().today();
    lot(potato, 1, today, receipt(today.addDays(-1), true), 70);
    ASSERT_TRUE(FillSampleDocuments(env.session(), *db));

    const qint64 menu = value(QStringLiteral("SELECT id FROM day_menu")).toLongLong();
    const qint64 saved = value(QStringLiteral("SELECT IDM FROM menutr")).toLongLong();
    const auto copy = LoadMenuRequirement(env.session(), menu, saved);
    ASSERT_TRUE(copy);
    const auto shown = MenuReqCopyCost(env.session(), *db, menu, copy->workId, 0);
    ASSERT_TRUE(shown);
    EXPECT_DOUBLE_EQ(*shown, 270);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT STOIM FROM menutr")).toDouble(), *shown);
    // 1 kg at 70 and 2 kg at 40 of potato, 3 kg at 40 of milk.
    EXPECT_DOUBLE_EQ(
        value(QStringLiteral("SELECT \"SUM\" FROM expence_docum WHERE id = (SELECT id_ex FROM menutr)")).toDouble(),
        270);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT \"SUM\" FROM day_menu")).toDouble(), 270);
}

// The sample vitaminisation of a compote names vitamin C, and the journal shows it for the day.
TEST_F(SampleDocumentsTest, TheSampleVitaminisationShowsInItsJournal)
{
    InsertRow(*db, QStringLiteral("card_recipes"), { { QStringLiteral("cname"), QStringLiteral("Компот из яблок") } });
    for (const auto& [name, shname] : { std::pair { QStringLiteral("Витамин В1"), QStringLiteral("B1") },
             std::pair { QStringLiteral("Витамин С"), QStringLiteral("C") } })
        InsertRow(*db, QStringLiteral("vitamin"),
            { { QStringLiteral("vname"), name }, { QStringLiteral("shname"), shname } });
    ASSERT_TRUE(FillSampleDocuments(env.session(), *db));

    const QDate today = env.session().today();
    const auto query = MainListQuery(WindowState::VitaminJournal, { {}, today, today }, false);
    ASSERT_TRUE(query);
    QStringList shown;
    ASSERT_TRUE(Sql::forEachRow(*db, query->sql, query->params, [&](const QSqlQuery& q) {
        shown << q.value(QStringLiteral("shname")).toString() + u' ' + q.value(QStringLiteral("cname")).toString();
    }));
    EXPECT_EQ(shown, QStringList { QStringLiteral("C Компот из яблок") });
}

} // namespace
