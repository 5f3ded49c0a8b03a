// Money amounts in Russian words.
#include "money/AmountInWords.h"
#include "NutritionFixture.h"
#include "money/Money.h"
#include "sql/Sql.h"

#include <gtest/gtest.h>

namespace {

// Thousands are feminine in Russian and millions masculine, hence "одна тысяча" and "две тысячи"
// beside "один миллион". The rows around 15, 17, 21 and 22 cover the numerals whose form or noun
// ending changes.
TEST(AmountInWordsTest, WritesRoublesAndKopecks)
{
    struct Case {
        double amount;
        // When false, the kopecks are dropped for a sum without a fraction, but the space after
        // the currency stays: "Сто тысяч руб. ". A fraction brings them back, as in 1250.50.
        bool showKopecks;
        const char* expected;
    };
    const Case cases[] = {
        { 0, true, "Ноль руб. 00 коп." },
        { 0.5, false, "Ноль руб. 50 коп." },
        { 100000, false, "Сто тысяч руб. " },
        { 100000, true, "Сто тысяч руб. 00 коп." },
        { 21000, true, "Двадцать одна тысяча руб. 00 коп." },
        { 122000, true, "Сто двадцать две тысячи руб. 00 коп." },
        { 2100000, true, "Два миллиона сто тысяч руб. 00 коп." },
        { 1005000, true, "Один миллион пять тысяч руб. 00 коп." },
        { 15015, true, "Пятнадцать тысяч пятнадцать руб. 00 коп." },
        { 40017, true, "Сорок тысяч семнадцать руб. 00 коп." },
        { 345678.12, true, "Триста сорок пять тысяч шестьсот семьдесят восемь руб. 12 коп." },
        { 1250.50, false, "Одна тысяча двести пятьдесят руб. 50 коп." },
        // Rounded to kopecks before the roubles are split off: no rouble is lost.
        { 10.995, true, "Одиннадцать руб. 00 коп." },
        { 10.985, false, "Десять руб. 99 коп." },
        // Any fraction shows the kopecks, even one that rounds to none.
        { 10.001, false, "Десять руб. 00 коп." },
        { 10, false, "Десять руб. " },
        { 20999999, true,
            "Двадцать миллионов девятьсот девяносто девять тысяч девятьсот девяносто девять руб. 00 коп." },
        { 21000000, true, "Двадцать один миллион руб. 00 коп." },
        { 999999999.99, true,
            "Девятьсот девяносто девять миллионов девятьсот девяносто девять тысяч девятьсот девяносто девять "
            "руб. 99 коп." },
        { 1000000000, false, "Один миллиард руб. " },
        { -5, true, "Минус пять руб. 00 коп." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(AmountInWords(c.amount, c.showKopecks, QStringLiteral("руб.")), QString::fromUtf8(c.expected));
    }
}

// Halves go away from zero, so -0.125 becomes -0.13. The decimal value as written counts, not its
// binary neighbour: 2.675 is held slightly below itself, and rounding that double directly would
// give 2.67 instead of 2.68.
TEST(AmountInWordsTest, MoneyIsRoundedToTheKopeckAsTheWordsReadIt)
{
    struct Case {
        double amount;
        double rounded;
        const char* kopecks; // as the words give them
    };
    const Case cases[] = {
        { 209.375, 209.38, "38 коп." },
        { 72922.651, 72922.65, "65 коп." },
        { 229865.462, 229865.46, "46 коп." },
        { 10.995, 11, "00 коп." },
        { 0.005, 0.01, "01 коп." },
        { 2.675, 2.68, "68 коп." },
        { -0.125, -0.13, "13 коп." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        EXPECT_DOUBLE_EQ(RoundToKopeck(c.amount), c.rounded);
        // Comparing the ending is enough to show that the words and RoundToKopeck agree on the
        // kopecks.
        EXPECT_TRUE(AmountInWords(c.amount, true, QStringLiteral("руб.")).endsWith(QString::fromUtf8(c.kopecks)));
    }
    // A total adds the rounded lines, and leaves no binary residue however many.
    MoneyTotal total;
    // add returns the rounded line it has added. The total is 0.84 + 0.58 = 1.42; rounding the
    // plain sum 1.4125 at the end would give 1.41.
    EXPECT_DOUBLE_EQ(total.add(0.8375), 0.84);
    EXPECT_DOUBLE_EQ(total.add(0.575), 0.58);
    EXPECT_DOUBLE_EQ(total.value(), 1.42);
    MoneyTotal tenths;
    for (int i = 0; i < 1000; ++i)
        tenths.add(0.1);
    // Compared exactly on purpose: a thousand plain additions of the double 0.1 end slightly below
    // 100.
    EXPECT_EQ(tenths.value(), 100.0);
}

// Kopecks are still written as digits, without their word. An empty currency leaves the spaces on
// both sides of it, hence two in a row.
TEST(AmountInWordsTest, OtherOrNoCurrencyHasNoKopeckWord)
{
    EXPECT_EQ(AmountInWords(5.25, false, QStringLiteral("$")), QStringLiteral("Пять $ 25"));
    EXPECT_EQ(AmountInWords(5.25, false, QString()), QStringLiteral("Пять  25"));
}

// A caller has to expect an empty string: a trillion and NaN have no words.
TEST(AmountInWordsTest, AmountBeyondTheWordsGivesEmptyText)
{
    EXPECT_TRUE(AmountInWords(1e12, true, QStringLiteral("руб.")).isEmpty());
    EXPECT_TRUE(AmountInWords(std::numeric_limits<double>::quiet_NaN(), true, QStringLiteral("руб.")).isEmpty());
}

} // namespace

namespace {

// The currency row with status -1 is the main one. The dollar row goes in first with status 0, so
// taking simply the first row would fail here.
TEST(AmountInWordsTest, TakesTheMainCurrency)
{
    TestEnvironment env;
    NutritionDb data(env);
    // With no row left the amount is written as for an empty currency, without an error.
    ASSERT_TRUE(Sql::execute(data.db(), QStringLiteral("DELETE FROM VALUTA")));
    EXPECT_EQ(AmountInWords(data.db(), 2, true), QStringLiteral("Два  00"));
    data.insert(QStringLiteral("VALUTA"),
        { { QStringLiteral("shnamev"), QStringLiteral("$") }, { QStringLiteral("status"), 0 } });
    data.insert(QStringLiteral("VALUTA"),
        { { QStringLiteral("shnamev"), QStringLiteral("руб.") }, { QStringLiteral("status"), -1 } });
    EXPECT_EQ(AmountInWords(data.db(), 2, true), QStringLiteral("Два руб. 00 коп."));
}

} // namespace
