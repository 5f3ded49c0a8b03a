// Every signer's name prints whole, on the page of its role, wherever the role prints: over pages across
// that repeat the leading columns (a calculation card of many portions, a statement broken across), over
// pages across without them, and on one page; a short name and a long double-barrelled one.
#include "printing/PlainForm.h"
#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using sheets::Range;

namespace {

enum class Across { OnePage, FittedWithTitles, BrokenWithTitles, FittedWithoutTitles };

struct Shape {
    const char* what;
    Across across;
};

const Shape Shapes[] = {
    { "one page", Across::OnePage },
    { "fitted across, the name and price columns repeated", Across::FittedWithTitles },
    { "broken across, the leading columns repeated", Across::BrokenWithTitles },
    { "fitted across without repeated columns", Across::FittedWithoutTitles },
};

const QString Names[] = { u"Иванова А.П."_s, u"Константинопольская-Старородубцева А.П."_s };

// A card-like table: a number, a name and a price, then two columns for each of eight portions, each column
// `columnWidth` characters wide.
int TableOf(sheets::Worksheet& sheet, Across across, double columnWidth = 11)
{
    sheets::PageSetup& page = sheet.pageSetup();
    page.paperSize = 9;
    const double widths[] = { 6, 34, 11 };
    for (int c = 1; c <= 3; ++c)
        sheet.setColumnWidth(c, widths[c - 1]);
    const int width = across == Across::OnePage ? 6 : 19;
    for (int c = 4; c <= width; ++c)
        sheet.setColumnWidth(c, columnWidth);
    for (int c = 1; c <= width; ++c)
        static_cast<void>(sheet.setValue(1, c, u"Графа"_s));
    switch (across) {
    case Across::OnePage:
        static_cast<void>(sheets::LayOutPagesAcross(sheet, 1, width, 0, 0));
        break;
    case Across::FittedWithTitles:
        static_cast<void>(sheets::LayOutPagesAcross(sheet, 1, width, 1, 3));
        break;
    case Across::BrokenWithTitles: {
        std::vector<int> ends;
        for (int c = 3; c <= width; c += 2)
            ends.push_back(c);
        static_cast<void>(sheets::BreakPagesAcross(sheet, 1, ends, 1, 3));
        break;
    }
    case Across::FittedWithoutTitles:
        static_cast<void>(sheets::LayOutPagesAcross(sheet, 1, width, 0, 0));
        break;
    }
    return width;
}

// Where a text stands: its merge or its cell; nullopt when no cell holds it.
std::optional<Range> Find(const sheets::Worksheet& sheet, const QString& text)
{
    std::optional<Range> found;
    sheet.forEachCell([&](int row, int column, const sheets::Cell&) {
        if (!found && sheet.text(row, column) == text)
            found = sheet.mergeAt(row, column).value_or(Range::cell(row, column));
    });
    return found;
}

// Every text of rows first..last stands on the one page that prints the role at `roleAt`: in the repeated columns
// with the role there, else right of them on the first page (a page fitted to one page's width holds them all).
void ExpectOnThePageOf(const sheets::Worksheet& sheet, const Range& roleAt, int first, int last)
{
    const sheets::PageSetup& page = sheet.pageSetup();
    const int titleLast = page.titleLastColumn;
    const bool repeated = titleLast > 0 && roleAt.right <= titleLast;
    const bool across = !page.columnBreaks.empty() || page.fitWidth > 1;
    const int left = repeated ? 1 : (titleLast > 0 ? titleLast + 1 : 1);
    const int right = repeated ? titleLast : (across ? sheets::FirstPageSureColumn(sheet) : sheets::MaxColumns);
    for (int r = first; r <= last; ++r)
        for (int c = 1; c <= sheet.lastColumn(); ++c) {
            if (sheet.text(r, c).isEmpty())
                continue;
            const Range at = sheet.mergeAt(r, c).value_or(Range::cell(r, c));
            EXPECT_GE(at.left, left) << sheets::a1(r, c).toStdString();
            EXPECT_LE(at.right, right) << sheets::a1(r, c).toStdString();
        }
}

// The name at `nameAt` reads whole: its cells hold its longest word at least, and its lines where it wraps.
void ExpectNameWhole(const sheets::Worksheet& sheet, const Range& nameAt, const QString& name)
{
    double room = 0;
    for (int c = nameAt.left; c <= nameAt.right; ++c)
        room += sheet.columnWidth(c);
    qsizetype longest = 0;
    for (const QString& word : name.split(u' '))
        longest = std::max(longest, word.size());
    EXPECT_GE(room, longest + 1.0) << name.toStdString();
    if (!sheet.format(nameAt.top, nameAt.left).wrap) {
        EXPECT_GE(room, name.size() + 1.0) << name.toStdString();
    }
}

TEST(SignerNames, EveryNamePrintsWholeOnThePageOfItsRole)
{
    const QList<std::pair<QString, QString>> roles = {
        { u"Калькуляцию составил"_s, {} },
        { u"Заведующий производством"_s, {} },
        { u"Руководитель"_s, {} },
    };
    for (const Shape& shape : Shapes)
        for (const double columnWidth : { 9.0, 11.0, 16.5, 24.0, 30.0 })
            for (const QString& name : Names) {
                SCOPED_TRACE(
                    testing::Message() << shape.what << ", columns of " << columnWidth << ", " << name.toStdString());
                sheets::Workbook book;
                book.setDefaultFont(u"Arial"_s, 10);
                sheets::Worksheet& sheet = book.activeSheet();
                const int width = TableOf(sheet, shape.across, columnWidth);
                QList<std::pair<QString, QString>> signers = roles;
                for (auto& signer : signers)
                    signer.second = name;
                signers[1].second = u"Петров "_s + name;
                const int end = PlainForm::signatures(sheet, 3, width, signers);
                sheets::WrapCutTexts(sheet);
                sheets::FitRowsToTexts(sheet);
                const sheets::PageSetup& page = sheet.pageSetup();
                const int titleLast = page.titleLastColumn;
                const int firstPage = sheets::FirstPageSureColumn(sheet);
                for (const auto& [role, signer] : signers) {
                    const auto roleAt = Find(sheet, role);
                    const auto nameAt = Find(sheet, signer);
                    ASSERT_TRUE(roleAt && nameAt) << role.toStdString();
                    ExpectOnThePageOf(sheet, *roleAt, roleAt->top, std::min(end - 1, roleAt->bottom + 2));
                    // On the page of its role: in the repeated columns with a role standing there, else on the
                    // first page.
                    if (titleLast > 0 && roleAt->right <= titleLast) {
                        EXPECT_LE(nameAt->right, titleLast) << role.toStdString();
                    }
                    EXPECT_LE(nameAt->right, firstPage) << role.toStdString();
                    ExpectNameWhole(sheet, *nameAt, signer);
                }
                EXPECT_TRUE(sheets::RowsTooLow(sheet).empty());
                EXPECT_TRUE(sheets::CutTexts(sheet).empty());
            }
}

// A statutory form's performer ("Ответственный исполнитель", lines for the position, the signature and the name)
// under tables of every shape across, their columns narrow to wide: the name on the page of its role, within the
// first page's columns, its cells holding its longest word; no text of the block past its page's edge.
TEST(SignerNames, ThePerformersNamePrintsWholeOnThePageOfItsRole)
{
    const QString role = u"Ответственный исполнитель"_s;
    for (const Shape& shape : Shapes)
        for (const double columnWidth : { 9.0, 11.0, 16.5, 24.0, 30.0 })
            for (const QString& name : Names) {
                SCOPED_TRACE(
                    testing::Message() << shape.what << ", columns of " << columnWidth << ", " << name.toStdString());
                TestEnvironment env;
                PlainForm::Statement frame(env.session(), true);
                ASSERT_TRUE(frame.ok());
                sheets::Worksheet& sheet = frame.sheet();
                static_cast<void>(TableOf(sheet, shape.across, columnWidth));
                const int end = frame.performer(3, name, role);
                frame.wrapNow();
                const auto roleAt = Find(sheet, role);
                const auto nameAt = Find(sheet, name);
                ASSERT_TRUE(roleAt && nameAt);
                EXPECT_LT(nameAt->bottom, end);
                ExpectOnThePageOf(sheet, *roleAt, 3, end - 1);
                ExpectNameWhole(sheet, *nameAt, name);
                EXPECT_TRUE(sheets::RowsTooLow(sheet).empty());
                EXPECT_TRUE(sheets::CutTexts(sheet).empty());
            }
}

} // namespace
