/*
 * Checks the store's turnover statement, stock journal, supplier receipts and material book
 * against figures worked out by hand from the fixture's documents. Most tests read the same data
 * in two ways, such as turnover against stock balances or lot by lot against row by row, and
 * require both to agree. Each test starts from the lots and documents the fixture writes, and some
 * add their own before reading. The expected numbers rest on the fixture's quantities, prices and
 * dates, so a change there has to be carried through here. Quantities are compared within a small
 * tolerance where doubles are summed, and prices as they are rounded for print.
 */
#include "SameTurnover.h"
#include "StatementsFixture.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "statements/MaterialBook.h"
#include "statements/StockJournal.h"
#include "statements/SupplierTurnover.h"
#include "statements/TurnoverStatement.h"
#include "store/LotBalances.h"
#include "widgets/ChoiceDialog.h"

#include <QMap>

namespace {

// One product's quantities for a period. The expected tables fill it by position, so reordering
// the fields would shift their numbers without a compile error.
struct Figures {
    double opening, received, issued, writtenOff, closing;
};

// The statement as the print makes it, the lots read into their rows one by one; checked to be the
// statement of the list of lots to the last digit.
std::optional<TurnoverStatement> turnover(Database& db, const StatementScope& scope)
{
    auto catalogue = StatementCatalogue::read(db, false);
    auto statement = catalogue ? ReadTurnover(db, scope, *catalogue) : std::nullopt;
    const auto whole = StatementCatalogue::read(db);
    const auto lots = whole ? ReadLotTurnover(db, scope) : std::nullopt;
    // A failed read gives nullopt, which callers must assert on before use. A mismatch between the
    // two ways of computing only records a failure, and the statement is still returned.
    if (!statement || !lots)
        return std::nullopt;
    EXPECT_TRUE(SameTurnover(*statement, ComputeTurnover(*lots, *whole)));
    return statement;
}

// Drops the sums and keeps the quantities, keyed by product. A second row for the same product
// would replace the first, so this relies on the statement having one row for each product, summed
// over the stores in scope.
QMap<qint64, Figures> byProduct(const TurnoverStatement& s)
{
    QMap<qint64, Figures> out;
    for (const TurnoverRow& r : s.rows) {
        const TurnoverFigures& f = r.figures;
        out.insert(r.product, { f.opening, f.received, f.issued, f.writtenOff, f.closing });
    }
    return out;
}

// The stock of each product in its own unit, as the stock balances give it.
QMap<qint64, double> stock(Database& db, const QDate& date, std::optional<qint64> store)
{
    LotBalanceOptions options;
    options.date = date;
    options.store = store;
    options.existingStoresOnly = true;
    QMap<qint64, double> out;
    const auto products = LotBalances(db).products(options);
    // A fatal assertion cannot be used in a function that returns a value, so a failed read is
    // recorded here and the loop runs over an empty list.
    EXPECT_TRUE(products);
    // A product with no figure in its own unit is entered as 0, which callers cannot tell from a
    // product with no stock.
    for (const ProductStock& p : products.value_or(QList<ProductStock>()))
        out.insert(p.productId, p.ownUnit.value_or(0));
    return out;
}

TEST_F(StatementsTest, OpeningPlusMovementsIsClosingAndBothEndsAreTheStockBalances)
{
    struct Case {
        const char* name;
        std::optional<qint64> store;
        QMap<qint64, Figures> expected;
    };
    // Potato opens at 12: 2 kg left of the opening 5 after the February issue of 3, plus the 10
    // received on 5 February. The 6 kg received in March lie in the other store, and the issue of
    // 12 March takes 4 from one store and 1.25 from the other, so 12 + 6 - 5.25 = 12.75. Milk
    // opens at 4 - 1.5 = 2.5 and loses 0.5 to the write-off.
    const Case cases[] = {
        { "every store", std::nullopt,
            { { potato, { 12, 6, 5.25, 0, 12.75 } }, { milk, { 2.5, 0, 0, 0.5, 2 } },
                { egg, { 0, 100, 30, 0, 70 } } } },
        { "one store", store,
            { { potato, { 12, 0, 4, 0, 8 } }, { milk, { 2.5, 0, 0, 0.5, 2 } }, { egg, { 0, 100, 30, 0, 70 } } } },
        { "the other store", otherStore, { { potato, { 0, 6, 1.25, 0, 4.75 } } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto s = turnover(*db, { march1, march31, c.store, std::nullopt });
        ASSERT_TRUE(s);
        const QMap<qint64, Figures> got = byProduct(*s);
        // The key lists must match exactly, so a product with nothing in the chosen store has to
        // be absent and not a row of zeros: the other store lists potato alone.
        ASSERT_EQ(got.keys(), c.expected.keys());
        // The opening is the stock at the end of the day before the period, because what is dated
        // on the first day already counts as movement.
        const QMap<qint64, double> before = stock(*db, march1.addDays(-1), c.store);
        const QMap<qint64, double> after = stock(*db, march31, c.store);
        for (auto it = got.cbegin(); it != got.cend(); ++it) {
            const Figures& f = it.value();
            const Figures& e = c.expected.value(it.key());
            EXPECT_NEAR(f.opening, e.opening, 1e-9);
            EXPECT_NEAR(f.received, e.received, 1e-9);
            EXPECT_NEAR(f.issued, e.issued, 1e-9);
            EXPECT_NEAR(f.writtenOff, e.writtenOff, 1e-9);
            EXPECT_NEAR(f.closing, e.closing, 1e-9);
            EXPECT_NEAR(f.opening + f.received - f.issued - f.writtenOff, f.closing, 1e-9);
            // A product that had no stock before the period, such as the eggs, is missing from the
            // map, and value() then gives the 0 expected of its opening.
            EXPECT_NEAR(f.opening, before.value(it.key()), 1e-9);
            EXPECT_NEAR(f.closing, after.value(it.key()), 1e-9);
        }
    }
}

TEST_F(StatementsTest, EachLotsTurnoverIsItsBalancesAtBothEndsSummedLotByLot)
{
    // Beside the month's lines: an issue after it, a posted issue without a date (counted at no date), a
    // lot whose lines sum below 0 (they subtract nothing), and a lot of a store that is gone. Early
    // periods are read from the lines up to their end, late ones from the totals less the later lines.
    expenseLine(expenseDocument(QDate(2026, 4, 2), true), potatoLot, 1);
    // Inserted directly because expenseDocument takes a date, and this document must be posted yet
    // have none.
    const qint64 undated = InsertRow(*db, u"expence_docum"_s, { { u"status"_s, Sql::boolValue(true) } });
    expenseLine(undated, milkLot, 0.25);
    const qint64 returned = lot(milk, 2, {}, receiptOf(QDate(2026, 2, 6), true, supplierB, u"П-5"_s), 70);
    // The issued sum of this lot is -1. Subtracted as it stands, it would raise the balance from 2
    // to 3.
    expenseLine(expenseDocument(QDate(2026, 3, 10), true), returned, -1);
    const qint64 goneStore = lot(egg, 7, {}, receiptOf(QDate(2026, 3, 4), true, supplierB, u"П-6"_s), 9);
    // The receipt is posted and dated in March, so only the store can keep this lot out. The
    // balances below are asked for existing stores only, and the comparison of ids requires the
    // same of the turnover.
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE storage SET IDSS = 999 WHERE id = ?"_s, { goneStore }));

    struct Period {
        QDate from, to;
    };
    // The bounds fall on days with movements, to check that both ends are included: 20 February
    // and 12 March are issue days, 20 March is the write-off. One period is a single day, and
    // April holds just the later issue.
    const Period periods[] = { { march1, march31 }, { QDate(2026, 2, 20), QDate(2026, 3, 12) },
        { QDate(2026, 3, 12), QDate(2026, 3, 12) }, { QDate(2026, 1, 1), QDate(2026, 4, 30) },
        { QDate(2026, 3, 20), QDate(2026, 3, 31) }, { QDate(2026, 4, 1), QDate(2026, 4, 30) } };
    const std::pair<std::optional<qint64>, std::optional<qint64>> scopes[] = { { std::nullopt, std::nullopt },
        { store, std::nullopt }, { otherStore, std::nullopt }, { std::nullopt, potato }, { store, potato } };
    // Each lot's own lines summed up to a day: the lot balances read lot by lot.
    const auto at
        = [&](const QDate& date, const std::optional<qint64>& ofStore, const std::optional<qint64>& ofProduct) {
              LotBalanceOptions options;
              options.date = date;
              options.existingStoresOnly = true;
              options.store = ofStore;
              options.product = ofProduct;
              QMap<qint64, LotBalance> lots;
              // A failed read leaves the map empty. That shows up in the comparison of ids, since
              // each scope here has at least one lot by the end of its period.
              for (const LotBalance& l :
                  LotBalances(*db).lots(options, LotBalances::LineSums::PerLot).value_or(QList<LotBalance>()))
                  lots.insert(l.lotId, l);
              return lots;
          };
    // Sums below 0 count as 0. The limit is put on each running total and not on the period's
    // difference, so the returned lot gives 0 - 0 for a period that starts after its line of -1.
    const auto counted = [](double sum) { return std::max(sum, 0.0); };
    for (const Period& p : periods) {
        for (const auto& [ofStore, ofProduct] : scopes) {
            SCOPED_TRACE((p.from.toString(Qt::ISODate) + u' ' + p.to.toString(Qt::ISODate) + u' '
                + QString::number(ofStore.value_or(0)) + u' ' + QString::number(ofProduct.value_or(0)))
                             .toStdString());
            const auto lots = ReadLotTurnover(*db, { p.from, p.to, ofStore, ofProduct });
            ASSERT_TRUE(lots);
            // For 12 March alone potatoLot opens at 10, issues 4 and closes at 6. For April its
            // issued total goes from 4 to 5, so the period's issue is 1.
            const QMap<qint64, LotBalance> before = at(p.from.addDays(-1), ofStore, ofProduct);
            const QMap<qint64, LotBalance> after = at(p.to, ofStore, ofProduct);
            QList<qint64> ids;
            for (const LotTurnover& t : *lots) {
                ids << t.lot;
                // The map is const, so a lot it does not hold yields a default balance and nothing
                // is inserted; the comparison of ids after the loop then fails as well.
                const LotBalance& end = after[t.lot];
                EXPECT_EQ(t.product, end.productId);
                EXPECT_EQ(t.store, end.store);
                EXPECT_EQ(t.unit, end.unitId);
                EXPECT_NEAR(t.closing, end.balance, 1e-9) << t.lot;
                // A lot already there on the day before has its whole quantity in the opening
                // balance, so it may not be counted as received again.
                if (before.contains(t.lot)) {
                    const LotBalance& start = before[t.lot];
                    EXPECT_NEAR(t.opening, start.balance, 1e-9) << t.lot;
                    EXPECT_EQ(t.received, 0) << t.lot;
                    EXPECT_NEAR(t.issued, counted(end.issued) - counted(start.issued), 1e-9) << t.lot;
                    EXPECT_NEAR(t.writtenOff, counted(end.writtenOff) - counted(start.writtenOff), 1e-9) << t.lot;
                } else {
                    // A lot that first appears within the period comes in at its full quantity,
                    // even if part of it is issued in the same period: in March the egg lot
                    // receives 100, issues 30 and closes at 70.
                    EXPECT_EQ(t.opening, 0) << t.lot;
                    EXPECT_EQ(t.received, end.quantity) << t.lot;
                    EXPECT_NEAR(t.issued, counted(end.issued), 1e-9) << t.lot;
                    EXPECT_NEAR(t.writtenOff, counted(end.writtenOff), 1e-9) << t.lot;
                }
            }
            // The keys of a QMap come sorted, so this requires each lot exactly once, in ascending
            // order of id, with none missing and none from the store that is gone.
            EXPECT_EQ(ids, after.keys());
        }
    }
    // The lot whose line is below 0 keeps its 2 kg; the undated issue moves nothing.
    const auto march = ReadLotTurnover(*db, { march1, march31, std::nullopt, milk });
    ASSERT_TRUE(march);
    QMap<qint64, double> closing;
    for (const LotTurnover& t : *march)
        closing.insert(t.lot, t.closing);
    // milkLot is 4 - 1.5 - 0.5 = 2; counting the undated 0.25 would give 1.75. These values are
    // exact in binary, so plain equality holds.
    EXPECT_EQ(closing, (QMap<qint64, double> { { milkLot, 2 }, { returned, 2 } }));
}

TEST_F(StatementsTest, SumsFollowTheLotsPrices)
{
    const auto plain = turnover(*db, { march1, march31, std::nullopt, std::nullopt });
    ASSERT_TRUE(plain);
    const TurnoverFigures& t = plain->total;
    // Each lot is valued at its own price and not at a product average: potato 2 × 20 + 10 × 30 =
    // 340, milk 2.5 × 80 = 200. Received are potato 6 × 32 = 192 and eggs 100 × 9 = 900.
    EXPECT_NEAR(t.openingSum, 340 + 200, 1e-6);
    EXPECT_NEAR(t.receivedSum, 192 + 900, 1e-6);
    // Issued are potato 4 × 30 + 1.25 × 32 = 160 and eggs 30 × 9 = 270; written off is milk 0.5 ×
    // 80 = 40.
    EXPECT_NEAR(t.issuedSum, 160 + 270, 1e-6);
    EXPECT_NEAR(t.writtenOffSum, 40, 1e-6);
    // Potato closes at 2 × 20 + 6 × 30 + 4.75 × 32 = 372, milk at 2 × 80 and eggs at 70 × 9.
    EXPECT_NEAR(t.closingSum, 372 + 160 + 630, 1e-6);
    // The potato's price on the forms that show it once: of its closing balance, 372 for 12.75 kg.
    ASSERT_EQ(plain->rows.front().product, potato);
    // 372 / 12.75 is 29.176..., rounded to kopecks.
    EXPECT_DOUBLE_EQ(plain->rows.front().price().price, 29.18);
}

TEST(AveragePrice, IsOfWhatPrintsAndWithinTheLotsPrices)
{
    PriceRange lots;
    for (const double price : { 200.0, 240.0, 260.0 })
        lots.add(price);
    // Comes to about -2.8e-17 and not 0, so a plain test for zero would take it for a real
    // quantity.
    const double residue = 0.3 - 0.1 - 0.2; // a balance used up, as doubles leave it
    struct Case {
        const char* name;
        // Candidates as sum and quantity, in order of preference: the first whose quantity does
        // not print as 0 sets the price.
        std::initializer_list<std::pair<double, double>> sumsAndQuantities;
        double price;
    };
    // 960 / 4 = 240 is used since the pair before it has no quantity. With the residue, a raw
    // division would give 3 and then be raised to 200, where 480 / 2 = 240 is wanted. 100 / 0.001
    // = 100000 is held down to 260, and 0.1 / 0.001 = 100 is raised to 200. When nothing prints
    // the price is 0 and is not raised to the cheapest lot.
    const Case cases[] = {
        { "the first quantity that prints", { { 5, 0 }, { 960, 4 } }, 240 },
        { "residue of a used-up balance is 0", { { residue * 3, residue }, { 480, 2 } }, 240 },
        { "below a gram is 0 as printed", { { 1, 0.0004 }, { 520, 2 } }, 260 },
        { "never above the dearest lot", { { 100, 0.001 } }, 260 },
        { "never below the cheapest lot", { { 0.1, 0.001 } }, 200 },
        { "nothing prints", { { 5, 0 }, { residue, residue } }, 0 },
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(AveragePrice(c.sumsAndQuantities, lots), c.price) << c.name;
    // Without lots there is no range to keep to.
    EXPECT_DOUBLE_EQ(AveragePrice({ { 100, 3 } }, PriceRange()), 33.33);
}

TEST_F(StatementsTest, AProductUsedUpInThePeriodKeepsItsLotsPriceInTheBookAndTheForms)
{
    // Beef: 0.3 kg opening at 200 and 0.7 kg received in March at 260, all issued by 0.1, 0.2, 0.35, 0.35.
    const qint64 beef = InsertRow(*db, u"products"_s, { { u"pname"_s, u"Говядина"_s }, { u"id_ed_izmer"_s, kg } });
    const qint64 opening = lot(beef, 0.3, {}, 0, 200, QDate(2026, 1, 1));
    const qint64 received = lot(beef, 0.7, {}, receiptOf(QDate(2026, 3, 2), true, supplierA, u"П-4"_s), 260);
    const qint64 issue = expenseDocument(QDate(2026, 3, 5), true);
    expenseLine(issue, opening, 0.1);
    expenseLine(issue, opening, 0.2);
    expenseLine(issue, received, 0.35);
    expenseLine(issue, received, 0.35);
    const StatementScope scope { march1, march31, store, beef };
    const auto catalogue = StatementCatalogue::read(*db);
    const auto lots = ReadLotTurnover(*db, scope);
    const auto movements = ReadStockMovements(*db, scope);
    ASSERT_TRUE(catalogue && lots && movements);
    const auto sections = MovementSections(*lots, *movements, *catalogue);
    ASSERT_EQ(sections.size(), 1U);
    // Compared after rounding for print, because subtracting 0.1 and 0.2 from 0.3 in doubles can
    // leave a tiny remainder in the raw balance.
    EXPECT_EQ(StatementQuantity(sections[0].closing), 0);
    // By hand: the closing balance prints 0, so the opening one's price: 60 roubles for 0.3 kg.
    EXPECT_DOUBLE_EQ(sections[0].price().price, 200);
    const TurnoverStatement statement = ComputeTurnover(*lots, *catalogue);
    ASSERT_EQ(statement.rows.size(), 1U);
    EXPECT_DOUBLE_EQ(statement.rows[0].price().price, 200);

    // The printed book (OKUD 0504042) shows that price on the card's head.
    const auto book = sheets::readXlsx(PrintMaterialBook(env.session(), { scope }));
    ASSERT_TRUE(book);
    const sheets::Worksheet& sheet = book->activeSheet();
    // Sheet rows count from 1, so 0 stands for not found and also keeps the loop going until the
    // first match.
    int head = 0;
    for (int r = 1; r <= sheet.lastRow() && head == 0; ++r)
        if (sheet.text(r, 1) == u"Говядина"_s)
            head = r;
    ASSERT_GT(head, 0);
    // The price stands one row below the product's name, in column 6; a change in the card's
    // layout has to be followed here.
    EXPECT_DOUBLE_EQ(sheet.value(head + 1, 6).toDouble(), 200);
}

// Reads the statement and the movements with the drafts present, deletes their lines and lot, and
// reads again: both readings must agree. A leak would be plain to see, as the draft lot alone is
// worth 50 × 1000.
TEST_F(StatementsTest, DraftsMoveNothing)
{
    const StatementScope scope { march1, march31, std::nullopt, std::nullopt };
    const auto withDrafts = turnover(*db, scope);
    const auto movements = ReadStockMovements(*db, scope);
    ASSERT_TRUE(withDrafts && movements);
    for (const StockMovement& m : *movements)
        EXPECT_NE(m.lot, draftLot);
    // The expense lines go before the lot, since one of them refers to it. The draft documents
    // themselves stay, without lines.
    ASSERT_TRUE(Sql::execute(*db, u"DELETE FROM expense WHERE id_expence_docum = ?"_s, { draftExpense }));
    ASSERT_TRUE(Sql::execute(*db, u"DELETE FROM spisanie_point WHERE id_spisanie = ?"_s, { draftWriteOff }));
    ASSERT_TRUE(Sql::execute(*db, u"DELETE FROM storage WHERE id = ?"_s, { draftLot }));
    const auto without = turnover(*db, scope);
    const auto movementsWithout = ReadStockMovements(*db, scope);
    ASSERT_TRUE(without && movementsWithout);
    EXPECT_EQ(movementsWithout->size(), movements->size());
    // Has to stop the test on a mismatch, because the loop below indexes both lists with one
    // counter.
    ASSERT_EQ(without->rows.size(), withDrafts->rows.size());
    for (size_t i = 0; i < without->rows.size(); ++i) {
        EXPECT_EQ(without->rows[i].product, withDrafts->rows[i].product);
        EXPECT_DOUBLE_EQ(without->rows[i].figures.closing, withDrafts->rows[i].figures.closing);
        EXPECT_DOUBLE_EQ(without->rows[i].figures.issuedSum, withDrafts->rows[i].figures.issuedSum);
    }
}

TEST_F(StatementsTest, TheJournalsRunningBalanceEndsAtTheClosingBalance)
{
    for (const auto& [name, product] : { std::pair { "every product", std::optional<qint64>() },
             std::pair { "potato", std::optional<qint64>(potato) } }) {
        SCOPED_TRACE(name);
        const StatementScope scope { march1, march31, store, product };
        const auto catalogue = StatementCatalogue::read(*db);
        const auto lots = ReadLotTurnover(*db, scope);
        const auto movements = ReadStockMovements(*db, scope);
        ASSERT_TRUE(catalogue && lots && movements);
        const QMap<qint64, double> after = stock(*db, march31, store);
        const QMap<qint64, double> before = stock(*db, march1.addDays(-1), store);
        for (const MovementSection& s : MovementSections(*lots, *movements, *catalogue)) {
            // A section without lines has no running balance, so its opening must already equal
            // its closing. For milk in this store the single write-off line takes 2.5 to 2.
            EXPECT_NEAR(s.lines.empty() ? s.opening : s.lines.back().balance, s.closing, 1e-9);
            EXPECT_NEAR(s.closing, after.value(s.product), 1e-9);
            EXPECT_NEAR(s.opening, before.value(s.product), 1e-9);
        }
    }
    // The potato's lines in the store: the issue of 12 March only, from 12 kg to 8.
    const auto catalogue = StatementCatalogue::read(*db);
    const StatementScope scope { march1, march31, store, potato };
    const auto lots = ReadLotTurnover(*db, scope);
    const auto movements = ReadStockMovements(*db, scope);
    ASSERT_TRUE(catalogue && lots && movements);
    const auto sections = MovementSections(*lots, *movements, *catalogue);
    ASSERT_EQ(sections.size(), 1U);
    // One line means that the draft issue of 15 March, which also takes from potatoLot, is left
    // out of the journal.
    ASSERT_EQ(sections[0].lines.size(), 1U);
    const StockMovement& m = *sections[0].lines[0].movement;
    EXPECT_EQ(m.date, QDate(2026, 3, 12));
    EXPECT_EQ(m.kind, MovementKind::Expense);
    // The balance runs over the product's lots together: 2 kg of the opening lot and 10 of
    // February make 12, less 4.
    EXPECT_NEAR(sections[0].lines[0].balance, 8, 1e-9);
}

TEST_F(StatementsTest, TheReceiptsOfEachSupplierCountPostedLotsOnly)
{
    struct Case {
        QDate from, to;
        QList<std::tuple<QString, qint64, double>> rows; // name, documents, sum
    };
    // February is 10 × 30 + 4 × 80 = 620 and March 6 × 32 + 100 × 9 = 1092. Each receipt holds two
    // lots but counts as one document. The opening lot has no receipt and so adds to no supplier,
    // and the draft of 10 March is missing from its supplier's sum.
    const Case cases[] = {
        { QDate(2026, 2, 1), QDate(2026, 2, 28), { { u"Агрокомбинат"_s, 1, 620.0 } } },
        { march1, march31, { { u"Молзавод"_s, 1, 1092.0 } } },
        { QDate(2026, 1, 1), march31, { { u"Агрокомбинат"_s, 1, 620.0 }, { u"Молзавод"_s, 1, 1092.0 } } },
    };
    for (const Case& c : cases) {
        const auto rows = ReadSupplierReceipts(*db, c.from, c.to);
        ASSERT_TRUE(rows);
        QList<std::tuple<QString, qint64, double>> got;
        for (const SupplierReceipts& r : *rows)
            got << std::tuple { r.name, r.documents, r.sum };
        EXPECT_EQ(got, c.rows) << c.from.toString().toStdString();
    }
    const auto card = ReadSupplierCard(*db, supplierA, QDate(2026, 1, 1), march31);
    ASSERT_TRUE(card);
    // Two lines, one for each lot of the February receipt; the draft lot is from the same supplier
    // and within the dates, yet has no line.
    ASSERT_EQ(card->size(), 2U);
    EXPECT_EQ(card->at(0).productName, u"Картофель"_s);
    EXPECT_EQ(card->at(1).document, u"П-1"_s);
    // The milk lot, 4 × 80.
    EXPECT_DOUBLE_EQ(card->at(1).sum, 320);
}

TEST_F(StatementsTest, AStatementWithNoStoreChosenIsOfEveryStore)
{
    ChoiceControls controls;
    controls.DTP3 = march31;
    controls.DTP1 = march1;
    controls.Check2 = true;
    // An empty choice and a store id of 0 must both leave the scope without a store; passed on as
    // an id, 0 would select a store numbered 0.
    for (const std::optional<qint64> chosen : { std::optional<qint64>(), std::optional<qint64>(0) }) {
        controls.Cmb1 = chosen;
        ChoiceResult answer;
        // A false result means that the choice was accepted.
        ASSERT_FALSE(ApplyChoiceOk(int(ChoiceMode::StockStatement), controls, answer, env.session()));
        const auto request = TurnoverRequestFrom(answer);
        ASSERT_TRUE(request);
        EXPECT_FALSE(request->scope.store);
        EXPECT_EQ(request->scope.from, march1);
        EXPECT_TRUE(request->quantities);
        EXPECT_FALSE(request->sums);
    }
    controls.Cmb1 = otherStore;
    ChoiceResult answer;
    ASSERT_FALSE(ApplyChoiceOk(int(ChoiceMode::StockStatement), controls, answer, env.session()));
    EXPECT_EQ(TurnoverRequestFrom(answer)->scope.store, otherStore);
    // An answer that no dialog has filled in gives no request at all.
    EXPECT_FALSE(TurnoverRequestFrom(ChoiceResult {}));
}

} // namespace

// The movements come by day, receipts before expenses before write-offs, and each kind in the order its
// lines were written, whatever order the documents were written in: here the later day's expense and a
// write-off come first, and two expenses of one day have their lines written turn about.
TEST_F(StatementsTest, MovementsComeByDayThenKindThenLine)
{
    // Created before the documents of 22 March, so ordering by document would put this one ahead
    // of them.
    const qint64 late = expenseDocument(QDate(2026, 3, 25), true);
    const qint64 writtenOff = writeOff(QDate(2026, 3, 22), true);
    expenseLine(late, potatoLot, 0.5);
    writeOffLine(writtenOff, potatoLot, 0.25, u"Порча"_s);
    const qint64 first = expenseDocument(QDate(2026, 3, 22), true);
    const qint64 second = expenseDocument(QDate(2026, 3, 22), true);
    // The second document gets its line before the first one does, then another after it. Sorting
    // by document would give milk, potato, eggs; the order of the lines gives potato, milk, eggs.
    expenseLine(second, potatoLot, 0.1);
    expenseLine(first, milkLot, 0.2);
    expenseLine(second, eggLot, 3);
    // Written last of all, yet expected first, because receipts lead their day.
    const qint64 sameDay = lot(egg, 20, {}, receiptOf(QDate(2026, 3, 22), true, supplierA, u"П-7"_s), 9);

    // Starting on 22 March leaves out the fixture's own movements, the last posted one being the
    // write-off of 20 March.
    const auto movements = ReadStockMovements(*db, { QDate(2026, 3, 22), march31, std::nullopt, std::nullopt });
    ASSERT_TRUE(movements);
    const std::vector<std::pair<MovementKind, qint64>> expected = { { MovementKind::Receipt, sameDay },
        { MovementKind::Expense, potatoLot }, { MovementKind::Expense, milkLot }, { MovementKind::Expense, eggLot },
        { MovementKind::WriteOff, potatoLot }, { MovementKind::Expense, potatoLot } };
    std::vector<std::pair<MovementKind, qint64>> got;
    for (const StockMovement& m : *movements)
        got.emplace_back(m.kind, m.lot);
    EXPECT_EQ(got, expected);
    ASSERT_EQ(movements->size(), expected.size());
    // Kinds and lots alone do not show which document a line belongs to, so the interleaved pair
    // and the late expense are checked by document as well.
    EXPECT_EQ(movements->at(1).documentId, second);
    EXPECT_EQ(movements->at(2).documentId, first);
    EXPECT_EQ(movements->at(5).documentId, late);
    EXPECT_EQ(movements->at(5).date, QDate(2026, 3, 25));
}
