// The plan-menu's printouts on the small plan-menu worked out by hand in support/PlanMenuPrintFixture.h:
// each workbook whole against its reviewed golden file, each sheet readable on A4, and what is said when
// there is nothing to print.
#include "reference/PlanMenuPrintouts.h"
#include "common/Database.h"
#include "common/Session.h"
#include "common/Sql.h"
#include "printing/ReportConvention.h"
#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "support/GoldenFile.h"
#include "support/LibreOffice.h"
#include "support/PlanMenuFixture.h"
#include "support/PlanMenuPrintFixture.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <functional>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Runs the plan-menu's printouts against a database made afresh for each test, then judges what
// they leave behind: a saved workbook, or a message and no new file. SetUp fills the tables before
// a test body touches them, and the tests then change rows to reach the case they need. A printout
// hands back the path of its workbook, which is read again from disk, so the checks see what was
// saved and not what was held in memory. An empty path means nothing was printed, and the reason
// is then among the messages of the environment's prompt.
class PlanMenuPrintoutsTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so no printout is judged on
    // half-prepared data.
    void SetUp() override
    {
        db = &env.createDatabase();
        PlanMenuPrintFixture::fill(*db);
        // The update has no WHERE and changes the rows INF holds at that moment, so it has to
        // follow the fill: run earlier, it would miss any row the fill adds.
        ASSERT_TRUE(Sql::execute(*db,
            u"UPDATE INF SET Naim = 'Больница № 1', FamDir = 'Иванов', ImDir = 'Иван', "
            "OtchDir = 'Иванович'"_s));
    }

    TestEnvironment env;
    // Points into a database obtained from env, which therefore has to outlive every use of it;
    // null until SetUp has run.
    Database* db = nullptr;
};

// A fixed date, so that the costing does not move with the day the tests are run. Cases that pass
// std::nullopt in its place ask for the printout without costing.
const CalculationCosting Planned { QDate(2026, 12, 1), false, 0 };

TEST_F(PlanMenuPrintoutsTest, EachPrintoutIsLaidOutAsReviewedAndReadsOnA4)
{
    using Print = std::function<QString(Session&)>;
    // The flag before the costing is true exactly where the golden name says «по СанПиН», and
    // Planned is passed exactly where it says «с калькуляцией». A new case has to keep the name
    // and the arguments in step.
    const struct {
        // Serves twice: as the trace shown on a failure and, with ".txt" added, as the name of the
        // golden file.
        const char* golden;
        Print print;
    } cases[] = {
        { "План-меню по блюдам (по СанПиН)",
            [](Session& s) { return PrintPlanMenuByDishes(s, PlanMenuFixture::Menu, true, std::nullopt); } },
        { "План-меню по блюдам с калькуляцией (по СанПиН)",
            [](Session& s) { return PrintPlanMenuByDishes(s, PlanMenuFixture::Menu, true, Planned); } },
        { "План-меню по блюдам (с калькуляцией)",
            [](Session& s) { return PrintPlanMenuByDishes(s, PlanMenuFixture::Menu, false, Planned); } },
        { "План-меню по продуктам (по СанПиН)",
            [](Session& s) { return PrintPlanMenuByProducts(s, PlanMenuFixture::Menu, true, std::nullopt); } },
        { "План-меню по продуктам с калькуляцией (по СанПиН)",
            [](Session& s) { return PrintPlanMenuByProducts(s, PlanMenuFixture::Menu, true, Planned); } },
        { "План-меню по продуктам (с калькуляцией)",
            [](Session& s) { return PrintPlanMenuByProducts(s, PlanMenuFixture::Menu, false, Planned); } },
        { "План-меню (планшет)",
            [](Session& s) { return PrintPlanMenuTablet(s, PlanMenuFixture::Menu, PlanMenuFixture::Adults); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.golden);
        const QString path = c.print(env.session());
        // When no path comes back, the prompt's messages are printed with the failure, since they
        // tell why the printout refused.
        ASSERT_FALSE(path.isEmpty()) << env.prompt().messageTexts().join(u'\n').toStdString();
        const auto book = sheets::readXlsx(path);
        ASSERT_TRUE(book);
        EXPECT_TRUE(
            MatchesGolden(DumpWorkbook(*book), u"reference/golden/"_s + QString::fromUtf8(c.golden) + u".txt"_s));
        for (int s = 0; s < book->sheetCount(); ++s) {
            const sheets::Worksheet& sheet = book->sheet(s);
            const sheets::PageSetup& page = sheet.pageSetup();
            // 9 is the spreadsheet format's code for A4.
            EXPECT_EQ(page.paperSize, 9);
            double width = 0, titles = 0;
            for (int column = 1; column <= sheet.lastColumn(); ++column) {
                width += sheets::ColumnPoints(sheet.columnWidth(column));
                // Both ends of the title range count, and columns are numbered from 1, so titles 1
                // to 4 add up four widths.
                if (column >= page.titleFirstColumn && column <= page.titleLastColumn)
                    titles += sheets::ColumnPoints(sheet.columnWidth(column));
            }
            // The title columns are already in the width once and are printed again on each
            // further page across. With 1500 points of columns, 200 of them titles, on 3 pages,
            // the scale is worked out for 1500 + 200 * 2 = 1900 points. The max keeps a fitWidth
            // of 0 from taking the titles away, and 0.01 allows for rounding.
            EXPECT_GE(sheets::PrintScale(page, width + titles * (std::max(page.fitWidth, 1) - 1)),
                sheets::ReadableScale - 0.01)
                << sheet.name().toStdString();
        }
    }
}

// A cycle of thirty days runs over pages across with the groups and their norms on each.
TEST_F(PlanMenuPrintoutsTest, AMonthsCycleRunsAcrossPagesWithTheLeadingColumnsRepeated)
{
    // Ids 14 to 43 make thirty days named «День 4» to «День 33»; the last name is looked for in
    // the printed pages below, so the two have to change together.
    for (int day = 14; day < 44; ++day)
        ASSERT_TRUE(Sql::execute(*db, u"INSERT INTO days (id, dname, id_type_menu) VALUES (?, ?, 1)"_s,
            { day, u"День "_s + QString::number(day - 10) }));
    const QString path = PrintPlanMenuByProducts(env.session(), PlanMenuFixture::Menu, true, Planned);
    const auto book = sheets::readXlsx(path);
    ASSERT_TRUE(book);
    const sheets::PageSetup& page = book->sheet(0).pageSetup();
    EXPECT_GT(page.fitWidth, 1);
    EXPECT_EQ(page.titleFirstColumn, 1);
    EXPECT_EQ(page.titleLastColumn, 4);

    // As LibreOffice prints it: every page holds the groups, no figure is too wide for its cell.
    const auto pages = LibreOfficePrintedPages(path);
    // Without LibreOffice only the printed pages go unchecked: the page setup has been tested by
    // this point.
    if (!pages)
        GTEST_SKIP() << "LibreOffice is not installed";
    ASSERT_GT(pages->size(), 1);
    for (const QString& printed : *pages) {
        EXPECT_TRUE(printed.contains(u"Продукция без нормы"_s)) << printed.toStdString();
        EXPECT_FALSE(printed.contains(u"###"_s));
    }
    // The pages are joined because the last day's column may fall on any of them; finding it shows
    // that the cycle was not cut short.
    EXPECT_TRUE(pages->join(QString()).contains(u"День 33"_s));
}

TEST_F(PlanMenuPrintoutsTest, NothingToPrintIsSaidAndNothingIsSaved)
{
    const QString folder = ReportResultsFolder(env.session().folder);
    // Reads the folder anew at each call, so a file saved between two calls changes the count.
    const auto saved = [&] { return QDir(folder).entryList(QDir::Files).size(); };
    const qsizetype before = saved();
    const struct {
        const char* name;
        const char* sql;
        const char* message;
    } cases[] = {
        { "no active type of eaters", "UPDATE type_eating SET status = 0",
            "нет активных типов довольствующихся. Печать невозможна." },
        { "no planned day", "DELETE FROM days", "В плане-меню нет плановых дней. Печать невозможна." },
        { "a products' book that cannot be read", "DROP TABLE products", "Не удалось прочитать план-меню." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Undoes what the previous case changed, so the fill has to bear running over a filled
        // database. The case that drops a table stands last, and no fill has to follow it.
        PlanMenuPrintFixture::fill(*db);
        ASSERT_TRUE(Sql::execute(*db, QString::fromUtf8(c.sql)));
        // Messages of an earlier case would otherwise satisfy the check that something was said.
        env.prompt().messages.clear();
        EXPECT_TRUE(PrintPlanMenuByDishes(env.session(), PlanMenuFixture::Menu, true, Planned).isEmpty());
        // Has to stop the test, because last() may not be called on an empty list.
        ASSERT_FALSE(env.prompt().messages.isEmpty());
        EXPECT_TRUE(env.prompt().messages.last().text.contains(QString::fromUtf8(c.message)))
            << env.prompt().messages.last().text.toStdString();
        EXPECT_EQ(saved(), before);
    }
}

} // namespace
