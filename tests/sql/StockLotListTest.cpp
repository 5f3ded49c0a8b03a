// List 15: the stock lots with their balance at today's date.
#include "sql/Database.h"
#include "sql/ListCodes.h"
#include "sql/Sql.h"
#include "store/LotBalances.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

// Fills a fresh database with receipts, lots and expenses, then compares the stock lot list with
// exact display texts and lot ids. The fixture inserts a store, two currencies, a unit and two
// products. Each test adds its own documents through the helpers and reads the list back with the
// shared filters, whose date is fixed at 10.03.2026, so the results do not depend on the day of
// the run. The printer shows a mismatching item as its text and id.
inline void PrintTo(const ListItem& item, std::ostream* out)
{
    *out << '{' << item.text.toStdString() << ", " << item.data << '}';
}

namespace {

class StockLotListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &env.createDatabase();
        filters.today = QDate(2026, 3, 10);
        filters.lotBalances = LotBalances::inExistingStores;
        store = insert(QStringLiteral("INSERT INTO STORAGES (name) VALUES ('Основной')"));
        // A new file has the main currency "руб."; another one comes before it.
        insert(QStringLiteral("DELETE FROM VALUTA"));
        insert(QStringLiteral("INSERT INTO VALUTA (namev, shnamev, status) VALUES ('Доллары', '$', 0)"));
        insert(QStringLiteral("INSERT INTO VALUTA (namev, shnamev, status) VALUES ('Рубли', 'руб.', -1)"));
        kg = insert(QStringLiteral("INSERT INTO ed_izmer (ename, koef) VALUES ('кг', 1000)"));
        milk = insert(QStringLiteral("INSERT INTO products (pname, id_ed_izmer) VALUES (' Молоко', ?)"), { kg });
        apples = insert(QStringLiteral("INSERT INTO products (pname, id_ed_izmer) VALUES ('яблоки', ?)"), { kg });
    }

    // A failed statement is reported but does not stop the test, and the id returned then belongs
    // to no new row. The tests also send DELETE, UPDATE and CREATE VIEW through here and ignore
    // the returned id.
    qint64 insert(const QString& sql, const QVariantList& values = {})
    {
        EXPECT_TRUE(Sql::execute(*db, sql, values)) << sql.toStdString();
        return Sql::lastInsertId(*db);
    }
    qint64 receipt(const QVariant& number, const QString& date, bool posted = true)
    {
        return insert(QStringLiteral("INSERT INTO receipt (\"№docum\", rdate, status) VALUES (?, ?, ?)"),
            { number, date, posted });
    }
    // Without a receipt the row gets id_receipt 0 and a true status, which makes it an opening lot
    // dated by ownDate. With a receipt the status is false and the date shown is the receipt's.
    // Both the store and the date can be overridden.
    qint64 lot(qint64 product, double quantity, double cost, std::optional<qint64> receiptId,
        const QVariant& ownDate = {}, std::optional<qint64> inStore = {})
    {
        return insert(
            QStringLiteral("INSERT INTO storage (id_product, id_ed_izmer, quantity, cost, IDSS, id_receipt, status, "
                           "rddate) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            { product, kg, quantity, cost, inStore.value_or(store), receiptId.value_or(0), !receiptId, ownDate });
    }
    ListResult lots() { return ListItems(db, ListCode::ListStockLots, filters); }

    TestEnvironment env;
    Database* db = nullptr;
    ListFilters filters;
    qint64 store = 0, kg = 0, milk = 0, apples = 0;
};

TEST_F(StockLotListTest, EveryCountedLotWithItsBalanceByProductThenDate)
{
    // March is inserted before February, so a list in insertion order would fail the comparison.
    const qint64 march = receipt(QStringLiteral("12"), QStringLiteral("2026-03-09"));
    const qint64 february = receipt(QVariant(), QStringLiteral("2026-02-10"));
    const qint64 draft = receipt(QStringLiteral("13"), QStringLiteral("2026-03-01"), false);
    const qint64 future = receipt(QStringLiteral("14"), QStringLiteral("2026-03-11"));

    const qint64 milkMarch = lot(milk, 2.5, 61.9, march);
    const qint64 milkFebruary = lot(milk, 1, 60, february);
    const qint64 opening = lot(apples, 3, 40.25, std::nullopt);
    // These three must stay out of the list: an unposted receipt, a receipt dated one day after
    // filters.today, and a store id without a row in STORAGES.
    lot(apples, 1, 1, draft);
    lot(apples, 1, 1, future);
    lot(apples, 1, 1, march, {}, 99); // store that does not exist

    // The first expense overdraws its lot: 1 - 1.2345 = -0.2345, shown as -0,234. The second uses
    // up the opening lot, 3 - 3 = 0, which still has to be listed.
    const qint64 expense
        = insert(QStringLiteral("INSERT INTO expence_docum (ddate, status) VALUES ('2026-03-10', -1)"));
    insert(QStringLiteral("INSERT INTO expense (id_expence_docum, id_storage, quantity) VALUES (?, ?, 1.2345)"),
        { expense, milkFebruary });
    insert(QStringLiteral("INSERT INTO expense (id_expence_docum, id_storage, quantity) VALUES (?, ?, 3)"),
        { expense, opening });

    // By the calendar: 10.02 comes before 09.03, although "09.03..." sorts first as text.
    const QList<ListItem> expected {
        { QStringLiteral(" Молоко 10.02.2026  №б/н (%1) количество = -0,234 кг по цене 60 руб.").arg(milkFebruary),
            milkFebruary },
        { QStringLiteral(" Молоко 09.03.2026  №12 количество = 2,5 кг по цене 61,9 руб."), milkMarch },
        { QStringLiteral("яблоки 01.01.1990- количество = 0 кг по цене 40,25 руб."), opening },
    };
    const ListResult result = lots();
    EXPECT_FALSE(result.failed);
    EXPECT_EQ(result.items, expected);
}

TEST_F(StockLotListTest, WithoutAMainCurrencyTheTextEndsWithABlank)
{
    // Clears the -1 that marks the main currency, so neither row qualifies and the price is
    // followed by a blank alone.
    insert(QStringLiteral("UPDATE VALUTA SET status = 0"));
    const qint64 opening = lot(milk, 1, 2, std::nullopt, QStringLiteral("2026-01-05"));
    EXPECT_EQ(lots().items,
        (QList<ListItem> { { QStringLiteral(" Молоко 05.01.2026- количество = 1 кг по цене 2 "), opening } }));
}

TEST_F(StockLotListTest, FillingDropsNothingOfTheDatabase)
{
    // The view has to exist before the list is filled; the count of 1 afterwards shows that
    // filling left it in place.
    insert(QStringLiteral("CREATE VIEW users_own AS SELECT 1 AS x"));
    lot(milk, 1, 2, std::nullopt);
    EXPECT_EQ(lots().items.size(), 1);
    EXPECT_EQ(CountRows(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'view'")), 1);
}

} // namespace
