// The detail lists that compute: a dish's card by types of eaters with nested dishes, vitamins and costs
// at the latest delivery prices, and the stock balances and lots, which must agree with LotBalances.
#include "common/Rounding.h"
#include "reference/ReferenceList.h"
#include "reference/ReferenceRowModel.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "store/LotBalances.h"
#include "support/ReferenceData.h"
#include "support/TestEnvironment.h"

#include <QLocale>
#include <QMap>
#include <gtest/gtest.h>

namespace {

// Stands in for the current day, so prices and balances that depend on the date come out the same
// on every run.
const QDate Today(2026, 3, 10);

QString s(const char* t)
{
    return QString::fromUtf8(t);
}

// Gives each test a fresh filled database and a session with a fixed clock. Tests build a
// ReferenceList on that session, set its filter, call refresh() for the main rows and then
// fillDetail() with a main row number; the detail model is read only after that.
class DetailListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The expected texts use the decimal comma. This default is process-wide and stays in
        // force after the test ends.
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        db = &env.createDatabase();
        env.session().clock = [] { return Today; };
        data = ReferenceData::fill(*db);
    }

    // Joins no columns itself: it returns the displayed texts in the order the column numbers are
    // given, so expected rows can leave out columns that are not under test.
    QStringList row(ReferenceRowModel& model, int r, QList<int> columns)
    {
        QStringList result;
        for (int c : columns)
            result << model.index(r, c).data().toString();
        return result;
    }

    TestEnvironment env;
    // Points to the database obtained from env, so it is null until SetUp runs and must not be
    // deleted here.
    Database* db = nullptr;
    ReferenceData data;
};

// Both blocks come from one recipe. The second type's output is 250 against 200, so its amounts
// are 1.25 times the first's: 100 g of potato becomes 125, and 90 g of carrot becomes 112.5.
TEST_F(DetailListTest, DishCardByTypesOfEatersWithNestedDishVariantsVitaminsAndOutputs)
{
    // Two digits make rounding visible: 112.5 g of carrot at 50 per kilogram costs 5.625 and is
    // expected as 5,62.
    env.session().startup.RoundingDigits = 2;
    ReferenceList dishes(env.session(), WindowState::Dishes);
    dishes.filter.key = data.soups;
    ASSERT_TRUE(dishes.refresh());
    // fillDetail() takes a row of the main list, not a dish's id, so the key has to be turned into
    // a row first.
    const int borsch = dishes.mainModel().rowOfKey(data.borsch);
    ASSERT_EQ(dishes.fillDetail(borsch), ReferenceList::DetailResult::Filled);
    ReferenceRowModel& d = dishes.detailModel();
    // Columns: product, unit, gross, net, protein, fat, carbohydrates, energy, cost, C, A, planned cost, ids.
    ASSERT_EQ(d.columnCount(), 15);
    const QList<int> shown { 0, 2, 3, 4, 8, 9, 10, 11 };
    // The output row's cost counts neither the alternative nor the nested dish's inner line again:
    // 11.8 for potato plus 2 for broth gives 13.8, and 14.75 plus 2.5 gives 17.25 in the second
    // block. The broth's own carrot line is expected in the first block only.
    const QList<QStringList> expected {
        { s("Д37"), "", "", "", " ", "", "", "" },
        { s("Картофель"), "100", "80", s("1,6"), s("11,8"), "16", "0", "" },
        { s("   или Морковь"), "90", "80", s("1,04"), s("4,5"), "0", s("7,2"), "" },
        { s("Бульон №12 (5):"), "", "100", "2", "2", "-", "-", "" },
        { s("              >Морковь"), "40", "30", s("0,39"), "2", "", "", "" },
        { s("Подавать горячим"), "0", "0", "-", " ", "-", "-", "" },
        { s("Выход блюда, г"), "", s("200/150"), "3", s("13,8"), "10", "0", "60" },
        { s("Сотр"), "", "", "", " ", "", "", "" },
        // 125 g at 118 per kilogram: the price per gram is not rounded, only the cost.
        { s("Картофель"), "125", "100", "2", s("14,75"), "20", "0", "" },
        { s("   или Морковь"), s("112,5"), "100", s("1,3"), s("5,62"), "0", "9", "" },
        { s("Бульон №12 (5):"), "", s("125"), s("2,5"), s("2,5"), "-", "-", "" },
        { s("Подавать горячим"), "0", "0", "-", " ", "-", "-", "" },
        { s("Выход блюда, г"), "", "250", s("3,75"), s("17,25"), s("12,5"), "0", s("75") },
    };
    // A differing row count stops the test here, since a missing or added line would put every
    // later comparison out of step.
    ASSERT_EQ(d.rowCount(), expected.size());
    for (int r = 0; r < expected.size(); ++r)
        EXPECT_EQ(row(d, r, shown), expected[r]) << r;
    // Headings red, alternatives and comments grey, output rows bold in the title colour.
    EXPECT_EQ(d.index(0, 0).data(ReferenceRowModel::ColourRole).toInt(), int(ReferenceRowModel::Colour::Red));
    EXPECT_EQ(d.index(2, 0).data(ReferenceRowModel::ColourRole).toInt(), int(ReferenceRowModel::Colour::Shadow));
    EXPECT_EQ(d.index(6, 0).data(ReferenceRowModel::ColourRole).toInt(), int(ReferenceRowModel::Colour::ActiveTitle));
    // Bold goes by cell: the nested dish's name has it, its net amount in the same row does not.
    EXPECT_TRUE(d.index(3, 0).data(ReferenceRowModel::BoldRole).toBool());
    EXPECT_FALSE(d.index(3, 3).data(ReferenceRowModel::BoldRole).toBool());
    // The dish is marked in the main list.
    EXPECT_EQ(dishes.mainModel().index(borsch, 2).data(ReferenceRowModel::ColourRole).toInt(),
        int(ReferenceRowModel::Colour::Red));
}

// A dish with no recipe lines still reports Filled. Its card is one caption row, without type
// headings and not bold, unlike the output rows of a full card.
TEST_F(DetailListTest, DishWithoutLinesShowsOnlyTheOutputCaption)
{
    ReferenceList dishes(env.session(), WindowState::Dishes);
    dishes.filter.key = data.soups;
    ASSERT_TRUE(dishes.refresh());
    ASSERT_EQ(dishes.fillDetail(dishes.mainModel().rowOfKey(data.puree)), ReferenceList::DetailResult::Filled);
    ASSERT_EQ(dishes.detailModel().rowCount(), 1);
    EXPECT_EQ(dishes.detailModel().index(0, 0).data().toString(), s("Выход блюда, г"));
    EXPECT_FALSE(dishes.detailModel().index(0, 0).data(ReferenceRowModel::BoldRole).toBool());
}

TEST_F(DetailListTest, StockBalancesAndLotsAgreeWithLotBalances)
{
    // More movement: a posted write-off, a draft expense and a lot received after the date.
    const qint64 receiptLater = InsertRow(*db, s("receipt"), { { s("rdate"), s("2026-03-12") }, { s("status"), -1 } });
    // This lot arrives on 12 March, so of the three dates checked below only 13 March can include
    // it.
    InsertRow(*db, s("storage"),
        { { s("id_product"), data.potato }, { s("id_ed_izmer"), data.kg }, { s("id_receipt"), receiptLater },
            { s("IDSS"), data.store }, { s("quantity"), 4 }, { s("status"), 0 } });
    // Dated 8 March, the write-off falls between the first date checked, 4 March, and the second,
    // 10 March.
    const qint64 writeOff = InsertRow(*db, s("spisanie"), { { s("wdate"), s("2026-03-08") }, { s("status"), -1 } });
    const qint64 firstLot = LookupValue(db, s("SELECT min(id) AS id FROM storage"), s("id")).id();
    InsertRow(*db, s("spisanie_point"),
        { { s("id_spisanie"), writeOff }, { s("id_storage"), firstLot }, { s("quantity"), 0.5 } });
    // Status 0 marks this document as a draft, where the posted ones above have -1. The list and
    // LotBalances must treat it alike.
    const qint64 draft = InsertRow(*db, s("expence_docum"), { { s("ddate"), s("2026-03-08") }, { s("status"), 0 } });
    InsertRow(
        *db, s("expense"), { { s("id_storage"), firstLot }, { s("quantity"), 3 }, { s("id_expence_docum"), draft } });

    for (const QDate& date : { QDate(2026, 3, 4), Today, QDate(2026, 3, 13) }) {
        SCOPED_TRACE(date.toString(Qt::ISODate).toStdString());
        LotBalanceOptions options;
        options.date = date;
        options.store = data.store;
        options.existingStoresOnly = true;
        const auto lots = LotBalances(*db).lots(options);
        ASSERT_TRUE(lots);
        // Keyed by product and unit together, so an amount in grams is never added to one in
        // kilograms. A new key starts from zero.
        QMap<std::pair<qint64, qint64>, double> sums;
        for (const LotBalance& l : *lots)
            sums[{ l.productId, l.unitId }] += l.balance;

        ReferenceList stock(env.session(), WindowState::StockLots);
        stock.filter.key = data.store;
        stock.filter.from = date;
        ASSERT_TRUE(stock.refresh());
        ReferenceRowModel& m = stock.mainModel();
        // Equal counts, together with the key lookup for each row, tie the list's rows to the
        // computed pairs.
        ASSERT_EQ(m.rowCount(), sums.size());
        for (int r = 0; r < m.rowCount(); ++r) {
            const std::pair<qint64, qint64> key { m.row(r).key, m.row(r).secondKey };
            ASSERT_TRUE(sums.contains(key));
            // The lots are summed unrounded and rounded once to three digits. Rounding each lot
            // first could give a different total.
            EXPECT_EQ(m.index(r, 2).data().toString(), ReferenceRowModel::cellText(Rounding::roundEven(sums[key], 3)));

            ASSERT_EQ(stock.fillDetail(r), ReferenceList::DetailResult::Filled);
            ReferenceRowModel& detail = stock.detailModel();
            int lotsOfRow = 0;
            for (const LotBalance& l : *lots) {
                if (l.productId != key.first || l.unitId != key.second)
                    continue;
                // Counts the lots expected for this row. Finding each by its key shows that none
                // is missing, and the count compared after the loop shows that the detail holds no
                // others.
                ++lotsOfRow;
                const int at = detail.rowOfKey(l.lotId);
                ASSERT_GE(at, 0);
                EXPECT_EQ(detail.index(at, 3).data().toString(),
                    ReferenceRowModel::cellText(Rounding::roundEven(l.balance, 3)));
            }
            EXPECT_EQ(detail.rowCount(), lotsOfRow);
        }
    }
}

TEST_F(DetailListTest, StockWithoutAStoreIsEmpty)
{
    // The filter's key is left unset: refresh() still succeeds, and the list is empty rather than
    // covering all stores.
    ReferenceList stock(env.session(), WindowState::StockLots);
    stock.filter.from = Today;
    ASSERT_TRUE(stock.refresh());
    EXPECT_EQ(stock.mainModel().rowCount(), 0);
}

// One row per product and unit of the store, named; lots of a unit (or product) that is gone are not listed.
TEST_F(DetailListTest, StockRowsNameEachProductAndUnitOfTheStore)
{
    ReferenceList stock(env.session(), WindowState::StockLots);
    stock.filter.key = data.store;
    stock.filter.from = Today;
    ASSERT_TRUE(stock.refresh());
    ASSERT_EQ(stock.mainModel().rowCount(), 2);
    QStringList rows;
    for (int r = 0; r < stock.mainModel().rowCount(); ++r)
        rows << row(stock.mainModel(), r, { 0, 1, 2 }).join(s("|"));
    // Sorting keeps the test independent of the order in which the list returns the two units.
    rows.sort();
    EXPECT_EQ(rows, (QStringList { s("Картофель|г|500"), s("Картофель|кг|8,766") }));

    // Only the unit is deleted, its lots remain in storage. The next refresh() must drop their row
    // and leave the kilogram row as it was.
    ASSERT_TRUE(Sql::execute(*db, s("DELETE FROM ed_izmer WHERE id = ?"), { data.gram }));
    ASSERT_TRUE(stock.refresh());
    ASSERT_EQ(stock.mainModel().rowCount(), 1);
    EXPECT_EQ(row(stock.mainModel(), 0, { 0, 1, 2 }), (QStringList { s("Картофель"), s("кг"), s("8,766") }));
    EXPECT_EQ(stock.mainModel().row(0).key, data.potato);
    EXPECT_EQ(stock.mainModel().row(0).secondKey, data.kg);
}

// Each lot shows its day as the lot rule has it: the receipt's date and time, an opening lot's own date
// and time, the undated opening day.
TEST_F(DetailListTest, StockLotsShowTheirDayByTheLotRule)
{
    // With the fixture's lots gone, the detail holds just the lots inserted below and its row
    // count can be compared exactly.
    ASSERT_TRUE(Sql::execute(*db, s("DELETE FROM storage")));
    ASSERT_TRUE(Sql::execute(*db,
        s("INSERT INTO receipt (id, rdate, rtime, status) VALUES (900, '2026-03-02', '1899-12-30 09:15:00', -1)")));
    // The first text is spliced into the INSERT as its last four values: receipt, status, own date
    // and own time. The second is the day expected on screen; a lot with a date but no time shows
    // the date alone.
    const struct {
        const char* values;
        const char* shown;
    } lots[] = {
        { "900, 0, NULL, NULL", "02.03.2026 09:15:00" },
        { "NULL, -1, '2026-01-05', '10:20:30'", "05.01.2026 10:20:30" },
        { "NULL, -1, '2026-01-06', NULL", "06.01.2026" },
        { "NULL, -1, '', NULL", "01.01.1990" },
    };
    QMap<qint64, QString> shown;
    for (const auto& lot : lots) {
        ASSERT_TRUE(Sql::execute(*db,
            s("INSERT INTO storage (id_product, id_ed_izmer, IDSS, quantity, cost, id_receipt, status, rddate, rdtime) "
              "VALUES (?, ?, ?, 1, 10, %1)")
                .arg(s(lot.values)),
            { data.potato, data.kg, data.store }));
        // Nothing else writes to the table meanwhile, so the highest id belongs to the lot just
        // inserted.
        auto last = Sql::select(*db, s("SELECT max(id) FROM storage"));
        ASSERT_TRUE(last && last->next());
        shown.insert(last->value(0).toLongLong(), s(lot.shown));
    }
    ReferenceList stock(env.session(), WindowState::StockLots);
    stock.filter.key = data.store;
    stock.filter.from = Today;
    ASSERT_TRUE(stock.refresh());
    // All the lots share one product and unit, so they gather under a single main row and row 0 is
    // the one to open.
    ASSERT_EQ(stock.mainModel().rowCount(), 1);
    ASSERT_EQ(stock.fillDetail(0), ReferenceList::DetailResult::Filled);
    ReferenceRowModel& detail = stock.detailModel();
    ASSERT_EQ(detail.rowCount(), shown.size());
    for (auto it = shown.cbegin(); it != shown.cend(); ++it) {
        const int at = detail.rowOfKey(it.key());
        ASSERT_GE(at, 0);
        EXPECT_EQ(detail.index(at, 7).data().toString(), it.value()) << it.key();
    }
}

// A stored sum of decimals (a lot of 65,7 made of smaller amounts) reads as the decimal it is.
TEST(ReferenceCellTextTest, NumbersReadWithoutBinaryNoise)
{
    // The money flag asks for two fixed decimals: 2.5 reads 2,50 and the whole number 7 reads
    // 7,00, while 12 without the flag stays 12.
    struct Case {
        QVariant value;
        bool money;
        const char* text;
    };
    // Plain numbers keep up to fifteen significant digits and never switch to exponents, so 0.1 +
    // 0.2 reads 0,3. Text is changed only where it matches a full ISO date, which is why 2026-3-5
    // stays as written, or holds a line break, which becomes one space.
    const Case cases[] = {
        { 65.7 - 1e-14, false, "65,7" },
        { 0.1 + 0.2, false, "0,3" },
        { 1e-7, false, "0,0000001" },
        { 2.5, true, "2,50" },
        { 12.345, true, "12,35" }, // money: a half kopeck up
        { qint64(7), true, "7,00" },
        { qint64(12), false, "12" },
        { 0.1 + 0.7, false, "0,8" }, // 0.7999999999999999: more than fifteen digits
        { 123456.789012345, false, "123456,789012345" }, // exactly fifteen
        { -8.766, false, "-8,766" },
        { 1e22, false, "10000000000000000000000" },
        { QStringLiteral("2026-03-05"), false, "05.03.2026" },
        { QStringLiteral("2026-03-05 18:30"), false, "05.03.2026 18:30" },
        { QStringLiteral("2026-3-5"), false, "2026-3-5" },
        { QStringLiteral("Лук\r\nрепчатый"), false, "Лук репчатый" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReferenceRowModel::cellText(c.value, c.money), QString::fromUtf8(c.text)) << c.text;
}

} // namespace
