// Writes counted per watched table: which writes change the stamp, and when nothing may be counted.
#include "sql/TableChanges.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "sql/SqlRows.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

class TableChangesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Database::Options options;
        options.exclusive = false;
        options.create = true;
        path = env.folder() + QStringLiteral("/changes.db");
        db = Database::open(path, options);
        ASSERT_TRUE(db);
        ASSERT_TRUE(Sql::execute(*db, QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, a, b)")));
        ASSERT_TRUE(Sql::execute(*db, QStringLiteral("CREATE TABLE other (id INTEGER PRIMARY KEY, a)")));
        ASSERT_TRUE(Sql::execute(*db, QStringLiteral("INSERT INTO t (a, b) VALUES (1, 1)")));
        // A stamp, a write and a stamp again: the triggers count from here on (see the test of a
        // connection that has not written).
        ASSERT_TRUE(stamp(*db));
        ASSERT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE t SET b = b")));
        ASSERT_TRUE(stamp(*db));
    }
    int triggers(Database& on)
    {
        int count = -1;
        EXPECT_TRUE(
            Sql::forEachRawRow(on, QStringLiteral("SELECT count(*) FROM sqlite_temp_master WHERE type = 'trigger'"), {},
                [&](const Sql::RowReader& row) { count = static_cast<int>(row.int64(0)); }));
        return count;
    }
    std::unique_ptr<Database> openAgain()
    {
        Database::Options options;
        options.exclusive = false;
        return Database::open(path, options);
    }
    std::optional<ChangeStamp> stamp(Database& on)
    {
        return TableChanges::stamp(on, { { QStringLiteral("t"), { QStringLiteral("a") } } });
    }

    TestEnvironment env;
    QString path;
    std::unique_ptr<Database> db;
};

TEST_F(TableChangesTest, WritesToTheWatchedColumnsChangeTheStamp)
{
    const struct {
        const char* sql;
        bool changes;
    } cases[] = {
        { "UPDATE t SET a = 2", true },
        { "UPDATE t SET a = a", true }, // written, even if to the same value
        { "UPDATE t SET b = 5", false },
        { "INSERT INTO t (a, b) VALUES (3, 3)", true },
        { "DELETE FROM t WHERE id = 2", true },
        { "DELETE FROM t", true },
        { "INSERT INTO other (a) VALUES (1)", false },
        { "SELECT * FROM t", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        const auto before = stamp(*db);
        ASSERT_TRUE(before);
        ASSERT_TRUE(Sql::execute(*db, QString::fromUtf8(c.sql)));
        const auto after = stamp(*db);
        ASSERT_TRUE(after);
        EXPECT_EQ(*before != *after, c.changes);
    }
}

TEST_F(TableChangesTest, ATableMadeAgainIsWatchedAgain)
{
    ASSERT_TRUE(stamp(*db));
    ASSERT_TRUE(Sql::execute(*db, QStringLiteral("DROP TABLE t")));
    ASSERT_TRUE(Sql::execute(*db, QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, a, b)")));
    const auto made = stamp(*db);
    ASSERT_TRUE(made);
    ASSERT_TRUE(Sql::execute(*db, QStringLiteral("INSERT INTO t (a) VALUES (1)")));
    const auto written = stamp(*db);
    ASSERT_TRUE(written);
    EXPECT_NE(made->writes, written->writes);
}

TEST_F(TableChangesTest, CommitsOfAnotherConnectionChangeTheStamp)
{
    Database::Options options;
    options.exclusive = false;
    auto second = Database::open(path, options);
    ASSERT_TRUE(second);
    const auto before = stamp(*db);
    ASSERT_TRUE(before);
    ASSERT_TRUE(Sql::execute(*second, QStringLiteral("UPDATE t SET a = 9")));
    const auto after = stamp(*db);
    ASSERT_TRUE(after);
    EXPECT_NE(*before, *after);
}

// Several tables watched at once (one of them twice, as two readers of it would list it) count their
// writes each; after a change of the structure a table made again is watched again. Inside a
// transaction, or with a table that does not exist among them, nothing is set up.
TEST_F(TableChangesTest, TablesWatchedAtOnceCountTheirWritesEach)
{
    const QList<WatchedTable> t { { QStringLiteral("t"), { QStringLiteral("a") } } };
    const QList<WatchedTable> other { { QStringLiteral("other"), {} } };
    {
        TransactionGuard tx(*db);
        EXPECT_FALSE(TableChanges::watch(*db, t + other));
    }
    EXPECT_FALSE(TableChanges::watch(*db, t + QList<WatchedTable> { { QStringLiteral("missing"), {} } }));
    ASSERT_FALSE(db->inTransaction());
    ASSERT_TRUE(TableChanges::watch(*db, other + t + t));
    const struct {
        const char* sql;
        const QList<WatchedTable>* table;
    } writes[] = { { "UPDATE t SET a = 5", &t }, { "INSERT INTO other (a) VALUES (1)", &other } };
    for (const auto& w : writes) {
        SCOPED_TRACE(w.sql);
        const auto before = TableChanges::stamp(*db, *w.table);
        ASSERT_TRUE(before);
        ASSERT_TRUE(Sql::execute(*db, QString::fromUtf8(w.sql)));
        const auto after = TableChanges::stamp(*db, *w.table);
        ASSERT_TRUE(after);
        EXPECT_EQ(after->writes, before->writes + 1);
    }
    ASSERT_TRUE(Sql::execute(*db, QStringLiteral("DROP TABLE other")));
    ASSERT_TRUE(Sql::execute(*db, QStringLiteral("CREATE TABLE other (id INTEGER PRIMARY KEY, a)")));
    ASSERT_TRUE(TableChanges::watch(*db, t));
    const auto made = TableChanges::stamp(*db, other);
    ASSERT_TRUE(made);
    ASSERT_TRUE(Sql::execute(*db, QStringLiteral("INSERT INTO other (a) VALUES (1)")));
    const auto written = TableChanges::stamp(*db, other);
    ASSERT_TRUE(written);
    EXPECT_EQ(written->writes, made->writes + 1);
}

// Inside a transaction nothing is set up (a rollback would take the triggers with it) and nothing is kept.
TEST_F(TableChangesTest, NothingIsSetUpOrKeptInsideATransaction)
{
    const QList<WatchedTable> b { { QStringLiteral("t"), { QStringLiteral("b") } } };
    {
        TransactionGuard tx(*db);
        EXPECT_FALSE(TableChanges::stamp(*db, b));
    }
    ASSERT_TRUE(TableChanges::stamp(*db, b));
    const auto outside = stamp(*db);
    ASSERT_TRUE(outside);
    TransactionGuard tx(*db);
    const auto inside = stamp(*db);
    ASSERT_TRUE(inside); // counting was set up outside
    EXPECT_EQ(*inside, *outside);
    static_cast<void>(TableChanges::keep(*db, QStringLiteral("x"), *inside, 1)); // not kept
    EXPECT_FALSE(TableChanges::find<int>(*db, QStringLiteral("x"), *inside));
    ASSERT_TRUE(tx.commit());
    static_cast<void>(TableChanges::keep(*db, QStringLiteral("x"), *outside, 1));
    const auto kept = TableChanges::find<int>(*db, QStringLiteral("x"), *outside);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->data, 1);
}

// A connection opened to read makes no trigger until it writes: while it has written nothing, the
// stamp stands for every table at once and kept data is taken, inside a transaction too. Its first
// write (to any table) changes the stamp; the triggers then count each table's writes. A commit of
// another connection changes the stamp either way, and a write rolled back still counts.
TEST_F(TableChangesTest, AConnectionThatHasNotWrittenIsStampedWithoutTriggers)
{
    auto reader = openAgain();
    ASSERT_TRUE(reader);
    const auto first = stamp(*reader);
    ASSERT_TRUE(first);
    EXPECT_EQ(triggers(*reader), 0);
    static_cast<void>(TableChanges::keep(*reader, QStringLiteral("x"), *first, 1));
    {
        TransactionGuard tx(*reader);
        const auto inside = stamp(*reader);
        ASSERT_TRUE(inside);
        EXPECT_TRUE(TableChanges::find<int>(*reader, QStringLiteral("x"), *inside));
    }
    EXPECT_EQ(triggers(*reader), 0);

    ASSERT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE t SET a = 9")));
    const auto committed = stamp(*reader);
    ASSERT_TRUE(committed);
    EXPECT_NE(*committed, *first);
    EXPECT_EQ(triggers(*reader), 0);

    ASSERT_TRUE(Sql::execute(*reader, QStringLiteral("INSERT INTO other (a) VALUES (1)")));
    const auto written = stamp(*reader);
    ASSERT_TRUE(written);
    EXPECT_NE(*written, *committed);
    EXPECT_GT(triggers(*reader), 0);
    ASSERT_TRUE(Sql::execute(*reader, QStringLiteral("INSERT INTO other (a) VALUES (2)")));
    EXPECT_EQ(stamp(*reader), written); // counted per table now
    ASSERT_TRUE(Sql::execute(*reader, QStringLiteral("UPDATE t SET a = 10")));
    EXPECT_NE(stamp(*reader), written);

    auto rolledBack = openAgain();
    ASSERT_TRUE(rolledBack);
    const auto before = stamp(*rolledBack);
    ASSERT_TRUE(before);
    static_cast<void>(TableChanges::keep(*rolledBack, QStringLiteral("x"), *before, 1));
    {
        TransactionGuard tx(*rolledBack);
        ASSERT_TRUE(Sql::execute(*rolledBack, QStringLiteral("UPDATE t SET a = 11")));
        EXPECT_FALSE(stamp(*rolledBack)); // no triggers are made inside a transaction
    }
    const auto after = stamp(*rolledBack);
    ASSERT_TRUE(after);
    EXPECT_NE(*after, *before);
    EXPECT_FALSE(TableChanges::find<int>(*rolledBack, QStringLiteral("x"), *after));
}

} // namespace
