// The whole-list commands of the reference window on the test reference data.
#include "reference/WholeListCommands.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/ReferenceData.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

using S = QString;

// Runs commands that work on a whole list at once, recomputing composition, deleting norms and
// including vitamins, and also the lookup of an eater type from the text of an output line. Each
// test gets its own database with reference data, queues the person's answer in the prompt before
// calling a command that asks, and then checks the result, the tables and the texts shown.
class WholeListCommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &env.createDatabase();
        data = ReferenceData::fill(*db);
    }
    qint64 count(const char* sql, const QVariantList& params = {})
    {
        // A count that gives no value becomes -1, so it cannot pass for an expected 0.
        return CountRows(db, QString::fromUtf8(sql), params).value_or(-1);
    }
    TestEnvironment env;
    Database* db = nullptr;
    ReferenceData data;
};

TEST_F(WholeListCommandsTest, RecomputeNamesTheCardsItCouldNotRecompute)
{
    // Cancel has to end the command before any work: it reports that it did not run and shows no
    // message.
    env.prompt().answer(Prompt::Answer::Cancel);
    EXPECT_FALSE(RecomputeComposition(env.session(), WindowState::TechCards, data.borsch).ran);
    EXPECT_TRUE(env.prompt().messages.isEmpty());

    // The borsch cannot be stored; the other cards are.
    ASSERT_TRUE(Sql::execute(*db,
        S("CREATE TRIGGER refuse BEFORE UPDATE ON card_recipes WHEN NEW.id = %1 BEGIN SELECT RAISE(ABORT, 'no'); "
          "END")
            .arg(data.borsch)));
    env.prompt().answer(Prompt::Answer::Yes, S("Рассчитывать химический состав всех блюд?"));
    const CompositionRecalcResult result = RecomputeComposition(env.session(), WindowState::Recipes, 0);
    EXPECT_TRUE(result.ran);
    // The trigger aborts only the borsch's update, so one refused card does not stop the remaining
    // two.
    EXPECT_EQ(result.recomputed, 2);
    EXPECT_EQ(result.failed, QStringList { S("Борщ") });
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_EQ(env.prompt().messages[0].text,
        S("Расчет химического состава завершен. Данные можно посмотреть в справочнике \"Технологические карты\".\n\n"
          "Не удалось рассчитать химический состав технологических карт: Борщ."));
    // The status counts the cards gone through, not those stored: 2 recomputed and 1 failed make
    // 3.
    EXPECT_EQ(env.prompt().statuses.last(), S("Пересчитано 3 технологических карт"));
    // The broth's fat now comes from its carrot: 30 g net of 0.1 g per 100 g.
    EXPECT_DOUBLE_EQ(
        LookupValue(db, S("SELECT fat FROM card_recipes WHERE id = ?"), S("fat"), { data.broth }).number(), 0.03);
}

TEST_F(WholeListCommandsTest, NormsOfATypeOfEatersGoWithTheirAmounts)
{
    const qint64 norm = LookupValue(db, S("SELECT min(id) AS id FROM norms"), S("id")).id();
    // Gives a norm a dependent amount, so that the deletion below has a NORMS_POINT row to take
    // along.
    InsertRow(*db, S("NORMS_POINT"), { { S("id_norms"), norm }, { S("id_eating"), data.breakfast } });
    env.prompt().answer(Prompt::Answer::Cancel);
    EXPECT_FALSE(DeleteAllNorms(env.session(), data.kids, S("Дети 3-7 лет")));
    // The three norms still there after Cancel show that the later zero comes from the confirmed
    // deletion.
    EXPECT_EQ(count("SELECT id FROM norms WHERE id_type_eating = ?", { data.kids }), 3);
    env.prompt().answer(Prompt::Answer::Ok, S("Удалить нормы для типа довольствующего  \"Дети 3-7 лет\" полностью?"));
    EXPECT_TRUE(DeleteAllNorms(env.session(), data.kids, S("Дети 3-7 лет")));
    EXPECT_EQ(count("SELECT id FROM norms WHERE id_type_eating = ?", { data.kids }), 0);
    // Counts the whole table, so an amount left behind by its deleted norm would show here.
    EXPECT_EQ(count("SELECT id_norms FROM NORMS_POINT"), 0);
    EXPECT_EQ(env.prompt().statuses.last(), S("Идет удаление норм питания..."));
}

TEST_F(WholeListCommandsTest, VitaminsAndTheTypeOfEatersOfAnOutputLine)
{
    env.prompt().answer(Prompt::Answer::Yes, S("Включить в расчет все витамины?"));
    EXPECT_TRUE(IncludeAllVitamins(env.session()));
    EXPECT_EQ(count("SELECT id FROM vitamin WHERE ispCard = 0"), 0);

    EXPECT_EQ(EaterTypeOfOutputLine(env.session(), S("Д37")), data.kids);
    EXPECT_EQ(EaterTypeOfOutputLine(env.session(), S("Арх")), 0); // not on allowance
    // Switched only now, so the two lookups above run with the setting as the reference data left
    // it. After it the line's text has a second part following the short name, and "Д37. Основное"
    // must still lead to the same type as "Д37".
    ASSERT_TRUE(Sql::execute(*db, S("UPDATE INF SET tipAndtip = -1")));
    EXPECT_EQ(EaterTypeOfOutputLine(env.session(), S("Д37. Основное")), data.kids);
}

} // namespace
