// Names made single-line: each CR LF pair becomes one blank.
#include "sql/NameLineBreaks.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Runs StripNameLineBreaks on a fresh database and reads the name columns back with plain SQL. The
// first test stores a set of before and after values in four columns of three tables, repairs once
// and compares row by row, then repairs again and uses SQLite's count of changed rows to show that
// nothing was written. The second drops one of the tables and expects a refusal that leaves a
// repairable name as it was.
qint64 totalChanges(Database& db)
{
    // total_changes() covers rows inserted, updated or deleted since the connection opened, so
    // even a row rewritten with its old value would raise it.
    return LookupValue(&db, QStringLiteral("SELECT total_changes() AS n"), QStringLiteral("n")).id();
}

TEST(NameLineBreaksTest, EachPairBecomesOneBlankInTheFourNameFields)
{
    TestEnvironment env;
    Database& db = env.createDatabase();
    struct Case {
        const char* name;
        QVariant before;
        QVariant after;
    } cases[] = {
        { "two lines", QStringLiteral("Суп\r\nовощной"), QStringLiteral("Суп овощной") },
        { "two pairs in a row", QStringLiteral("А\r\n\r\nБ"), QStringLiteral("А  Б") },
        { "lone line feed and carriage return", QStringLiteral("А\nБ\rВ\n\r"), QStringLiteral("А\nБ\rВ\n\r") },
        { "blanks around stay", QStringLiteral(" А\r\n "), QStringLiteral(" А  ") },
        { "null", QVariant(), QVariant() },
    };
    const QStringList inserts { QStringLiteral("INSERT INTO products (pname) VALUES (?)"),
        QStringLiteral("INSERT INTO card_recipes (cname) VALUES (?)"),
        QStringLiteral("INSERT INTO type_eating (ename, shname) VALUES (?, ?)") };
    // The reads below match rows to cases by position in id order, so each table has to receive
    // the cases in array order.
    for (const Case& c : cases) {
        for (const QString& sql : inserts)
            ASSERT_TRUE(Sql::execute(db, sql,
                sql.contains(QLatin1String("shname")) ? QVariantList { c.before, c.before }
                                                      : QVariantList { c.before }));
    }

    ASSERT_TRUE(StripNameLineBreaks(db));
    const QStringList reads { QStringLiteral("SELECT pname FROM products ORDER BY id"),
        QStringLiteral("SELECT cname FROM card_recipes ORDER BY id"),
        QStringLiteral("SELECT ename FROM type_eating ORDER BY id"),
        QStringLiteral("SELECT shname FROM type_eating ORDER BY id") };
    for (const QString& sql : reads) {
        auto q = Sql::select(db, sql);
        ASSERT_TRUE(q);
        for (const Case& c : cases) {
            ASSERT_TRUE(q->next());
            // Nullness is compared on its own because toString() turns null into an empty string,
            // and the text check alone would accept NULL replaced by ''.
            EXPECT_EQ(q->value(0).isNull(), c.after.isNull()) << c.name << " in " << sql.toStdString();
            EXPECT_EQ(q->value(0).toString(), c.after.toString()) << c.name << " in " << sql.toStdString();
        }
    }

    // A second run finds nothing to repair and writes nothing.
    const qint64 before = totalChanges(db);
    ASSERT_TRUE(StripNameLineBreaks(db));
    EXPECT_EQ(totalChanges(db), before);
}

TEST(NameLineBreaksTest, FailureIsReportedAndChangesNothing)
{
    TestEnvironment env;
    Database& db = env.createDatabase();
    ASSERT_TRUE(
        Sql::execute(db, QStringLiteral("INSERT INTO products (pname) VALUES (?)"), { QStringLiteral("a\r\nb") }));
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("DROP TABLE type_eating")));
    EXPECT_FALSE(StripNameLineBreaks(db));
    EXPECT_EQ(LookupValue(&db, QStringLiteral("SELECT pname FROM products"), QStringLiteral("pname")).text(),
        QStringLiteral("a\r\nb"));
}

} // namespace
