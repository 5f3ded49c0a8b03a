// The ration control statement on paper for a new user's day: the standard database's norm groups for
// the two-diet day.
#include "reports/RationControl.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "sql/Sql.h"
#include "support/LibreOffice.h"
#include "support/StandardDatabase.h"
#include "support/StandardDay.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Each sheet (a diet) names the statement, its period and its diet on every page and repeats the table's
// heads there; the signature lines go over with groups of the table; LibreOffice prints the pages the
// program broke.
TEST(RationControlPagesTest, EveryPageNamesItsDietAndNoSignatureStandsAlone)
{
    TestEnvironment env;
    Database& db = OpenStandardDatabase(env);
    const QDate day(2026, 12, 2);
    ASSERT_TRUE(MakeStandardDay(env, TwoDietDay(), day));
    // The day's requirement counts as issued, whether or not the store is kept.
    ASSERT_TRUE(Sql::execute(db, u"UPDATE INF SET VestSkl = 0"_s));
    for (const bool gross : { true, false }) {
        SCOPED_TRACE(gross ? "gross" : "net");
        const QString path = reports::PrintRationControl(env.session(), day, day, gross);
        ASSERT_FALSE(path.isEmpty());
        const auto book = sheets::readXlsx(path);
        ASSERT_TRUE(book);
        size_t pageCount = 0;
        for (int i = 0; i < book->sheetCount(); ++i) {
            const sheets::Worksheet& s = book->sheet(i);
            SCOPED_TRACE(s.name().toStdString());
            const QString diet = s.text(4, 1).remove(u"Режим питания: "_s);
            EXPECT_TRUE(s.pageSetup().header.startsWith(u"Ведомость контроля за рационом питания ("_s))
                << s.pageSetup().header.toStdString();
            EXPECT_TRUE(s.pageSetup().header.contains(diet)) << diet.toStdString();
            EXPECT_EQ(s.pageSetup().titleFirstRow, 8);
            EXPECT_EQ(s.pageSetup().titleLastRow, 9);
            const std::vector<int>& breaks = s.pageSetup().rowBreaks;
            pageCount += breaks.size() + 1;
            // The day's few groups fit a page with the heading and the signatures: nothing is split.
            EXPECT_TRUE(breaks.empty()) << breaks.front();
            int signing = 0;
            for (int r = 1; r <= s.lastRow() && signing == 0; ++r)
                if (s.text(r, 1).startsWith(u"Рекомендации"_s))
                    signing = r;
            ASSERT_GT(signing, 0);
            const int start = breaks.empty() ? 10 : breaks.back() + 1;
            int groups = 0;
            for (int r = start; r < signing; ++r)
                groups += s.value(r, 1).typeId() == QMetaType::Double ? 1 : 0;
            EXPECT_GE(groups, 2) << "the signatures' page from row " << start;
        }
        const auto pages = LibreOfficePrintedPages(path);
        if (!pages)
            GTEST_SKIP() << "LibreOffice is not installed";
        EXPECT_EQ(static_cast<size_t>(pages->size()), pageCount);
        for (const QString& page : *pages)
            EXPECT_TRUE(page.contains(u"Ведомость контроля за рационом питания"_s) && page.contains(u"п/п"_s))
                << page.toStdString();
    }
}

} // namespace
