// Two months of a small store for the statements: two stores, an opening lot, receipts from two
// suppliers, issues, a write-off, and a draft of every kind of document that must move nothing.
#pragma once

#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/ReferenceData.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

class StatementsTest : public ::testing::Test, public StoreFixture {
protected:
    StatementsTest()
    {
        Database& d = *db;
        supplierA = InsertRow(d, u"supplier"_s, { { u"sname"_s, u"Агрокомбинат"_s } });
        supplierB = InsertRow(d, u"supplier"_s, { { u"sname"_s, u"Молзавод"_s } });
        // Potato: 5 kg opening at 20, 10 kg on 5 February at 30; milk 4 kg at 80 the same day.
        openingPotato = lot(potato, 5, {}, 0, 20, QDate(2026, 1, 1));
        const qint64 february = receiptOf(QDate(2026, 2, 5), true, supplierA, u"П-1"_s);
        potatoLot = lot(potato, 10, {}, february, 30);
        milkLot = lot(milk, 4, {}, february, 80);
        // 6 kg of potato at 32 into the other store and 100 eggs at 9 on 3 March.
        const qint64 march = receiptOf(QDate(2026, 3, 3), true, supplierB, u"П-2"_s);
        otherPotato = lot(potato, 6, {}, march, 32);
        EXPECT_TRUE(Sql::execute(d, u"UPDATE storage SET IDSS = ? WHERE id = ?"_s, { otherStore, otherPotato }));
        eggLot = lot(egg, 100, {}, march, 9);
        // A draft receipt of 50 kg.
        draftLot = lot(potato, 50, {}, receiptOf(QDate(2026, 3, 10), false, supplierA, u"П-3"_s), 1000);

        const qint64 e1 = expenseDocument(QDate(2026, 2, 20), true);
        expenseLine(e1, openingPotato, 3);
        expenseLine(e1, milkLot, 1.5);
        const qint64 e2 = expenseDocument(QDate(2026, 3, 12), true);
        expenseLine(e2, potatoLot, 4);
        expenseLine(e2, eggLot, 30);
        expenseLine(e2, otherPotato, 1.25);
        draftExpense = expenseDocument(QDate(2026, 3, 15), false);
        expenseLine(draftExpense, potatoLot, 2);
        expenseLine(draftExpense, draftLot, 5);
        const qint64 w1 = writeOff(QDate(2026, 3, 20), true);
        writeOffLine(w1, milkLot, 0.5, u"Истек срок годности"_s);
        draftWriteOff = writeOff(QDate(2026, 3, 21), false);
        writeOffLine(draftWriteOff, eggLot, 10, {});
    }

    qint64 receiptOf(const QDate& date, bool posted, qint64 supplier, const QString& number)
    {
        const qint64 id = receipt(date, posted);
        EXPECT_TRUE(Sql::execute(
            *db, u"UPDATE receipt SET id_supplier = ?, \"№docum\" = ? WHERE id = ?"_s, { supplier, number, id }));
        return id;
    }
    qint64 writeOff(const QDate& date, bool posted)
    {
        return InsertRow(*db, u"spisanie"_s,
            { { u"wdate"_s, Sql::dateValue(date) }, { u"status"_s, Sql::boolValue(posted) },
                { u"№docum"_s, u"С-1"_s } });
    }
    void writeOffLine(qint64 document, qint64 lotId, double quantity, const QString& why)
    {
        InsertRow(*db, u"spisanie_point"_s,
            { { u"id_spisanie"_s, document }, { u"id_storage"_s, lotId }, { u"quantity"_s, quantity },
                { u"why"_s, why } });
    }

    const QDate march1 { 2026, 3, 1 };
    const QDate march31 { 2026, 3, 31 };
    qint64 supplierA = 0, supplierB = 0;
    qint64 openingPotato = 0, potatoLot = 0, milkLot = 0, otherPotato = 0, eggLot = 0, draftLot = 0;
    qint64 draftExpense = 0, draftWriteOff = 0;
};
