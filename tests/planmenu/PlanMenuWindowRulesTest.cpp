// The rules the plan-menu window asks of the core: where a plan-menu row is placed, a dish's category,
// which dishes the technological cards are printed for, and which analyses are refused and why.
#include "planmenu/AnalysisLaunch.h"
#include "planmenu/PlanMenuEdit.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/PlanMenuFixture.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace PlanMenuFixture;
using namespace Qt::StringLiterals;

namespace {

// Calls the core functions behind the plan-menu window directly, with no window open. The fixture
// gives each test its own filled database in which the soup has a category. The first test only
// reads from it. The other two walk a table of cases, writing a setting or status into the
// database before each call, so a case must set whatever its answer depends on.
class PlanMenuWindowRulesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &env.createDatabase();
        fill(*db);
        // The porridge is left without a category, so the placement test has a dish of either
        // sort; the 7 is the value it expects back.
        ASSERT_TRUE(Sql::execute(*db, u"UPDATE card_recipes SET id_type_meal = 7 WHERE id = ?"_s, { Soup }));
    }
    TestEnvironment env;
    Database* db = nullptr;
};

TEST_F(PlanMenuWindowRulesTest, ARowIsPlacedInItsMealOrItsDishsCategory)
{
    // Row 103: the soup at lunch.
    EXPECT_EQ(PlanRowPlace(db, 103, MenuComposition::ByMeals), Lunch);
    EXPECT_EQ(PlanRowPlace(db, 103, MenuComposition::None), Lunch) << "not by dish categories: by its meal";
    EXPECT_EQ(PlanRowPlace(db, 103, MenuComposition::ByDishCategories), 7);
    // Row 101 is the porridge. Its missing category gives no place at all here, while DishCategory
    // below answers 0 for the same dish, so callers must not mix up the two results.
    EXPECT_EQ(PlanRowPlace(db, 101, MenuComposition::ByDishCategories), std::nullopt) << "a dish without a category";
    EXPECT_EQ(PlanRowPlace(db, 999, MenuComposition::ByMeals), std::nullopt) << "no such row";
    EXPECT_EQ(DishCategory(db, Soup), 7);
    EXPECT_EQ(DishCategory(db, Porridge), 0);
}

TEST_F(PlanMenuWindowRulesTest, TheStoredPrintChoiceNamesTheCardsPrinted)
{
    // Both 0 and a null stand for the whole plan-menu, so a choice that was never stored prints
    // everything.
    const struct {
        QVariant stored;
        PlanCardsScope scope;
    } cases[] = {
        { 1, PlanCardsScope::ChosenDishes },
        { 2, PlanCardsScope::ChosenDay },
        { 0, PlanCardsScope::WholePlanMenu },
        { QVariant(), PlanCardsScope::WholePlanMenu },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored.toString().toStdString());
        ASSERT_TRUE(Sql::execute(*db, u"UPDATE INF SET allPrint = ?"_s, { c.stored }));
        EXPECT_EQ(StoredPlanCardsScope(db), c.scope);
    }
    // With the table renamed the read itself fails, which has to stay distinct from a stored null.
    // This comes after the loop because the loop still updates INF.
    ASSERT_TRUE(Sql::execute(*db, u"ALTER TABLE INF RENAME TO gone"_s));
    EXPECT_EQ(StoredPlanCardsScope(db), std::nullopt) << "a failed read prints nothing";
}

TEST_F(PlanMenuWindowRulesTest, AnalysesRefusedTellWhy)
{
    const QString noNorms = u"Выполнить анализ плана-меню на соответствие нормам питания невозможно, так как "
                            "отключен параметр \"Использовать справочник \"Нормы питания\" в настройках программы."_s;
    const QString notByMeals
        = u"Анализ распределения пищевых веществ и энергии можно выполнить только для плана-меню по приемам пищи!"_s;
    // Status 2 is a plan-menu by meals, 1 by dish categories, 0 by neither. The cases other than
    // Nutrients keep norms at 0, which shows that the norms setting blocks only the nutrient
    // analysis.
    const struct {
        const char* name;
        const char* norms;
        int status;
        PlanMenuAnalysis kind;
        QString refusal; // empty: allowed
    } cases[] = {
        { "norms off", "0", 2, PlanMenuAnalysis::Nutrients, noNorms },
        { "norms on", "-1", 2, PlanMenuAnalysis::Nutrients, {} },
        { "by meals", "0", 2, PlanMenuAnalysis::Distribution, {} },
        { "by dish categories", "0", 1, PlanMenuAnalysis::Distribution, notByMeals },
        { "by neither", "0", 0, PlanMenuAnalysis::Distribution, notByMeals },
        { "repeats by neither", "0", 0, PlanMenuAnalysis::Repeats, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Sql::execute(*db, u"UPDATE INF SET norms = ?"_s, { QString::fromUtf8(c.norms).toInt() }));
        ASSERT_TRUE(Sql::execute(*db, u"UPDATE type_menu SET status = ? WHERE id = ?"_s, { c.status, Menu }));
        const std::optional<AnalysisRefusal> refusal = PlanMenuAnalysisRefusal(db, c.kind, Menu);
        // An absent refusal is turned into an empty string, so allowed and refused cases share one
        // comparison.
        EXPECT_EQ(refusal ? refusal->text : QString(), c.refusal);
    }
}

} // namespace
