/*
 * Follows formula text from parsing to a computed value. Formula::parse reads either the local
 * R1C1 or the English A1 notation together with the cell the formula stands in, and gives a false
 * result for text it cannot read. A parsed formula is written out by english() and moved by
 * offset() or translate(). The fixture tests instead go through a worksheet, setting a formula in
 * a cell and reading the cell's value back.
 */
#include "sheets/Formula.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sheets;

namespace {

struct Translation {
    const char* name;
    QString local;
    // The cell that holds the formula; relative references are counted from it. At row 5, column
    // 3, R[-1]C becomes C4 and RC[2] becomes E5.
    int row;
    int column;
    QString english;
};

TEST(Formula, FormsNotationBecomesEnglishA1)
{
    const Translation cases[] = {
        { "sum of a column", u"=СУММ(R4C5:R13C5)"_s, 14, 5, u"=SUM($E$4:$E$13)"_s },
        { "lower-case name, semicolons", u"=сумм(R9C10;R10C10)"_s, 11, 10, u"=SUM($J$9,$J$10)"_s },
        { "sum of references with blanks", u"=R18C9 +R21C9 "_s, 20, 7, u"=$I$18+$I$21"_s },
        { "blank after the equals sign", u"= СУММ(R4C5:R13C5)"_s, 14, 5, u"=SUM($E$4:$E$13)"_s },
        { "decimal comma", u"=(R9C8*R9C10)/1,5"_s, 9, 12, u"=($H$9*$J$9)/1.5"_s },
        { "relative references", u"=R[-1]C+RC[2]"_s, 5, 3, u"=C4+E5"_s },
        { "other sheet", u"=Лист2!R1C1*2"_s, 1, 1, u"=Лист2!$A$1*2"_s },
        { "quoted sheet", u"='Мой лист'!R2C2"_s, 1, 1, u"='Мой лист'!$B$2"_s },
        { "product and rounding", u"=ОКРУГЛ(ПРОИЗВЕД(R1C1:R2C2);2)"_s, 3, 3, u"=ROUND(PRODUCT($A$1:$B$2),2)"_s },
    };
    for (const auto& c : cases) {
        QString error;
        const auto f = Formula::parse(c.local, FormulaNotation::LocalR1C1, c.row, c.column, &error);
        ASSERT_TRUE(f) << c.name << ": " << error.toStdString();
        EXPECT_EQ(f->english(), c.english) << c.name;
    }
}

TEST(Formula, UnreadableTextsAreRefused)
{
    const QString bad[] = {
        u"=СУММ(R0C1)"_s, // row 0
        u"=R1048577C1"_s, // beyond the last row
        u"=R1C16385"_s, // beyond the last column
        u"=СУММ(R1C1"_s, // unbalanced
        u"=ВПР(R1C1;R1C1:R2C2;1)"_s, // a function with no English name known here
        u"=R1C1+\"abc"_s, // unterminated text
        u"="_s,
    };
    for (const QString& text : bad)
        EXPECT_FALSE(Formula::parse(text, FormulaNotation::LocalR1C1, 1, 1)) << text.toStdString();
}

TEST(Formula, EnglishA1FromAFileKeepsRelativeAndAbsoluteParts)
{
    const auto f = Formula::parse(u"SUM(A1:$B$3)*C$2"_s, FormulaNotation::EnglishA1, 5, 5);
    ASSERT_TRUE(f);
    Formula moved = *f;
    moved.offset(2, 1);
    // Offset moves only the relative parts: A1 goes to B3 and C$2 to D$2, while $B$3 stays.
    EXPECT_EQ(moved.english(), u"=SUM(B3:$B$3)*D$2"_s);
    // Translated, absolute parts move too; a reference moved off the sheet is an error.
    Formula translated = *f;
    translated.translate(2, 1);
    EXPECT_EQ(translated.english(), u"=SUM(B3:$C$5)*D$4"_s);
    translated.translate(-3, 0);
    // This moves on from the translated formula: B3 less three rows would be row 0, so the whole
    // area is lost, while D$4 still fits as D$1.
    EXPECT_EQ(translated.english(), u"=SUM(#REF!)*D$1"_s);
}

class FormulaResults : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sheet.setValue(1, 1, 2.0));
        ASSERT_TRUE(sheet.setValue(2, 1, 3.0));
        ASSERT_TRUE(sheet.setValue(3, 1, u"текст"_s));
        ASSERT_TRUE(book.addSheet(u"Лист2"_s)->setValue(1, 1, 10.0));
    }
    // Each call overwrites I9, which lies clear of the data, so R9C9 in a formula set here refers
    // to itself.
    QVariant result(const QString& local)
    {
        EXPECT_TRUE(sheet.setFormulaLocal(9, 9, local)) << local.toStdString();
        return sheet.value(9, 9);
    }
    Workbook book;
    // Bound to the book, so it must be declared after it: members are initialised in the order of
    // declaration.
    Worksheet& sheet = book.sheet(0);
};

TEST_F(FormulaResults, ComputedAsTheSpreadsheetWould)
{
    // A1 is 2, A2 is 3, A3 is text and A4 was never set. The minus binds before the power, so
    // -R1C1^2 is (-2)^2, which is 4.
    const std::pair<QString, QVariant> cases[] = {
        { u"=СУММ(R1C1:R4C1)"_s, 5.0 }, // text and empty cells are skipped
        { u"=R1C1*R2C1-R4C1"_s, 6.0 }, // an empty cell counts as 0
        { u"=ПРОИЗВЕД(R1C1:R2C1)"_s, 6.0 },
        { u"=ОКРУГЛ(R1C1/3;2)"_s, 0.67 },
        { u"=Лист2!R1C1+R1C1"_s, 12.0 },
        { u"=R3C1"_s, u"текст"_s },
        { u"=R4C1"_s, 0.0 },
        { u"=-R1C1^2"_s, 4.0 },
        { u"=R2C1*10%"_s, 0.3 },
    };
    for (const auto& [text, expected] : cases) {
        const QVariant v = result(text);
        if (expected.typeId() == QMetaType::Double)
            EXPECT_NEAR(v.toDouble(), expected.toDouble(), 1e-12) << text.toStdString();
        else
            EXPECT_EQ(v, expected) << text.toStdString();
    }
}

TEST_F(FormulaResults, NoResultRatherThanAWrongOne)
{
    // Division by an empty cell, a number plus text, a reference to itself and a comparison each
    // give an invalid QVariant.
    for (const QString& text : { u"=R1C1/R4C1"_s, u"=R1C1+R3C1"_s, u"=R9C9+1"_s, u"=R1C1>R2C1"_s })
        EXPECT_FALSE(result(text).isValid()) << text.toStdString();
    // A formula referring to a cell whose formula has no result has none either.
    ASSERT_TRUE(sheet.setFormulaLocal(8, 8, u"=R1C1/R4C1"_s));
    EXPECT_FALSE(result(u"=R8C8+1"_s).isValid());
}

} // namespace
