// A month of two stores and three suppliers, with a price corrected after issues, a write-off that ends a
// lot and a product kept in packs also received by weight: every statement's money is the documents' own
// totals to the kopeck, every turnover row cross-foots, and no quantity adds packs to kilograms.
#include "SameTurnover.h"
#include "common/WindowState.h"
#include "exchange/AccountingExport.h"
#include "exchange/ExportParameters.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "statements/AccumulativeData.h"
#include "statements/InventoryData.h"
#include "statements/StatementData.h"
#include "statements/StockJournal.h"
#include "statements/StockStatements.h"
#include "statements/SupplierTurnover.h"
#include "statements/TransferWaybill.h"
#include "statements/TurnoverStatement.h"
#include "store/DocumentSum.h"
#include "support/ReferenceData.h"
#include "support/StoreFixture.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

using namespace Qt::StringLiterals;

namespace {

qint64 kopecks(double money)
{
    return std::llround(money * 100);
}

class MoneyMonth : public ::testing::Test, public StoreFixture {
protected:
    static inline const QDate First { 2026, 12, 1 };
    static inline const QDate Last { 2026, 12, 31 };

    MoneyMonth()
    {
        pack = InsertRow(*db, u"ed_izmer"_s, { { u"ename"_s, u"упак"_s }, { u"koef"_s, 0 } });
        tea = InsertRow(
            *db, u"products"_s, { { u"pname"_s, u"Чай черный в пакетиках"_s }, { u"id_ed_izmer"_s, pack } });
        const qint64 farm = InsertRow(*db, u"supplier"_s, { { u"sname"_s, u"Агрокомбинат"_s } });
        const qint64 dairy = InsertRow(*db, u"supplier"_s, { { u"sname"_s, u"Молзавод"_s } });
        const qint64 grocer = InsertRow(*db, u"supplier"_s, { { u"sname"_s, u"Бакалея"_s } });

        // Potato 4 kg from November at 19.99, an opening lot; prices whose lines end in half a kopeck.
        openingPotato = lot(potato, 4, {}, 0, 19.99, QDate(2026, 11, 1));
        receipts << receiptFrom(First, farm);
        potatoLot = lot(potato, 10, {}, receipts.last(), 33.33);
        milkLot = lot(milk, 6, {}, receipts.last(), 80.55);
        receipts << receiptFrom(First.addDays(1), dairy);
        eggLot = lot(egg, 100, {}, receipts.last(), 9.15);
        otherPotato = lot(potato, 6.25, {}, receipts.last(), 31.17);
        EXPECT_TRUE(Sql::execute(*db, u"UPDATE storage SET IDSS = ? WHERE id = ?"_s, { otherStore, otherPotato }));
        // Tea: 10 packs at 85.50 and 1.2 kg at 412.00.
        receipts << receiptFrom(First.addDays(2), grocer);
        teaPacks = lot(tea, 10, {}, receipts.last(), 85.5);
        teaKilos = lot(tea, 1.2, {}, receipts.last(), 412);
        EXPECT_TRUE(Sql::execute(*db, u"UPDATE storage SET id_ed_izmer = ? WHERE id = ?"_s, { kg, teaKilos }));

        // Issues every other day: potato 1.335 kg (44.49555), milk 1.5 kg (120.825), an egg a day's 7
        // (64.05), tea 1 pack and 0.067 kg (27.604); the other store's potato 0.45 kg (14.0265).
        for (int day = 2; day <= 10; day += 2) {
            const qint64 e = expense(First.addDays(day));
            expenseLine(e, day == 2 ? openingPotato : potatoLot, 1.335);
            if (day <= 6)
                expenseLine(e, milkLot, 1.5);
            expenseLine(e, eggLot, 7);
            expenseLine(e, teaPacks, 1);
            expenseLine(e, teaKilos, 0.067);
            const qint64 other = expense(First.addDays(day));
            expenseLine(other, otherPotato, 0.45);
        }
        // The write-off that ends the milk: its last 1.5 kg (what remains of 483.30, not 120.83).
        writeOffs << InsertRow(*db, u"spisanie"_s,
            { { u"wdate"_s, Sql::dateValue(First.addDays(20)) }, { u"status"_s, -1 }, { u"№docum"_s, u"С-1"_s } });
        InsertRow(*db, u"spisanie_point"_s,
            { { u"id_spisanie"_s, writeOffs.last() }, { u"id_storage"_s, milkLot }, { u"quantity"_s, 1.5 } });
        // A draft moves nothing.
        expenseLine(expenseDocument(First.addDays(5), false), potatoLot, 2);

        for (const qint64 id : receipts)
            EXPECT_TRUE(SaveDocumentSum(*db, WindowState::Receipts, id, 2));
        for (const qint64 id : expenses)
            EXPECT_TRUE(SaveDocumentSum(*db, WindowState::Expenses, id, 2));
        for (const qint64 id : writeOffs)
            EXPECT_TRUE(SaveDocumentSum(*db, WindowState::WriteOffs, id, 2));
        // The correction: the first receipt's potato was 33.43, found after the issues.
        EXPECT_TRUE(Sql::execute(*db, u"UPDATE storage SET cost = 33.43 WHERE id = ?"_s, { potatoLot }));
        EXPECT_TRUE(SaveDocumentSum(*db, WindowState::Receipts, receipts.first(), 2));
    }

    qint64 receiptFrom(const QDate& date, qint64 supplier)
    {
        const qint64 id = receipt(date, true);
        EXPECT_TRUE(Sql::execute(*db, u"UPDATE receipt SET id_supplier = ?, \"№docum\" = ? WHERE id = ?"_s,
            { supplier, u"П-"_s + QString::number(id), id }));
        return id;
    }
    qint64 expense(const QDate& date)
    {
        expenses << expenseDocument(date, true);
        EXPECT_TRUE(Sql::execute(*db, u"UPDATE expence_docum SET \"№docum\" = ? WHERE id = ?"_s,
            { u"Р-"_s + QString::number(expenses.last()), expenses.last() }));
        return expenses.last();
    }
    // The stored total of a document, in kopecks.
    qint64 stored(const QString& table, qint64 id)
    {
        return kopecks(value(u"SELECT \"SUM\" FROM "_s + table + u" WHERE id = ?"_s, { id }).toDouble());
    }
    qint64 stored(const QString& table, const QList<qint64>& ids)
    {
        qint64 sum = 0;
        for (const qint64 id : ids)
            sum += stored(table, id);
        return sum;
    }

    qint64 pack = 0, tea = 0;
    qint64 openingPotato = 0, potatoLot = 0, milkLot = 0, eggLot = 0, otherPotato = 0, teaPacks = 0, teaKilos = 0;
    QList<qint64> receipts, expenses, writeOffs;
};

TEST_F(MoneyMonth, EveryStatementsMoneyIsTheDocumentsTotalsAndEveryRowCrossFoots)
{
    const auto catalogue = StatementCatalogue::read(*db);
    ASSERT_TRUE(catalogue);
    const auto lots = ReadLotTurnover(*db, { First, Last, std::nullopt, std::nullopt });
    ASSERT_TRUE(lots);
    const TurnoverStatement turnover = ComputeTurnover(*lots, *catalogue);
    const TurnoverFigures& total = turnover.total;
    EXPECT_EQ(kopecks(total.receivedSum), stored(u"receipt"_s, receipts));
    EXPECT_EQ(kopecks(total.issuedSum), stored(u"expence_docum"_s, expenses));
    EXPECT_EQ(kopecks(total.writtenOffSum), stored(u"spisanie"_s, writeOffs));
    EXPECT_EQ(kopecks(total.openingSum), 7996); // 4 kg at 19.99
    const auto crossFoots = [](const TurnoverFigures& f) {
        return kopecks(f.openingSum) + kopecks(f.receivedSum) - kopecks(f.issuedSum) - kopecks(f.writtenOffSum)
            == kopecks(f.closingSum);
    };
    EXPECT_TRUE(crossFoots(total));
    for (const TurnoverRow& row : turnover.rows)
        EXPECT_TRUE(crossFoots(row.figures)) << catalogue->product(row.product).name.toStdString();
    // The used-up milk is worth nothing, not a hanging kopeck.
    for (const LotTurnover& lot : *lots)
        if (lot.lot == milkLot) {
            EXPECT_EQ(lot.closing, 0);
            EXPECT_EQ(kopecks(lot.closingSum), 0);
        }

    // The closing stock: the balances (OP-16), the inventory of each store, the journal's sections.
    const auto atEnd = ReadLotTurnover(*db, { Last, Last, std::nullopt, std::nullopt });
    ASSERT_TRUE(atEnd);
    qint64 balances = 0;
    for (const StockAtDate& s : StockByProduct(*atEnd, *catalogue))
        balances += kopecks(s.sum);
    EXPECT_EQ(balances, kopecks(total.closingSum));
    qint64 inventory = 0, sections = 0;
    for (const qint64 s : { store, otherStore }) {
        const auto rows = ReadInventoryRows(*db, s, Last);
        ASSERT_TRUE(rows);
        for (const InventoryRow& row : *rows)
            inventory += kopecks(row.sum);
        const auto storeLots = ReadLotTurnover(*db, { First, Last, s, std::nullopt });
        const auto movements = ReadStockMovements(*db, { First, Last, s, std::nullopt });
        ASSERT_TRUE(storeLots && movements);
        for (const MovementSection& section : MovementSections(*storeLots, *movements, *catalogue))
            sections += kopecks(section.closingSum);
    }
    EXPECT_EQ(inventory, kopecks(total.closingSum));
    EXPECT_EQ(sections, kopecks(total.closingSum));

    // The suppliers' receipts.
    const auto suppliers = ReadSupplierReceipts(*db, First, Last);
    ASSERT_TRUE(suppliers);
    qint64 received = 0;
    for (const SupplierReceipts& s : *suppliers)
        received += kopecks(s.sum);
    EXPECT_EQ(received, kopecks(total.receivedSum));

    // The accumulative statement of expense: each row is its document's total.
    qint64 accumulated = 0;
    for (const qint64 s : { store, otherStore }) {
        const auto data = ReadAccumulativeStatement(*db, { true, First, Last, s, 0 });
        ASSERT_TRUE(data);
        for (const AccumulativeRow& row : data->rows)
            EXPECT_EQ(kopecks(row.sum), stored(u"expence_docum"_s, row.documentId)) << row.document.toStdString();
        accumulated += kopecks(data->sum);
    }
    EXPECT_EQ(accumulated, kopecks(total.issuedSum));

    // The waybills: each document's sum and its lines' sums are its total.
    const auto waybills = TransferWaybillDocuments(*db, First, Last);
    ASSERT_TRUE(waybills);
    EXPECT_EQ(waybills->size(), static_cast<std::size_t>(expenses.size()));
    for (const TransferWaybillDocument& d : *waybills) {
        EXPECT_EQ(kopecks(d.sum), stored(u"expence_docum"_s, d.id));
        const auto lines = TransferWaybillLines(*db, d.id);
        ASSERT_TRUE(lines);
        qint64 sum = 0;
        for (const TransferWaybillLine& line : *lines)
            sum += kopecks(line.sum);
        EXPECT_EQ(sum, stored(u"expence_docum"_s, d.id));
    }
}

// The print reads the lots into their rows one by one, holding back the lots from the first whose money is
// to be counted again from its lines: the rows are those of the list of lots, whichever lots that is.
TEST_F(MoneyMonth, TheStatementReadLotByLotIsTheStatementOfTheListOfLots)
{
    const auto whole = StatementCatalogue::read(*db);
    ASSERT_TRUE(whole);
    const struct {
        const char* name;
        QString uncounted;
    } cases[] = {
        { "every lot's money kept", u"0"_s },
        { "a lot in the middle to be counted", u"id = %1"_s.arg(milkLot) },
        { "the first lot to be counted", u"id = (SELECT min(id) FROM lot_totals)"_s },
        { "every lot to be counted", u"1"_s },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Sql::execute(*db, u"UPDATE lot_totals SET issued_sum = NULL WHERE "_s + c.uncounted));
        for (const std::optional<qint64>& ofStore : { std::optional<qint64>(), std::optional<qint64>(store) }) {
            const StatementScope scope { First, Last, ofStore, std::nullopt };
            auto catalogue = StatementCatalogue::read(*db, false);
            ASSERT_TRUE(catalogue);
            const auto statement = ReadTurnover(*db, scope, *catalogue);
            const auto lots = ReadLotTurnover(*db, scope);
            ASSERT_TRUE(statement && lots);
            EXPECT_TRUE(SameTurnover(*statement, ComputeTurnover(*lots, *whole)));
            // The packs of tea have their own row.
            EXPECT_TRUE(std::any_of(statement->rows.cbegin(), statement->rows.cend(),
                [](const TurnoverRow& row) { return row.product < 0; }));
        }
    }
}

TEST_F(MoneyMonth, ThePriceCorrectionReachesTheTotalsOfTheDocumentsIssuedFromTheLot)
{
    // The expense of the 4th issued 1.335 kg of the corrected lot: 1.335 x 33.43 = 44.62905.
    const qint64 fourth = expenses[2];
    EXPECT_EQ(stored(u"expence_docum"_s, fourth), 4463 + 12083 + 6405 + 8550 + 2760);
    // The write-off ends the milk: 6 x 80.55 = 483.30 less three issues of 120.83.
    EXPECT_EQ(stored(u"spisanie"_s, writeOffs.first()), 48330 - 3 * 12083);
}

TEST_F(MoneyMonth, AProductKeptInPacksIsNeverAddedToItsKilograms)
{
    const auto catalogue = StatementCatalogue::read(*db);
    const auto lots = ReadLotTurnover(*db, { First, Last, std::nullopt, std::nullopt });
    ASSERT_TRUE(catalogue && lots);
    std::map<QString, TurnoverFigures> teaRows;
    qint64 teaMoney = 0;
    for (const TurnoverRow& row : ComputeTurnover(*lots, *catalogue).rows)
        if (catalogue->productOfRow(row.product) == tea) {
            teaRows[catalogue->product(row.product).unit] = row.figures;
            teaMoney += kopecks(row.figures.receivedSum);
        }
    ASSERT_EQ(teaRows.size(), 2u);
    EXPECT_DOUBLE_EQ(teaRows[u"упак"_s].received, 10);
    EXPECT_DOUBLE_EQ(teaRows[u"упак"_s].issued, 5);
    EXPECT_DOUBLE_EQ(teaRows[u"кг"_s].received, 1.2);
    EXPECT_NEAR(teaRows[u"кг"_s].closing, 0.865, 1e-9);
    EXPECT_EQ(teaMoney, 85500 + 49440);

    // The waybill of the 2nd: a line per unit.
    const auto lines = TransferWaybillLines(*db, expenses.first());
    ASSERT_TRUE(lines);
    std::map<QString, double> teaLines;
    for (const TransferWaybillLine& line : *lines)
        if (line.product == u"Чай черный в пакетиках"_s)
            teaLines[line.unit] = line.quantity;
    EXPECT_EQ(teaLines, (std::map<QString, double> { { u"кг"_s, 0.067 }, { u"упак"_s, 1 } }));

    // The export: each line of tea in its own unit at its own price, its money the line's amount.
    ExportParameters parameters;
    parameters.from = First;
    parameters.to = Last;
    const QString path = QDir(env.session().folder.path()).filePath(u"export.xml"_s);
    const AccountingExportResult result = WriteAccountingExport(env.session(), parameters, path);
    ASSERT_TRUE(result.written) << result.error.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader x(&file);
    std::map<QString, int> teaUnits;
    qint64 expenseMoney = 0;
    QString element;
    while (!x.atEnd()) {
        if (x.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (x.name() == u"expense"_s || x.name() == u"receipt"_s || x.name() == u"writeOff"_s
            || x.name() == u"openingBalances"_s)
            element = x.name().toString();
        else if (x.name() == u"product"_s) {
            const QString unit = x.attributes().value(u"unit"_s).toString();
            if (x.readElementText() == u"Чай черный в пакетиках"_s)
                ++teaUnits[unit];
        } else if (x.name() == u"sum"_s && element == u"expense"_s)
            expenseMoney += kopecks(x.readElementText().toDouble());
    }
    EXPECT_FALSE(x.hasError()) << x.errorString().toStdString();
    EXPECT_EQ(teaUnits[u"г"_s], 0);
    EXPECT_EQ(teaUnits[u"упак"_s], 1 + 5); // the receipt and five issues
    EXPECT_EQ(teaUnits[u"кг"_s], 1 + 5);
    EXPECT_EQ(expenseMoney, stored(u"expence_docum"_s, expenses));
}

} // namespace
