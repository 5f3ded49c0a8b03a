// The import's writes store every value as the Qt driver stores it, whichever way they are run.
#include "imports/ImportStore.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"

#include <QDate>
#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>

// Each value goes into the same table twice, first through ImportStore and then through a bound
// QSqlQuery, and SQLite itself is asked for the type and literal of both rows. Afterwards a
// refused insert is compared in the same way, by its text and error code.
TEST(ImportStore, ValuesAreStoredAsTheDriverStoresThem)
{
    TestEnvironment env;
    Database& db = env.createDatabase();
    // The column v has no declared type, so SQLite converts nothing on storing; a typed column
    // could make two different bindings look alike.
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, v)")));
    // The order counts: 5 is the seventh value and each value takes two rows, so its keys are 13
    // and 14, and 14 is the key expected below.
    const QVariant values[] = { QVariant(), QVariant(QMetaType(QMetaType::QString)),
        QVariant(QMetaType(QMetaType::Int)), QString(), QStringLiteral(""), QStringLiteral("Щи «суточные»"), 5, -1,
        true, false, qint64(1) << 40, 2.5, QVariant(7u), QDate(2026, 3, 1), QByteArray("ab") };
    ImportStore store(db);
    for (const QVariant& value : values) {
        const qint64 plain = store.insert(QStringLiteral("t"), { { QStringLiteral("v"), value } });
        QSqlQuery q(db.connection());
        ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO t (v) VALUES (?)")));
        q.bindValue(0, value);
        ASSERT_TRUE(q.exec());
        const qint64 driver = q.lastInsertId().toLongLong();
        QSqlQuery stored(db.connection());
        // The store's row was inserted first and has the lower key, so ORDER BY id returns it
        // before the driver's.
        ASSERT_TRUE(stored.exec(QStringLiteral("SELECT typeof(v), quote(v) FROM t WHERE id IN (%1, %2) ORDER BY id")
                                    .arg(plain)
                                    .arg(driver)));
        ASSERT_TRUE(stored.next());
        const QString plainType = stored.value(0).toString(), plainValue = stored.value(1).toString();
        ASSERT_TRUE(stored.next());
        EXPECT_EQ(plainType, stored.value(0).toString()) << value.typeName();
        EXPECT_EQ(plainValue, stored.value(1).toString()) << value.typeName();
    }
    // A key read back as the driver reads it, and a statement the engine refuses with its text.
    EXPECT_EQ(store.firstId(QStringLiteral("SELECT max(id) FROM t WHERE v = ?"), { 5 }), 14);
    // The expected key comes from QVariant's own conversion, so a fraction must turn into the same
    // whole number in both.
    EXPECT_EQ(store.firstId(QStringLiteral("SELECT v FROM t WHERE v = 2.5")), QVariant(2.5).toLongLong());
    // From here on every insert into t is refused, so this has to follow the comparisons above.
    ASSERT_TRUE(Sql::execute(
        db, QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON t BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    QSqlQuery driver(db.connection());
    ASSERT_TRUE(driver.prepare(QStringLiteral("INSERT INTO t (v) VALUES (?)")));
    driver.bindValue(0, 1);
    ASSERT_FALSE(driver.exec());
    try {
        store.insert(QStringLiteral("t"), { { QStringLiteral("v"), 1 } });
        // Reached only if insert() returns normally: a refusal must arrive as an exception.
        ADD_FAILURE() << "the refused row was not reported";
    } catch (const ImportAborted& refused) {
        EXPECT_EQ(refused.description, QStringLiteral("disk full"));
        EXPECT_EQ(refused.description, driver.lastError().databaseText());
        EXPECT_EQ(refused.number, driver.lastError().nativeErrorCode());
    }
}
