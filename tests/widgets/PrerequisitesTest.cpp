// The books a row needs before its editor opens, and the question that leads the user to them.
#include "widgets/Prerequisites.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Checks that a window whose prerequisite books are empty is held back by a question, and that the
// question names the first empty book in a fixed order. The fixture empties the tables, then the
// tests add rows one book at a time, so the missing book moves along that order. ensure() runs
// EnsureFilled on the environment's session and prompt, and an answer has to be queued before a
// call that will ask. The table test at the end checks the order itself and needs no database.
class PrerequisitesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* table : { "ed_izmer", "product_group", "type_menu", "days", "eating", "card_recipes" })
            ASSERT_TRUE(Sql::execute(db, QStringLiteral("DELETE FROM %1").arg(QString::fromLatin1(table))));
    }
    // A failed ASSERT returns from fill() only: the test is marked as failed but runs on to its
    // next line.
    void fill(const char* sql) { ASSERT_TRUE(Sql::execute(db, QString::fromUtf8(sql))); }

    bool ensure(WindowState code)
    {
        // Reset on each call, so the count shows what this call alone opened.
        opened = 0;
        return EnsureFilled(env.session(), code, [this] { ++opened; });
    }

    TestEnvironment env;
    // Bound to an object that env provides, so env has to be declared, and thereby built, first.
    Database& db = env.createDatabase();
    int opened = 0;
};

TEST_F(PrerequisitesTest, ProductLeadsToUnitsThenGroups)
{
    env.prompt().answer(Prompt::Answer::No);
    EXPECT_FALSE(ensure(WindowState::Products));
    // Fatal on failure, because questions[0] is read next.
    ASSERT_EQ(env.prompt().questions.size(), 1);
    EXPECT_EQ(env.prompt().questions[0].text,
        QStringLiteral("Сначала необходимо заполнить данные в справочнике \"Единицы измерения\". Открыть справочник?"));
    EXPECT_EQ(env.prompt().questions[0].icon, Prompt::Icon::Question);
    EXPECT_EQ(opened, 0) << "No opens nothing";

    fill("INSERT INTO ed_izmer (ename) VALUES ('кг')");
    env.prompt().answer(Prompt::Answer::Yes, QStringLiteral("\"Группы продуктов\""));
    // Set beforehand, so that the ProductGroups found below is a change made during the call.
    env.session().CurrentWindowState = WindowState::Products;
    EXPECT_FALSE(ensure(WindowState::Products)) << "the command that asked does not go on";
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(env.session().CurrentWindowState, WindowState::ProductGroups);

    fill("INSERT INTO product_group (pname) VALUES ('Овощи')");
    EXPECT_TRUE(ensure(WindowState::Products));
    EXPECT_FALSE(env.prompt().pendingAnswers());
}

TEST_F(PrerequisitesTest, FirstMissingBookOnlyAndCodesWithoutBooks)
{
    EXPECT_EQ(MissingPrerequisite(&db, WindowState::PlanMenu), WindowState::MenuTypes);
    fill("INSERT INTO type_menu (tname) VALUES ('Общий')");
    fill("INSERT INTO days (dname) VALUES ('День 1')");
    // Tech cards stand after Meals in the PlanMenu order and card_recipes is empty too, yet only
    // the earlier book is named.
    EXPECT_EQ(MissingPrerequisite(&db, WindowState::PlanMenu), WindowState::Meals);

    // No question and no query for a code without books, even with no database at all.
    EXPECT_EQ(MissingPrerequisite(nullptr, WindowState::DishCategories), std::nullopt);
    EXPECT_EQ(MissingPrerequisite(nullptr, WindowState::ProductGroups), std::nullopt);
    // A book that cannot be counted counts as empty.
    EXPECT_EQ(MissingPrerequisite(nullptr, WindowState::Products), WindowState::Units);
}

TEST(PrerequisitesTableTest, BooksInTheOrderTested)
{
    using enum WindowState;
    EXPECT_EQ(Prerequisites(Dishes), Prerequisites(TechCards));
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(Prerequisites(TechCards), (QList<WindowState> { DishCategories, CulinaryKinds, RecipeCollections }));
    EXPECT_EQ(Prerequisites(PlanMenu), (QList<WindowState> { MenuTypes, PlannedDays, Meals, TechCards }));
    EXPECT_EQ(Prerequisites(StockLots), (QList<WindowState> { Stores, Products }));
    EXPECT_EQ(Prerequisites(DishVolumes), (QList<WindowState> { EaterTypes, Meals }));
    EXPECT_TRUE(Prerequisites(Suppliers).isEmpty());
}

} // namespace
