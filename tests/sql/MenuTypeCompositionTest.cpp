// A menu type's stored status names its composition in one way for every rule: 1 by dish categories,
// 2 by meals, anything else neither; a failed read is told apart from a menu type composed by neither.
#include "sql/MenuTypeComposition.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"

#include <QVariant>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

TEST(MenuTypeCompositionTest, EachStoredStatusNamesOneComposition)
{
    TestEnvironment env;
    Database& db = env.createDatabase();
    struct Case {
        const char* name;
        QVariant stored;
        MenuComposition expected;
    };
    const Case cases[] = {
        { "by dish categories", 1, MenuComposition::ByDishCategories },
        { "by meals", 2, MenuComposition::ByMeals },
        { "imported without one", 0, MenuComposition::None },
        { "null", QVariant(), MenuComposition::None },
        { "unknown number", 3, MenuComposition::None },
        { "older text", u"2"_s, MenuComposition::ByMeals },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StoredMenuComposition(c.stored), c.expected);
        ASSERT_TRUE(Sql::execute(
            db, u"INSERT INTO type_menu (tname, status) VALUES (?, ?)"_s, { QString::fromUtf8(c.name), c.stored }));
        const auto id = LookupValue(&db, u"SELECT max(id) AS id FROM type_menu"_s, u"id"_s).id();
        EXPECT_EQ(ReadMenuComposition(&db, id), c.expected);
    }
    EXPECT_EQ(ReadMenuComposition(&db, 999999), MenuComposition::None) << "a missing menu type";
    ASSERT_TRUE(Sql::execute(db, u"ALTER TABLE type_menu RENAME TO gone"_s));
    EXPECT_EQ(ReadMenuComposition(&db, 1), std::nullopt) << "a failed read";
}

} // namespace
