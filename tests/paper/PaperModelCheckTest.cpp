// The fast check of the paper's rules on small workbooks laid out by hand: what it takes for the heads a
// page carries over, and what it takes for a row of the table.
#include "sheets/ExcelBorders.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "sheets/XlsxWriter.h"
#include "support/PaperModel.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// A list under a heading and its captions (bold), its rows the same two products over and over as two types
// of eaters planned alike list them, each row `height` points tall (and bold, as a list draws its groups). `carriedAt`
// are the rows (numbered as written before) a page the form breaks itself begins at, with the heading "(продолжение)"
// and the captions copied over them, as the program carries them; `breaks` the rows the form ends a page after without
// carrying anything. The signature under the list goes with its last rows.
struct HandList {
    int rows = 0;
    double height = 15;
    std::vector<int> carriedAt;
    std::vector<int> breaks;
    bool bold = false;
};

QString Saved(const QTemporaryDir& dir, const HandList& list)
{
    sheets::Workbook book;
    sheets::Worksheet& sheet = book.activeSheet();
    sheet.setColumnWidth(1, 40);
    sheet.setColumnWidth(2, 12);
    sheet.setValue(1, 1, u"Наименование учреждения"_s);
    sheet.setValue(2, 1, u"Рецептура блюда: Суп"_s);
    sheet.setBold(sheets::Range::cell(2, 1), true);
    sheet.setValue(3, 1, u"Продукт"_s);
    sheet.setValue(3, 2, u"Вес, г"_s);
    sheet.setBold({ 3, 1, 3, 2 }, true);
    int row = 3;
    std::vector<int> starts;
    for (int i = 0; i < list.rows; ++i) {
        ++row;
        if (std::find(list.carriedAt.cbegin(), list.carriedAt.cend(), 4 + i) != list.carriedAt.cend()) {
            starts.push_back(row);
            sheet.setValue(row, 1, u"Рецептура блюда: Суп (продолжение)"_s);
            sheet.setBold(sheets::Range::cell(row, 1), true);
            ++row;
            sheet.setValue(row, 1, u"Продукт"_s);
            sheet.setValue(row, 2, u"Вес, г"_s);
            sheet.setBold({ row, 1, row, 2 }, true);
            ++row;
        }
        sheet.setValue(row, 1, i % 2 == 0 ? u"Хлеб пшеничный"_s : u"Молоко"_s);
        sheet.setValue(row, 2, i % 2 == 0 ? 12.0 : 15.0);
        sheet.setRowHeight(row, list.height);
        sheet.setBold({ row, 1, row, 2 }, list.bold);
        if (std::find(list.breaks.cbegin(), list.breaks.cend(), 4 + i) != list.breaks.cend())
            sheet.pageSetup().rowBreaks.push_back(row);
    }
    sheets::ExcelBorders(sheet, { 3, 1, row, 2 });
    sheet.setValue(row + 2, 1, u"Ответственный ________________ Петрова А.С."_s);
    for (const int start : starts)
        sheet.pageSetup().rowBreaks.push_back(start - 1);
    const QString path = dir.filePath(u"list%1.xlsx"_s.arg(list.rows));
    EXPECT_TRUE(sheets::writeXlsx(book, path));
    return path;
}

size_t PagesOf(const QString& path)
{
    const auto book = sheets::readXlsx(path);
    return book ? ModelPagesOf(book->activeSheet()).pages.size() : 0;
}

QStringList NotAlone(const QString& path)
{
    QStringList faults;
    for (const QString& fault : ModelFaults(path))
        if (ModelRule(fault) == u"not alone"_s)
            faults << fault;
    return faults;
}

TEST(PaperModelCheck, RowsAlikeAtAPageTopAreRowsOfTheTable)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* what;
        HandList list;
    } cases[] {
        // The printing program breaks the pages: what a page begins with is its own, however alike.
        { "pages the printing program breaks", { 90, 15, {}, {} } },
        { "tall rows the printing program breaks", { 24, 100, {}, {} } },
        { "bold rows the printing program breaks", { 90, 15, {}, {}, true } },
        // The form breaks them, carrying its heads: the rows under them are the page's own.
        { "pages the form breaks", { 40, 15, { 24 }, {} } },
        { "pages the form breaks twice", { 60, 15, { 20, 40 }, {} } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = Saved(dir, c.list);
        EXPECT_GE(PagesOf(path), 2U);
        const QStringList faults = NotAlone(path);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
}

// What no page may be: the heads carried over with one row under them, a page ending with the heads the next
// one carries, the signature alone.
TEST(PaperModelCheck, APageOfHeadsOrASignatureAloneIsCaught)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct {
        const char* what;
        HandList list;
        QString fault;
    } cases[] {
        { "carried heads over one row", { 30, 15, { 33 }, {} }, u"holds 1 rows of the table of its own"_s },
        { "carried heads over one row of tall rows", { 12, 100, { 15 }, {} },
            u"holds 1 rows of the table of its own"_s },
        { "the first page ending with its heads", { 30, 15, { 4 }, {} }, u"ends with the heads"_s },
        { "the signature alone", { 30, 15, {}, { 33 } }, u"holds 0 rows of the table of its own"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = Saved(dir, c.list);
        const QStringList faults = NotAlone(path);
        EXPECT_TRUE(faults.join(u'\n').contains(c.fault)) << faults.join(u'\n').toStdString();
    }
}

} // namespace
