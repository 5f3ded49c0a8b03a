// The rules every reader of a file goes through, each at its own door: a column's number, a switch and a
// text's length. Whatever a caller checks besides, these refuse on their own.
#include "imports/ImportValues.h"

#include <QVariant>
#include <gtest/gtest.h>
#include <optional>

using namespace Qt::StringLiterals;
using ImportValues::Kind;

namespace {

struct NumberCase {
    const char16_t* text;
    Kind kind;
    std::optional<double> stored; // nullopt: refused with `fault`
    const char16_t* fault = u"";
};

// Without a range, as a caller that holds no range would call it: the reader alone tells a fraction from a
// whole number and a text from a number.
TEST(ImportValuesRead, AColumnsNumberIsReadWholeOrRefusedWithoutARange)
{
    const NumberCase cases[] = {
        { u"2,5", Kind::Whole, std::nullopt, u"не целое число" },
        { u"2.5", Kind::Whole, std::nullopt, u"не целое число" },
        { u"-0,5", Kind::Whole, std::nullopt, u"не целое число" },
        { u"2,0", Kind::Whole, 2 },
        { u" 1 234 ", Kind::Whole, 1234 },
        { u"-7", Kind::Whole, -7 },
        // Past 2^53 a double would hold the neighbour of the number the file writes.
        { u"9007199254740993", Kind::Whole, std::nullopt, u"больше 9007199254740992" },
        { u"-9007199254740993", Kind::Whole, std::nullopt, u"меньше -9007199254740992" },
        { u"9007199254740992", Kind::Whole, 9007199254740992.0 },
        { u"2abc", Kind::Whole, std::nullopt, u"не число" },
        { u"1e3", Kind::Whole, std::nullopt, u"не число" },
        { u"", Kind::Whole, std::nullopt, u"не число" },
        { u"2,5", Kind::Decimal, 2.5 },
        { u"0x10", Kind::Decimal, std::nullopt, u"не число" },
        { u"0,05", Kind::Factor, 0.05 },
        { u"0", Kind::Factor, std::nullopt, u"не больше 0" },
    };
    for (const NumberCase& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        const ImportValues::Reading read = ImportValues::read(text, c.kind);
        if (!c.stored) {
            EXPECT_TRUE(read.refused());
            EXPECT_FALSE(read.value.isValid());
            EXPECT_EQ(read.fault, QString::fromUtf16(c.fault));
            continue;
        }
        ASSERT_FALSE(read.refused()) << read.fault.toStdString();
        EXPECT_EQ(read.value.toDouble(), *c.stored);
        // A whole column is bound a whole number, never a double that reads back as another.
        if (c.kind == Kind::Whole) {
            EXPECT_EQ(read.value.typeId(), QMetaType::LongLong);
        }
    }
}

TEST(ImportValuesRead, AColumnsRangeRefusesWhatItDoesNotHold)
{
    const TypedNumbers::Bounds percent { 0, 100, true };
    EXPECT_EQ(ImportValues::read(u"100"_s, Kind::Whole, percent).value.toLongLong(), 100);
    EXPECT_EQ(ImportValues::read(u"101"_s, Kind::Whole, percent).fault, u"больше 100"_s);
    EXPECT_EQ(ImportValues::read(u"-1"_s, Kind::Whole, percent).fault, u"меньше 0"_s);
    EXPECT_EQ(ImportValues::read(u"2,5"_s, Kind::Whole, percent).fault, u"не целое число"_s);
}

// The one switch rule: the program's own -1 and 0, and what a person writes; anything else is no switch.
TEST(ImportValuesSwitch, OnOffOrRefused)
{
    const struct {
        const char16_t* text;
        std::optional<bool> on;
    } cases[] = {
        { u"-1", true },
        { u"1", true },
        { u"да", true },
        { u"Да", true },
        { u"true", true },
        { u" TRUE ", true },
        { u"истина", true },
        { u"0", false },
        { u"нет", false },
        { u"False", false },
        { u"ложь", false },
        { u"abc", std::nullopt },
        { u"2", std::nullopt },
        { u"-2", std::nullopt },
        { u"1,0", std::nullopt },
        { u"yes", std::nullopt },
        { u"", std::nullopt },
    };
    for (const auto& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(ImportValues::switchValue(text), c.on);
        // A switch column is bound -1 or 0, or refused with what a switch is.
        const ImportValues::Reading read = ImportValues::read(text, Kind::Boolean);
        if (c.on) {
            EXPECT_EQ(read.value, QVariant(*c.on ? -1 : 0));
            EXPECT_FALSE(read.refused());
        } else {
            EXPECT_FALSE(read.value.isValid());
            EXPECT_EQ(read.fault, u"не признак (да или нет)"_s);
        }
    }
}

// The one rule of a text's length: a text within its column passes whole, one past it is refused with the
// column's length and its own; no length is no limit.
TEST(ImportValuesText, ATextPastItsColumnIsRefusedNeverCut)
{
    EXPECT_EQ(ImportValues::textFault(QString(255, u'я'), 255), QString());
    EXPECT_EQ(ImportValues::textFault(QString(256, u'я'), 255), u"длиннее 255 знаков (256)"_s);
    EXPECT_EQ(ImportValues::textFault(QString(500, u'a'), 255), u"длиннее 255 знаков (500)"_s);
    EXPECT_EQ(ImportValues::textFault(QString(), 10), QString());
    EXPECT_EQ(ImportValues::textFault(QString(100000, u'a'), 0), QString());
}

} // namespace
