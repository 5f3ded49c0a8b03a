// The balances and the delivery prices count and date a lot by the same rule.
#include "store/LotRule.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "store/DeliveryPrices.h"
#include "store/LotBalances.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Each case stores one opening lot and asks both readers about the same day: the lot must appear
// in both answers or in neither.
TEST(LotRuleTest, BalancesAndPricesCountTheSameOpeningLots)
{
    struct Case {
        const char* name;
        const char* ownDate; // rddate of the opening lot, as an SQL literal
        QDate at;
        bool counts;
    };
    // The one day of an undated opening lot, stated once for the balances and the prices.
    const QDate undated = QDate::fromString(
        QString::fromLatin1(LotRule::kUndatedOpeningDay.data(), LotRule::kUndatedOpeningDay.size()), Qt::ISODate);
    // Checked before the cases are built from it: a constant that is not an ISO date would give an
    // invalid day here.
    ASSERT_EQ(undated, QDate(1990, 1, 1));
    // The cases sit on the edges: an undated lot counts on 1990-01-01 but not on 1989-12-31, and a
    // time of 08:00 must not push a lot past its own day, though as text it sorts after the bare
    // date.
    const Case cases[] = {
        { "no date: of 1990", "NULL", QDate(2025, 6, 10), true },
        { "no date: on its day", "NULL", undated, true },
        { "an empty date: of 1990 as well", "''", QDate(2025, 6, 10), true },
        { "an empty date: not before 1990", "''", undated.addDays(-1), false },
        { "its own date, on the day", "'2025-06-10 08:00:00'", QDate(2025, 6, 10), true },
        { "its own date, the day before", "'2025-06-10'", QDate(2025, 6, 9), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new database for each case, since the count below is exact and an earlier case's lot
        // would add to it.
        TestEnvironment env;
        Database& db = env.createDatabase();
        ASSERT_TRUE(Sql::execute(db, QStringLiteral("INSERT INTO ed_izmer (ename, koef) VALUES ('кг', 1000)")));
        const qint64 unit = Sql::lastInsertId(db);
        ASSERT_TRUE(Sql::execute(db, QStringLiteral("INSERT INTO products (id_ed_izmer) VALUES (?)"), { unit }));
        const qint64 product = Sql::lastInsertId(db);
        // Status -1 with receipt 0 makes the lot an opening one, dated by its own rddate. That
        // date is spliced in as SQL text, so NULL, '' and a quoted date share one statement.
        ASSERT_TRUE(Sql::execute(db,
            QStringLiteral("INSERT INTO storage (id_product, id_ed_izmer, quantity, cost, IDSS, id_receipt, status, "
                           "rddate) VALUES (?, ?, 4, 80, 1, 0, -1, %1)")
                .arg(QString::fromUtf8(c.ownDate)),
            { product, unit }));

        LotBalanceOptions options;
        options.date = c.at;
        const auto lots = LotBalances(db).lots(options);
        ASSERT_TRUE(lots);
        EXPECT_EQ(lots->size(), c.counts ? 1 : 0);
        const auto prices = DeliveryPrices::load(db, c.at);
        ASSERT_TRUE(prices);
        // Only the presence of a price is compared, not its value.
        EXPECT_EQ(prices->pricePerGram(product).has_value(), c.counts);
    }
}

} // namespace
