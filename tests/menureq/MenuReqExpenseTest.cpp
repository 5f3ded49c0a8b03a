// The expense of a menu-requirement from the lots, its execution and the re-posting after a change.
#include "menureq/MenuReqExpense.h"
#include "menureq/MenuReqSheet.h"
#include "menureq/MenuRequirement.h"
#include "posting/DayMenuExpense.h"
#include "posting/DocumentExecution.h"
#include "posting/RepostAfterChange.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "store/DocumentSum.h"
#include "store/RepostPending.h"
#include "support/StoreFixture.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

// The fixed day of the tests; lots, receipts and documents are dated relative to it. The dates
// written out in the expected questions follow from it too: 07.03.2026 is D minus 3 days, so
// moving D means changing those texts.
const QDate D(2026, 3, 10);

// A store whose potato lots differ in their sale-by dates and a day menu that needs more than the
// store has. A test queues its answers to the prompts, runs the expense through expense() or its
// own request, and then reads the tables back. In the status columns 0 is a draft and -1 an
// executed or approved document.
class MenuReqExpenseTest : public ::testing::Test, public StoreFixture {
protected:
    // The four lots hang on one receipt at one price, 10 a kilogram, so the sale-by date alone
    // decides between them. The early lot holds 2 kg, less than the kids' 3 kg, which forces the
    // issue to cross into the late one.
    void SetUp() override
    {
        const qint64 r = receipt(D.addDays(-5), true);
        expired = lot(potato, 10, D.addDays(-1), r);
        early = lot(potato, 2, D.addDays(2), r);
        late = lot(potato, 10, D.addDays(5), r);
        undated = lot(potato, 10, {}, r);
        menu = dayMenu(D, 10, 4); // potato: kids 3 kg, staff 1.5 kg; milk and eggs have no lots
    }

    // Computes a fresh working copy of the day menu and performs the expense from it. The shortage
    // question comes up inside, as the store has no milk or eggs, so the answer must be queued
    // before the call. A failure is recorded by EXPECT, since ASSERT can't be used in a function
    // that returns a value, and a default result comes back; callers therefore check `performed`
    // before they use the ids.
    MenuReqExpenseResult expense(qint64 menuReqId = 0)
    {
        const auto copy = ComputeMenuRequirement(env.session(), menu);
        EXPECT_TRUE(copy);
        MenuReqExpenseRequest request;
        request.dayMenuId = menu;
        request.workId = copy ? copy->workId : 0;
        request.menuReqId = menuReqId;
        // The document's total doesn't come from this figure: the first test expects 45, which is
        // 4.5 kg at the lots' price of 10.
        request.cost = 50;
        const auto result = PerformMenuReqExpense(env.session(), request);
        EXPECT_TRUE(result);
        return result.value_or(MenuReqExpenseResult {});
    }

    // Lot ids filled by SetUp; they are also the keys of the maps that lines() and balances()
    // return.
    qint64 expired = 0, early = 0, late = 0, undated = 0, menu = 0;
};

TEST_F(MenuReqExpenseTest, IssuesTheEarliestValidLotsFirstAsADraftAndTellsWhatIsMissing)
{
    env.prompt().answer(Prompt::Answer::Yes, QStringLiteral("Выполнить расход?"));
    const MenuReqExpenseResult done = expense();
    // Stops here if nothing was issued, as the checks below would otherwise query with a document
    // id of 0.
    ASSERT_TRUE(done.performed);
    // Kids take 2 from the early lot and 1 from the late one, staff 1.5 more from the late one;
    // the expired and the undated lots are not touched.
    EXPECT_EQ(lines(done.documentId), (QMap<qint64, double> { { early, 2 }, { late, 2.5 } }));
    EXPECT_EQ(value(QStringLiteral("SELECT status FROM expence_docum WHERE id = ?"), { done.documentId }).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT ddate FROM expence_docum WHERE id = ?"), { done.documentId }).toString(),
        Sql::dateValue(D));
    // 2 kg from the early lot and 2.5 kg from the late one, both at 10: 20 + 25.
    EXPECT_EQ(
        value(QStringLiteral("SELECT \"SUM\" FROM expence_docum WHERE id = ?"), { done.documentId }).toDouble(), 45);
    // The request carried no menu-requirement id, so the expense saved a menu-requirement itself
    // and linked it to the document through id_ex.
    EXPECT_EQ(value(QStringLiteral("SELECT id_ex FROM menutr WHERE IDM = ?"), { done.menuReqId }).toLongLong(),
        done.documentId);
    // Milk and eggs for both types are reported, never dropped silently.
    EXPECT_EQ(done.notIssued.size(), 4);
    // The four shortages, two products for two types of eaters, are told in a single message.
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_TRUE(env.prompt().messages[0].text.contains(QStringLiteral("Яйцо (Д): 10 шт")));
}

// A new expense is a draft: its lines are priced at their lots' prices, as the full count of the lot rule
// gives them, and the total of a posted document that ends one of its lots stays as it was.
TEST_F(MenuReqExpenseTest, ANewDraftIsPricedAsTheLotRuleCountsItAndMovesNoOtherTotal)
{
    const qint64 r = receipt(D.addDays(-4), true);
    // Sold by D + 1, this lot comes before the early one. Of its 3 kg the later document holds
    // 1.5, so 1.5 is left: the kids take 1.5 here and 1.5 from the early lot, the staff the
    // remaining 0.5 of the early lot and 1 from the late one.
    const qint64 odd = lot(potato, 3, D.addDays(1), r, 10.005); // half a kopeck a kilogram
    const qint64 later = expenseDocument(D.addDays(2), false);
    expenseLine(later, odd, 1.5);
    expenseLine(later, late, 2.33);
    // Executed once its lines are in, so that its 1.5 kg counts against the lot although the
    // document is dated two days after D.
    ASSERT_TRUE(SetDocumentStatus(*db, WindowState::Expenses, later, true));
    ASSERT_TRUE(SaveDocumentSum(*db, WindowState::Expenses, later, 2));
    const QVariant laterSum = value(QStringLiteral("SELECT \"SUM\" FROM expence_docum WHERE id = ?"), { later });

    env.prompt().answer(Prompt::Answer::Yes, QStringLiteral("Выполнить расход?"));
    const MenuReqExpenseResult done = expense();
    ASSERT_TRUE(done.performed);
    EXPECT_EQ(lines(done.documentId), (QMap<qint64, double> { { odd, 1.5 }, { early, 2 }, { late, 1 } }));
    // Returns the stored value as it is, so the comparisons below are exact and a total rewritten
    // with a tiny difference would show.
    const auto sum = [&](qint64 document) {
        return value(QStringLiteral("SELECT \"SUM\" FROM expence_docum WHERE id = ?"), { document });
    };
    const QVariant issued = sum(done.documentId);
    EXPECT_EQ(issued.toDouble(), 45.01); // 15.0075 + 20 + 10 to the kopeck: 15.01 + 20 + 10
    EXPECT_EQ(sum(later), laterSum);
    // A full recount of the new document must arrive at the total the expense has already stored,
    // and must leave the later document's total alone as well.
    ASSERT_TRUE(SaveDocumentSum(*db, WindowState::Expenses, done.documentId, 2));
    EXPECT_EQ(sum(done.documentId), issued);
    EXPECT_EQ(sum(later), laterSum);
}

TEST_F(MenuReqExpenseTest, DecliningTheShortageQuestionChangesNothing)
{
    env.prompt().answer(Prompt::Answer::No, QStringLiteral("Выполнить расход?"));
    // Declining is a result with `performed` false, not a failure: expense() itself expects a
    // result to come back.
    const MenuReqExpenseResult done = expense();
    EXPECT_FALSE(done.performed);
    // The question is settled before anything stays in the database: neither a document nor a
    // menu-requirement is left behind.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM expence_docum")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM menutr")).toInt(), 0);
}

TEST_F(MenuReqExpenseTest, AFailingLineLeavesTheDatabaseAsItWas)
{
    env.prompt().answer(Prompt::Answer::Yes);
    // The trigger refuses just the lines taken from the late lot. The document's header and the
    // line from the early lot may already be written by then, so empty tables afterwards show that
    // the whole expense was rolled back.
    ASSERT_TRUE(Sql::execute(*db,
        QStringLiteral("CREATE TRIGGER fail_issue BEFORE INSERT ON expense WHEN NEW.id_storage = %1 "
                       "BEGIN SELECT RAISE(ABORT, 'injected'); END")
            .arg(late)));
    // The request is built here because expense() would report the intended failure as a test
    // failure.
    const auto copy = ComputeMenuRequirement(env.session(), menu);
    ASSERT_TRUE(copy);
    MenuReqExpenseRequest request;
    request.dayMenuId = menu;
    request.workId = copy->workId;
    EXPECT_FALSE(PerformMenuReqExpense(env.session(), request));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM expence_docum")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM expense")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM menutr")).toInt(), 0);
    // The working copy was made before the expense and outlives the rollback, but it must not keep
    // a link to the document that is gone.
    EXPECT_EQ(value(QStringLiteral("SELECT id_ex FROM menutr1 WHERE IDM1 = ?"), { copy->workId }).toInt(), 0);
}

TEST_F(MenuReqExpenseTest, ExecutionAndARepostingAfterAnEarlierReceiptFollowThePlainLotRule)
{
    env.prompt().answer(Prompt::Answer::Yes);
    const MenuReqExpenseResult first = expense();
    // Nothing approved later than the expense yet: no questions.
    ASSERT_TRUE(ExecuteDocument(env.session(), { WindowState::Expenses, first.documentId, true, true, {} }));
    // Executing the expense also approves the menu-requirement it belongs to and the day menu
    // behind that.
    EXPECT_EQ(value(QStringLiteral("SELECT status FROM menutr WHERE IDM = ?"), { first.menuReqId }).toInt(), -1);
    EXPECT_EQ(value(QStringLiteral("SELECT status FROM day_menu WHERE id = ?"), { menu }).toInt(), -1);
    QMap<qint64, double> atD = balances(D);
    EXPECT_DOUBLE_EQ(atD[early], 0);
    // 10 kg less the 2.5 issued; the early lot's 2 kg are used up.
    EXPECT_DOUBLE_EQ(atD[late], 7.5);

    // An earlier receipt brings a lot of an earlier sale-by date: the expense is issued anew from it.
    const qint64 r = receipt(D.addDays(-3), true);
    // Sold by D + 1, so still valid on D and ahead of the early lot, which is sold by D + 2.
    const qint64 earlier = lot(potato, 3, D.addDays(1), r);
    // Marks the day of the lot's receipt, D - 3, as the day to re-post from; the question below
    // names that date.
    ASSERT_TRUE(RepostPending::recordLotDay(*db, earlier));
    // Two questions follow one another, first the starting date and then the refilling of the
    // documents' lines, so the answers are queued in that order.
    env.prompt().answer(Prompt::Answer::Yes, QStringLiteral("начиная с даты 07.03.2026"));
    env.prompt().answer(Prompt::Answer::Yes, QStringLiteral("будут заполнены заново"));
    bool asked = false;
    // The callback notes that it was called and returns true in one expression.
    EXPECT_EQ(RepostPendingChanges(env.session(), [&] { return asked = true; }), RepostOutcome::Reposted);
    EXPECT_TRUE(asked);
    // The need is still 4.5 kg: 3 from the new lot and 1.5 from the early one. The late lot gets
    // its 2.5 kg back and stands at 10 again.
    EXPECT_EQ(lines(first.documentId), (QMap<qint64, double> { { earlier, 3 }, { early, 1.5 } }));
    // The document ends executed, as it was before its lines were refilled.
    EXPECT_EQ(value(QStringLiteral("SELECT status FROM expence_docum WHERE id = ?"), { first.documentId }).toInt(), -1);
    atD = balances(D);
    EXPECT_DOUBLE_EQ(atD[earlier], 0);
    EXPECT_DOUBLE_EQ(atD[early], 0.5);
    EXPECT_DOUBLE_EQ(atD[late], 10);
    // A null date means that no day is pending. The call returns an optional, so a failed read
    // would not equal it.
    EXPECT_EQ(RepostPending::earliest(*db), QDate());
    EXPECT_EQ(env.prompt().messages.last().text,
        QStringLiteral("Операция перерасчета остатков партий продуктов успешно выполнена."));
}

TEST_F(MenuReqExpenseTest, ExecutingADocumentRepostsFromAnEarlierDayStillPending)
{
    env.prompt().answer(Prompt::Answer::Yes);
    const MenuReqExpenseResult first = expense();
    ASSERT_TRUE(SetDocumentStatus(*db, WindowState::Expenses, first.documentId, true));
    // A lot saved in the stock list marked its day; a later receipt is executed.
    ASSERT_TRUE(RepostPending::record(*db, D.addDays(-3)));
    const qint64 later = receipt(D.addDays(1), false);
    lot(milk, 2, {}, later); // a receipt without lines is never executed
    // The receipt is dated 11.03.2026, but the question must name the earlier pending day, since
    // re-posting from the receipt's own day would leave the days before it unsettled.
    env.prompt().answer(Prompt::Answer::Yes, QStringLiteral("начиная с даты 07.03.2026"));
    env.prompt().answer(Prompt::Answer::Yes);
    ASSERT_TRUE(ExecuteDocument(env.session(), { WindowState::Receipts, later, true, false, {} }));
    EXPECT_EQ(value(QStringLiteral("SELECT status FROM receipt WHERE id = ?"), { later }).toInt(), -1);
    // The one call both executes the receipt and clears the pending day.
    EXPECT_EQ(RepostPending::earliest(*db), QDate());
}

TEST_F(MenuReqExpenseTest, ADeclinedOrFailedRepostingKeepsTheDayPendingAndTellsSo)
{
    env.prompt().answer(Prompt::Answer::Yes);
    const MenuReqExpenseResult first = expense();
    ASSERT_TRUE(SetDocumentStatus(*db, WindowState::Expenses, first.documentId, true));
    // The day before the expense, so the expense's document lies within the days to re-post.
    ASSERT_TRUE(RepostPending::record(*db, D.addDays(-1)));

    // One answer is enough, as a No to the first question ends the re-posting.
    env.prompt().answer(Prompt::Answer::No);
    EXPECT_EQ(RepostPendingChanges(env.session()), RepostOutcome::Declined);
    // The mark outlives the refusal, so the re-posting can be offered again.
    EXPECT_EQ(RepostPending::earliest(*db), D.addDays(-1));

    const QMap<qint64, double> before = lines(first.documentId);
    // Created after the status was set above, because that also updates expence_docum and would be
    // refused by the trigger. From here on a change to a document's header aborts.
    ASSERT_TRUE(Sql::execute(*db,
        QStringLiteral(
            "CREATE TRIGGER fail_issue BEFORE UPDATE ON expence_docum BEGIN SELECT RAISE(ABORT, 'injected'); END")));
    env.prompt().answer(Prompt::Answer::Yes);
    env.prompt().answer(Prompt::Answer::Yes);
    EXPECT_EQ(RepostPendingChanges(env.session()), RepostOutcome::Failed);
    // The lines are compared with those read before the attempt: a failure halfway must not leave
    // the document emptied or partly refilled.
    EXPECT_EQ(lines(first.documentId), before);
    EXPECT_EQ(RepostPending::earliest(*db), D.addDays(-1));
    EXPECT_TRUE(env.prompt().messages.last().text.startsWith(
        QStringLiteral("Перерасчет остатков партий продуктов не выполнен")));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM menutr1")).toInt(), 1); // only the first expense's copy
}

TEST_F(MenuReqExpenseTest, ARepeatedExpenseReusesTheDocumentAtTheDayMenusNewDate)
{
    env.prompt().answer(Prompt::Answer::Yes);
    const MenuReqExpenseResult first = expense();
    // The date is changed straight in the table, so the expense's document still carries D when
    // the second expense begins.
    ASSERT_TRUE(Sql::execute(
        *db, QStringLiteral("UPDATE day_menu SET ddate = ? WHERE id = ?"), { Sql::dateValue(D.addDays(1)), menu }));
    // An expense works from a working copy, so the saved menu-requirement is loaded into a new one
    // first.
    const auto copy = LoadMenuRequirement(env.session(), menu, first.menuReqId);
    ASSERT_TRUE(copy);
    env.prompt().answer(Prompt::Answer::Yes);
    MenuReqExpenseRequest request;
    request.dayMenuId = menu;
    request.workId = copy->workId;
    // The saved id leads through id_ex to the existing document. With 0, as in the first expense,
    // a new menu-requirement would be saved.
    request.menuReqId = first.menuReqId;
    const auto second = PerformMenuReqExpense(env.session(), request);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->documentId, first.documentId);
    EXPECT_EQ(value(QStringLiteral("SELECT ddate FROM expence_docum WHERE id = ?"), { first.documentId }).toString(),
        Sql::dateValue(D.addDays(1)));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM expence_docum")).toInt(), 1);
}

// As the window does it: the menu-requirement saved, then its expense run, whose own save carries the
// expense's link into it. The lines saved first are the copy's and stay as they were written (the same
// rows), arranged by meals or by dish categories.
TEST_F(MenuReqExpenseTest, TheExpenseOfASavedMenuRequirementKeepsTheLinesJustSaved)
{
    // quote() turns a value into its SQL literal, which keeps NULL apart from 0 and from empty
    // text. The key IDMP comes first so that a comparison also notices lines that were deleted and
    // written again with equal contents.
    const QString savedLines = QStringLiteral(
        "SELECT IDMP, id_product, id_type_eating, quote(id_eating), id_card, quote(kol), quote(kolv), quote(kolN), "
        "quote(kolNv), quote(output) FROM menutr_point WHERE IDM = ? ORDER BY IDMP");
    // The same columns in the same order without the key. The first parameter says whether the
    // lines are kept by meals; with 0 the CASE yields NULL, as lines saved by dish categories
    // carry no meal.
    const QString copyLines = QStringLiteral(
        "SELECT id_product, id_type_eating, quote(CASE WHEN ? THEN id_eating END), id_card, quote(kol), quote(kolv), "
        "quote(kolN), quote(kolNv), quote(output) FROM menutr_point1 WHERE IDM1 = ? ORDER BY IDMP1");
    // Reads whole rows whatever their number of columns, so one lambda serves both queries.
    const auto rows = [&](const QString& sql, const QVariantList& params) {
        QList<QVariantList> out;
        EXPECT_TRUE(Sql::forEachRow(*db, sql, params, [&](const QSqlQuery& q) {
            QVariantList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i);
            out << row;
        }));
        return out;
    };
    // By meals, by dish categories, and a menu type imported without its composition.
    for (const int status : { 2, 1, 0 }) {
        SCOPED_TRACE(status);
        ASSERT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE type_menu SET status = ?"), { status }));
        const auto copy = ComputeMenuRequirement(env.session(), menu);
        ASSERT_TRUE(copy);
        // The window keeps the lines' meals as its sheet arranges them.
        MenuReqSheet sheet(env.session(), menu, copy->workId, copy->expenseId);
        // Must come before byCategories() is asked, as the arrangement is taken from the day menu
        // read here.
        ASSERT_TRUE(sheet.readDayMenu());
        MenuReqSaveRequest save;
        save.dayMenuId = menu;
        save.workId = copy->workId;
        save.byMeals = !sheet.byCategories();
        QString refusal;
        const auto saved = SaveMenuRequirement(*db, save, refusal);
        ASSERT_TRUE(saved);
        const QList<QVariantList> before = rows(savedLines, { *saved });
        MenuReqExpenseRequest request;
        request.dayMenuId = menu;
        request.workId = copy->workId;
        request.menuReqId = *saved;
        // No answer is queued in this test although milk and eggs are missing: a silent expense
        // goes ahead without the shortage question.
        request.silent = true;
        const auto done = PerformMenuReqExpense(env.session(), request);
        ASSERT_TRUE(done && done->performed);
        ASSERT_EQ(done->menuReqId, *saved);
        const QList<QVariantList> after = rows(savedLines, { *saved });
        // Equal with the keys included: the expense's own save added its link and left the rows in
        // place.
        EXPECT_EQ(after, before);
        // The same as the copy, its keys left aside.
        QList<QVariantList> withoutKeys = after;
        for (QVariantList& row : withoutKeys)
            row.removeFirst();
        EXPECT_EQ(withoutKeys, rows(copyLines, { save.byMeals ? 1 : 0, copy->workId }));
        EXPECT_EQ(
            value(QStringLiteral("SELECT id_ex FROM menutr WHERE IDM = ?"), { *saved }).toLongLong(), done->documentId);
    }
}

// The window's save answered to perform the expense is one action: the save stays when the person declines
// at the shortage question or the expense fails, and the expense keeps the lines the save wrote.
TEST_F(MenuReqExpenseTest, ASaveWithItsExpenseKeepsTheSaveWhateverTheExpenseDoes)
{
    // The failure is forced by a trigger, the refusal by the queued answer.
    enum class Expense { Made, Declined, Failed };
    for (const Expense way : { Expense::Made, Expense::Declined, Expense::Failed }) {
        SCOPED_TRACE(static_cast<int>(way));
        // Each round starts without saved menu-requirements so that the count of one below holds.
        // Expense documents of earlier rounds stay, which is why their number is read before the
        // save.
        ASSERT_TRUE(Sql::execute(*db, QStringLiteral("DELETE FROM menutr_point")));
        ASSERT_TRUE(Sql::execute(*db, QStringLiteral("DELETE FROM menutm")));
        ASSERT_TRUE(Sql::execute(*db, QStringLiteral("DELETE FROM menutr")));
        ASSERT_TRUE(Sql::execute(*db, QStringLiteral("DROP TRIGGER IF EXISTS fail_issue")));
        if (way == Expense::Failed) {
            ASSERT_TRUE(Sql::execute(*db,
                QStringLiteral("CREATE TRIGGER fail_issue BEFORE INSERT ON expense WHEN NEW.id_storage = %1 "
                               "BEGIN SELECT RAISE(ABORT, 'injected'); END")
                    .arg(late)));
        }
        // The failing round also answers Yes: the question comes before the lines are written, and
        // a No would end the expense before the trigger could fire.
        env.prompt().answer(way == Expense::Declined ? Prompt::Answer::No : Prompt::Answer::Yes);
        const auto copy = ComputeMenuRequirement(env.session(), menu);
        ASSERT_TRUE(copy);
        const qint64 documents = value(QStringLiteral("SELECT count(*) FROM expence_docum")).toLongLong();
        MenuReqSaveRequest save;
        save.dayMenuId = menu;
        save.workId = copy->workId;
        save.byMeals = true;
        QString refusal;
        const auto done = SaveMenuReqWithExpense(env.session(), save, {}, refusal);
        ASSERT_TRUE(done);
        // Three outcomes are told apart: no expense value when it failed, a value with `performed`
        // false when it was declined, and `performed` true when it was made.
        EXPECT_EQ(done->expense.has_value(), way != Expense::Failed);
        EXPECT_EQ(done->expense && done->expense->performed, way == Expense::Made);
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM menutr")).toInt(), 1);
        EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM menutr_point WHERE IDM = ?"), { done->menuReqId }),
            value(QStringLiteral("SELECT count(*) FROM menutr_point1 WHERE IDM1 = ?"), { copy->workId }));
        // An unlinked menu-requirement may hold NULL here; ifnull makes it the 0 compared below.
        const qint64 linked
            = value(QStringLiteral("SELECT ifnull(id_ex, 0) FROM menutr WHERE IDM = ?"), { done->menuReqId })
                  .toLongLong();
        if (way == Expense::Made) {
            EXPECT_EQ(linked, done->expense->documentId);
            EXPECT_EQ(lines(linked), (QMap<qint64, double> { { early, 2 }, { late, 2.5 } }));
        } else {
            EXPECT_EQ(linked, 0);
            EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM expence_docum")).toLongLong(), documents);
        }
    }
}

// "Обновить МТ" on a saved menu-requirement whose expense is executed: the store holds exactly one
// day's products, so a second document beside the first would find nothing left.
TEST(MenuReqRemakeTest, ARemadeMenuRequirementRefillsItsOwnExpenseAndASaveKeepsTheLink)
{
    // Uses a store of its own, since the lots of MenuReqExpenseTest would leave milk and eggs
    // short.
    StoreFixture s;
    const qint64 r = s.receipt(D.addDays(-5), true);
    // The three lots are the exact need of 10 kids and 4 staff: potato 3 + 1.5 kg, milk 0.4 + 0.2
    // kg, eggs 10 + 5.
    s.lot(s.potato, 4.5, D.addDays(2), r);
    s.lot(s.milk, 0.6, D.addDays(2), r);
    s.lot(s.egg, 15, {}, r);
    const qint64 menu = s.dayMenu(D, 10, 4);
    const auto copy = ComputeMenuRequirement(s.env.session(), menu);
    ASSERT_TRUE(copy);
    MenuReqExpenseRequest request;
    request.dayMenuId = menu;
    request.workId = copy->workId;
    // Nothing is missing, so no question comes up and no answer is queued.
    const auto first = PerformMenuReqExpense(s.env.session(), request);
    ASSERT_TRUE(first && first->performed && first->notIssued.isEmpty());
    ASSERT_TRUE(ExecuteDocument(s.env.session(), { WindowState::Expenses, first->documentId, true, true, {} }));
    const QMap<qint64, double> once = s.balances(D);

    const auto oneExpensePerMenuReq = [&] {
        EXPECT_EQ(s.value(QStringLiteral("SELECT count(*) FROM expence_docum")).toInt(), 1);
        EXPECT_EQ(s.value(QStringLiteral("SELECT id_ex FROM menutr WHERE IDM = ?"), { first->menuReqId }).toLongLong(),
            first->documentId);
        // Counts executed documents that no menu-requirement points to; such an orphan would go on
        // taking stock with nothing to refill or undo it.
        EXPECT_EQ(s.value(QStringLiteral("SELECT count(*) FROM expence_docum d WHERE status <> 0 AND NOT EXISTS "
                                         "(SELECT 1 FROM menutr r WHERE r.id_ex = d.id)"))
                      .toInt(),
            0);
    };
    // Re-made and expensed again: the same document is refilled, no shortage is asked about or told.
    const auto remade = RemakeMenuRequirement(s.env.session(), menu, first->menuReqId);
    ASSERT_TRUE(remade);
    EXPECT_EQ(remade->menuReqId, first->menuReqId);
    // The re-made menu-requirement has a new working copy, while the saved id stays the first
    // one's.
    request.workId = remade->workId;
    request.menuReqId = first->menuReqId;
    const auto second = PerformMenuReqExpense(s.env.session(), request);
    ASSERT_TRUE(second && second->performed);
    // The first document holds the whole stock, so an empty list here means its own quantities
    // were counted as free again before it was refilled.
    EXPECT_TRUE(second->notIssued.isEmpty());
    EXPECT_EQ(second->documentId, first->documentId);
    ASSERT_TRUE(ExecuteDocument(s.env.session(), { WindowState::Expenses, second->documentId, true, true, {} }));
    oneExpensePerMenuReq();
    // The same balances as after the first execution: the products were taken from the store once.
    EXPECT_EQ(s.balances(D), once);

    // Re-made and saved as a draft: the link stays and the expense follows into the draft.
    const auto again = RemakeMenuRequirement(s.env.session(), menu, first->menuReqId);
    ASSERT_TRUE(again);
    MenuReqSaveRequest save;
    save.dayMenuId = menu;
    save.menuReqId = first->menuReqId;
    save.workId = again->workId;
    QString refusal;
    // Saving under the existing id returns that id and must not lose the link, though the save
    // request itself names no expense.
    ASSERT_EQ(SaveMenuRequirement(*s.db, save, refusal), first->menuReqId);
    oneExpensePerMenuReq();
    EXPECT_EQ(
        s.value(QStringLiteral("SELECT status FROM expence_docum WHERE id = ?"), { first->documentId }).toInt(), 0);
}

} // namespace

namespace {

// Has no lots of its own, so a test lays in exactly the stock it needs.
class DayMenuExpenseTest : public ::testing::Test, public StoreFixture { };

TEST_F(DayMenuExpenseTest, IssuesForEveryEaterOfEachTypeInUse)
{
    const qint64 r = receipt(D.addDays(-5), true);
    const qint64 potatoes = lot(potato, 20, D.addDays(2), r);
    const qint64 milkLot = lot(milk, 0.5, D.addDays(2), r);
    const qint64 eggs = lot(egg, 100, {}, r);
    const qint64 menu = dayMenu(D, 10, 4);
    // Goes straight from the day menu to the document without a working copy. The shortage comes
    // back in the result, and no answer is queued for it.
    const auto done = DayMenuExpense(env.session(), menu, menuType);
    ASSERT_TRUE(done);
    // The eaters are a factor: potato 10 x 300 g + 4 x 375 g, milk 0.6 kg of which 0.5 is there, eggs 10 + 5.
    EXPECT_EQ(lines(done->documentId), (QMap<qint64, double> { { potatoes, 4.5 }, { milkLot, 0.5 }, { eggs, 15 } }));
    ASSERT_EQ(done->notIssued.size(), 1);
    EXPECT_EQ(done->notIssued[0].productId, milk);
    // 0.6 kg needed less 0.5 kg in the lot, in grams; the tolerance is there because these
    // fractions are not exact in binary.
    EXPECT_NEAR(done->notIssued[0].grams, 100, 1e-6);
    EXPECT_EQ(value(QStringLiteral("SELECT status FROM expence_docum WHERE id = ?"), { done->documentId }).toInt(), 0);
}

} // namespace
