// The import window offscreen: a workbook's rows are listed, the check drops the refused ones with
// their reasons, and OK writes the rest.
#include "reference/ui/frmImport.h"
#include "money/Money.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxWriter.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/LotWorkbook.h"
#include "support/ReferenceData.h"
#include "support/StoredWorkbook.h"
#include "support/TestEnvironment.h"

#include "common/TypedNumbers.h"

#include <QSqlQuery>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// One name in the sheet is already in the reference data and another occurs twice in the sheet, so
// a single check meets both reasons for refusal. The steps build on each other: the load lists
// every data row, the check shortens that list, and OK stores what is left.
TEST(frmImport, CheckDropsRefusedRowsAndOkWritesTheRest)
{
    TestEnvironment env;
    env.createDatabase();
    static_cast<void>(ReferenceData::fill(*env.session().db()));
    sheets::Workbook book;
    sheets::Worksheet& sheet = book.activeSheet();
    // The first entry is the heading, so the entry at index i lands on sheet row i + 1: «Овощи» is
    // on row 3 and the second «Фрукты» on row 5, the numbers the check's message names.
    const QList<QStringList> rows { { u"Наименование"_s }, { u"Фрукты"_s }, { u"Овощи"_s }, { u"Крупы"_s },
        { u"Фрукты"_s } };
    for (int r = 0; r < rows.size(); ++r)
        sheet.setValue(r + 1, 1, rows.at(r).at(0));
    const QString path = env.file(u"группы.xlsx"_s);
    ASSERT_TRUE(sheets::writeXlsx(book, path));

    frmImport window(env.session(), WindowState::ProductGroups, 0);
    ASSERT_TRUE(window.load(path));
    EXPECT_EQ(window.list()->topLevelItemCount(), 4);
    EXPECT_EQ(window.label(), u"Строк: 4. Требуется проверка качества данных. Нажмите кнопку \"Проверка\"."_s);

    // The prompt gathers messages until cleared, and the comparison below is with the whole list,
    // so anything told earlier would break it.
    env.prompt().messages.clear();
    window.CheckIt_Click();
    EXPECT_EQ(window.list()->topLevelItemCount(), 2);
    EXPECT_EQ(window.label(), u"Строк к добавлению: 2"_s);
    EXPECT_EQ(env.prompt().messageTexts(),
        QStringList { u"Не будут добавлены строки листа:\nСтрока 3: «Овощи» уже есть в справочнике (графа "
                      u"«Наименование»)\nСтрока 5: «Фрукты» повторяет строку 2 (графа «Наименование»)"_s });

    env.prompt().messages.clear();
    window.OKButton_Click();
    EXPECT_EQ(env.prompt().messageTexts(), QStringList { u"Импортировано строк: 2."_s });
    EXPECT_EQ(env.prompt().statuses.last(), u"Импорт завершен."_s);
    // A count of 2 also shows that the repeated «Фрукты» was stored once; storing both would give
    // 3.
    EXPECT_EQ(CountRows(env.session().db(), u"SELECT * FROM product_group WHERE pname IN ('Фрукты', 'Крупы')"_s), 2);
}

// The stock lots' import of a workbook holding numbers past the lot card's range and number cells whose
// stored value is no number: the window tells the rows it refused while reading the workbook, with their
// reasons, lists the rest, and tells the rows past the ranges and the count it imported, whether the
// rows are checked first or imported at once; only the valid lots are stored.
TEST(frmImport, TheStockLotsImportTellsEveryRefusedRowAndTheCountItImported)
{
    // Each pass makes its own environment and database, so the lots stored by the first pass
    // cannot count as present in the second.
    for (const bool checkedFirst : { false, true }) {
        SCOPED_TRACE(checkedFirst);
        TestEnvironment env;
        env.createDatabase();
        const ReferenceData d = ReferenceData::fill(*env.session().db());
        // The caption heads the workbook's price column and also goes into the expected messages,
        // so the two agree. Index 3 is the column the messages call 4.
        const QString price = ImportColumnsFor(env.session(), WindowState::StockLots).columns.at(3).caption;
        const QString path = env.file(u"остатки.xlsx"_s);
        // Each pair is a quantity and a price, and the pair at index i is on sheet row i + 2,
        // below the heading. Rows 6 and 7 hold text that is no number, rows 3 to 5 hold numbers
        // that are too large, and row 8 holds a price exactly on the upper limit, which must pass.
        ASSERT_TRUE(WriteLotWorkbook(path, price,
            { { "1", "10" }, { "1E15", "10" }, { "1", "100000000001" }, { "1", "100000000000.01" }, { "5,5", "10" },
                { "2", "0x10" }, { "1", "100000000000" } }));
        // A failed count becomes -1. If both counts failed, the later comparison would be -1
        // against -1 + 2, so the failure cannot pass unnoticed.
        const auto lots = [&] { return CountRows(env.session().db(), u"SELECT * FROM storage"_s).value_or(-1); };
        const qint64 before = lots();

        frmImport window(env.session(), WindowState::StockLots, d.store);
        // Cleared before the load, because the load itself tells the rows it could not read.
        env.prompt().messages.clear();
        ASSERT_TRUE(window.load(path));
        EXPECT_EQ(env.prompt().messageTexts(),
            QStringList { u"Не загружены строки, в числовых ячейках которых записано не число:\n"
                          u"Строка 6: «5,5» в числовой ячейке C6 не число (графа «Количество», столбец 3)\n"
                          u"Строка 7: «0x10» в числовой ячейке D7 не число (графа «"_s
                + price + u"», столбец 4)"_s });
        QStringList listed;
        for (int i = 0; i < window.list()->topLevelItemCount(); ++i)
            listed << window.list()->topLevelItem(i)->text(3) + u" x "_s + window.list()->topLevelItem(i)->text(4);
        // The quantities and prices the number cells store, read whole: the ranges are the check's to hold.
        EXPECT_EQ(listed,
            (QStringList { u"1 x 10"_s, u"1000000000000000 x 10"_s, u"1 x 100000000001"_s, u"1 x 100000000000,01"_s,
                u"1 x 100000000000"_s }));
        // Seven data rows less the two unreadable ones leave five.
        EXPECT_EQ(window.label(), u"Строк: 5. Требуется проверка качества данных. Нажмите кнопку \"Проверка\"."_s);

        // Rows keep their sheet numbers although two others were left out at the load. Row 3 is
        // refused for its sum: 1E15 x 10 is 1E16, far over 100000000000. Rows 4 and 5 are refused
        // for the price alone, the latter by just 0,01.
        const QString pastRanges = u"Строка 3: "_s + MoneyTooLargeText()
            + u"\nСтрока 4: «100000000001»: число вне допустимых пределов (от 0 до 100000000000) (графа «"_s + price
            + u"»)\nСтрока 5: «100000000000,01»: число вне допустимых пределов (от 0 до 100000000000) (графа «"_s
            + price + u"»)"_s;
        // The check takes three of the five rows out of the list, so the later OK has only rows 2
        // and 8 to write.
        if (checkedFirst) {
            env.prompt().messages.clear();
            window.CheckIt_Click();
            EXPECT_EQ(window.list()->topLevelItemCount(), 2);
            EXPECT_EQ(window.label(), u"Строк к добавлению: 2"_s);
            EXPECT_EQ(
                env.prompt().messageTexts(), QStringList { u"Не будут добавлены строки листа:\n"_s + pastRanges });
        }
        env.prompt().messages.clear();
        window.OKButton_Click();
        // The refused rows are told once: by the check if it ran, otherwise by OK in the same
        // message as the count.
        EXPECT_EQ(env.prompt().messageTexts(),
            QStringList { checkedFirst ? u"Импортировано строк: 2."_s
                                       : u"Импортировано строк: 2.\nНе добавлены строки листа:\n"_s + pastRanges });
        EXPECT_EQ(lots(), before + 2);
        // The comparison is strict, so the lot of 1 x 100000000000 on the limit is not counted as
        // a breach.
        EXPECT_EQ(CountRows(env.session().db(),
                      u"SELECT * FROM storage WHERE quantity * cost > 100000000000 OR cost > 100000000000"_s),
            0);
    }
}

// The units' import through the window: a number cell is the number it holds whatever its format shows
// (2.5 shown "3", 0.125 shown "13%"), listed and stored as such; a negative factor shown "5" is refused.
TEST(frmImport, UnitsListAndStoreTheNumbersTheirCellsHoldNotWhatTheyShow)
{
    TestEnvironment env;
    env.createDatabase();
    static_cast<void>(ReferenceData::fill(*env.session().db()));
    const QString koef = u"Коэффициент пересчета в граммы"_s;
    const QString path = env.file(u"единицы.xlsx"_s);
    // A number cell is given as its stored value and then its format. The second section of "0;0"
    // applies to negative numbers and has no minus sign, which is why -5 shows as "5"; 0.0004
    // under "0.000" would show as zero.
    ASSERT_TRUE(WriteStoredWorkbook(path, u"Лист1"_s,
        { { TextCell(u"Наименование"_s), TextCell(koef) }, { TextCell(u"ложка"_s), NumberCell(u"2.5"_s, u"0"_s) },
            { TextCell(u"пачка"_s), NumberCell(u"1234.5"_s, u"#,##0"_s) },
            { TextCell(u"щепоть"_s), NumberCell(u"-5"_s, u"0;0"_s) },
            { TextCell(u"крупинка"_s), NumberCell(u"0.0004"_s, u"0.000"_s) },
            { TextCell(u"доля"_s), NumberCell(u"0.125"_s, u"0%"_s) } }));
    frmImport window(env.session(), WindowState::Units, 0);
    ASSERT_TRUE(window.load(path));
    QStringList listed;
    for (int i = 0; i < window.list()->topLevelItemCount(); ++i)
        listed << window.list()->topLevelItem(i)->text(2);
    // The -5 is still listed here: the load turns away only cells that hold no number, and the
    // rule that a factor be above zero is applied later.
    EXPECT_EQ(listed, (QStringList { u"2,5"_s, u"1234,5"_s, u"-5"_s, u"0,0004"_s, u"0,125"_s }));
    env.prompt().messages.clear();
    // OK is pressed without the check, so it must find the refused row itself: five rows listed,
    // four written.
    window.OKButton_Click();
    EXPECT_EQ(env.prompt().messageTexts(),
        QStringList { u"Импортировано строк: 4.\nНе добавлены строки листа:\nСтрока 4: «-5»: нужно число больше нуля "
                      u"(графа «"_s
            + koef + u"»)"_s });
    QStringList stored;
    // The query also names the refused «щепоть», so storing it would add an entry and fail the
    // comparison. The result of the call can be dropped because a failed query leaves the list
    // empty, which fails too. Ordering by id fixes the sequence that the comparison relies on.
    static_cast<void>(Sql::forEachRow(*env.session().db(),
        u"SELECT ename, koef FROM ed_izmer WHERE ename IN ('ложка', 'пачка', 'щепоть', 'крупинка', 'доля') ORDER BY id"_s,
        {}, [&](const QSqlQuery& q) {
            // The stored double is turned back into text with a decimal comma, the form the window
            // lists, so 0.125 reads "0,125" in both places.
            stored << q.value(0).toString() + u" "_s + TypedNumbers::regionalText(q.value(1).toDouble());
        }));
    EXPECT_EQ(stored, (QStringList { u"ложка 2,5"_s, u"пачка 1234,5"_s, u"крупинка 0,0004"_s, u"доля 0,125"_s }));
}

} // namespace
