// Lot balances at a date, on one fixture that holds every kind of lot and document line.
#include "store/LotBalances.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "store/LotIssue.h"
#include "store/RepostScope.h"
#include "support/ReferenceData.h"
#include "support/TestEnvironment.h"

#include <QMap>
#include <QSqlQuery>
#include <functional>
#include <gtest/gtest.h>
#include <tuple>

namespace {

const QDate D(2026, 3, 10);

class LotBalancesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &env.createDatabase();
        s1 = insert(QStringLiteral("INSERT INTO STORAGES (name) VALUES ('Основной')"));
        s2 = insert(QStringLiteral("INSERT INTO STORAGES (name) VALUES ('Овощной')"));
        const qint64 kg = insert(QStringLiteral("INSERT INTO ed_izmer (ename, koef) VALUES ('кг', 1000)"));
        const qint64 g = insert(QStringLiteral("INSERT INTO ed_izmer (ename, koef) VALUES ('г', 1)"));
        const qint64 pcs = insert(QStringLiteral("INSERT INTO ed_izmer (ename, koef) VALUES ('шт', 50)"));
        const qint64 pack = insert(QStringLiteral("INSERT INTO ed_izmer (ename, koef) VALUES ('упак', 0)"));
        p1 = product(kg);
        p2 = product(g);
        p3 = product(pcs);
        p4 = product(pack);

        const qint64 posted = receipt(QStringLiteral("2026-03-01"), true);
        const qint64 draft = receipt(QStringLiteral("2026-03-01"), false);
        const qint64 later = receipt(QStringLiteral("2026-03-11"), true);
        const qint64 onDay = receipt(QStringLiteral("2026-03-10 18:30:00"), true);

        openingWithDate = lot(p1, kg, 10, s1, {}, QStringLiteral("2026-02-01"));
        openingWithoutDate = lot(p1, kg, 5, s2, {}, {});
        received = lot(p1, kg, 20, s1, posted);
        ofDraft = lot(p1, kg, 7, s1, draft);
        receivedLater = lot(p2, g, 100, s1, later);
        receivedOnDay = lot(p2, g, 300.5, s1, onDay);
        ofMissingStore = lot(p3, pcs, 4, 99, posted);
        overdrawn = lot(p2, g, 50, s2, posted);
        openingLater = lot(p1, kg, 1, s1, {}, QStringLiteral("2026-03-11"));
        ofMissingReceipt = lot(p1, kg, 1, s1, 999);
        inGrams = lot(p1, g, 500, s1, posted);
        ofUnweighedUnit = lot(p4, g, 100, s1, posted);

        const qint64 e1
            = document(QStringLiteral("expence_docum"), QStringLiteral("ddate"), QStringLiteral("2026-03-05"), true);
        const qint64 e2 = document(
            QStringLiteral("expence_docum"), QStringLiteral("ddate"), QStringLiteral("2026-03-10 18:00:00"), true);
        const qint64 e3
            = document(QStringLiteral("expence_docum"), QStringLiteral("ddate"), QStringLiteral("2026-03-11"), true);
        const qint64 e4
            = document(QStringLiteral("expence_docum"), QStringLiteral("ddate"), QStringLiteral("2026-03-05"), false);
        firstExpense = e1;
        line(QStringLiteral("expense"), QStringLiteral("id_expence_docum"), e1, openingWithDate, 2);
        line(QStringLiteral("expense"), QStringLiteral("id_expence_docum"), e2, openingWithDate, 1);
        line(QStringLiteral("expense"), QStringLiteral("id_expence_docum"), e3, openingWithDate, 4);
        line(QStringLiteral("expense"), QStringLiteral("id_expence_docum"), e4, openingWithDate, 3);
        receivedExpenseLine = line(QStringLiteral("expense"), QStringLiteral("id_expence_docum"), e1, received, 5);
        line(QStringLiteral("expense"), QStringLiteral("id_expence_docum"), e1, overdrawn, 80);
        line(QStringLiteral("expense"), QStringLiteral("id_expence_docum"), e1, openingWithoutDate, -1);
        line(QStringLiteral("expense"), QStringLiteral("id_expence_docum"), 999, openingWithoutDate, 2);

        const qint64 w1
            = document(QStringLiteral("spisanie"), QStringLiteral("wdate"), QStringLiteral("2026-03-10"), true);
        const qint64 w2
            = document(QStringLiteral("spisanie"), QStringLiteral("wdate"), QStringLiteral("2026-03-01"), false);
        const qint64 w3
            = document(QStringLiteral("spisanie"), QStringLiteral("wdate"), QStringLiteral("2026-03-12"), true);
        line(QStringLiteral("spisanie_point"), QStringLiteral("id_spisanie"), w1, openingWithDate, 1);
        line(QStringLiteral("spisanie_point"), QStringLiteral("id_spisanie"), w2, openingWithDate, 2);
        line(QStringLiteral("spisanie_point"), QStringLiteral("id_spisanie"), w3, openingWithDate, 3);
        receivedWriteOffLine = line(QStringLiteral("spisanie_point"), QStringLiteral("id_spisanie"), w1, received, 0.5);
    }

    qint64 insert(const QString& sql, const QVariantList& values = {})
    {
        EXPECT_TRUE(Sql::execute(*db, sql, values)) << sql.toStdString();
        return Sql::lastInsertId(*db);
    }
    qint64 product(qint64 unit)
    {
        return insert(QStringLiteral("INSERT INTO products (id_ed_izmer) VALUES (?)"), { unit });
    }
    qint64 receipt(const QString& date, bool isPosted)
    {
        return insert(QStringLiteral("INSERT INTO receipt (rdate, status) VALUES (?, ?)"), { date, isPosted });
    }
    qint64 lot(qint64 productId, qint64 unit, double quantity, qint64 store, std::optional<qint64> receiptId,
        const QString& ownDate = {})
    {
        return insert(
            QStringLiteral("INSERT INTO storage (id_product, id_ed_izmer, quantity, IDSS, id_receipt, status, "
                           "rddate) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            { productId, unit, quantity, store, receiptId ? QVariant(*receiptId) : QVariant(0), !receiptId,
                ownDate.isEmpty() ? QVariant() : QVariant(ownDate) });
    }
    qint64 document(const QString& table, const QString& dateField, const QString& date, bool isPosted)
    {
        return insert(
            QStringLiteral("INSERT INTO %1 (%2, status) VALUES (?, ?)").arg(table, dateField), { date, isPosted });
    }
    qint64 line(const QString& table, const QString& documentField, qint64 documentId, qint64 lotId, double quantity)
    {
        return insert(
            QStringLiteral("INSERT INTO %1 (%2, id_storage, quantity) VALUES (?, ?, ?)").arg(table, documentField),
            { documentId, lotId, quantity });
    }

    // Balance of each counted lot.
    QMap<qint64, double> balances(const LotBalanceOptions& options)
    {
        QMap<qint64, double> out;
        const auto lots = LotBalances(*db).lots(options);
        EXPECT_TRUE(lots.has_value());
        for (const LotBalance& lot : lots.value_or(QList<LotBalance>()))
            out.insert(lot.lotId, lot.balance);
        return out;
    }
    // Every field of a lot's balance, to compare two reads whole.
    static auto fields(const LotBalance& lot)
    {
        return std::tuple(lot.lotId, lot.productId, lot.store, lot.unitId, lot.lotDate, lot.opening, lot.quantity,
            lot.issued, lot.writtenOff, lot.balance);
    }
    static LotBalanceOptions at(const QDate& date)
    {
        LotBalanceOptions options;
        options.date = date;
        return options;
    }

    TestEnvironment env;
    Database* db = nullptr;
    qint64 s1 = 0, s2 = 0, p1 = 0, p2 = 0, p3 = 0, p4 = 0;
    qint64 openingWithDate = 0, openingWithoutDate = 0, received = 0, ofDraft = 0, receivedLater = 0, receivedOnDay = 0,
           ofMissingStore = 0, overdrawn = 0, openingLater = 0, ofMissingReceipt = 0, inGrams = 0, ofUnweighedUnit = 0;
    qint64 firstExpense = 0, receivedExpenseLine = 0, receivedWriteOffLine = 0;
};

TEST_F(LotBalancesTest, CountsPostedDocumentsUpToTheDateAndKeepsNegativeBalances)
{
    const QMap<qint64, double> expected {
        { openingWithDate, 10 - 2 - 1 - 1 }, // posted expense before and on D, posted write-off on D
        { openingWithoutDate, 5 }, // a negative issue sum subtracts nothing
        { received, 20 - 5 - 0.5 },
        { receivedOnDay, 300.5 }, // receipt dated D, later that day
        { ofMissingStore, 4 },
        { overdrawn, 50 - 80 },
        { inGrams, 500 },
        { ofUnweighedUnit, 100 },
    };
    EXPECT_EQ(balances(at(D)), expected);

    const auto lots = LotBalances(*db).lots(at(D));
    ASSERT_TRUE(lots);
    const LotBalance& first = lots->front();
    EXPECT_EQ(first.lotId, openingWithDate);
    EXPECT_TRUE(first.opening);
    EXPECT_EQ(first.lotDate, QDate(2026, 2, 1));
    EXPECT_EQ(first.issued, 3);
    EXPECT_EQ(first.writtenOff, 1);
    EXPECT_EQ(first.store, s1);
}

TEST_F(LotBalancesTest, OpeningLotWithoutDateCountsFrom1990)
{
    EXPECT_TRUE(balances(at(QDate(1989, 12, 31))).isEmpty());
    EXPECT_EQ(balances(at(QDate(1990, 1, 1))).keys(), QList<qint64> { openingWithoutDate });
    EXPECT_EQ(balances(at(QDate(2026, 2, 15))).keys(), (QList<qint64> { openingWithDate, openingWithoutDate }));
}

TEST_F(LotBalancesTest, PostingAReceiptLaterCountsItsLotsFromTheReceiptDate)
{
    EXPECT_FALSE(balances(at(D)).contains(ofDraft));
    insert(QStringLiteral("UPDATE receipt SET status = -1 WHERE id = (SELECT id_receipt FROM storage WHERE id = ?)"),
        { ofDraft });
    EXPECT_EQ(balances(at(D)).value(ofDraft), 7);
    EXPECT_FALSE(balances(at(QDate(2026, 2, 28))).contains(ofDraft));
}

TEST_F(LotBalancesTest, EachFormNarrowsOrShiftsTheBalances)
{
    struct Case {
        const char* name;
        std::function<void(LotBalanceOptions&)> set;
        QMap<qint64, double> expected;
    };
    const Case cases[] = {
        { "existing stores only", [](LotBalanceOptions& o) { o.existingStoresOnly = true; },
            { { openingWithDate, 6 }, { openingWithoutDate, 5 }, { received, 14.5 }, { receivedOnDay, 300.5 },
                { overdrawn, -30 }, { inGrams, 500 }, { ofUnweighedUnit, 100 } } },
        { "one store", [&](LotBalanceOptions& o) { o.store = s2; }, { { openingWithoutDate, 5 }, { overdrawn, -30 } } },
        { "some products",
            [&](LotBalanceOptions& o) {
                o.products = { p2, p3 };
            },
            { { receivedOnDay, 300.5 }, { ofMissingStore, 4 }, { overdrawn, -30 } } },
        { "one product", [&](LotBalanceOptions& o) { o.product = p1; },
            { { openingWithDate, 6 }, { openingWithoutDate, 5 }, { received, 14.5 }, { inGrams, 500 } } },
        { "own expense left out",
            [&](LotBalanceOptions& o) {
                o.excludedExpenseDocument = firstExpense;
                o.product = p1;
            },
            { { openingWithDate, 8 }, { openingWithoutDate, 5 }, { received, 19.5 }, { inGrams, 500 } } },
        { "own expense line left out",
            [&](LotBalanceOptions& o) {
                o.excludedExpenseLine = receivedExpenseLine;
                o.product = p1;
            },
            { { openingWithDate, 6 }, { openingWithoutDate, 5 }, { received, 19.5 }, { inGrams, 500 } } },
        { "own write-off line left out",
            [&](LotBalanceOptions& o) {
                o.excludedWriteOffLine = receivedWriteOffLine;
                o.product = p1;
            },
            { { openingWithDate, 6 }, { openingWithoutDate, 5 }, { received, 15 }, { inGrams, 500 } } },
    };
    for (const Case& c : cases) {
        LotBalanceOptions options = at(D);
        c.set(options);
        EXPECT_EQ(balances(options), c.expected) << c.name;
    }
    // A list of products gives the same lots in every form.
    LotBalanceOptions some = at(D);
    some.products = { p2, p3 };
    for (const auto form :
        { LotBalances::LineSums::PerLot, LotBalances::LineSums::UpToDate, LotBalances::LineSums::TotalLessLater }) {
        const auto lots = LotBalances(*db).lots(some, form);
        ASSERT_TRUE(lots);
        QMap<qint64, double> got;
        for (const LotBalance& lot : *lots)
            got.insert(lot.lotId, lot.balance);
        EXPECT_EQ(got, (QMap<qint64, double> { { receivedOnDay, 300.5 }, { ofMissingStore, 4 }, { overdrawn, -30 } }));
    }
}

TEST_F(LotBalancesTest, LowestBalanceFromADateOnCountsTheLaterLines)
{
    // Later lines only take from a lot, so its lowest balance is the one after its last line.
    const double atTheEnd = balances(at(QDate(2030, 1, 1))).value(openingWithDate);
    ASSERT_LT(atTheEnd, balances(at(D)).value(openingWithDate));
    const auto lowest = LotBalances(*db).lowestFrom(at(D), openingWithDate);
    ASSERT_TRUE(lowest);
    EXPECT_TRUE(lowest->counted);
    EXPECT_EQ(lowest->balance, atTheEnd);

    // The options hold at every day: leaving out a line gives it back.
    LotBalanceOptions without = at(D);
    without.excludedWriteOffLine = receivedWriteOffLine;
    const auto withoutLine = LotBalances(*db).lowestFrom(without, received);
    const auto withLine = LotBalances(*db).lowestFrom(at(D), received);
    ASSERT_TRUE(withoutLine && withLine);
    EXPECT_GT(withoutLine->balance, withLine->balance);

    const auto notYet = LotBalances(*db).lowestFrom(at(D), openingLater);
    ASSERT_TRUE(notYet);
    EXPECT_FALSE(notYet->counted);
}

TEST_F(LotBalancesTest, OrderedByLotDateWhenAsked)
{
    LotBalanceOptions options = at(D);
    options.orderByLotDate = true;
    options.store = s1;
    // Kept in a local: a range-for over a member of a temporary optional would read freed memory.
    const auto lots = LotBalances(*db).lots(options);
    ASSERT_TRUE(lots);
    QList<qint64> order;
    for (const LotBalance& lot : *lots)
        order.append(lot.lotId);
    EXPECT_EQ(order, (QList<qint64> { openingWithDate, received, inGrams, ofUnweighedUnit, receivedOnDay }));
}

TEST_F(LotBalancesTest, ALotIssuedToItsLastGramIsNotStockInAnyForm)
{
    // Decimal quantities do not add up exactly in binary: 0.7 + 0.2 + 0.1 falls short of 1, and
    // 0.1 + 0.2 goes past 0.3. Part of the lines lie after D, so every form subtracts something.
    const qint64 kg = insert(QStringLiteral("INSERT INTO ed_izmer (ename, koef) VALUES ('кг', 1000)"));
    const qint64 p5 = product(kg);
    const qint64 posted = receipt(QStringLiteral("2026-03-01"), true);
    const qint64 one = lot(p5, kg, 1, s1, posted);
    const qint64 third = lot(p5, kg, 0.3, s1, posted);
    const qint64 onD
        = document(QStringLiteral("expence_docum"), QStringLiteral("ddate"), QStringLiteral("2026-03-05"), true);
    const qint64 afterD
        = document(QStringLiteral("expence_docum"), QStringLiteral("ddate"), QStringLiteral("2026-03-11"), true);
    const qint64 writeOff
        = document(QStringLiteral("spisanie"), QStringLiteral("wdate"), QStringLiteral("2026-03-12"), true);
    line(QStringLiteral("expense"), QStringLiteral("id_expence_docum"), onD, one, 0.7);
    line(QStringLiteral("expense"), QStringLiteral("id_expence_docum"), afterD, one, 0.2);
    line(QStringLiteral("spisanie_point"), QStringLiteral("id_spisanie"), writeOff, one, 0.1);
    line(QStringLiteral("expense"), QStringLiteral("id_expence_docum"), onD, third, 0.1);
    line(QStringLiteral("expense"), QStringLiteral("id_expence_docum"), afterD, third, 0.2);

    const QDate end(2030, 1, 1);
    LotBalanceOptions options = at(end);
    options.products = { p5 };
    for (const auto form :
        { LotBalances::LineSums::PerLot, LotBalances::LineSums::UpToDate, LotBalances::LineSums::TotalLessLater }) {
        const auto lots = LotBalances(*db).lots(options, form);
        ASSERT_TRUE(lots);
        ASSERT_EQ(lots->size(), 2);
        for (const LotBalance& lot : *lots)
            EXPECT_EQ(lot.balance, 0) << lot.lotId << " in form " << int(form);
    }
    std::vector<double> atEnd;
    options.date = D;
    const auto atD = LotBalances(*db).lotsAndLater(options, end, atEnd);
    ASSERT_TRUE(atD);
    EXPECT_EQ(atEnd, (std::vector<double> { 0, 0 }));

    const auto stock = LotBalances(*db).products(at(end));
    ASSERT_TRUE(stock);
    for (const ProductStock& s : *stock) {
        if (s.productId == p5) {
            EXPECT_EQ(s.grams, 0);
        }
    }

    // Nothing is left for an issue after the last line.
    auto issue = LotStock::read(*db, s1, { p5 }, *RefilledAfterIssueAt(*db, QDate(2026, 3, 12)));
    ASSERT_TRUE(issue);
    EXPECT_TRUE(issue->lotsOf(p5).isEmpty());
}

TEST_F(LotBalancesTest, ProductStockInGramsAndInTheProductsUnit)
{
    const auto stock = LotBalances(*db).products(at(D));
    ASSERT_TRUE(stock);
    QMap<qint64, ProductStock> byProduct;
    for (const ProductStock& s : *stock)
        byProduct.insert(s.productId, s);
    ASSERT_EQ(byProduct.keys(), (QList<qint64> { p1, p2, p3, p4 }));
    EXPECT_DOUBLE_EQ(byProduct[p1].grams, 6000 + 5000 + 14500 + 500);
    EXPECT_DOUBLE_EQ(byProduct[p1].ownUnit.value(), 26);
    EXPECT_DOUBLE_EQ(byProduct[p2].grams, 300.5 - 30);
    EXPECT_DOUBLE_EQ(byProduct[p3].ownUnit.value(), 4);
    EXPECT_DOUBLE_EQ(byProduct[p4].grams, 100);
    EXPECT_FALSE(byProduct[p4].ownUnit.has_value()); // its unit has no weight

    // Whole grams, half to even: 270.5 g becomes 270.
    const auto rounded = LotBalances(*db).products(at(D), 0);
    ASSERT_TRUE(rounded);
    for (const ProductStock& s : *rounded) {
        if (s.productId == p2) {
            EXPECT_EQ(s.ownUnit, 270);
        }
    }
}

// One product's stock, read many times on one connection with the options changing between reads (its
// statement is kept per shape of the options), is each time its lots' balances times their units' grams,
// and holds a lot added between two reads.
TEST_F(LotBalancesTest, OneProductsStockFollowsEachReadsOptionsAndTheLotsOfTheMoment)
{
    // The grams of each product's own unit.
    const QMap<qint64, double> ownGrams { { p1, 1000 }, { p2, 1 }, { p3, 50 }, { p4, 0 } };
    // The stock as the lots' balances give it: each times the grams of its own unit, added in id order.
    auto fromLots = [&](const LotBalanceOptions& options) -> std::optional<std::pair<double, std::optional<double>>> {
        QMap<qint64, double> unitGrams;
        EXPECT_TRUE(Sql::forEachRow(*db, QStringLiteral("SELECT id, koef FROM ed_izmer"), {},
            [&](const QSqlQuery& q) { unitGrams.insert(q.value(0).toLongLong(), q.value(1).toDouble()); }));
        const auto lots = LotBalances(*db).lots(options);
        EXPECT_TRUE(lots);
        if (!lots || lots->isEmpty())
            return std::nullopt;
        double sum = 0;
        for (const LotBalance& lot : *lots)
            sum += lot.balance * unitGrams.value(lot.unitId);
        const double own = ownGrams.value(*options.product);
        return std::pair(sum, own != 0 ? std::optional<double>(sum / own) : std::nullopt);
    };
    struct Case {
        const char* name;
        std::function<void(LotBalanceOptions&)> set;
        std::optional<double> expectedGrams; // none: the product is not listed
    };
    const Case cases[] = {
        { "every store", [&](LotBalanceOptions& o) { o.product = p1; }, 6000 + 5000 + 14500 + 500 },
        { "one store", [&](LotBalanceOptions& o) { o.product = p1, o.store = s2; }, 5000 },
        { "another store", [&](LotBalanceOptions& o) { o.product = p1, o.store = s1; }, 6000 + 14500 + 500 },
        { "own expense left out",
            [&](LotBalanceOptions& o) { o.product = p1, o.excludedExpenseDocument = firstExpense; },
            8000 + 5000 + 19500 + 500 },
        { "own expense line left out",
            [&](LotBalanceOptions& o) { o.product = p1, o.excludedExpenseLine = receivedExpenseLine; },
            6000 + 5000 + 19500 + 500 },
        { "own write-off line left out, one store",
            [&](LotBalanceOptions& o) { o.product = p1, o.store = s1, o.excludedWriteOffLine = receivedWriteOffLine; },
            6000 + 15000 + 500 },
        { "every store again", [&](LotBalanceOptions& o) { o.product = p1; }, 6000 + 5000 + 14500 + 500 },
        { "a lot in a store that is gone", [&](LotBalanceOptions& o) { o.product = p3; }, 200 },
        { "existing stores only", [&](LotBalanceOptions& o) { o.product = p3, o.existingStoresOnly = true; }, {} },
        { "overdrawn", [&](LotBalanceOptions& o) { o.product = p2, o.store = s2; }, -30 },
        { "a unit without weight", [&](LotBalanceOptions& o) { o.product = p4; }, 100 },
        { "before its lots", [&](LotBalanceOptions& o) { o.product = p1, o.date = QDate(2026, 1, 1); }, 5000 },
        { "no lot before 1990", [&](LotBalanceOptions& o) { o.product = p1, o.date = QDate(1989, 12, 31); }, {} },
    };
    auto check = [&](const char* when) {
        for (const Case& c : cases) {
            LotBalanceOptions options = at(D);
            c.set(options);
            const auto stock = LotBalances(*db).products(options);
            ASSERT_TRUE(stock) << c.name;
            const auto expected = fromLots(options);
            ASSERT_EQ(stock->size(), expected ? 1 : 0) << when << ": " << c.name;
            if (!expected)
                continue;
            EXPECT_EQ(stock->first().productId, *options.product) << c.name;
            EXPECT_EQ(stock->first().grams, expected->first) << when << ": " << c.name;
            EXPECT_EQ(stock->first().ownUnit, expected->second) << when << ": " << c.name;
        }
    };
    // The figures the lots give are the right ones.
    for (const Case& c : cases) {
        LotBalanceOptions options = at(D);
        c.set(options);
        const auto expected = fromLots(options);
        EXPECT_EQ(expected ? std::optional<double>(expected->first) : std::nullopt, c.expectedGrams) << c.name;
    }
    check("first reads");
    // A lot received between two reads, and an issue of another lot, count at once.
    lot(p1, insert(QStringLiteral("INSERT INTO ed_izmer (ename, koef) VALUES ('кг2', 1000)")), 3, s1,
        receipt(QStringLiteral("2026-03-02"), true));
    line(QStringLiteral("expense"), QStringLiteral("id_expence_docum"), firstExpense, inGrams, 100);
    check("after a lot was added");
    LotBalanceOptions one = at(D);
    one.product = p1;
    const auto stock = LotBalances(*db).products(one);
    ASSERT_TRUE(stock && stock->size() == 1);
    EXPECT_EQ(stock->first().grams, 6000 + 5000 + 14500 + 400 + 3000);
}

// Every option of a read, taken from the options' own definition (a new member stops this test compiling until
// it is given a value here), alone and in every combination with the others: one product's stock, read on one
// connection where a statement is kept for each shape of the options, is each time what its lots give. Two
// shapes sharing a kept statement would give one of them the other's conditions.
TEST_F(LotBalancesTest, OneProductsStockHoldsForEveryCombinationOfTheOptions)
{
    // A lot of the product in a store that is gone, so that "existing stores only" moves its stock too.
    const qint64 kg = insert(QStringLiteral("INSERT INTO ed_izmer (ename, koef) VALUES ('кг', 1000)"));
    lot(p1, kg, 2, 99, receipt(QStringLiteral("2026-03-01"), true));
    QMap<qint64, double> unitGrams;
    ASSERT_TRUE(Sql::forEachRow(*db, QStringLiteral("SELECT id, koef FROM ed_izmer"), {},
        [&](const QSqlQuery& q) { unitGrams.insert(q.value(0).toLongLong(), q.value(1).toDouble()); }));
    const auto fromLots = [&](const LotBalanceOptions& options) {
        double sum = 0;
        const auto lots = LotBalances(*db).lots(options);
        EXPECT_TRUE(lots);
        for (const LotBalance& lot : lots.value_or(QList<LotBalance> {}))
            sum += lot.balance * unitGrams.value(lot.unitId);
        return sum;
    };
    struct Option {
        const char* name;
        std::function<void(LotBalanceOptions&)> set;
        // It changes the product's stock on this fixture (else its sum is the same by its nature).
        bool moves;
    };
    const auto optionsOf = [&](LotBalanceOptions& o) {
        auto& [date, existingStoresOnly, store, product, products, excludedExpenseDocument, excludedExpenseLine,
            excludedWriteOffLine, orderByLotDate, stockedLotsOnly]
            = o;
        date = D;
        product = p1;
        return std::vector<Option> {
            { "existing stores only", [&](LotBalanceOptions&) { existingStoresOnly = true; }, true },
            { "one store", [&](LotBalanceOptions&) { store = s1; }, true },
            { "a list of products",
                [&](LotBalanceOptions&) {
                    products = { p1, p2 };
                },
                false },
            { "own expense left out", [&](LotBalanceOptions&) { excludedExpenseDocument = firstExpense; }, true },
            { "own expense line left out", [&](LotBalanceOptions&) { excludedExpenseLine = receivedExpenseLine; },
                true },
            { "own write-off line left out", [&](LotBalanceOptions&) { excludedWriteOffLine = receivedWriteOffLine; },
                true },
            { "by lot date", [&](LotBalanceOptions&) { orderByLotDate = true; }, false },
            { "stocked lots only", [&](LotBalanceOptions&) { stockedLotsOnly = true; }, false },
        };
    };
    LotBalanceOptions plain;
    const size_t count = optionsOf(plain).size();
    const double base = fromLots(plain);
    // Each option that can move the stock does so here, so that a read given another's conditions shows.
    for (size_t i = 0; i < count; ++i) {
        LotBalanceOptions one;
        const std::vector<Option> options = optionsOf(one);
        options[i].set(one);
        if (options[i].moves) {
            EXPECT_NE(fromLots(one), base) << options[i].name;
        }
    }
    for (unsigned chosen = 0; chosen < (1U << count); ++chosen) {
        LotBalanceOptions o;
        const std::vector<Option> options = optionsOf(o);
        std::string names;
        for (size_t i = 0; i < count; ++i)
            if (chosen & (1U << i)) {
                options[i].set(o);
                names += std::string(options[i].name) + "; ";
            }
        const auto stock = LotBalances(*db).products(o);
        ASSERT_TRUE(stock) << names;
        double grams = 0;
        for (const ProductStock& s : *stock)
            if (s.productId == p1)
                grams = s.grams;
        EXPECT_DOUBLE_EQ(grams, fromLots(o)) << names;
    }
}

// The stock of a store per product and unit, with lines after the date to take back and without;
// product ids of any size are summed.
TEST_F(LotBalancesTest, StockPerProductAndUnitOfAStore)
{
    const qint64 kg = LookupValue(
        db, QStringLiteral("SELECT id_ed_izmer FROM storage WHERE id = ?"), QStringLiteral("id_ed_izmer"), { received })
                          .id();
    const qint64 g = LookupValue(
        db, QStringLiteral("SELECT id_ed_izmer FROM storage WHERE id = ?"), QStringLiteral("id_ed_izmer"), { inGrams })
                         .id();
    const qint64 far = qint64(1) << 40;
    const qint64 posted = receipt(QStringLiteral("2026-03-01"), true);
    lot(far, g, 7, s1, posted);
    lot(far, kg, 2.5, s1, posted);
    lot(far, kg, 0.5, s1, posted);
    using Sums = QList<std::tuple<qint64, qint64, double>>;
    const std::pair<QDate, Sums> cases[] = {
        { D,
            { { p1, kg, 6 + 14.5 }, { p1, g, 500 }, { p2, g, 300.5 }, { p4, g, 100 }, { far, kg, 3 }, { far, g, 7 } } },
        { QDate(2030, 1, 1),
            { { p1, kg, -1 + 14.5 + 1 }, { p1, g, 500 }, { p2, g, 400.5 }, { p4, g, 100 }, { far, kg, 3 },
                { far, g, 7 } } },
    };
    for (const auto& [date, expected] : cases) {
        LotBalanceOptions options = at(date);
        options.store = s1;
        options.existingStoresOnly = true;
        const auto stock = LotBalances(*db).unitStock(options);
        ASSERT_TRUE(stock);
        Sums got;
        for (const UnitStock& unitStock : *stock)
            got << std::tuple(unitStock.productId, unitStock.unitId, unitStock.balance);
        EXPECT_EQ(got, expected) << date.toString(Qt::ISODate).toStdString();
    }
}

// Many lots received after the fixture's days leave few counted at its early dates, which are then
// reached through the running totals' date indexes: the balances, their order and the sums per unit
// are those of the scan of every lot that a file without the indexes gets.
TEST_F(LotBalancesTest, EarlyDatesReadThroughTheDateIndexGiveTheScansBalances)
{
    const qint64 kg = LookupValue(
        db, QStringLiteral("SELECT id_ed_izmer FROM products WHERE id = ?"), QStringLiteral("id_ed_izmer"), { p1 })
                          .id();
    const qint64 april = receipt(QStringLiteral("2026-04-01"), true);
    const qint64 aprilIssue
        = document(QStringLiteral("expence_docum"), QStringLiteral("ddate"), QStringLiteral("2026-04-02"), true);
    for (int i = 0; i < 160; ++i) {
        const qint64 later = lot(i % 2 ? p1 : p3, kg, 10 + i, i % 3 ? s1 : s2, april);
        line(QStringLiteral("expense"), QStringLiteral("id_expence_docum"), aprilIssue, later, 0.5);
    }
    // A correction of an early lot dated in the late documents.
    line(QStringLiteral("expense"), QStringLiteral("id_expence_docum"), aprilIssue, openingWithDate, 0.25);

    using Read
        = std::pair<QList<std::tuple<qint64, double, double, double>>, QList<std::tuple<qint64, qint64, double>>>;
    auto read = [&](const LotBalanceOptions& options) {
        Read out;
        for (const auto form : { LotBalances::LineSums::UpToDate, LotBalances::LineSums::TotalLessLater }) {
            const auto lots = LotBalances(*db).lots(options, form);
            const auto units = LotBalances(*db).unitStock(options, form);
            EXPECT_TRUE(lots && units);
            for (const LotBalance& lot : lots.value_or(QList<LotBalance>()))
                out.first << std::tuple(lot.lotId, lot.issued, lot.writtenOff, lot.balance);
            for (const UnitStock& unit : units.value_or(QList<UnitStock>()))
                out.second << std::tuple(unit.productId, unit.unitId, unit.balance);
        }
        return out;
    };
    const QDate dates[] = { QDate(2025, 12, 31), QDate(2026, 2, 1), QDate(2026, 3, 5), D, QDate(2026, 3, 11) };
    const std::function<void(LotBalanceOptions&)> variants[] = {
        [](LotBalanceOptions&) {},
        [&](LotBalanceOptions& o) { o.store = s1; },
        [](LotBalanceOptions& o) { o.existingStoresOnly = true; },
        [](LotBalanceOptions& o) { o.orderByLotDate = true; },
    };
    QList<Read> throughIndex;
    for (const QDate& date : dates)
        for (const auto& set : variants) {
            LotBalanceOptions options = at(date);
            set(options);
            throughIndex << read(options);
        }
    insert(QStringLiteral("DROP INDEX \"lot_totals.by_date\""));
    insert(QStringLiteral("DROP INDEX \"lot_totals.lots_by_date\""));
    qsizetype n = 0;
    for (const QDate& date : dates)
        for (const auto& set : variants) {
            LotBalanceOptions options = at(date);
            set(options);
            EXPECT_EQ(read(options), throughIndex[n++]) << date.toString(Qt::ISODate).toStdString();
        }
    // The early day holds only the opening lot without a date, the correction's lot not yet.
    EXPECT_EQ(balances(at(QDate(2025, 12, 31))), (QMap<qint64, double> { { openingWithoutDate, 5 } }));
}

// A day before every document: no line counts, and the lots are read through a date index while
// they are few (the one carrying the lot's columns, or the one of the date alone in a file without
// it) and scanned once they are many; in id order or by lot date, of one store or of the existing
// stores, the lots and balances are those the per-lot form reads. Before the first lot none counts.
TEST_F(LotBalancesTest, ADayBeforeEveryDocumentGivesThePerLotBalancesHoweverManyLotsCount)
{
    const qint64 kg = LookupValue(
        db, QStringLiteral("SELECT id_ed_izmer FROM products WHERE id = ?"), QStringLiteral("id_ed_izmer"), { p1 })
                          .id();
    const qint64 april = receipt(QStringLiteral("2026-04-01"), true);
    for (int i = 0; i < 160; ++i)
        lot(i % 2 ? p1 : p3, kg, 10 + i, s1, april);
    const std::function<void(LotBalanceOptions&)> variants[] = {
        [](LotBalanceOptions&) {},
        [](LotBalanceOptions& o) { o.orderByLotDate = true; },
        [&](LotBalanceOptions& o) { o.store = s2; },
        [](LotBalanceOptions& o) {
            o.existingStoresOnly = true;
            o.orderByLotDate = true;
        },
    };
    auto check = [&](const QDate& date, int counted) {
        for (const auto& set : variants) {
            LotBalanceOptions options = at(date);
            set(options);
            const auto lots = LotBalances(*db).lots(options);
            const auto perLot = LotBalances(*db).lots(options, LotBalances::LineSums::PerLot);
            ASSERT_TRUE(lots && perLot);
            if (!options.store) {
                ASSERT_EQ(lots->size(), counted);
            }
            ASSERT_EQ(lots->size(), perLot->size());
            for (qsizetype i = 0; i < lots->size(); ++i)
                EXPECT_EQ(fields((*lots)[i]), fields((*perLot)[i])) << i;
        }
    };
    // Through each date index, then with neither (every lot scanned); the indexes are made again after.
    auto checkEachIndex = [&](int counted) {
        QStringList made;
        for (const QString& index :
            { QStringLiteral("lot_totals.lots_by_date"), QStringLiteral("lot_totals.by_date") }) {
            check(QDate(2025, 12, 31), counted);
            check(QDate(1989, 12, 31), 0);
            const LookupResult sql = LookupValue(
                db, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), QStringLiteral("sql"), { index });
            ASSERT_TRUE(sql.hasValue());
            made << sql.text();
            insert(QStringLiteral("DROP INDEX \"%1\"").arg(index));
        }
        check(QDate(2025, 12, 31), counted);
        for (const QString& sql : std::as_const(made))
            insert(sql);
    };
    // Opening lots with a day before it or none, of two products in two stores: the index gives them
    // in another order than their ids.
    auto addOpening = [&](int count) {
        for (int i = 0; i < count; ++i)
            lot(i % 2 ? p1 : p2, kg, 1 + i, i % 3 ? s1 : s2, {}, i % 3 ? QStringLiteral("2025-06-01") : QString());
    };
    // Of 177 lots, the opening one without a date and five more: fewer than a sixteenth.
    addOpening(5);
    checkEachIndex(6);
    // Forty more: more than a sixteenth count.
    addOpening(40);
    checkEachIndex(46);
}

// Hundreds of lots counted at an early day, read through a date index in an order of their own: put
// in id order (and by lot date when asked) with their balances and the balances at a later day beside
// them, as the per-lot form reads them; also when the ids lie far apart.
TEST_F(LotBalancesTest, HundredsOfLotsReadThroughADateIndexComeInIdOrder)
{
    const qint64 kg = LookupValue(
        db, QStringLiteral("SELECT id_ed_izmer FROM products WHERE id = ?"), QStringLiteral("id_ed_izmer"), { p1 })
                          .id();
    const QDate early(2025, 12, 31);
    const QDate later(2026, 4, 30);
    {
        TransactionGuard guard(*db);
        ASSERT_TRUE(guard.active());
        // Enough lots received later that the index pays for the few hundred counted early.
        const qint64 april = receipt(QStringLiteral("2026-04-01"), true);
        for (int i = 0; i < 6000; ++i)
            lot(p3, kg, 1, s1, april);
        // Opening lots whose days, products, stores and falling quantities order the index otherwise
        // than their ids; some issued and written off in April.
        const qint64 issue
            = document(QStringLiteral("expence_docum"), QStringLiteral("ddate"), QStringLiteral("2026-04-02"), true);
        const qint64 writeOff
            = document(QStringLiteral("spisanie"), QStringLiteral("wdate"), QStringLiteral("2026-04-03"), true);
        for (int i = 0; i < 300; ++i) {
            const qint64 opening = lot(i % 2 ? p1 : p2, kg, 1000 - i, i % 3 ? s1 : s2, {},
                i % 4 ? QStringLiteral("2025-%1-01").arg(1 + i % 12, 2, 10, QLatin1Char('0')) : QString());
            if (i % 5 == 0)
                line(QStringLiteral("expense"), QStringLiteral("id_expence_docum"), issue, opening, i % 7);
            if (i % 11 == 0)
                line(QStringLiteral("spisanie_point"), QStringLiteral("id_spisanie"), writeOff, opening, 2);
        }
        ASSERT_TRUE(guard.commit());
    }
    auto check = [&](int counted) {
        for (const bool byLotDate : { false, true }) {
            LotBalanceOptions options = at(early);
            options.orderByLotDate = byLotDate;
            const auto perLot = LotBalances(*db).lots(options, LotBalances::LineSums::PerLot);
            LotBalanceOptions atLaterDay = at(later);
            atLaterDay.orderByLotDate = byLotDate;
            const auto perLotLater = LotBalances(*db).lots(atLaterDay, LotBalances::LineSums::PerLot);
            ASSERT_TRUE(perLot && perLotLater);
            ASSERT_EQ(perLot->size(), counted);
            QMap<qint64, double> balanceLater;
            for (const LotBalance& lot : *perLotLater)
                balanceLater.insert(lot.lotId, lot.balance);
            std::vector<double> atLater;
            const QList<std::optional<QList<LotBalance>>> reads { LotBalances(*db).lots(options),
                LotBalances(*db).lots(options, LotBalances::LineSums::TotalLessLater),
                LotBalances(*db).lotsAndLater(options, later, atLater) };
            for (const auto& lots : reads) {
                ASSERT_TRUE(lots);
                ASSERT_EQ(lots->size(), perLot->size());
                for (qsizetype i = 0; i < lots->size(); ++i)
                    ASSERT_EQ(fields((*lots)[i]), fields((*perLot)[i])) << i << (byLotDate ? " by lot date" : " by id");
            }
            ASSERT_EQ(atLater.size(), static_cast<size_t>(perLot->size()));
            for (qsizetype i = 0; i < perLot->size(); ++i)
                EXPECT_EQ(atLater[static_cast<size_t>(i)], balanceLater.value((*perLot)[i].lotId)) << i;
        }
    };
    // With the fixture's opening lot without a date.
    check(301);
    // A lot whose id lies billions past the others.
    insert(QStringLiteral("INSERT INTO storage (id, id_product, id_ed_izmer, quantity, IDSS, id_receipt, status) "
                          "VALUES (?, ?, ?, 3, ?, 0, -1)"),
        { qint64(1) << 33, p2, kg, s2 });
    check(302);
}

// Lines counted at D and most of the lots counted (far more than a sixteenth): the lots are read through
// the index that carries their columns, up to where it stops paying, and scanned past it; either way in
// id order (or by lot date) with the balances the per-lot form reads.
TEST_F(LotBalancesTest, ManyLotsCountedWithLinesUpToTheDayGiveThePerLotBalances)
{
    const qint64 kg = LookupValue(
        db, QStringLiteral("SELECT id_ed_izmer FROM products WHERE id = ?"), QStringLiteral("id_ed_izmer"), { p1 })
                          .id();
    {
        TransactionGuard guard(*db);
        ASSERT_TRUE(guard.active());
        const qint64 issue
            = document(QStringLiteral("expence_docum"), QStringLiteral("ddate"), QStringLiteral("2025-12-01"), true);
        // Opening lots in an order of the index other than their ids, a third of them issued from.
        for (int i = 0; i < 120; ++i) {
            const qint64 opening = lot(i % 2 ? p1 : p2, kg, 500 - i, i % 3 ? s1 : s2, {},
                QStringLiteral("2025-%1-01").arg(1 + i % 11, 2, 10, QLatin1Char('0')));
            if (i % 3 == 0)
                line(QStringLiteral("expense"), QStringLiteral("id_expence_docum"), issue, opening, 1 + i % 4);
        }
        // Lots that count only later.
        const qint64 april = receipt(QStringLiteral("2026-04-01"), true);
        for (int i = 0; i < 40; ++i)
            lot(p3, kg, 1, s1, april);
        ASSERT_TRUE(guard.commit());
    }
    // Most of the lots, then every one.
    for (const QDate& date : { QDate(2025, 12, 31), QDate(2026, 4, 30) })
        for (const bool byLotDate : { false, true }) {
            LotBalanceOptions options = at(date);
            options.orderByLotDate = byLotDate;
            const auto lots = LotBalances(*db).lots(options, LotBalances::LineSums::UpToDate);
            const auto perLot = LotBalances(*db).lots(options, LotBalances::LineSums::PerLot);
            ASSERT_TRUE(lots && perLot);
            ASSERT_GT(perLot->size(), 120);
            ASSERT_EQ(lots->size(), perLot->size());
            for (qsizetype i = 0; i < lots->size(); ++i)
                ASSERT_EQ(fields((*lots)[i]), fields((*perLot)[i])) << i << (byLotDate ? " by lot date" : " by id");
        }
}

// Which date indexes the file holds is known on the connection while its structure is unchanged, and
// never from inside a transaction: indexes made in one that is rolled back are not read through later,
// when the structure has changed otherwise to the same version.
TEST_F(LotBalancesTest, DateIndexesMadeInARolledBackTransactionAreNotReadThroughLater)
{
    const qint64 kg = LookupValue(
        db, QStringLiteral("SELECT id_ed_izmer FROM products WHERE id = ?"), QStringLiteral("id_ed_izmer"), { p1 })
                          .id();
    const qint64 april = receipt(QStringLiteral("2026-04-01"), true);
    for (int i = 0; i < 160; ++i)
        lot(p3, kg, 1, s1, april);
    auto counted = [&] {
        QList<qint64> ids;
        const auto lots = LotBalances(*db).lots(at(QDate(2025, 12, 31)));
        EXPECT_TRUE(lots);
        for (const LotBalance& lot : lots.value_or(QList<LotBalance>()))
            ids << lot.lotId;
        return ids;
    };
    const QList<qint64> early { openingWithoutDate };
    QStringList made;
    for (const QString& index : { QStringLiteral("lot_totals.lots_by_date"), QStringLiteral("lot_totals.by_date") }) {
        made << LookupValue(
            db, QStringLiteral("SELECT sql FROM sqlite_master WHERE name = ?"), QStringLiteral("sql"), { index })
                    .text();
        insert(QStringLiteral("DROP INDEX \"%1\"").arg(index));
    }
    EXPECT_EQ(counted(), early);
    {
        TransactionGuard guard(*db);
        ASSERT_TRUE(guard.active());
        // One change of the structure, as the one after it.
        insert(made.first());
        EXPECT_EQ(counted(), early);
    }
    insert(QStringLiteral("CREATE TABLE unrelated (x)"));
    EXPECT_EQ(counted(), early);
}

// Lots emptied before, on and after the date, by back-dated documents, by corrections and to the last
// binary crumb: reading only the lots that can hold stock gives the stock of each product and the
// issue that reading every lot gives, at every date and in every store.
TEST_F(LotBalancesTest, StockedLotsOnlyGiveTheSameStockAndIssueAsEveryLot)
{
    const qint64 kg = insert(QStringLiteral("INSERT INTO ed_izmer (ename, koef) VALUES ('кг', 1000)"));
    const qint64 p5 = product(kg);
    const qint64 posted = receipt(QStringLiteral("2026-03-01"), true);
    auto expense = [&](const QVariant& date) {
        return insert(QStringLiteral("INSERT INTO expence_docum (ddate, status) VALUES (?, 1)"), { date });
    };
    auto issue = [&](qint64 document, qint64 lotId, double quantity) {
        line(QStringLiteral("expense"), QStringLiteral("id_expence_docum"), document, lotId, quantity);
    };
    const qint64 before = expense(QStringLiteral("2026-03-05"));
    const qint64 onD = expense(QStringLiteral("2026-03-10 09:00:00"));
    const qint64 after = expense(QStringLiteral("2026-03-12"));
    const qint64 late = expense(QStringLiteral("2026-03-20"));
    const qint64 undated = expense(QVariant());

    const qint64 emptiedBefore = lot(p5, kg, 2, s1, posted);
    issue(before, emptiedBefore, 2);
    const qint64 emptiedOnD = lot(p5, kg, 3, s1, posted);
    issue(before, emptiedOnD, 1);
    issue(onD, emptiedOnD, 2);
    const qint64 emptiedAfter = lot(p5, kg, 4, s2, posted);
    issue(after, emptiedAfter, 4);
    // Issued late, then emptied by a document entered afterwards with an earlier date.
    const qint64 backDated = lot(p5, kg, 6, s1, posted);
    issue(late, backDated, 3);
    issue(expense(QStringLiteral("2026-03-09")), backDated, 3);
    // Corrections: a return after the date, and one before it that leaves a part in the lot.
    const qint64 returnedLater = lot(p5, kg, 5, s1, posted);
    issue(before, returnedLater, 5);
    issue(after, returnedLater, -1);
    const qint64 partlyReturned = lot(p5, kg, 2, s2, posted);
    issue(before, partlyReturned, 2);
    issue(expense(QStringLiteral("2026-03-06")), partlyReturned, -0.5);
    const qint64 crumbs = lot(p5, kg, 1, s1, posted);
    issue(before, crumbs, 0.7);
    issue(before, crumbs, 0.2);
    issue(onD, crumbs, 0.1);
    const qint64 ofUndated = lot(p5, kg, 2, s1, posted);
    issue(before, ofUndated, 2);
    issue(undated, ofUndated, -1);
    const qint64 untouched = lot(p5, kg, 1.5, s1, posted);

    const QList<qint64> products { p1, p2, p3, p4, p5 };
    struct Read {
        QList<std::tuple<qint64, double, double>> stock; // product, grams, own unit (0 for none)
        QList<std::tuple<qint64, qint64, double>> lines; // product, lot, quantity of an issue of everything
        QList<double> shortfall;
        bool operator==(const Read&) const = default;
    };
    auto read = [&](const QDate& date, std::optional<qint64> store, std::optional<qint64> excluded, bool stocked) {
        Read out;
        LotBalanceOptions options = at(date);
        options.store = store;
        options.products = products;
        options.excludedExpenseDocument = excluded;
        options.stockedLotsOnly = stocked;
        const auto stock = LotBalances(*db).products(options, 0);
        EXPECT_TRUE(stock);
        QMap<qint64, ProductStock> byProduct;
        for (const ProductStock& s : stock.value_or(QList<ProductStock>()))
            byProduct.insert(s.productId, s);
        for (const qint64 p : products)
            out.stock << std::tuple(p, byProduct.value(p).grams, byProduct.value(p).ownUnit.value_or(0));
        if (excluded)
            return out;
        auto lots = LotStock::read(*db, store, products, *RefilledAfterIssueAt(*db, date));
        EXPECT_TRUE(lots);
        if (!lots)
            return out;
        for (const qint64 p : products) {
            double shortGrams = 0;
            for (const IssueLine& l : LotIssue::take(lots->lotsOf(p), 1e9, 3, shortGrams))
                out.lines << std::tuple(p, l.lotId, l.quantity);
            out.shortfall << shortGrams;
        }
        return out;
    };
    const QDate dates[] = { QDate(2026, 3, 5), QDate(2026, 3, 9), D, QDate(2026, 3, 11), QDate(2026, 3, 12),
        QDate(2026, 3, 20), QDate(2030, 1, 1) };
    const std::optional<qint64> stores[] = { std::nullopt, s1, s2 };
    const std::optional<qint64> exclusions[] = { std::nullopt, before, onD, after };
    QList<Read> stockedReads;
    for (const QDate& date : dates)
        for (const auto store : stores)
            for (const auto excluded : exclusions) {
                stockedReads << read(date, store, excluded, true);
                EXPECT_EQ(stockedReads.last(), read(date, store, excluded, false))
                    << date.toString(Qt::ISODate).toStdString();
            }
    // What is read at the date: not the lots emptied before it or on it, but those that lines after it
    // (or without a date) may change, and the lot emptied only after it, with its stock.
    LotBalanceOptions options = at(D);
    options.products = { p5 };
    options.stockedLotsOnly = true;
    const auto lots = LotBalances(*db).lots(options, LotBalances::LineSums::TotalLessLater);
    ASSERT_TRUE(lots);
    QMap<qint64, double> read5;
    for (const LotBalance& l : *lots)
        read5.insert(l.lotId, l.balance);
    EXPECT_EQ(read5,
        (QMap<qint64, double> { { emptiedAfter, 4 }, { backDated, 3 }, { returnedLater, 0 }, { partlyReturned, 0.5 },
            { ofUndated, 0 }, { untouched, 1.5 } }));

    // A file without the partial index reads every lot, with the same figures.
    insert(QStringLiteral("DROP INDEX \"lot_totals.stocked\""));
    qsizetype n = 0;
    for (const QDate& date : dates)
        for (const auto store : stores)
            for (const auto excluded : exclusions)
                EXPECT_EQ(read(date, store, excluded, true), stockedReads[n++]);
}

TEST_F(LotBalancesTest, CallersJoinTheBalancesInTheirOwnQuery)
{
    QVariantList params;
    const QString sql = LotBalances::withClause(at(D), params)
        + QStringLiteral("SELECT count(*) AS n FROM lot_balance WHERE ostatok < ? AND IDSS = ?");
    params << 0 << s2;
    EXPECT_EQ(LookupValue(db, sql, QStringLiteral("n"), params).id(), 1);
}

TEST_F(LotBalancesTest, UnreadableDatabaseOrNoDateIsAFailure)
{
    // No date must not pass for an empty store.
    EXPECT_FALSE(LotBalances(*db).lots(at(QDate())).has_value());
    EXPECT_FALSE(LotBalances(*db).products(at(QDate())).has_value());

    insert(QStringLiteral("DROP TABLE spisanie"));
    EXPECT_FALSE(LotBalances(*db).lots(at(D)).has_value());
    EXPECT_FALSE(LotBalances(*db).products(at(D)).has_value());
}

} // namespace
