// Emptying the menu-requirement working copy at exit.
#include "menureq/MenuReqWorkingCopy.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

const char* const kTables[] = { "MENUTR1", "MENUTM1", "MENUTR_POINT1" };

qint64 rows(Database& db, const char* table)
{
    return CountRows(&db, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(table))).value_or(-1);
}

TEST(MenuReqWorkingCopyTest, EmptiesAllThreeTablesOrNone)
{
    for (const bool broken : { false, true }) {
        SCOPED_TRACE(broken ? "one table missing" : "all tables present");
        TestEnvironment env;
        Database& db = env.createDatabase();
        for (const char* table : kTables)
            ASSERT_TRUE(Sql::execute(db, QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(QLatin1String(table))));
        if (broken) {
            ASSERT_TRUE(Sql::execute(db, QStringLiteral("DROP TABLE MENUTR_POINT1")));
        }

        EXPECT_EQ(EmptyMenuReqWorkingCopy(db), !broken);
        // A failure leaves the rows already emptied in place: the copy is emptied together or not at all.
        EXPECT_EQ(rows(db, "MENUTR1"), broken ? 1 : 0);
        EXPECT_EQ(rows(db, "MENUTM1"), broken ? 1 : 0);
    }
}

} // namespace
