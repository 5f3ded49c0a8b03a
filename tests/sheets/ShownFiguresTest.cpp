// A figure is written as its column shows it: rounded to the decimals of its number format, never with a
// tail of the arithmetic, while a figure of a General cell keeps every decimal it has.
#include "sheets/NumberText.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "sheets/XlsxWriter.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sheets;

namespace {

// A result of -1 means the format fixes no number of decimals: no format, General, text, dates,
// percent and exponent forms. Otherwise the zeros after the decimal point of the first section
// count, so "0.0;-0.0;" and its third section give 1. The dot inside the quoted " руб." is literal
// text and adds nothing.
TEST(ShownFigures, AFormatShowsItsDecimals)
{
    const struct {
        QString format;
        int decimals;
    } cases[] {
        { {}, -1 },
        { u"General"_s, -1 },
        { u"@"_s, -1 },
        { u"dd.mm.yyyy"_s, -1 },
        { u"0.00%"_s, -1 },
        { u"0.00E+00"_s, -1 },
        { u"0"_s, 0 },
        { u"#,##0"_s, 0 },
        { u"#,##0.00"_s, 2 },
        { u"0.000"_s, 3 },
        { upToDecimals(2), 2 },
        { upToDecimals(0), 0 },
        { u"0.0;-0.0;\"–\""_s, 1 },
        { u"#,##0.00\" руб.\""_s, 2 },
        { u"[Red]0.0"_s, 1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(shownDecimals(c.format), c.decimals) << c.format.toStdString();
}

// Goes through a saved file, so it checks the stored number and not just its display. 109.999 at
// up to two decimals is stored as 110, while the same value without a format stays 109.999. The
// tie 0.125 goes to 0.12, and 27.5 under a percent format is left unrounded.
TEST(ShownFigures, TheWriterWritesAFigureAsItsFormatShowsIt)
{
    const struct {
        double value;
        QString format;
        double written;
    } cases[] {
        { 109.999, upToDecimals(2), 110 },
        { 25.001, upToDecimals(2), 25 },
        { 2.5, upToDecimals(2), 2.5 },
        { 1459.999, u"#,##0.00"_s, 1460 },
        { 0.125, u"0.00"_s, 0.12 },
        { 0.1234567, {}, 0.1234567 },
        { 109.999, {}, 109.999 },
        { 27.5, u"0.00%"_s, 27.5 },
    };
    Workbook book;
    Worksheet& sheet = book.activeSheet();
    int row = 0;
    for (const auto& c : cases) {
        sheet.setValue(++row, 1, c.value);
        if (!c.format.isEmpty())
            sheet.setNumberFormat(Range::cell(row, 1), c.format);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(u"figures.xlsx"_s);
    ASSERT_TRUE(writeXlsx(book, path));
    const auto read = readXlsx(path);
    ASSERT_TRUE(read);
    // Case n was written to row n of column 1, so the count restarts to pair each case with its
    // cell.
    row = 0;
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(read->sheet(0).value(++row, 1).toDouble(), c.written)
            << c.value << " in " << c.format.toStdString();
}

} // namespace
