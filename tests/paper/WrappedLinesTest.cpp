// The measure every form's rows are raised by, held against LibreOffice: texts of long words, hyphens and
// names wrapped in a column as the forms wrap them, each row raised by the layout's own count, then printed
// and the lines LibreOffice sets each text on counted on the page. A row lower than its printed lines draws
// its first line over the row above.
#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxWriter.h"
#include "support/LibreOffice.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The least a line of a 10-point text takes as LibreOffice sets it, points.
constexpr double PrintedLine = 11;

TEST(WrappedLinesTest, EveryRowHoldsTheLinesLibreOfficePrintsItsTextOn)
{
    const struct {
        const char* what;
        double width;
        QString text;
    } cases[] = {
        { "a long word after a short one", 31, u"Соль Йодированнаяповареннаявысшегосортаэкстра"_s },
        { "a hyphen before a long word", 31, u"Какао-порошоквысшегосортаалкализованный"_s },
        { "a hyphen before a long word, narrow", 20, u"Какао-порошоквысшегосортаалкализованный"_s },
        { "words of a line and one more", 31, u"Масло сливочное крестьянское несоленое"_s },
        { "a long hyphenated name", 16, u"Смирнова-Голенищева-Кутузова-Мусина-Пушкина Анна-Мария Владимировна"_s },
        { "a role of a narrow column", 12, u"Заведующий производством"_s },
        { "short words", 8, u"один два три четыре пять шесть"_s },
    };
    sheets::Workbook book;
    book.setDefaultFont(u"Arial"_s, 10);
    std::vector<sheets::Worksheet*> sheets;
    for (const auto& c : cases) {
        sheets::Worksheet* sheet
            = sheets.empty() ? &book.activeSheet() : book.addSheet(u"Лист%1"_s.arg(sheets.size() + 1));
        ASSERT_NE(sheet, nullptr);
        sheet->setColumnWidth(1, c.width);
        ASSERT_TRUE(sheet->setValue(1, 1, c.text));
        sheets::WrapToHold(*sheet, sheets::Range::cell(1, 1));
        sheets.push_back(sheet);
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(u"lines.xlsx"_s);
    ASSERT_TRUE(sheets::writeXlsx(book, path));
    const auto pages = LibreOfficePrintedPages(path, PrintedText::Drawn);
    if (!pages)
        GTEST_SKIP() << "LibreOffice (soffice) or pdftotext is not installed";
    ASSERT_EQ(pages->size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const QStringList lines = pages->at(static_cast<qsizetype>(i)).split(u'\n', Qt::SkipEmptyParts);
        // The page holds the text alone, each line it is set on a line of the page.
        EXPECT_EQ(lines.join(QString()).remove(u' '), QString(cases[i].text).remove(u' '))
            << lines.join(u'|').toStdString();
        EXPECT_GE(sheets[i]->rowHeight(1), lines.size() * PrintedLine) << lines.join(u'|').toStdString();
    }
}

} // namespace
