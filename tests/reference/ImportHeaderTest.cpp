// The header check that refuses another book's list before an import reads a row.
#include "reference/ImportHeader.h"
#include "ReferenceDbTest.h"
#include "reference/RowImport.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"

using namespace Qt::StringLiterals;

namespace {

using ImportHeaderTest = ReferenceDbTest;

// Each case is put on a fresh sheet and judged twice, by ImportHeaderRefusal directly and through
// ReadImportSheet, so the two must give the same wording for the same sheet.
TEST_F(ImportHeaderTest, AnotherBooksListIsRefusedNamingTheColumnsExpected)
{
    const ImportColumnSet suppliers = ImportColumnsFor(env.session(), WindowState::Suppliers);
    // At 5000 characters these texts are far longer than any caption, and the one made of spaces
    // counts as blank rather than as a foreign caption.
    const QString longText(5000, u'ж');
    const QString spaces(5000, u' ');
    const QString expected = u" Ожидаются колонки: «Наименование», «Контактное лицо», «Телефон», «Адрес», «Директор», "
                             "«Примечание»."_s;
    // The cases fix when a lone own caption is enough. «Наименование» beside foreign texts is
    // refused with the other five columns named, while «Наименование» beside blank cells is
    // accepted. Two own captions are accepted even next to a foreign text.
    const struct {
        const char* name;
        QList<QStringList> rows;
        // An empty refusal means that the sheet is accepted.
        QString refusal;
    } cases[] {
        { "a products list", { { u"Продукты"_s }, { u"Наименование"_s, u"Группа"_s, u"Ед.изм."_s }, { u"Молоко"_s } },
            u"Лист не подходит для этого справочника: в строке заголовка 2 нет колонок «Контактное лицо», «Телефон», "
            "«Адрес», «Директор», «Примечание»."_s
                + expected },
        { "no header at all", { { u"Молоко"_s, u"1"_s } },
            u"Лист не подходит для этого справочника: в нем нет строки заголовка с его колонками."_s + expected },
        { "its own columns in another order, with one more",
            { { u"Примечание"_s, u"Директор"_s, u"Адрес"_s, u"№"_s, u"Телефон"_s, u"Контактное лицо"_s,
                  u"Наименование"_s },
                { u""_s, u""_s, u""_s, u"1"_s, u""_s, u""_s, u"ООО Ромашка"_s } },
            {} },
        { "some of its own columns only", { { u"Наименование"_s, u"Телефон"_s }, { u"ООО Ромашка"_s, u"123"_s } }, {} },
        // Texts longer than any caption, one shared by many cells, are other texts; a caption within
        // spaces is a caption.
        { "under rows of one long text",
            { { longText, longText, longText }, { longText, u"  "_s + longText + u" "_s },
                { u" Наименование "_s, u"\tТелефон"_s, longText }, { u"ООО Ромашка"_s, u"123"_s } },
            {} },
        { "a header row of mostly long texts",
            { { u"Наименование"_s, longText, longText, u"Наименование "_s + longText } },
            u"Лист не подходит для этого справочника: в строке заголовка 1 нет колонок «Контактное лицо», «Телефон», "
            "«Адрес», «Директор», «Примечание»."_s
                + expected },
        { "long texts of spaces only",
            { { spaces, spaces }, { spaces, u"Наименование"_s, spaces }, { spaces, u"ООО Ромашка"_s } }, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sheets::Workbook book;
        sheets::Worksheet& sheet = book.activeSheet();
        // Sheet rows and columns count from 1 and the lists from 0, so the captions at index 1 of
        // the products list land in row 2, the number its refusal names.
        for (int r = 0; r < c.rows.size(); ++r)
            for (int k = 0; k < c.rows.at(r).size(); ++k)
                sheet.setValue(r + 1, k + 1, c.rows.at(r).at(k));
        EXPECT_EQ(ImportHeaderRefusal(sheet, suppliers), c.refusal);
        // The import's reading starts with the check: nothing is read from a refused sheet.
        const ImportSheet read = ReadImportSheet(env.session(), book, WindowState::Suppliers, suppliers);
        EXPECT_EQ(read.refusal, c.refusal);
        // This equality holds because every accepted case has a data row under its header; an
        // accepted case with a header alone would break it.
        EXPECT_EQ(read.rows.isEmpty(), !c.refusal.isEmpty());
    }
}

} // namespace
