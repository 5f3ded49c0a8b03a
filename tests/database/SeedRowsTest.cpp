// The first rows of a newly created further table: a failing insert is a failed creation.
#include "database/SeedRows.h"
#include "database/TableDeclaration.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

TEST(SeedRows, AFailingInsertFailsTheSeed)
{
    TestEnvironment env;
    Database& db = env.createDatabase();
    const TableDeclaration& stores = *Schema::furtherTable(1);
    ASSERT_EQ(stores.CurrentTableName, QStringLiteral("STORAGES"));
    ASSERT_TRUE(Sql::execute(db, QStringLiteral("DELETE FROM STORAGES")));
    EXPECT_TRUE(WriteSeedRows(db, stores));
    EXPECT_EQ(CountRows(&db, QStringLiteral("SELECT * FROM STORAGES")), 1);

    ASSERT_TRUE(Sql::execute(db, QStringLiteral("DROP TABLE STORAGES")));
    EXPECT_FALSE(WriteSeedRows(db, stores));
}

} // namespace
