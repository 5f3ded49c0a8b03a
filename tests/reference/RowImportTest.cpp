/*
 * Checks the import of reference lists and stock lots from workbook files into the database. A
 * test asks for the column set of a window, gets a workbook by building one, reading one or both,
 * and turns its sheet into rows of texts. Those rows are then checked or imported against that
 * same set. The outcome is compared by passed row indexes and refusal reasons, and the tables are
 * queried to see what was stored. The database, its session and the ids in d come from the base
 * fixture, so expected counts depend on what that fixture has put there. Further tests cover the
 * refusal summary, real .xls files, damaged files and the open database offered as a workbook.
 */
#include "reference/RowImport.h"
#include "ReferenceDbTest.h"
#include "recordcard/CardLoader.h"
#include "reference/ReferenceList.h"
#include "sheets/SheetTypes.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsReader.h"
#include "sheets/XlsxReader.h"
#include "sheets/XlsxWriter.h"
#include "sql/DatabaseHold.h"
#include "support/SecondCopy.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

using W = WindowState;

// The workbooks pass through a real .xlsx file, so the tests see cells as the reader returns them
// and not as they were set in memory.
struct RowImportTest : ReferenceDbTest {
    // Writes the rows (the first being the header) to a workbook file, from row `top`, and reads it back.
    std::unique_ptr<sheets::Workbook> workbook(const QString& sheetName, const QList<QVariantList>& rows, int top = 1)
    {
        sheets::Workbook book;
        // The name is changed only when it differs from the one the new book already has, so a
        // test may ask for the default name without a rename onto itself.
        if (sheetName != book.activeSheet().name()) {
            EXPECT_TRUE(book.renameSheet(book.activeSheet().name(), sheetName));
        }
        // With top at 1 the first header cell overwrites this title. With top at 3 the title stays
        // in row 1 and row 2 is empty, so the import has to find the header further down.
        book.activeSheet().setValue(1, 1, u"Остатки на начало работы"_s);
        // Sheet cells count from 1 and the lists from 0. With top at 1 the header is in row 1 and
        // rows.at(1) in sheet row 2, which is the number a refusal of that row quotes.
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows.at(r).size(); ++c)
                book.activeSheet().setValue(top + r, c + 1, rows.at(r).at(c));
        // Each call writes to the same path, so a test that calls this in a loop replaces the file
        // of the turn before.
        const QString path = env.file(u"импорт.xlsx"_s);
        EXPECT_TRUE(sheets::writeXlsx(book, path));
        return sheets::readXlsx(path);
    }

    QStringList reasons(const ImportOutcome& outcome)
    {
        // Each refusal becomes "sheet row: reason" in the order of the outcome, so comparing lists
        // checks the order as well as the wording. The reason is filled in last, so a percent sign
        // inside it cannot be taken for a placeholder.
        QStringList list;
        for (const RowRefusal& r : outcome.refused)
            list << u"%1: %2"_s.arg(r.sheetRow).arg(r.reason);
        return list;
    }
};

TEST_F(RowImportTest, StockLotsKeepFullPrecisionAndEveryRefusalSaysWhy)
{
    // The positions in the set are relied on below: 2 is the quantity, 3 the price, 4 the sell-by
    // date and 5 the delivery date. The price caption is taken from the set, so the header matches
    // whatever the session gives.
    const ImportColumnSet set = ImportColumnsFor(env.session(), W::StockLots);
    const QString price = set.columns.at(3).caption;
    // The header goes to row 3, so the five data rows are sheet rows 4 to 8. Just the first is
    // good: row 5 has a day that does not exist, row 6 an unknown product, and rows 7 and 8 a year
    // outside the limits, one in each date column.
    const auto book = workbook(u"По приходам"_s,
        {
            { u"Продукт"_s, u"Ед.изм."_s, u"Количество"_s, price, u"Реализовать до"_s, u"Дата поставки"_s },
            { u"картофель"_s, u"кг"_s, u"0,125"_s, 10.375, u"31.12.2026"_s, u"01.12.2026"_s },
            { u"Морковь"_s, u"кг"_s, u"1 234,5"_s, u"7"_s, u"31.02.2026"_s, u"01.12.2026"_s },
            { u"Ананас"_s, u"кг"_s, u"1"_s, u"1"_s, u"31.12.2026"_s, u"01.12.2026"_s },
            // Dates outside the years the program takes.
            { u"Морковь"_s, u"кг"_s, u"1"_s, u"1"_s, u"31.12.9999"_s, u"01.12.2026"_s },
            { u"Морковь"_s, u"кг"_s, u"1"_s, u"1"_s, u"31.12.2026"_s, u"01.01.0001"_s },
        },
        3);
    ASSERT_TRUE(book);
    const ImportSheet sheet = ReadImportSheet(env.session(), *book, W::StockLots, set);
    ASSERT_TRUE(sheet.refusal.isEmpty());
    ASSERT_EQ(sheet.rows.size(), 5);
    EXPECT_EQ(sheet.rows.at(0).texts.at(2), u"0,125"_s);
    // A text cell stays as it is typed, for the check to read and to quote.
    EXPECT_EQ(sheet.rows.at(1).texts.at(2), u"1 234,5"_s);

    const qint64 before = count(u"SELECT * FROM storage"_s);
    const ImportOutcome outcome = ImportRows(env.session(), W::StockLots, set, sheet.rows, d.otherStore);
    EXPECT_TRUE(outcome.written) << outcome.failure.toStdString();
    // Passed rows are given by their index in sheet.rows and refused ones by their sheet row:
    // index 0 here is sheet row 4. Mixing the two up would point the user to the wrong line.
    EXPECT_EQ(outcome.passed, QList<int> { 0 });
    EXPECT_EQ(reasons(outcome),
        (QStringList { u"5: «31.02.2026» не дата (графа «Реализовать до»)"_s,
            u"6: «Ананас» нет в справочнике (графа «Продукт»)"_s,
            u"7: «31.12.9999»: дата вне допустимых пределов (с 01.01.1990 по 31.12.2099) (графа «Реализовать до»)"_s,
            u"8: «01.01.0001»: дата вне допустимых пределов (с 01.01.1990 по 31.12.2099) (графа «Дата поставки»)"_s }));
    EXPECT_EQ(count(u"SELECT * FROM storage"_s), before + 1);
    // The highest id is the lot just imported. The product is stored as an id and not as the typed
    // name, and IDSS is the store handed to ImportRows, which is why the test passes otherStore
    // and looks for it here.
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
    // For stock lots a sheet of another name is refused as a whole, through the refusal of the
    // sheet and not row by row. The other windows have no such condition: their tests read sheets
    // named otherwise.
    const ImportColumnSet set = ImportColumnsFor(env.session(), W::StockLots);
    const auto book = workbook(u"Лист1"_s, { { u"Продукт"_s } });
    ASSERT_TRUE(book);
    EXPECT_EQ(ReadImportSheet(env.session(), *book, W::StockLots, set).refusal,
        u"Импорт возможен только со вкладки \"По приходам\"."_s);
}

TEST_F(RowImportTest, UnitsRefuseBadNumbersAndRepeatsOfWhatIsStored)
{
    const ImportColumnSet set = ImportColumnsFor(env.session(), W::Units);
    // The columns stand in another order than in the set, with a foreign one between them, so they
    // have to be matched by caption. Of the names, " ложка " repeats row 2 once its spaces are
    // trimmed, while "Ложка" differs by its capital letter and counts as a new unit.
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
    // The texts follow the order of the set, name first and coefficient second, although the sheet
    // has them the other way round. The foreign column leaves no entry.
    EXPECT_EQ(sheet.rows.at(0).texts, (QStringList { u"ложка"_s, u"15"_s }));

    const QStringList expected { u"3: «много» не число (графа «Коэффициент пересчета в граммы»)"_s,
        u"4: «кг» уже есть в справочнике (графа «Наименование»)"_s,
        u"5: «ложка» повторяет строку 2 (графа «Наименование»)"_s,
        u"7: не заполнено (графа «Коэффициент пересчета в граммы»)"_s };
    const qint64 before = count(u"SELECT * FROM ed_izmer"_s);
    // The check gives the full verdict without writing: the count stays the same and the import
    // below must report the same refusals. Passed indexes 0 and 4 are sheet rows 2 and 6.
    const ImportOutcome checked = CheckImportRows(env.session(), W::Units, set, sheet.rows);
    EXPECT_EQ(checked.passed, (QList<int> { 0, 4 }));
    EXPECT_EQ(reasons(checked), expected);
    EXPECT_EQ(count(u"SELECT * FROM ed_izmer"_s), before);

    // The last argument is the store that stock lots are written to. Units belong to no store, so
    // 0 is passed.
    const ImportOutcome imported = ImportRows(env.session(), W::Units, set, sheet.rows, 0);
    EXPECT_TRUE(imported.written);
    EXPECT_EQ(reasons(imported), expected);
    EXPECT_EQ(count(u"SELECT * FROM ed_izmer WHERE ename IN ('ложка', 'Ложка')"_s), 2);
    // The coefficient 15 shows that the first "ложка" was stored. Had the repeat in row 5 won, it
    // would be 5.
    EXPECT_EQ(count(u"SELECT * FROM ed_izmer WHERE ename = 'ложка' AND koef = 15"_s), 1);
}

TEST_F(RowImportTest, ImportedNumbersFollowTheLotCardsRules)
{
    // Each case becomes one stock row that differs from the others only in quantity and price, so
    // a refusal can come from nothing but those two cells.
    const ImportColumnSet set = ImportColumnsFor(env.session(), W::StockLots);
    const QString price = set.columns.at(3).caption;
    // Quantity, price, and the refusal (empty when the row passes).
    const std::tuple<QVariant, QVariant, QString> cases[] = {
        { u"2"_s, u"0"_s, QString() },
        { u"1\u202F000"_s, 7.5, QString() },
        // A text cell (the apostrophe keeps it one) reads as typed text is read: no exponent, and is
        // refused quoting the cell as it is.
        { u"'1e3"_s, u"1"_s, u"«1e3» не число (графа «Количество»)"_s },
        { u"'1,5e2"_s, u"1"_s, u"«1,5e2» не число (графа «Количество»)"_s },
        { u"'"_s + QString(40, u'1'), u"1"_s,
            u"«"_s + QString(40, u'1') + u"»: число вне допустимых пределов (графа «Количество»)"_s },
        { u"-5"_s, u"1"_s, u"«-5»: нужно число больше нуля (графа «Количество»)"_s },
        { u"0"_s, u"1"_s, u"«0»: нужно число больше нуля (графа «Количество»)"_s },
        { QVariant(), u"1"_s, u"«0»: нужно число больше нуля (графа «Количество»)"_s },
        { u"'1e308"_s, u"1"_s, u"«1e308» не число (графа «Количество»)"_s },
        // A number cell is the number it holds.
        { u"1e3"_s, 7.5, QString() },
        { u"inf"_s, u"1"_s, u"«inf» не число (графа «Количество»)"_s },
        { u"nan"_s, u"1"_s, u"«nan» не число (графа «Количество»)"_s },
        { u"1e308x"_s, u"1"_s, u"«1e308x» не число (графа «Количество»)"_s },
        { u"12 кг"_s, u"1"_s, u"«12 кг» не число (графа «Количество»)"_s },
        { u"2"_s, u"-5"_s, u"«-5»: число не может быть меньше нуля (графа «"_s + price + u"»)"_s },
    };
    QList<QVariantList> rows { { u"Продукт"_s, u"Ед.изм."_s, u"Количество"_s, price, u"Реализовать до"_s,
        u"Дата поставки"_s } };
    QStringList expected;
    // After the append, rows.size() equals the sheet row of the case, because the header takes row
    // 1: the first case makes the size 2 and lies in row 2. The expected refusals get their
    // numbers from it, so cases can be added without renumbering.
    for (const auto& [quantity, cost, refusal] : cases) {
        rows.append({ u"картофель"_s, u"кг"_s, quantity, cost, u"31.12.2026"_s, u"01.12.2026"_s });
        if (!refusal.isEmpty())
            expected << u"%1: %2"_s.arg(rows.size()).arg(refusal);
    }
    const auto book = workbook(u"По приходам"_s, rows);
    ASSERT_TRUE(book);
    const ImportSheet sheet = ReadImportSheet(env.session(), *book, W::StockLots, set);
    ASSERT_EQ(sheet.rows.size(), std::size(cases));
    const qint64 before = count(u"SELECT * FROM storage"_s);
    const ImportOutcome outcome = ImportRows(env.session(), W::StockLots, set, sheet.rows, d.store);
    EXPECT_TRUE(outcome.written) << outcome.failure.toStdString();
    // An empty quantity is refused as "«0»", not as an unfilled cell, unlike the empty coefficient
    // of a unit. A price of 0 passes while a quantity of 0 does not.
    EXPECT_EQ(reasons(outcome), expected);
    // The three passing cases are 2 at price 0, and the quantities "1 000" with a narrow no-break
    // space and 1e3, both at 7.5. The last two must both be stored as 1000, hence the 2 in the
    // next count. A new passing case changes these numbers.
    EXPECT_EQ(count(u"SELECT * FROM storage"_s), before + 3);
    EXPECT_EQ(count(u"SELECT * FROM storage WHERE IDSS = ? AND quantity = 1000 AND cost = 7.5"_s, { d.store }), 2);
    EXPECT_EQ(count(u"SELECT * FROM storage WHERE IDSS = ? AND quantity = 2 AND cost = 0"_s, { d.store }), 1);

    // A unit's coefficient is above zero, as on the card.
    const ImportColumnSet units = ImportColumnsFor(env.session(), W::Units);
    // The row is built by hand, since the check needs no workbook: sheet row 2, then the texts in
    // the order of the set, name and coefficient.
    WorkbookRow unit { 2, { u"щепоть"_s, u"0"_s } };
    EXPECT_EQ(reasons(CheckImportRows(env.session(), W::Units, units, { unit })),
        QStringList { u"2: «0»: нужно число больше нуля (графа «Коэффициент пересчета в граммы»)"_s });
}

TEST_F(RowImportTest, DateCellsGiveTheirDateWhateverTheirFormatShows)
{
    const ImportColumnSet set = ImportColumnsFor(env.session(), W::StockLots);
    sheets::Workbook book;
    ASSERT_TRUE(book.renameSheet(book.activeSheet().name(), u"По приходам"_s));
    sheets::Worksheet& s = book.activeSheet();
    const QStringList header { u"Продукт"_s, u"Ед.изм."_s, u"Количество"_s, set.columns.at(3).caption,
        u"Реализовать до"_s, u"Дата поставки"_s };
    for (int c = 0; c < header.size(); ++c)
        s.setValue(1, c + 1, header.at(c));
    const QString formats[] = { u"[$-419]dd/mm/yyyy"_s, u"[$-409]m/d/yyyy"_s, u"d mmmm yyyy"_s };
    // The three rows share the sell-by date and have delivery dates of 1, 2 and 3 December. Each
    // row has its own number format over both date columns, so the format is what varies between
    // the cells compared below.
    for (int r = 0; r < 3; ++r) {
        s.setValue(r + 2, 1, u"Морковь"_s);
        s.setValue(r + 2, 2, u"кг"_s);
        s.setValue(r + 2, 3, 1.0 + r);
        s.setValue(r + 2, 4, 10.0);
        s.setValue(r + 2, 5, QDate(2026, 12, 31));
        s.setValue(r + 2, 6, QDate(2026, 12, 1 + r));
        s.setNumberFormat(sheets::Range { r + 2, 5, r + 2, 6 }, formats[r]);
    }
    const QString path = env.file(u"даты.xlsx"_s);
    ASSERT_TRUE(sheets::writeXlsx(book, path));
    const auto read = sheets::readXlsx(path);
    ASSERT_TRUE(read);
    // These two lines prove that the formats really show the same date differently. Without that,
    // the test would pass even if the import took the displayed text.
    EXPECT_EQ(read->activeSheet().text(2, 5), u"31.12.2026"_s);
    EXPECT_EQ(read->activeSheet().text(3, 5), u"12/31/2026"_s);
    const ImportSheet sheet = ReadImportSheet(env.session(), *read, W::StockLots, set);
    ASSERT_EQ(sheet.rows.size(), 3);
    // Whatever the cell shows, the row text is the date as dd.MM.yyyy. Taken as displayed,
    // "12/31/2026" would have to be read with the month first.
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(sheet.rows.at(r).texts.at(4), u"31.12.2026"_s) << r;
        EXPECT_EQ(sheet.rows.at(r).texts.at(5), QDate(2026, 12, 1 + r).toString(u"dd.MM.yyyy"_s)) << r;
    }
    const ImportOutcome outcome = ImportRows(env.session(), W::StockLots, set, sheet.rows, d.store);
    EXPECT_EQ(outcome.passed, (QList<int> { 0, 1, 2 })) << reasons(outcome).join(u"\n"_s).toStdString();
    // This count is not relative to an earlier one, so it needs a fixture whose store holds no
    // other lot with this sell-by date.
    EXPECT_EQ(count(u"SELECT * FROM storage WHERE IDSS = ? AND date_realization = ?"_s,
                  { d.store, Sql::dateValue(QDate(2026, 12, 31)) }),
        3);
}

// A number in an elapsed-time format ([ss], as an .xls book keeps it: the number and its format) is a
// duration: in a date column it is refused as any other non-date, never taken for an empty cell.
TEST_F(RowImportTest, AnElapsedTimeInADateColumnIsNoDate)
{
    const ImportColumnSet set = ImportColumnsFor(env.session(), W::StockLots);
    sheets::Workbook book;
    ASSERT_TRUE(book.renameSheet(book.activeSheet().name(), u"По приходам"_s));
    sheets::Worksheet& s = book.activeSheet();
    const QStringList header { u"Продукт"_s, u"Ед.изм."_s, u"Количество"_s, set.columns.at(3).caption,
        u"Реализовать до"_s, u"Дата поставки"_s };
    for (int c = 0; c < header.size(); ++c)
        s.setValue(1, c + 1, header.at(c));
    // A sheet keeps time as a fraction of a day, so 3600 of 86400 seconds is one hour. Under the
    // format [ss] it shows as 3600, which is the text the refusal quotes.
    const QVariantList cells { u"Морковь"_s, u"кг"_s, 1.0, 10.0, 3600.0 / 86400, QDate(2026, 12, 1) };
    for (int c = 0; c < cells.size(); ++c)
        s.setValue(2, c + 1, cells.at(c));
    s.setNumberFormat(sheets::Range::cell(2, 5), u"[ss]"_s);
    // The book is handed over straight from memory, with no file in between, so the cell keeps
    // exactly the number and format set above.
    const ImportSheet sheet = ReadImportSheet(env.session(), book, W::StockLots, set);
    ASSERT_EQ(sheet.rows.size(), 1);
    const ImportOutcome outcome = CheckImportRows(env.session(), W::StockLots, set, sheet.rows);
    EXPECT_EQ(reasons(outcome), QStringList { u"2: «3600» не дата (графа «Реализовать до»)"_s });
}

TEST_F(RowImportTest, EmptyRowsAndAStrayCellFarAwayMakeNoRows)
{
    const ImportColumnSet set = ImportColumnsFor(env.session(), W::Suppliers);
    sheets::Workbook book;
    // Column 2 has no caption, so the note in row 6 belongs to no column of the set. Of all the
    // rows filled or formatted below, just 2 and 4 hold something under a known caption. Row 4 has
    // a telephone and no name, yet it still counts as a row: judging it is left to the check.
    sheets::Worksheet& s = book.activeSheet();
    s.setValue(1, 1, u"Наименование"_s);
    s.setValue(1, 3, u"Телефон"_s);
    s.setValue(2, 1, u"ООО Овощи"_s);
    s.setValue(4, 3, u"'0123"_s);
    s.setValue(5, 1, u"   "_s); // spaces only
    s.setValue(6, 2, u"заметка в чужой графе"_s);
    s.setBold(sheets::Range { 7, 1, 7, 3 }, true); // formatted but empty
    s.setValue(sheets::MaxRows, sheets::MaxColumns, u"x"_s);
    const QString path = env.file(u"поставщики.xlsx"_s);
    ASSERT_TRUE(sheets::writeXlsx(book, path));
    const auto read = sheets::readXlsx(path);
    ASSERT_TRUE(read);
    // Makes sure that the stray cell survived the file, so the import really faces a sheet of full
    // height. If the writer or reader dropped it, the test would prove nothing about far cells.
    ASSERT_EQ(read->activeSheet().lastRow(), sheets::MaxRows);

    ImportSheet sheet = ReadImportSheet(env.session(), *read, W::Suppliers, set);
    ASSERT_EQ(sheet.rows.size(), 2);
    EXPECT_EQ(sheet.rows.at(0).sheetRow, 2);
    EXPECT_EQ(sheet.rows.at(1).sheetRow, 4);
    // The apostrophe made the cell a text, which keeps the leading zero that a number would lose.
    EXPECT_EQ(sheet.rows.at(1).texts.at(2), u"0123"_s);

    // A stray value in a column of the set is one row, far down as it is.
    read->activeSheet().editCell(sheets::MaxRows, 1)->value = u"ООО Дальний"_s;
    // The same book is read again after the edit, and the earlier rows must come back along with
    // the new one. The row number reported is the real one, not a position among the filled rows.
    sheet = ReadImportSheet(env.session(), *read, W::Suppliers, set);
    ASSERT_EQ(sheet.rows.size(), 3);
    EXPECT_EQ(sheet.rows.at(2).sheetRow, sheets::MaxRows);
}

TEST_F(RowImportTest, NamesWithQuotesAreLookedUpSafely)
{
    const ImportColumnSet set = ImportColumnsFor(env.session(), W::PhysiologicalNorms);
    WorkbookRow row;
    row.sheetRow = 2;
    // Ten texts for the ten columns of the norms. All but the first are valid numbers, which
    // leaves the name of the eater type as the one thing to refuse.
    row.texts = QStringList(10, u"1"_s);
    // If this text were pasted between quotes into a query, its OR 1=1 would match every row and
    // the name would count as found. The refusal "нет в справочнике" shows that it is compared as
    // a plain value.
    row.texts[0] = u"x\") OR 1=1 OR (\"1"_s;
    const ImportOutcome outcome = CheckImportRows(env.session(), W::PhysiologicalNorms, set, { row });
    EXPECT_TRUE(outcome.passed.isEmpty());
    ASSERT_EQ(outcome.refused.size(), 1);
    EXPECT_TRUE(outcome.refused.at(0).reason.contains(u"нет в справочнике"_s));
}

// The switch of an eater type reads every way the program and a person write yes and no, from text and
// number cells alike; anything else is refused with its row and column, never taken for "no".
TEST_F(RowImportTest, AnEaterTypesSwitchReadsYesAndNoAndRefusesAnythingElse)
{
    // Yes is stored as -1 and no as 0, whichever spelling the cell has. A leading apostrophe makes
    // a text cell, so "'-1" tests a text and -1.0 a number. Near misses such as 2, -1.5 or "1,0"
    // are refused and not rounded or reduced to yes.
    const struct {
        QVariant cell;
        const char16_t* stored; // nullptr: refused
    } cases[] = {
        { u"1"_s, u"-1" },
        { u"-1"_s, u"-1" },
        { u"да"_s, u"-1" },
        { u"Да"_s, u"-1" },
        { u"TRUE"_s, u"-1" },
        { u"true"_s, u"-1" },
        { -1.0, u"-1" },
        { 1.0, u"-1" },
        { true, u"-1" },
        { u"0"_s, u"0" },
        { u"нет"_s, u"0" },
        { u"Нет"_s, u"0" },
        { u"FALSE"_s, u"0" },
        { 0.0, u"0" },
        { false, u"0" },
        { u"Yes"_s, nullptr },
        { u"'1,0"_s, nullptr },
        { u"'1,5"_s, nullptr },
        { u"'-1"_s, u"-1" },
        { u"'0"_s, u"0" },
        { u"abc"_s, nullptr },
        { u"2"_s, nullptr },
        { 2.0, nullptr },
        { -1.5, nullptr },
        { 100000000001.0, nullptr },
    };
    const int n = static_cast<int>(std::size(cases));
    QList<QVariantList> rows { { u"Наименование"_s, u"Краткое наименование"_s, u"Стоит на довольствии"_s } };
    // The index in both names keeps them unique, so no row is refused as a repeat, and the short
    // name later finds the stored record of its case.
    for (int i = 0; i < n; ++i)
        rows.append({ u"Тип %1"_s.arg(i), u"Т%1"_s.arg(i), cases[i].cell });
    const ImportColumnSet set = ImportColumnsFor(env.session(), W::EaterTypes);
    const auto book = workbook(u"Лист1"_s, rows);
    ASSERT_TRUE(book);
    const ImportSheet sheet = ReadImportSheet(env.session(), *book, W::EaterTypes, set);
    ASSERT_EQ(sheet.rows.size(), n);
    const ImportOutcome outcome = ImportRows(env.session(), W::EaterTypes, set, sheet.rows, 0);
    // The import counts as written although several rows are refused: bad rows are left out and
    // the good ones stored.
    ASSERT_TRUE(outcome.written) << outcome.failure.toStdString();
    QHash<int, QString> refused;
    for (const RowRefusal& r : outcome.refused)
        refused.insert(r.sheetRow, r.reason);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(cases[i].cell.toString().toStdString());
        // Case 0 is in sheet row 2, below the header.
        const int sheetRow = i + 2;
        const LookupResult status
            = LookupValue(db, u"SELECT status FROM type_eating WHERE shname = ?"_s, u"status"_s, { u"Т%1"_s.arg(i) });
        if (cases[i].stored) {
            EXPECT_FALSE(refused.contains(sheetRow)) << refused.value(sheetRow).toStdString();
            EXPECT_EQ(status.text(), QString::fromUtf16(cases[i].stored));
        } else {
            // A refused row must leave no record at all, not one with an empty or a "no" status.
            // The reason is compared by its ending, because it starts with the quoted cell, which
            // differs from case to case.
            EXPECT_TRUE(status.noRow());
            EXPECT_TRUE(refused.value(sheetRow).endsWith(u" не признак (да или нет) (графа «Стоит на довольствии»)"_s))
                << refused.value(sheetRow).toStdString();
        }
    }
    // Every imported type has a menu type, so the book lists it.
    EXPECT_EQ(count(u"SELECT * FROM type_eating WHERE id_type_menu IS NULL OR id_type_menu NOT IN "
                    u"(SELECT id FROM type_menu)"_s),
        0);
}

// A text longer than its column is refused with its row and column, never cut: a unit's name, an eater
// type's names, a dish category's name; a text as long as its column is stored whole.
TEST_F(RowImportTest, ATextLongerThanItsColumnIsRefusedNotCut)
{
    // The letter takes two bytes in UTF-8, so 50 of them are 100 bytes. That a text of 50 is
    // accepted shows that the limits count characters and not bytes.
    const QString x50 = QString(50, u'ж');
    const QString x300 = QString(300, u'ж');
    // Each case lists texts that are too long and one name of exactly 50 characters that must be
    // stored. The limit is 50 for a unit's name and an eater type's short name, and 255 for the
    // other two names, so the refusals quote different limits.
    const struct {
        W code;
        QList<QVariantList> rows;
        QString table;
        QString field;
        QStringList refusals;
    } cases[] = {
        { W::Units,
            { { u"Наименование"_s, u"Коэффициент пересчета в граммы"_s }, { x300, u"5"_s }, { x50 + u"а"_s, u"5"_s },
                { x50, u"5"_s } },
            u"ed_izmer"_s, u"ename"_s,
            { u"2: текст длиннее 50 знаков (300) (графа «Наименование»)"_s,
                u"3: текст длиннее 50 знаков (51) (графа «Наименование»)"_s } },
        { W::DishCategories, { { u"Наименование"_s }, { x300 }, { x50 } }, u"type_meal"_s, u"tname"_s,
            { u"2: текст длиннее 255 знаков (300) (графа «Наименование»)"_s } },
        { W::EaterTypes,
            { { u"Наименование"_s, u"Краткое наименование"_s, u"Стоит на довольствии"_s }, { x300, u"Н1"_s, u"да"_s },
                { u"Новые"_s, x300, u"да"_s }, { x50, u"Н2"_s, u"да"_s } },
            u"type_eating"_s, u"ename"_s,
            { u"2: текст длиннее 255 знаков (300) (графа «Наименование»)"_s,
                u"3: текст длиннее 50 знаков (300) (графа «Краткое наименование»)"_s } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table.toStdString());
        const ImportColumnSet set = ImportColumnsFor(env.session(), c.code);
        const auto book = workbook(u"Лист1"_s, c.rows);
        ASSERT_TRUE(book);
        const ImportSheet sheet = ReadImportSheet(env.session(), *book, c.code, set);
        const ImportOutcome outcome = ImportRows(env.session(), c.code, set, sheet.rows, 0);
        EXPECT_TRUE(outcome.written);
        EXPECT_EQ(reasons(outcome), c.refusals);
        // These two counts together catch a cut text. One cut to 255 characters would be longer
        // than 50. One cut to 50 would equal x50, because the long names begin with the same
        // letter repeated, and would make the second count more than 1.
        EXPECT_EQ(count(u"SELECT * FROM "_s + c.table + u" WHERE length("_s + c.field + u") > 50"_s), 0);
        EXPECT_EQ(count(u"SELECT * FROM "_s + c.table + u" WHERE "_s + c.field + u" = ?"_s, { x50 }), 1);
    }
}

// Imported physiological norms bring their vitamins and minerals where the norm's card, its list and the
// analyses read them (FNORMS_VIT), as a norm written on its card does.
TEST_F(RowImportTest, ImportedNormsShowTheirVitaminsInTheListAndTheCard)
{
    const ImportColumnSet set = ImportColumnsFor(env.session(), W::PhysiologicalNorms);
    const auto book = workbook(u"Лист1"_s,
        { { u"Тип довольствующихся"_s, u"Жиры, г"_s, u"Белки, г"_s, u"Углеводы, г"_s, u"Калорийность, г"_s, u"B1, мг"_s,
              u"B2, мг"_s, u"C, мг"_s, u"Ca, мг"_s, u"Fe, мг"_s },
            { u"Сотр"_s, u"70"_s, u"80"_s, u"300"_s, u"2400"_s, u"1,2"_s, u"1,5"_s, u"60,5"_s, u"800"_s, u"12"_s } });
    ASSERT_TRUE(book);
    const ImportSheet sheet = ReadImportSheet(env.session(), *book, W::PhysiologicalNorms, set);
    const ImportOutcome outcome = ImportRows(env.session(), W::PhysiologicalNorms, set, sheet.rows, 0);
    ASSERT_TRUE(outcome.written) << outcome.failure.toStdString();
    ASSERT_EQ(outcome.passed.size(), 1) << RefusalText(outcome.refused).toStdString();
    // The norm is looked up by the id of the staff type, so this also checks that the name "Сотр"
    // was turned into the right id. The ASSERT stops the test here if there is none, since
    // everything below needs idf.
    const qint64 idf
        = LookupValue(db, u"SELECT IDF FROM FNORMS WHERE id_type_eating = ?"_s, u"IDF"_s, { d.staff }).id();
    ASSERT_GT(idf, 0);
    // The book holds C and Fe of the five: each gets its row; the others have none to go to.
    EXPECT_EQ(count(u"SELECT * FROM fnorms_vit WHERE idf = ?"_s, { idf }), 2);
    EXPECT_FLOAT_EQ(
        LookupValue(db, u"SELECT kol FROM fnorms_vit WHERE idf = ? AND id_vitamin = ?"_s, u"kol"_s, { idf, d.iron })
            .value()
            .toFloat(),
        12.0f);

    ReferenceList list(env.session(), W::PhysiologicalNorms);
    ASSERT_TRUE(list.refresh());
    // The column is found by its field name, and its place in the layout is then used as the
    // column of the model, so the two must keep the same order. The -1 together with the ASSERT
    // keeps a missing column from being used as an index.
    int vitaminC = -1;
    for (int c = 0; c < list.layout().main.columns.size(); ++c)
        if (list.layout().main.columns[c].field == u"$C"_s)
            vitaminC = c;
    ASSERT_GE(vitaminC, 0);
    // The row is recognised by the type name in the first column. If no row matches, the text
    // stays empty and the comparison fails.
    QString shown;
    for (int r = 0; r < list.mainModel().rowCount(); ++r)
        if (list.mainModel().index(r, 0).data().toString() == u"Сотр"_s)
            shown = list.mainModel().index(r, vitaminC).data().toString();
    EXPECT_EQ(shown, u"60,5"_s);

    // The card is loaded from the database by id, apart from the list, and has its value under the
    // same name "$C". Both must show the stored 60.5 with a decimal comma.
    CardRequest request;
    request.CurrentWindowState = W::PhysiologicalNorms;
    request.RecordId = idf;
    CardModel card;
    ASSERT_EQ(LoadCard(env.session(), request, card), CardLoadStatus::Loaded);
    QString onCard;
    for (const CardField& f : card.fields)
        if (f.d.name == u"$C"_s)
            onCard = f.value.toString();
    EXPECT_EQ(onCard, u"60,5"_s);
}

} // namespace

namespace {

TEST(RowImportFiles, ManyRefusalsAreCountedPastTheFirstTwenty)
{
    QList<RowRefusal> refused;
    // Refusal i stands for sheet row i + 2, so the twentieth, with i = 19, is row 21. Of the 25,
    // the first 20 get a line each and the closing line counts the other 5.
    for (int i = 0; i < 25; ++i)
        refused.append({ i, i + 2, u"не заполнено"_s });
    const QStringList lines = RefusalText(refused).split(u'\n');
    ASSERT_EQ(lines.size(), RefusalLines + 1);
    EXPECT_EQ(lines.first(), u"Строка 2: не заполнено"_s);
    EXPECT_EQ(lines.at(RefusalLines - 1), u"Строка 21: не заполнено"_s);
    EXPECT_EQ(lines.last(), u"… и ещё 5"_s);
    // With exactly as many refusals as there are lines, the closing line must be absent and not
    // say that 0 more follow.
    EXPECT_EQ(RefusalText(refused.mid(0, RefusalLines)).split(u'\n').size(), RefusalLines);
}

TEST(RowImportFiles, AFileThatIsNoWorkbookIsRefusedWithItsReason)
{
    TestEnvironment env;
    // The same plain text is tried under both extensions, so each format has to turn it down. The
    // reason must name the file, since it is all the user is told.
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
    // Opens a book of the test data folder. A failed read is reported here with its reason, but
    // the null pointer is still returned, so the caller has to ASSERT before using it.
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
    // A ready-made file cannot take its caption from the set as the books built in the other tests
    // do. Pinning the caption first makes a change of it fail here, and not later as a puzzling
    // mismatch of rows.
    ASSERT_EQ(set.columns.at(3).caption, u"Цена, руб."_s);
    const auto book = xls(u"остатки.xls"_s);
    ASSERT_TRUE(book);
    const ImportSheet sheet = ReadImportSheet(env.session(), *book, W::StockLots, set);
    ASSERT_TRUE(sheet.refusal.isEmpty()) << sheet.refusal.toStdString();
    ASSERT_EQ(sheet.rows.size(), 4);
    const qint64 before = count(u"SELECT * FROM storage"_s);
    const ImportOutcome outcome = ImportRows(env.session(), W::StockLots, set, sheet.rows, d.store);
    EXPECT_TRUE(outcome.written) << outcome.failure.toStdString();
    // Indexes 0 and 3 are sheet rows 4 and 7, on either side of the refused rows 5 and 6, so a bad
    // row does not stop the ones after it.
    EXPECT_EQ(outcome.passed, (QList<int> { 0, 3 }));
    EXPECT_EQ(reasons(outcome),
        (QStringList { u"5: «31.02.2026» не дата (графа «Реализовать до»)"_s,
            u"6: «Ананас» нет в справочнике (графа «Продукт»)"_s }));
    EXPECT_EQ(count(u"SELECT * FROM storage"_s), before + 2);
    // The milk lot is looked up by store and product, newest first. The sell-by date is in
    // date_realization and the delivery date in rddate; reading both shows that they are not
    // swapped.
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

TEST_F(XlsImportTest, TheProgramsOwnReadingReadsBooksOfAnotherWriterAndSurvivesDamage)
{
    const QString path = QStringLiteral(EDOKRON_TEST_DATA_DIR "/остатки.xls");
    QString error;
    const auto book = sheets::readXls(path, &error);
    ASSERT_TRUE(book) << error.toStdString();
    ASSERT_EQ(book->sheetCount(), 1);
    const sheets::Worksheet& s = book->sheet(0);
    EXPECT_EQ(s.name(), u"По приходам"_s);
    EXPECT_EQ(s.text(1, 1), u"Остатки на начало работы"_s);
    // Number and date cells must come back typed, as a double and a QDate. The impossible
    // 31.02.2026 can exist just as text, which is why it is read through text().
    EXPECT_EQ(s.value(4, 3), QVariant(0.125));
    EXPECT_EQ(s.value(4, 5), QVariant(QDate(2026, 12, 31)));
    EXPECT_EQ(s.text(5, 5), u"31.02.2026"_s);

    // Cut or garbled anywhere, the file is read or refused with a reason, never more.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QString damaged = env.file(u"битая.xls"_s);
    // Steps of 97 bytes spread the damage over the whole file without trying each offset. Every
    // offset is tried twice: once cut to that length, which at 0 gives an empty file, and once
    // with a single byte changed. The XOR with a nonzero value ensures that the byte really
    // differs.
    for (qsizetype at = 0; at < bytes.size(); at += 97) {
        for (const bool cut : { true, false }) {
            QByteArray broken = bytes;
            if (cut)
                broken.truncate(at);
            else
                broken[at] = static_cast<char>(broken[at] ^ 0x5A);
            QFile out(damaged);
            // The same file is rewritten on each turn and emptied on opening. Otherwise a cut copy
            // would keep the tail of the longer one before it.
            ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(broken);
            out.close();
            // Cleared on each turn, so that a reason left from an earlier one cannot pass for the
            // reason of this failure. A damaged book that can still be read is accepted too: what
            // is checked is that a failure gives a reason beginning with the file name.
            error.clear();
            if (!sheets::readXls(damaged, &error)) {
                EXPECT_TRUE(error.startsWith(u"битая.xls: "_s)) << at << " " << error.toStdString();
            }
        }
    }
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
    // Indexes 0 and 4 are sheet rows 2 and 6. The three between fail for different causes: a text
    // for a number, a name already in the table, and a name repeated within the file itself.
    EXPECT_EQ(outcome.passed, (QList<int> { 0, 4 }));
    EXPECT_EQ(reasons(outcome),
        (QStringList { u"3: «много» не число (графа «Коэффициент пересчета в граммы»)"_s,
            u"4: «кг» уже есть в справочнике (графа «Наименование»)"_s,
            u"5: «ложка» повторяет строку 2 (графа «Наименование»)"_s }));
    EXPECT_EQ(count(u"SELECT * FROM ed_izmer"_s), before + 2);
    EXPECT_EQ(count(u"SELECT * FROM ed_izmer WHERE ename = 'чашка' AND koef = 200"_s), 1);
}

// The chooser offers every file, the open database too, under any name a link gives it: the import
// the window calls refuses it before anything opens the file, so the engine's own locks stand and a
// writer that knows only them is kept out.
TEST_F(RowImportTest, TheOpenDatabaseIsOpenedByNoImportWhateverItsName)
{
    const QString path = db->path();
    ASSERT_TRUE(QDir().mkpath(env.file(u"книги"_s)));
    // Makes another name for the database file, as a hard or a symbolic link, and returns its
    // path. The system calls take bytes, so both paths go through encodeName. The folder must
    // exist by then, hence the mkpath above.
    const auto link = [&](const QString& name, bool hard) {
        const QString made = env.file(u"книги/"_s + name);
        const QByteArray from = QFile::encodeName(path);
        const QByteArray to = QFile::encodeName(made);
        EXPECT_EQ(hard ? ::link(from.constData(), to.constData()) : ::symlink(from.constData(), to.constData()), 0);
        return made;
    };
    // A symbolic link can be followed to its target, but a hard link is an equal name of the same
    // file and no comparison of paths reveals it. The names with .xls, .xlsx, .XLS and no
    // extension show that the refusal does not depend on the format the name suggests.
    const QString names[] = { path, link(u"остатки.xls"_s, true), link(u"остатки.xlsx"_s, true),
        link(u"остатки"_s, true), link(u"ссылка.XLS"_s, false), link(u"ссылка.xlsx"_s, false) };
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        QString error;
        EXPECT_FALSE(ReadImportWorkbook(name, &error));
        // The reason names the file as the user chose it, the link and not the database behind it.
        // An exact match also excludes a refusal by a workbook reader, which could come only after
        // opening the file.
        EXPECT_EQ(error, QFileInfo(name).fileName() + u": "_s + DatabaseHold::heldHereReason());
        // Asked after every attempt, because under POSIX a process loses its record locks on a
        // file once it closes any descriptor of it. An import that merely opened and closed the
        // database could let the second writer in, even though it reported a refusal.
        EXPECT_EQ(SecondCopy::writeThroughTheEngineAlone(path), SecondCopy::Outcome::Refused);
    }
}

} // namespace
