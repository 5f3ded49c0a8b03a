#include "support/StandardDay.h"

#include "documents/DayMenuFromPlan.h"
#include "menureq/MenuRequirement.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/ReferenceData.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

std::vector<StandardDayChoice> TwoDietDay()
{
    return { { u"Взрослые ОВД"_s, 2, 40 }, { u"Взрослые ЩД"_s, 2, 20 } };
}

std::vector<StandardDayChoice> BigDay()
{
    return { { u"Взрослые ОВД"_s, 2, 40 }, { u"Взрослые ЩД"_s, 3, 20 }, { u"Взрослые ВБД"_s, 4, 15 },
        { u"Взрослые НКД"_s, 5, 10 }, { u"Взрослые: беременные"_s, 6, 5 }, { u"Дети 7-11 лет ВБД"_s, 1, 5 } };
}

QList<std::pair<QString, int>> EveryTypeByMeals(TestEnvironment& env, int eaters)
{
    Database& db = *env.session().db();
    const auto types = Documents::EaterTypesOfComposition(db, 2);
    if (!types) {
        ADD_FAILURE() << "the types of eaters planned by meals were not read";
        return {};
    }
    QList<std::pair<QString, int>> chosen;
    for (const Documents::ListedEaterType& type : *types) {
        const auto name = Sql::firstRow(db, u"SELECT shname FROM type_eating WHERE id = ?"_s, { type.id });
        if (name.row)
            chosen << std::pair { name.row->value(0).toString(), eaters };
    }
    return chosen;
}

std::vector<StandardDayChoice> PlannedChoices(
    TestEnvironment& env, const QList<std::pair<QString, int>>& eaters, const QList<int>& planDays)
{
    Database& db = *env.session().db();
    std::vector<StandardDayChoice> choices;
    for (const auto& [name, count] : eaters) {
        const auto type = Sql::firstRow(db, u"SELECT id_type_menu FROM type_eating WHERE shname = ?"_s, { name });
        if (!type.row) {
            ADD_FAILURE() << "no type of eaters " << name.toStdString();
            return {};
        }
        for (const int number : planDays) {
            const auto planned = Documents::PlanDayOfNumber(db, type.row->value(0).toLongLong(), number);
            if (planned && *planned > 0)
                choices.emplace_back(name, number, count);
        }
    }
    return choices;
}

std::optional<MenuReqPrintRequest> MakeStandardDay(
    TestEnvironment& env, const std::vector<StandardDayChoice>& choices, const QDate& date)
{
    Database& db = *env.session().db();
    const qint64 ward = InsertRow(db, u"OTDELENIA"_s, { { u"naim"_s, u"Терапия"_s } });
    QList<Documents::DayMenuChoice> chosen;
    for (const auto& [name, day, eaters] : choices) {
        const auto type = Sql::firstRow(db, u"SELECT id, id_type_menu FROM type_eating WHERE shname = ?"_s, { name });
        if (!type.row) {
            ADD_FAILURE() << "no type of eaters " << name.toStdString();
            return std::nullopt;
        }
        const qint64 menuType = type.row->value(1).toLongLong();
        const auto planned = Documents::PlanDayOfNumber(db, menuType, day);
        if (!planned || *planned <= 0) {
            ADD_FAILURE() << "no plan day " << day << " for " << name.toStdString();
            return std::nullopt;
        }
        chosen << Documents::DayMenuChoice { menuType, *planned, type.row->value(0).toLongLong(), eaters, ward };
    }
    const Documents::DayMenuBuild built = Documents::BuildDayMenuFromPlan(env.session(), chosen, date);
    if (built.failed || built.dayMenu <= 0) {
        ADD_FAILURE() << "the day menu was not made";
        return std::nullopt;
    }
    const auto copy = ComputeMenuRequirement(env.session(), built.dayMenu);
    if (!copy) {
        ADD_FAILURE() << "the menu-requirement was not computed";
        return std::nullopt;
    }
    MenuReqSaveRequest save;
    save.dayMenuId = built.dayMenu;
    save.workId = copy->workId;
    save.byMeals = true;
    const auto idm = SaveMenuRequirement(db, save);
    if (!idm) {
        ADD_FAILURE() << "the menu-requirement was not saved";
        return std::nullopt;
    }
    MenuReqPrintRequest request;
    request.dayMenuId = built.dayMenu;
    request.menuReqId = *idm;
    return request;
}

void NumberStandardDay(TestEnvironment& env, const MenuReqPrintRequest& day)
{
    Database& db = *env.session().db();
    EXPECT_TRUE(Sql::execute(db, u"UPDATE day_menu SET nom = '12' WHERE id = ?"_s, { day.dayMenuId }));
    EXPECT_TRUE(Sql::execute(db, u"UPDATE menutr SET nom_m = '12-М' WHERE IDM = ?"_s, { day.menuReqId }));
}
