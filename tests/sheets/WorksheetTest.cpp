#include "sheets/Worksheet.h"
#include "sheets/ExcelBorders.h"
#include "sheets/NumberText.h"
#include "sheets/RangeText.h"
#include "sheets/Workbook.h"

#include <QDate>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <random>
#include <tuple>

using namespace Qt::StringLiterals;
using namespace sheets;

namespace {

QStringList mergeList(const Worksheet& sheet)
{
    QStringList out;
    for (const Range& m : sheet.merges())
        out << a1(m);
    out.sort();
    return out;
}

// A sheet as the forms leave it before they insert or delete: a column total, a sum of single references,
// two merges, and a formula on another sheet pointing here.
std::unique_ptr<Workbook> formsBook()
{
    auto book = std::make_unique<Workbook>();
    Worksheet& sheet = book->sheet(0);
    EXPECT_TRUE(sheet.setFormulaLocal(14, 5, u"=СУММ(R4C5:R13C5)"_s));
    EXPECT_TRUE(sheet.setFormulaLocal(20, 7, u"=R18C9 +R21C9 "_s));
    EXPECT_TRUE(sheet.merge(at(u"B2:C3"_s)));
    EXPECT_TRUE(sheet.merge(at(u"A16:D16"_s)));
    EXPECT_TRUE(book->addSheet(u"Лист2"_s)->setFormulaLocal(1, 1, u"=Лист1!R14C5"_s));
    return book;
}

struct ShiftCase {
    const char* name;
    std::function<bool(Worksheet&)> change;
    std::vector<std::pair<QString, QString>> formulas; // cell, formula after the change
    QStringList merges;
    QString otherSheet; // the formula on Лист2
};

TEST(Shifts, FormulasAndMergesKeepPointingAtTheSameCells)
{
    const ShiftCase cases[] = {
        { "row inserted inside the summed range", [](Worksheet& s) { return s.insertRows(10); },
            { { u"E15"_s, u"=SUM($E$4:$E$14)"_s }, { u"G21"_s, u"=$I$19+$I$22"_s } }, { u"A17:D17"_s, u"B2:C3"_s },
            u"=Лист1!$E$15"_s },
        { "two rows inserted at the range's first row", [](Worksheet& s) { return s.insertRows(4, 2); },
            { { u"E16"_s, u"=SUM($E$6:$E$15)"_s }, { u"G22"_s, u"=$I$20+$I$23"_s } }, { u"A18:D18"_s, u"B2:C3"_s },
            u"=Лист1!$E$16"_s },
        { "row inserted inside a merge extends it", [](Worksheet& s) { return s.insertRows(3); },
            { { u"E15"_s, u"=SUM($E$5:$E$14)"_s } }, { u"A17:D17"_s, u"B2:C4"_s }, u"=Лист1!$E$15"_s },
        { "rows deleted inside the summed range", [](Worksheet& s) { return s.deleteRows(5, 2); },
            { { u"E12"_s, u"=SUM($E$4:$E$11)"_s }, { u"G18"_s, u"=$I$16+$I$19"_s } }, { u"A14:D14"_s, u"B2:C3"_s },
            u"=Лист1!$E$12"_s },
        { "row of a referenced cell deleted", [](Worksheet& s) { return s.deleteRows(18); },
            { { u"E14"_s, u"=SUM($E$4:$E$13)"_s }, { u"G19"_s, u"=#REF!+$I$20"_s } }, { u"A16:D16"_s, u"B2:C3"_s },
            u"=Лист1!$E$14"_s },
        { "column deleted before the formulas", [](Worksheet& s) { return s.deleteColumns(2); },
            { { u"D14"_s, u"=SUM($D$4:$D$13)"_s }, { u"F20"_s, u"=$H$18+$H$21"_s } }, { u"A16:C16"_s, u"B2:B3"_s },
            u"=Лист1!$D$14"_s },
        { "column of the total deleted", [](Worksheet& s) { return s.deleteColumns(5); },
            { { u"E14"_s, QString() }, { u"F20"_s, u"=$H$18+$H$21"_s } }, { u"A16:D16"_s, u"B2:C3"_s }, u"=#REF!"_s },
        { "cells inserted in one column",
            [](Worksheet& s) {
                return s.insertCells(Range { 5, 5, 6, 5 });
            },
            { { u"E16"_s, u"=SUM($E$4:$E$15)"_s }, { u"E14"_s, QString() }, { u"G20"_s, u"=$I$18+$I$21"_s } },
            { u"A16:D16"_s, u"B2:C3"_s }, u"=Лист1!$E$16"_s },
    };
    for (const ShiftCase& c : cases) {
        const auto book = formsBook();
        Worksheet& sheet = book->sheet(0);
        ASSERT_TRUE(c.change(sheet)) << c.name;
        for (const auto& [cell, formula] : c.formulas) {
            const Range r = at(cell);
            EXPECT_EQ(sheet.formula(r.top, r.left), formula) << c.name << " " << cell.toStdString();
        }
        EXPECT_EQ(mergeList(sheet), c.merges) << c.name;
        EXPECT_EQ(book->sheet(1).formula(1, 1), c.otherSheet) << c.name;
    }
}

TEST(Shifts, PrintTitlesFollowTheirRows)
{
    Workbook book;
    Worksheet& sheet = book.sheet(0);
    sheet.pageSetup().titleFirstRow = 3;
    sheet.pageSetup().titleLastRow = 4;
    ASSERT_TRUE(sheet.insertRows(1, 2));
    EXPECT_EQ(sheet.pageSetup().titleFirstRow, 5);
    EXPECT_EQ(sheet.pageSetup().titleLastRow, 6);
    ASSERT_TRUE(sheet.deleteRows(6));
    EXPECT_EQ(sheet.pageSetup().titleLastRow, 5);
    ASSERT_TRUE(sheet.insertRows(10));
    EXPECT_EQ(sheet.pageSetup().titleLastRow, 5);
}

TEST(Shifts, ChangesThatWouldTearAMergeOrLeaveTheSheetAreRefused)
{
    const auto book = formsBook();
    Worksheet& sheet = book->sheet(0);
    // Cells inserted in column C only would split the merge A16:D16 that lies below them.
    EXPECT_FALSE(sheet.insertCells(Range::cell(5, 3)));
    EXPECT_EQ(sheet.formula(14, 5), u"=SUM($E$4:$E$13)"_s);
    ASSERT_TRUE(sheet.setValue(MaxRows, 1, 1.0));
    EXPECT_FALSE(sheet.insertRows(1));
    EXPECT_EQ(sheet.value(MaxRows, 1), QVariant(1.0));
    EXPECT_FALSE(sheet.merge(Range { MaxRows, 1, MaxRows + 1, 2 }));
    EXPECT_FALSE(sheet.setValue(1, MaxColumns + 1, 1.0));
}

TEST(Merges, AMergeOverAnotherReplacesOrExtendsIt)
{
    Workbook book;
    Worksheet& sheet = book.sheet(0);
    ASSERT_TRUE(sheet.setValue(1, 1, u"верх"_s));
    ASSERT_TRUE(sheet.setValue(2, 2, u"стирается"_s));
    ASSERT_TRUE(sheet.merge(at(u"A1:B2"_s)));
    ASSERT_TRUE(sheet.merge(at(u"B2:C3"_s)));
    EXPECT_EQ(mergeList(sheet), QStringList { u"A1:C3"_s });
    EXPECT_EQ(sheet.text(1, 1), u"верх"_s);
    EXPECT_FALSE(sheet.value(2, 2).isValid());
    ASSERT_TRUE(sheet.merge(at(u"E1:F1"_s)));
    ASSERT_TRUE(sheet.merge(at(u"E1:H1"_s)));
    EXPECT_EQ(mergeList(sheet), (QStringList { u"A1:C3"_s, u"E1:H1"_s }));
    EXPECT_EQ(*sheet.mergeAt(3, 3), at(u"A1:C3"_s));
}

// Every cell's merge as the sheet's list of merges holds it, after each kind of change of the merges,
// asked between the changes: the look-up that answers without walking every merge follows them all.
TEST(Merges, EachCellFindsItsMergeAfterEveryChange)
{
    Workbook book;
    Worksheet& sheet = book.sheet(0);
    const auto expectFound = [&](const char* after) {
        for (int row = 1; row <= 120; ++row)
            for (int column = 1; column <= 8; ++column) {
                std::optional<Range> listed;
                for (const Range& m : sheet.merges())
                    if (m.contains(row, column)) {
                        listed = m;
                        break;
                    }
                ASSERT_EQ(sheet.mergeAt(row, column), listed) << after << " at " << row << "," << column;
            }
    };
    const std::pair<const char*, std::function<void()>> changes[] = {
        { "merges of one and several rows",
            [&] { ASSERT_TRUE(sheet.merge(at(u"A1:C1"_s)) && sheet.merge(at(u"B3:D5"_s))); } },
        { "a merge taller than the indexed ones", [&] { ASSERT_TRUE(sheet.merge(at(u"F2:F100"_s))); } },
        { "a merge over others", [&] { ASSERT_TRUE(sheet.merge(at(u"C4:E6"_s))); } },
        { "rows inserted above", [&] { ASSERT_TRUE(sheet.insertRows(2, 3)); } },
        { "a row deleted", [&] { ASSERT_TRUE(sheet.deleteRows(1)); } },
        { "a column deleted", [&] { ASSERT_TRUE(sheet.deleteColumns(1)); } },
        { "a merge unmerged", [&] { sheet.unmerge(Range::cell(1, 1)); } },
        { "a range copied with its merges", [&] { ASSERT_TRUE(sheet.copyTo(at(u"A1:E10"_s), sheet, 105, 1)); } },
    };
    for (const auto& [name, change] : changes) {
        change();
        ASSERT_NO_FATAL_FAILURE(expectFound(name));
    }
    // A copied sheet finds the merges it was given.
    ASSERT_GE(sheet.merges().size(), 3U);
    const Worksheet* copy = book.copySheet(sheet.name(), {});
    ASSERT_TRUE(copy);
    for (const Range& m : sheet.merges())
        EXPECT_EQ(copy->mergeAt(m.bottom, m.right), m);
}

TEST(Values, TypedTextsAreTakenAsTheSpreadsheetTakesThem)
{
    Workbook book;
    Worksheet& sheet = book.sheet(0);
    sheet.setNumberFormat(Range::cell(5, 1), u"@"_s);
    const std::tuple<int, QVariant, QVariant, QString> cases[] = {
        { 1, u"12,5"_s, 12.5, u"12,5"_s },
        { 2, u"007"_s, 7.0, u"7"_s },
        { 3, u"'007"_s, u"007"_s, u"007"_s },
        { 4, u"12.5"_s, u"12.5"_s, u"12.5"_s },
        { 5, u"007"_s, u"007"_s, u"007"_s }, // a text cell
        { 6, QDate(2024, 3, 1), QDate(2024, 3, 1), u"01.03.2024"_s },
        { 7, 42, 42.0, u"42"_s },
    };
    for (const auto& [row, written, stored, shown] : cases) {
        ASSERT_TRUE(sheet.setValue(row, 1, written));
        EXPECT_EQ(sheet.value(row, 1), stored) << row;
        EXPECT_EQ(sheet.text(row, 1), shown) << row;
    }
}

TEST(Values, ElapsedTimeIsADurationNotADate)
{
    for (const QString& format : { u"[ss]"_s, u"[h]:mm"_s, u"[mm]:ss"_s, u"[$-419][h]:mm:ss"_s })
        EXPECT_FALSE(isDateFormat(format)) << format.toStdString();
    for (const QString& format : { u"h:mm"_s, u"[$-419]dd.mm.yyyy"_s, u"[Red]dd.mm.yyyy"_s })
        EXPECT_TRUE(isDateFormat(format)) << format.toStdString();
}

TEST(Values, ShownTextFollowsTheNumberFormat)
{
    const QString nbsp = QString(QChar(0x00A0));
    const std::tuple<QVariant, QString, QString> cases[] = {
        { 12.5, QString(), u"12,5"_s },
        { 1234.5, u"#,##0.00"_s, u"1"_s + nbsp + u"234,50"_s },
        { 0.125, u"0.00%"_s, u"12,50%"_s },
        { 3.0, u"#0.000"_s, u"3,000"_s },
        { 2.456, u"#0.00"_s, u"2,46"_s },
        { -2.0, u"0.0"_s, u"-2,0"_s },
        { 7.0, u"0"_s, u"7"_s },
        { 45352.0, u"dd.mm.yy"_s, u"01.03.24"_s },
        { QDate(2024, 3, 1), u"dd.mm.yyyy"_s, u"01.03.2024"_s },
        { 1e15, QString(), u"1E+15"_s },
        { u"007"_s, u"@"_s, u"007"_s },
        { QVariant(), u"0.00"_s, QString() },
        // "/" is the date separator of the format's locale (Russian when it names none), ":" its time
        // separator; a locale code names the language of month names; a currency code shows its text.
        { QDate(2026, 12, 31), u"[$-419]dd/mm/yyyy"_s, u"31.12.2026"_s },
        { 46387.0, u"[$-419]dd/mm/yyyy"_s, u"31.12.2026"_s },
        { QDate(2026, 12, 31), u"dd/mm/yyyy"_s, u"31.12.2026"_s },
        { QDate(2026, 12, 31), u"[$-409]m/d/yyyy"_s, u"12/31/2026"_s },
        { QDate(2026, 12, 31), u"[$-809]dd/mm/yyyy"_s, u"31/12/2026"_s },
        { QDate(2026, 12, 31), u"[$-407]dd/mm/yy"_s, u"31.12.26"_s },
        { QDate(2026, 12, 31), u"dd\\/mm\\/yyyy"_s, u"31/12/2026"_s },
        { QDate(2026, 12, 31), u"dd\"/\"mm"_s, u"31/12"_s },
        { QDate(2026, 12, 31), u"[$-409]d mmmm yyyy"_s, u"31 December 2026"_s },
        { QDate(2026, 12, 31), u"[$-419]d mmmm yyyy"_s, u"31 декабря 2026"_s },
        { QDateTime(QDate(2026, 12, 31), QTime(13, 5)), u"[$-409]dd/mm/yyyy hh:mm"_s, u"31/12/2026 13:05"_s },
        { 1234.5, u"#,##0.00 [$руб.-419]"_s, u"1"_s + nbsp + u"234,50 руб."_s },
        { 7.0, u"[$€-407]0"_s, u"€7"_s },
        // Elapsed time counts the whole duration in its bracketed unit.
        { 3600.0 / 86400, u"[ss]"_s, u"3600"_s },
        { 1.5 + 61.0 / 86400, u"[h]:mm:ss"_s, u"36:01:01"_s },
        { 0.5 / 24, u"[mm]:ss"_s, u"30:00"_s },
        { -1.0 / 24, u"[h]"_s, u"-1"_s },
        // A number no date stands for shows as a number, even in a date format.
        { 1e308, u"dd.mm.yyyy"_s, u"1E+308"_s },
        { -1.0, u"dd.mm.yyyy"_s, u"-1"_s },
        { std::numeric_limits<double>::infinity(), u"dd.mm.yyyy"_s, u"inf"_s },
    };
    for (const auto& [value, format, shown] : cases)
        EXPECT_EQ(displayText(value, format), shown) << format.toStdString() << " " << value.toString().toStdString();
}

TEST(Borders, TheStandardFrame)
{
    Workbook book;
    Worksheet& sheet = book.sheet(0);
    const Border none, thin { LineStyle::Continuous, LineWeight::Thin },
        medium { LineStyle::Continuous, LineWeight::Medium };
    ASSERT_TRUE(sheet.setBorder(at(u"B2:D4"_s), 5, thin));
    ExcelBorders(sheet, at(u"B2:D4"_s));
    EXPECT_EQ(sheet.edge(2, 2, Side::Left), medium);
    EXPECT_EQ(sheet.edge(2, 3, Side::Top), medium);
    EXPECT_EQ(sheet.edge(4, 4, Side::Right), medium);
    EXPECT_EQ(sheet.edge(4, 3, Side::Bottom), medium);
    EXPECT_EQ(sheet.edge(3, 3, Side::Left), thin);
    EXPECT_EQ(sheet.edge(3, 3, Side::Top), thin);
    EXPECT_EQ(sheet.edge(3, 3, Side::Bottom), thin);
    EXPECT_EQ(sheet.edge(3, 2, Side::Right), thin);
    EXPECT_EQ(sheet.format(3, 3).diagonalDown, none);
    EXPECT_EQ(sheet.edge(5, 3, Side::Top), medium); // the cell below sees the frame's line
    EXPECT_EQ(sheet.edge(1, 1, Side::Bottom), none);

    // One cell: four medium edges, no inside lines.
    ExcelBorders(sheet, at(u"F6"_s));
    for (Side side : { Side::Left, Side::Top, Side::Bottom, Side::Right })
        EXPECT_EQ(sheet.edge(6, 6, side), medium);

    // A line shared by two cells is the one drawn last.
    ASSERT_TRUE(sheet.setBorder(at(u"C5"_s), 8, thin));
    EXPECT_EQ(sheet.edge(4, 3, Side::Bottom), thin);
    EXPECT_FALSE(sheet.setBorder(at(u"C5"_s), 4, thin));
}

TEST(Borders, TheFrameIsWhatTheEightBorderCallsInTurnGive)
{
    // Cells in and around the frame with lines of their own on every side, some cells never stored:
    // the frame gives each the format the application's calls give, and stores no other cell.
    const Border none, thin { LineStyle::Continuous, LineWeight::Thin },
        medium { LineStyle::Continuous, LineWeight::Medium };
    const auto fill = [&](Worksheet& sheet) {
        std::mt19937 random(7);
        for (int row = 1; row <= 10; ++row) {
            for (int column = 1; column <= 10; ++column) {
                if (random() % 5 == 0)
                    continue;
                CellFormat f;
                f.bold = random() % 2 == 0;
                for (Side side :
                    { Side::Left, Side::Top, Side::Bottom, Side::Right, Side::DiagonalDown, Side::DiagonalUp }) {
                    const unsigned kind = random() % 3;
                    f.border(side) = kind == 0 ? none : kind == 1 ? thin : medium;
                }
                sheet.setFormat(row, column, f);
            }
        }
    };
    for (const QString& range : { u"A1"_s, u"E5"_s, u"A1:I1"_s, u"C3:C8"_s, u"B2:H9"_s, u"A1:J10"_s, u"D1:F10"_s }) {
        Workbook drawn, called;
        fill(drawn.sheet(0));
        fill(called.sheet(0));
        ExcelBorders(drawn.sheet(0), at(range));
        Worksheet& sheet = called.sheet(0);
        ASSERT_TRUE(sheet.setBorder(at(range), 5, none));
        ASSERT_TRUE(sheet.setBorder(at(range), 6, none));
        for (int index = 7; index <= 10; ++index)
            ASSERT_TRUE(sheet.setBorder(at(range), index, medium));
        ASSERT_TRUE(sheet.setBorder(at(range), 11, thin));
        ASSERT_TRUE(sheet.setBorder(at(range), 12, thin));
        for (int row = 1; row <= 11; ++row) {
            for (int column = 1; column <= 11; ++column) {
                const std::string where = range.toStdString() + " " + a1(row, column).toStdString();
                EXPECT_EQ(drawn.sheet(0).cell(row, column) != nullptr, sheet.cell(row, column) != nullptr) << where;
                EXPECT_EQ(drawn.sheet(0).format(row, column), sheet.format(row, column)) << where;
            }
        }
    }
}

TEST(Copies, ARangeKeepsValuesFormulasFormatsMergesAndBorders)
{
    Workbook book;
    Worksheet& source = book.sheet(0);
    Worksheet& target = *book.addSheet(u"Лист2"_s);
    ASSERT_TRUE(source.setValue(1, 1, u"Итого"_s));
    ASSERT_TRUE(source.merge(at(u"A1:B1"_s)));
    ASSERT_TRUE(source.setValue(2, 1, 4.0));
    ASSERT_TRUE(source.setFormulaLocal(2, 2, u"=RC[-1]*R2C1"_s));
    source.setBold(at(u"A1"_s), true);
    ExcelBorders(source, at(u"A1:B2"_s));
    ASSERT_TRUE(target.setValue(6, 4, u"затирается"_s));

    ASSERT_TRUE(source.copyTo(at(u"A1:B2"_s), target, 5, 3));
    EXPECT_EQ(target.text(5, 3), u"Итого"_s);
    EXPECT_EQ(target.value(6, 3), QVariant(4.0));
    // The relative part follows the copy; the absolute one stays, and is empty on the target sheet.
    EXPECT_EQ(target.formula(6, 4), u"=C6*$A$2"_s);
    EXPECT_EQ(target.value(6, 4), QVariant(0.0));
    EXPECT_TRUE(target.format(5, 3).bold);
    EXPECT_EQ(mergeList(target), QStringList { u"C5:D5"_s });
    EXPECT_EQ(target.edge(6, 4, Side::Right).weight, LineWeight::Medium);
    EXPECT_FALSE(source.copyTo(at(u"A1:B2"_s), target, MaxRows, 1));
}

TEST(Columns, AutoFitFollowsTheLongestTextAndItsFontSize)
{
    Workbook book;
    Worksheet& sheet = book.sheet(0);
    ASSERT_TRUE(sheet.setValue(1, 1, u"Короткий"_s));
    ASSERT_TRUE(sheet.setValue(2, 1, u"Очень длинный текст"_s));
    ASSERT_TRUE(sheet.setValue(1, 2, u"Очень длинный текст"_s));
    sheet.setFontSize(at(u"B1"_s), 22);
    ASSERT_TRUE(sheet.setValue(1, 3, u"Слитая ячейка с длинным текстом"_s));
    ASSERT_TRUE(sheet.merge(at(u"C1:D1"_s)));
    // Fitted to its first row only, the column takes the short text.
    sheet.autoFitColumns(1, 1, 1);
    EXPECT_LT(sheet.columnWidth(1), 11.0);
    sheet.autoFitColumns(1, 4);
    EXPECT_GT(sheet.columnWidth(1), 19.0);
    EXPECT_LT(sheet.columnWidth(1), 21.0);
    EXPECT_GT(sheet.columnWidth(2), 1.8 * sheet.columnWidth(1));
    EXPECT_FALSE(sheet.hasColumnWidth(3));
}

TEST(Sheets, SelectDeleteCopyAndRename)
{
    Workbook book;
    ASSERT_TRUE(book.addSheet(u"Лист2"_s));
    ASSERT_TRUE(book.sheet(1).setFormulaLocal(1, 1, u"=Лист1!R1C1"_s));
    EXPECT_EQ(book.addSheet(u"лист2"_s), nullptr); // names compare without case
    EXPECT_EQ(book.addSheet(u"a/b"_s), nullptr);
    Worksheet* copy = book.copySheet(u"Лист2"_s);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->name(), u"Лист2 (2)"_s);
    EXPECT_EQ(copy->formula(1, 1), u"=Лист1!$A$1"_s);
    // A reference naming the sheet in other letter case follows its rows too.
    ASSERT_TRUE(book.sheet(1).setFormulaLocal(2, 1, u"=лист1!R3C1"_s));
    ASSERT_TRUE(book.sheet(0).insertRows(1));
    EXPECT_EQ(book.sheet(1).formula(2, 1), u"=лист1!$A$4"_s);
    ASSERT_TRUE(book.renameSheet(u"Лист1"_s, u"Итоги за день"_s));
    EXPECT_EQ(book.sheet(1).formula(2, 1), u"='Итоги за день'!$A$4"_s);
    EXPECT_EQ(book.sheet(1).formula(1, 1), u"='Итоги за день'!$A$2"_s);
    ASSERT_TRUE(book.selectSheet(u"лист2 (2)"_s));
    EXPECT_EQ(book.activeSheet().name(), u"Лист2 (2)"_s);
    ASSERT_TRUE(book.removeSheet(u"Лист2"_s));
    EXPECT_EQ(book.activeSheet().name(), u"Лист2 (2)"_s);
    EXPECT_EQ(book.sheetCount(), 2);
    // Names freed by a rename or a removal are free again; the new ones are taken.
    EXPECT_EQ(book.sheet(u"лист2"_s), nullptr);
    EXPECT_EQ(book.addSheet(u"ИТОГИ ЗА ДЕНЬ"_s), nullptr);
    ASSERT_TRUE(book.addSheet(u"лист1"_s));
    ASSERT_TRUE(book.addSheet(u"ЛИСТ2"_s));
    EXPECT_EQ(book.indexOf(u"лист2 (2)"_s), 1);
    EXPECT_EQ(book.indexOf(u"Лист2"_s), 3);
}

} // namespace

// Cells far apart in long rows, as a form's row holds its name at the left and its total at the far right:
// the sheet holds only the few columns around them, and every change moving columns keeps each cell's
// value and format at its place as a plain map of cells says it stands.
TEST(Cells, FarApartCellsAreHeldByTheirNeighbourhoodAndMoveWithTheirColumns)
{
    Workbook book;
    Worksheet& sheet = book.sheet(0);
    std::map<std::pair<int, int>, double> model;
    std::mt19937 random(11);
    for (int row = 1; row <= 200; ++row)
        for (const int column : { 1 + static_cast<int>(random() % 3), 15 + static_cast<int>(random() % 4),
                 700 + static_cast<int>(random() % 40), 2000 }) {
            ASSERT_TRUE(sheet.setValue(row, column, row * 10000.0 + column));
            model[{ row, column }] = row * 10000.0 + column;
        }
    sheet.setBold(Range::cell(7, 2000), true);
    // Four cells a row, each column within a few neighbours: nowhere near 200 rows of 2,000 columns.
    EXPECT_LT(sheet.heldCells(), 200u * 4 * 16 + 1);
    EXPECT_EQ(sheet.lastColumn(), 2000);

    const auto deleted = [&](int column, int count) {
        std::map<std::pair<int, int>, double> moved;
        for (const auto& [at, value] : model)
            if (at.second < column)
                moved[at] = value;
            else if (at.second >= column + count)
                moved[{ at.first, at.second - count }] = value;
        model = moved;
    };
    for (const auto& [column, count] : std::vector<std::pair<int, int>> {
             { 1, 1 }, { 10, 6 }, { 16, 1 }, { 300, 350 }, { 320, 40 }, { 1500, 1 }, { 1700, 300 } }) {
        SCOPED_TRACE(column);
        ASSERT_TRUE(sheet.deleteColumns(column, count));
        deleted(column, count);
        std::map<std::pair<int, int>, double> held;
        sheet.forEachCell([&](int row, int col, const Cell& cell) {
            if (cell.value.isValid())
                held[{ row, col }] = cell.value.toDouble();
        });
        EXPECT_EQ(held, model);
        int last = 0;
        for (const auto& [at, value] : model)
            last = std::max(last, at.second);
        EXPECT_EQ(sheet.lastColumn(), last);
    }
    // The bold total moved with its value, and a cell between the far-apart ones reads blank.
    EXPECT_TRUE(sheet.format(7, sheet.lastColumn()).bold);
    EXPECT_FALSE(sheet.value(7, sheet.lastColumn() - 1).isValid());

    // A part of the sheet keeps the cells of its columns, and makes none of those between.
    std::vector<int> rows(200);
    std::iota(rows.begin(), rows.end(), 1);
    const Worksheet* part = book.copySheetPart(u"Лист1"_s, u"Часть"_s, rows, { 1, 2, 3, sheet.lastColumn() });
    ASSERT_NE(part, nullptr);
    for (int row = 1; row <= 200; ++row)
        EXPECT_EQ(part->value(row, 4), sheet.value(row, sheet.lastColumn())) << row;
    EXPECT_LT(part->heldCells(), 200u * 2 * 16 + 1);
}

TEST(Borders, AFrameDrawnOnSomeCellsGivesEachTheLinesOfTheWholeFrame)
{
    Workbook whole;
    Workbook some;
    ExcelBorders(whole.sheet(0), at(u"B2:F9"_s));
    const auto drawn = [](int row, int column) { return (row + column) % 3 != 0; };
    ExcelBorders(some.sheet(0), at(u"B2:F9"_s), drawn);
    for (int row = 1; row <= 10; ++row)
        for (int column = 1; column <= 7; ++column) {
            const bool inside = row >= 2 && row <= 9 && column >= 2 && column <= 6;
            if (inside && drawn(row, column))
                EXPECT_EQ(some.sheet(0).format(row, column), whole.sheet(0).format(row, column)) << row << column;
            else
                EXPECT_EQ(some.sheet(0).format(row, column), CellFormat()) << row << column;
        }
}

namespace {

// Rows of the shapes a sheet holds its cells in, each crossing the edges where one run of cells ends and the
// next begins: a row written left to right without a gap (columns 1 to 70); one of a few cells at its left and
// small groups far apart (around the 16th, 32nd/33rd, 48th/49th columns and at the 100th); one whose far-right
// cell was written first; and one written at its left, then far right, then at its left again. The plain map of
// what each cell holds goes beside it.
using CellModel = std::map<std::pair<int, int>, double>;
constexpr int kEdgeRows = 8;

void writeEdgeRows(Worksheet& sheet, CellModel& model)
{
    const auto put = [&](int row, int column) {
        ASSERT_TRUE(sheet.setValue(row, column, row * 1000.0 + column));
        model[{ row, column }] = row * 1000.0 + column;
    };
    const std::vector<int> shapes[] = { {}, { 1, 2, 3, 15, 16, 17, 31, 32, 33, 34, 48, 49, 100 },
        { 100, 1, 4, 7, 10, 13, 16, 19, 22, 25, 28, 31, 34, 37, 40 }, { 1, 2, 3, 100, 5, 17, 20, 33, 2 } };
    for (int row = 1; row <= kEdgeRows; ++row) {
        const std::vector<int>& shape = shapes[(row - 1) % 4];
        if (shape.empty())
            for (int column = 1; column <= 70; ++column)
                put(row, column);
        for (const int column : shape)
            put(row, column);
    }
}

CellModel heldValues(const Worksheet& sheet)
{
    CellModel held;
    sheet.forEachCell([&](int row, int column, const Cell& cell) {
        if (cell.value.isValid())
            held[{ row, column }] = cell.value.toDouble();
    });
    return held;
}

} // namespace

// A merge clears every cell it covers but its first, wherever the row holds them; the cells beside it stay.
TEST(CellEdges, AMergeClearsEveryCellItCoversAcrossTheRowsRuns)
{
    for (const QString& range :
        { u"B1:BX8"_s, u"P1:Q8"_s, u"AE1:AH8"_s, u"AV2:AW5"_s, u"C1:CV3"_s, u"AG4:CW6"_s, u"B8:E8"_s, u"D4:T8"_s }) {
        SCOPED_TRACE(range.toStdString());
        Workbook book;
        Worksheet& sheet = book.sheet(0);
        CellModel model;
        writeEdgeRows(sheet, model);
        const Range merged = at(range);
        ASSERT_TRUE(sheet.merge(merged));
        for (auto it = model.begin(); it != model.end();) {
            const auto [row, column] = it->first;
            const bool covered
                = merged.contains(Range::cell(row, column)) && !(row == merged.top && column == merged.left);
            it = covered ? model.erase(it) : std::next(it);
        }
        EXPECT_EQ(heldValues(sheet), model);
    }
}

// A walk over part of a row meets each cell held there once, left to right, and none outside it.
TEST(CellEdges, AWalkOverPartOfARowMeetsEveryCellOfItOnce)
{
    Workbook book;
    Worksheet& sheet = book.sheet(0);
    CellModel model;
    writeEdgeRows(sheet, model);
    const std::pair<int, int> parts[] = { { 1, 16 }, { 16, 17 }, { 17, 32 }, { 30, 50 }, { 33, 48 }, { 49, 120 },
        { 2, 2 }, { 95, 200 }, { 1, 1000 }, { 101, 300 } };
    for (int row = 1; row <= kEdgeRows; ++row)
        for (const auto& [first, last] : parts) {
            SCOPED_TRACE(QStringLiteral("row %1, columns %2-%3").arg(row).arg(first).arg(last).toStdString());
            std::vector<int> met;
            CellModel held;
            sheet.forEachCellOfRow(row, first, last, [&](int column, const Cell& cell) {
                met.push_back(column);
                if (cell.value.isValid())
                    held[{ row, column }] = cell.value.toDouble();
            });
            CellModel expected;
            for (const auto& [place, value] : model)
                if (place.first == row && place.second >= first && place.second <= last)
                    expected[place] = value;
            EXPECT_EQ(held, expected);
            EXPECT_TRUE(std::is_sorted(met.begin(), met.end()));
            EXPECT_EQ(std::adjacent_find(met.begin(), met.end()), met.end());
            EXPECT_TRUE(met.empty() || (met.front() >= first && met.back() <= last));
        }
}

// A part of the sheet over columns on both sides of the edges keeps each of their cells at its new place,
// and a merge found in two runs of the kept columns once.
TEST(CellEdges, APartOfTheSheetKeepsTheCellsOfItsColumnsAcrossTheRowsRuns)
{
    const std::vector<int> columnSets[] = { { 1, 2, 3, 30, 31, 32, 33, 34, 35, 48, 49, 50 }, { 16, 17, 100 },
        { 2, 15, 16, 17, 18, 32, 33, 47, 48, 49, 99, 100, 101 } };
    for (const std::vector<int>& columns : columnSets) {
        SCOPED_TRACE(columns.size());
        Workbook book;
        Worksheet& sheet = book.sheet(0);
        CellModel model;
        writeEdgeRows(sheet, model);
        ASSERT_TRUE(sheet.merge(at(u"P9:AH9"_s)));
        ASSERT_TRUE(sheet.merge(at(u"A10:CV10"_s)));
        std::vector<int> rows(10);
        std::iota(rows.begin(), rows.end(), 1);
        const Worksheet* part = book.copySheetPart(sheet.name(), u"Часть"_s, rows, columns);
        ASSERT_NE(part, nullptr);
        CellModel expected;
        for (const auto& [place, value] : model)
            if (const auto kept = std::find(columns.begin(), columns.end(), place.second); kept != columns.end())
                expected[{ place.first, static_cast<int>(kept - columns.begin()) + 1 }] = value;
        EXPECT_EQ(heldValues(*part), expected);
        // Each merge cut to the kept columns it covers, once.
        const auto keptIn = [&](int left, int right) {
            const auto from = std::lower_bound(columns.begin(), columns.end(), left);
            const auto to = std::upper_bound(columns.begin(), columns.end(), right);
            return std::pair { static_cast<int>(from - columns.begin()) + 1, static_cast<int>(to - columns.begin()) };
        };
        QStringList merges;
        for (const auto& [row, left, right] : { std::tuple { 9, 16, 34 }, std::tuple { 10, 1, 100 } })
            if (const auto [first, last] = keptIn(left, right); last > first)
                merges << a1(Range::spanning(row, first, row, last));
        merges.sort();
        EXPECT_EQ(mergeList(*part), merges);
    }
}

// Rows moved down or up, and cells moved down in a band of columns, carry every cell of their runs.
TEST(CellEdges, RowsAndBandsMovedCarryEveryCellOfTheirRuns)
{
    const struct {
        const char* name;
        std::function<bool(Worksheet&)> change;
        std::function<std::optional<std::pair<int, int>>(int row, int column)> place;
    } cases[] = {
        { "rows inserted", [](Worksheet& s) { return s.insertRows(3, 2); },
            [](int r, int c) {
                return std::optional(std::pair { r >= 3 ? r + 2 : r, c });
            } },
        { "rows inserted at once above several",
            [](Worksheet& s) {
                return s.insertRowList({ { 5, 1 }, { 2, 3 } });
            },
            [](int r, int c) {
                return std::optional(std::pair { r + (r >= 2 ? 3 : 0) + (r >= 5 ? 1 : 0), c });
            } },
        { "rows deleted", [](Worksheet& s) { return s.deleteRows(2, 2); },
            [](int r, int c) {
                return r >= 2 && r <= 3 ? std::nullopt : std::optional(std::pair { r > 3 ? r - 2 : r, c });
            } },
        { "cells inserted in a band across the edges", [](Worksheet& s) { return s.insertCells(at(u"P2:AW3"_s)); },
            [](int r, int c) {
                return std::optional(std::pair { r >= 2 && c >= 16 && c <= 49 ? r + 2 : r, c });
            } },
        { "columns deleted across the edges", [](Worksheet& s) { return s.deleteColumns(16, 18); },
            [](int r, int c) {
                return c >= 16 && c <= 33 ? std::nullopt : std::optional(std::pair { r, c > 33 ? c - 18 : c });
            } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workbook book;
        Worksheet& sheet = book.sheet(0);
        CellModel model;
        writeEdgeRows(sheet, model);
        ASSERT_TRUE(c.change(sheet));
        CellModel expected;
        for (const auto& [place, value] : model)
            if (const auto moved = c.place(place.first, place.second))
                expected[*moved] = value;
        EXPECT_EQ(heldValues(sheet), expected);
    }
}
