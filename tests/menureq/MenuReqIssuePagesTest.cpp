// The documents of the day's food issue on paper, for a new user's days: the standard database's
// plan-menus for 40 eaters of the standard diet and 20 of the sparing one, and a big day of every adult
// type of eaters on several plan days.
#include "documents/DayMenuFromPlan.h"
#include "menureq/MenuReqIssueDocuments.h"
#include "menureq/MenuRequirement.h"
#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "support/LibreOffice.h"
#include "support/PrintedScale.h"
#include "support/ReferenceData.h"
#include "support/StandardDatabase.h"
#include "support/StandardDay.h"
#include "support/TestEnvironment.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

class IssuePagesTest : public ::testing::Test {
protected:
    void SetUp() override { db = &OpenStandardDatabase(env); }

    void expectPages(const std::vector<StandardDayChoice>& choices);

    static inline const QDate Day { 2026, 12, 2 };
    TestEnvironment env;
    Database* db = nullptr;
    MenuReqPrintRequest request;
};

// The first row of each page as the program broke them, and the page each row stands on.
std::vector<int> pageStarts(const sheets::Worksheet& s)
{
    std::vector<int> starts { 1 };
    for (const int end : s.pageSetup().rowBreaks)
        starts.push_back(end + 1);
    return starts;
}

struct IssueCase {
    const char* name;
    IssueDocument document;
    QString title;
};

// Every document of the day: each page names the document and its day in its head; a page that begins
// inside a dish's products names the dish again; the signatures go over with rows of the table;
// LibreOffice prints the pages the program broke, readable, with no text cut and no tail of the
// arithmetic in a figure.
void IssuePagesTest::expectPages(const std::vector<StandardDayChoice>& choices)
{
    const std::vector<IssueCase> cases { { "day menu", IssueDocument::DayMenu, u"Меню"_s },
        { "distribution", IssueDocument::Distribution, u"Раздаточная ведомость"_s },
        { "layout", IssueDocument::MenuLayout, u"Меню-раскладка"_s },
        { "requirement", IssueDocument::Requirement, u"Требование на выдачу продуктов"_s },
        { "summary", IssueDocument::Summary, u"Сводные сведения (порционник)"_s } };
    const QRegularExpression tail(u"(?<![\\d.,])\\d+[.,]\\d*(999|001)(?![\\d.,])"_s);
    {
        const auto made = MakeStandardDay(env, choices, Day);
        ASSERT_TRUE(made);
        request = *made;
        QStringList paths;
        for (const IssueCase& c : cases) {
            SCOPED_TRACE(c.name);
            const QString path = PrintIssueDocument(env.session(), c.document, request, true, false);
            ASSERT_FALSE(path.isEmpty());
            paths << path;
            const auto book = sheets::readXlsx(path);
            ASSERT_TRUE(book);
            const sheets::Worksheet& s = book->sheet(0);
            EXPECT_TRUE(s.pageSetup().header.startsWith(c.title + u" на 02.12.2026"_s))
                << s.pageSetup().header.toStdString();
            int signing = 0;
            for (int r = 1; r <= s.lastRow() && signing == 0; ++r)
                if (s.text(r, 1) == u"Бухгалтер"_s)
                    signing = r;
            ASSERT_GT(signing, 0);
            const std::vector<int> starts = pageStarts(s);
            // The signatures' page holds two rows of the table or more.
            const int last = *std::prev(std::upper_bound(starts.begin(), starts.end(), signing));
            int rows = 0;
            for (int r = std::max(last, 6); r < signing; ++r)
                rows += s.value(r, 2).isValid() && !s.text(r, 2).endsWith(u"(продолжение)"_s) ? 1 : 0;
            EXPECT_GE(rows, 2) << "signatures from row " << signing << " on the page from row " << last;
            // A page of the day menu begins with a dish, its own or named again.
            if (c.document == IssueDocument::DayMenu) {
                for (size_t p = 1; p < starts.size(); ++p)
                    EXPECT_FALSE(s.text(starts[p], 2).startsWith(u' '))
                        << "page " << p + 1 << ": " << s.text(starts[p], 2).toStdString();
            }
            // A layout's grams for one portion keep no tail.
            if (c.document == IssueDocument::MenuLayout) {
                for (int r = 6; r <= s.lastRow(); ++r)
                    if (s.value(r, 7).typeId() == QMetaType::Double) {
                        const double grams = s.value(r, 7).toDouble();
                        EXPECT_NEAR(grams * 100, std::round(grams * 100), 1e-6) << "row " << r << ": " << grams;
                    }
            }
        }
        for (qsizetype i = 0; i < paths.size(); ++i) {
            SCOPED_TRACE(cases[static_cast<size_t>(i)].name);
            const auto book = sheets::readXlsx(paths.at(i));
            ASSERT_TRUE(book);
            const auto pages = LibreOfficePrintedPages(paths.at(i), PrintedText::Drawn);
            if (!pages)
                GTEST_SKIP() << "LibreOffice is not installed";
            EXPECT_EQ(static_cast<size_t>(pages->size()), book->sheet(0).pageSetup().rowBreaks.size() + 1);
            const QString title = cases[static_cast<size_t>(i)].title + u" на 02.12.2026"_s;
            for (qsizetype p = 0; p < pages->size(); ++p)
                EXPECT_TRUE(QString(pages->at(p)).replace(u'\n', u' ').contains(title)) << "page " << p + 1;
            const QString all = pages->join(u' ').replace(u'\n', u' ');
            // A gram of a kilogram (0,001) is a quantity, not a tail.
            for (auto it = tail.globalMatch(all); it.hasNext();) {
                const QString figure = it.next().captured();
                EXPECT_LT(QString(figure).replace(u',', u'.').toDouble(), 0.01) << figure.toStdString();
            }
            EXPECT_FALSE(all.contains(u"###"_s));
        }
        ExpectReadableOnA4(paths, {}, OwnBodyFont);
    }
}

TEST_F(IssuePagesTest, TwoDietDay)
{
    expectPages(TwoDietDay());
}

TEST_F(IssuePagesTest, BigDay)
{
    expectPages(BigDay());
}

} // namespace
