// Reading and checking the numbers typed into the record card.
#include "money/NumberInput.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace NumberInput;

namespace {

// The warning texts are compared in full, so a reworded message fails the table below. This one is
// expected for a whole number when the entry gives no digits to read, as "abc" or a lone comma.
const QString WholeWarning = u"Введите целое число. Здесь можно вводить только цифры!"_s;
const QString DecimalWarning = u"Введите целое или дробное число. Здесь можно вводить только цифры, а целая часть от "
                               u"дробной отделяется запятой!"_s;
// Expected as a notice with the warning left empty: "-3" is a readable number and its text stays
// as typed.
const QString Negative = u"Вы ввели отрицательное значение!"_s;

// Both readers take the number at the front and give 0 where there is none, so their result alone
// cannot tell "abc" from a typed zero. Spaces are skipped even between digits: " 1 000,25 " gives
// 1000, or 1000.25 when the comma counts as a point.
TEST(NumberInputTest, LeadingNumberStopsAtTheFirstCharacterThatCannotGoOn)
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

// Unlike the leading readers, this one takes all of the text or nothing. An empty optional means
// unreadable, while "0,0" is a real zero; spaces around the number are allowed.
TEST(NumberInputTest, RegionalReadingTakesTheWholeTextWithADecimalComma)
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

TEST(NumberInputTest, NumbersAreWrittenBackWithACommaAndNoNoise)
{
    EXPECT_EQ(regionalText(37.5), u"37,5"_s);
    EXPECT_EQ(regionalText(120), u"120"_s);
    EXPECT_EQ(regionalText(33.333), u"33,333"_s);
    // Neither digit grouping nor an exponent may appear.
    EXPECT_EQ(regionalText(1234567.5), u"1234567,5"_s);
    EXPECT_EQ(regionalText(0.0000001), u"0,0000001"_s);
    // Negative zero loses its sign.
    EXPECT_EQ(regionalText(-0.0), u"0"_s);
}

// A whole number needs a readable beginning, so "12abc" passes. A decimal must be readable to its
// end, and its point becomes a comma even when the entry is then refused: "1.5x" comes back as
// "1,5x".
TEST(NumberInputTest, LeaveChecksByNumberKind)
{
    const struct {
        QString text;
        NumberKind kind;
        // Decides the blank entries: an empty decimal becomes "0" when optional and draws the
        // warning when required.
        bool required;
        QString after;
        QString warning;
        QString notice;
    } cases[] = {
        // No number kind: nothing is touched.
        { u"abc"_s, NumberKind::Text, true, u"abc"_s, {}, {} },
        { u""_s, NumberKind::Text, false, u""_s, {}, {} },
        // Whole numbers.
        { u"12abc"_s, NumberKind::Whole, true, u"12abc"_s, {}, {} },
        { u"1,5"_s, NumberKind::Whole, true, u"1,5"_s, {}, {} },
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
    };
    for (const auto& c : cases) {
        // The same text occurs under several kinds, so the kind is needed to tell the failing row.
        SCOPED_TRACE(c.text.toStdString() + " kind " + std::to_string(static_cast<int>(c.kind)));
        const LeaveCheck r = checkOnLeave(c.text, c.kind, c.required);
        EXPECT_EQ(r.text, c.after);
        EXPECT_EQ(r.warning, c.warning);
        EXPECT_EQ(r.notice, c.notice);
        // Selection matters after a refusal: a refused decimal is selected whole, a refused whole
        // number is not.
        if (r.refused()) {
            EXPECT_EQ(r.selectWhole, c.kind == NumberKind::Decimal);
        }
    }
}

} // namespace
