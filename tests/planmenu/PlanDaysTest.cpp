// Planned days: the main menu's command and the service that gives a type of menu its days.
#include "planmenu/PlanDays.h"
#include "common/Database.h"
#include "common/Sql.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

struct PlanDaysFixture : ::testing::Test {
    TestEnvironment env;
    Database* db = nullptr;

    void SetUp() override
    {
        db = &env.createDatabase();
        ASSERT_TRUE(Sql::execute(*db, "DELETE FROM days"));
        ASSERT_TRUE(Sql::execute(*db, "DELETE FROM type_menu"));
    }
    qint64 addMenuType(const QString& name)
    {
        EXPECT_TRUE(Sql::execute(*db, "INSERT INTO type_menu (tname) VALUES (?)", { name }));
        return Sql::lastInsertId(*db);
    }
    // The days of a type of menu in their order, "День 1|День 2".
    QString days(qint64 typeMenu)
    {
        QStringList names;
        auto q = Sql::select(*db, "SELECT dname FROM days WHERE id_type_menu = ? ORDER BY id", { typeMenu });
        EXPECT_TRUE(q);
        while (q && q->next())
            names << q->value(0).toString();
        return names.join('|');
    }
    qint64 allDays() { return CountRows(db, "SELECT id FROM days").value_or(-1); }
};

TEST(PlanDayCount, ReadsWholeNumbersOfSixteenBits)
{
    const struct {
        const char* typed;
        std::optional<int> count;
    } cases[] = {
        { "3", 3 },
        { " 10 ", 10 },
        { "-2", -2 },
        { "2,5", 2 },
        { "3.5", 4 },
        { "0", 0 },
        { "десять", std::nullopt },
        { "40000", std::nullopt },
        { "-32768", -32768 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlanDays::ParseDayCount(QString::fromUtf8(c.typed)), c.count) << c.typed;
}

TEST_F(PlanDaysFixture, MenuCommandAnswers)
{
    const struct {
        const char* name;
        std::optional<QString> typed; // nothing: Cancel
        std::optional<Prompt::Answer> question; // the answer to "Не введено количество дней!..."
        bool opens;
        const char* days;
    } cases[] = {
        { "three days", "3", {}, true, "День 1|День 2|День 3" },
        { "zero, then Yes", "0", Prompt::Answer::Yes, true, "" },
        { "a text, then No", "много", Prompt::Answer::No, false, "" },
        { "negative", "-2", {}, true, "" },
        { "empty", "", {}, false, "" },
        { "cancel", std::nullopt, {}, false, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment caseEnv;
        Database& caseDb = caseEnv.createDatabase();
        ASSERT_TRUE(Sql::execute(caseDb, "DELETE FROM days"));
        ASSERT_TRUE(Sql::execute(caseDb, "DELETE FROM type_menu"));
        ASSERT_TRUE(Sql::execute(caseDb, "INSERT INTO type_menu (tname) VALUES ('Основное')"));
        const qint64 first = Sql::lastInsertId(caseDb);
        ASSERT_TRUE(Sql::execute(caseDb, "INSERT INTO type_menu (tname) VALUES ('Диета')"));
        caseEnv.prompt().answerInput(c.typed);
        if (c.question)
            caseEnv.prompt().answer(*c.question, "Не введено количество дней! Открыть справочник плановых дней?");
        EXPECT_EQ(PlanDaysMenuCommand(caseEnv.session()), c.opens);
        ASSERT_EQ(caseEnv.prompt().inputs.size(), 1);
        EXPECT_EQ(caseEnv.prompt().inputs[0].second, "10");
        QStringList names;
        auto q = Sql::select(caseDb, "SELECT dname, id_type_menu FROM days ORDER BY id");
        ASSERT_TRUE(q);
        while (q->next()) {
            names << q->value(0).toString();
            EXPECT_EQ(q->value(1).toLongLong(), first);
        }
        EXPECT_EQ(names.join('|'), QString::fromUtf8(c.days));
        EXPECT_TRUE(caseEnv.prompt().messages.isEmpty());
        EXPECT_FALSE(caseEnv.prompt().pendingAnswers());
    }
}

TEST_F(PlanDaysFixture, MenuCommandWithDaysOpensTheListAtOnce)
{
    const qint64 diet = addMenuType("Диета");
    ASSERT_TRUE(PlanDays::AppendPlanDays(*db, diet, 1));
    addMenuType("Основное");
    EXPECT_TRUE(PlanDaysMenuCommand(env.session()));
    EXPECT_TRUE(env.prompt().inputs.isEmpty());
    EXPECT_EQ(allDays(), 1);
}

TEST_F(PlanDaysFixture, MenuCommandWithoutAMenuTypeRefusesWithAMessage)
{
    env.prompt().answerInput(QStringLiteral("5"));
    EXPECT_TRUE(PlanDaysMenuCommand(env.session()));
    EXPECT_EQ(allDays(), 0);
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_TRUE(env.prompt().messages[0].text.contains("Типы меню"));
}

TEST_F(PlanDaysFixture, ADayThatCannotBeWrittenLeavesNoDays)
{
    const qint64 type = addMenuType("Основное");
    // The fifth day fails: the four before it are not left behind.
    ASSERT_TRUE(Sql::execute(*db,
        "CREATE TRIGGER no_fifth BEFORE INSERT ON days WHEN NEW.dname = 'День 5' BEGIN SELECT RAISE(ABORT, 'x'); END"));
    env.prompt().answerInput(QStringLiteral("7"));
    EXPECT_TRUE(PlanDaysMenuCommand(env.session()));
    EXPECT_EQ(allDays(), 0);
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_EQ(env.prompt().messages[0].icon, Prompt::Icon::Critical);

    const PlanDaysResult r = CreatePlanDays(env.session(), type, 6);
    EXPECT_TRUE(r.failed);
    EXPECT_FALSE(r.created);
    EXPECT_EQ(allDays(), 0);
}

TEST_F(PlanDaysFixture, CreatePlanDaysForATypeOfMenu)
{
    const struct {
        const char* name;
        int count;
        std::optional<QString> typed; // asked only with count 0
        bool created;
        const char* days;
        const char* message;
    } cases[] = {
        { "count given", 7, {}, true, "День 1|День 2|День 3|День 4|День 5|День 6|День 7", "" },
        { "default answer", 0, "10", true, "День 1|День 2|День 3|День 4|День 5|День 6|День 7|День 8|День 9|День 10",
            "" },
        { "answer 0", 0, "0", false, "", "Не введено количество дней!" },
        { "negative answer", 0, "-3", false, "", "" },
        { "cancel", 0, std::nullopt, false, "", "" },
        { "negative count", -1, {}, false, "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Sql::execute(*db, "DELETE FROM days"));
        env.prompt().messages.clear();
        env.prompt().inputs.clear();
        const qint64 type = addMenuType("Диета №1");
        if (c.count == 0)
            env.prompt().answerInput(c.typed);
        const PlanDaysResult r = CreatePlanDays(env.session(), type, c.count);
        EXPECT_EQ(r.created, c.created);
        EXPECT_FALSE(r.failed);
        EXPECT_EQ(days(type), QString::fromUtf8(c.days));
        EXPECT_EQ(env.prompt().messageTexts().join('|'), QString::fromUtf8(c.message));
        if (c.count == 0) {
            ASSERT_EQ(env.prompt().inputs.size(), 1);
            EXPECT_EQ(env.prompt().inputs[0].first,
                "Введите количество дней, на которое Вы будете составлять план-меню \"Диета №1\" (например, для "
                "10-дневного меню введите 10).");
        }
    }
}

TEST_F(PlanDaysFixture, ATypeOfMenuWithDaysGetsNoMore)
{
    const qint64 type = addMenuType("Основное");
    ASSERT_TRUE(PlanDays::AppendPlanDays(*db, type, 1));
    const PlanDaysResult r = CreatePlanDays(env.session(), type, 5);
    EXPECT_FALSE(r.created);
    EXPECT_EQ(days(type), "День 1");
    EXPECT_TRUE(env.prompt().inputs.isEmpty());
    // Days of no type of menu are never written.
    EXPECT_FALSE(PlanDays::AppendPlanDays(*db, type + 100, 2));
    EXPECT_EQ(allDays(), 1);
}

} // namespace
