// A new user's days on paper, made by the test support's standard day (StandardDay.h) on the standard
// database, the day menu numbered "12" and its menu-requirement "12-М". The two-diet day feeds 40 eaters of
// the standard diet and 20 of the sparing one; the big day 10 eaters of every type of eaters whose menu is
// planned by meals; both from the plan-menus' second day.
#pragma once

#include "menureq/MenuReqPrint.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/LibreOffice.h"
#include "support/StandardDatabase.h"
#include "support/StandardDay.h"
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
    }

    std::optional<MenuReqPrintRequest> twoDietDay() { return numbered(MakeStandardDay(env, TwoDietDay(), Day)); }

    std::optional<MenuReqPrintRequest> bigDay()
    {
        const std::vector<StandardDayChoice> choices = PlannedChoices(env, EveryTypeByMeals(env, 10), { 2 });
        return choices.empty() ? std::nullopt : numbered(MakeStandardDay(env, choices, Day));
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

private:
    std::optional<MenuReqPrintRequest> numbered(const std::optional<MenuReqPrintRequest>& made)
    {
        if (made)
            NumberStandardDay(env, *made);
        return made;
    }
};
