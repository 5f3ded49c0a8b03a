// The SQL dialect registered on every connection: Unicode case folding, LIKE, names order, round_even.
#include "common/Database.h"
#include "common/Rounding.h"
#include "common/Sql.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// One row of the rounding table, where `expected` is what both the C++ function and the SQL
// function must give. `digits` may be negative to round left of the point: 25 at -1 gives 20, the
// even one of the two nearest tens.
struct RoundCase {
    // Becomes the last part of the GoogleTest name through the lambda at the end of the table, so
    // it must be unique there and hold no blanks or punctuation.
    const char* name;
    double value;
    int digits;
    double expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RoundCase; without it a failure would show the raw bytes of the struct.
void PrintTo(const RoundCase& c, std::ostream* os)
{
    *os << c.name;
}

class RoundEvenTest : public ::testing::TestWithParam<RoundCase> { };

TEST_P(RoundEvenTest, CppAndSqlAgree)
{
    const RoundCase& c = GetParam();
    EXPECT_DOUBLE_EQ(Rounding::roundEven(c.value, c.digits), c.expected);

    TestEnvironment env;
    Database& db = env.openEmptyDatabase();
    // Value and digits are bound as parameters, so the double does not have to be spelled out as
    // SQL text, which could change its last digits.
    auto q = Sql::select(db, QStringLiteral("SELECT round_even(?, ?)"), { c.value, c.digits });
    // Stops the test before `q` is dereferenced when the query fails or gives no row.
    ASSERT_TRUE(q && q->next());
    EXPECT_DOUBLE_EQ(q->value(0).toDouble(), c.expected);
}

// A tie is judged on the shortest decimal text of the double, not on its binary value: 2.675 is
// held as slightly less than that, yet must give 2.68, while 2.665 gives 2.66 because 6 is even.
// The neighbouring doubles have longer texts and are no ties: 2.6650000000000005 goes up to 2.67.
// 0.1 * 3, which is 0.30000000000000004, must come back as 0.3. The last row lies just under 2^52,
// where a double can still hold a half.
INSTANTIATE_TEST_SUITE_P(Cases, RoundEvenTest,
    ::testing::Values(RoundCase { "HalfDownToEven", 2.5, 0, 2 }, RoundCase { "HalfUpToEven", 3.5, 0, 4 },
        RoundCase { "NegativeHalf", -2.5, 0, -2 }, RoundCase { "NegativeHalfUp", -3.5, 0, -4 },
        RoundCase { "ZeroPointFive", 0.5, 0, 0 }, RoundCase { "OnePointFive", 1.5, 0, 2 },
        RoundCase { "EighthAtTwo", 0.125, 2, 0.12 }, RoundCase { "DecimalTextNotBinary", 2.675, 2, 2.68 },
        RoundCase { "NegativeDecimalText", -2.675, 2, -2.68 }, RoundCase { "HalfTextToEven", 2.665, 2, 2.66 },
        RoundCase { "NextDoubleAboveAHalfText", 2.6650000000000005, 2, 2.67 },
        RoundCase { "NextDoubleBelowAHalfText", 2.6749999999999994, 2, 2.67 }, RoundCase { "AtOne", 0.25, 1, 0.2 },
        RoundCase { "AtOneUp", 0.35, 1, 0.4 }, RoundCase { "AtThree", 1.0005, 3, 1.0 },
        RoundCase { "AtThreeUp", 1.0015, 3, 1.002 }, RoundCase { "AtFour", 0.00125, 4, 0.0012 },
        RoundCase { "AboveHalf", 2.5000001, 0, 3 }, RoundCase { "CarryOverNines", 9.995, 2, 10.0 },
        RoundCase { "BelowPrecision", 0.004, 2, 0 }, RoundCase { "AlreadyShort", 1.5, 3, 1.5 },
        RoundCase { "Tens", 25, -1, 20 }, RoundCase { "NegativeToZero", -0.4, 0, 0 },
        RoundCase { "ProductOfDecimals", 0.1 * 3, 2, 0.3 },
        RoundCase { "LargeValue", 12345678901.23456, 4, 12345678901.2346 },
        RoundCase { "HalfOfALargeValue", 4503599627370495.5, 0, 4503599627370496.0 }),
    [](const auto& param) { return std::string(param.param.name); });

TEST(RoundEven, NullStaysNull)
{
    TestEnvironment env;
    Database& db = env.openEmptyDatabase();
    // The null test is made in SQL, because a NULL read back as a number could pass for a real 0.
    auto q = Sql::select(db, QStringLiteral("SELECT round_even(NULL, 2) IS NULL"));
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toInt(), 1);
}

// SQLite's own upper, lower and LIKE fold ASCII letters only, so these counts hold only if the
// connection has its own versions of them.
TEST(Dialect, CyrillicCaseInsensitiveComparisons)
{
    TestEnvironment env;
    Database& db = env.openEmptyDatabase();
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("CREATE TABLE products (pname VARCHAR(50))")));
    for (const char* name : { "Молоко", "Мёд", "Мед липовый", "Сыр" })
        ASSERT_TRUE(Sql::execute(db, QStringLiteral("INSERT INTO products VALUES (?)"), { QString::fromUtf8(name) }));

    EXPECT_EQ(CountRows(&db, QStringLiteral("SELECT * FROM products WHERE upper(pname) = upper(?)"),
                  { QStringLiteral("МОЛОКО") }),
        1);
    EXPECT_EQ(
        CountRows(&db, QStringLiteral("SELECT * FROM products WHERE lower(pname) = ?"), { QStringLiteral("молоко") }),
        1);
    // The pattern is lower case and the stored name starts with a capital, so LIKE has to fold the
    // Cyrillic letters itself.
    EXPECT_EQ(
        CountRows(&db, QStringLiteral("SELECT * FROM products WHERE pname LIKE ?"), { QStringLiteral("мол%") }), 1);
    EXPECT_EQ(
        CountRows(&db, QStringLiteral("SELECT * FROM products WHERE pname LIKE ?"), { QStringLiteral("%ЫР") }), 1);
    // "ё" is a letter of its own: it is not "е".
    EXPECT_EQ(
        CountRows(&db, QStringLiteral("SELECT * FROM products WHERE pname LIKE ?"), { QStringLiteral("МЁ%") }), 1);
    // The pattern wants exactly three letters: "Мёд" has three but with "ё", and "Мед липовый" is
    // longer, so nothing matches.
    EXPECT_EQ(
        CountRows(&db, QStringLiteral("SELECT * FROM products WHERE pname LIKE ?"), { QStringLiteral("ме_") }), 0);
    // "!%" stands for a percent sign in the name, and no name has one. If the escaped sign still
    // worked as a wildcard, all four rows would match.
    EXPECT_EQ(CountRows(&db, QStringLiteral("SELECT * FROM products WHERE pname LIKE ? ESCAPE '!'"),
                  { QStringLiteral("%!%%") }),
        0);
}

// Plain code point order would give Ёрш, Банан, Ежевика, абрикос, яблоко: "Ё" lies before "А" in
// Unicode, and capitals come before small letters. The collation has to put "Ё" right after "Е"
// and ignore case.
TEST(Dialect, NamesCollationOrdersRussianWithoutCase)
{
    TestEnvironment env;
    Database& db = env.openEmptyDatabase();
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("CREATE TABLE t (n VARCHAR(20))")));
    for (const char* name : { "яблоко", "Ёрш", "абрикос", "Ежевика", "Банан" })
        ASSERT_TRUE(Sql::execute(db, QStringLiteral("INSERT INTO t VALUES (?)"), { QString::fromUtf8(name) }));
    auto q = Sql::select(db, QStringLiteral("SELECT n FROM t ORDER BY n COLLATE NAMES"));
    ASSERT_TRUE(q);
    QStringList order;
    while (q->next())
        order << q->value(0).toString();
    // The parentheses keep the commas inside the braces from being taken as separate macro
    // arguments.
    EXPECT_EQ(order,
        (QStringList { QStringLiteral("абрикос"), QStringLiteral("Банан"), QStringLiteral("Ежевика"),
            QStringLiteral("Ёрш"), QStringLiteral("яблоко") }));
}

TEST(Dialect, BooleansAndDatesRoundTrip)
{
    TestEnvironment env;
    Database& db = env.openEmptyDatabase();
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("CREATE TABLE d (status BOOLEAN, rdate DATETIME)")));
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("INSERT INTO d VALUES (?, ?)"), { true, QDate(2026, 3, 9) }));
    // This row has the other status and the earlier date, so the lookups below must skip it, while
    // the date comparison at the end must count it alone.
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("INSERT INTO d VALUES (?, ?)"), { false, QDate(2025, 12, 31) }));

    auto posted
        = LookupValue(&db, QStringLiteral("SELECT status, rdate FROM d WHERE status <> 0"), QStringLiteral("status"));
    // A bound `true` comes back as -1, not 1, which is why the queries test `status <> 0` rather
    // than compare with 1.
    EXPECT_EQ(posted.value().toInt(), -1);
    auto date = LookupValue(&db, QStringLiteral("SELECT rdate FROM d WHERE status <> 0"), QStringLiteral("rdate"));
    // The column is declared DATETIME, yet a bound QDate is stored as the bare date with no time
    // part.
    EXPECT_EQ(date.text(), QStringLiteral("2026-03-09"));
    EXPECT_EQ(Sql::toDate(date.value()), QDate(2026, 3, 9));
    // ISO text compares as dates do.
    EXPECT_EQ(CountRows(&db, QStringLiteral("SELECT * FROM d WHERE rdate <= ?"), { QDate(2026, 1, 1) }), 1);
}

} // namespace
