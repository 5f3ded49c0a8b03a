// The issue rule: which lots a need is taken from, and how much each gives.
#include "store/LotIssue.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "store/ExpenseIssue.h"
#include "store/RepostScope.h"
#include "support/ReferenceData.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

const QDate D(2026, 3, 10);

IssueLot lot(qint64 id, double available, QDate saleBy, QDate lotDate = QDate(2026, 3, 1), double koef = 1000)
{
    return { id, 1, available, koef, saleBy, lotDate };
}

QList<qint64> ids(const QList<IssueLot>& lots)
{
    QList<qint64> out;
    for (const IssueLot& l : lots)
        out << l.lotId;
    return out;
}

// The lots at `day` only, read from the file as a re-posting reads a day before its own first.
std::optional<LotStock> fileAt(
    Database& db, const QDate& day, std::optional<qint64> store, const QList<qint64>& products)
{
    return LotLedger(db, day.addDays(1), 3).stock(day, store, products, 0);
}

TEST(LotIssueOrder, EarliestValidSaleByFirstNeverExpiredUndatedLast)
{
    const QList<IssueLot> lots {
        lot(1, 5, {}), // no sale-by date: last
        lot(2, 5, D.addDays(-1)), // expired before the day: never
        lot(3, 5, D.addDays(5)),
        lot(4, 5, D), // expires on the day itself: still valid, first
        lot(5, 5, D.addDays(5), QDate(2026, 2, 1)), // same sale-by, earlier lot date
        lot(6, 5, {}, QDate(2026, 1, 1)),
    };
    EXPECT_EQ(ids(LotIssue::issueOrder(lots, D)), (QList<qint64> { 4, 5, 3, 6, 1 }));
}

TEST(LotIssueTake, TakesInOrderNeverMoreThanALotHolds)
{
    struct Case {
        const char* name;
        QList<double> available;
        double needKg;
        int digits;
        QList<std::pair<qint64, double>> lines;
        double shortKg;
    };
    const Case cases[] {
        { "first lot covers", { 10, 5 }, 8, 3, { { 1, 8 } }, 0 },
        { "need 8 from 5 and 10", { 5, 10 }, 8, 3, { { 1, 5 }, { 2, 3 } }, 0 },
        { "need 8 from one lot of 5: short 3, no overdraft", { 5 }, 8, 3, { { 1, 5 } }, 3 },
        { "need 3 from 0 and 5", { 0, 5 }, 3, 3, { { 2, 3 } }, 0 },
        { "negative balance gives nothing", { -2, 4 }, 3, 3, { { 2, 3 } }, 0 },
        { "whole units: balance 2.6 gives 2", { 2.6 }, 3, 0, { { 1, 2 } }, 1 },
        { "whole units: need 2.5 rounds half to even", { 10 }, 2.5, 0, { { 1, 2 } }, 0.5 },
        { "rounding to 0 issues nothing", { 10 }, 0.0004, 3, {}, 0.0004 },
        { "nothing needed", { 10 }, 0, 3, {}, 0 },
    };
    for (const Case& c : cases) {
        QList<IssueLot> lots;
        for (int i = 0; i < c.available.size(); ++i)
            lots << lot(i + 1, c.available[i], D.addDays(i + 1));
        double shortGrams = -1;
        const QList<IssueLine> lines = LotIssue::take(lots, c.needKg * 1000, c.digits, shortGrams);
        QList<std::pair<qint64, double>> got;
        for (const IssueLine& l : lines)
            got.append({ l.lotId, l.quantity });
        EXPECT_EQ(got, c.lines) << c.name;
        EXPECT_NEAR(shortGrams, c.shortKg * 1000, 1e-6) << c.name;
        for (int i = 0; i < lots.size(); ++i)
            EXPECT_GE(lots[i].available, std::min(c.available[i], 0.0) - 1e-9) << c.name;
    }
}

TEST(LotIssueTake, ConvertsBetweenUnitsByTheirGrams)
{
    // 2 kg needed from a lot kept in grams.
    QList<IssueLot> lots { lot(1, 5000, D, D, 1) };
    double shortGrams = 0;
    const QList<IssueLine> lines = LotIssue::take(lots, 2000, 3, shortGrams);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_DOUBLE_EQ(lines[0].quantity, 2000);
    EXPECT_DOUBLE_EQ(lots[0].available, 3000);
}

TEST(LotStockRead, ALotGivesNoMoreThanItsLowestBalanceFromTheDayOn)
{
    TestEnvironment env;
    Database& db = env.createDatabase();
    const qint64 kg = InsertRow(db, QStringLiteral("ed_izmer"),
        { { QStringLiteral("ename"), QStringLiteral("кг") }, { QStringLiteral("koef"), 1000 } });
    const qint64 p = InsertRow(db, QStringLiteral("products"), { { QStringLiteral("id_ed_izmer"), kg } });
    const qint64 store = InsertRow(db, QStringLiteral("STORAGES"), { { QStringLiteral("name"), QStringLiteral("С") } });
    const qint64 r = InsertRow(db, QStringLiteral("receipt"),
        { { QStringLiteral("rdate"), QStringLiteral("2026-03-01") }, { QStringLiteral("status"), -1 } });
    auto addLot = [&](double quantity, const QVariant& saleBy) {
        return InsertRow(db, QStringLiteral("storage"),
            { { QStringLiteral("id_product"), p }, { QStringLiteral("id_ed_izmer"), kg },
                { QStringLiteral("quantity"), quantity }, { QStringLiteral("id_receipt"), r },
                { QStringLiteral("status"), 0 }, { QStringLiteral("IDSS"), store },
                { QStringLiteral("date_realization"), saleBy } });
    };
    const qint64 early = addLot(10, QStringLiteral("2026-03-12"));
    const qint64 expired = addLot(10, QStringLiteral("2026-03-09"));
    const qint64 undated = addLot(10, QVariant());
    // A posted expense two days later takes 7 of the early lot: only 3 are free on the day.
    const qint64 later = InsertRow(db, QStringLiteral("expence_docum"),
        { { QStringLiteral("ddate"), QStringLiteral("2026-03-12") }, { QStringLiteral("status"), -1 } });
    InsertRow(db, QStringLiteral("expense"),
        { { QStringLiteral("id_storage"), early }, { QStringLiteral("quantity"), 7 },
            { QStringLiteral("id_expence_docum"), later } });

    auto stock = LotStock::read(db, std::nullopt, { p }, *RefilledAfterIssueAt(db, D));
    ASSERT_TRUE(stock);
    const QList<IssueLot>& lots = stock->lotsOf(p);
    ASSERT_EQ(ids(lots), (QList<qint64> { early, undated }));
    EXPECT_DOUBLE_EQ(lots[0].available, 3);
    EXPECT_DOUBLE_EQ(lots[1].available, 10);
    EXPECT_FALSE(ids(lots).contains(expired));
}

// A re-posting's lots kept in memory give at every day what a fresh read of the file at that day gives,
// also after lines written into a posted document (counted from its day) and into a draft one (never
// counted). A later line does not hold a lot back: the re-posting issues the earlier day first.
TEST(LotLedger, GivesTheStockAFreshReadGivesAtEveryDayAsLinesAreWritten)
{
    TestEnvironment env;
    Database& db = env.createDatabase();
    const qint64 kg = InsertRow(db, QStringLiteral("ed_izmer"),
        { { QStringLiteral("ename"), QStringLiteral("кг") }, { QStringLiteral("koef"), 1000 } });
    const qint64 p = InsertRow(db, QStringLiteral("products"), { { QStringLiteral("id_ed_izmer"), kg } });
    const qint64 a = InsertRow(db, QStringLiteral("STORAGES"), { { QStringLiteral("name"), QStringLiteral("А") } });
    const qint64 b = InsertRow(db, QStringLiteral("STORAGES"), { { QStringLiteral("name"), QStringLiteral("Б") } });
    auto receipt = [&](const QString& day) {
        return InsertRow(
            db, QStringLiteral("receipt"), { { QStringLiteral("rdate"), day }, { QStringLiteral("status"), -1 } });
    };
    auto addLot = [&](double quantity, const QVariant& saleBy, qint64 store, qint64 r) {
        return InsertRow(db, QStringLiteral("storage"),
            { { QStringLiteral("id_product"), p }, { QStringLiteral("id_ed_izmer"), kg },
                { QStringLiteral("quantity"), quantity }, { QStringLiteral("id_receipt"), r },
                { QStringLiteral("status"), 0 }, { QStringLiteral("IDSS"), store },
                { QStringLiteral("date_realization"), saleBy } });
    };
    const qint64 early = addLot(10, QStringLiteral("2026-03-20"), a, receipt(QStringLiteral("2026-03-01")));
    const qint64 undated = addLot(10, QVariant(), a, receipt(QStringLiteral("2026-03-01")));
    const qint64 other = addLot(4, QVariant(), b, receipt(QStringLiteral("2026-03-01")));
    // A lot that enters the store only on the second day.
    addLot(5, QVariant(), a, receipt(QStringLiteral("2026-03-11")));
    auto document = [&](const QString& table, const QString& dateColumn, const QVariant& day, int status) {
        return InsertRow(db, table, { { dateColumn, day }, { QStringLiteral("status"), status } });
    };
    auto expenseLine = [&](qint64 doc, qint64 lot, double quantity) {
        InsertRow(db, QStringLiteral("expense"),
            { { QStringLiteral("id_storage"), lot }, { QStringLiteral("quantity"), quantity },
                { QStringLiteral("id_expence_docum"), doc } });
    };
    // Before the first day, on it, after it, without a date; a write-off and a draft.
    expenseLine(
        document(QStringLiteral("expence_docum"), QStringLiteral("ddate"), QStringLiteral("2026-03-05"), -1), early, 1);
    expenseLine(document(QStringLiteral("expence_docum"), QStringLiteral("ddate"), QStringLiteral("2026-03-10"), -1),
        early, 0.5);
    expenseLine(
        document(QStringLiteral("expence_docum"), QStringLiteral("ddate"), QStringLiteral("2026-03-12"), -1), early, 7);
    expenseLine(document(QStringLiteral("expence_docum"), QStringLiteral("ddate"), QVariant(), -1), undated, 2);
    expenseLine(
        document(QStringLiteral("expence_docum"), QStringLiteral("ddate"), QStringLiteral("2026-03-11"), 0), other, 3);
    InsertRow(db, QStringLiteral("spisanie_point"),
        { { QStringLiteral("id_storage"), undated }, { QStringLiteral("quantity"), 1.5 },
            { QStringLiteral("id_spisanie"),
                document(QStringLiteral("spisanie"), QStringLiteral("wdate"), QStringLiteral("2026-03-13"), -1) } });

    LotLedger ledger(db, D, 3);
    // The stock is asked for a posted document's issue, which the run's drafts leave whole.
    const qint64 asking
        = document(QStringLiteral("expence_docum"), QStringLiteral("ddate"), QStringLiteral("2026-03-20"), -1);
    auto sameAsRead = [&](const QString& when) {
        for (int shift = -1; shift <= 4; ++shift) {
            const QDate day = D.addDays(shift);
            for (const std::optional<qint64> store : { std::optional<qint64>(), std::optional<qint64>(a) }) {
                auto kept = ledger.stock(day, store, { p }, asking);
                auto read = fileAt(db, day, store, { p });
                ASSERT_TRUE(kept && read);
                const QList<IssueLot>& k = kept->lotsOf(p);
                const QList<IssueLot>& r = read->lotsOf(p);
                ASSERT_EQ(ids(k), ids(r)) << when.toStdString() << " " << shift;
                for (qsizetype i = 0; i < k.size(); ++i) {
                    EXPECT_NEAR(k[i].available, r[i].available, 1e-9) << when.toStdString() << " " << shift;
                    EXPECT_DOUBLE_EQ(k[i].koef, r[i].koef);
                    EXPECT_EQ(k[i].saleBy, r[i].saleBy);
                    EXPECT_EQ(k[i].lotDate, r[i].lotDate);
                }
            }
        }
    };
    sameAsRead(QStringLiteral("as read"));
    // On the first day the early lot holds 8.5 kg, of which a posted expense takes 7 two days later.
    auto first = ledger.stock(D, std::nullopt, { p }, asking);
    ASSERT_TRUE(first);
    ASSERT_FALSE(first->lotsOf(p).isEmpty());
    EXPECT_EQ(first->lotsOf(p).first().lotId, early);
    EXPECT_DOUBLE_EQ(first->lotsOf(p).first().available, 8.5);
    // The ledger is told the lines it issues: counted from a posted document's day, never from a draft's.
    const qint64 posted
        = document(QStringLiteral("expence_docum"), QStringLiteral("ddate"), QStringLiteral("2026-03-11"), -1);
    const qint64 draft
        = document(QStringLiteral("expence_docum"), QStringLiteral("ddate"), QStringLiteral("2026-03-12"), 0);
    ASSERT_TRUE(IssueToExpense(db, posted, D.addDays(1), std::nullopt, { { 1, p, 2500 } }, 3, ledger));
    sameAsRead(QStringLiteral("after a posted issue"));
    ASSERT_TRUE(IssueToExpense(db, draft, D.addDays(2), a, { { 1, p, 1000 } }, 3, ledger));
    sameAsRead(QStringLiteral("after a draft issue"));
}

// A held document that the run wrote anew before a product's lots were first asked for: its old lines
// are gone from the file and from the totals then read, and are not taken out a second time.
TEST(LotLedger, LotsFirstReadAfterAHeldDocumentWasWrittenAnewCountItsOldLinesOnce)
{
    TestEnvironment env;
    Database& db = env.createDatabase();
    const qint64 kg = InsertRow(db, QStringLiteral("ed_izmer"),
        { { QStringLiteral("ename"), QStringLiteral("кг") }, { QStringLiteral("koef"), 1000 } });
    const qint64 p = InsertRow(db, QStringLiteral("products"), { { QStringLiteral("id_ed_izmer"), kg } });
    const qint64 r = InsertRow(db, QStringLiteral("receipt"),
        { { QStringLiteral("rdate"), QStringLiteral("2026-03-01") }, { QStringLiteral("status"), -1 } });
    const qint64 lotId = InsertRow(db, QStringLiteral("storage"),
        { { QStringLiteral("id_product"), p }, { QStringLiteral("id_ed_izmer"), kg },
            { QStringLiteral("quantity"), 10 }, { QStringLiteral("id_receipt"), r }, { QStringLiteral("status"), 0 } });
    auto posted = [&](const QString& day, double quantity) {
        const qint64 doc = InsertRow(db, QStringLiteral("expence_docum"),
            { { QStringLiteral("ddate"), day }, { QStringLiteral("status"), -1 } });
        const qint64 line = InsertRow(db, QStringLiteral("expense"),
            { { QStringLiteral("id_storage"), lotId }, { QStringLiteral("quantity"), quantity },
                { QStringLiteral("id_expence_docum"), doc }, { QStringLiteral("id_type_eating"), 1 } });
        return std::pair(doc, line);
    };
    posted(QStringLiteral("2026-03-05"), 3); // before the first day: stays
    const auto [held, heldLine] = posted(QStringLiteral("2026-03-11"), 4);

    LotLedger ledger(db, D, 3);
    ASSERT_TRUE(ledger.hold({ { heldLine, held, lotId, 4, 1, true, true } }));
    // The held document now issues nothing: its old line is deleted.
    ASSERT_TRUE(IssueToExpense(db, held, D.addDays(1), std::nullopt, {}, 3, ledger));
    ASSERT_EQ(ledger.heldLines(held), nullptr);
    auto kept = ledger.stock(D.addDays(2), std::nullopt, { p }, held);
    auto read = fileAt(db, D.addDays(2), std::nullopt, { p });
    ASSERT_TRUE(kept && read);
    ASSERT_EQ(ids(kept->lotsOf(p)), QList<qint64> { lotId });
    ASSERT_EQ(ids(read->lotsOf(p)), QList<qint64> { lotId });
    EXPECT_DOUBLE_EQ(read->lotsOf(p).first().available, 7);
    EXPECT_DOUBLE_EQ(kept->lotsOf(p).first().available, 7);
}

// A lot that holds nothing at the end may still give on a day from the first on: a posted line dated
// later (or undated) took from it, or a line the run holds and counts gone. Such lots are given as a fresh
// read gives them; a lot emptied before the first day, which no day from it on can draw on, is not even
// read, however many the file keeps.
void emptiedLots(bool indexed)
{
    SCOPED_TRACE(indexed);
    TestEnvironment env;
    Database& db = env.createDatabase();
    if (!indexed) {
        ASSERT_TRUE(Sql::execute(db, QStringLiteral("DROP INDEX \"lot_totals.stocked\"")));
    }
    const qint64 kg = InsertRow(db, QStringLiteral("ed_izmer"),
        { { QStringLiteral("ename"), QStringLiteral("кг") }, { QStringLiteral("koef"), 1000 } });
    const qint64 p = InsertRow(db, QStringLiteral("products"), { { QStringLiteral("id_ed_izmer"), kg } });
    const qint64 r = InsertRow(db, QStringLiteral("receipt"),
        { { QStringLiteral("rdate"), QStringLiteral("2025-03-01") }, { QStringLiteral("status"), -1 } });
    auto addLot = [&](double quantity) {
        return InsertRow(db, QStringLiteral("storage"),
            { { QStringLiteral("id_product"), p }, { QStringLiteral("id_ed_izmer"), kg },
                { QStringLiteral("quantity"), quantity }, { QStringLiteral("id_receipt"), r },
                { QStringLiteral("status"), 0 } });
    };
    auto take = [&](const QString& table, const QString& link, const QString& dateColumn, const QVariant& day,
                    qint64 lot, double quantity) {
        const qint64 doc = InsertRow(db,
            table == QLatin1String("expense") ? QStringLiteral("expence_docum") : QStringLiteral("spisanie"),
            { { dateColumn, day }, { QStringLiteral("status"), -1 } });
        const qint64 line = InsertRow(db, table,
            { { QStringLiteral("id_storage"), lot }, { QStringLiteral("quantity"), quantity }, { link, doc } });
        return std::pair(doc, line);
    };
    auto issue = [&](const QVariant& day, qint64 lot, double quantity) {
        return take(
            QStringLiteral("expense"), QStringLiteral("id_expence_docum"), QStringLiteral("ddate"), day, lot, quantity);
    };
    const qint64 stocked = addLot(6);
    issue(QStringLiteral("2026-03-05"), stocked, 1);
    const qint64 old = addLot(10);
    issue(QStringLiteral("2025-06-01"), old, 4);
    issue(QStringLiteral("2026-03-10"), old, 6); // on the first day: counted on every day from it
    const qint64 issuedLater = addLot(5);
    issue(QStringLiteral("2026-03-12"), issuedLater, 5);
    const qint64 writtenOffLater = addLot(3);
    take(QStringLiteral("spisanie_point"), QStringLiteral("id_spisanie"), QStringLiteral("wdate"),
        QStringLiteral("2026-03-13"), writtenOffLater, 3);
    const qint64 undated = addLot(2);
    issue(QVariant(), undated, 2);
    const qint64 held = addLot(4);
    const auto [heldDocument, heldLine] = issue(QStringLiteral("2026-03-11"), held, 4);

    LotLedger ledger(db, D, 3);
    ASSERT_TRUE(ledger.hold({ { heldLine, heldDocument, held, 4, 0, true, false } }));
    ASSERT_TRUE(ledger.prepare({ p }));
    // The file as the ledger counts it: the held line gone.
    ASSERT_TRUE(ledger.deleteHeld());
    struct Case {
        int shift;
        QList<qint64> lots;
    };
    const Case cases[] {
        { 0, { stocked, issuedLater, writtenOffLater, undated, held } },
        { 1, { stocked, issuedLater, writtenOffLater, undated, held } },
        { 2, { stocked, writtenOffLater, undated, held } },
        { 3, { stocked, undated, held } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shift);
        const QDate day = D.addDays(c.shift);
        auto kept = ledger.stock(day, std::nullopt, { p }, heldDocument);
        auto fresh = fileAt(db, day, std::nullopt, { p });
        ASSERT_TRUE(kept && fresh);
        const QList<IssueLot>& k = kept->lotsOf(p);
        const QList<IssueLot>& f = fresh->lotsOf(p);
        EXPECT_EQ(ids(k), c.lots);
        ASSERT_EQ(ids(k), ids(f));
        for (qsizetype i = 0; i < k.size(); ++i)
            EXPECT_NEAR(k[i].available, f[i].available, 1e-9) << k[i].lotId;
    }
    EXPECT_TRUE(ledger.productGrams(issuedLater));
    if (indexed) {
        EXPECT_FALSE(ledger.productGrams(old));
    }
}

TEST(LotLedger, EmptiedLotsGiveOnlyWhereALaterOrHeldLineTookFromThem)
{
    // A file without the totals' index of stocked lots reads every lot, to the same stock.
    for (const bool indexed : { true, false })
        ASSERT_NO_FATAL_FAILURE(emptiedLots(indexed));
}

} // namespace
