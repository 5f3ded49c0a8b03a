// Bringing older files up to date: later columns and the values of old rows, the retyping of sums,
// costs and texts, and the seed rows of newly created tables.
#include "database/DatabaseFile.h"
#include "database/LaterColumns.h"
#include "database/OpenOrCreateDatabase.h"
#include "database/SchemaCatalog.h"
#include "database/TableDeclaration.h"
#include "database/VerifiedStructure.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/QueryRows.h"
#include "support/TestEnvironment.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

// EXPECT_TRUE is used because ASSERT_TRUE cannot stand in a function that returns a value. The
// caller owns the connection, and the tests hold it in a block of its own so that it is closed
// before the program opens the same file.
std::unique_ptr<Database> openFile(const QString& path)
{
    auto db = Database::open(path, Database::Options {});
    EXPECT_TRUE(db) << "cannot open " << path.toStdString();
    return db;
}

// The statements run in order up to the first failure. The assertion ends this function only, so
// the calling test carries on.
void run(Database& db, const QStringList& statements)
{
    for (const QString& sql : statements)
        ASSERT_TRUE(Sql::execute(db, sql)) << sql.toStdString();
}

QString columnType(Database& db, const QString& table, const QString& column)
{
    return LookupValue(&db, QStringLiteral("SELECT type FROM pragma_table_info(?) WHERE upper(name) = upper(?)"),
        QStringLiteral("type"), { table, column })
        .text();
}

// Everything in the file, to compare two states of it.
QStringList snapshot(const QString& path)
{
    // The catalogue is sorted by type and name, so the order in which objects were made does not
    // matter, while each table's rows are listed in rowid order. Two equal snapshots mean the same
    // structure and the same stored rows.
    auto db = openFile(path);
    QStringList out = { rowsOf(*db, QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name")) };
    for (const QString& table : SchemaCatalog::tableNames(*db).value_or(QStringList()))
        out.append(table + QLatin1Char('=')
            + rowsOf(*db, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(SchemaCatalog::identifier(table))));
    return out;
}

// The fill of the rows that exist when a later step adds its columns. `setup` runs on the older file
// (only columns of steps before the prefix exist then); `check` reads the result after the open.
struct Fill {
    const char* name;
    int step; // applies when the older file stops before this step
    int minPrefix; // ... and has at least this many steps done
    // Statements that write the old rows. They may name only columns the older file already has,
    // and add by hand the old columns they need, such as quantity or number.
    QStringList setup;
    const char* check;
    // The form rowsOf gives: | between columns, ; between rows and - for NULL. So
    // "1|0|0|-;1|0|0|-" is two rows whose fourth column is NULL.
    const char* expected;
};

// Several entries write to the same table in one file, so they keep apart by product ids such as
// 301 and 1201 or by names such as карта5 and карта10. Checks without a WHERE need their table to
// hold no other rows. Among the less plain values: 7 eaters at 0.1234 give 0.8638, stored as
// 0.864, and a missing amount stays NULL. The vitamin 'fe' is marked like 'Ca' because case is
// ignored, while B6 and a vitamin with no short name are left NULL.
const QList<Fill> kFills = {
    { "lots get store 1 and zero sums", 3, 0,
        { "INSERT INTO storage (id_product, quantity) VALUES (301, 1), (302, 2)" },
        "SELECT IDSS, sum_NDS, tempHr, OrgOc FROM storage WHERE id_product IN (301, 302) ORDER BY id",
        "1|0|0|-;1|0|0|-" },
    { "order lines get store 1", 4, 0, { "INSERT INTO order_point (id_product) VALUES (401), (402)" },
        "SELECT IDSS FROM order_point WHERE id_product IN (401, 402) ORDER BY id", "1;1" },
    { "cards get zero losses", 5, 0, { "INSERT INTO card_recipes (cname) VALUES ('карта5а'), ('карта5б')" },
        "SELECT pr_fat, pr_b2, pr_calories, cost FROM card_recipes WHERE cname LIKE 'карта5%' ORDER BY id",
        "0|0|-|-;0|0|-|-" },
    { "old order quantity kept and copied", 6, 0,
        { "ALTER TABLE order_point ADD COLUMN quantity FLOAT",
            "INSERT INTO order_point (id_product, quantity) VALUES (601, 2.5), (602, 3)" },
        "SELECT quantity1, quantity FROM order_point WHERE id_product IN (601, 602) ORDER BY id", "2.5|2.5;3|3" },
    { "organisation row: heads and switches", 7, 0,
        { "ALTER TABLE INF ADD COLUMN ImP VARCHAR(100)", "UPDATE INF SET ImP = 'Пётр'" },
        "SELECT ImPP, Galka, wordAll, allrazd, Sezonnost FROM INF", "Пётр|-1|0|-1|-" },
    { "organisation row: print and store switches", 8, 0,
        { "ALTER TABLE INF ADD COLUMN sanPin BOOLEAN", "UPDATE INF SET sanPin = -1" },
        "SELECT allPrint, out, vloj, VestSkl, vidsbornik, NewSanpin, TaimOut, nazvSbornik FROM INF",
        "1|1|0|-1|-1|1|150|-" },
    { "recipe lines", 9, 0, { "INSERT INTO recipes (id_card_recipes) VALUES (901), (901)" },
        "SELECT isCard, vih_kol, brutto2, netto2 FROM recipes WHERE id_card_recipes = 901", "0|100|0|0;0|100|0|0" },
    { "old card number kept and copied", 10, 0,
        { "ALTER TABLE card_recipes ADD COLUMN number VARCHAR(50)",
            "INSERT INTO card_recipes (cname, number) VALUES ('карта10а', '007'), ('карта10б', '12б')" },
        "SELECT number1, number FROM card_recipes WHERE cname LIKE 'карта10%' ORDER BY id", "007|007;12б|12б" },
    { "lots without a store get store 1, others keep theirs", 12, 3,
        { "INSERT INTO storage (id_product, IDSS) VALUES (1201, NULL), (1202, 3)" },
        "SELECT IDSS FROM storage WHERE id_product IN (1201, 1202) ORDER BY id", "1;3" },
    { "day menus", 13, 0, { "INSERT INTO day_menu (ddate) VALUES ('2026-01-01'), ('2026-01-02')" },
        "SELECT nom, filtr, idd_tm FROM day_menu ORDER BY id", "1|0|-;1|0|-" },
    { "vitaminisation amount", 15, 0,
        { "INSERT INTO vitamin_report (quantity_eatings, quantity_vita) VALUES (7, 0.1234), (2, NULL)" },
        "SELECT qv FROM vitamin_report ORDER BY id", "0.864;-" },
    { "types of eaters", 19, 0, { "INSERT INTO type_eating (ename) VALUES ('Дети'), ('Взрослые')" },
        "SELECT Pes, Kod FROM type_eating ORDER BY id", "0|1;0|1" },
    { "vitamins kept on cards", 20, 0,
        { "INSERT INTO vitamin (vname, shname) VALUES ('Кальций', 'Ca'), ('Железо', 'fe'), ('Пиридоксин', 'B6'), "
          "('Пусто', NULL)" },
        "SELECT ispCard FROM vitamin ORDER BY id", "-1;-1;-;-" },
    { "cards join collection 1", 22, 0, { "INSERT INTO card_recipes (cname) VALUES ('карта22а'), ('карта22б')" },
        "SELECT id_receptur FROM card_recipes WHERE cname LIKE 'карта22%' ORDER BY id", "1;1" },
    { "menu types", 26, 0, { "INSERT INTO type_menu (tname) VALUES ('Общий'), ('Диета')" },
        "SELECT sezon, allDays, sumdolpotr FROM type_menu ORDER BY id", "1|-1|100;1|-1|100" },
    { "receipt numbers as text", 27, 0, { "INSERT INTO receipt (rdate) VALUES ('2026-01-01'), ('2026-01-02')" },
        "SELECT nomerNaklText FROM receipt ORDER BY id", ";" },
    { "organisation row: collections of the new norms", 28, 0, {},
        "SELECT vidsbornikSCH, NewSanpinSCH, nazvSbornikSCH FROM INF", "0|1|-" },
    { "dish volumes", 29, 0, { "INSERT INTO SOBBLUD (objemMin) VALUES (1), (2)" },
        "SELECT status FROM SOBBLUD ORDER BY idSO", "-1;-1" },
    { "menu-requirement lines", 32, 0, { "INSERT INTO MENUTR_POINT (IDM) VALUES (1), (1)" },
        "SELECT kolN, kolNv FROM MENUTR_POINT", "0|0;0|0" },
    { "working copy lines", 33, 0, { "INSERT INTO MENUTR_POINT1 (IDM1) VALUES (1), (1)" },
        "SELECT kolN, kolNv FROM MENUTR_POINT1", "0|0;0|0" },
    { "eaters by department", 34, 0, { "INSERT INTO quantity_eating (quantity) VALUES (5), (6)" },
        "SELECT ido FROM quantity_eating ORDER BY id", "1;1" },
};

// For each older file the rows of all fitting entries are written first and then upgraded by a
// single open, so the steps are tested together as they run in use. Checking from several starting
// points shows that a step does not depend on which steps ran in the same open.
TEST(Upgrade, OldRowsGetTheirValuesFromEveryPrefix)
{
    // With 12 steps done, the entry of step 13 applies and that of step 12 does not, since its
    // columns are already there. The entry of step 12 also needs 3 steps done, because its rows
    // name a column added in step 3, so of these starting points only 5 uses it. From 33 just the
    // entry of step 34 is left.
    for (int prefix : { 0, 5, 12, 21, 27, 33 }) {
        SCOPED_TRACE("later steps done: " + std::to_string(prefix));
        TestEnvironment env;
        const QString path = env.createOlderDatabase(prefix);
        {
            // The block closes this connection before the program opens the file.
            auto db = openFile(path);
            for (const Fill& f : kFills)
                if (f.step > prefix && prefix >= f.minPrefix)
                    run(*db, QStringList(f.setup.begin(), f.setup.end()));
        }
        ASSERT_TRUE(OpenOrCreateDatabase(path, false, env.prompt()));
        EXPECT_TRUE(env.prompt().messages.isEmpty()) << env.prompt().messageTexts().join(u'\n').toStdString();
        // Taken before the checks and compared after one more open.
        const QStringList upgraded = snapshot(path);
        {
            auto db = openFile(path);
            for (const Fill& f : kFills) {
                // Must be the same condition as in the setup loop above; otherwise a check would
                // look for rows that were never written.
                if (f.step > prefix && prefix >= f.minPrefix) {
                    EXPECT_EQ(rowsOf(*db, QString::fromUtf8(f.check)).toStdString(), std::string(f.expected)) << f.name;
                }
            }
        }
        // A second open must not run any fill again or change a value that is already set.
        ASSERT_TRUE(OpenOrCreateDatabase(path, false, env.prompt()));
        EXPECT_EQ(snapshot(path), upgraded);
    }
}

// SQLite itself refuses to add IDSS to a table that has idss. An upgrade that compared names with
// regard to case would therefore try to add the column and fail.
TEST(Upgrade, LaterColumnsMatchWithoutRegardToCase)
{
    TestEnvironment env;
    // One step done: the store column of step 3 and procNe of step 2 are still to come.
    const QString path = env.createOlderDatabase(1);
    {
        auto db = openFile(path);
        // The store column exists in lower case; step 11's ProcNe is step 2's procNe.
        run(*db,
            { QStringLiteral("ALTER TABLE storage ADD COLUMN idss INTEGER"),
                QStringLiteral("INSERT INTO storage (id_product, idss) VALUES (1, 4)") });
    }
    ASSERT_TRUE(OpenOrCreateDatabase(path, false, env.prompt()));
    auto db = openFile(path);
    // The row keeps its 4. The fill with store 1 goes with adding the column, and here the column
    // was already present.
    EXPECT_EQ(rowsOf(*db, QStringLiteral("SELECT idss FROM storage")), QStringLiteral("4"));
    EXPECT_EQ(columnType(*db, QStringLiteral("products"), QStringLiteral("procNe")), QStringLiteral("FLOAT"));
    EXPECT_EQ(columnType(*db, QStringLiteral("products"), QStringLiteral("P_NDS")), QStringLiteral("FLOAT"));
    EXPECT_EQ(LookupValue(db.get(),
                  QStringLiteral("SELECT count(*) AS n FROM pragma_table_info('storage') WHERE "
                                 "upper(name) = 'IDSS'"),
                  QStringLiteral("n"))
                  .id(),
        1);
}

// Menu types without an energy share take the meals' share (the single percentage of a meal, the
// upper one of a meal with status set) when it lies strictly between 0 and 100, else 100.
TEST(Upgrade, EnergySharesOfMenuTypes)
{
    struct Case {
        const char* name;
        const char* meals; // rows of rasps_call (status, proz1, proz2); empty: none
        const char* shares; // sumdolpotr of the menu types stored NULL, 0 and 70
    };
    // Each row has a status and two percentages: with status 0 the first counts, with status -1
    // the second, and the results are added up. In the first case that is 25 from one row and 60
    // from the other, so 85. In the second 40 and 60 make exactly 100, in the third 60 and 60 make
    // 120, and in the fourth both counted values are 0; all three fall back to 100. The type
    // stored with 70 keeps it throughout.
    const Case cases[] = {
        { "share below 100", "(0, 25, 99), (-1, 99, 60)", "85;85;70" },
        { "exactly 100", "(0, 40, 0), (-1, 0, 60)", "100;100;70" },
        { "above 100", "(0, 60, 0), (0, 60, 0)", "100;100;70" },
        { "zero", "(0, 0, 50), (-1, 50, 0)", "100;100;70" },
        { "no meals", "", "100;100;70" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        Database& db = env.createDatabase();
        run(db,
            { QStringLiteral("DELETE FROM type_menu"),
                QStringLiteral("INSERT INTO type_menu (id, sumdolpotr) VALUES (1, NULL), (2, 0), (3, 70)") });
        // An empty text means no meals, and an INSERT ending at VALUES would be a syntax error.
        if (*c.meals)
            run(db,
                { QStringLiteral("INSERT INTO rasps_call (status, proz1, proz2) VALUES ")
                    + QString::fromLatin1(c.meals) });
        // Called directly on a current database, so that only this fill is tested and not the
        // whole open.
        EXPECT_TRUE(CloseEnergyShares(db, env.prompt(), true));
        EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT sumdolpotr FROM type_menu ORDER BY id")).toStdString(),
            std::string(c.shares));
        EXPECT_TRUE(env.prompt().messages.isEmpty());
    }

    // A failure counts only in the open that has just added the department column.
    for (const bool fatal : { false, true }) {
        SCOPED_TRACE(fatal ? "fatal" : "skipped");
        TestEnvironment env;
        Database& db = env.createDatabase();
        // With the meals' table gone the shares cannot be worked out, which forces the failure.
        run(db, { QStringLiteral("DROP TABLE rasps_call") });
        // The same failure gives opposite results: with fatal set the call returns false and shows
        // a message, without it the call returns true and stays silent, so the open can go on.
        EXPECT_EQ(CloseEnergyShares(db, env.prompt(), fatal), !fatal);
        // The message names QUANTITY_EATING, the table that gets the department column, and not
        // the menu types whose update failed.
        EXPECT_EQ(env.prompt().messageTexts(),
            fatal ? QStringList { QStringLiteral("Не удалось обновить структуру таблицы QUANTITY_EATING. Продолжение "
                                                 "работы с базой данных невозможно!") }
                  : QStringList());
    }
}

// The organisation row must be there when its copied columns are added; without it the open stops,
// and the next open, with the row back, finishes the step.
TEST(Upgrade, OrganisationRowMissingWhenItsColumnsAreAdded)
{
    TestEnvironment env;
    // Six steps done, so step 7, which copies ImP into the new ImPP, is the first that the open
    // has to take.
    const QString path = env.createOlderDatabase(6);
    {
        auto db = openFile(path);
        // Leaves the table in place but with no row that could receive the copied value.
        run(*db, { QStringLiteral("DELETE FROM INF") });
    }
    EXPECT_FALSE(OpenOrCreateDatabase(path, false, env.prompt()));
    EXPECT_EQ(env.prompt().messageTexts(),
        QStringList { QStringLiteral(
            "Не удалось обновить структуру таблицы INF. Продолжение работы с базой данных невозможно!") });
    {
        auto db = openFile(path);
        // The stopped step leaves no ImPP behind, so the next open still finds the column missing
        // and takes the step again, this time with a row to fill.
        EXPECT_EQ(columnType(*db, QStringLiteral("INF"), QStringLiteral("ImPP")), QString());
        run(*db, { QStringLiteral("INSERT INTO INF DEFAULT VALUES"), QStringLiteral("UPDATE INF SET ImP = 'Пётр'") });
    }
    // The earlier message is cleared, so the prompt starts empty for the next open.
    env.prompt().messages.clear();
    ASSERT_TRUE(OpenOrCreateDatabase(path, false, env.prompt()));
    auto db = openFile(path);
    // The value set after the failure has been copied, and the switch filled in the same step has
    // its -1, so the step was done in full.
    EXPECT_EQ(rowsOf(*db, QStringLiteral("SELECT ImPP, Galka FROM INF")), QStringLiteral("Пётр|-1"));
}

// These columns get the wider types in a new file too, not only when an old file is opened, so new
// and upgraded files agree on them.
TEST(Retyping, NewFileGetsDoubleSumsAndMemoTexts)
{
    TestEnvironment env;
    Database& db = env.createDatabase();
    EXPECT_TRUE(env.prompt().messages.isEmpty());
    struct Column {
        const char* table;
        const char* column;
        const char* type;
    };
    // The columns are named in upper case whatever their spelling in the table, which works
    // because columnType ignores case.
    const Column expected[] = {
        { "day_menu", "SUM", "DOUBLE" },
        { "receipt", "SUM", "DOUBLE" },
        { "expence_docum", "SUM", "DOUBLE" },
        { "spisanie", "SUM", "DOUBLE" },
        { "orders", "SUM", "DOUBLE" },
        { "MENUTR", "STOIM", "DOUBLE" },
        { "PLSTOIM", "STOIM", "DOUBLE" },
        { "card_recipes", "ORGOC", "LONGTEXT" },
        { "products", "PNAME", "LONGTEXT" },
    };
    for (const Column& c : expected) {
        EXPECT_EQ(
            columnType(db, QString::fromLatin1(c.table), QString::fromLatin1(c.column)), QString::fromLatin1(c.type))
            << c.table << "." << c.column;
    }
    // The converted column carries the declared name and stands last.
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT name FROM pragma_table_info('PLSTOIM') ORDER BY cid")),
        QStringLiteral("IDPLS;id_type_eating;pldate;STOIM"));
}

TEST(Retyping, OldColumnsAreConvertedKeepingTheirValues)
{
    TestEnvironment env;
    // All the later steps are done, so the changes seen below come from the retyping and not from
    // added columns.
    const QString path = env.createOlderDatabase(LaterColumns::StepCount);
    {
        auto db = openFile(path);
        run(*db,
            { QStringLiteral("ALTER TABLE receipt ADD COLUMN SUM FLOAT"),
                QStringLiteral("ALTER TABLE receipt ADD COLUMN SUM2 FLOAT"), // left by an interrupted conversion
                QStringLiteral("INSERT INTO receipt (rdate, SUM) VALUES ('2026-01-01', 12.5), ('2026-01-02', NULL), "
                               "('2026-01-03', 7)"),
                QStringLiteral("ALTER TABLE products ADD COLUMN pname VARCHAR(100)"),
                QStringLiteral("INSERT INTO products (pname) VALUES ('  Хлеб ржаной '), ('007'), ('')") });
    }
    ASSERT_TRUE(OpenOrCreateDatabase(path, false, env.prompt()));
    EXPECT_TRUE(env.prompt().messages.isEmpty()) << env.prompt().messageTexts().join(u'\n').toStdString();
    auto db = openFile(path);
    EXPECT_EQ(columnType(*db, QStringLiteral("receipt"), QStringLiteral("SUM")), QStringLiteral("DOUBLE"));
    // Every row keeps its own value and NULL stays NULL instead of turning into 0. typeof shows
    // that the results are stored as numbers.
    EXPECT_EQ(rowsOf(*db, QStringLiteral("SELECT SUM, typeof(SUM) FROM receipt ORDER BY id")),
        QStringLiteral("12.5|real;-|null;7|real"));
    // The helper column is gone although it was there before the open: a leftover from an earlier
    // attempt must neither block the conversion nor remain.
    EXPECT_EQ(columnType(*db, QStringLiteral("receipt"), QStringLiteral("SUM2")), QString());
    EXPECT_EQ(columnType(*db, QStringLiteral("products"), QStringLiteral("PNAME")), QStringLiteral("LONGTEXT"));
    // The blanks around the first name are cut, 007 keeps its zeros because the column stays a
    // text, and the empty name stays an empty text; NULL would show as -.
    EXPECT_EQ(
        rowsOf(*db, QStringLiteral("SELECT PNAME FROM products ORDER BY id")), QStringLiteral("Хлеб ржаной;007;"));
}

// The conversion takes several steps: a helper column, the copied values, the old column dropped.
// The failure is placed in the middle to show that the steps already taken are undone as well.
TEST(Retyping, FailedConversionLeavesTheColumnAsItWas)
{
    TestEnvironment env;
    const QString path = env.createOlderDatabase(LaterColumns::StepCount);
    {
        auto db = openFile(path);
        run(*db,
            { QStringLiteral("ALTER TABLE receipt ADD COLUMN SUM FLOAT"),
                QStringLiteral("INSERT INTO receipt (rdate, SUM) VALUES ('2026-01-01', 12.5), ('2026-01-02', 3)"),
                // A view on the column makes dropping it fail half-way through the conversion.
                QStringLiteral("CREATE VIEW receipt_sums AS SELECT SUM FROM receipt") });
    }
    EXPECT_FALSE(OpenOrCreateDatabase(path, false, env.prompt()));
    // Must hold before the first message is read below.
    ASSERT_EQ(env.prompt().messages.size(), 1);
    // Only the beginning and the end are compared, because the text between them is the error
    // reported by the database.
    EXPECT_TRUE(env.prompt().messages[0].text.startsWith(
        QStringLiteral("Не удалось изменить размер текстового поля в таблице RECEIPT. Ошибка: ")));
    EXPECT_TRUE(env.prompt().messages[0].text.endsWith(QStringLiteral(
        " Закройте другие программы, использующие базу данных и отройте программу в монопольном режиме.")));
    EXPECT_EQ(env.prompt().messages[0].icon, Prompt::Icon::None);

    auto db = openFile(path);
    EXPECT_EQ(columnType(*db, QStringLiteral("receipt"), QStringLiteral("SUM")), QStringLiteral("FLOAT"));
    // No helper column is left, so the file is as it was before this conversion and can be opened
    // again once the cause is removed.
    EXPECT_EQ(columnType(*db, QStringLiteral("receipt"), QStringLiteral("SUM2")), QString());
    // The old values are read from the old column, which shows that it was never lost or emptied.
    EXPECT_EQ(rowsOf(*db, QStringLiteral("SELECT SUM FROM receipt ORDER BY id")), QStringLiteral("12.5;3"));
    // The conversions before it (the day menus' sums) stay done.
    EXPECT_EQ(columnType(*db, QStringLiteral("day_menu"), QStringLiteral("SUM")), QStringLiteral("DOUBLE"));
}

// Earlier versions stored the sum with VAT, the vitamin journal's total and a card's price as the text
// the card showed; the open turns them into numbers so that sums over them read them whole.
TEST(Retyping, NumberTextsOfEarlierVersionsBecomeNumbers)
{
    // The rows cover the forms a text may have: a decimal comma, blanks around a number, an empty
    // text, a word, a blank between thousands, and a value that is already a number.
    TestEnvironment env;
    const QString path = env.createOlderDatabase(LaterColumns::StepCount);
    {
        auto db = openFile(path);
        run(*db,
            { QStringLiteral("INSERT INTO storage (id_product, sum_NDS) VALUES (1, '30,036'), (2, ' 12.5 '), (3, ''), "
                             "(4, 'нет'), (5, 7.25)"),
                QStringLiteral("INSERT INTO vitamin_report (quantity_eatings, qv) VALUES (3, '0,375')"),
                QStringLiteral("INSERT INTO card_recipes (cname, cost) VALUES ('карта', '1 234,5')") });
    }
    ASSERT_TRUE(OpenOrCreateDatabase(path, false, env.prompt()));
    auto db = openFile(path);
    // Money to the kopeck; a text that is no number is kept, since nothing tells what it meant, and told.
    EXPECT_EQ(env.prompt().messageTexts(),
        QStringList { QStringLiteral("В числовых полях базы данных записан текст, который не является допустимым "
                                     "числом. Он оставлен как есть; исправьте эти значения:\nтаблица storage, поле "
                                     "sum_NDS, строка %1: «нет» — не число")
                          .arg(rowsOf(*db, QStringLiteral("SELECT id FROM storage WHERE id_product = 4"))) });
    // The sum 30,036 is rounded to 30.04, the blanks around 12.5 go, and the empty text becomes
    // NULL because it states no amount. The word нет stays a text, and 7.25 is left alone.
    EXPECT_EQ(rowsOf(*db,
                  QStringLiteral("SELECT sum_NDS, typeof(sum_NDS) FROM storage WHERE id_product BETWEEN 1 AND 5 "
                                 "ORDER BY id_product")),
        QStringLiteral("30.04|real;12.5|real;-|null;нет|text;7.25|real"));
    // 30.04, 12.5 and 7.25 make 49.79. While the first was still the text 30,036, sum() would have
    // read it only up to the comma, as 30.
    EXPECT_EQ(rowsOf(*db, QStringLiteral("SELECT sum(sum_NDS) FROM storage WHERE id_product IN (1, 2, 5)")),
        QStringLiteral("49.79"));
    // The journal's total keeps its three decimals: rounding to two, as for money, would give
    // 0.38.
    EXPECT_EQ(rowsOf(*db, QStringLiteral("SELECT qv, typeof(qv) FROM vitamin_report")), QStringLiteral("0.375|real"));
    // The blank between the thousands is dropped and the comma read as the decimal point, so 1
    // 234,5 becomes 1234.5.
    EXPECT_EQ(rowsOf(*db, QStringLiteral("SELECT cost, typeof(cost) FROM card_recipes WHERE cname = 'карта'")),
        QStringLiteral("1234.5|real"));
}

// A file of this version, verified at its last open, may still hold such texts (written since by an
// import or an older copy): the open that finds one repairs them all, or, refused, none.
TEST(Retyping, NumberTextsInAnUpToDateFileAreRepairedAtTheOpenAllOrNothing)
{
    // One text is put into each of the three repaired columns, and the update of the last one is
    // made to fail. The first open must then undo the repairs made before the failure, and the
    // second, with the obstacle gone, must do them all.
    TestEnvironment env;
    const QString path = env.createDatabase("zmt.db").path();
    ASSERT_TRUE(Sql::execute(*env.session().db(),
        QStringLiteral("INSERT INTO storage (id_product, sum_NDS) VALUES (1, '65,964'), (2, 65.96), (3, 65.96)")));
    ASSERT_TRUE(Sql::execute(
        *env.session().db(), QStringLiteral("INSERT INTO vitamin_report (quantity_eatings, qv) VALUES (3, '0,375')")));
    ASSERT_TRUE(Sql::execute(
        *env.session().db(), QStringLiteral("INSERT INTO card_recipes (cname, cost) VALUES ('карта', '1 234,5')")));
    // The trigger refuses any update of the card's cost and leaves reading alone, so the open
    // still finds the text and fails only when it writes the number. Making or dropping a trigger
    // changes the structure, so the fingerprint is stored anew each time; with an old one the file
    // would no longer count as verified, and the test would not cover that path.
    const auto refuseCards = [](Database& db, bool on) {
        run(db,
            { on ? QStringLiteral("CREATE TRIGGER no_cost BEFORE UPDATE OF cost ON card_recipes "
                                  "BEGIN SELECT RAISE(ABORT, 'refused'); END")
                 : QStringLiteral("DROP TRIGGER no_cost") });
        // Noted as verified, as an open of this program would have left it.
        const auto current = VerifiedStructure::fingerprint(db);
        ASSERT_TRUE(current && VerifiedStructure::storeFingerprint(db, *current));
    };
    refuseCards(*env.session().db(), true);
    // Closed first, because the file is looked at below through a connection of its own.
    CloseDatabase(env.session());
    // Gives the stored types in a single line: those of the three lots joined by commas, then the
    // journal's total, then the card's cost. It opens the file anew at each call, so it sees what
    // was really written to disk.
    const auto texts = [&] {
        auto db = openFile(path);
        return rowsOf(*db,
            QStringLiteral("SELECT (SELECT group_concat(typeof(sum_NDS)) FROM storage) || ' ' || "
                           "(SELECT typeof(qv) FROM vitamin_report) || ' ' || "
                           "(SELECT typeof(cost) FROM card_recipes WHERE cname = 'карта')"));
    };
    // The repair of the last column refused: the file is not opened and keeps every text.
    EXPECT_FALSE(OpenDatabaseForUse(env.session(), path));
    EXPECT_EQ(env.prompt().messageTexts(),
        QStringList { "Не удалось обновить структуру таблицы card_recipes. Продолжение работы с базой данных "
                      "невозможно!" });
    // The first lot and the journal's total are texts again although neither has a trigger of its
    // own: the refusal on the cards takes back the work on all three columns.
    EXPECT_EQ(texts(), QStringLiteral("text,real,real text text"));
    {
        auto db = openFile(path);
        refuseCards(*db, false);
    }
    // Only the messages of the second open are to count below.
    env.prompt().messages.clear();
    ASSERT_TRUE(OpenDatabaseForUse(env.session(), path));
    EXPECT_TRUE(env.prompt().messages.isEmpty()) << env.prompt().messageTexts().join(u'\n').toStdString();
    Database& db = *env.session().db();
    // Money to the kopeck: three lots of 65,96, which sum to 197,88.
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT sum_NDS, typeof(sum_NDS) FROM storage ORDER BY id_product")),
        QStringLiteral("65.96|real;65.96|real;65.96|real"));
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT qv FROM vitamin_report")), QStringLiteral("0.375"));
    EXPECT_EQ(
        rowsOf(db, QStringLiteral("SELECT cost FROM card_recipes WHERE cname = 'карта'")), QStringLiteral("1234.5"));
}

// A text the column's range refuses (a negative sum, money past the cap) or that is no number is never
// stored as a number: it is kept as it was and told once, with its table, column and row.
TEST(Retyping, NumberTextsPastTheirColumnsRangeAreKeptAndTold)
{
    TestEnvironment env;
    const QString path = env.createDatabase("zmt.db").path();
    // The ids are given because the messages name rows by them. The four sums are one below zero,
    // one above the upper bound, a proper one, and one exactly on the bound of 100 000 000 000.
    // The other two tables get a word and a negative cost.
    run(*env.session().db(),
        { QStringLiteral("INSERT INTO storage (id, id_product, sum_NDS) VALUES (101, 1, '-65,964'), "
                         "(102, 2, '999 999 999 999,99'), (103, 3, '65,964'), (104, 4, '100 000 000 000')"),
            QStringLiteral("INSERT INTO vitamin_report (id, quantity_eatings, qv) VALUES (301, 3, 'abc')"),
            QStringLiteral("INSERT INTO card_recipes (id, cname, cost) VALUES (201, 'карта', '-1 234,5')") });
    CloseDatabase(env.session());
    // Texts that cannot be turned into numbers do not stop the open, unlike a repair that the
    // database refuses: the file is ready for use and the user is told what to correct.
    ASSERT_TRUE(OpenDatabaseForUse(env.session(), path));
    // All the kept texts come in one message, table by table, each with the reason it was refused.
    // Rows 103 and 104 were converted and are not named.
    EXPECT_EQ(env.prompt().messageTexts(),
        QStringList { QStringLiteral(
            "В числовых полях базы данных записан текст, который не является допустимым числом. Он оставлен как есть; "
            "исправьте эти значения:\n"
            "таблица storage, поле sum_NDS, строка 101: «-65,964» — меньше 0\n"
            "таблица storage, поле sum_NDS, строка 102: «999 999 999 999,99» — больше 100000000000\n"
            "таблица vitamin_report, поле qv, строка 301: «abc» — не число\n"
            "таблица card_recipes, поле cost, строка 201: «-1 234,5» — меньше 0") });
    Database& db = *env.session().db();
    // Row 103 is rounded to 65.96. Row 104 is accepted because the upper bound itself is allowed,
    // and 1e+11 is just how the number is printed. The two refused texts are unchanged down to
    // their blanks and commas.
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT sum_NDS, typeof(sum_NDS) FROM storage WHERE id > 100 ORDER BY id")),
        QStringLiteral("-65,964|text;999 999 999 999,99|text;65.96|real;1e+11|real"));
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT qv, typeof(qv) FROM vitamin_report")), QStringLiteral("abc|text"));
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT cost, typeof(cost) FROM card_recipes WHERE id = 201")),
        QStringLiteral("-1 234,5|text"));
}

// The look at every open finds a text in each repaired column by itself.
TEST(Retyping, ATextInAnyOneRepairedColumnAloneIsRepaired)
{
    // With texts in several columns, finding one of them would be enough to start the repair of
    // all and would hide a column missing from the search. So each case puts a text into a single
    // column.
    const struct {
        const char* insert;
        const char* check;
    } cases[] = {
        { "INSERT INTO storage (id_product, sum_NDS) VALUES (1, '30,036')", "SELECT typeof(sum_NDS) FROM storage" },
        { "INSERT INTO vitamin_report (quantity_eatings, qv) VALUES (3, '0,375')",
            "SELECT typeof(qv) FROM vitamin_report" },
        { "INSERT INTO card_recipes (cname, cost) VALUES ('карта', '1 234,5')",
            "SELECT typeof(cost) FROM card_recipes WHERE cname = 'карта'" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.insert);
        // A new environment for each case, so that no text from the case before is left in the
        // file.
        TestEnvironment env;
        const QString path = env.createDatabase("zmt.db").path();
        // Written after the new file has been made, so the next open meets a current structure and
        // only the text gives it something to do.
        run(*env.session().db(), { QString::fromUtf8(c.insert) });
        CloseDatabase(env.session());
        ASSERT_TRUE(OpenDatabaseForUse(env.session(), path));
        EXPECT_TRUE(env.prompt().messages.isEmpty()) << env.prompt().messageTexts().join(u'\n').toStdString();
        // A single word is expected, so the check must find exactly one row.
        EXPECT_EQ(rowsOf(*env.session().db(), QString::fromUtf8(c.check)), QStringLiteral("real"));
    }
}

TEST(SeedRows, NewFileGetsTheFirstRows)
{
    TestEnvironment env;
    Database& db = env.createDatabase();
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT IDSS, name FROM STORAGES")), QStringLiteral("1|Склад №1"));
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT namev, shnamev, status FROM VALUTA")), QStringLiteral("Рубли|руб.|-1"));
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT IDO, naim FROM OTDELENIA")), QStringLiteral("1|Отделение 1"));
    EXPECT_EQ(
        rowsOf(db, QStringLiteral("SELECT ID, namev, namesh FROM RECEPTUR")), QStringLiteral("1|Сборник|Сборник"));
    EXPECT_EQ(CountRows(&db, QStringLiteral("SELECT * FROM NAMETABLE")), 41);
    // Samples the first row, one from the middle and the last of the 41, so a shifted or cut list
    // shows without repeating it whole.
    EXPECT_EQ(rowsOf(db, QStringLiteral("SELECT namePole, nomTable, xpole FROM NAMETABLE WHERE IDNT IN (1, 10, 41)")),
        QStringLiteral("Наименование|0|1;Описание|4|13;Наименование|37|1"));
    // SEZON, CARD_VITAMIN and FNORMS_VIT take their rows from products, dishes and norms, as the
    // next test shows. A new file gives them nothing to copy, so the tables exist but stay empty.
    for (const char* empty : { "SEZON", "CARD_VITAMIN", "FNORMS_VIT", "vitamin" })
        EXPECT_EQ(CountRows(&db, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(empty))), 0) << empty;
}

// Tables are dropped from an otherwise current file so that the open creates them again and fills
// them from the products, dishes and norms written here. The products get the ids 1 to 4 and the
// dishes 1 and 2, which the checks below rely on.
TEST(SeedRows, OlderDataMovesIntoNewTables)
{
    TestEnvironment env;
    const QString path = env.createOlderDatabase(LaterColumns::StepCount);
    {
        auto db = openFile(path);
        run(*db,
            { QStringLiteral("DROP TABLE SEZON"), QStringLiteral("DROP TABLE CARD_VITAMIN"),
                QStringLiteral("DROP TABLE FNORMS_VIT"), QStringLiteral("DROP TABLE RECEPTUR"),
                QStringLiteral("DELETE FROM VALUTA"), // present and empty: gets no row
                QStringLiteral("ALTER TABLE products ADD COLUMN pname VARCHAR(100)"),
                QStringLiteral("INSERT INTO products (pname) VALUES ('Картофель молодой'), ('Свекла столовая'), "
                               "('Капуста'), ('Картофель с морковью')"),
                QStringLiteral("INSERT INTO card_recipes (cname, ca, fe, b1, b2, c, pr_ca, id_receptur) VALUES "
                               "('Щи', 10, 1, 0.1, 0.2, 5, 3, 1), ('Каша', 20, 2, 0.3, 0.4, 0, NULL, 1)"),
                QStringLiteral("INSERT INTO FNORMS (nCa, nFe, nB1, nB2, nC) VALUES (800, 10, 1.2, 1.5, 70)") });
    }
    ASSERT_TRUE(OpenOrCreateDatabase(path, false, env.prompt()));
    auto db = openFile(path);
    // The rows depend on a word in the product's name. Product 1 gets four, product 2 gets two,
    // and product 3, Капуста, gets none and so does not appear. Product 4 names both Картофель and
    // морковь and gets the four rows of the first only, not the rows of both.
    EXPECT_EQ(rowsOf(*db,
                  QStringLiteral("SELECT id_PRODUCT, count(*), min(PROZ), max(PROZ) FROM SEZON GROUP BY "
                                 "id_PRODUCT ORDER BY id_PRODUCT")),
        QStringLiteral("1|4|25|40;2|2|20|25;4|4|25|40"));
    // The two periods of the beetroot meet without a gap: months 0 to 7 with 25 percent and 8 to
    // 11 with 20. The months are thus numbered from 0, and the later period is written first.
    EXPECT_EQ(rowsOf(*db,
                  QStringLiteral("SELECT DAY_N, MES_N, DAY_O, MES_O, PROZ FROM SEZON WHERE id_PRODUCT = 2 "
                                 "ORDER BY idSEZ")),
        QStringLiteral("1|8|31|11|20;1|0|31|7|25"));
    // The first dish made the five vitamin rows; each dish points to them.
    EXPECT_EQ(rowsOf(*db, QStringLiteral("SELECT vname, shname, ispCard FROM vitamin ORDER BY id")),
        QStringLiteral("Кальций|Ca|-1;Железо|Fe|-1;Витамин В1|B1|-1;Витамин В2|B2|-1;Витамин С|C|-1"));
    // Amounts come from the card's own columns and kolpr from its pr_ columns. Only pr_ca was
    // given, so Ca has 3 and the others stay NULL instead of 0.
    EXPECT_EQ(rowsOf(*db,
                  QStringLiteral("SELECT v.shname, cv.kol, cv.kolpr FROM CARD_VITAMIN cv JOIN vitamin v ON "
                                 "v.id = cv.id_vitamin WHERE cv.id_card_recipes = 1 ORDER BY cv.IDcv")),
        QStringLiteral("Ca|10|3;Fe|1|-;B1|0.1|-;B2|0.2|-;C|5|-"));
    // The second dish also gets all five rows although its amount of vitamin C is 0: a zero does
    // not leave the row out. It uses the vitamin rows made for the first dish, which is why the
    // list above has five and not ten.
    EXPECT_EQ(CountRows(db.get(), QStringLiteral("SELECT * FROM CARD_VITAMIN WHERE id_card_recipes = 2")), 5);
    // Each column of the norms becomes a row of its own, linked to the vitamin by its short name.
    EXPECT_EQ(rowsOf(*db,
                  QStringLiteral("SELECT v.shname, f.kol FROM FNORMS_VIT f JOIN vitamin v ON v.id = "
                                 "f.id_vitamin ORDER BY f.idfv")),
        QStringLiteral("Ca|800;Fe|10;B1|1.2;B2|1.5;C|70"));
    // First rows are written when a table is created, not whenever it is found empty, so rows a
    // user has deleted do not come back.
    EXPECT_EQ(CountRows(db.get(), QStringLiteral("SELECT * FROM VALUTA")), 0);
    // Cards already pointing to collection 1 find it in the new table.
    EXPECT_EQ(rowsOf(*db,
                  QStringLiteral("SELECT c.cname, r.namev FROM card_recipes c JOIN RECEPTUR r ON r.ID = "
                                 "c.id_receptur ORDER BY c.id")),
        QStringLiteral("Щи|Сборник;Каша|Сборник"));
}

// There are no dishes in this file, so nothing makes the five vitamin rows, and the norms meet a
// table with one vitamin only.
TEST(SeedRows, NormVitaminWithoutAVitaminRowPointsNowhere)
{
    TestEnvironment env;
    const QString path = env.createOlderDatabase(LaterColumns::StepCount);
    {
        auto db = openFile(path);
        run(*db,
            { QStringLiteral("DROP TABLE FNORMS_VIT"),
                QStringLiteral("INSERT INTO vitamin (vname, shname) VALUES ('Кальций', 'ca')"),
                QStringLiteral("INSERT INTO FNORMS (nCa, nC) VALUES (800, 70)") });
    }
    ASSERT_TRUE(OpenOrCreateDatabase(path, false, env.prompt()));
    auto db = openFile(path);
    // The five rows stand in the order Ca, Fe, B1, B2, C. The first finds vitamin 1 although its
    // short name is written ca. The others get the link 0, which no vitamin has, but the amount is
    // kept: 70 for vitamin C, and NULL where the norms hold none.
    EXPECT_EQ(rowsOf(*db, QStringLiteral("SELECT id_vitamin, kol FROM FNORMS_VIT ORDER BY idfv")),
        QStringLiteral("1|800;0|-;0|-;0|-;0|70"));
    // Filling the norms only looks vitamins up and adds none, unlike the filling from the dishes.
    EXPECT_EQ(CountRows(db.get(), QStringLiteral("SELECT * FROM vitamin")), 1);
}

} // namespace
