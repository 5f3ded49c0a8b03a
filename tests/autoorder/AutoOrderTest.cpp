// The automatic supplier order: needs of the planned days ahead, the stock carried from menu type to
// menu type, the order written whole or not at all, and the reminder's due date.
#include "autoorder/AutoOrder.h"

#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/ReferenceData.h"
#include "support/StoreFixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <tuple>

namespace {

using S = QString;
S t(const char* s)
{
    return QString::fromUtf8(s);
}

// Two menu types with 7-day cycles whose day ids interleave (a1 = 1, b1 = 2, a2 = 3, ...), so that a
// walk by id crosses into the other cycle. Menu type A (the fixture's, kids 10 and staff 4 eaters)
// orders 3 days for the main store; menu type B (diet, 5 eaters) orders 2 days for all stores.
class AutoOrderTest : public ::testing::Test, public StoreFixture {
protected:
    void SetUp() override
    {
        today = env.session().today();
        diet = InsertRow(*db, t("type_menu"), { { t("tname"), t("Диета") }, { t("status"), 2 } });
        dietEaters = InsertRow(*db, t("type_eating"),
            { {
                  t("ename"),
                  t("Больные"),
              },
                { t("shname"), t("Б") }, { t("status"), -1 }, { t("id_type_menu"), diet } });
        InsertRow(*db, t("output"),
            { { t("id_card_recipe"), dish }, { t("id_type_eating"), dietEaters }, { t("output1"), 100 } });
        for (int i = 1; i <= 7; ++i) {
            a << InsertRow(*db, t("days"), { { t("dname"), t("День %1").arg(i) }, { t("id_type_menu"), menuType } });
            b << InsertRow(*db, t("days"), { { t("dname"), t("День %1").arg(i) }, { t("id_type_menu"), diet } });
        }
        for (const qint64 day : { a[0], a[1], a[6], b[2] })
            InsertRow(*db, t("plan_menu"),
                { { t("id_day"), day }, { t("id_eating"), breakfast }, { t("id_card_recipes"), dish } });
        const qint64 rowA = InsertRow(
            *db, t("AVTZAK"), { { t("id_storge"), store }, { t("id_type_menu"), menuType }, { t("day"), 3 } });
        InsertRow(*db, t("AVTZAK_POINT"), { { t("IDAvt"), rowA }, { t("id_type_eating"), kids }, { t("kol"), 10 } });
        InsertRow(*db, t("AVTZAK_POINT"), { { t("IDAvt"), rowA }, { t("id_type_eating"), staff }, { t("kol"), 4 } });
        const qint64 rowB
            = InsertRow(*db, t("AVTZAK"), { { t("id_storge"), 0 }, { t("id_type_menu"), diet }, { t("day"), 2 } });
        InsertRow(
            *db, t("AVTZAK_POINT"), { { t("IDAvt"), rowB }, { t("id_type_eating"), dietEaters }, { t("kol"), 5 } });
        // Stock: potato 4 kg in the main store and 10 kg in the other, milk 0.5 kg, no eggs.
        const qint64 r = receipt(today.addDays(-3), true);
        lot(potato, 4, {}, r, 12);
        const qint64 far = lot(potato, 10, {}, r, 12);
        EXPECT_TRUE(Sql::execute(*db, t("UPDATE storage SET IDSS = ? WHERE id = ?"), { otherStore, far }));
        lot(milk, 0.5, {}, r, 80);
        EXPECT_TRUE(Sql::execute(*db, t("UPDATE products SET plpris = 7 WHERE id = ?"), { egg }));
    }

    // Starts A on its day 6 (the period wraps to day 1) and B on its day 3.
    StartDayChooser starts(QList<qint64>* asked = nullptr)
    {
        return [this, asked](const AutoOrderPass& pass) -> std::optional<qint64> {
            if (asked)
                asked->append(pass.menuType);
            return pass.menuType == menuType ? a[5] : b[2];
        };
    }

    // The order's lines: (product, store) -> (quantity, price).
    std::map<std::pair<qint64, qint64>, std::pair<double, double>> orderLines(qint64 order)
    {
        std::map<std::pair<qint64, qint64>, std::pair<double, double>> out;
        EXPECT_TRUE(Sql::forEachRow(*db,
            t("SELECT id_product, IDSS, quantity, quantity1, cost, id_ed_izmer FROM order_point WHERE id_orders = ?"),
            { order }, [&](const QSqlQuery& q) {
                EXPECT_EQ(q.value(2).toDouble(), q.value(3).toDouble());
                EXPECT_EQ(q.value(5), value(t("SELECT id_ed_izmer FROM products WHERE id = ?"), { q.value(0) }));
                out[{ q.value(0).toLongLong(), q.value(1).toLongLong() }]
                    = { q.value(2).toDouble(), q.value(4).toDouble() };
            }));
        return out;
    }

    qint64 lowestStore()
    {
        const qint64 lowest = value(t("SELECT min(IDSS) FROM STORAGES")).toLongLong();
        EXPECT_NE(lowest, store);
        return lowest;
    }

    int count(const char* table) { return value(t("SELECT count(*) FROM %1").arg(t(table))).toInt(); }

    QDate today;
    qint64 diet = 0, dietEaters = 0;
    QList<qint64> a, b;
};

TEST_F(AutoOrderTest, OrdersWhatThePeriodsNeedBeyondTheCarriedStock)
{
    QList<qint64> asked;
    const AutoOrderResult result = ComposeAutoOrder(env.session(), starts(&asked));
    ASSERT_EQ(result.outcome, AutoOrderResult::Outcome::Created);
    EXPECT_EQ(asked, (QList<qint64> { menuType, diet }));

    // A, days 6, 7, 1 (dish on 7 and 1), per portion kids 300 g potato, 40 g milk, 50 g egg; staff
    // 375 g, 50 g and 62.5 g, weighed as 63 g for an egg counted whole:
    //   potato (6000 + 3000) g = 9 kg, 4 kg in the main store: 5 short;
    //   milk (800 + 400) g = 1.2 kg, 0.5 kg: 0.7 short;
    //   egg (1000 + 504) g / 50 g = 30.08, 31 eggs, none in stock.
    // B, days 3 and 4 (dish on 3), 5 eaters of 100 g: potato 0.75 kg, milk 0.1 kg, egg 2.5, 3 eggs.
    //   All stores: the other store's 10 kg of potato cover it; the milk and eggs of the main store
    //   ran out in A, so B's whole need is ordered, for the store with the lowest IDSS.
    const auto lines = orderLines(result.orderId);
    using L = std::map<std::pair<qint64, qint64>, std::pair<double, double>>;
    EXPECT_EQ(lines,
        (L { { { potato, store }, { 5, 12 } }, { { milk, store }, { 0.7, 80 } }, { { egg, store }, { 31, 7 } },
            { { milk, lowestStore() }, { 0.1, 80 } }, { { egg, lowestStore() }, { 3, 7 } } }));

    EXPECT_EQ(value(t("SELECT odate FROM orders WHERE id = ?"), { result.orderId }).toString(), Sql::dateValue(today));
    EXPECT_EQ(value(t("SELECT status FROM orders WHERE id = ?"), { result.orderId }).toInt(), -1);
    EXPECT_FALSE(value(t("SELECT \"№docum\" FROM orders WHERE id = ?"), { result.orderId }).toString().isEmpty());
    EXPECT_NEAR(value(t("SELECT \"SUM\" FROM orders WHERE id = ?"), { result.orderId }).toDouble(),
        5 * 12 + 0.8 * 80 + 34 * 7, 1e-6);
    std::vector<std::tuple<qint64, qint64>> links;
    EXPECT_TRUE(Sql::forEachRow(*db, t("SELECT id_type_menu, id_day FROM ZAKAZ WHERE id_orders = ? ORDER BY IDZ"),
        { result.orderId },
        [&](const QSqlQuery& q) { links.emplace_back(q.value(0).toLongLong(), q.value(1).toLongLong()); }));
    EXPECT_EQ(links, (std::vector<std::tuple<qint64, qint64>> { { menuType, a[5] }, { diet, b[2] } }));
}

TEST_F(AutoOrderTest, SeasonalLossesOfTodayCorrectEachPortionWhenSwitchedOn)
{
    // Potato loses 20 % in summer and 36 % from September to May: in December a portion written for
    // 20 % weighs 0.8 / 0.64 = 1.25 times as much. A needs 9 kg x 1.25 = 11.25 kg, 4 kg in store.
    ASSERT_TRUE(Sql::execute(*db, t("UPDATE INF SET Sezonnost = -1")));
    InsertRow(
        *db, t("sezon"), { { t("id_PRODUCT"), potato }, { t("MES_N"), 5 }, { t("MES_O"), 7 }, { t("PROZ"), 20 } });
    InsertRow(
        *db, t("sezon"), { { t("id_PRODUCT"), potato }, { t("MES_N"), 8 }, { t("MES_O"), 4 }, { t("PROZ"), 36 } });
    const AutoOrderResult result = ComposeAutoOrder(env.session(), starts());
    ASSERT_EQ(result.outcome, AutoOrderResult::Outcome::Created);
    EXPECT_DOUBLE_EQ(orderLines(result.orderId).at({ potato, store }).first, 7.25);
}

TEST_F(AutoOrderTest, StockEqualToTheNeedOrdersNothingAndLeavesNothingForTheNextPass)
{
    // A needs 1.2 kg of milk and finds 0.5 + 0.7 kg; B, for all stores, then finds none left.
    lot(milk, 0.7, {}, receipt(today.addDays(-1), true));
    const AutoOrderResult result = ComposeAutoOrder(env.session(), starts());
    ASSERT_EQ(result.outcome, AutoOrderResult::Outcome::Created);
    const auto lines = orderLines(result.orderId);
    EXPECT_FALSE(lines.count({ milk, store }));
    EXPECT_DOUBLE_EQ(lines.at({ milk, lowestStore() }).first, 0.1);
}

TEST_F(AutoOrderTest, AProductWithALargeIdIsOrderedAndSmallNeedsAreSummedBeforeRounding)
{
    // Eggs under an id beyond 16 bits; 3 eaters of B over days 3 and 4 with the dish on both days
    // need 3 x 25 g x 2 = 150 g = 3 eggs; each day's line alone (1.5 eggs) would round to 2.
    ASSERT_TRUE(Sql::execute(*db, t("UPDATE products SET id = 40000 WHERE id = ?"), { egg }));
    ASSERT_TRUE(Sql::execute(*db, t("UPDATE recipes SET id_product = 40000 WHERE id_product = ?"), { egg }));
    ASSERT_TRUE(Sql::execute(*db, t("DELETE FROM AVTZAK WHERE id_type_menu = ?"), { menuType }));
    ASSERT_TRUE(Sql::execute(*db, t("UPDATE AVTZAK_POINT SET kol = 3")));
    InsertRow(
        *db, t("plan_menu"), { { t("id_day"), b[3] }, { t("id_eating"), breakfast }, { t("id_card_recipes"), dish } });
    const AutoOrderResult result = ComposeAutoOrder(env.session(), starts());
    ASSERT_EQ(result.outcome, AutoOrderResult::Outcome::Created);
    const auto lines = orderLines(result.orderId);
    ASSERT_TRUE(lines.count({ 40000, lowestStore() }));
    EXPECT_EQ(lines.at({ 40000, lowestStore() }).first, 3);
}

TEST_F(AutoOrderTest, NothingIsWrittenWhenTheStockSufficesTheRunIsCancelledOrTheWriteFails)
{
    // Cancelling the second pass after the first found shortages: no order, no message.
    const AutoOrderResult cancelled = ComposeAutoOrder(env.session(), [this](const AutoOrderPass& pass) {
        return pass.menuType == menuType ? std::optional<qint64>(a[5]) : std::nullopt;
    });
    EXPECT_EQ(cancelled.outcome, AutoOrderResult::Outcome::Cancelled);
    EXPECT_TRUE(env.prompt().messages.isEmpty());

    // A failing link row takes the order and its lines with it, and the failure is told.
    ASSERT_TRUE(Sql::execute(
        *db, t("CREATE TRIGGER fail_link BEFORE INSERT ON ZAKAZ BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    const AutoOrderResult failed = ComposeAutoOrder(env.session(), starts());
    EXPECT_EQ(failed.outcome, AutoOrderResult::Outcome::Failed);
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_EQ(env.prompt().messages.last().icon, Prompt::Icon::Warning);
    ASSERT_TRUE(Sql::execute(*db, t("DROP TRIGGER fail_link")));

    // Enough stock for both passes: the information box, nothing written.
    const qint64 r = receipt(today.addDays(-1), true);
    lot(potato, 10, {}, r);
    lot(milk, 2, {}, r);
    lot(egg, 40, {}, r);
    const AutoOrderResult enough = ComposeAutoOrder(env.session(), starts());
    EXPECT_EQ(enough.outcome, AutoOrderResult::Outcome::StockSuffices);
    EXPECT_EQ(env.prompt().messages.last().text,
        t("На указанные дни продуктов на складе достаточное количество. Автозаказ не выполнен."));
    EXPECT_EQ(count("orders"), 0);
    EXPECT_EQ(count("order_point"), 0);
    EXPECT_EQ(count("ZAKAZ"), 0);
}

TEST_F(AutoOrderTest, AFailedReadIsNeverTakenForEnoughStock)
{
    ASSERT_TRUE(Sql::execute(*db, t("DROP TABLE plan_menu")));
    const AutoOrderResult result = ComposeAutoOrder(env.session(), starts());
    EXPECT_EQ(result.outcome, AutoOrderResult::Outcome::Failed);
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_FALSE(env.prompt().messages.first().text.contains(t("достаточное")));
    EXPECT_EQ(count("orders"), 0);
}

TEST(AutoOrderPeriod, DaysAreWalkedByTheirPlaceInTheCycle)
{
    const QList<qint64> cycle { 2, 5, 9, 11 };
    const struct {
        qint64 start;
        int days;
        QList<qint64> expected;
    } cases[] = {
        { 5, 2, { 5, 9 } }, { 9, 3, { 9, 11, 2 } }, // wraps from the last day to the first
        { 11, 6, { 11, 2, 5, 9, 11, 2 } }, // longer than the cycle: days come again
        { 2, 0, {} }, { 7, 3, {} }, // not a day of the cycle
    };
    for (const auto& c : cases)
        EXPECT_EQ(PeriodDays(cycle, c.start, c.days), c.expected) << c.start << " " << c.days;
}

TEST(AutoOrderRounding, ANeedIsRoundedByItsProductsRule)
{
    const struct {
        double quantity;
        std::optional<int> rule;
        double expected;
    } cases[] = {
        { 0.2 + 0.2 + 0.2, 1, 1 },
        { 2.5, 1, 3 },
        { 7.0, 1, 7 },
        { 0.04, 2, 0.04 },
        { 0.003, 3, 0.003 },
        { 1.23456, 4, 1.2346 },
        { 0.1234567, std::nullopt, 0.12346 },
        { 0.00001, 2, 0 },
        { 6.0, 3, 6 },
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RoundNeed(c.quantity, c.rule), c.expected) << c.quantity << " " << c.rule.value_or(-1);
}

TEST_F(AutoOrderTest, TheNextStartDayFollowsTheLastOrderAroundTheCycle)
{
    EXPECT_EQ(AdviseStartDay(*db, menuType, 3)->lastStart, 0);
    const qint64 order = InsertRow(*db, t("orders"), { { t("odate"), Sql::dateValue(today) }, { t("status"), -1 } });
    const qint64 link = InsertRow(
        *db, t("ZAKAZ"), { { t("id_type_menu"), menuType }, { t("id_day"), a[5] }, { t("id_orders"), order } });
    const auto wrapped = AdviseStartDay(*db, menuType, 3);
    EXPECT_EQ(wrapped->lastStart, a[5]);
    EXPECT_EQ(wrapped->recommended, a[1]); // days 6, 7, 1 were ordered: day 2 comes next
    ASSERT_TRUE(Sql::execute(*db, t("UPDATE ZAKAZ SET id_day = ? WHERE IDZ = ?"), { a[1], link }));
    EXPECT_EQ(AdviseStartDay(*db, menuType, 3)->recommended, a[4]);
}

TEST_F(AutoOrderTest, AnOrderIsDueAfterItsDaysAheadFromTheLastApprovedAutomaticOrder)
{
    ASSERT_TRUE(Sql::execute(*db, t("UPDATE INF SET VestSkl = -1")));
    const QDate jan28(2027, 1, 28);
    EXPECT_EQ(AutoOrderDueToday(*db, jan28), AutoOrderDue::Due); // none made yet
    ASSERT_TRUE(Sql::execute(*db, t("UPDATE AVTZAK SET day = 7 WHERE id_type_menu = ?"), { menuType }));
    const qint64 order = InsertRow(*db, t("orders"), { { t("odate"), Sql::dateValue(jan28) }, { t("status"), -1 } });
    InsertRow(*db, t("ZAKAZ"), { { t("id_type_menu"), menuType }, { t("id_day"), a[0] }, { t("id_orders"), order } });
    // Later orders that do not count: a draft of the automatic order, an approved order by hand.
    const qint64 draft
        = InsertRow(*db, t("orders"), { { t("odate"), Sql::dateValue(jan28.addDays(3)) }, { t("status"), 0 } });
    InsertRow(*db, t("ZAKAZ"), { { t("id_type_menu"), menuType }, { t("id_day"), a[0] }, { t("id_orders"), draft } });
    InsertRow(*db, t("orders"), { { t("odate"), Sql::dateValue(jan28.addDays(3)) }, { t("status"), -1 } });

    const struct {
        QDate day;
        AutoOrderDue expected;
    } cases[] = {
        { QDate(2027, 2, 1), AutoOrderDue::NotDue },
        { QDate(2027, 2, 2), AutoOrderDue::Due }, // 28 January + 5 days (7 cut to 5)
        { QDate(2027, 2, 3), AutoOrderDue::Due },
    };
    for (const auto& c : cases)
        EXPECT_EQ(AutoOrderDueToday(*db, c.day), c.expected) << c.day.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(value(t("SELECT day FROM AVTZAK WHERE id_type_menu = ?"), { menuType }).toInt(), 5);

    ASSERT_TRUE(Sql::execute(*db, t("DELETE FROM plan_menu")));
    EXPECT_EQ(AutoOrderDueToday(*db, QDate(2027, 2, 2)), AutoOrderDue::NoPlanMenu);
    ASSERT_TRUE(Sql::execute(*db, t("UPDATE AVTZAK_POINT SET kol = 0")));
    EXPECT_EQ(AutoOrderDueToday(*db, QDate(2027, 2, 2)), AutoOrderDue::NotDue);
    ASSERT_TRUE(Sql::execute(*db, t("UPDATE AVTZAK_POINT SET kol = 1")));
    ASSERT_TRUE(Sql::execute(*db, t("UPDATE INF SET VestSkl = 0")));
    EXPECT_EQ(AutoOrderDueToday(*db, QDate(2027, 2, 2)), AutoOrderDue::NotDue);
}

TEST_F(AutoOrderTest, TheReminderOffersTheExpiredWriteOffThenRunsTheOrder)
{
    ASSERT_TRUE(Sql::execute(*db, t("UPDATE INF SET VestSkl = -1, AvtSpis = 0")));
    lot(milk, 1, today.addDays(-2), receipt(today.addDays(-5), true));
    QList<qint64> shown;
    int runs = 0;
    const AutoOrderCheckHooks hooks { [&](qint64 writeOff) { shown << writeOff; }, [&] { ++runs; } };

    env.prompt().answer(Prompt::Answer::Yes, t("срок"));
    AutoOrderCheck(env.session(), hooks);
    EXPECT_EQ(env.prompt().messages.first().text, t("Необходимо выполнить заказ продуктов."));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(value(t("SELECT count(*) FROM spisanie WHERE id = ?"), { shown.first() }).toInt(), 1);
    EXPECT_EQ(runs, 1);

    // The automatic write-off switched off: no question, and the order still runs.
    ASSERT_TRUE(Sql::execute(*db, t("UPDATE INF SET AvtSpis = -1")));
    lot(milk, 1, today.addDays(-2), receipt(today.addDays(-5), true));
    AutoOrderCheck(env.session(), hooks);
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(runs, 2);

    // An empty plan-menu book: the warning, and nothing runs.
    ASSERT_TRUE(Sql::execute(*db, t("DELETE FROM plan_menu")));
    AutoOrderCheck(env.session(), hooks);
    EXPECT_TRUE(env.prompt().messages.last().text.startsWith(t("Невозможно выполнить автоматический заказ")));
    EXPECT_EQ(runs, 2);
}

} // namespace
