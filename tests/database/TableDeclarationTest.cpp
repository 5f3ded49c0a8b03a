// The table declarations and their SQLite form: rules every declaration keeps, and a round trip of
// every declaration through creation and the structure check.
#include "database/TableDeclaration.h"
#include "database/SchemaCatalog.h"
#include "database/StructureCheck.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/TestEnvironment.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

namespace {

// Both lists are numbered from 1, and the base tables come first, so a position below
// BaseTableCount marks a base table; the round trip relies on that. The list holds pointers to the
// schema's own declarations, not copies, and looking one up by pointer works as long as each call
// hands out the same objects.
QList<const TableDeclaration*> allDeclarations()
{
    QList<const TableDeclaration*> all;
    for (int i = 1; i <= Schema::BaseTableCount; ++i)
        all.append(&Schema::baseTable(i));
    for (int i = 1; i <= Schema::FurtherTableCount; ++i)
        all.append(Schema::furtherTable(i));
    return all;
}

TEST(TableDeclarations, BaseTablesKeepTheirRules)
{
    QStringList names;
    for (int i = 1; i <= Schema::BaseTableCount; ++i) {
        const TableDeclaration& t = Schema::baseTable(i);
        SCOPED_TRACE(t.CurrentTableName.toStdString());
        names.append(t.CurrentTableName);
        // Stops the test here, since first() on an empty list is not allowed.
        ASSERT_FALSE(t.fields.isEmpty());
        const FieldDeclaration& key = t.fields.first();
        EXPECT_EQ(key.type, FieldType::Long);
        EXPECT_EQ(key.attributes, FieldAttribute::Counter);
        EXPECT_TRUE(t.defaultValues.isEmpty());
        ASSERT_EQ(t.indexes.size(), 1);
        // INF is the one base table whose index entry is a placeholder; creating it gives a table
        // statement and no index statement.
        if (t.CurrentTableName == QLatin1String("INF")) {
            EXPECT_TRUE(t.indexes[0].isPlaceholder());
        } else {
            EXPECT_EQ(t.indexes[0].name, QStringLiteral("PrimaryKey"));
            // The sign before a field name gives its direction, so a key named id is declared as
            // +id.
            EXPECT_EQ(t.indexes[0].fields, QLatin1Char('+') + key.name);
        }
        // The first field is left out because the key carries Counter instead of Fixed or
        // Variable.
        for (const FieldDeclaration& f : t.fields.mid(1)) {
            const bool text = f.type == FieldType::Text || f.type == FieldType::Memo;
            EXPECT_EQ(f.attributes, text ? FieldAttribute::Variable : FieldAttribute::Fixed) << f.name.toStdString();
        }
    }
    EXPECT_EQ(names.first(), QStringLiteral("type_meal"));
    EXPECT_EQ(names.last(), QStringLiteral("complect"));
    // Must stay after the checks of the first and last name, because it changes the list. It
    // returns how many entries it removed, so 0 means that no name occurs twice.
    EXPECT_EQ(names.removeDuplicates(), 0);
}

TEST(TableDeclarations, FurtherTablesKeepTheirRules)
{
    for (int i = 1; i <= Schema::FurtherTableCount; ++i) {
        const TableDeclaration& t = *Schema::furtherTable(i);
        SCOPED_TRACE(t.CurrentTableName.toStdString());
        // Upper case, or the upper-case search of the open would never find it.
        EXPECT_EQ(t.CurrentTableName, t.CurrentTableName.toUpper());
        const FieldDeclaration& key = t.fields.first();
        EXPECT_EQ(key.type, FieldType::Long);
        EXPECT_EQ(key.attributes, FieldAttribute::Counter);
        // The comparison heeds case: a key named ID, as RECEPTUR has, passes, and only the
        // lower-case id is refused.
        EXPECT_NE(key.name, QStringLiteral("id"));
        ASSERT_EQ(t.indexes.size(), 1);
        EXPECT_EQ(t.indexes[0].name, QStringLiteral("PrimaryKey"));
        EXPECT_EQ(t.indexes[0].fields, QLatin1Char('+') + key.name);
        // Both sides must agree, so this checks two things at once: RECEPTUR has default values,
        // and no other further table has them.
        EXPECT_EQ(t.defaultValues.isEmpty(), t.CurrentTableName != QLatin1String("RECEPTUR"));
    }
    EXPECT_EQ(Schema::furtherTable(1)->CurrentTableName, QStringLiteral("STORAGES"));
    EXPECT_EQ(Schema::furtherTable(36)->CurrentTableName, QStringLiteral("OTDELENIA"));
    EXPECT_EQ(Schema::furtherTable(37)->CurrentTableName, QStringLiteral("VIDZHIR"));
    EXPECT_EQ(Schema::furtherTable(38)->CurrentTableName, QStringLiteral("TIPZHAR"));
    // Numbers just outside 1 to 38 give null instead of a neighbouring table, so a caller with an
    // unchecked number has to test the pointer.
    EXPECT_EQ(Schema::furtherTable(0), nullptr);
    EXPECT_EQ(Schema::furtherTable(39), nullptr);
}

TEST(TableDeclarations, FurtherTableLayoutReplacesOrKeeps)
{
    TableDeclaration d;
    // Fills the caller's declaration in place. The object is used again for all the calls below,
    // which is what shows whether a call replaces its contents or keeps them.
    FurtherTableLayout(20, d);
    EXPECT_EQ(d.CurrentTableName, QStringLiteral("RECEPTUR"));
    EXPECT_EQ(d.defaultValues, (QStringList { QString(), QStringLiteral("Сборник"), QStringLiteral("Сборник") }));
    for (int outside : { 0, 39, -1 }) {
        FurtherTableLayout(outside, d);
        EXPECT_EQ(d.CurrentTableName, QStringLiteral("RECEPTUR"));
    }
    // A valid number after the refused ones replaces everything: MENUTR has no default values, so
    // those of RECEPTUR must not linger.
    FurtherTableLayout(5, d);
    EXPECT_EQ(d.CurrentTableName, QStringLiteral("MENUTR"));
    EXPECT_TRUE(d.defaultValues.isEmpty());
}

// Names and types that are easy to get wrong in a transcription.
TEST(TableDeclarations, SpellingsAndTypesAsTheSchemaHasThem)
{
    // The names are UTF-16 literals, so that a sign like № reaches the comparison unchanged. The
    // size is the declared one and need not be the width of the type: the Double fields listed
    // here declare 4.
    struct Case {
        const char16_t* table;
        const char16_t* field;
        int type;
        int size;
    };
    const Case cases[] = {
        { u"receipt", u"№docum", FieldType::Text, 20 },
        { u"INF", u"5week", FieldType::Long, 4 },
        { u"expense", u"id_expence_docum", FieldType::Long, 4 },
        { u"vitamin_report", u"id_cards_recipes", FieldType::Long, 4 },
        { u"USERS", u"ROLE", FieldType::Byte, 1 },
        { u"INF", u"ASEC", FieldType::Integer, 2 },
        { u"type_eating", u"shname", FieldType::Text, 50 },
        { u"vitamin", u"shname", FieldType::Text, 10 },
        { u"output", u"output1", FieldType::Long, 4 },
        { u"AVTZAK", u"id_storge", FieldType::Long, 4 },
        { u"VREMNABVED", u"nettto", FieldType::Single, 4 },
        { u"PM_PRINT", u"bruttto", FieldType::Single, 4 },
        { u"VREM_OS", u"bolll", FieldType::Boolean, 1 },
        // Unit factors are fractional: these scratch copies must not truncate them.
        { u"VREM_TAB_KOL", u"koef", FieldType::Double, 4 },
        { u"VREM_OS", u"koef", FieldType::Double, 4 },
    };
    for (const Case& c : cases) {
        const QString table = QString::fromUtf16(c.table);
        const TableDeclaration* found = nullptr;
        for (const TableDeclaration* t : allDeclarations())
            if (t->CurrentTableName == table)
                found = t;
        ASSERT_NE(found, nullptr) << table.toStdString();
        const FieldDeclaration* f = found->field(QString::fromUtf16(c.field));
        ASSERT_NE(f, nullptr) << QString::fromUtf16(c.field).toStdString();
        // Looks redundant after the search by name, but it fails if the search accepts another
        // spelling, for example one that differs in case.
        EXPECT_EQ(f->name, QString::fromUtf16(c.field));
        EXPECT_EQ(f->type, c.type) << f->name.toStdString();
        EXPECT_EQ(f->size, c.size) << f->name.toStdString();
    }
    const TableDeclaration& vitaminNorms = *Schema::furtherTable(19);
    EXPECT_EQ(vitaminNorms.fields[1].name, QStringLiteral("kol")); // the amount comes before the links
}

TEST(SchemaCatalogTest, StatementsOfATable)
{
    const TableDeclaration& typeMeal = Schema::baseTable(1);
    // A text of size 255 becomes VARCHAR(255) and the counter becomes the autoincrement key. The
    // index name starts with the table's name because index names are shared by the whole SQLite
    // database, and nearly every table declares one called PrimaryKey.
    EXPECT_EQ(SchemaCatalog::createTableStatements(typeMeal),
        (QStringList { QStringLiteral("CREATE TABLE \"type_meal\" (\"id\" INTEGER PRIMARY KEY AUTOINCREMENT, "
                                      "\"tname\" VARCHAR(255))"),
            QStringLiteral("CREATE UNIQUE INDEX \"type_meal.PrimaryKey\" ON \"type_meal\" (\"id\")") }));
    EXPECT_TRUE(SchemaCatalog::createTableStatements(Schema::baseTable(33)).size() == 1); // INF: no index

    // The list is split at semicolons and the blanks are trimmed. From "+a; -b;c;" the plus is
    // dropped, the minus turns into DESC, c without a sign is ascending, and the empty part after
    // the last semicolon is ignored.
    EXPECT_EQ(
        SchemaCatalog::createIndexStatement(QStringLiteral("t"), { QStringLiteral("ix"), QStringLiteral("+a; -b;c;") }),
        QStringLiteral("CREATE INDEX \"t.ix\" ON \"t\" (\"a\", \"b\" DESC, \"c\")"));
    // A list with no field gives no statement at all, since an index with empty brackets would be
    // a syntax error.
    EXPECT_TRUE(
        SchemaCatalog::createIndexStatement(QStringLiteral("t"), { QStringLiteral("ix"), QStringLiteral(" ; ") })
            .isEmpty());

    // SQLite treats a and A as the same column and would refuse the table. The first declaration
    // wins: a stays an INTEGER and the later Single is dropped.
    TableDeclaration twice { QStringLiteral("T"),
        { { QStringLiteral("ID"), FieldType::Long, 4, FieldAttribute::Counter },
            { QStringLiteral("a"), FieldType::Long, 4, 1 }, { QStringLiteral("A"), FieldType::Single, 4, 1 } },
        {}, {} };
    EXPECT_EQ(SchemaCatalog::createTableStatements(twice),
        QStringList { QStringLiteral("CREATE TABLE \"T\" (\"ID\" INTEGER PRIMARY KEY AUTOINCREMENT, \"a\" INTEGER)") });
}

// Each table is created and then read back from the database, so the writing and the reading of a
// declaration have to agree on names, types, text lengths and index fields. All the tables go into
// one database, which also shows that their names and index names do not collide.
TEST(SchemaCatalogTest, EveryDeclarationRoundTrips)
{
    TestEnvironment env;
    Database& db = env.openEmptyDatabase();
    for (const TableDeclaration* t : allDeclarations()) {
        SCOPED_TRACE(t->CurrentTableName.toStdString());
        ASSERT_TRUE(CreateTable(db, *t));
        const bool base = allDeclarations().indexOf(t) < Schema::BaseTableCount;
        if (base) {
            const StructureCheckResult check = CheckBaseTable(db, *t);
            EXPECT_EQ(check.outcome, StructureCheckResult::Outcome::Matches) << check.message.toStdString();
        }

        const auto columns = SchemaCatalog::columns(db, t->CurrentTableName);
        ASSERT_TRUE(columns);
        // Must stop the test on a difference, because the loop below uses one position for both
        // lists.
        ASSERT_EQ(columns->size(), t->fields.size());
        for (qsizetype i = 0; i < columns->size(); ++i) {
            const FieldDeclaration& declared = t->fields[i];
            const FieldDeclaration& actual = (*columns)[i];
            EXPECT_EQ(actual.name, declared.name);
            // The type is worked out from the column's stored type text, so two field types
            // written with the same text could not both come back right.
            EXPECT_EQ(actual.type, declared.type) << declared.name.toStdString();
            // Further declarations carry sizes and odd attributes (0, 4) that nothing reads; the
            // Text length and the counter are kept.
            if (declared.type == FieldType::Text) {
                EXPECT_EQ(actual.size, declared.size) << declared.name.toStdString();
            }
            EXPECT_EQ(actual.attributes == FieldAttribute::Counter, declared.attributes == FieldAttribute::Counter);
        }
        const auto indexes = SchemaCatalog::indexes(db, t->CurrentTableName);
        ASSERT_TRUE(indexes);
        if (t->indexes[0].isPlaceholder()) {
            EXPECT_TRUE(indexes->isEmpty());
        } else {
            ASSERT_EQ(indexes->size(), 1);
            // The table's name put before the index name at creation is taken off again on
            // reading: type_meal.PrimaryKey comes back as PrimaryKey.
            EXPECT_EQ(indexes->first().name, t->indexes[0].name);
            EXPECT_EQ(indexes->first().fields, t->indexes[0].fields);
        }
    }
}

// Text that looks like a number must come back as it was written, in every text and memo column.
TEST(SchemaCatalogTest, TextAndMemoColumnsKeepNumericLookingText)
{
    // A column whose type text gives it numeric affinity would store 007 as 7 and 1e3 as 1000. The
    // value 0,5 has a comma, which SQLite does not read as a number, and must also come through
    // unchanged.
    TestEnvironment env;
    Database& db = env.openEmptyDatabase();
    int checked = 0;
    for (const TableDeclaration* t : allDeclarations()) {
        ASSERT_TRUE(CreateTable(db, *t));
        for (const FieldDeclaration& f : t->fields) {
            if (f.type != FieldType::Text && f.type != FieldType::Memo)
                continue;
            for (const QString& value : { QStringLiteral("007"), QStringLiteral("0,5"), QStringLiteral("1e3") }) {
                const QString column = SchemaCatalog::identifier(f.name);
                const QString table = SchemaCatalog::identifier(t->CurrentTableName);
                // Only the tested column is given, so this also needs every other column of the
                // table to accept a row without a value.
                ASSERT_TRUE(
                    Sql::execute(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (?)").arg(table, column), { value }));
                // last_insert_rowid() belongs to the connection, so the row must be read through
                // the same one that inserted it.
                auto q = Sql::select(db,
                    QStringLiteral("SELECT %1, typeof(%1) FROM %2 WHERE rowid = last_insert_rowid()")
                        .arg(column, table));
                ASSERT_TRUE(q && q->next());
                EXPECT_EQ(q->value(0).toString(), value)
                    << t->CurrentTableName.toStdString() << "." << f.name.toStdString();
                EXPECT_EQ(q->value(1).toString(), QStringLiteral("text"));
            }
            ++checked;
        }
    }
    // Keeps the test from passing on nothing, should the declarations or the type filter come out
    // empty.
    EXPECT_GT(checked, 50);
}

} // namespace
