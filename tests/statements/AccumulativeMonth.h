// A month of a store's documents: receipts from two suppliers (one lot in grams), a posted expense
// document per day that issues the day's menu-requirement, an expense without one, drafts of both kinds,
// documents before the month, an opening lot and a lot of another store, none of which may count.
#pragma once

#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/ReferenceData.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

class AccumulativeMonth : public ::testing::Test, public StoreFixture {
protected:
    static inline const QDate First { 2026, 12, 1 };
    static inline const QDate Last { 2026, 12, 31 };

    AccumulativeMonth()
    {
        gram = InsertRow(*db, u"ed_izmer"_s, { { u"ename"_s, u"г"_s }, { u"koef"_s, 1 } });
        const qint64 farm = InsertRow(*db, u"supplier"_s, { { u"sname"_s, u"Ферма"_s } });
        const qint64 dairy = InsertRow(*db, u"supplier"_s, { { u"sname"_s, u"Молокозавод"_s } });
        // The organisation's row the new file has.
        EXPECT_TRUE(Sql::execute(*db,
            u"UPDATE INF SET Naim = 'Больница № 1', okpo = '12345678', struktur = 'Пищеблок', famMat = 'Петрова', "
            u"ImMat = 'Анна', OtchMat = 'Ивановна', famK = 'Сидоров', ImK = 'Олег'"_s));

        // Receipts of the month: potato 10 kg at 40 and 2000 g at 0,05 a gram, milk 5 kg at 80, eggs 100 at 9.
        r1 = receiptFrom(First, farm, u"П-1"_s);
        potatoLot = lot(potato, 10, Last, r1, 40);
        gramLot = lotIn(potato, gram, 2000, r1, 0.05);
        r2 = receiptFrom(First.addDays(1), dairy, u"П-2"_s);
        milkLot = lot(milk, 5, Last, r2, 80);
        eggLot = lot(egg, 100, Last, r2, 9);
        // Not of the month, a draft, an opening lot and another store's lot.
        novemberLot = lot(potato, 50, Last, receiptFrom(First.addDays(-3), farm, u"П-0"_s), 38);
        const qint64 draft = receipt(First.addDays(2), false);
        lot(potato, 7, Last, draft, 41);
        lot(potato, 3, Last, 0, 35, First.addDays(-10));
        const qint64 otherLot = lot(potato, 4, Last, r1, 40);
        EXPECT_TRUE(Sql::execute(*db, u"UPDATE storage SET IDSS = ? WHERE id = ?"_s, { otherStore, otherLot }));

        // A menu-requirement a day, 1 to 5 December: potato 1,5 kg and milk 0,5 kg each; on the 3rd also
        // 250 g of the gram lot (0,25 kg at 50 a kilogram).
        for (int day = 0; day < 5; ++day) {
            const qint64 document = expenseDocument(First.addDays(day), true);
            numberDocument(u"expence_docum"_s, document, u"Р-"_s + QString::number(day + 1));
            expenseLine(document, potatoLot, 1.5);
            expenseLine(document, milkLot, 0.5);
            if (day == 2)
                expenseLine(document, gramLot, 250);
            InsertRow(*db, u"MENUTR"_s,
                { { u"date"_s, Sql::dateValue(First.addDays(day)) }, { u"status"_s, -1 }, { u"id_ex"_s, document },
                    { u"nom_m"_s, QString::number(day + 10) } });
        }
        // An expense of its own on the 3rd: 30 eggs.
        eggExpense = expenseDocument(First.addDays(2), true);
        numberDocument(u"expence_docum"_s, eggExpense, u"Р-Я"_s);
        expenseLine(eggExpense, eggLot, 30);
        // A draft expense, one of November and one of another store: none counts.
        expenseLine(expenseDocument(First.addDays(3), false), potatoLot, 3);
        expenseLine(expenseDocument(First.addDays(-1), true), novemberLot, 1);
        const qint64 otherExpense = expenseDocument(First.addDays(3), true);
        numberDocument(u"expence_docum"_s, otherExpense, u"Р-О"_s);
        expenseLine(otherExpense, otherLot, 1);
    }

    qint64 receiptFrom(const QDate& date, qint64 supplier, const QString& number)
    {
        const qint64 id = receipt(date, true);
        EXPECT_TRUE(Sql::execute(
            *db, u"UPDATE receipt SET id_supplier = ?, \"№docum\" = ? WHERE id = ?"_s, { supplier, number, id }));
        return id;
    }

    qint64 lotIn(qint64 product, qint64 unit, double quantity, qint64 receiptId, double cost)
    {
        const qint64 id = lot(product, quantity, Last, receiptId, cost);
        EXPECT_TRUE(Sql::execute(*db, u"UPDATE storage SET id_ed_izmer = ? WHERE id = ?"_s, { unit, id }));
        return id;
    }

    void numberDocument(const QString& table, qint64 id, const QString& number)
    {
        EXPECT_TRUE(Sql::execute(*db, u"UPDATE "_s + table + u" SET \"№docum\" = ? WHERE id = ?"_s, { number, id }));
    }

    qint64 gram = 0;
    qint64 r1 = 0, r2 = 0;
    qint64 potatoLot = 0, novemberLot = 0, gramLot = 0, milkLot = 0, eggLot = 0;
    qint64 eggExpense = 0;
};
