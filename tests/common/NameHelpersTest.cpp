// Worksheet and file names made from captions.
#include "common/NameHelpers.h"

#include <gtest/gtest.h>

namespace {

// The suffix is kept whole and the caption gives way: with the four characters of " (2)", 27 of
// the 40 letters stay, 31 in all, the limit for a worksheet name in Excel. Forbidden characters
// vanish without a blank in their place.
TEST(SheetNameTest, RemovesForbiddenCharactersAndKeepsWithin31WithSuffix)
{
    const QString forty = QString(40, u'Б');
    struct Case {
        const char* name;
        QString caption;
        QString suffix;
        QString expected;
    } cases[] = {
        { "long caption, no suffix", forty, {}, QString(31, u'Б') },
        { "long caption, four-character suffix", forty, QStringLiteral(" (2)"),
            QString(27, u'Б') + QStringLiteral(" (2)") },
        { "colon and blank", QStringLiteral("Продукты: остатки"), {}, QStringLiteral("Продукты остатки") },
        { "all five removed, brackets stay", QStringLiteral("a/b\\c?d:e*f[g]"), {}, QStringLiteral("abcdef[g]") },
        { "short name untouched", QStringLiteral("Склад"), QStringLiteral("1"), QStringLiteral("Склад1") },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SheetName(c.caption, c.suffix), c.expected) << c.name;
}

// Checks both sides of the limit: 31 characters pass unchanged and 32 lose one.
TEST(Cut31Test, KeepsAtMost31Characters)
{
    EXPECT_EQ(Cut31(QString(31, u'x')), QString(31, u'x'));
    EXPECT_EQ(Cut31(QString(32, u'x')), QString(31, u'x'));
    EXPECT_EQ(Cut31(QString()), QString());
}

// Unlike SheetName, a blank takes the place of each forbidden character, so the length stays the
// same: nine of them give nine blanks.
TEST(SafeFileNameTest, ReplacesEachForbiddenCharacterByABlank)
{
    EXPECT_EQ(SafeFileName(QStringLiteral("Меню 01/02:03")), QStringLiteral("Меню 01 02 03"));
    EXPECT_EQ(SafeFileName(QStringLiteral("*|\\:\"<>?/")), QString(9, u' '));
    EXPECT_EQ(SafeFileName(QStringLiteral("Требование №45-МЗ.xlsx")), QStringLiteral("Требование №45-МЗ.xlsx"));
}

} // namespace
