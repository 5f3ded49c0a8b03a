// A new user's days on paper: the standard database, a day menu made from the plan-menus' second day as
// the day-menu dialog makes it, its menu-requirement saved as the window saves it. The two-diet day feeds
// 40 eaters of the standard diet and 20 of the sparing one; the big day 10 eaters of every type of eaters
// whose menu is planned by meals.
#pragma once

#include "documents/DayMenuFromPlan.h"
#include "menureq/MenuReqPrint.h"
#include "menureq/MenuRequirement.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/LibreOffice.h"
#include "support/ReferenceData.h"
#include "support/StandardDatabase.h"
#include "support/TestEnvironment.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <optional>

class MenuReqStandardDays : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &OpenStandardDatabase(env);
        ASSERT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE INF SET okpo = '01234567'")));
        ward = InsertRow(*db, QStringLiteral("OTDELENIA"), { { QStringLiteral("naim"), QStringLiteral("Терапия") } });
    }

    // The day menu of `eaters` per type of eaters (its short name), its menu-requirement numbered "12-М".
    std::optional<MenuReqPrintRequest> day(const QList<std::pair<QString, int>>& eaters)
    {
        QList<Documents::DayMenuChoice> choices;
        for (const auto& [name, count] : eaters) {
            const auto type = Sql::firstRow(
                *db, QStringLiteral("SELECT id, id_type_menu FROM type_eating WHERE shname = ?"), { name });
            EXPECT_TRUE(type.row) << name.toStdString();
            if (!type.row)
                return std::nullopt;
            const qint64 menuType = type.row->value(1).toLongLong();
            const auto planned = Documents::PlanDayOfNumber(*db, menuType, 2);
            if (!planned || *planned == 0)
                continue;
            choices << Documents::DayMenuChoice { menuType, *planned, type.row->value(0).toLongLong(), count, ward };
        }
        const Documents::DayMenuBuild built = Documents::BuildDayMenuFromPlan(env.session(), choices, Day);
        EXPECT_FALSE(built.failed);
        EXPECT_GT(built.dayMenu, 0);
        const auto copy = ComputeMenuRequirement(env.session(), built.dayMenu);
        EXPECT_TRUE(copy);
        if (built.failed || built.dayMenu == 0 || !copy)
            return std::nullopt;
        MenuReqSaveRequest save;
        save.dayMenuId = built.dayMenu;
        save.workId = copy->workId;
        save.byMeals = true;
        const auto idm = SaveMenuRequirement(*db, save);
        EXPECT_TRUE(idm);
        if (!idm)
            return std::nullopt;
        EXPECT_TRUE(Sql::execute(*db, QStringLiteral("UPDATE menutr SET nom_m = '12-М' WHERE IDM = ?"), { *idm }));
        EXPECT_TRUE(
            Sql::execute(*db, QStringLiteral("UPDATE day_menu SET nom = '12' WHERE id = ?"), { built.dayMenu }));
        MenuReqPrintRequest request;
        request.dayMenuId = built.dayMenu;
        request.menuReqId = *idm;
        return request;
    }

    std::optional<MenuReqPrintRequest> twoDietDay()
    {
        return day({ { QStringLiteral("Взрослые ОВД"), 40 }, { QStringLiteral("Взрослые ЩД"), 20 } });
    }

    std::optional<MenuReqPrintRequest> bigDay()
    {
        const auto types = Documents::EaterTypesOfComposition(*db, 2);
        EXPECT_TRUE(types);
        if (!types)
            return std::nullopt;
        QList<std::pair<QString, int>> eaters;
        for (const Documents::ListedEaterType& type : *types) {
            const auto name
                = Sql::firstRow(*db, QStringLiteral("SELECT shname FROM type_eating WHERE id = ?"), { type.id });
            if (name.row)
                eaters << std::pair { name.row->value(0).toString(), 10 };
        }
        return day(eaters);
    }

    // The distinct dishes of the menu-requirement, their names as printed.
    QStringList dishes(qint64 menuReq)
    {
        QStringList names;
        EXPECT_TRUE(Sql::forEachRow(*db,
            QStringLiteral("SELECT DISTINCT trim(c.cname) FROM menutr_point m JOIN card_recipes c ON c.id = m.id_card "
                           "WHERE m.IDM = ?"),
            { menuReq }, [&](const QSqlQuery& q) { names << q.value(0).toString().simplified(); }));
        return names;
    }

    // The names of the products of the menu-requirement, as printed, in the order of their names.
    QStringList products(qint64 menuReq)
    {
        QStringList names;
        EXPECT_TRUE(Sql::forEachRow(*db,
            QStringLiteral("SELECT DISTINCT trim(p.pname) FROM menutr_point m JOIN products p ON p.id = m.id_product "
                           "WHERE m.IDM = ? ORDER BY trim(p.pname)"),
            { menuReq }, [&](const QSqlQuery& q) { names << q.value(0).toString().simplified(); }));
        return names;
    }

    static inline const QDate Day { 2026, 12, 2 };
    TestEnvironment env;
    Database* db = nullptr;
    qint64 ward = 0;
};
