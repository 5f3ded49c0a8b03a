// The status bar while a statement is made: it says a report is being made (never a reference book),
// and a statement that is made or stops leaves its outcome there, not the progress text.
#include "StatementsFixture.h"
#include "printing/ReportConvention.h"
#include "statements/AccumulativePrint.h"
#include "statements/BalanceStatement.h"
#include "statements/InventoryPrint.h"
#include "statements/MaterialBook.h"
#include "statements/StockJournal.h"
#include "statements/StockStatements.h"
#include "statements/SupplierTurnover.h"
#include "statements/TurnoverStatement.h"

#include <QDir>
#include <QFile>
#include <functional>

namespace {

// Runs the printed statements one after another through a shared list of named calls and checks
// what each leaves in the prompt's recorded statuses and messages. A call returns a non-empty
// string when its form was made and an empty one when it was not, so the tests compare that result
// with the last status and the message shown. The prompt belongs to the fixture and keeps its
// records between calls, so a loop clears what it is about to examine before the next print.
class PrintStatusTest : public StatementsTest {
protected:
    // The name only labels a failed expectation; nothing is made until `run` is called.
    struct Print {
        const char* name;
        std::function<QString()> run;
    };
    QList<Print> prints()
    {
        Session& s = env.session();
        const StoreProductRequest ofStore { { march1, march31, store, std::nullopt } };
        TurnoverRequest turnover;
        turnover.scope = { march1, march31, std::nullopt, std::nullopt };
        AccumulativeRequest accumulative;
        accumulative.from = march1;
        accumulative.to = march31;
        accumulative.store = store;
        // The requests are locals of this method, so the lambdas copy them; `s` refers to the
        // fixture's session, which outlives the returned list. Dates, store and supplier are read
        // through `this` when a lambda runs.
        return {
            { "turnover", [=, this, &s] { return PrintTurnoverStatement(s, turnover); } },
            { "turnover OKUD", [=, this, &s] { return PrintTurnoverOkud(s, turnover); } },
            { "suppliers", [=, this, &s] { return PrintSupplierTurnover(s, march1, march31); } },
            { "supplier card", [=, this, &s] { return PrintSupplierCard(s, supplierA, march1, march31); } },
            { "balances at a date", [=, this, &s] { return PrintBalancesAtDate(s, store, march31); } },
            { "journal", [=, this, &s] { return PrintStockJournal(s, ofStore); } },
            { "book of values", [=, this, &s] { return PrintMaterialBook(s, ofStore); } },
            { "balances by day", [=, this, &s] { return PrintBalanceStatement(s, ofStore); } },
            { "accumulative",
                [=, this, &s] {
                    return PrintAccumulativeStatement(s, accumulative, AccumulativeForm::Plain, u"Склад"_s);
                } },
            { "inventory", [=, this, &s] { return PrintInventoryList(s, store, u"Склад"_s, march31); } },
        };
    }
    // Returned by reference, so that clear() empties the prompt's own list and not a copy.
    QStringList& statuses() { return env.prompt().statuses; }
};

TEST_F(PrintStatusTest, AStatementIsMadeAsAReportAndEndsWithItsOutcome)
{
    // mkdir makes one level only and fails if the folder is already there.
    ASSERT_TRUE(QDir(env.folder()).mkdir(u"Документы"_s));
    for (const Print& print : prints()) {
        // Without this the progress text or outcome of the previous statement could satisfy the
        // checks below.
        statuses().clear();
        EXPECT_FALSE(print.run().isEmpty()) << print.name;
        EXPECT_TRUE(statuses().contains(u"Идет создание печатной формы отчета."_s)) << print.name;
        EXPECT_TRUE(statuses().filter(u"справочника"_s).isEmpty())
            << print.name << ": " << statuses().join(u" | "_s).toStdString();
        // value() gives an empty string for the index -1 of an empty list, so a print that set no
        // status fails here instead of reading out of range.
        EXPECT_EQ(statuses().value(statuses().size() - 1), u"Печатная форма отчета выполнена."_s) << print.name;
        // The "saved" message comes with the work done: no progress bar stands beside it.
        ASSERT_FALSE(env.prompt().messages.isEmpty()) << print.name;
        EXPECT_FALSE(env.prompt().messages.back().underProgress) << print.name;
    }
}

TEST_F(PrintStatusTest, AStatementWhoseFiguresCannotBeReadSaysSoAndLeavesNoProgressText)
{
    // With the table of lots gone, queries on it fail, which drives each print into its error
    // path.
    ASSERT_TRUE(Sql::execute(*db, u"DROP TABLE storage"_s));
    for (const Print& print : prints()) {
        statuses().clear();
        env.prompt().messages.clear();
        EXPECT_TRUE(print.run().isEmpty()) << print.name;
        // Asserted, not expected, because at(0) below needs the message to exist.
        ASSERT_EQ(env.prompt().messages.size(), 1) << print.name;
        EXPECT_TRUE(env.prompt().messages.at(0).text.startsWith(u"Не удалось прочитать "_s)) << print.name;
        EXPECT_TRUE(env.prompt().messages.at(0).text.endsWith(u". Печатная форма отчета не создана."_s))
            << print.name << ": " << env.prompt().messages.at(0).text.toStdString();
        // The whole list is compared, so a progress text fails the check even if the outcome later
        // followed it.
        EXPECT_EQ(statuses(), QStringList { u"Печатная форма отчета не выполнена."_s }) << print.name;
    }
}

} // namespace

namespace {

// A template of the person's own that cannot be read ends the OKUD statement with the reason, not a crash.
TEST_F(PrintStatusTest, AnUnreadableOkudTemplateEndsTheStatementWithItsReason)
{
    ASSERT_TRUE(QDir(env.folder()).mkpath(u"Шаблоны"_s));
    // The template depends on the direction, so expense and receipts each get their own broken
    // file.
    for (const bool expense : { true, false }) {
        // The name comes from the same functions that name the template, so the test follows a
        // renamed one.
        QFile broken(env.file(u"Шаблоны/"_s + ReportTemplateFileName(AccumulativeOkudTemplate(expense))));
        ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
        broken.write("not a workbook");
        // Closing flushes the text to disk before the print opens the file.
        broken.close();
        AccumulativeRequest request;
        request.expense = expense;
        request.from = march1;
        request.to = march31;
        request.store = store;
        env.prompt().messages.clear();
        EXPECT_TRUE(PrintAccumulativeStatement(env.session(), request, AccumulativeForm::Okud, u"Склад"_s).isEmpty());
        ASSERT_EQ(env.prompt().messages.size(), 1);
        EXPECT_TRUE(env.prompt().messages.at(0).text.contains(u"не удалось прочитать"_s));
        // Only the last status is compared here, so progress texts may come before it.
        EXPECT_EQ(statuses().value(statuses().size() - 1), u"Печатная форма отчета не выполнена."_s);
    }
}

} // namespace
