// The day from which the menu-requirements are to be re-posted: it only ever moves earlier, it is the
// lot's day as the balances read it, it goes with the caller's transaction and it outlives a restart.
#include "store/RepostPending.h"
#include "database/OpenOrCreateDatabase.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/ReferenceData.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

struct RepostPendingTest : ::testing::Test {
    TestEnvironment env;
    Database* db = &env.createDatabase();

    // The recorded day as ISO text (empty: none), so that a failure shows it.
    std::string pending()
    {
        const auto day = RepostPending::earliest(*db);
        return day ? day->toString(Qt::ISODate).toStdString() : "unreadable";
    }
};

TEST_F(RepostPendingTest, OnlyEverMovesEarlierAndOutlivesARestart)
{
    EXPECT_EQ(pending(), "");
    ASSERT_TRUE(RepostPending::record(*db, QDate(2026, 3, 10)));
    EXPECT_EQ(pending(), "2026-03-10");
    ASSERT_TRUE(RepostPending::record(*db, QDate(2026, 3, 20)));
    EXPECT_EQ(pending(), "2026-03-10");
    ASSERT_TRUE(RepostPending::record(*db, QDate(2026, 3, 1)));
    EXPECT_EQ(pending(), "2026-03-01");
    EXPECT_FALSE(RepostPending::record(*db, QDate()));

    // A record rolled back with the change it belonged to leaves the day as it was.
    {
        TransactionGuard guard(*db);
        ASSERT_TRUE(guard.active());
        ASSERT_TRUE(RepostPending::record(*db, QDate(2026, 1, 5)));
        guard.rollback();
    }
    EXPECT_EQ(pending(), "2026-03-01");

    // The program closes the file and opens it again through its start-up checks.
    Session& session = env.session();
    const QString path = session.DatabasePath;
    CloseDatabase(session);
    ASSERT_TRUE(OpenOrCreateDatabase(path, false, env.prompt()));
    session.CurrentDatabase = Database::open(path, Database::Options {});
    ASSERT_NE(session.CurrentDatabase, nullptr);
    db = session.CurrentDatabase.get();
    EXPECT_EQ(pending(), "2026-03-01");
}

TEST_F(RepostPendingTest, LotDayIsTheDayTheBalancesCountItFrom)
{
    const qint64 receipt = InsertRow(*db, u"receipt"_s, { { u"rdate"_s, u"2026-03-05"_s }, { u"status"_s, -1 } });
    const qint64 received
        = InsertRow(*db, u"storage"_s, { { u"id_receipt"_s, receipt }, { u"status"_s, 0 }, { u"quantity"_s, 1 } });
    const qint64 opening = InsertRow(
        *db, u"storage"_s, { { u"status"_s, -1 }, { u"rddate"_s, u"2026-02-14 10:30:00"_s }, { u"quantity"_s, 1 } });
    const qint64 undated = InsertRow(*db, u"storage"_s, { { u"status"_s, -1 }, { u"quantity"_s, 1 } });
    const qint64 orphan
        = InsertRow(*db, u"storage"_s, { { u"id_receipt"_s, receipt + 1 }, { u"status"_s, 0 }, { u"quantity"_s, 1 } });

    const struct {
        const char* name;
        qint64 lot;
        const char* expected;
    } cases[] = {
        { "received: its receipt's day", received, "2026-03-05" },
        { "opening: its own day, the time left out", opening, "2026-02-14" },
        { "opening without a day: counted from 1990", undated, "1990-01-01" },
        { "its receipt is gone: nothing", orphan, "" },
        { "no such lot: nothing", orphan + 100, "" },
    };
    ASSERT_TRUE(RepostPending::record(*db, QDate(2026, 1, 1))); // the table is there to be emptied
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Sql::execute(*db, u"DELETE FROM repost_pending"_s));
        EXPECT_TRUE(RepostPending::recordLotDay(*db, c.lot));
        EXPECT_EQ(pending(), c.expected);
    }
}

} // namespace
