// The consistency repair: broken menu-requirements, the working copy, duplicate recipe lines and
// plan-menu entries.
#include "database/CheckDatabase.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

class CheckDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        db = &env.createDatabase();
        env.prompt().statuses.clear();
        env.session().databaseLife.DatabaseCheckPending = true;
    }

    void run(const QStringList& statements)
    {
        for (const QString& sql : statements)
            ASSERT_TRUE(Sql::execute(*db, sql)) << sql.toStdString();
    }

    std::string ids(const char* sql)
    {
        QStringList out;
        auto q = Sql::select(*db, QString::fromLatin1(sql));
        while (q && q->next())
            out.append(q->value(0).toString());
        return out.join(QLatin1Char(',')).toStdString();
    }

    // Day menus 1 and 2 exist, 3 and 4 have been deleted. Menu-requirements:
    // 1 draft, linked to day menus 1 and 3, two lines;   2 draft, linked to day menu 3 only, one line;
    // 3 approved, linked to day menu 4 only, one line;    4 draft, head and link, no lines;
    // lines of 99 without head or link; a link of 98 without a head, with a line; the working copy.
    void menuRequirements()
    {
        run({ QStringLiteral("INSERT INTO day_menu (id, ddate) VALUES (1, '2026-01-01'), (2, '2026-01-02')"),
            QStringLiteral("INSERT INTO MENUTR (IDM, status) VALUES (1, 0), (2, 0), (3, -1), (4, 0)"),
            QStringLiteral("INSERT INTO MENUTM (IDTM, IDM, ID_day_menu) VALUES (1, 1, 1), (2, 1, 3), (3, 2, 3), "
                           "(4, 3, 4), (5, 4, 2), (6, 98, 1)"),
            QStringLiteral("INSERT INTO MENUTR_POINT (IDMP, IDM) VALUES (1, 1), (2, 1), (3, 2), (4, 3), (5, 99), "
                           "(6, 99), (7, 98)"),
            QStringLiteral("INSERT INTO MENUTR1 (IDM1) VALUES (1)"),
            QStringLiteral("INSERT INTO MENUTM1 (IDM1) VALUES (1)"),
            QStringLiteral("INSERT INTO MENUTR_POINT1 (IDM1) VALUES (1)") });
    }

    // Recipe lines: two identical (ids 1, 2), six identical (3..8), one other (9).
    // Plan-menu entries: two identical (1, 2), one other (3).
    void duplicates()
    {
        run({ QStringLiteral("INSERT INTO recipes (id, id_card_recipes, id_product, brutto, netto, comment) VALUES "
                             "(1, 1, 5, 10, 8, NULL), (2, 1, 5, 10, 8, NULL), (3, 2, 6, 1.5, 1, 'x'), "
                             "(4, 2, 6, 1.5, 1, 'x'), (5, 2, 6, 1.5, 1, 'x'), (6, 2, 6, 1.5, 1, 'x'), "
                             "(7, 2, 6, 1.5, 1, 'x'), (8, 2, 6, 1.5, 1, 'x'), (9, 2, 6, 1.5, 1, 'y')"),
            QStringLiteral("INSERT INTO plan_menu (id, id_day, id_eating, id_card_recipes, id_type_meal) VALUES "
                           "(1, 1, 1, 1, 1), (2, 1, 1, 1, 1), (3, 1, 2, 1, 1)") });
    }

    TestEnvironment env;
    Database* db = nullptr;
};

TEST_F(CheckDatabaseTest, RemovesBrokenMenuRequirementsButNoApprovedOne)
{
    menuRequirements();
    CheckFindings found;
    EXPECT_TRUE(CheckDatabase(env.session(), false, false, &found));

    EXPECT_EQ(ids("SELECT IDM FROM MENUTR ORDER BY IDM"), "1,3");
    // Links to day menus 3 and 4; menu-requirements 2, 4, 98 and 99 whichever loop removed them.
    EXPECT_EQ(found.danglingLinks, 3);
    EXPECT_EQ(found.brokenMenuRequirements, 4);
    EXPECT_EQ(found.duplicateRecipeLines, 0);
    EXPECT_EQ(found.duplicatePlanMenuEntries, 0);
    // Only the dangling links went from the menu-requirements that are kept.
    EXPECT_EQ(ids("SELECT IDTM FROM MENUTM ORDER BY IDTM"), "1");
    EXPECT_EQ(ids("SELECT IDMP FROM MENUTR_POINT ORDER BY IDMP"), "1,2,4");
    for (const char* copy : { "SELECT * FROM MENUTR1", "SELECT * FROM MENUTM1", "SELECT * FROM MENUTR_POINT1" })
        EXPECT_EQ(ids(copy), "") << copy;

    const QStringList statuses = env.prompt().statuses;
    ASSERT_GE(statuses.size(), 2);
    EXPECT_EQ(statuses[0], QStringLiteral("Выполняется проверка базы данных..."));
    // One running number across all loops.
    for (qsizetype i = 1; i < statuses.size(); ++i)
        EXPECT_EQ(statuses[i], QStringLiteral("Выполняется устранение ошибок в базе данных...%1").arg(i));
    ASSERT_FALSE(env.prompt().progressSteps.isEmpty());
    EXPECT_EQ(env.prompt().progressSteps.last().first, env.prompt().progressSteps.last().second);
}

TEST_F(CheckDatabaseTest, UnstampedFileKeepsItsMenuRequirements)
{
    menuRequirements();
    duplicates();
    run({ QStringLiteral("UPDATE INF SET appMajor = NULL") });
    EXPECT_TRUE(CheckDatabase(*db, env.prompt(), true, false));

    EXPECT_EQ(ids("SELECT IDM FROM MENUTR ORDER BY IDM"), "1,2,3,4");
    EXPECT_EQ(ids("SELECT IDM1 FROM MENUTR1"), "1");
    EXPECT_EQ(ids("SELECT id FROM plan_menu ORDER BY id"), "1,3");
    EXPECT_TRUE(env.prompt().statuses.isEmpty()); // silent
    EXPECT_FALSE(env.prompt().progressSteps.isEmpty());
}

// Only a stamp that is there and empty spares the menu-requirements; the working copy is emptied
// whenever they are looked at, even when they have no rows at all.
TEST_F(CheckDatabaseTest, StampAndEmptyMenuRequirements)
{
    struct Case {
        const char* name;
        const char* inf; // the INF row; empty: none
        bool withMenuRequirements;
        const char* heads; // IDM left in MENUTR
        const char* copy; // IDM1 left in MENUTR1
    };
    const Case cases[] = {
        { "stamped", "(1)", true, "1,3", "" },
        { "no INF row", "", true, "1,3", "" },
        { "never stamped", "(NULL)", true, "1,2,3,4", "1" },
        { "no menu-requirements", "(1)", false, "", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run({ QStringLiteral("DELETE FROM MENUTR"), QStringLiteral("DELETE FROM MENUTM"),
            QStringLiteral("DELETE FROM MENUTR_POINT"), QStringLiteral("DELETE FROM day_menu"),
            QStringLiteral("DELETE FROM INF") });
        if (*c.inf)
            run({ QStringLiteral("INSERT INTO INF (appMajor) VALUES ") + QString::fromLatin1(c.inf) });
        if (c.withMenuRequirements)
            menuRequirements();
        else
            run({ QStringLiteral("INSERT INTO MENUTR1 (IDM1) VALUES (1)") });
        EXPECT_TRUE(CheckDatabase(*db, env.prompt(), true, true));
        EXPECT_EQ(ids("SELECT IDM FROM MENUTR ORDER BY IDM"), c.heads);
        EXPECT_EQ(ids("SELECT IDM1 FROM MENUTR1"), c.copy);
        run({ QStringLiteral("DELETE FROM MENUTR1"), QStringLiteral("DELETE FROM MENUTM1"),
            QStringLiteral("DELETE FROM MENUTR_POINT1") });
    }
}

TEST_F(CheckDatabaseTest, DuplicateRules)
{
    struct Case {
        const char* name;
        bool skipDuplicates;
        const char* recipes;
        int removedRecipeLines;
    };
    // Groups of up to five identical recipe lines are kept; larger ones keep their lowest id.
    const Case cases[] = {
        { "recipes checked", false, "1,2,3,9", 5 },
        { "recipes skipped", true, "1,2,3,4,5,6,7,8,9", 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run({ QStringLiteral("DELETE FROM recipes"), QStringLiteral("DELETE FROM plan_menu") });
        duplicates();
        CheckFindings found;
        EXPECT_TRUE(CheckDatabase(*db, env.prompt(), true, c.skipDuplicates, &found));
        EXPECT_EQ(ids("SELECT id FROM recipes ORDER BY id"), c.recipes);
        EXPECT_EQ(ids("SELECT id FROM plan_menu ORDER BY id"), "1,3");
        EXPECT_EQ(found.duplicateRecipeLines, c.removedRecipeLines);
        EXPECT_EQ(found.duplicatePlanMenuEntries, 1);
    }
}

// Comments of recipe lines that differ only in letter case, Cyrillic included, are the same comment.
TEST_F(CheckDatabaseTest, CommentsAreComparedWithoutRegardToCase)
{
    run({ QStringLiteral("INSERT INTO recipes (id, id_card_recipes, id_product, brutto, netto, comment) VALUES "
                         "(1, 2, 6, 1.5, 1, 'Соль'), (2, 2, 6, 1.5, 1, 'СОЛЬ'), (3, 2, 6, 1.5, 1, 'соль'), "
                         "(4, 2, 6, 1.5, 1, 'Соль'), (5, 2, 6, 1.5, 1, 'сОЛЬ'), (6, 2, 6, 1.5, 1, 'СоЛь'), "
                         "(7, 2, 6, 1.5, 1, 'Перец')") });
    EXPECT_TRUE(CheckDatabase(*db, env.prompt(), true, false));
    EXPECT_EQ(ids("SELECT id FROM recipes ORDER BY id"), "1,7");
}

// Running totals left wrong by a writer that went round the triggers (a row changed, one missing,
// one for a lot with no lines, a lot's day lost) are computed afresh from the lots and posted lines.
TEST_F(CheckDatabaseTest, RebuildsTheLotTotals)
{
    run({ QStringLiteral("INSERT INTO storage (id, quantity, status) VALUES (1, 10, -1), (2, 10, -1), (3, 10, -1)"),
        QStringLiteral("INSERT INTO expence_docum (id, status, ddate) VALUES (1, -1, '2026-01-05'), "
                       "(2, 0, '2026-01-06')"),
        QStringLiteral("INSERT INTO expense (id, id_expence_docum, id_storage, quantity) VALUES (1, 1, 1, 2), "
                       "(2, 1, 1, 1.5), (3, 2, 1, 4), (4, 1, 2, 3)"),
        QStringLiteral("INSERT INTO spisanie (id, status, wdate) VALUES (1, -1, '2026-01-07')"),
        QStringLiteral("INSERT INTO spisanie_point (id, id_spisanie, id_storage, quantity) VALUES (1, 1, 2, 0.5)") });
    const char* totals = "SELECT id || ':' || issued || '/' || written_off || '@' || ifnull(lot_date, '-') "
                         "FROM lot_totals WHERE issued <> 0 OR written_off <> 0 OR lot_date IS NOT NULL ORDER BY id";
    const std::string fresh = ids(totals);
    ASSERT_EQ(fresh, "1:3.5/0.0@1990-01-01,2:3.0/0.5@1990-01-01,3:0.0/0.0@1990-01-01");

    run({ QStringLiteral("UPDATE lot_totals SET issued = 99 WHERE id = 1"),
        QStringLiteral("DELETE FROM lot_totals WHERE id = 2"),
        QStringLiteral("UPDATE lot_totals SET issued = 7, written_off = 7, lot_date = NULL WHERE id = 3") });
    EXPECT_TRUE(CheckDatabase(*db, env.prompt(), true, false));
    EXPECT_EQ(ids(totals), fresh);
}

// A repair that fails part-way changes nothing and says so, instead of ending as done.
TEST_F(CheckDatabaseTest, AFailedRepairIsReportedAndRolledBack)
{
    menuRequirements();
    run({ QStringLiteral("DROP TABLE plan_menu") });
    EXPECT_FALSE(CheckDatabase(*db, env.prompt(), true, false));
    EXPECT_EQ(ids("SELECT IDM FROM MENUTR ORDER BY IDM"), "1,2,3,4");
    EXPECT_EQ(ids("SELECT IDM1 FROM MENUTR1"), "1");
}

// The person who asked for the check reads what it found.
TEST_F(CheckDatabaseTest, FindingsAreSaid)
{
    CheckFindings nothing;
    EXPECT_EQ(CheckFindingsText(nothing), QStringLiteral("Проверка базы данных завершена: ошибок не найдено."));
    CheckFindings some;
    some.brokenMenuRequirements = 2;
    some.duplicatePlanMenuEntries = 1;
    EXPECT_EQ(CheckFindingsText(some),
        QStringLiteral("Проверка базы данных завершена. Удалено: неполных меню-требований — 2, повторяющихся "
                       "строк плана-меню — 1."));
}

TEST_F(CheckDatabaseTest, DoesNothingBeforeTheMainWindowHasLoaded)
{
    menuRequirements();
    duplicates();
    env.session().databaseLife.DatabaseCheckPending = false;
    EXPECT_TRUE(CheckDatabase(env.session(), false, false));
    EXPECT_EQ(ids("SELECT IDM FROM MENUTR ORDER BY IDM"), "1,2,3,4");
    EXPECT_EQ(ids("SELECT id FROM plan_menu ORDER BY id"), "1,2,3");
    EXPECT_TRUE(env.prompt().statuses.isEmpty());
}

} // namespace
