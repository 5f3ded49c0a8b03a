// The raw row reader reads and binds every value as the Qt driver does, reuses its statements
// safely, and reports failures.
#include "sql/SqlRows.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"

#include <QSqlQuery>
#include <cstring>
#include <gtest/gtest.h>

namespace {

class SqlRows : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &env.openEmptyDatabase();
        ASSERT_TRUE(Sql::execute(*db, QStringLiteral("CREATE TABLE v (id INTEGER PRIMARY KEY, x)")));
        ASSERT_TRUE(Sql::execute(*db,
            QStringLiteral("INSERT INTO v (x) VALUES (42), (-1), (0), (2.5), (2.7), (-0.0), (1e300), ('12.5'), "
                           "('12,5'), ('abc'), ('true'), (' 7 '), (''), ('Хлеб'), (NULL), (x'00ff'), "
                           "(9223372036854775807), ('2026-12-13'), ('2026-02-30'), ('2026-01-05 10:00:00'), "
                           "(' 2026-01-05'), ('2026-1-05'), ('0000-01-01'), ('2026-01-05x')")));
    }
    TestEnvironment env;
    Database* db = nullptr;
};

bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Whatever the storage class of a value, each reading equals the same reading of the driver's QVariant.
TEST_F(SqlRows, ReadsEveryValueAsTheQtDriverDoes)
{
    const QString sql = QStringLiteral("SELECT x FROM v ORDER BY id");
    auto expected = Sql::select(*db, sql);
    ASSERT_TRUE(expected);
    int rows = 0;
    ASSERT_TRUE(Sql::forEachRawRow(*db, sql, {}, [&](const Sql::RowReader& row) {
        ASSERT_TRUE(expected->next());
        const QVariant v = expected->value(0);
        SCOPED_TRACE(v.toString().toStdString());
        EXPECT_EQ(row.isNull(0), v.isNull());
        EXPECT_EQ(row.int64(0), v.toLongLong());
        EXPECT_TRUE(sameBits(row.real(0), v.toDouble()));
        EXPECT_EQ(row.optionalReal(0).has_value(), !v.isNull());
        EXPECT_EQ(row.text(0), v.toString());
        EXPECT_EQ(row.utf8(0), v.toString().toStdString());
        EXPECT_EQ(row.boolean(0), Sql::toBool(v));
        EXPECT_EQ(row.date(0), Sql::toDate(v));
        EXPECT_EQ(row.value(0), v);
        EXPECT_EQ(row.value(0).typeId(), v.typeId());
        ++rows;
    }));
    EXPECT_FALSE(expected->next());
    EXPECT_EQ(rows, 24);
}

// Bound values are stored as the helpers store them: the same row either way.
TEST_F(SqlRows, BindsAsTheHelpers)
{
    const QVariantList values { 7, qint64(1) << 40, 2.5, QStringLiteral("Хлеб"), true, false, QDate(2026, 3, 1),
        QVariant(), QByteArray("\x01\x02", 2), 3u, QString(), QStringLiteral(""), QByteArray() };
    for (const QVariant& value : values) {
        SCOPED_TRACE(value.toString().toStdString());
        const QString sql = QStringLiteral("SELECT typeof(?), quote(?)");
        auto expected = Sql::select(*db, sql, { value, value });
        ASSERT_TRUE(expected && expected->next());
        auto row = Sql::RowReader::open(*db, sql, { value, value });
        ASSERT_TRUE(row && row->next());
        EXPECT_EQ(row->text(0), expected->value(0).toString());
        EXPECT_EQ(row->text(1), expected->value(1).toString());
    }
}

// A statement in use is not handed out again: the same text read in a nested loop, and again
// after a reader was left half read, gives every row with the new values bound.
TEST_F(SqlRows, ReusesStatementsWithoutMixingReaders)
{
    const QString sql = QStringLiteral("SELECT id FROM v WHERE id <= ? ORDER BY id");
    QList<qint64> pairs;
    ASSERT_TRUE(Sql::forEachRawRow(*db, sql, { 2 }, [&](const Sql::RowReader& outer) {
        ASSERT_TRUE(Sql::forEachRawRow(
            *db, sql, { 3 }, [&](const Sql::RowReader& inner) { pairs << outer.int64(0) * 10 + inner.int64(0); }));
    }));
    EXPECT_EQ(pairs, (QList<qint64> { 11, 12, 13, 21, 22, 23 }));

    {
        auto half = Sql::RowReader::open(*db, sql, { 5 });
        ASSERT_TRUE(half && half->next());
    }
    QList<qint64> ids;
    ASSERT_TRUE(Sql::forEachRawRow(*db, sql, { 2 }, [&](const Sql::RowReader& row) { ids << row.int64(0); }));
    EXPECT_EQ(ids, (QList<qint64> { 1, 2 }));
    // Without the value bound this time, the parameter is null again.
    ids.clear();
    ASSERT_TRUE(Sql::forEachRawRow(*db, sql, {}, [&](const Sql::RowReader& row) { ids << row.int64(0); }));
    EXPECT_TRUE(ids.isEmpty());
}

TEST_F(SqlRows, ReportsFailures)
{
    QString error;
    EXPECT_FALSE(Sql::RowReader::open(*db, QStringLiteral("SELECT x FROM nowhere"), {}, &error));
    EXPECT_FALSE(error.isEmpty());

    // abs() of the smallest integer overflows when the second row is stepped to.
    QList<qint64> seen;
    EXPECT_FALSE(Sql::forEachRawRow(*db,
        QStringLiteral("SELECT abs(CASE id WHEN 1 THEN 5 ELSE -9223372036854775807 - 1 END) FROM v ORDER BY id"), {},
        [&](const Sql::RowReader& row) { seen << row.int64(0); }));
    EXPECT_EQ(seen, QList<qint64> { 5 });

    auto finished = Sql::RowReader::open(*db, QStringLiteral("SELECT 1"));
    ASSERT_TRUE(finished);
    EXPECT_TRUE(finished->next());
    EXPECT_FALSE(finished->next());
    // A finished statement is not run again by a further step.
    EXPECT_FALSE(finished->next());
    EXPECT_FALSE(finished->failed());

    db->close();
    EXPECT_FALSE(Sql::RowReader::open(*db, QStringLiteral("SELECT 1")));
}

// Closing the database while readers are open finalises their statements, so that the connection
// really closes (its exclusive hold on the file ends) and the readers end as failed.
TEST_F(SqlRows, ClosingTheDatabaseEndsItsOpenReaders)
{
    auto unread = Sql::RowReader::open(*db, QStringLiteral("SELECT x FROM v ORDER BY id"));
    auto reading = Sql::RowReader::open(*db, QStringLiteral("SELECT id FROM v ORDER BY id"));
    ASSERT_TRUE(unread && reading);
    ASSERT_TRUE(reading->next());
    const QString path = db->path();
    db->close();
    EXPECT_FALSE(reading->next());
    EXPECT_TRUE(reading->failed());
    EXPECT_FALSE(unread->next());
    EXPECT_TRUE(Database::open(path, Database::Options {}));
}

} // namespace
