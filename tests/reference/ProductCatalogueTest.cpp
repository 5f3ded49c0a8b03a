#include "ReferenceDbTest.h"
#include "reference/ListPrint.h"
#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"

#include <QFileInfo>
#include <QMap>

using namespace Qt::StringLiterals;

namespace {

struct ProductCatalogueTest : ReferenceDbTest {
    std::unique_ptr<sheets::Workbook> print(Prompt::Answer groups, const QString& expectedName)
    {
        ListPrintRequest request;
        request.code = WindowState::Products;
        request.filterChosen = true;
        request.filterText = u"Овощи"_s;
        request.filterKey = d.vegetables;
        prompt().answer(groups);
        prompt().answer(Prompt::Answer::Yes); // without a template
        const QString path = PrintReferenceList(env.session(), request, {});
        EXPECT_EQ(QFileInfo(path).fileName(), expectedName);
        return sheets::readXlsx(path);
    }
};

TEST_F(ProductCatalogueTest, AllGroupsKeepEveryColumn)
{
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE products SET schif = '007', procNe = 12.5 WHERE id = ?"_s, { d.potato }));
    const auto book = print(Prompt::Answer::Yes, u"Справочник Продукты все.xlsx"_s);
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    EXPECT_EQ(sheet.value(1, 1), u"Продукты"_s);
    // Dairy before vegetables; the vegetables' name is merged over their two rows.
    EXPECT_EQ(sheet.value(4, 1), u"Молочные"_s);
    EXPECT_EQ(sheet.value(5, 1), u"Овощи"_s);
    EXPECT_EQ(sheet.mergeAt(6, 1), (sheets::Range { 5, 1, 6, 1 }));
    // A group's name wraps in its merge, which the fit of the column leaves alone, rather than being cut.
    EXPECT_TRUE(sheet.format(5, 1).wrap);
    EXPECT_EQ(sheet.value(6, 2), 3.0);
    EXPECT_EQ(sheet.value(5, 3), u"Картофель"_s);
    EXPECT_EQ(sheet.value(5, 5), u"007"_s);
    EXPECT_EQ(sheet.value(5, 10), u"5 сут."_s);
    EXPECT_EQ(sheet.value(5, 11), u"сотых (1,55)"_s);
    EXPECT_EQ(sheet.value(5, 12), 12.5);
    // The planned price and the first vitamin stay in the saved catalogue.
    EXPECT_EQ(sheet.value(5, 13), 40.0);
    EXPECT_EQ(sheet.value(3, 14), u"C, мг"_s);
    EXPECT_EQ(sheet.value(3, 15), u"A, мг"_s);
    EXPECT_EQ(sheet.value(5, 14), 20.0);
    EXPECT_EQ(sheet.value(5, 15), 0.0);
    EXPECT_FALSE(sheet.value(3, 16).isValid());
    // The progress after every product.
    const QStringList progress = prompt().statuses.filter(u"Напечатан продукт"_s);
    EXPECT_EQ(progress,
        (QStringList { u"Напечатан продукт 1 из 3"_s, u"Напечатан продукт 2 из 3"_s, u"Напечатан продукт 3 из 3"_s }));
}

// A group's name stands in the merge of its rows: a page never begins inside a group that fits a page,
// and a group longer than a page names itself again on each page it runs on to.
TEST_F(ProductCatalogueTest, PagesBreakBetweenGroupsAndALongGroupNamesItselfOnEach)
{
    const qint64 fruit = insert(u"product_group"_s, { { u"pname"_s, u"Фрукты"_s } });
    const auto add = [&](qint64 group, const QString& name, int count) {
        for (int i = 1; i <= count; ++i)
            insert(u"products"_s,
                { { u"pname"_s, name + u' ' + QString::number(100 + i) }, { u"id_product_group"_s, group },
                    { u"id_ed_izmer"_s, d.kg } });
    };
    add(d.vegetables, u"Огурцы"_s, 90);
    add(fruit, u"Яблоки"_s, 25);
    const auto book = print(Prompt::Answer::Yes, u"Справочник Продукты все.xlsx"_s);
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    const std::vector<int>& breaks = sheet.pageSetup().rowBreaks;
    ASSERT_GE(breaks.size(), 2U);
    for (const int end : breaks) {
        const auto merge = sheet.mergeAt(end, 1);
        EXPECT_FALSE(merge && merge->bottom > end) << end;
        EXPECT_FALSE(sheet.text(end + 1, 1).isEmpty()) << end;
    }
    // The vegetables run over pages, their name on each; the fruit fit a page and stand on one, whole.
    QMap<QString, int> names;
    for (int row = 4; row <= sheet.lastRow(); ++row)
        ++names[sheet.text(row, 1)];
    EXPECT_GE(names.value(u"Овощи"_s), 2);
    EXPECT_EQ(names.value(u"Фрукты"_s), 1);
    const int fruitRow = sheet.lastRow() - 24;
    EXPECT_EQ(sheet.text(fruitRow, 1), u"Фрукты"_s);
    EXPECT_EQ(sheet.mergeAt(fruitRow, 1), (sheets::Range { fruitRow, 1, fruitRow + 24, 1 }));
}

TEST_F(ProductCatalogueTest, TheChosenGroupIsNumberedFromColumnOne)
{
    const auto book = print(Prompt::Answer::No, u"Справочник Продукты по группе Овощи.xlsx"_s);
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    EXPECT_EQ(sheet.value(1, 1), u"Группа продуктов: Овощи"_s);
    EXPECT_EQ(sheet.format(1, 1).fontSize, 12);
    EXPECT_EQ(sheet.value(4, 1), 1.0);
    EXPECT_EQ(sheet.value(4, 2), u"Картофель"_s);
    EXPECT_EQ(sheet.value(5, 2), u"Морковь"_s);
    EXPECT_EQ(sheet.value(5, 14), 9.0);
    EXPECT_FALSE(sheet.value(6, 2).isValid());
}

} // namespace

namespace {

// Names of 200 characters: the group, the number and the name, which every page across repeats, take no more than
// half a page, each name wrapping within its column and its row as tall as its lines, rather than the name's
// column widened for it running over three pages.
TEST_F(ProductCatalogueTest, NamesOf200CharactersWrapWithinHalfAPage)
{
    const QString name = u"Консервы мясные говядина тушеная высшего сорта в собственном соку "_s.repeated(4).left(198);
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE products SET pname = ? || id"_s, { name }));
    const auto book = print(Prompt::Answer::Yes, u"Справочник Продукты все.xlsx"_s);
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    const sheets::PageSetup& page = sheet.pageSetup();
    ASSERT_TRUE(sheet.value(5, 3).toString().startsWith(name));
    const double scale = page.fitToPage ? 1.0 : page.scale / 100.0;
    double points = 0;
    for (int c = 1; c <= 3; ++c)
        points += sheets::ColumnPoints(sheet.columnWidth(c));
    EXPECT_LE(points * scale, sheets::PrintableAreaOf(page).width / 2 + 1e-6);
    EXPECT_TRUE(sheet.format(5, 3).wrap);
    EXPECT_TRUE(sheets::RowsTooLow(sheet).empty());
    EXPECT_TRUE(sheets::CutTexts(sheet).empty());
}

} // namespace
