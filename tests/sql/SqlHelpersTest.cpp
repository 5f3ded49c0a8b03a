// LookupValue, Sql::firstRow, CountRows, SqlText and the transaction guard.
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Checks the query helpers against a two-row table p, where row 1 has a name and row 2 a null one.
// SetUp builds the table anew for each fixture test, so rows inserted by one are not seen by
// another. The lookup, stepping, first-row and count tests separate real results from failures,
// including errors that arise only while a row is computed. The guard test counts the rows of p to
// see what a transaction left behind, while the SqlText and file-opening tests do without the
// fixture.
class SqlHelpers : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &env.openEmptyDatabase();
        ASSERT_TRUE(Sql::execute(*db, QStringLiteral("CREATE TABLE p (id INTEGER PRIMARY KEY, pname VARCHAR(20))")));
        ASSERT_TRUE(Sql::execute(*db, QStringLiteral("INSERT INTO p VALUES (1, 'Хлеб'), (2, NULL)")));
    }
    TestEnvironment env;
    // Not owned here: it points at the database env opened in SetUp.
    Database* db = nullptr;
};

TEST_F(SqlHelpers, LookupValueTellsValueNullNoRowAndFailure)
{
    const auto value
        = LookupValue(db, QStringLiteral("SELECT pname FROM p WHERE id = ?"), QStringLiteral("pname"), { 1 });
    EXPECT_TRUE(value.hasValue());
    EXPECT_EQ(value.text(), QStringLiteral("Хлеб"));

    const auto null
        = LookupValue(db, QStringLiteral("SELECT pname FROM p WHERE id = ?"), QStringLiteral("pname"), { 2 });
    // Row 2 exists but its name is NULL, which is a different answer from finding no row at all.
    EXPECT_TRUE(null.isNull());
    EXPECT_FALSE(null.noRow());

    const auto none
        = LookupValue(db, QStringLiteral("SELECT pname FROM p WHERE id = ?"), QStringLiteral("pname"), { 9 });
    EXPECT_EQ(none.state(), LookupResult::State::NoRow);
    EXPECT_TRUE(none.noRow());
    EXPECT_FALSE(none.failed());

    const auto broken = LookupValue(db, QStringLiteral("SELECT pname FROM nowhere"), QStringLiteral("pname"));
    EXPECT_TRUE(broken.failed());
    EXPECT_FALSE(broken.hasValue());

    // The query itself runs and returns rows; asking for a field it does not select is what makes
    // the lookup fail.
    const auto wrongField = LookupValue(db, QStringLiteral("SELECT pname FROM p"), QStringLiteral("cost"));
    EXPECT_TRUE(wrongField.failed());

    EXPECT_TRUE(LookupValue(nullptr, QStringLiteral("SELECT 1 AS x"), QStringLiteral("x")).failed());

    // The field is found by the name the query gives it, in any case.
    EXPECT_EQ(LookupValue(db, QStringLiteral("SELECT pname AS \"PName\" FROM p WHERE id = 1"), QStringLiteral("pname"))
                  .text(),
        QStringLiteral("Хлеб"));
    // A query that fails on stepping to its first row fails; it has not found no row.
    const auto overflow
        = LookupValue(db, QStringLiteral("SELECT abs(-9223372036854775807 - 1) AS x"), QStringLiteral("x"));
    // The inner expression gives -9223372036854775808, whose absolute value is one more than a
    // 64-bit integer can hold, so SQLite prepares the query but raises an error when it computes
    // the row.
    EXPECT_TRUE(overflow.failed());
    EXPECT_FALSE(overflow.noRow());
}

TEST_F(SqlHelpers, LookupValueTakesFirstRowInQueryOrder)
{
    // The query yields ids 2 and 1; the result is 2, and the further row is not treated as an
    // error.
    const auto last = LookupValue(db, QStringLiteral("SELECT id FROM p ORDER BY id DESC"), QStringLiteral("id"));
    EXPECT_EQ(last.id(), 2);
}

// A query that fails after its first row is a failure, not a shorter list.
TEST_F(SqlHelpers, ForEachRowReportsAFailureWhileStepping)
{
    QStringList seen;
    const auto collect = [&](const QSqlQuery& row) { seen << row.value(0).toString(); };
    EXPECT_TRUE(Sql::forEachRow(*db, QStringLiteral("SELECT pname FROM p ORDER BY id"), {}, collect));
    // The null name still makes an entry, since toString() gives an empty string for it, so the
    // list has two items.
    EXPECT_EQ(seen, (QStringList { QStringLiteral("Хлеб"), QString() }));

    seen.clear();
    // abs() of the smallest integer overflows when the second row is stepped to.
    EXPECT_FALSE(Sql::forEachRow(*db,
        QStringLiteral("SELECT abs(CASE id WHEN 1 THEN 5 ELSE -9223372036854775807 - 1 END) FROM p ORDER BY id"), {},
        collect));
    // Row 1 had already reached the callback before the error, so a caller must look at the return
    // value and not at what was collected.
    EXPECT_EQ(seen, QStringList { QStringLiteral("5") });
    EXPECT_FALSE(Sql::forEachRow(*db, QStringLiteral("SELECT x FROM nowhere"), {}, collect));
}

TEST_F(SqlHelpers, FirstRowTellsARowNoRowAndAFailure)
{
    // Both rows match, and the ordering makes id 1 the one delivered.
    const Sql::RowRead row = Sql::firstRow(*db, QStringLiteral("SELECT id, pname FROM p ORDER BY id"));
    EXPECT_FALSE(row.failed);
    ASSERT_TRUE(row.row);
    EXPECT_EQ(row.row->value(1).toString(), QStringLiteral("Хлеб"));

    const Sql::RowRead none = Sql::firstRow(*db, QStringLiteral("SELECT id FROM p WHERE id = ?"), { 9 });
    EXPECT_FALSE(none.failed);
    EXPECT_FALSE(none.row);

    // A query that cannot run, and one that fails on its first step, are failures, not "no row".
    for (const QString& sql :
        { QStringLiteral("SELECT id FROM missing"), QStringLiteral("SELECT abs(-9223372036854775807 - 1) FROM p") }) {
        const Sql::RowRead failed = Sql::firstRow(*db, sql);
        EXPECT_TRUE(failed.failed) << sql.toStdString();
        EXPECT_FALSE(failed.row) << sql.toStdString();
    }
}

TEST_F(SqlHelpers, CountRowsCountsAndReportsFailure)
{
    EXPECT_EQ(CountRows(db, QStringLiteral("SELECT * FROM p")), 2);
    // No id exceeds 5, so this is a true count of 0, kept apart from the nullopt of a failure. The
    // closing semicolon in the query must not upset the counting.
    EXPECT_EQ(CountRows(db, QStringLiteral("SELECT * FROM p WHERE id > ?;"), { 5 }), 0);
    EXPECT_EQ(CountRows(db, QStringLiteral("SELECT * FROM nowhere")), std::nullopt);
    EXPECT_EQ(CountRows(nullptr, QStringLiteral("SELECT 1")), std::nullopt);
}

TEST(SqlTextTest, DoublesDoubleQuotesOnly)
{
    // Two quotes become four: a pair that is already doubled gets no special treatment, so
    // escaping a text twice doubles its quotes twice.
    EXPECT_EQ(SqlText(QStringLiteral("a\"\"b")), QStringLiteral("a\"\"\"\"b"));
    EXPECT_EQ(SqlText(QStringLiteral("it's 50% #1")), QStringLiteral("it's 50% #1"));
    EXPECT_EQ(SqlText(QString()), QString());
}

TEST_F(SqlHelpers, TransactionGuardRollsBackUnlessCommitted)
{
    {
        TransactionGuard tx(*db);
        ASSERT_TRUE(tx.active());
        ASSERT_TRUE(Sql::execute(*db, QStringLiteral("INSERT INTO p VALUES (3, 'Соль')")));
    }
    // The guard left its scope without a commit, so row 3 is gone and its id is free for the
    // insert below.
    EXPECT_EQ(CountRows(db, QStringLiteral("SELECT * FROM p")), 2);
    {
        TransactionGuard outer(*db);
        ASSERT_TRUE(Sql::execute(*db, QStringLiteral("INSERT INTO p VALUES (3, 'Соль')")));
        {
            // This guard ends uncommitted inside the outer one and undoes only row 4; the outer
            // transaction stays usable and can still commit row 3.
            TransactionGuard inner(*db);
            ASSERT_TRUE(Sql::execute(*db, QStringLiteral("INSERT INTO p VALUES (4, 'Сахар')")));
        }
        EXPECT_TRUE(outer.commit());
    }
    // Two original rows plus the committed row 3 make three.
    EXPECT_EQ(CountRows(db, QStringLiteral("SELECT * FROM p")), 3);
    // A depth of 0 shows that every guard closed its own level, whether by commit or by rollback.
    EXPECT_EQ(db->transactionDepth(), 0);
}

TEST(DatabaseOpen, FileInUseIsRefusedAtOpen)
{
    TestEnvironment env;
    Database& first = env.openEmptyDatabase();
    ASSERT_TRUE(Sql::execute(first, QStringLiteral("CREATE TABLE t (x INTEGER)")));
    QString error;
    bool locked = false;
    auto second = Database::open(first.path(), Database::Options {}, &error, &locked);
    EXPECT_EQ(second, nullptr);
    EXPECT_TRUE(locked) << error.toStdString();
    // Closing the first connection lets the same file open again, which shows that the refusal
    // came from the lock and not from the file.
    CloseDatabase(env.session());
    auto third = Database::open(env.file(QStringLiteral("test.db")), Database::Options {}, &error);
    EXPECT_NE(third, nullptr) << error.toStdString();
}

TEST(DatabaseOpen, MissingFileIsNotCreatedInOpenMode)
{
    TestEnvironment env;
    QString error;
    auto db = Database::open(env.file(QStringLiteral("absent.db")), Database::Options {}, &error);
    EXPECT_EQ(db, nullptr);
    // SQLite can create a file merely by opening it, so a null result alone would not prove that
    // the disk was left untouched.
    EXPECT_FALSE(QFileInfo::exists(env.file(QStringLiteral("absent.db"))));
}

} // namespace
