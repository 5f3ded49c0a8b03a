// A form of two rows per product broken into pages down: the head keeps products on its page, a product's rows
// keep together, and the signatures keep a product on theirs, whatever the heights of the header and the head.
#include "menureq/MenuReqPrintData.h"
#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "support/PaperModel.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace menureqprint;

namespace {

struct Shape {
    int headerRows; // the form's header above the table, rows of 15 points
    double dishNames; // the height of the head's rows of meals and of upright dish names, points
    int products;
};

// The rows of a form of `shape`: the header, the head (captions, dish names, column numbers, outputs) repeated
// as the print titles, the products from `first`, the fifteen rows of the signatures from `signing`.
struct PagedForm {
    sheets::Workbook book;
    sheets::Worksheet& sheet = book.activeSheet();
    int headTop = 0;
    int numbers = 0;
    int first = 0;
    int last = 0;
    int signing = 0;

    explicit PagedForm(const Shape& shape)
    {
        for (int r = 1; r <= shape.headerRows; ++r)
            sheet.setValue(r, 1, u"Шапка %1"_s.arg(r));
        headTop = shape.headerRows + 1;
        sheet.setValue(headTop, 1, u"Продукты питания"_s);
        sheet.setValue(headTop + 1, 2, u"Обед"_s);
        sheet.setValue(headTop + 2, 2, u"Блюдо"_s);
        // A row is never taller than 409 points.
        sheet.setRowHeight(headTop + 1, std::max(15.0, shape.dishNames - 400));
        sheet.setRowHeight(headTop + 2, std::min(400.0, shape.dishNames));
        numbers = headTop + 3;
        for (int c = 1; c <= 6; ++c) {
            sheet.setValue(numbers, c, c);
            sheet.setColumnWidth(c, 12);
        }
        sheet.setValue(numbers + 1, 1, u"Выход, г"_s);
        first = numbers + 2;
        for (int k = 0; k < shape.products; ++k) {
            const int row = first + 2 * k;
            sheet.setValue(row, 1, u"Продукт %1"_s.arg(k + 1));
            sheet.setValue(row, 3, 10);
            sheet.setValue(row + 1, 3, 0.1);
        }
        last = first + 2 * shape.products - 1;
        signing = last + 1;
        for (int k = 0; k < 5; ++k) {
            sheet.setValue(signing + 3 * k, 1, u"Бухгалтер"_s);
            sheet.setValue(signing + 3 * k + 1, 2, u"(подпись)"_s);
        }
        sheet.pageSetup().titleFirstRow = headTop;
        sheet.pageSetup().titleLastRow = numbers + 1;
    }
};

TEST(MenuReqPagesDown, TheHeadKeepsProductsAndTheSignaturesAProduct)
{
    for (const Shape& shape : {
             Shape { 5, 30, 1 },
             Shape { 5, 30, 2 },
             Shape { 5, 30, 12 },
             Shape { 5, 30, 200 },
             // Dish names of long words: a head that holds one product with the signatures only under it, on
             // a page of its own; one too tall to repeat over the signatures with a product (more than one
             // product: the head of the first page, the product and the signatures fit no page together).
             Shape { 5, 600, 1 },
             Shape { 5, 720, 2 },
             Shape { 5, 720, 3 },
             Shape { 5, 720, 40 },
             // A header as well: the head and the first product fit no page under it.
             Shape { 20, 720, 2 },
             Shape { 20, 720, 40 },
             Shape { 30, 30, 12 },
         }) {
        SCOPED_TRACE(testing::Message() << shape.headerRows << " header rows, dish names " << shape.dishNames << " pt, "
                                        << shape.products << " products");
        PagedForm form(shape);
        KeepProductRowsDown(
            form.sheet, form.first, form.last, form.signing, 6, form.headTop, sheets::ReadableScale, form.numbers);
        const ModelPaper paper = ModelPagesOf(form.sheet);
        EXPECT_GE(paper.scale, sheets::ReadableScale - 1e-9);
        ASSERT_FALSE(paper.pages.empty());
        // The first page ends under the header, or holds products under the head.
        const ModelPage& page1 = paper.pages.front();
        EXPECT_TRUE(page1.last == form.headTop - 1 || page1.last >= form.first + 1) << page1.last;
        for (size_t p = 0; p < paper.pages.size(); ++p) {
            const ModelPage& page = paper.pages[p];
            int products = 0;
            for (int r = std::max(page.first, form.first); r <= std::min(page.last, form.last); ++r)
                ++products;
            // A product's two rows on one page.
            if (page.first >= form.first && page.first <= form.last) {
                EXPECT_EQ((page.first - form.first) % 2, 0) << "page " << p + 1;
            }
            if (page.last >= form.first && page.last < form.last) {
                EXPECT_EQ((page.last - form.first) % 2, 1) << "page " << p + 1;
            }
            // The signatures never on a page of their own, nor the head.
            if (page.last >= form.signing) {
                EXPECT_GE(products, 2) << "page " << p + 1 << " of signatures, rows " << page.first << "-" << page.last;
            }
            if (page.first >= form.headTop) {
                EXPECT_GE(products, 2) << "page " << p + 1 << ", rows " << page.first << "-" << page.last;
            }
        }
    }
}

} // namespace
