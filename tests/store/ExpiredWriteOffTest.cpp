// Write-off of expired lots: which lots, how much, and nothing half-written.
#include "store/ExpiredWriteOff.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "store/RepostPending.h"
#include "support/ReferenceData.h"
#include "support/StoreFixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Exercises the expired-lot write-off on a fixture whose lots each meet or miss one condition, so
// a wrongly chosen lot shows up as an extra or absent line. SetUp builds the lots through the
// StoreFixture helpers, and the tests then run the write-off through the session's scripted prompt
// or fill a document directly. Results are read back from the spisanie tables, with writtenOff
// turning a document's lines into a map by lot. Only the eggs and the milk should ever appear
// there.
class ExpiredWriteOffTest : public ::testing::Test, public StoreFixture {
protected:
    void SetUp() override
    {
        today = env.session().today();
        const qint64 r = receipt(today.addDays(-10), true);
        const qint64 draft = receipt(today.addDays(-10), false);
        expiredEggs = lot(egg, 2.6, today.addDays(-1), r);
        milkToday = lot(milk, 1.25, today, r);
        lot(potato, 5, today.addDays(1), r); // still good
        lot(potato, 5, today.addDays(-3), draft); // a draft receipt never counts
        // Issued in full by the executed expense below, 4 of 4, so this lot is past its date but
        // has no balance to write off.
        const qint64 issued = lot(potato, 4, today.addDays(-2), r);
        expenseLine(expenseDocument(today.addDays(-5), true), issued, 4);
        // Expired and in stock like the eggs; moving it to store 99 is all that keeps it out of
        // the expected lines.
        const qint64 elsewhere = lot(potato, 3, today.addDays(-2), r);
        EXPECT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE storage SET IDSS = 99 WHERE id = ?"), { elsewhere }));
    }
    // Keyed by lot, so two lines for the same lot would show as one, holding the later quantity.
    QMap<qint64, double> writtenOff(qint64 document)
    {
        QMap<qint64, double> out;
        EXPECT_TRUE(Sql::forEachRow(*db,
            QStringLiteral("SELECT id_storage, quantity, why FROM spisanie_point WHERE id_spisanie = ?"), { document },
            [&](const QSqlQuery& q) {
                // The lines carry this fixed reason even when the prompt was answered with other
                // words, as in the first test.
                EXPECT_EQ(q.value(2).toString(), QStringLiteral("Истек срок реализации"));
                out.insert(q.value(0).toLongLong(), q.value(1).toDouble());
            }));
        return out;
    }

    QDate today;
    qint64 expiredEggs = 0, milkToday = 0;
};

TEST_F(ExpiredWriteOffTest, WritesOffTheRestOfEveryExpiredLotOfAKnownStoreAsOneExecutedDocument)
{
    env.prompt().answer(Prompt::Answer::Yes, QStringLiteral("вышел срок годности"));
    const ExpiredWriteOffResult result = WriteOffExpiredBatches(env.session());
    ASSERT_FALSE(result.failed);
    ASSERT_GT(result.documentId, 0);
    EXPECT_EQ(writtenOff(result.documentId), (QMap<qint64, double> { { expiredEggs, 2.6 }, { milkToday, 1.25 } }));
    EXPECT_EQ(value(QStringLiteral("SELECT status FROM spisanie WHERE id = ?"), { result.documentId }).toInt(), -1);
    EXPECT_EQ(value(QStringLiteral("SELECT wdate FROM spisanie WHERE id = ?"), { result.documentId }).toString(),
        Sql::dateValue(today));
    // Eggs give 2.6 * 10 = 26 and milk 12.5, together 38.5.
    EXPECT_NEAR(value(QStringLiteral("SELECT \"SUM\" FROM spisanie WHERE id = ?"), { result.documentId }).toDouble(),
        38.5, 1e-9);
    EXPECT_EQ(RepostPending::earliest(*db), today);

    // Nothing is left to write off: no second question.
    EXPECT_EQ(WriteOffExpiredBatches(env.session()).documentId, 0);
}

TEST_F(ExpiredWriteOffTest, NoWriteOffWithoutConsentOrWithoutALotExpiredBeforeToday)
{
    env.prompt().answer(Prompt::Answer::No);
    EXPECT_EQ(WriteOffExpiredBatches(env.session()).documentId, 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM spisanie")).toInt(), 0);

    // A lot that expires today does not start the write-off on its own.
    ASSERT_TRUE(Sql::execute(*db, QStringLiteral("DELETE FROM storage WHERE id = ?"), { expiredEggs }));
    EXPECT_EQ(ExpiredStockPresent(*db, today), false);
    EXPECT_EQ(WriteOffExpiredBatches(env.session()).documentId, 0);
    // Only the refused call asked; with just the milk left, the second call returned before any
    // question.
    EXPECT_TRUE(env.prompt().questions.size() == 1);
}

TEST_F(ExpiredWriteOffTest, AFailingLineLeavesNoDocument)
{
    // Milk's 1.25 trips the trigger while the eggs' 2.6 passes, so one bad line must undo the
    // whole document.
    ASSERT_TRUE(Sql::execute(*db,
        QStringLiteral("CREATE TRIGGER fail_line BEFORE INSERT ON spisanie_point "
                       "WHEN NEW.quantity < 2 BEGIN SELECT RAISE(ABORT, 'injected'); END")));
    env.prompt().answer(Prompt::Answer::Yes);
    const ExpiredWriteOffResult result = WriteOffExpiredBatches(env.session());
    EXPECT_TRUE(result.failed);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM spisanie")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM spisanie_point")).toInt(), 0);
    EXPECT_EQ(env.prompt().messages.size(), 1);
}

TEST_F(ExpiredWriteOffTest, ANewWriteOffIsFilledByTheProductsDigitsNeverAboveTheBalance)
{
    // Made by hand with status 0, so the filling is tested without the prompt or the execution.
    const qint64 document = InsertRow(*db, QStringLiteral("spisanie"),
        { { QStringLiteral("wdate"), Sql::dateValue(today) }, { QStringLiteral("status"), 0 } });
    ASSERT_TRUE(FillExpiredWriteOff(*db, document, today, 3, 2));
    // Eggs in whole units: 2.6 gives 2, not 3.
    EXPECT_EQ(writtenOff(document), (QMap<qint64, double> { { expiredEggs, 2 }, { milkToday, 1.25 } }));
    // The 0.6 of eggs left behind lowers the sum by 6: 2 * 10 + 12.5 = 32.5.
    EXPECT_NEAR(
        value(QStringLiteral("SELECT \"SUM\" FROM spisanie WHERE id = ?"), { document }).toDouble(), 32.5, 1e-9);
}

} // namespace
