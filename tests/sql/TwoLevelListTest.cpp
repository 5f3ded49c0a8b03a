// The dishes of a planned day with their outputs per type of eaters: one master query, one grouped
// output query pivoted by heading.
#include "sql/TwoLevelList.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace {

// Builds a small planned day in a database and checks the rows that the two-level list makes of
// it. DayDishOutputs supplies the master and output queries, the test adds the columns, and
// FillListFromQueries runs both and returns one row per plan-menu entry, or nothing when the
// master query fails. The seed data holds the special cases: a dish planned twice, a duplicate
// output, a missing recipe number and a name of spaces. A separate test covers how single values
// become cell text.
class TwoLevelListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Dish 10 has two outputs for eater type 1, 150 and 999, and the tests expect 150. Eater
        // type 4 belongs to menu type 2, so its output of 300 must not appear in a list for menu
        // type 1. Plan-menu row 103 is on day 6 and must not appear on day 5.
        const char* rows[] = {
            "INSERT INTO type_menu (id, tname, status) VALUES (1, 'Общий', 1), (2, 'Диета', 1)",
            "INSERT INTO type_eating (id, ename, shname, status, id_type_menu) VALUES "
            "(1, 'Ясли', 'Ясли', -1, 1), (2, 'Сад', 'Сад', -1, 1), (3, 'Школа', 'Шк.1', 0, 1), "
            "(4, 'Взрослые', 'Взр', -1, 2)",
            "INSERT INTO type_meal (id, tname) VALUES (1, 'Каши'), (2, 'Супы')",
            "INSERT INTO eating (id, ename) VALUES (1, 'Завтрак'), (2, 'Обед')",
            "INSERT INTO card_recipes (id, cname, id_type_meal, number, numRec) VALUES "
            "(10, 'Каша', 1, '1', '12'), (11, ' Суп ', 2, '2', NULL), (12, '   ', 2, '3', NULL)",
            "INSERT INTO plan_menu (id, id_day, id_eating, id_card_recipes) VALUES "
            "(100, 5, 2, 10), (101, 5, 1, 11), (102, 5, 2, 10), (103, 6, 1, 11)",
            "INSERT INTO output (id, id_card_recipe, id_type_eating, output1) VALUES "
            "(1, 10, 1, 150), (2, 10, 2, 200), (3, 10, 3, 250), (4, 10, 1, 999), (5, 10, 4, 300), (6, 11, 2, 250)",
        };
        for (const char* sql : rows)
            ASSERT_TRUE(Sql::execute(db, QString::fromUtf8(sql))) << sql;
    }

    // Fixes the cell positions the tests index: 0 has no source, 1 is the group, 2 the dish name,
    // 3 its number, and the headings start at 4. The two ids follow the last heading, so with four
    // headings they are cells 8 and 9.
    static QList<TwoLevelColumn> columns(const QString& groupField, const QStringList& headings)
    {
        using S = TwoLevelColumn::Source;
        QList<TwoLevelColumn> list { { S::None, {} }, { S::Master, groupField }, { S::Master, QStringLiteral("cname") },
            { S::Master, QStringLiteral("nom") } };
        for (const QString& h : headings)
            list.append({ S::Pivot, h });
        list.append({ S::Master, QStringLiteral("[cid]") });
        list.append({ S::Master, QStringLiteral("[p.id]") });
        return list;
    }

    TestEnvironment env;
    // Has to stay below env, because members are initialised in declaration order and this
    // reference comes from env.
    Database& db = env.createDatabase();
};

TEST_F(TwoLevelListTest, SameCellsAsTheCrosstabPerDish)
{
    // The short name "Шк.1" is looked up as "Шк_1": the heading has an underscore in place of the
    // dot.
    TwoLevelQuery query = DayDishOutputs(5, 1, true, false);
    query.columns = columns(QStringLiteral("tname"),
        { QStringLiteral("Ясли"), QStringLiteral("Сад"), QStringLiteral("Шк_1"), QStringLiteral("Взр") });
    const auto rows = FillListFromQueries(db, query);
    ASSERT_TRUE(rows);
    const QString blank = QStringLiteral(" ");
    // By category, then by plan-menu row; the same dish twice in a day gets two rows.
    const QList<TwoLevelRow> expected {
        { QStringLiteral("R100"),
            { QString(), QStringLiteral("Каши"), QStringLiteral("Каша"), QStringLiteral("1 (12)"),
                QStringLiteral("150"), QStringLiteral("200"), QStringLiteral("250"), blank, QStringLiteral("10"),
                QStringLiteral("100") } },
        { QStringLiteral("R102"),
            { QString(), QStringLiteral("Каши"), QStringLiteral("Каша"), QStringLiteral("1 (12)"),
                QStringLiteral("150"), QStringLiteral("200"), QStringLiteral("250"), blank, QStringLiteral("10"),
                QStringLiteral("102") } },
        { QStringLiteral("R101"),
            { QString(), QStringLiteral("Супы"), QStringLiteral(" Суп "), QStringLiteral("2"), blank,
                QStringLiteral("250"), blank, blank, QStringLiteral("11"), QStringLiteral("101") } },
    };
    // Fatal on purpose: the loop indexes rows by the expected size and would read past the end of
    // a shorter result.
    ASSERT_EQ(rows->size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(rows->at(i).key, expected[i].key) << i;
        EXPECT_EQ(rows->at(i).cells, expected[i].cells) << i;
        // Comparing the cells cannot show this, since a null QString equals an empty one.
        EXPECT_TRUE(rows->at(i).cells[0].isNull()) << "column 0 is never set";
    }
}

TEST_F(TwoLevelListTest, ByMealWithMenuTypeHeadingsAndBlanks)
{
    ASSERT_TRUE(Sql::execute(db,
        QStringLiteral("INSERT INTO plan_menu (id, id_day, id_eating, id_card_recipes) "
                       "VALUES (104, 5, 1, 12)")));
    // The last two arguments are swapped against the test above: rows are now grouped by meal, and
    // headings carry the menu type after the short name, as in "Сад_Общий".
    TwoLevelQuery query = DayDishOutputs(5, 1, false, true);
    query.columns = columns(QStringLiteral("ename"), { QStringLiteral("Сад_Общий") });
    query.columns.append({ TwoLevelColumn::Source::Master, QStringLiteral("missing") });
    const auto rows = FillListFromQueries(db, query);
    ASSERT_TRUE(rows);
    // Day 5 has three seeded rows plus row 104. Meal 1 holds 101 and 104, meal 2 holds 100 and
    // 102.
    ASSERT_EQ(rows->size(), 4);
    // Meals in order, then plan-menu rows.
    EXPECT_EQ(rows->at(0).key, QStringLiteral("R101"));
    EXPECT_EQ(rows->at(1).key, QStringLiteral("R104"));
    EXPECT_EQ(rows->at(2).key, QStringLiteral("R100"));
    EXPECT_EQ(rows->at(0).cells[1], QStringLiteral("Завтрак"));
    EXPECT_EQ(rows->at(0).cells[4], QStringLiteral("250"));
    EXPECT_EQ(rows->at(1).cells[2], QStringLiteral(" ")) << "spaces only show as one space";
    EXPECT_EQ(rows->at(2).cells[4], QStringLiteral("200"));
    EXPECT_EQ(rows->at(2).cells.last(), QStringLiteral(" ")) << "a field the master lacks";
}

TEST_F(TwoLevelListTest, FailuresAndEmptyDays)
{
    // No dish is planned on day 99. That is a success with an empty list, distinct from the
    // missing result of a failed master query.
    TwoLevelQuery query = DayDishOutputs(99, 1, true, false);
    query.columns = columns(QStringLiteral("tname"), { QStringLiteral("Сад") });
    auto rows = FillListFromQueries(db, query);
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->isEmpty());

    query = DayDishOutputs(5, 1, true, false);
    query.columns = columns(QStringLiteral("tname"), { QStringLiteral("Сад") });
    query.pivotSql = QStringLiteral("SELECT nothing FROM nowhere");
    rows = FillListFromQueries(db, query);
    ASSERT_TRUE(rows) << "a failing output query blanks the output cells only";
    ASSERT_EQ(rows->size(), 3);
    EXPECT_EQ(rows->at(0).cells[4], QStringLiteral(" "));
    EXPECT_EQ(rows->at(0).cells[2], QStringLiteral("Каша"));

    // Without master rows there is nothing to show, so this failure gives no list at all, unlike
    // the failing output query above.
    query.masterSql = QStringLiteral("SELECT nothing FROM nowhere");
    EXPECT_FALSE(FillListFromQueries(db, query));
}

// Null and empty values become one space, while spaces around text are kept. Numbers use a decimal
// comma without grouping, so 1500 stays "1500", and dates are written day first.
TEST(ListCellTextTest, Values)
{
    EXPECT_EQ(ListCellText(QVariant()), QStringLiteral(" "));
    EXPECT_EQ(ListCellText(QStringLiteral("")), QStringLiteral(" "));
    EXPECT_EQ(ListCellText(QStringLiteral(" а ")), QStringLiteral(" а "));
    EXPECT_EQ(ListCellText(12.5), QStringLiteral("12,5"));
    EXPECT_EQ(ListCellText(qint64(1500)), QStringLiteral("1500"));
    EXPECT_EQ(ListCellText(QDate(2024, 3, 1)), QStringLiteral("01.03.2024"));
}

} // namespace
