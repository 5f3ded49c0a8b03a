// A receipt's lots take the sale-by dates of their products counted from the receipt's date, when
// the person agrees; the re-posting that follows, at OK after a change of the date or after the
// editor's command, issues by the new dates.
#include "documents/SaleByDates.h"
#include "documents/DocumentHeader.h"
#include "documents/DocumentLayout.h"
#include "posting/DocumentExecution.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QDate D(2026, 3, 10);
const QString Question = u"Пересчитать даты реализации продуктов?"_s;

// A posted receipt of D-5 whose lots carry sale-by dates that have passed by D: potato, kept 10 days,
// and milk, which has no storage period. A second receipt's lots, good until D+20, fed the executed
// menu-requirement of D.
class StaleLots : public StoreFixture {
public:
    StaleLots()
    {
        EXPECT_TRUE(
            Sql::execute(*db, u"UPDATE products SET time_storage = 10, time_period = 2 WHERE id = ?"_s, { potato }));
        receiptId = receipt(D.addDays(-5), true);
        stalePotato = lot(potato, 20, D.addDays(-1), receiptId);
        staleMilk = lot(milk, 10, D.addDays(-1), receiptId);
        // The lots' own receipt date, which no recount moves.
        EXPECT_TRUE(Sql::execute(*db,
            u"UPDATE storage SET rddate = '2026-03-05', rdtime = '08:00:00' WHERE id_receipt = ?"_s, { receiptId }));
        const qint64 other = receipt(D.addDays(-5), true);
        freshPotato = lot(potato, 20, D.addDays(20), other);
        freshMilk = lot(milk, 10, D.addDays(20), other);
        lot(egg, 100, D.addDays(20), other);
    }

    void postDay()
    {
        ASSERT_NO_FATAL_FAILURE(executeMenuRequirement(dayMenu(D, 10, 4), true));
        expense = value(u"SELECT id FROM expence_docum"_s).toLongLong();
        env.prompt().messages.clear();
    }

    QString saleBy(qint64 lotId)
    {
        return value(u"SELECT date_realization FROM storage WHERE id = ?"_s, { lotId }).toString();
    }
    QString receiptDates()
    {
        return value(u"SELECT group_concat(rddate || ' ' || rdtime) FROM storage WHERE id_receipt = ?"_s, { receiptId })
            .toString();
    }

    void agreeToRepost()
    {
        env.prompt().answer(Prompt::Answer::Yes, u"затрагивают партионный учет"_s);
        env.prompt().answer(Prompt::Answer::Yes, u"будут заполнены заново"_s);
    }

    qint64 receiptId = 0, stalePotato = 0, staleMilk = 0, freshPotato = 0, freshMilk = 0, expense = 0;
};

// Only a receipt with lots asks; only Yes writes; each lot's date is its product's from the receipt's
// date, the receipt's date itself for a product without a storage period.
TEST(SaleByDates, TheQuestionIsAskedForLotsAndOnlyYesCounts)
{
    StaleLots store;
    const qint64 empty = store.receipt(D, true);
    EXPECT_EQ(Documents::AskRecalcSaleByDates(store.env.session(), empty), Documents::SaleByAnswer::NoLots);
    EXPECT_TRUE(Documents::RecalcSaleByDates(store.env.session(), empty, {}, {}));
    EXPECT_TRUE(store.env.prompt().questions.isEmpty());

    store.env.prompt().answer(Prompt::Answer::No, Question);
    EXPECT_TRUE(Documents::RecalcSaleByDates(store.env.session(), store.receiptId, {}, {}));
    ASSERT_EQ(store.env.prompt().questions.size(), 1);
    EXPECT_EQ(store.env.prompt().questions[0].text, Question);
    EXPECT_EQ(store.env.prompt().questions[0].icon, Prompt::Icon::Question);
    EXPECT_EQ(store.saleBy(store.stalePotato), u"2026-03-09"_s);

    // Nothing to re-post yet: the dates alone.
    store.env.prompt().answer(Prompt::Answer::Yes, Question);
    EXPECT_TRUE(Documents::RecalcSaleByDates(store.env.session(), store.receiptId, {}, {}));
    EXPECT_FALSE(store.env.prompt().pendingAnswers());
    EXPECT_EQ(store.saleBy(store.stalePotato), u"2026-03-15"_s);
    EXPECT_EQ(store.saleBy(store.staleMilk), u"2026-03-05"_s);
    EXPECT_EQ(store.saleBy(store.freshPotato), u"2026-03-30"_s);
    EXPECT_EQ(store.receiptDates(), u"2026-03-05 08:00:00,2026-03-05 08:00:00"_s);
}

// The command on a receipt as it stands: the re-posting from its date takes the potato lot that is
// good again before the later one; the milk without a storage period stays expired on D.
TEST(SaleByDates, TheCommandsRepostingIssuesByTheNewDates)
{
    StaleLots store;
    ASSERT_NO_FATAL_FAILURE(store.postDay());
    // Issued from the later lots while the receipt's had expired.
    ASSERT_TRUE(store.lines(store.expense).contains(store.freshPotato));
    ASSERT_FALSE(store.lines(store.expense).contains(store.stalePotato));
    store.env.prompt().answer(Prompt::Answer::Yes, Question);
    store.agreeToRepost();
    int closed = 0;
    EXPECT_TRUE(Documents::RecalcSaleByDates(store.env.session(), store.receiptId, [&] { return ++closed > 0; }, {}));
    EXPECT_FALSE(store.env.prompt().pendingAnswers());
    EXPECT_EQ(closed, 1);
    const QMap<qint64, double> lines = store.lines(store.expense);
    EXPECT_TRUE(lines.contains(store.stalePotato));
    EXPECT_FALSE(lines.contains(store.freshPotato));
    EXPECT_TRUE(lines.contains(store.freshMilk));
    EXPECT_FALSE(lines.contains(store.staleMilk));
    EXPECT_EQ(store.receiptDates(), u"2026-03-05 08:00:00,2026-03-05 08:00:00"_s);
}

// The OK after the receipt's date was moved a day on: the header stored, the sale-by dates counted
// from the new day in the transaction of the status and the re-posting, which issues by them.
TEST(SaleByDates, TheOkAfterADateChangeRepostsByTheNewDates)
{
    StaleLots store;
    ASSERT_NO_FATAL_FAILURE(store.postDay());
    Session& session = store.env.session();
    const Documents::Layout layout = Documents::LayoutOf(WindowState::Receipts, QString());
    auto header = Documents::LoadHeader(*store.db, layout, store.receiptId);
    ASSERT_TRUE(header);
    Documents::SaveRequest save;
    save.id = store.receiptId;
    save.values = header->values;
    save.values.fields[0] = u"П-1"_s;
    save.values.fields[1] = D.addDays(-4);
    ASSERT_TRUE(Documents::SaveHeader(session, layout, save).saved());
    store.env.prompt().answer(Prompt::Answer::Yes, Question);
    ASSERT_EQ(Documents::AskRecalcSaleByDates(session, store.receiptId), Documents::SaleByAnswer::Agreed);
    // Asking writes nothing.
    EXPECT_EQ(store.saleBy(store.stalePotato), u"2026-03-09"_s);
    store.agreeToRepost();
    ExecuteRequest request { WindowState::Receipts, store.receiptId, true, false, [] { return true; } };
    request.previousDate = D.addDays(-5);
    request.recalcSaleBy = true;
    ASSERT_TRUE(ExecuteDocument(session, request));
    EXPECT_FALSE(store.env.prompt().pendingAnswers());
    EXPECT_EQ(store.saleBy(store.stalePotato), u"2026-03-16"_s);
    EXPECT_EQ(store.saleBy(store.staleMilk), u"2026-03-06"_s);
    const QMap<qint64, double> lines = store.lines(store.expense);
    EXPECT_TRUE(lines.contains(store.stalePotato));
    EXPECT_FALSE(lines.contains(store.freshPotato));
    EXPECT_FALSE(lines.contains(store.staleMilk));
}

} // namespace
