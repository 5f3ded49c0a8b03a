/*
 * Checks how a signer's short name is built and how the signature block is drawn in its two
 * layouts. The wide layout puts three signers on the left and two on the right across columns B to
 * Z; the narrow one stacks all five under a table, inside its columns. The layout tests each draw
 * into a fresh workbook and read back merges, texts, lines and formats. Text placed beforehand
 * stands for a template's own content, which has to survive the drawing.
 */
#include "sheets/SignatureBlock.h"
#include "sheets/RangeText.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace sheets;

namespace {

// A part of the name that is absent, as distinct from one that is present but empty.
const QVariant null;

// Without a surname the name is empty, and a null first name drops the patronymic's initial as
// well. An empty first name still leaves its dot, giving "Кузнецова .П.". The surname is kept as
// given, so the trailing space of "Петров " yields two spaces, while initials are put in upper
// case.
TEST(SignatureBlock, NamesAreSurnameAndInitials)
{
    const std::tuple<QVariant, QVariant, QVariant, QString> cases[] = {
        { u"иванова"_s, u"анна"_s, u"петровна"_s, u"иванова А.П."_s },
        { u"Петров "_s, u"Олег"_s, null, u"Петров  О."_s },
        { u"Сидоров"_s, null, u"Иванович"_s, u"Сидоров "_s },
        { null, u"Анна"_s, u"Петровна"_s, QString() },
        { u"Кузнецова"_s, QString(), u"Петровна"_s, u"Кузнецова .П."_s },
    };
    for (const auto& [surname, first, patronymic, name] : cases)
        EXPECT_EQ(SignerName(surname, first, patronymic), name) << name.toStdString();
}

TEST(SignatureBlock, LaidOutFromTheGivenRow)
{
    Workbook book;
    Worksheet& sheet = book.sheet(0);
    // These cells border the block: A and AA on its sides, N between its halves, and row 50 just
    // below its last row, 49.
    for (const QString& cell : { u"A40"_s, u"AA40"_s, u"B50"_s, u"N40"_s }) {
        const Range r = at(cell);
        ASSERT_TRUE(sheet.setValue(r.top, r.left, u"шаблон"_s));
    }
    const SignerNames names { u"Бухова Б.Б."_s, u"Врачева В.В."_s, u"Ответова О.О."_s, u"Поварова П.П."_s,
        u"Кладова К.К."_s };
    WriteSignatures(sheet, 40, names, 8.5);

    QStringList merges;
    for (const Range& m : sheet.merges())
        merges << a1(m);
    // Both lists are sorted as text, so the order in which the merges are made doesn't matter.
    merges.sort();
    // On the left the role takes B:D, the signature E:H and the name I:M; on the right O:Q, R:U
    // and V:Z. The third signer's cells are three rows tall, 46 to 48, which puts that caption on
    // row 49.
    QStringList expected { u"B40:D41"_s, u"B43:D44"_s, u"B46:D48"_s, u"O40:Q41"_s, u"O43:Q44"_s, u"E40:H41"_s,
        u"E43:H44"_s, u"E46:H48"_s, u"R40:U41"_s, u"R43:U44"_s, u"I40:M41"_s, u"I43:M44"_s, u"I46:M48"_s, u"V40:Z41"_s,
        u"V43:Z44"_s, u"F42:G42"_s, u"F45:G45"_s, u"F49:G49"_s, u"S42:T42"_s, u"S45:T45"_s };
    expected.sort();
    EXPECT_EQ(merges, expected);

    const std::pair<QString, QString> texts[] = {
        { u"B40"_s, u"Бухгалтер"_s },
        { u"B43"_s, u"Врач (диетсестра)"_s },
        { u"B46"_s, u"Ответственный исполнитель"_s },
        { u"O40"_s, u"Повар"_s },
        { u"O43"_s, u"Кладовщик"_s },
        { u"I40"_s, u"Бухова Б.Б."_s },
        { u"I43"_s, u"Врачева В.В."_s },
        { u"I46"_s, u"Ответова О.О."_s },
        { u"V40"_s, u"Поварова П.П."_s },
        { u"V43"_s, u"Кладова К.К."_s },
        { u"F42"_s, u"(подпись)"_s },
        { u"F49"_s, u"(подпись)"_s },
        { u"S45"_s, u"(подпись)"_s },
        { u"J42"_s, u"(расшифровка подписи)"_s },
        { u"J49"_s, u"(расшифровка подписи)"_s },
        { u"W45"_s, u"(расшифровка подписи)"_s },
        { u"A40"_s, u"шаблон"_s },
        { u"AA40"_s, u"шаблон"_s },
        { u"B50"_s, u"шаблон"_s },
        { u"N40"_s, u"шаблон"_s },
    };
    for (const auto& [cell, text] : texts) {
        const Range r = at(cell);
        EXPECT_EQ(sheet.text(r.top, r.left), text) << cell.toStdString();
    }
    const Border thin { LineStyle::Continuous, LineWeight::Thin };
    // These are bottom cells of the merges, most of them not the first cell, so the line has to
    // run under the whole merged area.
    for (const QString& cell : { u"E41"_s, u"H41"_s, u"M48"_s, u"Z44"_s, u"U44"_s }) {
        const Range r = at(cell);
        EXPECT_EQ(sheet.edge(r.top, r.left, Side::Bottom), thin) << cell.toStdString();
    }
    EXPECT_EQ(sheet.format(40, 2).horizontal, HAlign::Right);
    // O46 has no signer beside it, yet it gets the right alignment of the role column too.
    EXPECT_EQ(sheet.format(46, 15).horizontal, HAlign::Right);
    EXPECT_EQ(sheet.format(40, 9).horizontal, HAlign::Left);
    EXPECT_TRUE(sheet.format(40, 2).wrap);
    EXPECT_FALSE(sheet.format(42, 10).wrap);
    for (const QString& cell : { u"B40"_s, u"I46"_s, u"J42"_s, u"S45"_s })
        EXPECT_EQ(sheet.format(at(cell).top, at(cell).left).fontSize, 8.5) << cell.toStdString();
}

TEST(SignatureBlock, WithoutNamesOrSizeTheTemplateKeepsThem)
{
    Workbook book;
    Worksheet& sheet = book.sheet(0);
    // I40 is the first cell of the accountant's name merge I40:M41, so its text outlives the
    // merging.
    ASSERT_TRUE(sheet.setValue(40, 9, u"из шаблона"_s));
    sheet.setFontSize(Range::cell(40, 9), 12);
    WriteSignatures(sheet, 40, std::nullopt, std::nullopt);
    EXPECT_EQ(sheet.text(40, 9), u"из шаблона"_s);
    EXPECT_EQ(sheet.format(40, 9).fontSize, 12.0);
    EXPECT_EQ(sheet.edge(41, 9, Side::Bottom).style, LineStyle::Continuous);
    // M41 is the far corner of I40:M41: merges and lines are made even when names and size are
    // left out.
    EXPECT_TRUE(sheet.mergeAt(41, 13));
}

// Under a table of five columns, and of three (the smallest), each signer under the one before, nothing
// past the table's last column.
TEST(SignatureBlock, NarrowWithinTheTable)
{
    const SignerNames names { u"Бухова Б.Б."_s, u"Врачева В.В."_s, u"Ответова О.О."_s, u"Поварова П.П."_s,
        u"Кладова К.К."_s };
    // With five columns the role and the name take two each; with three, each part has one column
    // and nothing is merged across.
    for (const auto& [last, role, signature, name] :
        { std::tuple { 5, u"A:B"_s, u"C"_s, u"D:E"_s }, std::tuple { 3, u"A"_s, u"B"_s, u"C"_s } }) {
        SCOPED_TRACE(last);
        Workbook book;
        Worksheet& sheet = book.sheet(0);
        // Fills the table's last column first, so an unchanged lastColumn() afterwards shows that
        // the block added nothing to its right.
        ASSERT_TRUE(sheet.setValue(10, last, u"таблица"_s));
        WriteNarrowSignatures(sheet, 12, names, 8.0, 1, last);
        EXPECT_EQ(sheet.lastColumn(), last);
        // The fifth signer stands on row 12 + 3 * 4 = 24, with the captions on row 25.
        EXPECT_EQ(sheet.lastRow(), 25);
        const QString roles[]
            = { u"Бухгалтер"_s, u"Врач (диетсестра)"_s, u"Ответственный исполнитель"_s, u"Повар"_s, u"Кладовщик"_s };
        const QString signers[]
            = { names.accountant, names.dietitian, names.responsible, names.cook, names.storekeeper };
        const Border thin { LineStyle::Continuous, LineWeight::Thin };
        for (int i = 0; i < 5; ++i) {
            const int row = 12 + 3 * i;
            // Turns column letters into a range on one row: "D:E" on row 12 becomes D12:E12.
            // Without a colon, first() and last() are the same letter, which gives a single cell.
            const auto column = [&](const QString& columns, int r) {
                const QStringList ends = columns.split(u':');
                return a1(Range { r, at(ends.first() + u'1').left, r, at(ends.last() + u'1').left });
            };
            // An unmerged cell has no merge to return, so the cell itself stands in for it and
            // one-column parts compare the same way.
            EXPECT_EQ(a1(sheet.mergeAt(row, 1).value_or(Range::cell(row, 1))), column(role, row));
            EXPECT_EQ(sheet.text(row, 1), roles[i]);
            const int nameColumn = at(name.split(u':').first() + u'1').left;
            EXPECT_EQ(sheet.text(row, nameColumn), signers[i]);
            EXPECT_EQ(sheet.edge(row, last, Side::Bottom), thin);
            EXPECT_EQ(sheet.edge(row, at(signature + u'1').left, Side::Bottom), thin);
            EXPECT_EQ(sheet.text(row + 1, at(signature + u'1').left), u"(подпись)"_s);
            EXPECT_EQ(sheet.text(row + 1, nameColumn), u"(расшифровка подписи)"_s);
            EXPECT_EQ(a1(sheet.mergeAt(row + 1, nameColumn).value_or(Range::cell(row + 1, nameColumn))),
                column(name, row + 1));
            // Captions wrap here, unlike the wide layout's J42.
            EXPECT_TRUE(sheet.format(row + 1, nameColumn).wrap);
            EXPECT_EQ(sheet.format(row, 1).fontSize, 8.0);
        }
    }
}

} // namespace
