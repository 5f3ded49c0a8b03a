// A receipt made from a supplier order.
#include "store/ReceiptFromOrder.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/ReferenceData.h"
#include "support/StoreFixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Checks how a sale-by date is counted from a storage life, how a receipt is made from a supplier
// order, and how the orders and receipts journals lead to it. The fixture's order has three lines,
// and its status1 is the state the tests turn on: 0 while the order is open, -1 once it is
// received. CreateReceiptFromOrder, called with true, closes the order at once, while after
// EnterReceiptFromOrder it stays open until MarkOrderReceivedIfExecuted meets an executed receipt.
TEST(SaleByDate, CountsTheStorageLifeFromTheDay)
{
    const QDate day(2026, 3, 10);
    struct Case {
        const char* name;
        // Variants, so that a case can pass an empty value as a NULL column would give it.
        QVariant count, period;
        QDate expected;
    };
    // Periods 1 to 5 are hours, days, weeks, months and years. Hours are turned into whole days:
    // 50 / 24 = 2.08 gives 2, 70 / 24 = 2.92 gives 3, and 5 / 24 = 0.21 gives 0, the day itself.
    // Without a period or a count the result is an invalid date, and two invalid dates compare
    // equal.
    const Case cases[] {
        { "50 hours", 50, 1, QDate(2026, 3, 12) },
        { "70 hours", 70, 1, QDate(2026, 3, 13) },
        { "84 hours: 3.5 days to even", 84, 1, QDate(2026, 3, 14) },
        { "5 hours", 5, 1, day },
        { "days", 3, 2, QDate(2026, 3, 13) },
        { "weeks", 2, 3, QDate(2026, 3, 24) },
        { "months", 1, 4, QDate(2026, 4, 10) },
        { "years", 1, 5, QDate(2027, 3, 10) },
        { "no period", 3, 0, QDate() },
        { "empty count", QVariant(), 2, QDate() },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaleByDate(day, c.count, c.period), c.expected) << c.name;
}

class ReceiptFromOrderTest : public ::testing::Test, public StoreFixture {
protected:
    // Potatoes keep 72 hours and milk 2 weeks, so their lots should expire 3 and 14 days after the
    // receipt's day. Eggs are left as the reference data has them.
    void SetUp() override
    {
        ASSERT_TRUE(Sql::execute(
            *db, QStringLiteral("UPDATE products SET time_storage = 72, time_period = 1 WHERE id = ?"), { potato }));
        ASSERT_TRUE(Sql::execute(
            *db, QStringLiteral("UPDATE products SET time_storage = 2, time_period = 3 WHERE id = ?"), { milk }));
        order = InsertRow(*db, QStringLiteral("orders"),
            { { QStringLiteral("status"), -1 }, { QStringLiteral("status1"), 0 }, { QStringLiteral("SUM"), 1120 } });
        // The quantities are all written as doubles because the tuples must have one type to stand
        // in a single list. Milk goes to the other store to show that each lot takes the store of
        // its own line.
        for (const auto& [product, quantity, where] : { std::tuple { potato, 12.5, store },
                 std::tuple { milk, 3.0, otherStore }, std::tuple { egg, 10.0, store } })
            InsertRow(*db, QStringLiteral("order_point"),
                { { QStringLiteral("id_orders"), order }, { QStringLiteral("id_product"), product },
                    { QStringLiteral("quantity"), quantity }, { QStringLiteral("IDSS"), where },
                    { QStringLiteral("cost"), 80 }, { QStringLiteral("id_ed_izmer"), product == egg ? piece : kg } });
    }
    qint64 order = 0;
};

TEST_F(ReceiptFromOrderTest, MakesADraftReceiptWithOneLotPerOrderLine)
{
    const QDate today = env.session().today();
    const auto receiptId = CreateReceiptFromOrder(env.session(), order, true);
    ASSERT_TRUE(receiptId);
    EXPECT_EQ(value(QStringLiteral("SELECT status FROM receipt WHERE id = ?"), { *receiptId }).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT \"№docum\" FROM receipt WHERE id = ?"), { *receiptId }).toString(),
        QStringLiteral("1"));
    // Comes from the order's head: the lines by quantity and cost would add up to 12.5 * 80 + 3 *
    // 80 + 10 * 80 = 2040.
    EXPECT_EQ(value(QStringLiteral("SELECT \"SUM\" FROM receipt WHERE id = ?"), { *receiptId }).toDouble(), 1120);
    QStringList lots;
    // A missing sale-by date is read as a dash to keep it visible in the text, and sorting by id
    // keeps the lots in the sequence they were written.
    ASSERT_TRUE(Sql::forEachRow(*db,
        QStringLiteral("SELECT id_product, quantity, IDSS, ifnull(date_realization, '-') FROM storage "
                       "WHERE id_receipt = ? ORDER BY id"),
        { *receiptId }, [&](const QSqlQuery& q) {
            lots << QStringLiteral("%1 %2 %3 %4")
                        .arg(
                            q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
        }));
    EXPECT_EQ(lots,
        (QStringList { QStringLiteral("%1 12.5 %2 %3").arg(potato).arg(store).arg(Sql::dateValue(today.addDays(3))),
            QStringLiteral("%1 3 %2 %3").arg(milk).arg(otherStore).arg(Sql::dateValue(today.addDays(14))),
            QStringLiteral("%1 10 %2 -").arg(egg).arg(store) }));
    // The order is closed although its receipt is still a draft.
    EXPECT_EQ(value(QStringLiteral("SELECT status1 FROM orders WHERE id = ?"), { order }).toInt(), -1);
}

TEST_F(ReceiptFromOrderTest, TheJournalCommandRefusesAnOrderNotApprovedOrReceivedAndMarksOnlyAnExecutedReceipt)
{
    ASSERT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE orders SET status = 0 WHERE id = ?"), { order }));
    EXPECT_FALSE(EnterReceiptFromOrder(env.session(), order));
    // Approved again but marked as received, so that the second refusal has the other reason.
    ASSERT_TRUE(
        Sql::execute(*db, QStringLiteral("UPDATE orders SET status = -1, status1 = -1 WHERE id = ?"), { order }));
    EXPECT_FALSE(EnterReceiptFromOrder(env.session(), order));
    EXPECT_EQ(env.prompt().messageTexts(),
        (QStringList { QStringLiteral("Выбранный документ заказа не утвержден. Сначала утвердите документ."),
            QStringLiteral("По выбранному заказу уже был введен документ прихода.") }));

    ASSERT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE orders SET status1 = 0 WHERE id = ?"), { order }));
    const auto receiptId = EnterReceiptFromOrder(env.session(), order);
    ASSERT_TRUE(receiptId);
    // Success here means only that nothing failed: the receipt is still a draft, so the order
    // stays open.
    ASSERT_TRUE(MarkOrderReceivedIfExecuted(*db, order, *receiptId));
    EXPECT_EQ(value(QStringLiteral("SELECT status1 FROM orders WHERE id = ?"), { order }).toInt(), 0);
    ASSERT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE receipt SET status = -1 WHERE id = ?"), { *receiptId }));
    ASSERT_TRUE(MarkOrderReceivedIfExecuted(*db, order, *receiptId));
    EXPECT_EQ(value(QStringLiteral("SELECT status1 FROM orders WHERE id = ?"), { order }).toInt(), -1);
}

TEST_F(ReceiptFromOrderTest, TheReceiptsJournalOffersTheOpenOrders)
{
    struct Case {
        const char* name;
        Prompt::Answer answer;
        // No value is a cancelled list, -1 a list closed with nothing chosen, and 1 stands for the
        // fixture's order, whose real id is put in by the loop.
        std::optional<qint64> choice;
        OrderChoice::Kind kind;
    };
    const Case cases[] {
        { "an empty receipt asked for", Prompt::Answer::No, std::nullopt, OrderChoice::Kind::EmptyReceipt },
        { "cancelled", Prompt::Answer::Yes, std::nullopt, OrderChoice::Kind::Stop },
        { "nothing chosen", Prompt::Answer::Yes, -1, OrderChoice::Kind::Stop },
        { "an order chosen", Prompt::Answer::Yes, 1, OrderChoice::Kind::Order },
    };
    for (const Case& c : cases) {
        env.prompt().answer(c.answer, QStringLiteral("Выполнить приход по заказу?"));
        // The list of orders opens only after Yes, so a choice is prepared only then.
        if (c.answer == Prompt::Answer::Yes)
            env.prompt().answerChoice(c.choice ? std::optional<qint64>(*c.choice == 1 ? order : -1) : std::nullopt);
        const OrderChoice got = ChooseOrderForReceipt(env.session());
        EXPECT_EQ(got.kind, c.kind) << c.name;
        if (c.kind == OrderChoice::Kind::Order) {
            EXPECT_EQ(got.orderId, order) << c.name;
        }
    }
    // The list offered holds the one approved order not yet received.
    EXPECT_EQ(env.prompt().choices.first().second, QList<qint64> { order });
    // Without an open order nothing is asked.
    ASSERT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE orders SET status1 = -1")));
    // No answer is prepared for this call, which goes straight to an empty receipt.
    EXPECT_EQ(ChooseOrderForReceipt(env.session()).kind, OrderChoice::Kind::EmptyReceipt);
}

} // namespace
