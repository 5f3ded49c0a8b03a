// "Плановые дни" of the main menu: the first planned days are asked for before the list opens.
#include "planmenu/PlanDaysMenu.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Drives the command behind the list of planned days and checks what it asks, what it writes and
// whether it lets the list open. With no day stored it asks for a count and creates that many days
// for a menu type; with a day stored it asks nothing. Answers are queued in the scripted prompt
// before the command runs, and what the prompt recorded is read afterwards.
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
        // EXPECT rather than ASSERT, because an ASSERT cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(Sql::execute(*db, "INSERT INTO type_menu (tname) VALUES (?)", { name }));
        return Sql::lastInsertId(*db);
    }
    // A failed count gives -1, which no expected number of days can equal.
    qint64 allDays() { return CountRows(db, "SELECT id FROM days").value_or(-1); }
};

// A number of days is a whole count of sixteen bits: a fraction, a sign or an exponent is no count.
TEST(PlanDayCount, ReadsWholeCountsOfSixteenBits)
{
    // 32767 is the largest signed sixteen-bit number, so 40000 is refused. -32768 would fit, but
    // its sign rules it out. Zero does read as a count, which leaves it to the caller to turn it
    // down.
    const struct {
        const char* typed;
        std::optional<int> count;
    } cases[] = {
        { "3", 3 },
        { " 10 ", 10 },
        { "0", 0 },
        { "32767", 32767 },
        { "-2", std::nullopt },
        { "2,5", std::nullopt },
        { "3,5", std::nullopt },
        { "1e1", std::nullopt },
        { "десять", std::nullopt },
        { "40000", std::nullopt },
        { "-32768", std::nullopt },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypedDayCount(QString::fromUtf8(c.typed)), c.count) << c.typed;
}

TEST_F(PlanDaysFixture, MenuCommandAnswers)
{
    // An unusable count leads to the question, and its answer alone decides whether the list
    // opens, with no days written either way. An empty text or Cancel ends the command without the
    // question.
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
        { "negative, then Yes", "-2", Prompt::Answer::Yes, true, "" },
        { "a fraction, then No", "2,5", Prompt::Answer::No, false, "" },
        { "empty", "", {}, false, "" },
        { "cancel", std::nullopt, {}, false, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own environment, so queued answers, recorded prompts and days cannot
        // leak into the next one.
        TestEnvironment caseEnv;
        Database& caseDb = caseEnv.createDatabase();
        ASSERT_TRUE(Sql::execute(caseDb, "DELETE FROM days"));
        ASSERT_TRUE(Sql::execute(caseDb, "DELETE FROM type_menu"));
        ASSERT_TRUE(Sql::execute(caseDb, "INSERT INTO type_menu (tname) VALUES ('Основное')"));
        // Read before the second insert, which would replace it. The days are expected under this
        // earlier menu type.
        const qint64 first = Sql::lastInsertId(caseDb);
        ASSERT_TRUE(Sql::execute(caseDb, "INSERT INTO type_menu (tname) VALUES ('Диета')"));
        caseEnv.prompt().answerInput(c.typed);
        if (c.question)
            caseEnv.prompt().answer(*c.question, "Не введено количество дней! Открыть справочник плановых дней?");
        EXPECT_EQ(PlanDaysMenuCommand(caseEnv.session()), c.opens);
        ASSERT_EQ(caseEnv.prompt().inputs.size(), 1);
        EXPECT_EQ(caseEnv.prompt().inputs[0].caption, "Едокрон|10");
        QStringList names;
        auto q = Sql::select(caseDb, "SELECT dname, id_type_menu FROM days ORDER BY id");
        ASSERT_TRUE(q);
        while (q->next()) {
            names << q->value(0).toString();
            EXPECT_EQ(q->value(1).toLongLong(), first);
        }
        // The joined names check number and order at once; an empty string means no day was
        // written.
        EXPECT_EQ(names.join('|'), QString::fromUtf8(c.days));
        EXPECT_TRUE(caseEnv.prompt().messages.isEmpty());
        // An answer still queued would mean that the expected question was never asked.
        EXPECT_FALSE(caseEnv.prompt().pendingAnswers());
    }
}

TEST_F(PlanDaysFixture, MenuCommandWithDaysOpensTheListAtOnce)
{
    const qint64 diet = addMenuType("Диета");
    // The only day belongs to one menu type and the other has none: a single day of either is
    // enough to skip the question.
    ASSERT_TRUE(Sql::execute(*db, "INSERT INTO days (dname, id_type_menu) VALUES ('День 1', ?)", { diet }));
    addMenuType("Основное");
    EXPECT_TRUE(PlanDaysMenuCommand(env.session()));
    EXPECT_TRUE(env.prompt().inputs.isEmpty());
    EXPECT_EQ(allDays(), 1);
}

TEST_F(PlanDaysFixture, MenuCommandWithoutAMenuTypeRefusesWithAMessage)
{
    env.prompt().answerInput(QStringLiteral("5"));
    // The command returns true here too; the refusal shows in the message and in the empty table.
    EXPECT_TRUE(PlanDaysMenuCommand(env.session()));
    EXPECT_EQ(allDays(), 0);
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_TRUE(env.prompt().messages[0].text.contains("Типы меню"));
}

TEST_F(PlanDaysFixture, ADayThatCannotBeWrittenLeavesNoDays)
{
    addMenuType("Основное");
    // The fifth day fails: the four before it are not left behind.
    ASSERT_TRUE(Sql::execute(*db,
        "CREATE TRIGGER no_fifth BEFORE INSERT ON days WHEN NEW.dname = 'День 5' BEGIN SELECT RAISE(ABORT, 'x'); END"));
    env.prompt().answerInput(QStringLiteral("7"));
    EXPECT_TRUE(PlanDaysMenuCommand(env.session()));
    // RAISE(ABORT) undoes only the failing insert, so the four earlier days are gone only if the
    // whole run is rolled back.
    EXPECT_EQ(allDays(), 0);
    EXPECT_EQ(env.prompt().messages.size(), 1);
}

} // namespace
