// Random receipts, menu-requirements, expenses, edits and re-postings: after each step every lot's
// balance is the plain sum of its posted lines, no balance is below zero on any day, and no posted
// expense takes from a lot past its sale-by date.
#include "common/Prompt.h"
#include "menureq/MenuReqExpense.h"
#include "menureq/MenuReqWorkingCopy.h"
#include "menureq/MenuRequirement.h"
#include "posting/DocumentExecution.h"
#include "posting/RepostAfterChange.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "store/RepostPending.h"
#include "support/StoreFixture.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <random>

namespace {

// Runs sixty random steps against one store and, after the steps that issue, edit or re-post,
// compares two accounts of it: the balances the fixture reports and a sum worked out here from the
// document rows. Receipts mark their day as pending, and a later re-posting may have to move lines
// already issued to other lots. Lots and pending days carry over from step to step, so each check
// also covers what earlier steps left. All days are offsets from one fixed date, so the run does
// not depend on the clock.
const QDate D(2026, 3, 10);

class StoreRandomTest : public ::testing::Test, public StoreFixture {
protected:
    // The balance of every counted lot at `day`, summed from the rows themselves.
    QMap<qint64, double> plainBalances(const QDate& day)
    {
        QMap<qint64, double> out;
        const QString iso = Sql::dateValue(day);
        // A lot counts from its receipt's day and a line from its document's day, both only while
        // posted. Only the first ten characters, the date part, are compared, so a time stored
        // after it cannot push a row past the day asked for.
        EXPECT_TRUE(Sql::forEachRow(*db,
            QStringLiteral("SELECT s.id, s.quantity, (SELECT ifnull(sum(e.quantity), 0) FROM expense e JOIN "
                           "expence_docum d ON d.id = e.id_expence_docum WHERE e.id_storage = s.id AND d.status <> 0 "
                           "AND substr(d.ddate, 1, 10) <= ?) FROM storage s JOIN receipt r ON r.id = s.id_receipt "
                           "WHERE r.status <> 0 AND substr(r.rdate, 1, 10) <= ?"),
            { iso, iso }, [&](const QSqlQuery& q) {
                const double issued = q.value(2).toDouble();
                out.insert(q.value(0).toLongLong(), q.value(1).toDouble() - (issued > 0 ? issued : 0));
            }));
        return out;
    }

    void check(const std::string& step)
    {
        // Receipts fall on days -12 to 8 and menus on -8 to 12, so the window starts before the
        // first possible document and ends after the last.
        for (int offset = -14; offset <= 16; ++offset) {
            const QDate day = D.addDays(offset);
            const QMap<qint64, double> plain = plainBalances(day);
            const QMap<qint64, double> kept = balances(day);
            // The lots are compared first because value() gives 0 for a missing key, which would
            // pass for an empty lot.
            ASSERT_EQ(kept.keys(), plain.keys()) << step << " on " << offset;
            for (auto it = plain.cbegin(); it != plain.cend(); ++it) {
                ASSERT_NEAR(kept.value(it.key()), it.value(), 1e-6) << step << " lot " << it.key() << " on " << offset;
                ASSERT_GE(it.value(), -1e-6) << step << " lot " << it.key() << " on " << offset;
            }
        }
        // The comparison is strict: a lot may still be issued on its sale-by day itself, and one
        // without a date is left out.
        EXPECT_EQ(
            value(QStringLiteral("SELECT count(*) FROM expense e JOIN expence_docum d ON d.id = e.id_expence_docum "
                                 "JOIN storage s ON s.id = e.id_storage WHERE d.status <> 0 AND "
                                 "s.date_realization IS NOT NULL AND substr(s.date_realization, 1, 10) < "
                                 "substr(d.ddate, 1, 10)"))
                .toInt(),
            0)
            << step;
    }

    QDate randomDay(std::mt19937& rng, int from, int to)
    {
        return D.addDays(std::uniform_int_distribution<int>(from, to)(rng));
    }
};

TEST_F(StoreRandomTest, EveryStepKeepsThePlainLotRule)
{
    SilentPrompt yes(Prompt::Answer::Yes);
    env.session().prompt = &yes;
    // The fixed seed repeats the same steps on every run with the same standard library, so a
    // failing step can be reproduced by its name.
    std::mt19937 rng(20261213);
    QList<qint64> receipts, lots;
    const qint64 products[] { potato, milk, egg };
    for (int step = 0; step < 60; ++step) {
        // The first four steps are receipts, so that later ones have lots to draw on and edit.
        const int action = step < 4 ? 0 : std::uniform_int_distribution<int>(0, 3)(rng);
        const std::string name = "step " + std::to_string(step) + " action " + std::to_string(action);
        if (action == 0) {
            const QDate day = randomDay(rng, -12, 8);
            const qint64 r = receipt(day, true);
            receipts << r;
            for (const qint64 p : products) {
                // -3 stands for no sale-by date; -2 and -1 give a lot already expired on the day
                // it arrives, which no posted expense may touch.
                const int life = std::uniform_int_distribution<int>(-3, 10)(rng);
                const QDate saleBy = life < -2 ? QDate() : day.addDays(life);
                lots << lot(p, std::uniform_int_distribution<int>(1, 40)(rng) / 2.0, saleBy, r);
            }
            ASSERT_TRUE(RepostPending::record(*db, day));
        } else if (action == 1) {
            const qint64 menu = dayMenu(randomDay(rng, -8, 12), std::uniform_int_distribution<int>(0, 8)(rng),
                std::uniform_int_distribution<int>(0, 4)(rng), QString::number(step));
            const auto copy = ComputeMenuRequirement(env.session(), menu);
            ASSERT_TRUE(copy) << name;
            MenuReqExpenseRequest request;
            request.dayMenuId = menu;
            request.workId = copy->workId;
            const auto done = PerformMenuReqExpense(env.session(), request);
            ASSERT_TRUE(done && done->performed) << name;
            ASSERT_TRUE(ClearMenuReqWorkingCopy(*db, copy->workId));
            ASSERT_TRUE(ExecuteDocument(env.session(), { WindowState::Expenses, done->documentId, true, true, {} }))
                << name;
        } else if (action == 2 && !lots.isEmpty()) {
            // An edit of an earlier receipt: a lot's quantity or the receipt's date.
            const qint64 lotId = lots[std::uniform_int_distribution<int>(0, int(lots.size()) - 1)(rng)];
            // The day is recorded before and after the edit because the receipt may move either
            // way: from day 5 to day -3 the new day is the earlier one, from -3 to 5 the old.
            ASSERT_TRUE(RepostPending::recordLotDay(*db, lotId));
            if (std::uniform_int_distribution<int>(0, 1)(rng)) {
                // The new quantity, 0 to 15, may be less than was already issued: a lot with 12
                // issued and cut to 5 stands at -7 until the re-posting moves lines off it.
                ASSERT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE storage SET quantity = ? WHERE id = ?"),
                    { std::uniform_int_distribution<int>(0, 30)(rng) / 2.0, lotId }));
            } else {
                // This moves every lot of the receipt, not just the one picked, while their
                // sale-by dates stay.
                ASSERT_TRUE(Sql::execute(*db,
                    QStringLiteral(
                        "UPDATE receipt SET rdate = ? WHERE id = (SELECT id_receipt FROM storage WHERE id = ?)"),
                    { Sql::dateValue(randomDay(rng, -12, 8)), lotId }));
            }
            ASSERT_TRUE(RepostPending::recordLotDay(*db, lotId));
            ASSERT_NE(RepostPendingChanges(env.session()), RepostOutcome::Failed) << name;
        } else {
            // With nothing pending, an outcome other than Reposted is accepted too; only a failure
            // is not.
            ASSERT_NE(RepostPendingChanges(env.session()), RepostOutcome::Failed) << name;
        }
        // A receipt step is not checked by itself; its lots come under the check of the next step
        // of another kind.
        if (action != 0)
            check(name);
    }
    // The walk did issue, post and re-post.
    EXPECT_GT(value(QStringLiteral("SELECT count(*) FROM expense e JOIN expence_docum d ON d.id = e.id_expence_docum "
                                   "WHERE d.status <> 0"))
                  .toInt(),
        10);
    // The session outlives this body but the local prompt does not, so the pointer is set back
    // before it dangles.
    env.session().prompt = &env.prompt();
}

} // namespace
