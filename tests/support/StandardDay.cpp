/*
 * Builds a whole day on an open standard database through the program's own functions: choices of
 * eaters become plan days, these a day menu, and that a saved menu-requirement. The request
 * MakeStandardDay returns carries the keys that the numbering and delivery steps work on, so it
 * must be made first. The dishes served are changed earlier, from its hook, if the
 * menu-requirement is to reflect them. Names of eater types must match the database exactly.
 */
#include "support/StandardDay.h"

#include "documents/DayMenuFromPlan.h"
#include "menureq/MenuRequirement.h"
#include "sql/Database.h"
#include "sql/MenuTypeComposition.h"
#include "sql/Sql.h"
#include "support/ReferenceData.h"
#include "support/TestEnvironment.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <tuple>

using namespace Qt::StringLiterals;

std::vector<StandardDayChoice> TwoDietDay()
{
    return { { u"Взрослые ОВД"_s, 2, 40 }, { u"Взрослые ЩД"_s, 2, 20 } };
}

std::vector<StandardDayChoice> BigDay()
{
    // Each type takes a different plan day, so the dishes come from six days of the plans; the
    // eaters add up to 95.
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
        // The listed type is turned into its short name because PlannedChoices and MakeStandardDay
        // look types up by that name. A type whose row is not found is left out without failing
        // the test.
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
            // A plan day that is not found is passed over here, while MakeStandardDay fails on
            // one, so choices made here can be handed to it as they are. For two types on days 1
            // and 2, where the second type's plan has no day 2, the result is three choices,
            // grouped by type.
            const auto planned = Documents::PlanDayOfNumber(db, type.row->value(0).toLongLong(), number);
            if (planned && *planned > 0)
                choices.emplace_back(name, number, count);
        }
    }
    return choices;
}

std::optional<MenuReqPrintRequest> MakeStandardDay(TestEnvironment& env, const std::vector<StandardDayChoice>& choices,
    const QDate& date, const std::function<void(qint64 dayMenu)>& beforeMenuReq)
{
    Database& db = *env.session().db();
    // Each call adds a department of its own, and all the choices of the day share it.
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
        // The choice carries the key of the plan day found, not its number: the same number leads
        // to a different key in each plan-menu.
        chosen << Documents::DayMenuChoice { menuType, *planned, type.row->value(0).toLongLong(), eaters, ward };
    }
    const Documents::DayMenuBuild built = Documents::BuildDayMenuFromPlan(env.session(), chosen, date);
    if (built.failed || built.dayMenu <= 0) {
        ADD_FAILURE() << "the day menu was not made";
        return std::nullopt;
    }
    // The hook has to run between the two steps: the day menu's rows exist by now, and the
    // computation below still sees what the hook changes in them.
    if (beforeMenuReq)
        beforeMenuReq(built.dayMenu);
    const auto copy = ComputeMenuRequirement(env.session(), built.dayMenu);
    if (!copy) {
        ADD_FAILURE() << "the menu-requirement was not computed";
        return std::nullopt;
    }
    MenuReqSaveRequest save;
    save.dayMenuId = built.dayMenu;
    // Ties the save to the result just computed for this day menu.
    save.workId = copy->workId;
    // As the window saves it: the lines keep their meal unless the menu is composed by dish categories.
    const auto composition = ReadDayMenuComposition(&db, built.dayMenu);
    if (!composition) {
        ADD_FAILURE() << "the day menu's composition was not read";
        return std::nullopt;
    }
    // Taken from the stored day menu instead of being fixed here, so the save follows whichever
    // composition the chosen plans gave.
    save.byMeals = MenuReqByMeals(*composition);
    QString refusal;
    const auto idm = SaveMenuRequirement(db, save, refusal);
    if (!idm) {
        ADD_FAILURE() << "the menu-requirement was not saved";
        return std::nullopt;
    }
    MenuReqPrintRequest request;
    request.dayMenuId = built.dayMenu;
    request.menuReqId = *idm;
    request.composition = *composition;
    return request;
}

void ServeTwoDishesTo(TestEnvironment& env, qint64 dayMenu, const QString& type, int eaters, const QString& except)
{
    Database& db = *env.session().db();
    const auto points = Sql::firstRow(db,
        u"SELECT count(*) FROM quantity_eating WHERE id_type_eating = (SELECT id FROM type_eating WHERE shname = ?) "
        u"AND id_day_menu_point IN (SELECT id FROM day_menu_point WHERE id_day_menu = ?)"_s,
        { type, dayMenu });
    // More than two rows are required so that at least one dish keeps its old number of eaters
    // beside the two changed ones. The count includes a dish named `except`. A failed check leaves
    // only this function, so the caller goes on.
    ASSERT_TRUE(points.row && points.row->value(0).toInt() > 2);
    // The inner query picks the two points, and the outer conditions limit the change to this
    // type's rows, so other types served the same dishes keep their numbers. `IS NOT` also lets
    // through a dish with no name, which `<>` would drop. The type is bound twice, in the order of
    // the question marks.
    ASSERT_TRUE(Sql::execute(db,
        u"UPDATE quantity_eating SET quantity = ? WHERE id_type_eating = (SELECT id FROM type_eating WHERE shname = ?) "
        u"AND id_day_menu_point IN (SELECT p.id FROM day_menu_point p JOIN card_recipes c ON c.id = p.id_card_recipe "
        u"WHERE p.id_day_menu = ? AND c.cname IS NOT ? AND EXISTS (SELECT 1 FROM quantity_eating q JOIN type_eating t "
        u"ON t.id = q.id_type_eating WHERE q.id_day_menu_point = p.id AND t.shname = ?) ORDER BY p.id LIMIT 2)"_s,
        { eaters, type, dayMenu, except, type }));
}

void NumberStandardDay(TestEnvironment& env, const MenuReqPrintRequest& day)
{
    Database& db = *env.session().db();
    EXPECT_TRUE(Sql::execute(db, u"UPDATE day_menu SET nom = '12' WHERE id = ?"_s, { day.dayMenuId }));
    EXPECT_TRUE(Sql::execute(db, u"UPDATE menutr SET nom_m = '12-М' WHERE IDM = ?"_s, { day.menuReqId }));
}

void DeliverStandardDay(TestEnvironment& env, const MenuReqPrintRequest& day, const QDate& date, int never)
{
    Database& db = *env.session().db();
    // The two receipts are dated three and two days before `date`, so both lots are in store by
    // the day itself.
    const qint64 early
        = InsertRow(db, u"receipt"_s, { { u"rdate"_s, Sql::dateValue(date.addDays(-3)) }, { u"status"_s, -1 } });
    const qint64 late
        = InsertRow(db, u"receipt"_s, { { u"rdate"_s, Sql::dateValue(date.addDays(-2)) }, { u"status"_s, -1 } });
    // The store with the lowest key takes all the lots.
    const auto store = Sql::firstRow(db, u"SELECT IDSS FROM STORAGES ORDER BY IDSS"_s);
    ASSERT_TRUE(store.row);
    int skipped = 0;
    // Lines of one product are added up first, so a product used in several dishes gets one pair
    // of lots for its whole need. `total` gives 0 where `sum` would give null.
    ASSERT_TRUE(Sql::forEachRow(db,
        u"SELECT m.id_product, total(m.kolv), p.id_ed_izmer, ifnull(p.plpris, 0) FROM menutr_point m "
        u"JOIN products p ON p.id = m.id_product WHERE m.IDM = ? GROUP BY m.id_product ORDER BY m.id_product"_s,
        { day.menuReqId }, [&](const QSqlQuery& q) {
            // Only products with a planned price count towards `never`, taken in order of their
            // keys. One without a price is still delivered, at a cost of 0.
            if (skipped < never && q.value(3).toDouble() > 0) {
                ++skipped;
                return;
            }
            // For a need of 10 at a planned price of 100, the early lot holds 5 at 90 and the late
            // one 10 at 110. Issued by sale-by date, 5 come from each: 450 + 550 = 1000, against
            // 1100 at the latest price. Changing a share, price or date here shifts the sums a
            // test may expect.
            for (const auto& [receipt, share, price, saleBy] :
                { std::tuple { early, 0.5, 0.9, date.addDays(5) }, std::tuple { late, 1.0, 1.1, date.addDays(9) } })
                InsertRow(db, u"storage"_s,
                    { { u"id_product"_s, q.value(0) }, { u"id_ed_izmer"_s, q.value(2) },
                        { u"quantity"_s, q.value(1).toDouble() * share }, { u"cost"_s, q.value(3).toDouble() * price },
                        { u"date_realization"_s, Sql::dateValue(saleBy) }, { u"id_receipt"_s, receipt },
                        { u"status"_s, 0 }, { u"IDSS"_s, store.row->value(0) } });
        }));
    // Fails the test when the day has fewer priced products than `never` asks to hold back.
    EXPECT_EQ(skipped, never);
}
