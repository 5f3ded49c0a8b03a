#include "reference/RowImport.h"
#include "ReferenceDbTest.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "sheets/XlsxWriter.h"

#include <QDate>
#include <QFile>
#include <QSqlQuery>

using namespace Qt::StringLiterals;

namespace {

using W = WindowState;

struct RowImportTest : ReferenceDbTest {
    // Writes the rows (the first being the header) to a workbook file, from row `top`, and reads it back.
    std::unique_ptr<sheets::Workbook> workbook(const QString& sheetName, const QList<QVariantList>& rows, int top = 1)
    {
        sheets::Workbook book;
        if (sheetName != book.activeSheet().name()) {
            EXPECT_TRUE(book.renameSheet(book.activeSheet().name(), sheetName));
        }
        book.activeSheet().setValue(1, 1, u"Остатки на начало работы"_s);
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows.at(r).size(); ++c)
                book.activeSheet().setValue(top + r, c + 1, rows.at(r).at(c));
        const QString path = env.file(u"импорт.xlsx"_s);
        EXPECT_TRUE(sheets::writeXlsx(book, path));
        return sheets::readXlsx(path);
    }

    QStringList reasons(const ImportOutcome& outcome)
    {
        QStringList list;
        for (const RowRefusal& r : outcome.refused)
            list << u"%1: %2"_s.arg(r.sheetRow).arg(r.reason);
        return list;
    }
};

TEST_F(RowImportTest, StockLotsKeepFullPrecisionAndEveryRefusalSaysWhy)
{
    const ImportColumnSet set = ImportColumnsFor(env.session(), W::StockLots);
    const QString price = set.columns.at(3).caption;
    const auto book = workbook(u"По приходам"_s,
        {
            { u"Продукт"_s, u"Ед.изм."_s, u"Количество"_s, price, u"Реализовать до"_s, u"Дата поставки"_s },
            { u"картофель"_s, u"кг"_s, u"0,125"_s, 10.375, u"31.12.2026"_s, u"01.12.2026"_s },
            { u"Морковь"_s, u"кг"_s, u"1 234,5"_s, u"7"_s, u"31.02.2026"_s, u"01.12.2026"_s },
            { u"Ананас"_s, u"кг"_s, u"1"_s, u"1"_s, u"31.12.2026"_s, u"01.12.2026"_s },
        },
        3);
    ASSERT_TRUE(book);
    const ImportSheet sheet = ReadImportSheet(env.session(), *book, W::StockLots, set);
    ASSERT_TRUE(sheet.refusal.isEmpty());
    ASSERT_EQ(sheet.rows.size(), 3);
    EXPECT_EQ(sheet.rows.at(0).texts.at(2), u"0,125"_s);
    EXPECT_EQ(sheet.rows.at(1).texts.at(2), u"1234,5"_s);

    const qint64 before = count(u"SELECT * FROM storage"_s);
    const ImportOutcome outcome = ImportRows(env.session(), W::StockLots, set, sheet.rows, d.otherStore);
    EXPECT_TRUE(outcome.written) << outcome.failure.toStdString();
    EXPECT_EQ(outcome.passed, QList<int> { 0 });
    EXPECT_EQ(reasons(outcome),
        (QStringList { u"5: «31.02.2026» не дата (графа «Реализовать до»)"_s,
            u"6: «Ананас» нет в справочнике (графа «Продукт»)"_s }));
    EXPECT_EQ(count(u"SELECT * FROM storage"_s), before + 1);
    auto q = Sql::select(*db,
        u"SELECT quantity, cost, date_realization, status, IDSS, id_product FROM storage ORDER BY id DESC LIMIT 1"_s);
    ASSERT_TRUE(q && q->next());
    EXPECT_DOUBLE_EQ(q->value(0).toDouble(), 0.125);
    EXPECT_DOUBLE_EQ(q->value(1).toDouble(), 10.375);
    EXPECT_EQ(Sql::toDate(q->value(2)), QDate(2026, 12, 31));
    EXPECT_TRUE(Sql::toBool(q->value(3)));
    EXPECT_EQ(q->value(4).toLongLong(), d.otherStore);
    EXPECT_EQ(q->value(5).toLongLong(), d.potato);
}

TEST_F(RowImportTest, StockListsComeOnlyFromTheirSheet)
{
    const ImportColumnSet set = ImportColumnsFor(env.session(), W::StockLots);
    const auto book = workbook(u"Лист1"_s, { { u"Продукт"_s } });
    ASSERT_TRUE(book);
    EXPECT_EQ(ReadImportSheet(env.session(), *book, W::StockLots, set).refusal,
        u"Импорт возможен только со вкладки \"По приходам\"."_s);
}

TEST_F(RowImportTest, UnitsRefuseBadNumbersAndRepeatsOfWhatIsStored)
{
    const ImportColumnSet set = ImportColumnsFor(env.session(), W::Units);
    const auto book = workbook(u"Лист1"_s,
        {
            { u"Коэффициент пересчета в граммы"_s, u"Прочее"_s, u"Наименование"_s },
            { u"15"_s, u"x"_s, u"ложка"_s },
            { u"много"_s, u""_s, u"стакан"_s },
            { u"1000"_s, u""_s, u"кг"_s },
            { u"5"_s, u""_s, u" ложка "_s },
            { u"5"_s, u""_s, u"Ложка"_s },
            { u""_s, u""_s, u"щепоть"_s },
        });
    ASSERT_TRUE(book);
    const ImportSheet sheet = ReadImportSheet(env.session(), *book, W::Units, set);
    ASSERT_EQ(sheet.rows.size(), 6);
    EXPECT_EQ(sheet.rows.at(0).texts, (QStringList { u"ложка"_s, u"15"_s }));

    const QStringList expected { u"3: «много» не число (графа «Коэффициент пересчета в граммы»)"_s,
        u"4: «кг» уже есть в справочнике (графа «Наименование»)"_s,
        u"5: «ложка» повторяет строку 2 (графа «Наименование»)"_s,
        u"7: не заполнено (графа «Коэффициент пересчета в граммы»)"_s };
    const qint64 before = count(u"SELECT * FROM ed_izmer"_s);
    const ImportOutcome checked = CheckImportRows(env.session(), W::Units, set, sheet.rows);
    EXPECT_EQ(checked.passed, (QList<int> { 0, 4 }));
    EXPECT_EQ(reasons(checked), expected);
    EXPECT_EQ(count(u"SELECT * FROM ed_izmer"_s), before);

    const ImportOutcome imported = ImportRows(env.session(), W::Units, set, sheet.rows, 0);
    EXPECT_TRUE(imported.written);
    EXPECT_EQ(reasons(imported), expected);
    EXPECT_EQ(count(u"SELECT * FROM ed_izmer WHERE ename IN ('ложка', 'Ложка')"_s), 2);
    EXPECT_EQ(count(u"SELECT * FROM ed_izmer WHERE ename = 'ложка' AND koef = 15"_s), 1);
}

TEST_F(RowImportTest, NamesWithQuotesAreLookedUpSafely)
{
    const ImportColumnSet set = ImportColumnsFor(env.session(), W::PhysiologicalNorms);
    WorkbookRow row;
    row.sheetRow = 2;
    row.texts = QStringList(10, u"1"_s);
    row.texts[0] = u"x\") OR 1=1 OR (\"1"_s;
    const ImportOutcome outcome = CheckImportRows(env.session(), W::PhysiologicalNorms, set, { row });
    EXPECT_TRUE(outcome.passed.isEmpty());
    ASSERT_EQ(outcome.refused.size(), 1);
    EXPECT_TRUE(outcome.refused.at(0).reason.contains(u"нет в справочнике"_s));
}

} // namespace

namespace {

TEST(RowImportFiles, AFileThatIsNoWorkbookIsRefusedWithItsReason)
{
    TestEnvironment env;
    for (const QString& name : { u"остатки.xls"_s, u"остатки.xlsx"_s }) {
        const QString path = env.file(name);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a workbook");
        file.close();
        QString error;
        EXPECT_FALSE(ReadImportWorkbook(path, &error)) << name.toStdString();
        EXPECT_TRUE(error.contains(name)) << error.toStdString();
    }
}

} // namespace

namespace {

// Binary workbooks (.xls) as a spreadsheet program writes them: real number and date cells, through
// the reader of the import window.
struct XlsImportTest : RowImportTest {
    std::unique_ptr<sheets::Workbook> xls(const QString& name)
    {
        QString error;
        auto book = ReadImportWorkbook(QStringLiteral(EDOKRON_TEST_DATA_DIR "/") + name, &error);
        EXPECT_TRUE(book) << error.toStdString();
        return book;
    }
};

TEST_F(XlsImportTest, AnOpeningStockListWritesItsGoodRowsAndExplainsTheOthers)
{
    const ImportColumnSet set = ImportColumnsFor(env.session(), W::StockLots);
    ASSERT_EQ(set.columns.at(3).caption, u"Цена, руб."_s);
    const auto book = xls(u"остатки.xls"_s);
    ASSERT_TRUE(book);
    const ImportSheet sheet = ReadImportSheet(env.session(), *book, W::StockLots, set);
    ASSERT_TRUE(sheet.refusal.isEmpty()) << sheet.refusal.toStdString();
    ASSERT_EQ(sheet.rows.size(), 4);
    const qint64 before = count(u"SELECT * FROM storage"_s);
    const ImportOutcome outcome = ImportRows(env.session(), W::StockLots, set, sheet.rows, d.store);
    EXPECT_TRUE(outcome.written) << outcome.failure.toStdString();
    EXPECT_EQ(outcome.passed, (QList<int> { 0, 3 }));
    EXPECT_EQ(reasons(outcome),
        (QStringList { u"5: «31.02.2026» не дата (графа «Реализовать до»)"_s,
            u"6: «Ананас» нет в справочнике (графа «Продукт»)"_s }));
    EXPECT_EQ(count(u"SELECT * FROM storage"_s), before + 2);
    auto q = Sql::select(*db,
        u"SELECT quantity, cost, date_realization, rddate FROM storage WHERE IDSS = ? AND id_product = ? "
        u"ORDER BY id DESC LIMIT 1"_s,
        { d.store, d.milk });
    ASSERT_TRUE(q && q->next());
    EXPECT_DOUBLE_EQ(q->value(0).toDouble(), 1234.5);
    EXPECT_DOUBLE_EQ(q->value(1).toDouble(), 0.1);
    EXPECT_EQ(Sql::toDate(q->value(2)), QDate(2027, 1, 15));
    EXPECT_EQ(Sql::toDate(q->value(3)), QDate(2026, 12, 2));
    EXPECT_EQ(
        count(u"SELECT * FROM storage WHERE IDSS = ? AND id_product = ? AND quantity = 0.125"_s, { d.store, d.potato }),
        1);
}

TEST_F(XlsImportTest, UnitsRefuseBadNumbersStoredNamesAndRepeats)
{
    const ImportColumnSet set = ImportColumnsFor(env.session(), W::Units);
    const auto book = xls(u"единицы.xls"_s);
    ASSERT_TRUE(book);
    const ImportSheet sheet = ReadImportSheet(env.session(), *book, W::Units, set);
    ASSERT_EQ(sheet.rows.size(), 5);
    const qint64 before = count(u"SELECT * FROM ed_izmer"_s);
    const ImportOutcome outcome = ImportRows(env.session(), W::Units, set, sheet.rows, 0);
    EXPECT_TRUE(outcome.written) << outcome.failure.toStdString();
    EXPECT_EQ(outcome.passed, (QList<int> { 0, 4 }));
    EXPECT_EQ(reasons(outcome),
        (QStringList { u"3: «много» не число (графа «Коэффициент пересчета в граммы»)"_s,
            u"4: «кг» уже есть в справочнике (графа «Наименование»)"_s,
            u"5: «ложка» повторяет строку 2 (графа «Наименование»)"_s }));
    EXPECT_EQ(count(u"SELECT * FROM ed_izmer"_s), before + 2);
    EXPECT_EQ(count(u"SELECT * FROM ed_izmer WHERE ename = 'чашка' AND koef = 200"_s), 1);
}

} // namespace
