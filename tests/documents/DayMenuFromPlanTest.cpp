// A day menu made from the plan-menus: its dishes and eaters are the planned day's, on the shipped
// standard data and on small fixtures for the rules about skipped dishes and days not planned.
#include "documents/DayMenuFromPlan.h"
#include "imports/ImportContext.h"
#include "imports/StandardDataImport.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/ReferenceData.h"
#include "support/TestEnvironment.h"

#include "SourceDataDir.h"
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace Documents;
using namespace Qt::StringLiterals;

namespace {

const QDate Tomorrow(2026, 12, 14);

QSet<QString> pairs(Database& db, const QString& sql, const QVariantList& params)
{
    QSet<QString> found;
    const bool ok = Sql::forEachRow(db, sql, params, [&](const QSqlQuery& q) {
        QStringList cells;
        for (int i = 0; i < q.record().count(); ++i)
            cells << q.value(i).toString();
        found << cells.join(u'|');
    });
    EXPECT_TRUE(ok) << sql.toStdString();
    return found;
}

TEST(DayMenuFromPlanTest, TheStandardPlanMenusDayBecomesTheDayMenu)
{
    TestEnvironment env;
    Database& db = env.createDatabase();
    ImportContext ctx(db, env.prompt(), env.session().folder, env.session().log());
    const auto imported = ImportRecipeCollection(ctx, QStringLiteral(EDOKRON_BUILD_DATA_DIR "/Примеры/Едокрон.zip"));
    ASSERT_GT(imported.filesImported, 0);
    const qint64 ward = InsertRow(db, u"OTDELENIA"_s, { { u"naim"_s, u"Терапия"_s } });
    // The first menu type with planned dishes, by meals, and its types of eaters on the ration.
    const qint64 menuType = LookupValue(&db,
        u"SELECT d.id_type_menu FROM plan_menu p JOIN days d ON d.id = p.id_day JOIN type_menu t ON t.id = "
        "d.id_type_menu WHERE t.status = 2 ORDER BY d.id_type_menu LIMIT 1"_s,
        u"id_type_menu"_s)
                                .id();
    ASSERT_GT(menuType, 0);
    const auto day = PlanDayOfNumber(db, menuType, 3);
    ASSERT_TRUE(day && *day > 0);
    QList<DayMenuChoice> choices;
    for (const ListedEaterType& t : EaterTypesOfComposition(db, 2).value_or(QList<ListedEaterType> {}))
        if (t.menuType == menuType)
            choices << DayMenuChoice { menuType, *day, t.id, 20 + choices.size(), ward };
    ASSERT_FALSE(choices.isEmpty());

    const DayMenuBuild built = BuildDayMenuFromPlan(env.session(), choices, Tomorrow);
    ASSERT_FALSE(built.failed);
    ASSERT_GT(built.dayMenu, 0);
    EXPECT_EQ(LookupValue(&db, u"SELECT idd_tm FROM day_menu WHERE id = ?"_s, u"idd_tm"_s, { built.dayMenu }).text(),
        u"%1*%2"_s.arg(menuType).arg(*day));
    EXPECT_EQ(
        Sql::toDate(
            LookupValue(&db, u"SELECT ddate FROM day_menu WHERE id = ?"_s, u"ddate"_s, { built.dayMenu }).value()),
        Tomorrow);
    for (const DayMenuChoice& c : choices) {
        SCOPED_TRACE(c.EaterTypeId);
        // Each planned dish the type of eaters can be served, at its meal, with the type's eaters.
        const QSet<QString> planned = pairs(db,
            u"SELECT DISTINCT p.id_card_recipes, p.id_eating FROM plan_menu p WHERE p.id_day = ? AND EXISTS (SELECT 1 "
            "FROM output o WHERE o.id_card_recipe = p.id_card_recipes AND o.id_type_eating = ?) AND EXISTS (SELECT 1 "
            "FROM recipes r WHERE r.id_card_recipes = p.id_card_recipes)"_s,
            { *day, c.EaterTypeId });
        const QSet<QString> served = pairs(db,
            u"SELECT DISTINCT dmp.id_card_recipe, dmp.id_eating FROM day_menu_point dmp JOIN quantity_eating q ON "
            "q.id_day_menu_point = dmp.id WHERE dmp.id_day_menu = ? AND q.id_type_eating = ? AND q.quantity = ? AND "
            "q.ido = ?"_s,
            { built.dayMenu, c.EaterTypeId, c.EaterCount, ward });
        EXPECT_FALSE(planned.isEmpty());
        EXPECT_EQ(served, planned);
    }
}

class DayMenuRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &env.createDatabase();
        d = ReferenceData::fill(*db);
        ward = LookupValue(db, u"SELECT IDO FROM OTDELENIA"_s, u"IDO"_s).id();
        day = LookupValue(db, u"SELECT id FROM days WHERE id_type_menu = ? ORDER BY id"_s, u"id"_s, { d.menuType })
                  .id();
        // The menu type composes its days by dish categories: a dish's meal key is its category.
        for (const auto& [dish, meal] : { std::pair { d.borsch, d.breakfast }, { d.borsch, d.breakfast },
                 { d.puree, d.lunch }, { d.broth, d.lunch } })
            InsertRow(*db, u"plan_menu"_s,
                { { u"id_day"_s, day }, { u"id_eating"_s, meal }, { u"id_card_recipes"_s, dish },
                    { u"id_type_meal"_s, d.soups } });
    }
    qint64 count(const QString& sql, const QVariantList& params) { return CountRows(db, sql, params).value_or(-1); }

    TestEnvironment env;
    Database* db = nullptr;
    ReferenceData d;
    qint64 ward = 0, day = 0;
};

TEST_F(DayMenuRulesTest, DishesThatCannotBeServedAreNamedAndLeftOut)
{
    const DayMenuBuild built = BuildDayMenuFromPlan(
        env.session(), { { d.menuType, day, d.kids, 25, ward }, { d.menuType, day, d.staff, 0, ward } }, Tomorrow);
    ASSERT_GT(built.dayMenu, 0);
    // Borsch planned twice at one meal: one dish, two rows of eaters; puree without outputs is left out;
    // staff with no eaters get no rows.
    EXPECT_EQ(count(u"SELECT id FROM day_menu_point WHERE id_day_menu = ?"_s, { built.dayMenu }), 2);
    EXPECT_EQ(count(u"SELECT q.id FROM quantity_eating q JOIN day_menu_point p ON p.id = q.id_day_menu_point WHERE "
                    "p.id_day_menu = ? AND p.id_card_recipe = ? AND q.id_type_eating = ? AND q.quantity = 25"_s,
                  { built.dayMenu, d.borsch, d.kids }),
        2);
    EXPECT_EQ(count(u"SELECT q.id FROM quantity_eating q JOIN day_menu_point p ON p.id = q.id_day_menu_point WHERE "
                    "p.id_day_menu = ? AND q.id_type_eating <> ?"_s,
                  { built.dayMenu, d.kids }),
        0);
    EXPECT_EQ(built.skipped, QStringList { u"Пюре"_s });
    EXPECT_EQ(SkippedDishesText(built.skipped),
        u"Блюдо \"Пюре\" не добавлено, так как нет данных о выходах, либо рецептуре, либо блюдах-диетах."_s);
    EXPECT_EQ(SkippedDishesText({ u"А"_s, u"Б"_s }),
        u"Блюда \"А\",\"Б\" не добавлены, так как нет данных о выходах, либо рецептурах, либо блюдах-диетах."_s);
}

// A count of eaters past any institution never reaches the day menu: nothing is written for it, so that
// no day and no menu-requirement made from it holds money past the cap; the most the record card takes is
// taken.
TEST_F(DayMenuRulesTest, ACountOfEatersPastAnyInstitutionWritesNothing)
{
    const qint64 before = count(u"SELECT id FROM day_menu"_s, {});
    for (const qint64 eaters : { qint64(9007199254740992), qint64(32768) }) {
        SCOPED_TRACE(eaters);
        const DayMenuBuild built
            = BuildDayMenuFromPlan(env.session(), { { d.menuType, day, d.kids, eaters, ward } }, Tomorrow);
        EXPECT_TRUE(built.failed);
        EXPECT_EQ(count(u"SELECT id FROM day_menu"_s, {}), before);
        EXPECT_EQ(count(u"SELECT id FROM quantity_eating WHERE quantity > 32767"_s, {}), 0);
    }
    // The most the record card takes is taken here too.
    const DayMenuBuild built
        = BuildDayMenuFromPlan(env.session(), { { d.menuType, day, d.kids, 32767, ward } }, Tomorrow);
    ASSERT_FALSE(built.failed);
    EXPECT_GT(count(u"SELECT q.id FROM quantity_eating q JOIN day_menu_point p ON p.id = q.id_day_menu_point WHERE "
                    "p.id_day_menu = ? AND q.quantity = 32767"_s,
                  { built.dayMenu }),
        0);
    EXPECT_EQ(count(u"SELECT q.id FROM quantity_eating q JOIN day_menu_point p ON p.id = q.id_day_menu_point WHERE "
                    "p.id_day_menu = ? AND q.quantity <> 32767"_s,
                  { built.dayMenu }),
        0);
}

TEST_F(DayMenuRulesTest, WithoutPlannedDaysNothingIsWrittenAndTheMenuTypesAreKept)
{
    const DayMenuBuild built = BuildDayMenuFromPlan(
        env.session(), { { 13, 0, d.kids, 0, ward }, { 3, 0, d.kids, 0, ward }, { 3, 0, d.staff, 0, ward } }, Tomorrow);
    EXPECT_EQ(built.dayMenu, 0);
    EXPECT_EQ(built.menuTypesWithoutPlan, u"13*0/3*0"_s);
    EXPECT_EQ(built.lastMenuType, 3);
    EXPECT_EQ(count(u"SELECT id FROM day_menu WHERE ddate = ?"_s, { Sql::dateValue(Tomorrow) }), 0);
}

} // namespace
