// The indexes of the store: a file of the previous structure is brought to the current one with its
// rows intact, and the queries the program runs on the expense lines keep an index.
#include "database/OpenOrCreateDatabase.h"
#include "database/SchemaCatalog.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/QueryRows.h"
#include "support/TestEnvironment.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace {

// The filter on sql leaves out the indexes SQLite makes by itself for a constraint, since those
// have no statement in the catalogue. Names are sorted by their bytes, so upper case comes first:
// expense.PrimaryKey stands before expense.by_document in the expected lists. The table name goes
// into a comparison of text, so it must be spelled as the catalogue has it.
QString indexesOf(Database& db, const QString& table)
{
    return rowsOf(db,
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = '%1' AND sql IS NOT NULL "
                       "ORDER BY name")
            .arg(table));
}

// Every row of the tables of the store, to compare before and after the upgrade.
QStringList storeRows(Database& db)
{
    // One entry for each table and a last one for the totals, so a failed comparison shows which
    // of them changed. Ordering by rowid makes the text independent of the index a query happens
    // to use, which is the very thing the upgrade changes.
    QStringList out;
    for (const char* table : { "storage", "receipt", "expence_docum", "expense", "spisanie", "spisanie_point" })
        out << rowsOf(db, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QString::fromLatin1(table)));
    // The running totals without the lots' money, which the open counts where it is not yet known.
    out << rowsOf(db,
        QStringLiteral("SELECT id, issued, written_off, product, store, unit, quantity, opening, lot_date FROM "
                       "lot_totals ORDER BY rowid"));
    return out;
}

// ASSERT_TRUE leaves only this function: the first failing statement is reported and the later
// ones are not run, but the calling test goes on.
void run(Database& db, const QStringList& statements)
{
    for (const QString& sql : statements)
        ASSERT_TRUE(Sql::execute(db, sql)) << sql.toStdString();
}

// The old file is made by taking a current one and turning its indexes back, so only the indexes
// differ from what the open expects. The rows are read before and after that open, and a second
// open must then leave the catalogue as it is.
TEST(StoreIndexes, PreviousStructureGetsTheDateIndexesAndLosesTheDoubledOnesWithItsRowsIntact)
{
    TestEnvironment env;
    const QString path = env.file(QStringLiteral("old.db"));
    ASSERT_TRUE(OpenOrCreateDatabase(path, true, env.prompt()));
    ASSERT_TRUE(OpenOrCreateDatabase(path, false, env.prompt()));
    // Kept outside the block because the connection closes at the block's end, before the file is
    // opened again by its path.
    QStringList before;
    {
        auto db = Database::open(path, Database::Options {});
        ASSERT_TRUE(db);
        // The store as the previous structure held it: the link indexes of the expense lines, no date
        // index on the running totals.
        run(*db,
            { QStringLiteral("CREATE INDEX \"expense.id_storage\" ON \"expense\" (\"id_storage\")"),
                QStringLiteral("CREATE INDEX \"expense.id_expence_docum\" ON \"expense\" (\"id_expence_docum\")"),
                QStringLiteral("DROP INDEX \"lot_totals.by_date\""),
                QStringLiteral("DROP INDEX \"lot_totals.lots_by_date\""),
                QStringLiteral("DROP INDEX \"lot_totals.stocked\""),
                QStringLiteral("CREATE INDEX \"lot_totals.in_stock\" ON lot_totals (product) WHERE abs(quantity - "
                               "max(issued, 0) - max(written_off, 0)) >= 5e-10"),
                QStringLiteral("INSERT INTO receipt (rdate, status) VALUES ('2026-03-01', -1)"),
                QStringLiteral("INSERT INTO storage (id_product, quantity, IDSS, id_receipt, status) VALUES "
                               "(1, 10, 1, 1, 0), (2, 4.5, 1, 1, 0)"),
                QStringLiteral("INSERT INTO storage (id_product, quantity, IDSS, status, rddate) VALUES "
                               "(3, 2, 1, -1, '2026-01-15')"),
                QStringLiteral("INSERT INTO expence_docum (ddate, status) VALUES ('2026-03-02', -1), "
                               "('2026-03-03', 0)"),
                QStringLiteral("INSERT INTO expense (id_expence_docum, id_storage, quantity, id_type_eating) VALUES "
                               "(1, 1, 2.5, 1), (1, 2, 0.5, 2), (2, 1, 1, 1)"),
                QStringLiteral("INSERT INTO spisanie (wdate, status) VALUES ('2026-03-04', -1)"),
                QStringLiteral("INSERT INTO spisanie_point (id_spisanie, id_storage, quantity) VALUES (1, 3, 0.25)") });
        // Read after the inserts, which name other rows by the ids 1, 2 and 3. Those ids hold only
        // if the tables start empty and the statements keep their order.
        before = storeRows(*db);
    }
    ASSERT_TRUE(OpenOrCreateDatabase(path, false, env.prompt()));
    // The upgrade has to be silent; the texts are printed on failure because they tell which step
    // complained.
    EXPECT_TRUE(env.prompt().messages.isEmpty()) << env.prompt().messageTexts().join(u'\n').toStdString();
    QString upgradedCatalogue;
    {
        auto db = Database::open(path, Database::Options {});
        ASSERT_TRUE(db);
        // The two link indexes made above are gone, by_document and by_lot serve in their place,
        // and the index on id_type_eating stays.
        EXPECT_EQ(indexesOf(*db, QStringLiteral("expense")),
            QStringLiteral("expense.PrimaryKey;expense.by_document;expense.by_lot;expense.id_type_eating"));
        // The three dropped indexes are back and in_stock, made by hand above, is removed. The
        // indexes deliveries and unsettled were not touched by the setup and must survive.
        EXPECT_EQ(indexesOf(*db, QStringLiteral("lot_totals")),
            QStringLiteral("lot_totals.by_date;lot_totals.deliveries;lot_totals.lots_by_date;lot_totals.stocked;"
                           "lot_totals.unsettled"));
        EXPECT_EQ(storeRows(*db), before);
        // The statement text is taken along with the name, so an index made anew under the same
        // name but with another definition would show as a difference.
        upgradedCatalogue = rowsOf(*db, QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
    }
    // The next open finds nothing to change: the link indexes are not made again.
    ASSERT_TRUE(OpenOrCreateDatabase(path, false, env.prompt()));
    auto db = Database::open(path, Database::Options {});
    ASSERT_TRUE(db);
    EXPECT_EQ(
        rowsOf(*db, QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name")), upgradedCatalogue);
}

// EXPLAIN QUERY PLAN only describes a statement and does not run it. The DELETE cases therefore
// remove nothing, and one database serves all the cases in any order.
TEST(StoreIndexes, QueriesOnExpenseLinesKeepAnIndex)
{
    struct Case {
        const char* what;
        const char* sql;
        const char* index; // what the plan of the expense lines names
    };
    // COVERING is asked for where the index alone must answer, without a visit to the table. Where
    // the case says only INDEX, a covering plan passes too, because the text is searched for and
    // not compared whole. INTEGER PRIMARY KEY is how SQLite names a lookup by rowid.
    const Case cases[] = {
        { "a lot's posted lines up to a date",
            "SELECT sum(l.quantity) FROM expense l JOIN expence_docum d ON d.id = l.id_expence_docum "
            "WHERE l.id_storage = 1 AND d.status <> 0 AND d.ddate < '2026-03-01'",
            "COVERING INDEX expense.by_lot" },
        { "whether a lot has lines", "SELECT EXISTS (SELECT 1 FROM expense WHERE id_storage = 1)",
            "COVERING INDEX expense.by_lot" },
        { "a document's lines",
            "SELECT id, id_storage, quantity FROM expense WHERE id_expence_docum = 1 "
            "ORDER BY id_storage",
            "INDEX expense.by_document" },
        { "a document's lines summed by lot",
            "SELECT id_storage, total(quantity) FROM expense WHERE id_expence_docum = 1 GROUP BY id_storage",
            "COVERING INDEX expense.by_document" },
        { "the same lot twice in a document",
            "SELECT id FROM expense WHERE id_expence_docum = 1 AND id_storage = 2 AND id <> 3",
            "COVERING INDEX expense.by_document" },
        { "the lines of the documents up to a date",
            "SELECT l.id_storage, l.quantity FROM expence_docum d CROSS JOIN expense l ON l.id_expence_docum = d.id "
            "WHERE d.status <> 0 AND d.ddate < '2026-03-01'",
            "COVERING INDEX expense.by_document" },
        { "a document's lines removed", "DELETE FROM expense WHERE id_expence_docum = 1",
            "COVERING INDEX expense.by_document" },
        { "the lines of menu-requirement expenses removed",
            "DELETE FROM expense WHERE id_expence_docum IN (SELECT id_ex FROM menutr WHERE IDM = 1)",
            "COVERING INDEX expense.by_document" },
        { "one line", "SELECT quantity FROM expense WHERE id = 1", "INTEGER PRIMARY KEY" },
        { "the lines of a type of eaters", "SELECT id FROM expense WHERE id_type_eating = 1",
            "INDEX expense.id_type_eating" },
    };
    TestEnvironment env;
    Database& db = env.createDatabase();
    for (const Case& c : cases) {
        QStringList plan;
        // The fourth column of the plan's rows, number 3 from zero, holds the readable description
        // of a step.
        ASSERT_TRUE(Sql::forEachRow(db, QStringLiteral("EXPLAIN QUERY PLAN ") + QString::fromUtf8(c.sql), {},
            [&](const QSqlQuery& q) { plan << q.value(3).toString(); }))
            << c.what;
        // Picks the first step that reads the expense lines, under the table's name or the alias l
        // used in the joins. The spaces around the name keep an index such as expense.by_lot,
        // named in a step on another table, from counting. With no such step the result is empty
        // and the index check below fails.
        const QString expenseStep = [&] {
            for (const QString& step : std::as_const(plan))
                if (step.contains(QLatin1String(" expense ")) || step.contains(QLatin1String(" l ")))
                    return step;
            return QString();
        }();
        EXPECT_TRUE(expenseStep.contains(QString::fromUtf8(c.index)))
            << c.what << ": " << plan.join(u'\n').toStdString();
        // Naming the index is not enough: a step may scan a whole index from end to end and still
        // name it. Only a SEARCH goes straight to the wanted entries.
        EXPECT_FALSE(expenseStep.startsWith(QLatin1String("SCAN"))) << c.what << ": " << plan.join(u'\n').toStdString();
    }
}

// The sale-by dates of the products' lots, read for every issue, come from an index of their own, which
// a file made before it gets on its next open.
TEST(StoreIndexes, TheSaleByDatesOfAProductsLotsAreReadFromTheirIndexWhichAnOlderFileGets)
{
    TestEnvironment env;
    const QString path = env.file(QStringLiteral("old.db"));
    ASSERT_TRUE(OpenOrCreateDatabase(path, true, env.prompt()));
    ASSERT_TRUE(OpenOrCreateDatabase(path, false, env.prompt()));
    QString before;
    {
        auto db = Database::open(path, Database::Options {});
        ASSERT_TRUE(db);
        // The full list as a current file has it becomes the expected value, so the test need not
        // repeat the other indexes of the table.
        before = indexesOf(*db, QStringLiteral("storage"));
        // Without this check the comparison at the end would also hold for a program that never
        // makes the index.
        EXPECT_TRUE(before.contains(QLatin1String("storage.sale_by"))) << before.toStdString();
        run(*db, { QStringLiteral("DROP INDEX \"storage.sale_by\"") });
    }
    ASSERT_TRUE(OpenOrCreateDatabase(path, false, env.prompt()));
    EXPECT_TRUE(env.prompt().messages.isEmpty()) << env.prompt().messageTexts().join(u'\n').toStdString();
    auto db = Database::open(path, Database::Options {});
    ASSERT_TRUE(db);
    // Equality with the earlier list shows both that the index came back and that the open added
    // no other.
    EXPECT_EQ(indexesOf(*db, QStringLiteral("storage")), before);
    QStringList plan;
    ASSERT_TRUE(Sql::forEachRow(*db,
        QStringLiteral("EXPLAIN QUERY PLAN SELECT id, date_realization FROM storage WHERE id_product IN (1, 2) AND "
                       "date_realization IS NOT NULL"),
        {}, [&](const QSqlQuery& q) { plan << q.value(3).toString(); }));
    // The whole plan is compared, so a further step such as a sort would fail. The condition IS
    // NOT NULL appears as the range date_realization>? after the equality on the product. The
    // index can cover the query because id is the rowid, which every index entry carries.
    EXPECT_EQ(plan.join(u'\n'),
        QStringLiteral("SEARCH storage USING COVERING INDEX storage.sale_by (id_product=? AND date_realization>?)"));
}

} // namespace
