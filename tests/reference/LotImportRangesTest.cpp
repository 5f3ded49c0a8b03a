// The stock lots' import holds every number to the lot card's range, whatever the workbook stores: a
// workbook written by hand, with number cells the card would refuse and number cells whose stored value is
// no number, stores only its valid rows.
#include "ReferenceDbTest.h"
#include "reference/RowImport.h"
#include "sheets/Workbook.h"
#include "support/LotWorkbook.h"

#include "money/Money.h"

#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

using W = WindowState;

struct LotImportRangesTest : ReferenceDbTest { };

TEST_F(LotImportRangesTest, OnlyTheValidRowsOfAWorkbookPastTheRangesAreStored)
{
    const ImportColumnSet set = ImportColumnsFor(env.session(), W::StockLots);
    const QString price = set.columns.at(3).caption;
    QTemporaryDir dir;
    const QString path = dir.filePath(u"остатки.xlsx"_s);
    ASSERT_TRUE(WriteLotWorkbook(path, price,
        { { "1", "10" }, { "1E15", "10" }, { "1", "100000000001" }, { "1", "100000000000.01" }, { "5,5", "10" },
            { "2", "0x10" }, { "1", "100000000000" } }));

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
