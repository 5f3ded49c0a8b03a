// The SQL dialect registered on every connection: Unicode case folding, LIKE, names order, round_even.
#include "common/Rounding.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

namespace {

// Checks the SQL functions and the collation that a connection offers by running statements on an
// empty database, and checks Rounding::roundEven both directly and through SQL. A RoundCase table
// feeds the parameterised test, which asks C++ and SQL for the same answer. Random values are then
// compared with roundTextByHand, a second way to the result that works on decimal digits. The
// remaining tests put a few rows in a table of their own and compare counts, order or values read
// back. Each test makes its own TestEnvironment, so no rows pass from one test to another.
struct RoundCase {
    const char* name;
    double value;
    int digits;
    double expected;
};

// GoogleTest finds this overload by the argument's type and shows the case name in a failure
// instead of the bytes of the struct.
void PrintTo(const RoundCase& c, std::ostream* os)
{
    *os << c.name;
}

class RoundEvenTest : public ::testing::TestWithParam<RoundCase> { };

TEST_P(RoundEvenTest, CppAndSqlAgree)
{
    const RoundCase& c = GetParam();
    // This comparison allows 4 units in the last place and takes -0.0 for 0.0, so it does not pin
    // the sign of "NegativeToZero". The comparison of bits in the random test below does.
    EXPECT_DOUBLE_EQ(Rounding::roundEven(c.value, c.digits), c.expected);

    TestEnvironment env;
    Database& db = env.openEmptyDatabase();
    auto q = Sql::select(db, QStringLiteral("SELECT round_even(?, ?)"), { c.value, c.digits });
    ASSERT_TRUE(q && q->next());
    EXPECT_DOUBLE_EQ(q->value(0).toDouble(), c.expected);
}

// The lambda turns each case name into the end of the test's name, so names must be unique and
// made of letters, digits or underscores. The decimal cases turn on the shortest text: 2.675 is
// stored slightly below the half, yet its text is an exact half after 267, which is odd, so the
// answer is 2.68.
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

// The rounding of the shortest decimal text of x, done on the text: what a person reading the number
// would get by hand, and what the arithmetic of roundEven must agree with bit for bit.
double roundTextByHand(double x, int digits)
{
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // which fits 64 characters easily. The sign is taken off here and put back at the end.
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, std::fabs(x), std::chars_format::scientific).ptr;
    const std::string s(text, end);
    const auto e = s.find('e');
    std::string mantissa;
    for (char c : s.substr(0, e))
        if (c != '.')
            mantissa += c;
    // The exponent is the decimal place of the first digit. For 2.675 the text is 2.675e+00, so
    // the mantissa is 2675 and the exponent 0; with two digits wanted, keep is 3, which splits it
    // into 267 and 5.
    const int exponent = std::stoi(s.substr(e + 1));
    const int keep = exponent + 1 + digits;
    // Nothing to cut off: 1.5 to three digits has keep 4 and only two mantissa digits. Zero also
    // leaves here for digits of 0 or more, so mantissa[keep] below stays within the string.
    if (keep >= static_cast<int>(mantissa.size()))
        return x;
    std::uint64_t kept = 0;
    bool up = false;
    // A negative keep means that the first digit lies below the first dropped place, so the value
    // is under a half and becomes zero: 0.0004 to two digits has keep -1. With keep 0 the first
    // digit itself decides.
    if (keep >= 0) {
        for (int i = 0; i < keep; ++i)
            kept = kept * 10 + static_cast<std::uint64_t>(mantissa[i] - '0');
        const bool rest = mantissa.find_first_not_of('0', keep + 1) != std::string::npos;
        // Only an exact half looks at whether the kept number is odd: 2.665 keeps 266 and stays,
        // 2.675 keeps 267 and goes up. Any nonzero digit after the 5 makes it more than a half.
        up = mantissa[keep] > '5' || (mantissa[keep] == '5' && (rest || kept % 2 == 1));
    }
    kept += up ? 1 : 0;
    // Returns a positive zero for negative input too, so -0.4 to no digits gives 0.0 and not -0.0.
    if (kept == 0)
        return 0.0;
    // Parsing "268e-2" gives the double nearest to 2.68, while a division or multiplication could
    // add an error of its own. Negative digits work the same way: 25 to -1 digits becomes "2e1".
    const std::string result = std::to_string(kept) + "e" + std::to_string(-digits);
    double value = 0;
    std::from_chars(result.data(), result.data() + result.size(), value);
    return x < 0 ? -value : value;
}

TEST(RoundEven, AgreesWithRoundingTheDecimalTextByHand)
{
    // The fixed seed repeats the same values on every run with the same standard library, so a
    // failure can be reproduced.
    std::mt19937_64 random(20261214);
    std::uniform_int_distribution<int> digitsOf(0, 6);
    std::uniform_int_distribution<std::int64_t> whole(0, 99'999'999);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::uniform_int_distribution<int> scale(-8, 12);
    auto check = [](double x, int digits) {
        const double expected = roundTextByHand(x, digits);
        const double got = Rounding::roundEven(x, digits);
        // Comparing bits catches a difference in the last place and a wrong sign of zero, both of
        // which a comparison with tolerance lets pass. The assertion leaves only the lambda, so
        // the callers wrap it to stop the whole test.
        ASSERT_EQ(std::bit_cast<std::uint64_t>(got), std::bit_cast<std::uint64_t>(expected))
            << "roundEven(" << x << ", " << digits << ") = " << got << ", by hand " << expected;
    };
    for (int i = 0; i < 100'000; ++i) {
        const int digits = digitsOf(random);
        // A decimal half and the doubles on either side of it.
        const std::string half = std::to_string(whole(random)) + "5e" + std::to_string(-digits - 1);
        double tie = 0;
        std::from_chars(half.data(), half.data() + half.size(), tie);
        // For 1234 and two digits the tie is 12345e-3, that is 12.345, which goes to 12.34 because
        // 1234 is even. Its neighbours must go down and up by their own texts.
        for (double x : { tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e300), -tie })
            ASSERT_NO_FATAL_FAILURE(check(x, digits));
        // Grams times a price in kopecks, as sums are made.
        const double amount = static_cast<double>(whole(random) % 1'000'000) / 1000.0;
        const double price = static_cast<double>(whole(random) % 10'000'000) / 100.0;
        ASSERT_NO_FATAL_FAILURE(check(amount * price, digits));
        // Any value of any size.
        ASSERT_NO_FATAL_FAILURE(check((unit(random) - 0.5) * std::pow(10.0, scale(random)), digits));
    }
}

TEST(RoundEven, NullStaysNull)
{
    TestEnvironment env;
    Database& db = env.openEmptyDatabase();
    auto q = Sql::select(db, QStringLiteral("SELECT round_even(NULL, 2) IS NULL"));
    // The comparison is made inside SQL, so a NULL turned into 0 on the way would give 0 here.
    ASSERT_TRUE(q && q->next());
    EXPECT_EQ(q->value(0).toInt(), 1);
}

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
    EXPECT_EQ(
        CountRows(&db, QStringLiteral("SELECT * FROM products WHERE pname LIKE ?"), { QStringLiteral("мол%") }), 1);
    // SQLite's own LIKE ignores case for ASCII letters only, so these patterns match only with the
    // registered one.
    EXPECT_EQ(
        CountRows(&db, QStringLiteral("SELECT * FROM products WHERE pname LIKE ?"), { QStringLiteral("%ЫР") }), 1);
    // "ё" is a letter of its own: it is not "е".
    EXPECT_EQ(
        CountRows(&db, QStringLiteral("SELECT * FROM products WHERE pname LIKE ?"), { QStringLiteral("МЁ%") }), 1);
    // The only three-letter name that could fit is "Мёд", and its second letter differs; "Мед
    // липовый" is too long for a single "_".
    EXPECT_EQ(
        CountRows(&db, QStringLiteral("SELECT * FROM products WHERE pname LIKE ?"), { QStringLiteral("ме_") }), 0);
    // After "!" the percent sign is an ordinary character, so this looks for names that contain
    // one. If ESCAPE were ignored, the count would not show a literal percent.
    EXPECT_EQ(CountRows(&db, QStringLiteral("SELECT * FROM products WHERE pname LIKE ? ESCAPE '!'"),
                  { QStringLiteral("%!%%") }),
        0);
}

TEST(Dialect, NamesCollationOrdersRussianWithoutCase)
{
    TestEnvironment env;
    Database& db = env.openEmptyDatabase();
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("CREATE TABLE t (n VARCHAR(20))")));
    for (const char* name : { "яблоко", "Ёрш", "абрикос", "Ежевика", "Банан" })
        ASSERT_TRUE(Sql::execute(db, QStringLiteral("INSERT INTO t VALUES (?)"), { QString::fromUtf8(name) }));
    // By code points "Ёрш" would come first and the capitals before the small letters; the
    // collation puts "Ё" right after "Е" and ignores case.
    auto q = Sql::select(db, QStringLiteral("SELECT n FROM t ORDER BY n COLLATE NAMES"));
    ASSERT_TRUE(q);
    QStringList order;
    while (q->next())
        order << q->value(0).toString();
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
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("INSERT INTO d VALUES (?, ?)"), { false, QDate(2025, 12, 31) }));

    auto posted
        = LookupValue(&db, QStringLiteral("SELECT status, rdate FROM d WHERE status <> 0"), QStringLiteral("status"));
    // A bound true reads back as -1, not 1, which is why the queries test for <> 0.
    EXPECT_EQ(posted.value().toInt(), -1);
    auto date = LookupValue(&db, QStringLiteral("SELECT rdate FROM d WHERE status <> 0"), QStringLiteral("rdate"));
    // The date is kept as text of fixed width without a time, year first.
    EXPECT_EQ(date.text(), QStringLiteral("2026-03-09"));
    EXPECT_EQ(Sql::toDate(date.value()), QDate(2026, 3, 9));
    // ISO text compares as dates do.
    EXPECT_EQ(CountRows(&db, QStringLiteral("SELECT * FROM d WHERE rdate <= ?"), { QDate(2026, 1, 1) }), 1);
}

} // namespace
