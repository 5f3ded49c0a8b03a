#include "ReferenceDbTest.h"
#include "reference/ListPrint.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"

#include <QFileInfo>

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
