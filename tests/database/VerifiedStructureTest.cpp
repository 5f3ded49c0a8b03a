// The shortcuts of the open: a new file gets its final structure at once, and a file whose
// structure was verified at its previous open is not checked again; both must leave the file
// exactly as the table-by-table work does.
#include "database/VerifiedStructure.h"
#include "database/OpenOrCreateDatabase.h"
#include "database/SchemaCatalog.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<Database> openFile(const QString& path)
{
    auto db = Database::open(path, Database::Options {});
    EXPECT_TRUE(db) << "cannot open " << path.toStdString();
    return db;
}

void run(Database& db, const QString& sql)
{
    ASSERT_TRUE(Sql::execute(db, sql)) << sql.toStdString();
}

QStringList column(Database& db, const QString& sql)
{
    QStringList out;
    auto q = Sql::select(db, sql);
    while (q && q->next())
        out.append(q->value(0).toString());
    return out;
}

// The file as statements that make it again: the catalogue in its order, the rows of every table
// with their values quoted by the engine, the counters of the keys, the triggers last (so that the
// rows written before them are not counted twice).
QByteArray scriptOf(const QString& path)
{
    auto db = openFile(path);
    QStringList lines;
    QStringList triggers;
    auto catalogue = Sql::select(*db,
        QStringLiteral("SELECT type, sql FROM sqlite_master WHERE sql IS NOT NULL AND name NOT LIKE 'sqlite\\_%' "
                       "ESCAPE '\\' ORDER BY rowid"));
    while (catalogue && catalogue->next())
        (catalogue->value(0).toString() == QLatin1String("trigger") ? triggers : lines)
            .append(catalogue->value(1).toString() + QLatin1Char(';'));
    for (const QString& table : SchemaCatalog::tableNames(*db).value_or(QStringList())) {
        QStringList quoted;
        for (const FieldDeclaration& field : SchemaCatalog::columns(*db, table).value_or(QList<FieldDeclaration>()))
            quoted.append(QStringLiteral("quote(%1)").arg(SchemaCatalog::identifier(field.name)));
        const QString values = quoted.join(QStringLiteral(" || ',' || "));
        for (const QString& row : column(
                 *db, QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(values, SchemaCatalog::identifier(table))))
            lines.append(QStringLiteral("INSERT INTO %1 VALUES(%2);").arg(SchemaCatalog::identifier(table), row));
    }
    lines.append(QStringLiteral("DELETE FROM sqlite_sequence;"));
    lines.append(column(*db,
        QStringLiteral("SELECT 'INSERT INTO sqlite_sequence VALUES(' || quote(name) || ',' || seq || ');' "
                       "FROM sqlite_sequence ORDER BY name")));
    lines.append(triggers);
    return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

// A new file brought up to date table by table, as any file that is not an untouched new one: a
// table of its own keeps the open off the shortcut and goes again afterwards.
void upgradeStepByStep(TestEnvironment& env, const QString& path)
{
    ASSERT_TRUE(OpenOrCreateDatabase(path, true, env.prompt()));
    run(*openFile(path), QStringLiteral("CREATE TABLE kept_apart (a TEXT)"));
    ASSERT_TRUE(OpenOrCreateDatabase(path, false, env.prompt()));
    run(*openFile(path), QStringLiteral("DROP TABLE kept_apart"));
}

// The source file of the script, as the test writes it for a changed structure.
QByteArray scriptSource(const QByteArray& script)
{
    return "// The structure and first rows of a new file after its first open, without the version stamp,\n"
           "// written out by the test VerifiedStructure.NewFileScriptIsCurrent from a file brought up to\n"
           "// date table by table. When the structure changes, that test fails and writes the new text of\n"
           "// this file beside the test program.\n"
           "#include \"database/VerifiedStructure.h\"\n"
           "\n"
           "namespace VerifiedStructure {\n"
           "// clang-format off\n"
           "extern const char kNewFileStatements[] = R\"structure(\n"
        + script
        + ")structure\";\n"
          "// clang-format on\n"
          "} // namespace VerifiedStructure\n";
}

TEST(VerifiedStructure, NewFileScriptIsCurrent)
{
    TestEnvironment env;
    const QString path = env.file(QStringLiteral("steps.db"));
    upgradeStepByStep(env, path);
    {
        auto db = openFile(path);
        run(*db, QStringLiteral("UPDATE INF SET appMajor = NULL, appMinor = NULL, appRevision = NULL"));
    }
    const QByteArray expected = scriptOf(path);
    const QByteArray script = VerifiedStructure::newFileScript();
    // The script opens with a line break after the raw string's opening.
    if (script.mid(1) != expected) {
        const QString written
            = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("NewFileScript.cpp"));
        QFile file(written);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(scriptSource(expected));
        FAIL() << "the structure of a new file has changed: copy " << written.toStdString()
               << " over src/app/NewFileScript.cpp";
    }
}

TEST(VerifiedStructure, FirstOpenOfANewFileLeavesItAsTheStepByStepUpgradeDoes)
{
    TestEnvironment env;
    const QString steps = env.file(QStringLiteral("steps.db"));
    upgradeStepByStep(env, steps);
    const QString atOnce = env.file(QStringLiteral("once.db"));
    ASSERT_TRUE(OpenOrCreateDatabase(atOnce, true, env.prompt()));
    {
        auto db = openFile(atOnce);
        EXPECT_TRUE(VerifiedStructure::isUntouchedNewFile(*db));
    }
    ASSERT_TRUE(OpenOrCreateDatabase(atOnce, false, env.prompt()));
    EXPECT_TRUE(env.prompt().messages.isEmpty()) << env.prompt().messageTexts().join(u'\n').toStdString();
    EXPECT_EQ(scriptOf(atOnce), scriptOf(steps));
    auto db = openFile(atOnce);
    EXPECT_FALSE(VerifiedStructure::isUntouchedNewFile(*db));
    EXPECT_EQ(VerifiedStructure::storedFingerprint(*db), VerifiedStructure::fingerprint(*db));
}

// Anything written into a new file before its first open keeps it off the shortcut.
TEST(VerifiedStructure, ANewFileWithAnyChangeIsNotUntouched)
{
    const char* changes[] = {
        "INSERT INTO products DEFAULT VALUES",
        "UPDATE INF SET Naim = 'Больница'",
        "INSERT INTO INF DEFAULT VALUES",
        "CREATE INDEX extra ON products (id)",
        "CREATE TABLE storages (idss INTEGER)",
    };
    for (const char* change : changes) {
        SCOPED_TRACE(change);
        TestEnvironment env;
        const QString path = env.file(QStringLiteral("new.db"));
        ASSERT_TRUE(OpenOrCreateDatabase(path, true, env.prompt()));
        auto db = openFile(path);
        run(*db, QString::fromUtf8(change));
        EXPECT_FALSE(VerifiedStructure::isUntouchedNewFile(*db));
    }
}

// A file verified at its previous open and changed since is checked and brought up to date again.
TEST(VerifiedStructure, AStructureChangedSinceTheLastOpenIsCheckedAgain)
{
    struct Case {
        const char* name;
        const char* change;
        bool opens;
    };
    const Case cases[] = {
        { "a later column dropped", "ALTER TABLE products DROP COLUMN plpris", true },
        { "a speed index dropped", "DROP INDEX \"expense.by_lot\"", true },
        { "a base index dropped", "DROP INDEX \"products.PrimaryKey\"", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEnvironment env;
        const QString path = env.file(QStringLiteral("zmt.db"));
        ASSERT_TRUE(OpenOrCreateDatabase(path, true, env.prompt()));
        ASSERT_TRUE(OpenOrCreateDatabase(path, false, env.prompt()));
        QStringList verified;
        {
            auto db = openFile(path);
            verified = column(*db, QStringLiteral("SELECT sql FROM sqlite_master ORDER BY name"));
            run(*db, QString::fromUtf8(c.change));
        }
        EXPECT_EQ(OpenOrCreateDatabase(path, false, env.prompt()), c.opens);
        EXPECT_EQ(env.prompt().messages.isEmpty(), c.opens);
        if (!c.opens)
            continue;
        auto db = openFile(path);
        EXPECT_EQ(column(*db, QStringLiteral("SELECT sql FROM sqlite_master ORDER BY name")).size(), verified.size());
        EXPECT_EQ(VerifiedStructure::storedFingerprint(*db), VerifiedStructure::fingerprint(*db));
    }
}

// The open of a verified file writes nothing, yet still gives new menu types their energy share.
TEST(VerifiedStructure, AVerifiedFileIsOpenedWithoutWritingItsStructure)
{
    TestEnvironment env;
    const QString path = env.file(QStringLiteral("zmt.db"));
    ASSERT_TRUE(OpenOrCreateDatabase(path, true, env.prompt()));
    ASSERT_TRUE(OpenOrCreateDatabase(path, false, env.prompt()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();
    ASSERT_TRUE(OpenOrCreateDatabase(path, false, env.prompt()));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll() == before);
    file.close();

    {
        auto db = openFile(path);
        run(*db, QStringLiteral("INSERT INTO type_menu (tname, sumdolpotr) VALUES ('Новое', 0)"));
    }
    ASSERT_TRUE(OpenOrCreateDatabase(path, false, env.prompt()));
    auto db = openFile(path);
    EXPECT_EQ(column(*db, QStringLiteral("SELECT sumdolpotr FROM type_menu WHERE tname = 'Новое'")),
        QStringList { QStringLiteral("100") });
}

} // namespace
