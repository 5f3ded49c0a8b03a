// Reading and checking the numbers people type, and what a refusal of one says.
#include "common/TypedNumbers.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace TypedNumbers;

namespace {

const QString WholeWarning = u"Введите целое число. Здесь можно вводить только цифры!"_s;
const QString DecimalWarning = u"Введите целое или дробное число. Здесь можно вводить только цифры, а целая часть от "
                               u"дробной отделяется запятой!"_s;
const QString Negative = u"Вы ввели отрицательное значение!"_s;

TEST(TypedNumbersReaderTest, LeadingNumberStopsAtTheFirstCharacterThatCannotGoOn)
{
    const struct {
        QString text;
        double asTyped;
        double commaAsPoint;
    } cases[] = {
        { u"12abc"_s, 12, 12 },
        { u"1,5"_s, 1, 1.5 },
        { u"1.5"_s, 1.5, 1.5 },
        { u" 1 000,25 "_s, 1000, 1000.25 },
        { u"-3,5"_s, -3, -3.5 },
        { u",5"_s, 0, 0.5 },
        { u"abc"_s, 0, 0 },
        { u""_s, 0, 0 },
        { u","_s, 0, 0 },
        { u"1.2.3"_s, 1.2, 1.2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_DOUBLE_EQ(leadingNumber(c.text), c.asTyped);
        EXPECT_DOUBLE_EQ(leadingNumberCommaAsPoint(c.text), c.commaAsPoint);
    }
}

TEST(TypedNumbersReaderTest, RegionalReadingTakesTheWholeTextWithADecimalComma)
{
    const struct {
        QString text;
        std::optional<double> value;
    } cases[] = {
        { u"1,5"_s, 1.5 },
        { u" 2,25 "_s, 2.25 },
        { u"-3"_s, -3 },
        { u"0,0"_s, 0 },
        { u"1.5"_s, std::nullopt },
        { u"12abc"_s, std::nullopt },
        { u""_s, std::nullopt },
        { u"  "_s, std::nullopt },
        { u","_s, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(regionalNumber(c.text), c.value);
    }
}

// What a field stores and what its checks read are one number: a text the whole reading takes has
// that same leading number, and a text that is no number as a person writes one has no value.
TEST(TypedNumbersReaderTest, ATypedNumberIsReadOnceForTheChecksAndTheStore)
{
    const struct {
        QString text;
        std::optional<double> value;
    } cases[] = {
        { u" 12 "_s, 12 },
        { u"1.5"_s, 1.5 },
        { u",5"_s, 0.5 },
        { u"-,5"_s, -0.5 },
        { u"5,"_s, 5 },
        { u"+7"_s, 7 },
        { u"-2"_s, -2 },
        // Group spaces as a spreadsheet or a person writes them: by threes only.
        { u"1 000,5"_s, 1000.5 },
        { u"1\u00A0000"_s, 1000 },
        { u"1\u202F100"_s, 1100 },
        { u"12\u00A0345\u00A0678,25"_s, 12345678.25 },
        { u"1 00"_s, std::nullopt },
        { u"1000 000"_s, std::nullopt },
        { u" 000"_s, 0 },
        { u"1  000"_s, std::nullopt },
        { u"1,000 5"_s, std::nullopt },
        // An exponent, a Latin or a Cyrillic "e", is a typing slip, never a power of ten.
        { u"1e3"_s, std::nullopt },
        { u"4e1"_s, std::nullopt },
        { u"1e15"_s, std::nullopt },
        { u"1E3"_s, std::nullopt },
        { u"1,5e2"_s, std::nullopt },
        { u"1.5e2"_s, std::nullopt },
        { u"1,5E-2"_s, std::nullopt },
        { u"-2e3"_s, std::nullopt },
        { u"1\u04353"_s, std::nullopt },
        { u"inf"_s, std::nullopt },
        { u"-inf"_s, std::nullopt },
        { u"+INF"_s, std::nullopt },
        { u"nan"_s, std::nullopt },
        { u"-NaN"_s, std::nullopt },
        { u"Infinity"_s, std::nullopt },
        { u"1e400"_s, std::nullopt },
        { QString(400, u'9'), std::nullopt },
        { u"12abc"_s, std::nullopt },
        { u"1.000,5"_s, std::nullopt },
        { u"1,2,3"_s, std::nullopt },
        { u"0x10"_s, std::nullopt },
        { u"- 5"_s, std::nullopt },
        { u"-"_s, std::nullopt },
        { u","_s, std::nullopt },
        { u""_s, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(typedNumber(c.text), c.value);
        // The regional reading is the same with the comma alone as the decimal separator.
        EXPECT_EQ(regionalNumber(c.text), c.text.contains(u'.') ? std::nullopt : c.value);
        if (c.value) {
            EXPECT_DOUBLE_EQ(leadingNumberCommaAsPoint(c.text), *c.value);
        }
    }
    // The leading reading of stored texts still goes on into an exponent and never gives what no
    // double holds.
    EXPECT_DOUBLE_EQ(leadingNumber(u"2e3abc"_s), 2000);
    EXPECT_DOUBLE_EQ(leadingNumber(u"12e"_s), 12);
    EXPECT_DOUBLE_EQ(leadingNumber(u"1e400"_s), 0);
    EXPECT_DOUBLE_EQ(leadingNumber(u"inf"_s), 0);
}

// A whole field counts people, portions, grams or days: whole numbers from 0 to its greatest value.
TEST(TypedNumbersReaderTest, AWholeFieldTakesOnlyAWholeCountInItsRange)
{
    const struct {
        QString text;
        qint64 greatest;
        std::optional<qint64> value;
    } cases[] = {
        { u"15"_s, 2147483647, 15 },
        { u"0"_s, 2147483647, 0 },
        { u"1,0"_s, 2147483647, 1 },
        { u"1\u00A0000"_s, 2147483647, 1000 },
        { u"2147483647"_s, 2147483647, 2147483647 },
        { u"2147483648"_s, 2147483647, std::nullopt },
        { u"300"_s, 255, std::nullopt },
        { u"9007199254740992"_s, GreatestExactWhole, GreatestExactWhole },
        { u"9 007 199 254 740 992"_s, GreatestExactWhole, GreatestExactWhole },
        // One past 2^53 reads as its neighbour in a double: refused, never rounded into the range.
        { u"9007199254740993"_s, GreatestExactWhole, std::nullopt },
        { u"9007199254740993,0"_s, GreatestExactWhole, std::nullopt },
        { u"-5"_s, 2147483647, std::nullopt },
        { u"-0"_s, 2147483647, 0 },
        { u"1,5"_s, 2147483647, std::nullopt },
        { u"1.5"_s, 2147483647, std::nullopt },
        { u"1e15"_s, GreatestExactWhole, std::nullopt },
        { u"12abc"_s, 2147483647, std::nullopt },
        { u""_s, 2147483647, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(typedWhole(c.text, c.greatest), c.value);
    }
}

// A refusal says what is wrong with the text: no number, no whole one, or past either end of the field's
// range, which it names unless it is past what anyone reads.
TEST(TypedNumbersReaderTest, ARefusalSaysWhatIsWrongWithTheText)
{
    const Bounds percent { 0, 100, false };
    const Bounds count { 1, 32767, true };
    const Bounds exact { 0, static_cast<double>(GreatestExactWhole), true };
    const struct {
        QString text;
        Bounds bounds;
        Fault fault;
        QString said;
    } cases[] = {
        { u"12,5"_s, percent, Fault::None, QString() },
        { u"1.5"_s, percent, Fault::None, QString() },
        { u"1e3"_s, percent, Fault::NotNumber, u"не число"_s },
        { u"abc"_s, percent, Fault::NotNumber, u"не число"_s },
        { u"-5"_s, percent, Fault::BelowLeast, u"меньше 0"_s },
        { u"1\u00A0000"_s, percent, Fault::AboveGreatest, u"больше 100"_s },
        { u"12,6"_s, count, Fault::NotWhole, u"не целое число"_s },
        { u"0"_s, count, Fault::BelowLeast, u"меньше 1"_s },
        { u"32\u202F767"_s, count, Fault::None, QString() },
        { u"9007199254740992"_s, exact, Fault::None, QString() },
        { u"9007199254740993"_s, exact, Fault::AboveGreatest, u"больше 9007199254740992"_s },
        { u"-9007199254740993"_s, { -10, 0, true }, Fault::BelowLeast, u"меньше -10"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(typedFault(c.text, c.bounds), c.fault);
        EXPECT_EQ(faultText(c.fault, c.bounds), c.said);
    }
    EXPECT_EQ(refusalText(u" 1e3 "_s, u"НДС, %"_s, Fault::NotNumber, percent),
        u"Значение \"1e3\" поля \"НДС, %\" не корректно: не число. Введите число от 0 до 100."_s);
    EXPECT_EQ(refusalText(u"2,5"_s, u"Количество"_s, Fault::NotWhole, count),
        u"Значение \"2,5\" поля \"Количество\" не корректно: не целое число. Введите целое число от 1 до 32767."_s);
    EXPECT_EQ(refusalText(u"x"_s, u"Белки, г"_s, Fault::NotNumber, { 0, 1e38, false }),
        u"Значение \"x\" поля \"Белки, г\" не корректно: не число. Введите число не меньше 0."_s);
    EXPECT_EQ(refusalText(u"x"_s, u"Температура"_s, Fault::NotNumber, { -1e38, 1e38, false }),
        u"Значение \"x\" поля \"Температура\" не корректно: не число. Введите число."_s);
    // What a field shows, for a text no check has refused yet: its typed reading, else what it begins with.
    EXPECT_DOUBLE_EQ(shownNumber(u"1\u00A0000,5"_s), 1000.5);
    EXPECT_DOUBLE_EQ(shownNumber(u"12 г"_s), 12);
    EXPECT_DOUBLE_EQ(shownNumber(u"abc"_s), 0);
}

TEST(TypedNumbersReaderTest, NumbersAreWrittenBackWithACommaAndNoNoise)
{
    EXPECT_EQ(regionalText(37.5), u"37,5"_s);
    EXPECT_EQ(regionalText(120), u"120"_s);
    EXPECT_EQ(regionalText(33.333), u"33,333"_s);
    EXPECT_EQ(regionalText(1234567.5), u"1234567,5"_s);
    EXPECT_EQ(regionalText(0.0000001), u"0,0000001"_s);
    EXPECT_EQ(regionalText(-0.0), u"0"_s);
}

TEST(TypedNumbersReaderTest, LeaveChecksByNumberKind)
{
    const struct {
        QString text;
        NumberKind kind;
        bool required;
        QString after;
        QString warning;
        QString notice;
    } cases[] = {
        // No number kind: nothing is touched.
        { u"abc"_s, NumberKind::Text, true, u"abc"_s, {}, {} },
        { u""_s, NumberKind::Text, false, u""_s, {}, {} },
        // Whole numbers: a count, never a fraction, a negative number or a number with an exponent.
        { u"12"_s, NumberKind::Whole, true, u"12"_s, {}, {} },
        { u"1\u00A0000"_s, NumberKind::Whole, true, u"1\u00A0000"_s, {}, {} },
        { u"12abc"_s, NumberKind::Whole, true, u"12abc"_s, WholeWarning, {} },
        { u"1,5"_s, NumberKind::Whole, true, u"1,5"_s, WholeWarning, {} },
        { u"-5"_s, NumberKind::Whole, true, u"-5"_s, WholeWarning, {} },
        { u"1e15"_s, NumberKind::Whole, true, u"1e15"_s, WholeWarning, {} },
        { u"0,0"_s, NumberKind::Whole, true, u"0,0"_s, {}, {} },
        { u"0"_s, NumberKind::Whole, true, u"0"_s, {}, {} },
        { u"abc"_s, NumberKind::Whole, false, u"abc"_s, WholeWarning, {} },
        { u","_s, NumberKind::Whole, true, u","_s, WholeWarning, {} },
        { u""_s, NumberKind::Whole, true, u""_s, WholeWarning, {} },
        { u"  "_s, NumberKind::Whole, false, u"0"_s, {}, {} },
        // Decimals.
        { u"1.5"_s, NumberKind::Decimal, true, u"1,5"_s, {}, {} },
        { u"-3"_s, NumberKind::Decimal, true, u"-3"_s, {}, Negative },
        { u"-1.5"_s, NumberKind::Decimal, true, u"-1,5"_s, {}, Negative },
        { u""_s, NumberKind::Decimal, false, u"0"_s, {}, {} },
        { u""_s, NumberKind::Decimal, true, u""_s, DecimalWarning, {} },
        { u"abc"_s, NumberKind::Decimal, true, u"abc"_s, DecimalWarning, {} },
        { u"1.5x"_s, NumberKind::Decimal, false, u"1,5x"_s, DecimalWarning, {} },
        { u"-abc"_s, NumberKind::Decimal, false, u"-abc"_s, DecimalWarning, {} },
        // Exponents, infinities and what no double holds are no numbers.
        { u"1e3"_s, NumberKind::Whole, true, u"1e3"_s, WholeWarning, {} },
        { u"1e3"_s, NumberKind::Decimal, true, u"1e3"_s, DecimalWarning, {} },
        { u"1.5e2"_s, NumberKind::Decimal, true, u"1,5e2"_s, DecimalWarning, {} },
        { u"1\u00A0000,5"_s, NumberKind::Decimal, true, u"1\u00A0000,5"_s, {}, {} },
        { u"inf"_s, NumberKind::Whole, true, u"inf"_s, WholeWarning, {} },
        { u"nan"_s, NumberKind::Decimal, true, u"nan"_s, DecimalWarning, {} },
        { u"-inf"_s, NumberKind::Decimal, true, u"-inf"_s, DecimalWarning, {} },
        { u"1e400"_s, NumberKind::Decimal, true, u"1e400"_s, DecimalWarning, {} },
        // A text that is no number is refused as such, never told to be negative first.
        { u"-1e3"_s, NumberKind::Decimal, true, u"-1e3"_s, DecimalWarning, {} },
        { u"-5x"_s, NumberKind::Decimal, true, u"-5x"_s, DecimalWarning, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString() + " kind " + std::to_string(static_cast<int>(c.kind)));
        const LeaveCheck r = checkOnLeave(c.text, c.kind, c.required);
        EXPECT_EQ(r.text, c.after);
        EXPECT_EQ(r.warning, c.warning);
        EXPECT_EQ(r.notice, c.notice);
        if (r.refused()) {
            EXPECT_EQ(r.selectWhole, c.kind == NumberKind::Decimal);
        }
    }
}

} // namespace
