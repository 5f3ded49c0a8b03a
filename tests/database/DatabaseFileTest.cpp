// Creating and opening a database file: the version check and stamp, the refusal of files that do
// not match the base declarations, the further tables and the indexes of link fields.
#include "common/Version.h"
#include "database/OpenOrCreateDatabase.h"
#include "database/SchemaCatalog.h"
#include "database/StructureCheck.h"
#include "database/TableDeclaration.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/SecondCopy.h"
#include "support/TestEnvironment.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Creates database files in test folders, alters them with SQL or changed declarations, opens them
// again and checks what was written and what the user was told. OpenOrCreateDatabase is the way
// in: with true it makes a new file holding the base tables, with false it checks an existing one,
// adds the further tables and link indexes and stamps the version. The tests then look into the
// file through connections of their own and compare schema, rows and prompt messages. Those helper
// connections sit in functions or inner blocks, so that they are closed before the next open of
// the same file.
std::unique_ptr<Database> openFile(const QString& path)
{
    auto db = Database::open(path, Database::Options {});
    // A non-fatal check, because ASSERT_ macros cannot be used in a function that returns a value.
    EXPECT_TRUE(db) << "cannot open " << path.toStdString();
    return db;
}

QStringList tablesOf(const QString& path)
{
    auto db = openFile(path);
    // A failed open and a failed catalog query both give an empty list, so a caller's comparison
    // fails instead of the test crashing.
    return db ? SchemaCatalog::tableNames(*db).value_or(QStringList()) : QStringList();
}

// Everything in the file: its schema and every row of every table, as text.
QStringList snapshot(const QString& path)
{
    auto db = openFile(path);
    QStringList out;
    // The fixed order makes two snapshots comparable as lists. Indexes and views are in
    // sqlite_master as well, so an added index shows up here even when no row has changed.
    auto schema = Sql::select(*db, QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY type, name"));
    while (schema && schema->next())
        out.append(schema->value(0).toString() + QLatin1Char(' ') + schema->value(1).toString() + QLatin1Char(' ')
            + schema->value(2).toString());
    for (const QString& table : SchemaCatalog::tableNames(*db).value_or(QStringList())) {
        // Without ORDER BY the engine may return rows in another order, and two snapshots of the
        // same data could then differ. The name is quoted by SchemaCatalog::identifier because it
        // comes from the file.
        auto rows
            = Sql::select(*db, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(SchemaCatalog::identifier(table)));
        while (rows && rows->next()) {
            QStringList values;
            // NULL gets a text of its own, since toString would turn it into the same empty string
            // as an empty text field.
            for (int i = 0; i < rows->record().count(); ++i)
                values.append(rows->value(i).isNull() ? QStringLiteral("<null>") : rows->value(i).toString());
            out.append(table + QLatin1String(": ") + values.join(QLatin1Char('|')));
        }
    }
    return out;
}

QVariantList stampOf(Database& db)
{
    auto q = Sql::select(db, QStringLiteral("SELECT appMajor, appMinor, appRevision FROM INF"));
    // A missing INF table and an INF without rows both give an empty list, which cannot equal a
    // stamp of three numbers.
    if (!q || !q->next())
        return {};
    return { q->value(0), q->value(1), q->value(2) };
}

QVariantList programStamp()
{
    // One integer type for all three parts, the same that the version test converts its expected
    // values to before comparing.
    return { qlonglong(Version::Major), qlonglong(Version::Minor), qlonglong(Version::Revision) };
}

// Replaces a base table of the file by another declaration of it.
void replaceTable(const QString& path, const TableDeclaration& table, const QString& dropName)
{
    auto db = openFile(path);
    // The name to drop is passed apart from the declaration because a case may rename the table:
    // "products" is dropped and "Products" created. SQLite drops a table's indexes with it, which
    // frees their names for the new ones.
    ASSERT_TRUE(Sql::execute(*db, QStringLiteral("DROP TABLE %1").arg(SchemaCatalog::identifier(dropName))));
    ASSERT_TRUE(CreateTable(*db, table));
    // Dropping INF loses the one row that a new file has. It is put back with default values, so
    // that the file differs from a fresh one in the declaration alone.
    if (table.CurrentTableName == QLatin1String("INF")) {
        ASSERT_TRUE(Sql::execute(*db, QStringLiteral("INSERT INTO INF DEFAULT VALUES")));
    }
}

const TableDeclaration& baseNamed(const QString& name)
{
    // Declarations are numbered from 1 up to and including BaseTableCount, and the name must match
    // in case.
    for (int i = 1; i <= Schema::BaseTableCount; ++i)
        if (Schema::baseTable(i).CurrentTableName == name)
            return Schema::baseTable(i);
    // A reference has to be returned even for an unknown name, so the test is marked as failed and
    // goes on with the first table.
    ADD_FAILURE() << "no base table " << name.toStdString();
    return Schema::baseTable(1);
}

// Gives each test its own environment and a path where no file exists yet; a test has to call
// create before open can succeed.
class DatabaseFile : public ::testing::Test {
protected:
    TestEnvironment env;
    // Must stay below env: members are initialised in the order of declaration, and this one calls
    // env.
    QString path = env.file(QStringLiteral("zmt.db"));

    bool create() { return OpenOrCreateDatabase(path, true, env.prompt()); }
    bool open() { return OpenOrCreateDatabase(path, false, env.prompt()); }
};

// A new database file holds password hashes and every document: readable by its owner only.
TEST(DatabaseFileTest, ANewFileIsReadableByItsOwnerOnly)
{
    TestEnvironment env;
    const QString path = env.file(QStringLiteral("private.db"));
    ASSERT_TRUE(OpenOrCreateDatabase(path, true, env.prompt()));
    // Qt reports the current user's rights beside the owner's, so those two bits are masked out.
    // What is left must equal owner read and write exactly; a single group or other bit fails the
    // test.
    EXPECT_EQ(QFile::permissions(path) & ~(QFile::ReadUser | QFile::WriteUser), QFile::ReadOwner | QFile::WriteOwner);
}

TEST_F(DatabaseFile, CreateModeWritesTheBaseTablesAndOneEmptyInfRow)
{
    ASSERT_TRUE(create());
    EXPECT_TRUE(env.prompt().messages.isEmpty());

    QStringList expected;
    for (int i = 1; i <= Schema::BaseTableCount; ++i)
        expected.append(Schema::baseTable(i).CurrentTableName);
    // Compared as whole lists in order: the catalog has to give the tables in the order of their
    // declarations, and no further table may be there before the first open.
    EXPECT_EQ(tablesOf(path), expected);

    auto db = openFile(path);
    EXPECT_EQ(CountRows(db.get(), QStringLiteral("SELECT * FROM INF")), 1);
    EXPECT_EQ(LookupValue(db.get(), QStringLiteral("SELECT IDLU FROM INF"), QStringLiteral("IDLU")).id(), 1);
    // Only the key has a value: the version is 0 until the first open stamps it.
    EXPECT_EQ(CountRows(db.get(),
                  QStringLiteral("SELECT * FROM INF WHERE coalesce(Naim, FamDir, ImDir, OtchDir, REF, "
                                 "appMajor, appMinor, appRevision, AREF, ASEC, norms, eatings, "
                                 "\"5week\") IS NOT NULL")),
        0);
    // The starting point for the link indexes: creating alone gives INF none and products just its
    // primary one. The first open brings products to three.
    EXPECT_TRUE(SchemaCatalog::indexes(*db, QStringLiteral("INF"))->isEmpty());
    EXPECT_EQ(SchemaCatalog::indexes(*db, QStringLiteral("products"))->size(), 1);
}

TEST_F(DatabaseFile, CreateModeRefusesAnExistingFileAndLeavesItAlone)
{
    {
        // The inner block closes the file, so its bytes are written out before create looks at the
        // path.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database");
    }
    EXPECT_FALSE(create());
    EXPECT_EQ(env.prompt().messageTexts(),
        QStringList { QStringLiteral("Новую базу данных нельзя создать в файле %1: файл уже существует. Для новой базы "
                                     "данных выберите имя файла, которого еще нет.")
                          .arg(path) });
    EXPECT_EQ(env.prompt().messages[0].icon, Prompt::Icon::Warning);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The exact bytes are compared, so truncating the file or writing a database header into it
    // would both show.
    EXPECT_EQ(f.readAll(), QByteArray("not a database"));
}

TEST_F(DatabaseFile, OpenModeReportsAMissingFile)
{
    EXPECT_FALSE(open());
    EXPECT_EQ(env.prompt().messageTexts(), QStringList { QStringLiteral("Файл базы данных %1 не найден!").arg(path) });
    EXPECT_EQ(env.prompt().messages[0].icon, Prompt::Icon::Critical);
    // SQLite by default creates a file that it is asked to open, so a refused open could otherwise
    // leave an empty one behind.
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(DatabaseFile, FirstOpenAddsTheFurtherTablesAndStamps)
{
    ASSERT_TRUE(create());
    ASSERT_TRUE(open());
    EXPECT_TRUE(env.prompt().messages.isEmpty()) << env.prompt().messageTexts().join(u'\n').toStdString();

    const QStringList tables = tablesOf(path);
    for (int i = 1; i <= Schema::FurtherTableCount; ++i) {
        const QString name = Schema::furtherTable(i)->CurrentTableName;
        // Checks both directions: tables numbered up to CreatedFurtherTableCount must exist, and
        // those declared after it must not.
        EXPECT_EQ(tables.contains(name), i <= Schema::CreatedFurtherTableCount) << name.toStdString();
    }
    auto db = openFile(path);
    EXPECT_EQ(stampOf(*db), programStamp());
    // Link fields of tables with a single index got their own index; the primary index stays.
    QStringList productIndexes;
    const auto indexes = SchemaCatalog::indexes(*db, QStringLiteral("products"));
    ASSERT_TRUE(indexes);
    for (const IndexDeclaration& i : *indexes)
        productIndexes.append(i.name + QLatin1Char('=') + i.fields);
    // Sorted so that the comparison does not depend on the order in which the catalog lists
    // indexes.
    productIndexes.sort();
    EXPECT_EQ(productIndexes,
        (QStringList { QStringLiteral("PrimaryKey=+id"), QStringLiteral("id_ed_izmer=+id_ed_izmer"),
            QStringLiteral("id_product_group=+id_product_group") }));
}

TEST_F(DatabaseFile, FixtureBuilderMakesTheFullSchema)
{
    Database& db = env.createDatabase();
    EXPECT_TRUE(env.prompt().messages.isEmpty());
    // The value_or turns a failed lookup into an empty name, so that it fails the check just as an
    // absent table does.
    EXPECT_TRUE(SchemaCatalog::findTableUpper(db, QStringLiteral("OTDELENIA")).value_or(QString()).size() > 0);
    // Compares addresses: the session must hold the very connection that the fixture handed out,
    // not a second one to the same file.
    EXPECT_EQ(env.session().db(), &db);
}

TEST_F(DatabaseFile, VersionCheckAndStamp)
{
    struct Case {
        const char* name;
        QVariantList stored;
        bool newer;
    };
    // The newer major has 0 in its other two parts, so the parts have to be weighed from the major
    // down. A stamp of NULLs counts as not newer and brings no message.
    const Case cases[] = {
        { "same version", programStamp(), false },
        { "older version", { 0, 9, 999 }, false },
        { "never stamped", { QVariant(), QVariant(), QVariant() }, false },
        { "newer major", { Version::Major + 1, 0, 0 }, true },
        { "newer revision", { Version::Major, Version::Minor, Version::Revision + 1 }, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A separate environment gives the case its own file and an empty message list, so
        // messages of an earlier case cannot be counted here.
        TestEnvironment local;
        const QString file = local.file(QStringLiteral("v.db"));
        ASSERT_TRUE(OpenOrCreateDatabase(file, true, local.prompt()));
        {
            auto db = openFile(file);
            ASSERT_TRUE(Sql::execute(
                *db, QStringLiteral("UPDATE INF SET appMajor = ?, appMinor = ?, appRevision = ?"), c.stored));
            // A missing further table shows that the check and upgrade still run for a newer file.
        }
        // A newer file is still opened: the call returns true in all five cases, and the user gets
        // advice rather than a refusal.
        ASSERT_TRUE(OpenOrCreateDatabase(file, false, local.prompt()));
        if (c.newer) {
            ASSERT_EQ(local.prompt().messages.size(), 1);
            EXPECT_EQ(local.prompt().messages[0].text,
                QStringLiteral("Версия базы данных новее, чем версия программы. Для работы с этой базой "
                               "рекомендуется обновить программу."));
            EXPECT_EQ(local.prompt().messages[0].icon, Prompt::Icon::Information);
        } else {
            EXPECT_TRUE(local.prompt().messages.isEmpty());
        }
        auto db = openFile(file);
        // The stamp of a newer file is kept, not lowered to the program's; older and empty stamps
        // are replaced by it.
        QVariantList expected = c.newer ? c.stored : programStamp();
        // The cases are written partly with plain int literals, so they are brought to the type
        // that programStamp uses.
        for (QVariant& v : expected)
            v = v.toLongLong();
        EXPECT_EQ(stampOf(*db), expected);
        EXPECT_TRUE(SchemaCatalog::findTableUpper(*db, QStringLiteral("STORAGES")).value_or(QString()).size() > 0);
    }
}

// Each case changes one base table of a freshly created file; the open must refuse it with the
// message that names the difference, and add nothing to the file.
TEST_F(DatabaseFile, StructureMismatchesAreRefused)
{
    struct Case {
        const char* name;
        QString table; // the base table to replace
        // Null means that the table is dropped and nothing put in its place.
        std::function<void(TableDeclaration&)> change;
        QString message; // empty: the file is accepted
    };
    // Returns a reference into the declaration, so a case edits the field in place. The name is
    // read as UTF-8 because "№docum" cannot be written in Latin-1.
    auto fieldNamed = [](TableDeclaration& t, const char* name) -> FieldDeclaration& {
        for (FieldDeclaration& f : t.fields)
            if (f.name == QString::fromUtf8(name))
                return f;
        ADD_FAILURE() << name;
        return t.fields[0];
    };
    // Together the cases draw the line between refused and accepted. Missing parts, other types,
    // sizes, key attributes or index directions are refused; additions and another field order are
    // accepted. Letter case counts in table names and index fields, but not in field names.
    const QList<Case> cases = {
        { "missing table", QStringLiteral("complect"), nullptr,
            QStringLiteral(
                "Обнаружены ошибки в структуре файла базы данных! Отсутствует таблица: complect. Продолжение "
                "работы с этим файлом невозможно.") },
        { "table name in another case", QStringLiteral("products"),
            [](TableDeclaration& t) { t.CurrentTableName = QStringLiteral("Products"); },
            QStringLiteral(
                "Обнаружены ошибки в структуре файла базы данных! Отсутствует таблица: products. Продолжение "
                "работы с этим файлом невозможно.") },
        { "missing field", QStringLiteral("vitamin"), [](TableDeclaration& t) { t.fields.removeLast(); },
            QStringLiteral(
                "Обнаружены ошибки в структуре файла базы данных! В таблице: vitamin отсутствует поле: shname. "
                "Продолжение работы с этим файлом невозможно.") },
        { "wrong type", QStringLiteral("card_recipes"),
            [&](TableDeclaration& t) { fieldNamed(t, "fat").type = FieldType::Double; },
            QStringLiteral("Тип данных поля fat таблицы card_recipes не соответствует формату. Продолжение работы "
                           "невозможно.") },
        { "memo instead of text", QStringLiteral("receipt"),
            [&](TableDeclaration& t) { fieldNamed(t, "№docum").type = FieldType::Memo; },
            QStringLiteral("Тип данных поля №docum таблицы receipt не соответствует формату. Продолжение работы "
                           "невозможно.") },
        { "wrong text size", QStringLiteral("type_eating"),
            [&](TableDeclaration& t) { fieldNamed(t, "shname").size = 40; },
            QStringLiteral("Размер поля shname таблицы type_eating не соответствует формату. Продолжение работы "
                           "невозможно.") },
        { "key is no counter", QStringLiteral("type_meal"),
            [&](TableDeclaration& t) { fieldNamed(t, "id").attributes = FieldAttribute::Fixed; },
            QStringLiteral("Параметры поля id таблицы type_meal не соответствуют формату. Продолжение работы "
                           "невозможно.") },
        { "missing index", QStringLiteral("eating"), [](TableDeclaration& t) { t.indexes.clear(); },
            QStringLiteral("Обнаружены ошибки в структуре файла базы данных! В таблице: eating отсутствует индекс: "
                           "PrimaryKey. Продолжение работы с этим файлом невозможно.") },
        { "index on the key spelt in capitals", QStringLiteral("plan_menu"),
            [](TableDeclaration& t) {
                // The field and its index are both respelt to keep the table consistent in itself.
                // Another case of a field name is accepted, as the USERS case shows, so what gets
                // refused here is the index's "+ID" where "+id" is declared.
                t.fields[0].name = QStringLiteral("ID");
                t.indexes[0].fields = QStringLiteral("+ID");
            },
            QStringLiteral(
                "Параметры индекса PrimaryKey таблицы plan_menu не соответствует формату. Продолжение работы "
                "невозможно.") },
        { "descending index", QStringLiteral("days"),
            [](TableDeclaration& t) { t.indexes[0].fields = QStringLiteral("-id"); },
            QStringLiteral("Параметры индекса PrimaryKey таблицы days не соответствует формату. Продолжение работы "
                           "невозможно.") },
        { "extra field, extra index, other field order", QStringLiteral("supplier"),
            [](TableDeclaration& t) {
                // Takes the field at position 1 and puts it at position 4: fields 0 1 2 3 4 become
                // 0 2 3 4 1. The first field, at position 0, keeps its place.
                t.fields.move(1, 4);
                t.fields.append({ QStringLiteral("extra"), FieldType::Memo, 0, FieldAttribute::Variable });
                // Index fields are separated by semicolons, with plus for ascending and minus for
                // descending: here sname goes up and phone goes down.
                t.indexes.append({ QStringLiteral("byName"), QStringLiteral("+sname;-phone") });
            },
            QString() },
        { "field name in another case", QStringLiteral("USERS"),
            [&](TableDeclaration& t) { fieldNamed(t, "NAIM").name = QStringLiteral("naim"); }, QString() },
        { "INF with an index", QStringLiteral("INF"),
            [](TableDeclaration& t) {
                // INF is declared without an index, so this is one more than the declaration asks
                // for and has to be tolerated.
                t.indexes = { { QStringLiteral("PrimaryKey"), QStringLiteral("+IDLU") } };
            },
            QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment local;
        const QString file = local.file(QStringLiteral("m.db"));
        ASSERT_TRUE(OpenOrCreateDatabase(file, true, local.prompt()));
        if (c.change) {
            // A copy, since the case edits it: changing the shared declaration would spoil the
            // structure check itself and the cases that follow.
            TableDeclaration changed = baseNamed(c.table);
            c.change(changed);
            replaceTable(file, changed, c.table);
        } else {
            auto db = openFile(file);
            ASSERT_TRUE(Sql::execute(*db, QStringLiteral("DROP TABLE %1").arg(c.table)));
        }
        // Taken after the change and just before the open, so that a difference found later can
        // only come from the open.
        const QStringList before = snapshot(file);

        const bool accepted = OpenOrCreateDatabase(file, false, local.prompt());
        if (c.message.isEmpty()) {
            EXPECT_TRUE(accepted);
            EXPECT_TRUE(local.prompt().messages.isEmpty()) << local.prompt().messageTexts().join(u'\n').toStdString();
            // An accepted file is upgraded and stamped, so comparing it with the earlier snapshot
            // would make no sense.
            continue;
        }
        EXPECT_FALSE(accepted);
        // Stops the case unless there is exactly one message, which also makes reading the first
        // one valid.
        ASSERT_EQ(local.prompt().messages.size(), 1);
        EXPECT_EQ(local.prompt().messages[0].text, c.message);
        EXPECT_EQ(local.prompt().messages[0].icon, Prompt::Icon::Critical);
        // The snapshot holds rows as well as schema, so a version stamp written before the refusal
        // would show here, not just an added table.
        EXPECT_EQ(snapshot(file), before);
    }
}

TEST_F(DatabaseFile, FurtherTablePresentInAnotherCaseIsKeptAsItIs)
{
    ASSERT_TRUE(create());
    {
        auto db = openFile(path);
        // SQLite treats storages and STORAGES as the same name, so creating the declared table
        // beside this one would fail. Its two columns differ from the declaration on purpose.
        ASSERT_TRUE(Sql::execute(*db, QStringLiteral("CREATE TABLE storages (idss INTEGER, odd TEXT)")));
        ASSERT_TRUE(Sql::execute(*db, QStringLiteral("INSERT INTO storages VALUES (7, 'мой склад')")));
    }
    ASSERT_TRUE(open());
    EXPECT_TRUE(env.prompt().messages.isEmpty());
    auto db = openFile(path);
    const auto columns = SchemaCatalog::columns(*db, QStringLiteral("storages"));
    ASSERT_TRUE(columns);
    // Still two columns: the open neither rebuilt the table nor added the declared fields to it.
    ASSERT_EQ(columns->size(), 2);
    EXPECT_EQ((*columns)[1].name, QStringLiteral("odd"));
    EXPECT_EQ(CountRows(db.get(), QStringLiteral("SELECT * FROM storages")), 1);
}

TEST_F(DatabaseFile, SecondOpenChangesNothingButTheStamp)
{
    ASSERT_TRUE(create());
    ASSERT_TRUE(open());
    const QStringList upgraded = snapshot(path);
    {
        auto db = openFile(path);
        // Clears the stamp so that the second open has something to write. Equality with the
        // earlier snapshot then shows that the stamp came back and that no table or index was made
        // twice.
        ASSERT_TRUE(
            Sql::execute(*db, QStringLiteral("UPDATE INF SET appMajor = NULL, appMinor = NULL, appRevision = NULL")));
    }
    ASSERT_TRUE(open());
    EXPECT_TRUE(env.prompt().messages.isEmpty());
    EXPECT_EQ(snapshot(path), upgraded);
}

// Dates the program no longer takes at entry (01.01.0001, 31.12.9999) may stand in a file made before:
// the file opens as it is, keeps them, and its lots are dated by them (an undated opening lot 01.01.1990).
TEST_F(DatabaseFile, AFileHoldingDatesOutsideTheProgramsYearsStillOpens)
{
    ASSERT_TRUE(create());
    ASSERT_TRUE(open());
    {
        auto db = openFile(path);
        ASSERT_TRUE(
            Sql::execute(*db, QStringLiteral("INSERT INTO receipt (id, rdate, status) VALUES (7, '9999-12-31', -1)")));
        // Three ways for a lot to get its date: lot 1 has its own, lot 2 has neither a date nor a
        // receipt, and lot 3 has no date but points to receipt 7, inserted above.
        ASSERT_TRUE(Sql::execute(*db,
            QStringLiteral("INSERT INTO storage (id, id_product, quantity, cost, status, rddate, id_receipt) VALUES "
                           "(1, 1, 1, 1, -1, '0001-01-01', 0), (2, 1, 1, 1, -1, NULL, 0), (3, 1, 1, 1, 0, NULL, 7)")));
    }
    // The file was already upgraded before the rows went in, so this open is the one that meets
    // the unusual dates.
    ASSERT_TRUE(open());
    EXPECT_TRUE(env.prompt().messages.isEmpty()) << env.prompt().messageTexts().join(QLatin1Char('\n')).toStdString();
    auto db = openFile(path);
    QStringList dates;
    ASSERT_TRUE(Sql::forEachRow(*db, QStringLiteral("SELECT lot_date FROM lot_totals ORDER BY id"), {},
        [&](const QSqlQuery& q) { dates << q.value(0).toString(); }));
    // In order of id: lot 1 keeps 0001-01-01, lot 2 falls back to 1990-01-01, and lot 3 takes
    // 9999-12-31 from its receipt.
    EXPECT_EQ(dates,
        (QStringList { QStringLiteral("0001-01-01"), QStringLiteral("1990-01-01"), QStringLiteral("9999-12-31") }));
}

TEST_F(DatabaseFile, LinkFieldIndexes)
{
    ASSERT_TRUE(create());
    {
        auto db = openFile(path);
        // Index names are shared by the whole file in SQLite, so they carry the table name in
        // front; the catalog gives "one_index.byName" back as "byName". An INTEGER PRIMARY KEY
        // makes no index of its own, so the first table starts with one index and the second with
        // two.
        for (const char* sql : {
                 "CREATE TABLE one_index (id INTEGER PRIMARY KEY, id_product INTEGER, idx INTEGER, name TEXT)",
                 "CREATE INDEX \"one_index.byName\" ON one_index (name)",
                 "CREATE TABLE two_indexes (id INTEGER, id_product INTEGER, a TEXT, b TEXT)",
                 "CREATE INDEX \"two_indexes.a\" ON two_indexes (a)",
                 "CREATE INDEX \"two_indexes.b\" ON two_indexes (b)",
             })
            ASSERT_TRUE(Sql::execute(*db, QString::fromLatin1(sql)));
    }
    ASSERT_TRUE(open());
    auto db = openFile(path);
    auto names = [&](const char* table) {
        QStringList out;
        const auto indexes = SchemaCatalog::indexes(*db, QString::fromLatin1(table));
        for (const IndexDeclaration& i : indexes.value_or(QList<IndexDeclaration>()))
            out.append(i.name);
        out.sort();
        return out;
    };
    // Both id_product and idx gain an index named after the field, while id and name gain none.
    EXPECT_EQ(names("one_index"),
        (QStringList { QStringLiteral("byName"), QStringLiteral("id_product"), QStringLiteral("idx") }));
    // The table had two indexes already, so its id_product is left without one.
    EXPECT_EQ(names("two_indexes"), (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
    // INF has no index of its own: its key gets one.
    EXPECT_EQ(names("INF"), QStringList { QStringLiteral("IDLU") });
}

TEST_F(DatabaseFile, FileInUseIsRefusedWithTheWarning)
{
    ASSERT_TRUE(create());
    // Another copy of the program has it open.
    SecondCopy::Holder holder(path);
    // If the holder had failed to take the file, the open below would succeed for a reason that
    // has nothing to do with the refusal.
    ASSERT_TRUE(holder.holding());
    EXPECT_FALSE(open());
    // Named as the cause it is, not as a file wanting exclusive use.
    EXPECT_EQ(env.prompt().messageTexts(),
        QStringList {
            QStringLiteral("Файл базы данных %1 не открыт: этот файл открыт другой копией программы. Закройте "
                           "его в той копии программы, после чего запустите программу \"Едокрон\" заново.")
                .arg(path) });
    EXPECT_EQ(env.prompt().messages[0].icon, Prompt::Icon::Warning);
    // The other copy must have let go before the second try; the same file then opens, so the
    // refusal left nothing behind that blocks it.
    ASSERT_TRUE(holder.end());
    env.prompt().messages.clear();
    EXPECT_TRUE(open());
}

// A further table whose creation fails half-way is not left in the file.
TEST_F(DatabaseFile, FurtherTableCreationIsAllOrNothing)
{
    ASSERT_TRUE(create());
    {
        // An index of another table under the name the new table's primary index needs.
        auto db = openFile(path);
        // Index names are unique within a SQLite file, so this one makes the creation of VALUTA's
        // primary index fail.
        ASSERT_TRUE(Sql::execute(*db, QStringLiteral("CREATE INDEX \"VALUTA.PrimaryKey\" ON days (dname)")));
    }
    EXPECT_FALSE(open());
    EXPECT_EQ(env.prompt().messageTexts(),
        QStringList { QStringLiteral("Не удалось создать таблицу VALUTA. Продолжение работы с базой данных "
                                     "невозможно!") });
    const QStringList tables = tablesOf(path);
    EXPECT_TRUE(tables.contains(QStringLiteral("STORAGES"))); // made before the failure, kept
    // The table is undone together with its failed index. Left behind without it, it would be
    // taken at the next open for a table already present.
    EXPECT_FALSE(tables.contains(QStringLiteral("VALUTA")));
    EXPECT_FALSE(tables.contains(QStringLiteral("MENUTR")));

    {
        auto db = openFile(path);
        ASSERT_TRUE(Sql::execute(*db, QStringLiteral("DROP INDEX \"VALUTA.PrimaryKey\"")));
    }
    env.prompt().messages.clear();
    // Once the obstacle is gone, a plain open finishes the half-done upgrade: it passes over the
    // tables already made and adds the missing one.
    EXPECT_TRUE(open());
    EXPECT_TRUE(tablesOf(path).contains(QStringLiteral("VALUTA")));
}

// Every connection opened while this is installed refuses to commit, as a full disk would.
int refuseCommits(sqlite3* db, const char**, const sqlite3_api_routines*)
{
    // A commit hook that returns non-zero makes SQLite roll the transaction back and report a
    // constraint error, hence the constraint text that the test below expects.
    sqlite3_commit_hook(
        db, [](void*) { return 1; }, nullptr);
    // The connection itself must open normally; any other result would fail it before there was a
    // commit to refuse.
    return SQLITE_OK;
}

// The upgrade that cannot be written is a failure, and the file stays as it was.
TEST_F(DatabaseFile, UpgradeThatCannotBeWrittenIsRefused)
{
    ASSERT_TRUE(create());
    const QStringList before = snapshot(path);
    // Registration holds for the whole process and reaches connections opened from now on, so it
    // surrounds the one call under test. The cast gives the function the type that the SQLite call
    // takes.
    sqlite3_auto_extension(reinterpret_cast<void (*)()>(refuseCommits));
    // The result is kept and checked later: an ASSERT here could leave the test before the cancel
    // below, and the tests that follow would then be unable to commit.
    const bool opened = open();
    sqlite3_cancel_auto_extension(reinterpret_cast<void (*)()>(refuseCommits));

    EXPECT_FALSE(opened);
    // The engine's reason in Russian, not a structure check that never failed.
    EXPECT_EQ(env.prompt().messageTexts(),
        QStringList { QStringLiteral("Произошла непредвиденная ошибка. Данные нарушают ограничение базы данных") })
        << env.prompt().messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(snapshot(path), before);
    env.prompt().messages.clear();
    // The same file is upgraded normally once commits go through, so the failed try left it
    // usable.
    EXPECT_TRUE(open());
    EXPECT_TRUE(tablesOf(path).contains(QStringLiteral("STORAGES")));
}

} // namespace
