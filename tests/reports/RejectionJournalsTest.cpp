// The rejection journals: the dishes of the period's day menus, and the lots received in the period with
// their maker, dates, documents and the day they were used up.
#include "reports/RejectionJournals.h"
#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/PrintedScale.h"
#include "support/ReferenceData.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>
#include <iostream>

namespace {

// The tests reckon their dates as offsets from this day, so Day.addDays(2) is 5 March. The
// expected texts, such as "03.03.2026 07:45", and the literal shelf-life dates are written out and
// do not move with it: whoever changes the day must change them too.
const QDate Day(2026, 3, 3);

// Adds to the store fixture's receipts and lots the columns the journals print. Both helpers
// update a row that already exists, so the receipt or the lot is made first and found again by its
// id.
class RejectionJournals : public ::testing::Test, public StoreFixture {
protected:
    // Without a supplier the default QVariant is invalid and is bound as NULL. The time is stored
    // as a date and time on 1899-12-30, of which the journal must show only "07:45".
    qint64 receiptOf(const QDate& date, bool posted, const QVariant& supplier = {})
    {
        const qint64 r = receipt(date, posted);
        EXPECT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE receipt SET id_supplier = ?, rtime = ? WHERE id = ?"),
            { supplier, QStringLiteral("1899-12-30 07:45:00"), r }));
        return r;
    }
    // A temperature of 0 is stored as it is, but ReceivedLots must give it back as no temperature,
    // which the milk lot checks.
    void describe(qint64 lotId, const char* maker, const QDate& made, const char* document, double temperature)
    {
        EXPECT_TRUE(Sql::execute(*db,
            QStringLiteral("UPDATE storage SET izg = ?, date_izg = ?, nom_sert = ?, tempHr = ? WHERE id = ?"),
            { QString::fromUtf8(maker), Sql::dateValue(made), QString::fromUtf8(document), temperature, lotId }));
    }
};

// One lot is used up and one is left over, among lots that must stay out, so that an extra row, a
// missing row and a wrong day of using up each fail an assertion.
TEST_F(RejectionJournals, ThePerishableJournalListsExactlyThePeriodsReceivedLots)
{
    const qint64 farm
        = InsertRow(*db, QStringLiteral("supplier"), { { QStringLiteral("sname"), QStringLiteral("Ферма") } });
    const qint64 posted = receiptOf(Day, true, farm);
    const qint64 potatoLot = lot(potato, 10, QDate(2026, 3, 20), posted, 30);
    describe(potatoLot, "Агрофирма", QDate(2026, 3, 1), "Декларация 1", 4);
    const qint64 milkLot = lot(milk, 2, QDate(2026, 3, 6), posted, 60);
    describe(milkLot, "Молокозавод", QDate(2026, 3, 2), "Сертификат 7", 0);
    // Not received in the period: a draft, a later receipt, an opening lot.
    lot(egg, 30, {}, receiptOf(Day, false));
    // Posted like the first receipt, but on 13 March, past the period's end on 4 March, so only
    // its date keeps it out.
    lot(egg, 30, {}, receiptOf(Day.addDays(10), true));
    // Its date lies in the period but it belongs to no receipt (0), so a selection by the lot's
    // date alone would wrongly list it.
    lot(egg, 30, {}, 0, 10, Day);
    // The milk is used up by two posted issues, the potato only in part; a draft issues nothing.
    const qint64 first = expenseDocument(Day.addDays(1), true);
    // 1.5 of the 2 are gone on 4 March; the 0.5 issued on 5 March brings the rest to zero, and
    // that second day is the one expected as soldOut.
    expenseLine(first, milkLot, 1.5);
    expenseLine(first, potatoLot, 4);
    expenseLine(expenseDocument(Day.addDays(2), true), milkLot, 0.5);
    // The posted issue took 4 of the 10, and this draft would take exactly the other 6. If drafts
    // counted, the potato would show as used up on 6 March instead of having no date.
    expenseLine(expenseDocument(Day.addDays(3), false), potatoLot, 6);

    // The period chooses the receipts, while the last date limits the issues looked at: the milk's
    // end on 5 March is found although the period closes on the 4th.
    const auto rows = reports::ReceivedLots(*db, Day.addDays(-1), Day.addDays(1), QDate(2026, 3, 10));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 2u);
    const reports::ReceivedLotRow& p = rows->at(0);
    EXPECT_EQ(p.lot, potatoLot);
    EXPECT_EQ(p.received, Day);
    EXPECT_EQ(p.time, QStringLiteral("07:45"));
    EXPECT_EQ(p.product, QStringLiteral("Картофель"));
    EXPECT_EQ(p.maker, QStringLiteral("Агрофирма"));
    EXPECT_EQ(p.made, QDate(2026, 3, 1));
    EXPECT_EQ(p.supplier, QStringLiteral("Ферма"));
    EXPECT_DOUBLE_EQ(p.quantity, 10);
    EXPECT_EQ(p.unit, QStringLiteral("кг"));
    EXPECT_EQ(p.document, QStringLiteral("Декларация 1"));
    EXPECT_EQ(p.temperature, 4.0);
    EXPECT_EQ(p.saleBy, QDate(2026, 3, 20));
    EXPECT_FALSE(p.soldOut.isValid());
    const reports::ReceivedLotRow& m = rows->at(1);
    EXPECT_EQ(m.lot, milkLot);
    EXPECT_EQ(m.document, QStringLiteral("Сертификат 7"));
    EXPECT_FALSE(m.temperature);
    EXPECT_EQ(m.soldOut, Day.addDays(2));
    // Before the second issue the milk was not used up.
    const auto earlier = reports::ReceivedLots(*db, Day, Day, Day.addDays(1));
    ASSERT_TRUE(earlier);
    // Looked at as of 4 March, only 1.5 of the milk's 2 had been issued. Index 1 is the milk, as
    // the rows come in the same order as above.
    EXPECT_FALSE(earlier->at(1).soldOut.isValid());

    const QString path = reports::PrintPerishableJournal(env.session(), Day, Day);
    ASSERT_FALSE(path.isEmpty());
    const auto book = sheets::readXlsx(path);
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->sheet(0);
    int row = 1;
    // The table's first row is searched for by the product's name, so the heading may grow or
    // shrink. The limit of 40 ends the loop when the name is absent, and the checks below then
    // fail.
    while (row < 40 && sheet.text(row, 2) != QStringLiteral("Картофель"))
        ++row;
    EXPECT_EQ(sheet.text(row, 1), QStringLiteral("03.03.2026 07:45"));
    EXPECT_EQ(sheet.text(row, 5), QStringLiteral("Агрофирма"));
    EXPECT_EQ(sheet.text(row, 9), QStringLiteral("Декларация 1"));
    EXPECT_EQ(sheet.text(row + 1, 2), QStringLiteral("Молоко"));
    // An empty product cell after the milk shows that no third lot got onto the paper either.
    EXPECT_TRUE(sheet.text(row + 2, 2).isEmpty());
}

// Each of the four lots ends differently: by a write-off after an issue, by an issue after a
// write-off, by a write-off alone, and not at all. A note is expected only where a write-off took
// the last of the lot.
TEST_F(RejectionJournals, AWriteOffThatEndsALotIsShownInTheLastColumn)
{
    const qint64 posted = receiptOf(Day, true);
    // Makes a write-off document of one line. Its comment is the same "Акт" each time, so a note
    // that ends with "Акт" shows that the line's own reason was empty and the document's comment
    // was used.
    const auto writeOff = [&](const QDate& date, qint64 lotId, double quantity, const char* why) {
        const qint64 document = InsertRow(*db, QStringLiteral("spisanie"),
            { { QStringLiteral("wdate"), Sql::dateValue(date) }, { QStringLiteral("status"), -1 },
                { QStringLiteral("comment"), QStringLiteral("Акт") } });
        InsertRow(*db, QStringLiteral("spisanie_point"),
            { { QStringLiteral("id_spisanie"), document }, { QStringLiteral("id_storage"), lotId },
                { QStringLiteral("quantity"), quantity }, { QStringLiteral("why"), QString::fromUtf8(why) } });
    };
    // Milk: 1.5 issued on the 4th, the last 0.5 written off expired on the 6th.
    const qint64 milkLot = lot(milk, 2, QDate(2026, 3, 6), posted, 60);
    expenseLine(expenseDocument(Day.addDays(1), true), milkLot, 1.5);
    writeOff(Day.addDays(3), milkLot, 0.5, "Истек срок годности");
    // Potato: 1 kg written off spoiled on the 4th, then the rest issued on the 5th: the issue ends it.
    const qint64 potatoLot = lot(potato, 5, QDate(2026, 3, 20), posted, 30);
    writeOff(Day.addDays(1), potatoLot, 1, "Порча");
    // 1 written off and 4 issued make up the lot's 5. As the issue comes last, the lot gets its
    // date of 5 March and no note.
    expenseLine(expenseDocument(Day.addDays(2), true), potatoLot, 4);
    // Eggs: written off whole without a reason of the line, then the document's comment says why.
    const qint64 eggLot = lot(egg, 10, QDate(2026, 3, 5), posted, 9);
    writeOff(Day.addDays(2), eggLot, 10, "");
    // Cabbage: partly written off, still in stock.
    const qint64 cabbage = InsertRow(*db, QStringLiteral("products"),
        { { QStringLiteral("pname"), QStringLiteral("Капуста") }, { QStringLiteral("id_ed_izmer"), kg } });
    const qint64 cabbageLot = lot(cabbage, 3, QDate(2026, 3, 20), posted, 20);
    // 2 of the 3 remain, so neither a date nor a note may appear, although a write-off exists.
    writeOff(Day.addDays(1), cabbageLot, 1, "Порча");

    struct Case {
        qint64 lot;
        QDate soldOut;
        QString note;
    };
    // Listed in the order the lots were made, because the rows are compared by index. soldOut is
    // the day of the last issue and not of the write-off: 4 March for the milk, whose rest was
    // written off on the 6th, and no date for the eggs, which were never issued.
    const Case cases[] = {
        { milkLot, Day.addDays(1), QStringLiteral("Списано 06.03.2026: 0,5 кг, Истек срок годности") },
        { potatoLot, Day.addDays(2), QString() },
        { eggLot, QDate(), QStringLiteral("Списано 05.03.2026: 10 шт, Акт") },
        { cabbageLot, QDate(), QString() },
    };
    const auto rows = reports::ReceivedLots(*db, Day, Day, QDate(2026, 3, 10));
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), std::size(cases));
    const QString path = reports::PrintPerishableJournal(env.session(), Day, Day);
    const auto book = sheets::readXlsx(path);
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->sheet(0);
    int firstRow = 1;
    // Finds the line that numbers the columns, whose first cell is "1"; the lots start right below
    // it.
    while (firstRow < 40 && sheet.text(firstRow, 1) != QStringLiteral("1"))
        ++firstRow;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        const reports::ReceivedLotRow& r = rows->at(i);
        SCOPED_TRACE(r.product.toStdString());
        EXPECT_EQ(r.lot, c.lot);
        EXPECT_EQ(r.soldOut, c.soldOut);
        EXPECT_EQ(r.writeOffText(), c.note);
        // The row under the columns' numbers.
        EXPECT_EQ(sheet.text(firstRow + 1 + int(i), 14), c.note);
    }
}

// The day menu already has the fixture's dish at breakfast. The points added here try a second
// meal, a repeated dish and a dish without eaters.
TEST_F(RejectionJournals, TheFinishedDishJournalHasADishARowOncePerDayAndMeal)
{
    ASSERT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE eating SET TIME = ? WHERE id = ?"),
        { QStringLiteral("1899-12-30 08:30:00"), breakfast }));
    const qint64 lunch
        = InsertRow(*db, QStringLiteral("eating"), { { QStringLiteral("ename"), QStringLiteral("Обед") } });
    const qint64 soup
        = InsertRow(*db, QStringLiteral("card_recipes"), { { QStringLiteral("cname"), QStringLiteral("Щи") } });
    const qint64 tea
        = InsertRow(*db, QStringLiteral("card_recipes"), { { QStringLiteral("cname"), QStringLiteral("Чай") } });
    const qint64 menu = dayMenu(Day, 10, 2);
    // Puts a dish into the day menu at a meal, with its count of eaters for the type `kids` only.
    auto point = [&](qint64 card, qint64 meal, qint64 eaters) {
        const qint64 p = InsertRow(*db, QStringLiteral("day_menu_point"),
            { { QStringLiteral("id_card_recipe"), card }, { QStringLiteral("id_day_menu"), menu },
                { QStringLiteral("id_eating"), meal } });
        InsertRow(*db, QStringLiteral("quantity_eating"),
            { { QStringLiteral("id_day_menu_point"), p }, { QStringLiteral("id_type_eating"), kids },
                { QStringLiteral("quantity"), eaters } });
    };
    point(soup, lunch, 10);
    point(dish, breakfast, 3); // the same dish again at breakfast: one row
    point(tea, lunch, 0); // nobody eats it
    dayMenu(Day.addDays(1), 5, 0);
    dayMenu(Day.addDays(5), 5, 0); // after the period

    const auto rows = reports::FinishedDishes(*db, Day, Day.addDays(1));
    ASSERT_TRUE(rows);
    // The mashed potato and the soup on 3 March, and the mashed potato again on the 4th. Without
    // joining the repeat there would be four rows, and with the tea one more.
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ(rows->at(0).date, Day);
    EXPECT_EQ(rows->at(0).dish, QStringLiteral("Пюре"));
    EXPECT_EQ(rows->at(0).mealTime, QStringLiteral("08:30"));
    EXPECT_EQ(rows->at(1).dish, QStringLiteral("Щи"));
    EXPECT_EQ(rows->at(1).meal, QStringLiteral("Обед"));
    // Only breakfast was given a time. Lunch has none, so its printed row names the meal after the
    // date instead, as checked below.
    EXPECT_TRUE(rows->at(1).mealTime.isEmpty());
    EXPECT_EQ(rows->at(2).date, Day.addDays(1));

    const QString path = reports::PrintFinishedDishJournal(env.session(), Day, Day);
    ASSERT_FALSE(path.isEmpty());
    const auto book = sheets::readXlsx(path);
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->sheet(0);
    int row = 1;
    while (row < 40 && sheet.text(row, 3) != QStringLiteral("Пюре"))
        ++row;
    EXPECT_EQ(sheet.text(row, 1), QStringLiteral("03.03.2026 08:30"));
    EXPECT_EQ(sheet.text(row + 1, 1), QStringLiteral("03.03.2026, Обед"));
    EXPECT_EQ(sheet.text(row + 1, 3), QStringLiteral("Щи"));
}

// With no receipts and no day menus, each journal must return an empty path and tell the user why.
// The messages are checked in the order of the two calls.
TEST_F(RejectionJournals, EmptyPeriodsSaySoAndSaveNothing)
{
    EXPECT_TRUE(reports::PrintPerishableJournal(env.session(), Day, Day).isEmpty());
    EXPECT_TRUE(reports::PrintFinishedDishJournal(env.session(), Day, Day).isEmpty());
    ASSERT_EQ(env.prompt().messages.size(), 2);
    EXPECT_EQ(env.prompt().messages.at(0).text,
        QStringLiteral("За период с 03.03.2026 по 03.03.2026 не поступало продуктов."));
    EXPECT_EQ(env.prompt().messages.at(1).text,
        QStringLiteral("За период с 03.03.2026 по 03.03.2026 нет блюд в меню на день."));
}

// Both journals as LibreOffice prints them with the fonts the setup installs: at three quarters of their
// size or more on A4.
TEST_F(RejectionJournals, BothJournalsReadOnA4AsLibreOfficePrintsThem)
{
    const qint64 farm
        = InsertRow(*db, QStringLiteral("supplier"), { { QStringLiteral("sname"), QStringLiteral("Ферма") } });
    const qint64 receipt = receiptOf(Day, true, farm);
    // Twelve lots with a longer maker and document fill the wide journal's columns with text that
    // has to wrap or shrink, which a row or two of short words would not test.
    for (int i = 0; i < 12; ++i) {
        const qint64 received = lot(i % 2 == 0 ? potato : milk, 10 + i, QDate(2026, 3, 20), receipt, 30);
        describe(received, "Агрофирма Заречье", QDate(2026, 3, 1), "Декларация о соответствии 1", 4);
    }
    dayMenu(Day, 10, 2);
    // Elements in braces are evaluated from left to right, so path 0 is the perishable journal and
    // path 1 the finished dishes. Both are asserted before the scale is measured, as an empty path
    // means no journal was saved.
    const QStringList paths { reports::PrintPerishableJournal(env.session(), Day, Day),
        reports::PrintFinishedDishJournal(env.session(), Day, Day) };
    ASSERT_FALSE(paths.at(0).isEmpty());
    ASSERT_FALSE(paths.at(1).isEmpty());
    ExpectReadableOnA4(paths);
}

} // namespace
