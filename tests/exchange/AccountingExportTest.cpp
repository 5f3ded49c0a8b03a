// The export to the accounting system: a month of documents checked against the schema the program
// ships, each posted document once, and nothing written when the export cannot finish.
#include "exchange/AccountingExport.h"

#include "runstate/ProgramFolder.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/FileRights.h"
#include "support/ReferenceData.h"
#include "support/StoreFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <array>
#include <csignal>
#include <gtest/gtest.h>
#include <pugixml.hpp>
#include <string_view>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

// Builds a small store whose rows fall on both sides of the export's rules: posted and draft
// documents, dates inside and outside March, lots that count and lots that do not. A test adjusts
// those rows or the export parameters, runs the export, and reads the XML back to compare it with
// figures worked out by hand from the seeded quantities and prices. Most tests write to a path of
// their own choosing; the last one lets the export pick its folder and file name and report to the
// user. The ids kept while seeding tie the elements in the file back to the rows they came from.
const QDate March(2026, 3, 1);

// GoogleTest constructs a new object for every test, so changes one test makes to the parameters
// do not reach the next. Several tests rely on the exact quantities, dates and numbers seeded
// here; changing one means recalculating their expected sums and messages.
class AccountingExportTest : public ::testing::Test, public StoreFixture {
protected:
    // Seeds one posted document of each of the five kinds within March, which is where the
    // expected count of 5 comes from. The drafts and the April receipt are there to be left out.
    // Checks in here have to be EXPECT, since ASSERT expands to a return statement that a
    // constructor does not accept.
    AccountingExportTest()
    {
        parameters.from = March;
        parameters.to = QDate(2026, 3, 31);
        // An opening lot from February of which 2 kg were issued in February and 1 kg in March.
        opening = lot(potato, 10, {}, 0, 30, QDate(2026, 2, 1));
        // This February issue lowers the opening balance from 10 to 8, while the March issue of 1
        // from the same lot must leave that balance alone.
        expenseLine(expenseDocument(QDate(2026, 2, 20), true), opening, 2);
        postedReceipt = receipt(QDate(2026, 3, 2), true);
        EXPECT_TRUE(Sql::execute(*db, u"UPDATE receipt SET \"№docum\" = 'П-1' WHERE id = ?"_s, { postedReceipt }));
        receivedLot = lot(milk, 5, {}, postedReceipt, 70.5);
        lot(egg, 30, {}, postedReceipt, 12);
        // The id is kept because a later test issues and writes off goods from a lot of this
        // unposted receipt.
        draftReceipt = receipt(QDate(2026, 3, 3), false);
        lot(milk, 1, {}, draftReceipt);
        lot(milk, 1, {}, receipt(QDate(2026, 4, 1), true)); // after the period
        postedExpense = expenseDocument(QDate(2026, 3, 10), true);
        expenseLine(postedExpense, opening, 1);
        expenseLine(postedExpense, receivedLot, 0.5);
        expenseLine(expenseDocument(QDate(2026, 3, 11), false), receivedLot, 1); // a draft
        writeOff = InsertRow(
            *db, u"spisanie"_s, { { u"№docum"_s, u"С-1"_s }, { u"wdate"_s, u"2026-03-15"_s }, { u"status"_s, -1 } });
        InsertRow(*db, u"spisanie_point"_s,
            { { u"id_spisanie"_s, writeOff }, { u"id_storage"_s, receivedLot }, { u"quantity"_s, 0.25 },
                { u"why"_s, u"Истек срок годности"_s } });
        order = InsertRow(
            *db, u"orders"_s, { { u"№docum"_s, u"З-1"_s }, { u"odate"_s, u"2026-03-20"_s }, { u"status"_s, -1 } });
        InsertRow(*db, u"order_point"_s,
            { { u"id_orders"_s, order }, { u"id_product"_s, egg }, { u"quantity"_s, 60 }, { u"cost"_s, 11 },
                { u"IDSS"_s, store } });
        menuReq = InsertRow(*db, u"MENUTR"_s,
            { { u"date"_s, u"2026-03-10"_s }, { u"status"_s, -1 }, { u"nom_m"_s, u"7"_s }, { u"STOIM"_s, 123.45 } });
        // Two rows for the same product that differ only in the type of eaters. The export has to
        // merge them into one line: 1.5 + 1.5 = 3 gross and 1.2 + 1.2 = 2.4 net.
        for (qint64 type : { kids, staff })
            InsertRow(*db, u"MENUTR_POINT"_s,
                { { u"IDM"_s, menuReq }, { u"id_product"_s, potato }, { u"id_type_eating"_s, type },
                    { u"id_card"_s, dish }, { u"kolv"_s, 1.5 }, { u"kolNv"_s, 1.2 } });
        InsertRow(*db, u"MENUTR"_s, { { u"date"_s, u"2026-03-11"_s }, { u"status"_s, 0 } }); // not approved
    }

    QString path() const { return QDir(env.session().folder.path()).filePath(u"export.xml"_s); }

    // Left at their defaults apart from the period, the parameters select all the kinds of
    // document and the opening balances, as the first test shows.
    ExportParameters parameters;
    qint64 opening = 0, postedReceipt = 0, receivedLot = 0, draftReceipt = 0, postedExpense = 0, writeOff = 0,
           order = 0, menuReq = 0;
};

// The ids of the documents of each element name, in file order.
QMap<QString, QList<qint64>> documentIds(const pugi::xml_node root)
{
    // The lists keep repeats, so a document exported twice shows up as a second id and fails the
    // comparison. The map sorts its keys, so a comparison of keys() does not depend on the order
    // of elements in the file.
    QMap<QString, QList<qint64>> ids;
    for (pugi::xml_node d = root.first_child(); d; d = d.next_sibling())
        if (d.attribute("id"))
            ids[QString::fromUtf8(d.name())] << d.attribute("id").as_llong();
    return ids;
}

TEST_F(AccountingExportTest, AMonthValidatesAgainstTheSchemaAndHoldsEveryPostedDocumentOnce)
{
    const AccountingExportResult result = WriteAccountingExport(env.session(), parameters, path());
    ASSERT_TRUE(result.written) << result.error.toStdString();
    // The opening balances are in the file too but are not counted as a document.
    EXPECT_EQ(result.documents, 5);

    pugi::xml_document doc;
    // pugixml takes a narrow path here, so the name goes through the same encoding Qt uses for
    // file names.
    ASSERT_TRUE(doc.load_file(QFile::encodeName(path()).constData()));
    const pugi::xml_node root = doc.child("export");
    EXPECT_STREQ(root.attribute("from").value(), "2026-03-01");
    const auto ids = documentIds(root);
    // Comparing the whole list, not just looking for the id, is what catches the draft receipt or
    // the one of 1 April slipping in.
    EXPECT_EQ(ids.value(u"receipt"_s), QList<qint64> { postedReceipt });
    EXPECT_EQ(ids.value(u"expense"_s), QList<qint64> { postedExpense });
    EXPECT_EQ(ids.value(u"writeOff"_s), QList<qint64> { writeOff });
    EXPECT_EQ(ids.value(u"order"_s), QList<qint64> { order });
    EXPECT_EQ(ids.value(u"menuRequirement"_s), QList<qint64> { menuReq });

    const pugi::xml_node receiptNode = root.child("receipt");
    EXPECT_STREQ(receiptNode.child_value("number"), "П-1");
    EXPECT_STREQ(receiptNode.child_value("date"), "2026-03-02");
    // child() gives the first line, so the checks below need milk, seeded before the eggs, to come
    // first in the receipt. A missing node reads as an empty string in pugixml, so a wrong
    // structure fails the comparison and does not crash.
    const pugi::xml_node milkLine = receiptNode.child("line");
    EXPECT_STREQ(milkLine.child_value("product"), "Молоко");
    EXPECT_STREQ(milkLine.child("product").attribute("unit").value(), "кг");
    EXPECT_STREQ(milkLine.child_value("quantity"), "5");
    EXPECT_STREQ(milkLine.child_value("price"), "70.5");
    // 5 kg at 70.5 gives 352.5.
    EXPECT_STREQ(milkLine.child_value("sum"), "352.5");
    EXPECT_EQ(std::distance(receiptNode.children("line").begin(), receiptNode.children("line").end()), 2);

    EXPECT_STREQ(root.child("writeOff").child("line").child_value("reason"), "Истек срок годности");
    // The menu-requirement per product over its types of eaters.
    const pugi::xml_node reqLine = root.child("menuRequirement").child("line");
    EXPECT_STREQ(reqLine.child_value("quantity"), "3");
    EXPECT_STREQ(reqLine.child_value("netQuantity"), "2.4");
    EXPECT_STREQ(root.child("menuRequirement").child_value("cost"), "123.45");
    // The opening lot as it stood at the end of February: 10 less the 2 issued then.
    const pugi::xml_node balances = root.child("openingBalances");
    ASSERT_TRUE(balances.child("line"));
    EXPECT_STREQ(balances.child("line").child_value("product"), "Картофель");
    EXPECT_STREQ(balances.child("line").child_value("quantity"), "8");
    // The March lots did not exist at the end of February, so potato is the only balance.
    EXPECT_FALSE(balances.child("line").next_sibling("line"));

    // The schema check stands last because GTEST_SKIP returns from the test: without xmllint the
    // comparisons above have still been made.
    const QString xmllint = QStandardPaths::findExecutable(u"xmllint"_s);
    if (xmllint.isEmpty()) {
        GTEST_SKIP() << "xmllint is not installed: the file is not checked against its schema";
    } else {
        QProcess check;
        check.start(xmllint,
            { u"--noout"_s, u"--schema"_s, QDir(ProgramFolder::dataFolder()).filePath(AccountingSchemaName), path() });
        // The wait returns false on a timeout of 30 seconds and also when the process did not
        // start, so the exit code is read only after a real run.
        ASSERT_TRUE(check.waitForFinished(30000));
        EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardError().toStdString();
    }
}

TEST_F(AccountingExportTest, TheChosenKindsOnlyAndWithoutStoreAccountingTheMenuRequirements)
{
    // The flags are positional: the first stands for receipts, the second for expenses and the
    // third for write-offs, as the cases in this file show.
    parameters.kinds = { true, false, false, false, false, false };
    ASSERT_TRUE(WriteAccountingExport(env.session(), parameters, path()).written);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(QFile::encodeName(path()).constData()));
    EXPECT_EQ(documentIds(doc.child("export")).keys(), QStringList { u"receipt"_s });
    EXPECT_FALSE(doc.child("export").child("openingBalances"));

    parameters.kinds = { true, true, true, true, true, true };
    // Switching store accounting off outweighs the kinds: all six are chosen, yet only the
    // menu-requirements come out.
    parameters.storeAccounting = false;
    ASSERT_TRUE(WriteAccountingExport(env.session(), parameters, path()).written);
    // Loading again discards the earlier tree, so nodes taken from the first export must not be
    // used past this point.
    ASSERT_TRUE(doc.load_file(QFile::encodeName(path()).constData()));
    EXPECT_EQ(documentIds(doc.child("export")).keys(), QStringList { u"menuRequirement"_s });
}

TEST_F(AccountingExportTest, AnExportThatCannotFinishLeavesNoFile)
{
    // The write-off lines cannot be read: nothing is written, not even the documents read before.
    ASSERT_TRUE(Sql::execute(*db, u"DROP TABLE spisanie_point"_s));
    AccountingExportResult result = WriteAccountingExport(env.session(), parameters, path());
    EXPECT_FALSE(result.written);
    EXPECT_FALSE(result.error.isEmpty());
    EXPECT_FALSE(QFile::exists(path()));

    // A folder that cannot hold the file.
    const QString blocked = QDir(env.session().folder.path()).filePath(u"file"_s);
    // An ordinary file takes the place of the folder, so no path below it can be created.
    QFile plain(blocked);
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    // Only receipts are chosen because the table of write-off lines is already gone. With
    // write-offs included the export would fail on that table and show nothing about the folder.
    parameters.kinds = { true, false, false, false, false, false };
    result = WriteAccountingExport(env.session(), parameters, blocked + u"/export.xml"_s);
    EXPECT_FALSE(result.written);
    EXPECT_FALSE(QFile::exists(blocked + u"/export.xml"_s));
}

TEST_F(AccountingExportTest, LinesAreInTheProductsUnitAsTheStatementsShowThem)
{
    // 2000 g of potato (kept in kg) at 0.05 a gram, issued 500 g.
    const qint64 gram = InsertRow(*db, u"ed_izmer"_s, { { u"ename"_s, u"г"_s }, { u"koef"_s, 1 } });
    // In kilograms this is 2 at 0.05 × 1000 = 50, a sum of 100; the 500 g issued become 0.5 at 50,
    // a sum of 25. Quantity and price must be converted in opposite directions for the sum to stay
    // the same.
    const qint64 grams = lot(potato, 2000, {}, postedReceipt, 0.05);
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE storage SET id_ed_izmer = ? WHERE id = ?"_s, { gram, grams }));
    expenseLine(postedExpense, grams, 500);
    ASSERT_TRUE(WriteAccountingExport(env.session(), parameters, path()).written);
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(QFile::encodeName(path()).constData()));
    struct Case {
        const char* document;
        const char *quantity, *price, *sum;
    };
    for (const Case& c : { Case { "receipt", "2", "50", "100" }, Case { "expense", "0.5", "50", "25" } }) {
        SCOPED_TRACE(c.document);
        pugi::xml_node line = doc.child("export").child(c.document).child("line");
        // Both conditions are needed to find the gram lot. In the expense, the opening lot is also
        // potato but with quantity 1, and the milk line also has quantity 0.5. The string_view
        // makes this a comparison of text, as comparing the bare pointers would not.
        while (line
            && (std::string_view(line.child_value("quantity")) != c.quantity
                || std::string_view(line.child_value("product")) != "Картофель"))
            line = line.next_sibling("line");
        // The loop ends on an empty node when no line matches, so this reports a missing line
        // before its values are read.
        ASSERT_TRUE(line);
        EXPECT_STREQ(line.child_value("product"), "Картофель");
        EXPECT_STREQ(line.child("product").attribute("unit").value(), "кг");
        EXPECT_STREQ(line.child_value("price"), c.price);
        EXPECT_STREQ(line.child_value("sum"), c.sum);
    }
}

TEST_F(AccountingExportTest, APostedLineOnALotThatDoesNotCountIsNamedAndNothingIsWritten)
{
    // The draft receipt's lot issued by a posted expense and written off by a posted write-off.
    const qint64 draftLot = lot(milk, 2, {}, draftReceipt, 60);
    const qint64 expense = expenseDocument(QDate(2026, 3, 12), true);
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE expence_docum SET \"№docum\" = 'Р-9' WHERE id = ?"_s, { expense }));
    expenseLine(expense, draftLot, 1);
    const qint64 spoiled = InsertRow(
        *db, u"spisanie"_s, { { u"№docum"_s, u"С-2"_s }, { u"wdate"_s, u"2026-03-16"_s }, { u"status"_s, -1 } });
    InsertRow(*db, u"spisanie_point"_s,
        { { u"id_spisanie"_s, spoiled }, { u"id_storage"_s, draftLot }, { u"quantity"_s, 0.5 } });
    struct Case {
        const char* name;
        std::array<bool, 6> kinds;
        bool written;
        QString error;
    };
    // The check covers only the chosen kinds: with write-offs alone the faulty expense goes
    // unmentioned, and with neither kind the export succeeds although both bad lines are still in
    // the store. When both are chosen, one message names them together, expenses first.
    const Case cases[] = {
        { "both kinds", { true, true, true, true, true, true }, false,
            UncountedLotsText + u"Расход № Р-9 от 12.03.2026, Списание № С-2 от 16.03.2026."_s },
        { "the write-offs only", { false, false, true, false, false, false }, false,
            UncountedLotsText + u"Списание № С-2 от 16.03.2026."_s },
        { "neither kind", { true, false, false, true, true, true }, true, QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the result of the previous case, so that the existence check below speaks for
        // this run alone.
        QFile::remove(path());
        parameters.kinds = c.kinds;
        const AccountingExportResult result = WriteAccountingExport(env.session(), parameters, path());
        EXPECT_EQ(result.written, c.written);
        EXPECT_EQ(result.error, c.error);
        EXPECT_EQ(QFile::exists(path()), c.written);
    }
}

// A posted line dated before its lot counts (its receipt's date moved past it) moves nothing either:
// named, and nothing is written; a line of the lot's own day is exported.
TEST_F(AccountingExportTest, APostedLineDatedBeforeItsLotIsNamedAndNothingIsWritten)
{
    // The lot's receipt is dated 2 March. The first day tried is still inside the exported period,
    // so the document is refused because of its lot and not skipped for its date.
    const struct {
        const char* name;
        QDate day;
        QString error;
    } cases[] = {
        { "the day before the receipt", QDate(2026, 3, 1), UncountedLotsText + u"Расход № Р-8 от 01.03.2026."_s },
        { "the receipt's day", QDate(2026, 3, 2), QString() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path());
        const qint64 early = expenseDocument(c.day, true);
        ASSERT_TRUE(Sql::execute(*db, u"UPDATE expence_docum SET \"№docum\" = 'Р-8' WHERE id = ?"_s, { early }));
        expenseLine(early, receivedLot, 0.5);
        const AccountingExportResult result = WriteAccountingExport(env.session(), parameters, path());
        EXPECT_EQ(result.written, c.error.isEmpty());
        EXPECT_EQ(result.error, c.error);
        // The document is removed before the next case, since the early one would otherwise make
        // the valid one fail as well. Its lines go first because they refer to it.
        ASSERT_TRUE(Sql::execute(*db, u"DELETE FROM expense WHERE id_expence_docum = ?"_s, { early }));
        ASSERT_TRUE(Sql::execute(*db, u"DELETE FROM expence_docum WHERE id = ?"_s, { early }));
    }
}

// Names stored before the program refused control characters: the export leaves out what XML
// cannot hold and stays a file any XML reader reads.
TEST_F(AccountingExportTest, CharactersXmlForbidsAreLeftOutAndTheFileIsWellFormed)
{
    // The forbidden characters sit inside and at the end of the word, so dropping them without a
    // substitute must give back exactly "Молоко".
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE products SET pname = ? WHERE id = ?"_s,
        { u"Мол"_s + QChar(0x01) + u"око"_s + QChar(0x1F), milk }));
    ASSERT_TRUE(Sql::execute(*db, u"UPDATE spisanie_point SET why = ?"_s, { u"Истек"_s + QChar(0x0B) + u" срок"_s }));
    const AccountingExportResult result = WriteAccountingExport(env.session(), parameters, path());
    ASSERT_TRUE(result.written) << result.error.toStdString();
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Qt's reader is used for the check of well-formedness because it reports forbidden characters
    // as errors, while pugixml is more lenient and could load such a file without complaint.
    QXmlStreamReader reader(&file);
    QStringList products;
    // atEnd() also becomes true on an error, so a malformed file ends the loop and is then
    // reported by hasError().
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"product"_s)
            products << reader.readElementText();
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    EXPECT_TRUE(products.contains(u"Молоко"_s)) << products.join(u", "_s).toStdString();
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(QFile::encodeName(path()).constData()));
    EXPECT_STREQ(doc.child("export").child("writeOff").child("line").child_value("reason"), "Истек срок");
}

// A write the system refuses is told in Russian with the system's reason, not as "Unknown error". The
// file size limit stands in for a full disk: both come back from the same failed write.
TEST_F(AccountingExportTest, AFailedWriteSaysWhyInRussian)
{
    rlimit before {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
    // By default SIGXFSZ terminates the process when a write passes the limit. With the signal
    // ignored, the write fails with an error code that the export can report.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = before;
    // Only the soft limit is lowered. The hard limit stays as it was, so an unprivileged process
    // may raise the soft one again afterwards.
    small.rlim_cur = 256;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const AccountingExportResult result = WriteAccountingExport(env.session(), parameters, path());
    // The limit applies to every file the process writes, so it is lifted straight after the
    // export, before any expectation can produce output.
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &before), 0);
    std::signal(SIGXFSZ, previous);
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.error, u"Ошибка записи файла: файл слишком велик для диска."_s);
    EXPECT_FALSE(QFile::exists(path())) << QFileInfo(path()).size(); // a file cut short is no export
}

// The export folder, when the export makes it, is its owner's only whatever the umask, as at load.
TEST_F(AccountingExportTest, TheExportGoesToTheExportFolderWithItsSchemaAndIsTold)
{
    const QString folder = env.session().folder.file(u"Экспорт"_s);
    // The folder must be absent beforehand, or the mode checked below would say nothing about how
    // the export creates it.
    ASSERT_FALSE(QFileInfo::exists(folder));
    AccountingExportResult result;
    {
        // With a umask of 0 nothing is masked out, so a mode of 0700 can only come from the export
        // itself. The inner block restores the previous umask as soon as the export returns.
        const ScopedUmask umask(0);
        result = ExportToAccounting(env.session(), parameters);
    }
    ASSERT_TRUE(result.written);
    EXPECT_EQ(FileMode(folder), 0700);
    EXPECT_EQ(result.path, QDir(folder).filePath(u"Экспорт документов с 01.03.2026 по 31.03.2026.xml"_s));
    EXPECT_TRUE(QFile::exists(result.path));
    // The schema is placed beside the export, so the file can be validated from that folder alone.
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(AccountingSchemaName)));
    // Exactly one message is expected, and its count of 5 matches the documents seeded for March.
    ASSERT_EQ(env.prompt().messages.size(), 1);
    EXPECT_TRUE(env.prompt().messages[0].text.startsWith(u"Экспорт выполнен: документов 5."_s));
}

} // namespace
