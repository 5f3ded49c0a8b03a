// The menu-requirement command of the day-menu journal.
#include "menureq/MenuReqFromDayMenu.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "store/RepostPending.h"
#include "support/ReferenceData.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

namespace {

// Saved menu-requirements are written straight into the tables, so a test chooses how many there
// are, which are approved and which expense they link to. The day-menu commands then run against
// them with queued answers, and the documents they ask to show are collected in `shown` instead of
// being opened.
class MenuReqFromDayMenuTest : public ::testing::Test, public StoreFixture {
protected:
    // Writes a header without lines and the MENUTM row that ties it to the day menu; without that
    // row the day menu's commands would not find it. The date is today's whatever the day menu's
    // own date is.
    qint64 savedMenuReq(qint64 menu, bool approved)
    {
        const qint64 id = InsertRow(*db, QStringLiteral("MENUTR"),
            { { QStringLiteral("date"), Sql::dateValue(env.session().today()) },
                { QStringLiteral("status"), Sql::boolValue(approved) } });
        InsertRow(
            *db, QStringLiteral("MENUTM"), { { QStringLiteral("IDM"), id }, { QStringLiteral("ID_day_menu"), menu } });
        return id;
    }
    QList<qint64> shown;
    // Handed to the command as its way to show a document; it captures the fixture, so the ids end
    // up in `shown` of the running test.
    std::function<void(qint64)> show = [this](qint64 id) { shown << id; };
};

TEST_F(MenuReqFromDayMenuTest, OffersTheWriteOffFirstAndRefusesADayMenuWithoutEaters)
{
    const qint64 r = receipt(env.session().today().addDays(-5), true);
    // Went out of date yesterday with 3 kg left, which is what brings up the write-off question.
    lot(potato, 3, env.session().today().addDays(-1), r);
    const qint64 menu = dayMenu(env.session().today(), 0, 0);
    env.prompt().answer(Prompt::Answer::Yes, QStringLiteral("вышел срок годности"));
    // Without eaters no copy is built, yet the write-off was offered and shown first: the eaters
    // are checked after it.
    EXPECT_FALSE(EnterMenuRequirement(env.session(), menu, show));
    EXPECT_EQ(shown.size(), 1);
    EXPECT_EQ(env.prompt().messageTexts(), QStringList { QStringLiteral("Сначала введите количество питающихся.") });
}

TEST_F(MenuReqFromDayMenuTest, BuildsLoadsOrLetsChooseAmongTheSavedOnes)
{
    const qint64 menu = dayMenu(env.session().today(), 5, 2);
    // Approved, so that the change back to a draft can be seen below.
    ASSERT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE day_menu SET status = -1")));
    auto built = EnterMenuRequirement(env.session(), menu, show);
    ASSERT_TRUE(built);
    EXPECT_TRUE(built->justBuilt);
    // The call named no status, so the default reopens the day menu as a draft.
    EXPECT_EQ(value(QStringLiteral("SELECT status FROM day_menu")).toInt(), 0);

    const qint64 first = savedMenuReq(menu, false);
    // Once a menu-requirement is saved the command asks first. No loads the saved one instead of
    // building anew, and with a single one there is nothing to choose.
    env.prompt().answer(Prompt::Answer::No, QStringLiteral("Уже есть составленные меню-требования"));
    auto loaded = EnterMenuRequirement(env.session(), menu, show);
    ASSERT_TRUE(loaded);
    EXPECT_FALSE(loaded->justBuilt);

    const qint64 second = savedMenuReq(menu, true);
    // With two saved ones a choice follows. Picking an id loads it; both an empty choice and -1
    // end without a copy.
    for (const auto& [choice, expectLoaded] : { std::pair { std::optional<qint64>(second), true },
             std::pair { std::optional<qint64>(), false }, std::pair { std::optional<qint64>(-1), false } }) {
        env.prompt().answer(Prompt::Answer::No);
        env.prompt().answerChoice(choice);
        const auto copy = EnterMenuRequirement(env.session(), menu, show);
        EXPECT_EQ(copy.has_value(), expectLoaded);
        if (copy) {
            // The chosen menu-requirement is the approved one and the other is a draft, so -1 in
            // the working copy shows that the right one was loaded.
            EXPECT_EQ(value(QStringLiteral("SELECT status FROM menutr1 WHERE IDM1 = ?"), { copy->workId }).toInt(), -1);
        }
    }
    // The approved menu-requirement is offered first.
    ASSERT_FALSE(env.prompt().choices.isEmpty());
    EXPECT_EQ(env.prompt().choices.first().second, (QList<qint64> { second, first }));
    // The single message of the whole test: just one of the two rounds without a copy tells that
    // nothing was chosen.
    EXPECT_EQ(env.prompt().messageTexts(), QStringList { QStringLiteral("Не был выбран документ меню-требования.") });
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(MenuReqFromDayMenuTest, OnlyTheJournalsCommandTurnsTheApprovedDayMenuIntoADraft)
{
    // The journal's command reopens the day menu for work; its editor's OK has settled the status.
    for (const auto& [status, expected] :
        { std::pair { DayMenuStatus::ToDraft, 0 }, std::pair { DayMenuStatus::Unchanged, -1 } }) {
        const qint64 menu = dayMenu(env.session().today(), 5, 2);
        ASSERT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE day_menu SET status = -1 WHERE id = ?"), { menu }));
        // The day menu is new in each round and has nothing saved for it, so the copy is built
        // without a question and the status argument is the one difference.
        ASSERT_TRUE(EnterMenuRequirement(env.session(), menu, show, status));
        EXPECT_EQ(value(QStringLiteral("SELECT status FROM day_menu WHERE id = ?"), { menu }).toInt(), expected);
    }
}

TEST_F(MenuReqFromDayMenuTest, ADayMenuAndItsExpenseAgreeOnTheDate)
{
    const QDate day(2026, 3, 10);
    struct Case {
        const char* name;
        Prompt::Answer answer;
        QDate menuDate, expenseDate;
    };
    // The expense is dated a day before the day menu. Yes moves the expense forward to the day
    // menu's 10.03, No moves the day menu back to the expense's 09.03; either way the two end on
    // one date.
    const Case cases[] = {
        { "linked documents take the day menu's date", Prompt::Answer::Yes, day, day },
        { "the day menu takes the expense's date", Prompt::Answer::No, day.addDays(-1), day.addDays(-1) },
    };
    for (const Case& c : cases) {
        const qint64 menu = dayMenu(day, 5, 2);
        const qint64 expense = expenseDocument(day.addDays(-1), true);
        const qint64 saved = savedMenuReq(menu, true);
        // The date comparison reaches the expense through this link: day menu, saved
        // menu-requirement, then its id_ex.
        ASSERT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE menutr SET id_ex = ? WHERE IDM = ?"), { expense, saved }));
        env.prompt().answer(c.answer, QStringLiteral("Изменить дату у всех связанных документов?"));
        ASSERT_TRUE(AgreeDayMenuDate(env.session(), menu)) << c.name;
        EXPECT_EQ(Sql::toDate(value(QStringLiteral("SELECT ddate FROM day_menu WHERE id = ?"), { menu })), c.menuDate)
            << c.name;
        EXPECT_EQ(Sql::toDate(value(QStringLiteral("SELECT ddate FROM expence_docum WHERE id = ?"), { expense })),
            c.expenseDate)
            << c.name;
        // Once they agree nothing is asked.
        EXPECT_TRUE(AgreeDayMenuDate(env.session(), menu));
        // No answer is left over, so the question was asked once, by the first call.
        EXPECT_FALSE(env.prompt().pendingAnswers());
    }
}

TEST_F(MenuReqFromDayMenuTest, ADayMenuKeptAsADraftTakesItsDocumentsAlong)
{
    const qint64 menu = dayMenu(env.session().today(), 5, 2);
    const qint64 expense = expenseDocument(env.session().today(), true);
    const qint64 saved = savedMenuReq(menu, true);
    ASSERT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE menutr SET id_ex = ? WHERE IDM = ?"), { expense, saved }));
    ASSERT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE day_menu SET status = -1")));
    // A second approved day menu with no tie to the first, there to show that the change stays
    // with the documents of the one named.
    const qint64 other = dayMenu(env.session().today(), 1, 1);
    ASSERT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE day_menu SET status = -1")));
    ASSERT_TRUE(KeepDayMenuAsDraft(env.session(), menu));
    EXPECT_EQ(value(QStringLiteral("SELECT status FROM day_menu WHERE id = ?"), { menu }).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT status FROM menutr WHERE IDM = ?"), { saved }).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT status FROM expence_docum WHERE id = ?"), { expense }).toInt(), 0);
    // Still approved: the statuses are changed by link and not for the whole table or day.
    EXPECT_NE(value(QStringLiteral("SELECT status FROM day_menu WHERE id = ?"), { other }).toInt(), 0);
}

TEST_F(MenuReqFromDayMenuTest, AnExecutedExpenseTurnedIntoADraftLeavesItsDayToRepost)
{
    const QDate day(2026, 3, 10);
    struct Case {
        const char* name;
        bool executed;
        // The day expected to be waiting for re-posting; a null date stands for none.
        QDate pending;
    };
    // A draft expense never counted in the balances: nothing to re-post.
    const Case cases[] = { { "already a draft", false, {} }, { "executed", true, day } };
    for (const Case& c : cases) {
        const qint64 menu = dayMenu(day, 5, 2);
        const qint64 expense = expenseDocument(day, c.executed);
        const qint64 saved = savedMenuReq(menu, c.executed);
        ASSERT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE menutr SET id_ex = ? WHERE IDM = ?"), { expense, saved }));
        ASSERT_TRUE(KeepDayMenuAsDraft(env.session(), menu)) << c.name;
        // An empty optional would mean the read failed, while a null date inside it means nothing
        // is pending; the two are checked separately.
        const auto pending = RepostPending::earliest(*db);
        ASSERT_TRUE(pending) << c.name;
        EXPECT_EQ(*pending, c.pending) << c.name;
    }
}

} // namespace
