// Moving a meal or a planned day: the contents of two rows exchanged, a meal's references along with it.
#include "reference/RowMove.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"

#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs MoveReferenceRow on a small seeded database and checks which columns travel and which stay
// with their id. SetUp empties and refills the tables before each test, so the expected strings
// can list whole tables. A test then makes its moves and reads the tables back through rows(),
// which flattens a result into one comparable string.
class RowMoveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &env.createDatabase();
        for (const char* table : { "eating", "days", "plan_menu", "MENUTR_POINT", "MENUTR_POINT1", "day_menu_point" })
            exec(u"DELETE FROM "_s + QString::fromLatin1(table));
        exec(u"INSERT INTO eating (id, ename, TIME) VALUES (2, 'Завтрак', '08:00:00'), (3, 'Обед', NULL), "
             "(4, 'Ужин', '18:00:00')"_s);
        exec(u"INSERT INTO days (id, dname, id_type_menu) VALUES (7, 'День 1', 1), (8, 'День 2', 1)"_s);
        exec(u"INSERT INTO plan_menu (id, id_day, id_eating, id_card_recipes) VALUES (1, 7, 2, 10), (2, 7, 3, 11), "
             "(3, 8, 4, 12), (4, 8, 2, 13)"_s);
        exec(u"INSERT INTO day_menu_point (id, id_day_menu, id_card_recipe, id_eating) VALUES (1, 1, 10, 3)"_s);
    }
    // A fatal assertion leaves only this function; the calling test carries on after a failed
    // statement.
    void exec(const QString& sql) { ASSERT_TRUE(Sql::execute(*db, sql)) << sql.toStdString(); }
    // Cells are joined by colons and rows by spaces, so two meals read as "2:3 3:4". A NULL cell
    // gives empty text, and so does an empty result.
    QString rows(const QString& sql)
    {
        QStringList out;
        EXPECT_TRUE(Sql::forEachRow(*db, sql, {}, [&](const QSqlQuery& q) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells.append(q.value(i).toString());
            out.append(cells.join(u':'));
        }));
        return out.join(u' ');
    }

    TestEnvironment env;
    Database* db = nullptr;
};

TEST_F(RowMoveTest, AMealTakesItsReferencesAlong)
{
    ASSERT_TRUE(MoveReferenceRow(*db, WindowState::Meals, 2, 3));
    EXPECT_EQ(rows(u"SELECT id, ename, ifnull(TIME, '') FROM eating ORDER BY id"_s),
        u"2:Обед: 3:Завтрак:08:00:00 4:Ужин:18:00:00"_s);
    // Rows 1 and 4 go from meal 2 to 3 while row 2 goes from 3 to 2. Two plain updates in turn
    // would merge both groups under one meal.
    EXPECT_EQ(rows(u"SELECT id, id_eating FROM plan_menu ORDER BY id"_s), u"1:3 2:2 3:4 4:3"_s);
    EXPECT_EQ(rows(u"SELECT id, id_eating FROM day_menu_point"_s), u"1:2"_s);
    // Back again restores everything; no scratch table is left.
    ASSERT_TRUE(MoveReferenceRow(*db, WindowState::Meals, 3, 2));
    EXPECT_EQ(rows(u"SELECT id, id_eating FROM plan_menu ORDER BY id"_s), u"1:2 2:3 3:4 4:2"_s);
    EXPECT_EQ(rows(u"SELECT count(*) FROM sqlite_master WHERE name = 'strelk'"_s), u"0"_s);
}

TEST_F(RowMoveTest, ADayExchangesItsNameOnly)
{
    ASSERT_TRUE(MoveReferenceRow(*db, WindowState::PlannedDays, 7, 8));
    EXPECT_EQ(rows(u"SELECT id, dname FROM days ORDER BY id"_s), u"7:День 2 8:День 1"_s);
    // Plan rows keep their day id, so the menus of day 7 now stand under the name "День 2".
    EXPECT_EQ(rows(u"SELECT id, id_day FROM plan_menu ORDER BY id"_s), u"1:7 2:7 3:8 4:8"_s);
}

TEST_F(RowMoveTest, AFailedMoveChangesNothing)
{
    const QString before = rows(u"SELECT id, id_eating FROM plan_menu ORDER BY id"_s)
        + rows(u"SELECT id, ename FROM eating ORDER BY id"_s);
    // The trigger fires per updated row, so it needs the seeded row pointing at meal 3. ABORT
    // undoes only the failing statement; updates made before it must be rolled back by the move
    // itself.
    exec(u"CREATE TRIGGER refuse BEFORE UPDATE ON day_menu_point BEGIN SELECT RAISE(ABORT, 'test failure'); END"_s);
    EXPECT_FALSE(MoveReferenceRow(*db, WindowState::Meals, 2, 3));
    // No meal has id 99.
    EXPECT_FALSE(MoveReferenceRow(*db, WindowState::Meals, 2, 99));
    EXPECT_FALSE(MoveReferenceRow(*db, WindowState::Products, 2, 3));
    EXPECT_EQ(rows(u"SELECT id, id_eating FROM plan_menu ORDER BY id"_s)
            + rows(u"SELECT id, ename FROM eating ORDER BY id"_s),
        before);
}

} // namespace
