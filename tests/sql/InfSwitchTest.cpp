// The organisation's row: the first by IDLU, whatever order the rows were written in; only known switch
// names reach a query; a switch that is not set reads as off, or as unknown for the callers that leave
// things as they are.
#include "sql/InfSwitch.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

TEST(InfSwitchTest, OnlyKnownSwitchesAreRead)
{
    TestEnvironment env;
    Database& db = env.createDatabase();
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("UPDATE INF SET VestSkl = -1, Naim = 'x'")));
    EXPECT_EQ(InfSwitch(&db, QStringLiteral("VestSkl")), true);
    EXPECT_EQ(InfSwitch(&db, QStringLiteral("vestskl")), true);
    // A column that is no switch, and a text that would change the query, are refused.
    EXPECT_EQ(InfSwitch(&db, QStringLiteral("Naim")), std::nullopt);
    EXPECT_EQ(InfSwitch(&db, QStringLiteral("1 FROM INF; DELETE FROM INF; SELECT VestSkl")), std::nullopt);
    EXPECT_EQ(CountRows(&db, QStringLiteral("SELECT * FROM INF")), 1);
}

TEST(InfSwitchTest, AValueThatIsNoBoolean)
{
    struct Case {
        const char* name;
        const char* update; // null: the INF row is deleted
        std::optional<bool> loose;
        std::optional<bool> strict;
    };
    const Case cases[] = {
        { "on", "UPDATE INF SET VestSkl = -1", true, true },
        { "off", "UPDATE INF SET VestSkl = 0", false, false },
        { "older text", "UPDATE INF SET VestSkl = 'True'", true, true },
        { "null", "UPDATE INF SET VestSkl = NULL", false, std::nullopt },
        { "no row", nullptr, false, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        Database& db = env.createDatabase();
        ASSERT_TRUE(Sql::execute(db, c.update ? QString::fromUtf8(c.update) : QStringLiteral("DELETE FROM INF")));
        EXPECT_EQ(InfSwitch(&db, QStringLiteral("VestSkl")), c.loose);
        EXPECT_EQ(InfSwitchIfSet(&db, QStringLiteral("VestSkl")), c.strict);
    }
}

TEST(InfSwitchTest, TheOrganisationsRowIsTheFirstByIdlu)
{
    TestEnvironment env;
    Database& db = env.createDatabase();
    // A second row written with a lower key than the first: it is the organisation's row.
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("UPDATE INF SET Naim = 'второй', \"5week\" = 6, IDLU = 5")));
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("INSERT INTO INF (IDLU, Naim, \"5week\") VALUES (3, 'первый', 5)")));
    EXPECT_EQ(InfValue(&db, QStringLiteral("Naim")).text(), QStringLiteral("первый"));
    EXPECT_EQ(InfValue(&db, QStringLiteral("5week")).text(), QStringLiteral("5"));
    const Sql::RowRead row = InfRow(db, QStringLiteral("IDLU, Naim"));
    ASSERT_TRUE(row.row);
    EXPECT_EQ(row.row->value(0).toLongLong(), 3);
    EXPECT_TRUE(InfValue(&db, QStringLiteral("no_such_column")).failed());
}

// Every form prints the name on one line: the menu-requirement's forms once turned only a CR LF pair into a
// blank, the plain forms every line break, and trimmed it.
TEST(InfSwitchTest, TheOrganisationsPrintedNameIsOneLine)
{
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        { u"ГБУЗ «Больница № 1»\r\nг. Город, ул. Лесная, 5", u"ГБУЗ «Больница № 1» г. Город, ул. Лесная, 5" },
        { u"Больница\nпищеблок\rкорпус 2", u"Больница пищеблок корпус 2" },
        { u"Больница\r\n\r\nкорпус", u"Больница  корпус" },
        { u"  Больница\r\n", u"Больница" },
        { u"", u"" },
    };
    for (const auto& [naim, printed] : cases)
        EXPECT_EQ(PrintedOrganisationName(QString::fromUtf16(naim)), QString::fromUtf16(printed));

    TestEnvironment env;
    Database& db = env.createDatabase();
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("UPDATE INF SET Naim = ?"), { QStringLiteral("Больница\r\nкорпус") }));
    EXPECT_EQ(PrintedOrganisationName(db), QStringLiteral("Больница корпус"));
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("DELETE FROM INF")));
    EXPECT_EQ(PrintedOrganisationName(db), QString());
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("DROP TABLE INF")));
    EXPECT_EQ(PrintedOrganisationName(db), std::nullopt);
}

} // namespace
