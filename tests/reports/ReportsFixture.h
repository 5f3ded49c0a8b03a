// Ten days of saved menu-requirements of the store fixture's dish for two types of eaters with norms
// of nutrition, physiological norms, compositions of the products, planned costs and expenses.
#pragma once

#include "sheets/Workbook.h"
#include "sql/Database.h"
#include "sql/Sql.h"
// after the workbook, which it uses
#include "menureq/MenuReqPrintFixture.h"

#include <QDate>
#include <QList>

inline const QDate FirstDay(2026, 3, 2); // a Monday

class ReportsTest : public MenuReqPrintTest {
protected:
    void SetUp() override
    {
        // Compositions per 100 g: protein, fat, carbohydrates, energy; vitamin C of the potato.
        for (const auto& [product, protein, fat, carbohyd, calories] : { std::tuple { potato, 2.0, 0.4, 16.0, 80.0 },
                 std::tuple { milk, 3.0, 3.2, 4.7, 60.0 }, std::tuple { egg, 12.0, 11.0, 0.8, 157.0 } })
            ASSERT_TRUE(Sql::execute(*db,
                QStringLiteral("UPDATE products SET protein = ?, fat = ?, carbohyd = ?, calories = ? WHERE id = ?"),
                { protein, fat, carbohyd, calories, product }));
        vitaminC = InsertRow(*db, QStringLiteral("vitamin"),
            { { QStringLiteral("vname"), QStringLiteral("Витамин C") },
                { QStringLiteral("shname"), QStringLiteral("C") }, { QStringLiteral("ispCard"), -1 } });
        InsertRow(*db, QStringLiteral("vitamin_quantity"),
            { { QStringLiteral("id_product"), potato }, { QStringLiteral("id_vitamin"), vitaminC },
                { QStringLiteral("quantity"), 20 } });
        // Norm groups: the kids' potato and their milk with eggs, the staff's potato.
        norm(kids, QStringLiteral("Картофель"), 250, potato);
        norm(kids, QStringLiteral("Молоко, яйцо"), 100, milk);
        norm(kids, QStringLiteral("Молоко, яйцо"), 100, egg);
        norm(staff, QStringLiteral("Картофель"), 300, potato);
        const qint64 f = InsertRow(*db, QStringLiteral("FNORMS"),
            { { QStringLiteral("id_type_eating"), kids }, { QStringLiteral("nprotein"), 60 },
                { QStringLiteral("nfat"), 60 }, { QStringLiteral("ncarbohyd"), 250 },
                { QStringLiteral("ncalories"), 1800 } });
        InsertRow(*db, QStringLiteral("FNORMS_VIT"),
            { { QStringLiteral("idf"), f }, { QStringLiteral("id_vitamin"), vitaminC },
                { QStringLiteral("kol"), 50 } });
        // Day i: 10 + i kids and 4 staff.
        for (int i = 0; i < 10; ++i) {
            menus << dayMenu(FirstDay.addDays(i), 10 + i, 4);
            menuReqs << saved(menus.last());
        }
        // The day after the period is not read.
        saved(dayMenu(FirstDay.addDays(10), 100, 100));
        // On the third day the kitchen issued twice the kids' gross potato.
        ASSERT_TRUE(Sql::execute(*db,
            QStringLiteral("UPDATE menutr_point SET kolv = kolv * 2 WHERE IDM = ? AND id_product = ? AND "
                           "id_type_eating = ?"),
            { menuReqs[2], potato, kids }));
        // The fifth day menu has a later draft that issued nothing; its approved one counts.
        ASSERT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE menutr SET status = -1 WHERE IDM = ?"), { menuReqs[4] }));
        const qint64 draft = saved(menus[4]);
        ASSERT_TRUE(
            Sql::execute(*db, QStringLiteral("UPDATE menutr_point SET kolv = 0, kolNv = 0 WHERE IDM = ?"), { draft }));
    }

    void norm(qint64 type, const QString& group, double value, qint64 product)
    {
        InsertRow(*db, QStringLiteral("norms"),
            { { QStringLiteral("id_type_eating"), type }, { QStringLiteral("gname"), group },
                { QStringLiteral("norm"), value }, { QStringLiteral("id_product"), product } });
    }

    // An expense document of the menu-requirement with one line per type of eaters from a potato lot at 50 a kg.
    void expense(int day, bool posted, double kidsKg, double staffKg)
    {
        const qint64 doc = expenseDocument(FirstDay.addDays(day), posted);
        const qint64 lotId = lot(potato, 100, {}, 0, 50, FirstDay.addDays(-10));
        for (const auto& [type, kgs] : { std::pair { kids, kidsKg }, std::pair { staff, staffKg } })
            InsertRow(*db, QStringLiteral("expense"),
                { { QStringLiteral("id_expence_docum"), doc }, { QStringLiteral("id_storage"), lotId },
                    { QStringLiteral("quantity"), kgs }, { QStringLiteral("id_type_eating"), type } });
        EXPECT_TRUE(
            Sql::execute(*db, QStringLiteral("UPDATE menutr SET id_ex = ? WHERE IDM = ?"), { doc, menuReqs[day] }));
    }

    qint64 vitaminC = 0;
    QList<qint64> menus, menuReqs;
};
