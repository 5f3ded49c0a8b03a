// The stock lots' import holds every number to the lot card's range, whatever the workbook stores: a
// workbook written by hand, with number cells the card would refuse and number cells whose stored value is
// no number, stores only its valid rows.
#include "ReferenceDbTest.h"
#include "reference/RowImport.h"
#include "sheets/StoredZip.h"
#include "sheets/Workbook.h"

#include "money/Money.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

using W = WindowState;

QByteArray inlineCell(const QByteArray& ref, const QString& text)
{
    return "<c r=\"" + ref + "\" t=\"inlineStr\"><is><t>" + text.toUtf8() + "</t></is></c>";
}

QByteArray numberCell(const QByteArray& ref, const QByteArray& stored)
{
    return "<c r=\"" + ref + "\"><v>" + stored + "</v></c>";
}

// A lot row: product, unit, quantity and price as the file stores them, and the two dates.
QByteArray lotRow(int row, const QByteArray& quantity, const QByteArray& price)
{
    const QByteArray n = QByteArray::number(row);
    return "<row r=\"" + n + "\">" + inlineCell("A" + n, u"картофель"_s) + inlineCell("B" + n, u"кг"_s)
        + numberCell("C" + n, quantity) + numberCell("D" + n, price) + inlineCell("E" + n, u"31.12.2026"_s)
        + inlineCell("F" + n, u"01.12.2026"_s) + "</row>";
}

std::vector<std::pair<QString, QByteArray>> package(const QByteArray& rows)
{
    const QByteArray rootRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>
</Relationships>)";
    const QByteArray workbook = R"(<?xml version="1.0" encoding="UTF-8"?>
<workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">
<sheets><sheet name="По приходам" sheetId="1" r:id="rId1"/></sheets></workbook>)";
    const QByteArray workbookRels = R"(<?xml version="1.0" encoding="UTF-8"?>
<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">
<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>
</Relationships>)";
    const QByteArray sheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
        + rows + "</sheetData></worksheet>";
    return { { u"_rels/.rels"_s, rootRels }, { u"xl/workbook.xml"_s, workbook },
        { u"xl/_rels/workbook.xml.rels"_s, workbookRels }, { u"xl/worksheets/sheet1.xml"_s, sheet } };
}

struct LotImportRangesTest : ReferenceDbTest { };

TEST_F(LotImportRangesTest, OnlyTheValidRowsOfAWorkbookPastTheRangesAreStored)
{
    const ImportColumnSet set = ImportColumnsFor(env.session(), W::StockLots);
    const QString price = set.columns.at(3).caption;
    QByteArray rows = "<row r=\"1\">" + inlineCell("A1", u"Продукт"_s) + inlineCell("B1", u"Ед.изм."_s)
        + inlineCell("C1", u"Количество"_s) + inlineCell("D1", price) + inlineCell("E1", u"Реализовать до"_s)
        + inlineCell("F1", u"Дата поставки"_s) + "</row>";
    rows += lotRow(2, "1", "10");
    rows += lotRow(3, "1E15", "10");
    rows += lotRow(4, "1", "100000000001");
    rows += lotRow(5, "1", "100000000000.01");
    rows += lotRow(6, "5,5", "10");
    rows += lotRow(7, "2", "0x10");
    rows += lotRow(8, "1", "100000000000");
    QTemporaryDir dir;
    const QString path = dir.filePath(u"остатки.xlsx"_s);
    ASSERT_TRUE(writeStoredZip(path, package(rows)));

    // The reading and the import the window "Импорт данных" makes.
    QString error;
    const auto book = ReadImportWorkbook(path, &error);
    ASSERT_TRUE(book) << error.toStdString();
    const ImportSheet sheet = ReadImportSheet(env.session(), *book, W::StockLots, set);
    ASSERT_TRUE(sheet.refusal.isEmpty()) << sheet.refusal.toStdString();
    // A stored value that is no number is refused with its row and column, never read as 5 or as 16.
    EXPECT_EQ(RefusalText(sheet.refused),
        u"Строка 6: «5,5» в числовой ячейке C6 не число (графа «Количество», столбец 3)\n"
        "Строка 7: «0x10» в числовой ячейке D7 не число (графа «"_s
            + price + u"», столбец 4)"_s);
    ASSERT_EQ(sheet.rows.size(), 5);

    const qint64 before = count(u"SELECT * FROM storage"_s);
    const ImportOutcome outcome = ImportRows(env.session(), W::StockLots, set, sheet.rows, d.store);
    EXPECT_TRUE(outcome.written) << outcome.failure.toStdString();
    EXPECT_EQ(outcome.passed, (QList<int> { 0, 4 }));
    QStringList reasons;
    for (const RowRefusal& r : outcome.refused)
        reasons << u"%1: %2"_s.arg(r.sheetRow).arg(r.reason);
    EXPECT_EQ(reasons,
        (QStringList { u"3: "_s + MoneyTooLargeText(),
            u"4: «100000000001»: число вне допустимых пределов (от 0 до 100000000000) (графа «"_s + price + u"»)"_s,
            u"5: «100000000000,01»: число вне допустимых пределов (от 0 до 100000000000) (графа «"_s + price
                + u"»)"_s }));
    EXPECT_EQ(count(u"SELECT * FROM storage"_s), before + 2);
    EXPECT_EQ(
        count(u"SELECT * FROM storage WHERE IDSS = ? AND quantity = 1 AND cost IN (10, 100000000000)"_s, { d.store }),
        2);
    EXPECT_EQ(count(u"SELECT * FROM storage WHERE quantity * cost > 100000000000 OR cost > 100000000000"_s), 0);
}

} // namespace
