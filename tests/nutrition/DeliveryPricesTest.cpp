// The latest delivery price of a product.
#include "store/DeliveryPrices.h"
#include "NutritionFixture.h"
#include "sql/Database.h"
#include "sql/Sql.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <vector>

namespace {

// One row of storage, with a receipt of its own unless it is an opening lot. The cost is for one
// unit of koef grams, so 30 for a unit of 500 g is 0.06 per gram.
struct Lot {
    const char* received; // receipt date; nullptr for an opening lot
    // Has no effect on an opening lot, for which no receipt is written.
    bool approved;
    std::optional<double> cost;
    double koef;
    qint64 store;
    const char* openingDate = nullptr;
};

// A store of 0 stands for all stores. The expected value is a price per gram, and an empty one
// means that no price may be found.
struct Case {
    const char* name;
    // The order matters when the date sets no limit: the lot entered last then wins, 50 over 90,
    // although the other one is dated 2030.
    std::vector<Lot> lots; // in the order of their ids
    QDate date;
    qint64 store;
    std::optional<double> expected;
};

TEST(DeliveryPricesTest, LatestCountedDeliveryAndItsHighestPrice)
{
    const QDate d(2025, 6, 10);
    // The last day with a counted lot is settled first, and the highest price is taken within that
    // day. Lots at 50 and 60 per 1000 g on one day give 0.06. A lot of 5 June without a cost still
    // makes that the last day, so the 50 of 1 June is not used and the result is empty.
    const Case cases[] = {
        { "highest price of the last day", { { "2025-06-01", true, 50, 1000, 1 }, { "2025-06-01", true, 60, 1000, 1 } },
            d, 0, 0.06 },
        { "a last lot without a cost hides older prices",
            { { "2025-06-01", true, 50, 1000, 1 }, { "2025-06-05", true, std::nullopt, 1000, 1 } }, d, 0,
            std::nullopt },
        { "an opening lot without a date is of 1990",
            { { nullptr, false, 70, 1000, 1 }, { "1995-01-01", true, 40, 1000, 1 } }, d, 0, 0.04 },
        { "an opening lot dated later wins",
            { { nullptr, false, 70, 1000, 1, "2025-06-02" }, { "2025-06-01", true, 40, 1000, 1 } }, d, 0, 0.07 },
        { "draft receipts never count", { { "2025-06-01", true, 50, 1000, 1 }, { "2025-06-05", false, 90, 1000, 1 } },
            d, 0, 0.05 },
        { "lots after the date do not count",
            { { "2025-06-01", true, 50, 1000, 1 }, { "2025-06-20", true, 90, 1000, 1 } }, d, 0, 0.05 },
        { "the time of a receipt plays no part", { { "2025-06-10 15:00:00", true, 50, 1000, 1 } }, d, 0, 0.05 },
        { "lots of one day with and without a time: the highest price",
            { { "2025-06-05 09:30:00", true, 40, 1000, 1 }, { "2025-06-05", true, 50, 1000, 1 } }, d, 0, 0.05 },
        { "an opening lot with an empty date is of 1990", { { nullptr, false, 70, 1000, 1, "" } }, d, 0, 0.07 },
        // Stored as a number by the column's affinity: compared as its text, which sorts after any day.
        { "a date stored as a number", { { "20250601", true, 50, 1000, 1 } }, d, 0, std::nullopt },
        { "a store given leaves other stores out",
            { { "2025-06-01", true, 50, 1000, 1 }, { "2025-06-05", true, 90, 1000, 2 } }, d, 1, 0.05 },
        { "all stores", { { "2025-06-01", true, 50, 1000, 1 }, { "2025-06-05", true, 90, 1000, 2 } }, d, 0, 0.09 },
        { "price per gram by the lot's own unit", { { "2025-06-01", true, 30, 500, 1 } }, d, 0, 0.06 },
        { "an early date sets no limit: the last lot",
            { { "2030-01-01", true, 90, 1000, 1 }, { "2025-06-01", true, 50, 1000, 1 } }, QDate(1790, 1, 1), 0, 0.05 },
        { "no counted lot", { { "2025-06-01", false, 50, 1000, 1 } }, d, 0, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new database for each case, so that lots of earlier cases cannot become the last
        // delivery.
        TestEnvironment env;
        NutritionDb data(env);
        const qint64 product = data.product(QStringLiteral("Масло"), data.unit(1000));
        for (const Lot& lot : c.lots) {
            // Stays 0 for an opening lot, which refers to no receipt.
            qint64 receipt = 0;
            if (lot.received)
                receipt = data.insert(QStringLiteral("receipt"),
                    { { QStringLiteral("rdate"), QString::fromUtf8(lot.received) },
                        { QStringLiteral("status"), lot.approved ? -1 : 0 } });
            // The status of -1 marks an opening lot, 0 a received one. An absent cost or date is
            // stored as NULL, which keeps a missing opening date apart from the empty text that
            // another case tests.
            data.insert(QStringLiteral("storage"),
                { { QStringLiteral("id_product"), product }, { QStringLiteral("id_receipt"), receipt },
                    { QStringLiteral("cost"), lot.cost ? QVariant(*lot.cost) : QVariant() },
                    { QStringLiteral("id_ed_izmer"), data.unit(lot.koef) }, { QStringLiteral("IDSS"), lot.store },
                    { QStringLiteral("status"), lot.received ? 0 : -1 },
                    { QStringLiteral("rddate"),
                        lot.openingDate ? QVariant(QString::fromUtf8(lot.openingDate)) : QVariant() } });
        }
        const auto prices = DeliveryPrices::load(data.db(), c.date, c.store);
        // A load that fails is different from one that succeeds and knows no price, which the
        // cases expecting nothing rely on.
        ASSERT_TRUE(prices);
        const auto price = prices->pricePerGram(product);
        // Asserted, because the comparison below reads the expected value whenever a price was
        // found.
        ASSERT_EQ(price.has_value(), c.expected.has_value());
        if (price) {
            EXPECT_DOUBLE_EQ(*price, *c.expected);
        }
        // Restricted to the product, the same answer.
        const QSet<qint64> only { product };
        // Compares the optionals themselves, so two empty results agree as well.
        EXPECT_EQ(DeliveryPrices::load(data.db(), c.date, c.store, &only)->pricePerGram(product), price);
    }
}

// A lot of `product` received on `day` (approved) at `cost` per 1000 g, in `store`; its id.
qint64 addLot(NutritionDb& data, qint64 product, const QString& day, double cost, qint64 store = 1)
{
    // Each lot gets a receipt of its own, so a test can move or unapprove one delivery without
    // touching another. It is inserted first because the lot stores its id.
    const qint64 receipt = data.insert(
        QStringLiteral("receipt"), { { QStringLiteral("rdate"), day }, { QStringLiteral("status"), -1 } });
    return data.insert(QStringLiteral("storage"),
        { { QStringLiteral("id_product"), product }, { QStringLiteral("id_receipt"), receipt },
            { QStringLiteral("cost"), cost }, { QStringLiteral("id_ed_izmer"), data.unit(1000) },
            { QStringLiteral("IDSS"), store }, { QStringLiteral("status"), 0 } });
}

// Loads the prices both for the product alone and for all products and expects the same answer, so
// each call checks the two ways of reading. A store of 0 takes all stores.
std::optional<double> priceOf(NutritionDb& data, qint64 product, const QDate& date, qint64 store = 0)
{
    const QSet<qint64> only { product };
    const auto listed = DeliveryPrices::load(data.db(), date, store, &only);
    const auto all = DeliveryPrices::load(data.db(), date, store);
    EXPECT_TRUE(listed && all);
    // An ASSERT cannot be used in a function that returns a value, so a failed load is recorded
    // above and left here before it is read.
    if (!listed || !all)
        return std::nullopt;
    EXPECT_EQ(listed->pricePerGram(product), all->pricePerGram(product));
    return listed->pricePerGram(product);
}

// The lots' days and products are read as they stand now, after every later change of a lot or its
// receipt.
TEST(DeliveryPricesTest, FollowsLotsAndReceiptsChangedAfterTheyWereWritten)
{
    TestEnvironment env;
    NutritionDb data(env);
    const qint64 butter = data.product(QStringLiteral("Масло"), data.unit(1000));
    const qint64 cheese = data.product(QStringLiteral("Сыр"), data.unit(1000));
    const QDate d(2025, 6, 10);
    addLot(data, butter, QStringLiteral("2025-06-01"), 50);
    const qint64 later = addLot(data, butter, QStringLiteral("2025-06-05"), 80);
    EXPECT_EQ(priceOf(data, butter, d), 0.08);
    // The ASSERT leaves only the lambda: a failed statement is reported with its SQL, and the test
    // goes on to the next step.
    const auto run = [&](const QString& sql, const QVariantList& params) {
        ASSERT_TRUE(Sql::execute(data.db(), sql, params)) << sql.toStdString();
    };
    // The later receipt moved after the date: the earlier delivery is the last.
    run(QStringLiteral(
            "UPDATE receipt SET rdate = '2025-06-20' WHERE id = (SELECT id_receipt FROM storage WHERE id = ?)"),
        { later });
    // 20 June lies after the date asked for, 10 June, so the lot of 1 June at 50 per 1000 g is the
    // last again.
    EXPECT_EQ(priceOf(data, butter, d), 0.05);
    run(QStringLiteral(
            "UPDATE receipt SET rdate = '2025-06-06' WHERE id = (SELECT id_receipt FROM storage WHERE id = ?)"),
        { later });
    EXPECT_EQ(priceOf(data, butter, d), 0.08);
    // Its receipt back to a draft: it no longer counts.
    run(QStringLiteral("UPDATE receipt SET status = 0 WHERE id = (SELECT id_receipt FROM storage WHERE id = ?)"),
        { later });
    EXPECT_EQ(priceOf(data, butter, d), 0.05);
    // Approved again before the lot changes its product; as a draft it would give the cheese no
    // price below.
    run(QStringLiteral("UPDATE receipt SET status = -1 WHERE id = (SELECT id_receipt FROM storage WHERE id = ?)"),
        { later });
    // The lot given to another product, then removed.
    run(QStringLiteral("UPDATE storage SET id_product = ? WHERE id = ?"), { cheese, later });
    EXPECT_EQ(priceOf(data, butter, d), 0.05);
    // The lot takes its day and cost along to the cheese, 80 / 1000 = 0.08, while the butter falls
    // back to its first lot.
    EXPECT_EQ(priceOf(data, cheese, d), 0.08);
    run(QStringLiteral("UPDATE storage SET cost = 90 WHERE id = ?"), { later });
    EXPECT_EQ(priceOf(data, cheese, d), 0.09);
    run(QStringLiteral("DELETE FROM storage WHERE id = ?"), { later });
    // The cheese had no other lot, so its price is gone and not merely lower.
    EXPECT_EQ(priceOf(data, cheese, d), std::nullopt);
}

// A product's latest delivery is found by its index of lots by product and day, one step back from
// the date, not by reading its history: every statement the read runs searches the lots' running
// totals, none scans them.
TEST(DeliveryPricesTest, TheLastDeliveryIsSearchedNotScanned)
{
    TestEnvironment env;
    NutritionDb data(env);
    const qint64 butter = data.product(QStringLiteral("Масло"), data.unit(1000));
    // Day n costs 40 + n per 1000 g. Even days go to store 1 and odd days to store 2, so the last
    // delivery differs between one store and all of them.
    for (int day = 1; day <= 28; ++day)
        addLot(data, butter, QDate(2025, 2, day).toString(Qt::ISODate), 40 + day, 1 + day % 2);
    QStringList statements;
    // Captures nothing, so that it converts to the plain function pointer SQLite takes; the list
    // to fill arrives through the context pointer. The text recorded still has its placeholders
    // and can be prepared again.
    const auto trace = [](unsigned, void* context, void* statement, void*) {
        const char* sql = sqlite3_sql(static_cast<sqlite3_stmt*>(statement));
        if (sql)
            static_cast<QStringList*>(context)->append(QString::fromUtf8(sql));
        return 0;
    };
    sqlite3* engine = data.db().handle();
    ASSERT_NE(engine, nullptr);
    for (const qint64 store : { qint64(0), qint64(2) }) {
        SCOPED_TRACE(store);
        // Emptied for each store, so that the check for an empty list below speaks of this load
        // alone.
        statements.clear();
        sqlite3_trace_v2(engine, SQLITE_TRACE_STMT, trace, &statements);
        const QSet<qint64> only { butter };
        const auto prices = DeliveryPrices::load(data.db(), QDate(2025, 2, 20), store, &only);
        // Tracing stops right after the load, so the list holds what the load ran and the engine
        // keeps no pointer to it.
        sqlite3_trace_v2(engine, 0, nullptr, nullptr);
        ASSERT_TRUE(prices);
        // Up to 20 February the last lot of all stores is that of day 20, at 60 per 1000 g; in
        // store 2 it is that of day 19, at 59.
        EXPECT_EQ(prices->pricePerGram(butter), store == 2 ? 0.059 : 0.06);
        // Without any recorded statement the loop below would pass having checked nothing.
        ASSERT_FALSE(statements.isEmpty());
        for (const QString& sql : std::as_const(statements)) {
            // Asked of the engine itself: the plan does not depend on the parameters' values.
            QStringList plan;
            sqlite3_stmt* explain = nullptr;
            ASSERT_EQ(
                sqlite3_prepare_v2(engine, ("EXPLAIN QUERY PLAN " + sql).toUtf8().constData(), -1, &explain, nullptr),
                SQLITE_OK);
            // Column 3 of a query plan row holds the readable description of the step.
            while (sqlite3_step(explain) == SQLITE_ROW)
                plan << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(explain, 3)));
            sqlite3_finalize(explain);
            const QString text = plan.join(u'\n');
            // Needed beside the check for scans, which a statement that does not use the
            // deliveries at all would also pass.
            EXPECT_TRUE(text.contains(QLatin1String("lot_totals.deliveries"))) << text.toStdString();
            // Two kinds of scan are let through: constant rows, which read no table, and the step
            // that reads exactly "SCAN m". Renaming that alias in the query makes this check fail.
            for (const QString& step : std::as_const(plan))
                EXPECT_FALSE(step.startsWith(QLatin1String("SCAN")) && !step.startsWith(QLatin1String("SCAN CONSTANT"))
                    && step != QLatin1String("SCAN m"))
                    << text.toStdString();
        }
    }
}

} // namespace
