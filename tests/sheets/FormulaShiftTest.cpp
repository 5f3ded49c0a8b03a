// Formulas follow the rows and columns inserted and deleted on their own sheet and on the sheets they read,
// through changes in turn: each change finds the formulas where the changes before it moved them.
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"
#include "sheets/XlsxWriter.h"

#include "RangeText.h"

#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;
using namespace sheets;

namespace {

// Two sheets reading each other: on Лист1 a column total, a sum of single cells and a total of Лист2's cells;
// on Лист2 a cell, an area and a cell of Лист1, and a total of its own cells.
std::unique_ptr<Workbook> readingBook()
{
    // A new book already has its first sheet, and the formulas below call it Лист1. The reference
    // to it is used after addSheet, so adding a sheet must not move the sheets already there.
    auto book = std::make_unique<Workbook>();
    Worksheet& first = book->sheet(0);
    Worksheet& second = *book->addSheet(u"Лист2"_s);
    EXPECT_TRUE(first.setFormulaLocal(14, 5, u"=СУММ(R4C5:R13C5)"_s));
    // This formula in row 20 reads one cell above its own row and one below, so a change of rows
    // between them would move the two references differently.
    EXPECT_TRUE(first.setFormulaLocal(20, 7, u"=R18C9+R21C9"_s));
    EXPECT_TRUE(first.setFormulaLocal(2, 8, u"=СУММ(Лист2!R1C1:R3C1)"_s));
    EXPECT_TRUE(second.setFormulaLocal(1, 1, u"=Лист1!R14C5"_s));
    EXPECT_TRUE(second.setFormulaLocal(2, 1, u"=СУММ(Лист1!R5C3:R8C4)"_s));
    EXPECT_TRUE(second.setFormulaLocal(3, 1, u"=Лист1!R20C2"_s));
    EXPECT_TRUE(second.setFormulaLocal(5, 2, u"=СУММ(R1C1:R3C1)"_s));
    return book;
}

// Every formula of the book by sheet and cell, found by looking at every cell.
using Formulas = std::map<QString, std::map<QString, QString>>;
// A sheet gets an entry only once a formula is found on it. Comparing whole maps therefore catches
// a formula that was lost, left behind at its old cell or duplicated, as well as one with wrong
// references.
Formulas formulasOf(const Workbook& book)
{
    Formulas found;
    for (int i = 0; i < book.sheetCount(); ++i) {
        const Worksheet& sheet = book.sheet(i);
        sheet.forEachCell([&](int row, int column, const Cell& cell) {
            if (cell.formula)
                found[sheet.name()][a1(row, column)] = sheet.formula(row, column);
        });
    }
    return found;
}

// The formulas of Лист2 as readingBook sets them, in the English A1 form that formula() returns:
// R14C5 becomes $E$14, and R5C3:R8C4 becomes $C$5:$D$8.
const std::map<QString, QString> untouchedSecond { { u"A1"_s, u"=Лист1!$E$14"_s },
    { u"A2"_s, u"=SUM(Лист1!$C$5:$D$8)"_s }, { u"A3"_s, u"=Лист1!$B$20"_s }, { u"B5"_s, u"=SUM($A$1:$A$3)"_s } };

// One case: the steps run in order on the same book, each returning whether it succeeded, and
// `after` lists the book's formulas in full, not just those that moved.
struct ShiftSteps {
    const char* name;
    std::vector<std::function<bool(Workbook&)>> steps;
    Formulas after;
};

// Turns a change of one sheet into a change of a book. The sheet is looked up by index only when
// the step runs, so the cases can be written down before any book exists.
std::function<bool(Workbook&)> onSheet(int index, std::function<bool(Worksheet&)> change)
{
    return [index, change](Workbook& book) { return change(book.sheet(index)); };
}

// Besides plain shifts the cases cover references that lose their target. Deleting the total's row
// turns the cell that read it into =#REF!, while an area becomes SUM(#REF!) only when its last
// column goes: deleting column 4 leaves C5:C8, and deleting column 3 then leaves nothing. A
// formula overwritten by a value must drop out and not reappear when its row moves, and a copied
// total keeps its absolute range.
TEST(FormulaShifts, FormulasFollowInsertsAndDeletesInTurnOnEverySheet)
{
    // The first case traced: the total in E14 reads E4:E13. Two rows inserted above row 2 move it
    // to E16 reading E6:E15; deleting row 8, now inside the range, shortens it to E6:E14 and lifts
    // the total to E15. The area C5:D8 read from Лист2 goes to C7:D10 and then to C7:D9 in the
    // same way.
    const ShiftSteps cases[] = {
        { "rows inserted above every range, then one deleted inside them",
            { onSheet(0, [](Worksheet& s) { return s.insertRows(2, 2); }),
                onSheet(0, [](Worksheet& s) { return s.deleteRows(8); }) },
            { { u"Лист1"_s,
                  { { u"E15"_s, u"=SUM($E$6:$E$14)"_s }, { u"G21"_s, u"=$I$19+$I$22"_s },
                      { u"H4"_s, u"=SUM(Лист2!$A$1:$A$3)"_s } } },
                { u"Лист2"_s,
                    { { u"A1"_s, u"=Лист1!$E$15"_s }, { u"A2"_s, u"=SUM(Лист1!$C$7:$D$9)"_s },
                        { u"A3"_s, u"=Лист1!$B$21"_s }, { u"B5"_s, u"=SUM($A$1:$A$3)"_s } } } } },
        { "rows inserted and deleted below every range",
            { onSheet(0, [](Worksheet& s) { return s.insertRows(30, 5); }),
                onSheet(0, [](Worksheet& s) { return s.deleteRows(25, 3); }) },
            { { u"Лист1"_s,
                  { { u"E14"_s, u"=SUM($E$4:$E$13)"_s }, { u"G20"_s, u"=$I$18+$I$21"_s },
                      { u"H2"_s, u"=SUM(Лист2!$A$1:$A$3)"_s } } },
                { u"Лист2"_s, untouchedSecond } } },
        { "a column deleted before the ranges, then a row inserted inside them",
            { onSheet(0, [](Worksheet& s) { return s.deleteColumns(1); }),
                onSheet(0, [](Worksheet& s) { return s.insertRows(6); }) },
            { { u"Лист1"_s,
                  { { u"D15"_s, u"=SUM($D$4:$D$14)"_s }, { u"F21"_s, u"=$H$19+$H$22"_s },
                      { u"G2"_s, u"=SUM(Лист2!$A$1:$A$3)"_s } } },
                { u"Лист2"_s,
                    { { u"A1"_s, u"=Лист1!$D$15"_s }, { u"A2"_s, u"=SUM(Лист1!$B$5:$C$9)"_s },
                        { u"A3"_s, u"=Лист1!$A$21"_s }, { u"B5"_s, u"=SUM($A$1:$A$3)"_s } } } } },
        { "the columns of an area read from another sheet deleted one by one",
            { onSheet(0, [](Worksheet& s) { return s.deleteColumns(4); }),
                onSheet(0, [](Worksheet& s) { return s.deleteColumns(3); }) },
            { { u"Лист1"_s,
                  { { u"C14"_s, u"=SUM($C$4:$C$13)"_s }, { u"E20"_s, u"=$G$18+$G$21"_s },
                      { u"F2"_s, u"=SUM(Лист2!$A$1:$A$3)"_s } } },
                { u"Лист2"_s,
                    { { u"A1"_s, u"=Лист1!$C$14"_s }, { u"A2"_s, u"=SUM(#REF!)"_s }, { u"A3"_s, u"=Лист1!$B$20"_s },
                        { u"B5"_s, u"=SUM($A$1:$A$3)"_s } } } } },
        { "a row inserted on the reading sheet, then on the sheet read",
            { onSheet(1, [](Worksheet& s) { return s.insertRows(1); }),
                onSheet(0, [](Worksheet& s) { return s.insertRows(1); }) },
            { { u"Лист1"_s,
                  { { u"E15"_s, u"=SUM($E$5:$E$14)"_s }, { u"G21"_s, u"=$I$19+$I$22"_s },
                      { u"H3"_s, u"=SUM(Лист2!$A$2:$A$4)"_s } } },
                { u"Лист2"_s,
                    { { u"A2"_s, u"=Лист1!$E$15"_s }, { u"A3"_s, u"=SUM(Лист1!$C$6:$D$9)"_s },
                        { u"A4"_s, u"=Лист1!$B$21"_s }, { u"B6"_s, u"=SUM($A$2:$A$4)"_s } } } } },
        { "rows above, inside and below the ranges deleted at once, then a row inserted",
            { onSheet(0,
                  [](Worksheet& s) {
                      // The list is unordered and names row 9 twice, but a row counts once: rows
                      // 1, 3, 9, 10 and 25 go. Two lie above E4:E13 and two inside, so the range
                      // becomes E2:E9 with its total in E10. The row inserted above row 2 then
                      // gives E3:E10 and E11.
                      return s.deleteRowList({ 25, 9, 3, 10, 1, 9 });
                  }),
                onSheet(0, [](Worksheet& s) { return s.insertRows(2); }) },
            { { u"Лист1"_s,
                  { { u"E11"_s, u"=SUM($E$3:$E$10)"_s }, { u"G17"_s, u"=$I$15+$I$18"_s },
                      { u"H1"_s, u"=SUM(Лист2!$A$1:$A$3)"_s } } },
                { u"Лист2"_s,
                    { { u"A1"_s, u"=Лист1!$E$11"_s }, { u"A2"_s, u"=SUM(Лист1!$C$4:$D$7)"_s },
                        { u"A3"_s, u"=Лист1!$B$17"_s }, { u"B5"_s, u"=SUM($A$1:$A$3)"_s } } } } },
        { "cells inserted in the total's column, then a row deleted below them",
            { onSheet(0,
                  [](Worksheet& s) {
                      // Only column E is pushed down, by two cells: the total moves from E14 to
                      // E16 and its range grows to E4:E15, while G20 and the area in columns C and
                      // D stay. Deleting row 15 then takes one row off the range and lifts both
                      // E16 and G20 by one.
                      return s.insertCells(Range { 5, 5, 6, 5 });
                  }),
                onSheet(0, [](Worksheet& s) { return s.deleteRows(15); }) },
            { { u"Лист1"_s,
                  { { u"E15"_s, u"=SUM($E$4:$E$14)"_s }, { u"G19"_s, u"=$I$17+$I$20"_s },
                      { u"H2"_s, u"=SUM(Лист2!$A$1:$A$3)"_s } } },
                { u"Лист2"_s,
                    { { u"A1"_s, u"=Лист1!$E$15"_s }, { u"A2"_s, u"=SUM(Лист1!$C$5:$D$8)"_s },
                        { u"A3"_s, u"=Лист1!$B$19"_s }, { u"B5"_s, u"=SUM($A$1:$A$3)"_s } } } } },
        { "the total's row deleted, then a row inserted above",
            { onSheet(0, [](Worksheet& s) { return s.deleteRows(14); }),
                onSheet(0, [](Worksheet& s) { return s.insertRows(1); }) },
            { { u"Лист1"_s, { { u"G20"_s, u"=$I$18+$I$21"_s }, { u"H3"_s, u"=SUM(Лист2!$A$1:$A$3)"_s } } },
                { u"Лист2"_s,
                    { { u"A1"_s, u"=#REF!"_s }, { u"A2"_s, u"=SUM(Лист1!$C$6:$D$9)"_s }, { u"A3"_s, u"=Лист1!$B$20"_s },
                        { u"B5"_s, u"=SUM($A$1:$A$3)"_s } } } } },
        { "a total copied beside itself, then a row inserted",
            { onSheet(0, [](Worksheet& s) { return s.copyTo(Range::cell(14, 5), s, 14, 6); }),
                onSheet(0, [](Worksheet& s) { return s.insertRows(1); }) },
            { { u"Лист1"_s,
                  { { u"E15"_s, u"=SUM($E$5:$E$14)"_s }, { u"F15"_s, u"=SUM($E$5:$E$14)"_s },
                      { u"G21"_s, u"=$I$19+$I$22"_s }, { u"H3"_s, u"=SUM(Лист2!$A$1:$A$3)"_s } } },
                { u"Лист2"_s,
                    { { u"A1"_s, u"=Лист1!$E$15"_s }, { u"A2"_s, u"=SUM(Лист1!$C$6:$D$9)"_s },
                        { u"A3"_s, u"=Лист1!$B$21"_s }, { u"B5"_s, u"=SUM($A$1:$A$3)"_s } } } } },
        { "a copied sheet's formulas follow its rows and those of the sheet it reads",
            { [](Workbook& book) { return book.copySheet(u"Лист2"_s) != nullptr; },
                [](Workbook& book) { return book.sheet(u"Лист2 (2)"_s)->insertRows(1); },
                onSheet(0, [](Worksheet& s) { return s.deleteRows(2); }) },
            { { u"Лист1"_s, { { u"E13"_s, u"=SUM($E$3:$E$12)"_s }, { u"G19"_s, u"=$I$17+$I$20"_s } } },
                { u"Лист2"_s,
                    { { u"A1"_s, u"=Лист1!$E$13"_s }, { u"A2"_s, u"=SUM(Лист1!$C$4:$D$7)"_s },
                        { u"A3"_s, u"=Лист1!$B$19"_s }, { u"B5"_s, u"=SUM($A$1:$A$3)"_s } } },
                { u"Лист2 (2)"_s,
                    { { u"A2"_s, u"=Лист1!$E$13"_s }, { u"A3"_s, u"=SUM(Лист1!$C$4:$D$7)"_s },
                        { u"A4"_s, u"=Лист1!$B$19"_s }, { u"B6"_s, u"=SUM($A$2:$A$4)"_s } } } } },
        { "a formula written over, its cell's row then moved",
            { onSheet(1, [](Worksheet& s) { return s.setValue(1, 1, 5.0); }),
                onSheet(1, [](Worksheet& s) { return s.insertRows(1); }),
                onSheet(0, [](Worksheet& s) { return s.insertRows(1); }) },
            { { u"Лист1"_s,
                  { { u"E15"_s, u"=SUM($E$5:$E$14)"_s }, { u"G21"_s, u"=$I$19+$I$22"_s },
                      { u"H3"_s, u"=SUM(Лист2!$A$2:$A$4)"_s } } },
                { u"Лист2"_s,
                    { { u"A3"_s, u"=SUM(Лист1!$C$6:$D$9)"_s }, { u"A4"_s, u"=Лист1!$B$21"_s },
                        { u"B6"_s, u"=SUM($A$2:$A$4)"_s } } } } },
    };
    // Each case starts from a newly built book, so no shift carries over. A failed step ends the
    // test at once, because the later steps count on the positions it should have produced.
    for (const ShiftSteps& c : cases) {
        const auto book = readingBook();
        for (const auto& step : c.steps)
            ASSERT_TRUE(step(*book)) << c.name;
        EXPECT_EQ(formulasOf(*book), c.after) << c.name;
    }
}

// A book read from a file: its formulas move as those written in the program.
TEST(FormulaShifts, FormulasReadFromAFileFollowTheirRows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"book.xlsx"_s);
    // The file holds the book before any shift, so the row is inserted into formulas that came
    // from the reader and not from setFormulaLocal.
    ASSERT_TRUE(writeXlsx(*readingBook(), path));
    const auto book = readXlsx(path);
    ASSERT_TRUE(book);
    ASSERT_TRUE(book->sheet(0).insertRows(1));
    // One row above everything on Лист1 adds one to each row reference into that sheet, from
    // either sheet. References into Лист2, such as the total in B5, stay as they were.
    const Formulas after { { u"Лист1"_s,
                               { { u"E15"_s, u"=SUM($E$5:$E$14)"_s }, { u"G21"_s, u"=$I$19+$I$22"_s },
                                   { u"H3"_s, u"=SUM(Лист2!$A$1:$A$3)"_s } } },
        { u"Лист2"_s,
            { { u"A1"_s, u"=Лист1!$E$15"_s }, { u"A2"_s, u"=SUM(Лист1!$C$6:$D$9)"_s }, { u"A3"_s, u"=Лист1!$B$21"_s },
                { u"B5"_s, u"=SUM($A$1:$A$3)"_s } } } };
    EXPECT_EQ(formulasOf(*book), after);
}

// What a sheet holds, in text, for comparing two sheets: cells, merges, print titles, breaks and heights.
QStringList sheetText(const Worksheet& sheet)
{
    QStringList out;
    sheet.forEachCell([&](int row, int column, const Cell& cell) {
        // A formula is compared by its text and not by its result, so a wrong reference shows even
        // where the value happens to be the same.
        out << a1(row, column) + u' ' + (cell.formula ? sheet.formula(row, column) : sheet.text(row, column));
    });
    QStringList merges;
    for (const Range& m : sheet.merges())
        merges << a1(m);
    // Two sheets may hold equal merges in a different order, so the order is taken out of the
    // comparison. The page breaks below are not sorted, so their order does count.
    merges.sort();
    out << u"merges "_s + merges.join(u' ');
    const PageSetup& page = sheet.pageSetup();
    out << u"titles %1:%2"_s.arg(page.titleFirstRow).arg(page.titleLastRow);
    QStringList breaks;
    for (const int b : page.rowBreaks)
        breaks << QString::number(b);
    out << u"breaks "_s + breaks.join(u' ');
    for (const auto& [row, height] : sheet.rowHeights())
        out << u"height %1 %2"_s.arg(row).arg(height);
    return out;
}

// A sheet of cells and formulas in two columns and far right, merges, print titles, breaks and heights, and a
// sheet reading it.
std::unique_ptr<Workbook> rowListBook()
{
    auto book = std::make_unique<Workbook>();
    Worksheet& sheet = book->sheet(0);
    Worksheet& reading = *book->addSheet(u"Итоги"_s);
    // The values, formulas and heights vary from row to row, so a row taken in place of its
    // neighbour shows. Row 7, for example, holds 7 in A, =$A$7*2 in B, 21 in column 47 and has a
    // height of 14.
    for (int r = 1; r <= 40; ++r) {
        EXPECT_TRUE(sheet.setValue(r, 1, r * 1.0));
        EXPECT_TRUE(sheet.setFormulaLocal(r, 2, u"=R%1C1*2"_s.arg(r)));
        EXPECT_TRUE(sheet.setValue(r, 40 + r % 20, r * 3.0));
        sheet.setRowHeight(r, 12 + r % 5);
    }
    EXPECT_TRUE(sheet.setFormulaLocal(41, 2, u"=СУММ(R1C2:R40C2)"_s));
    // The other sheet reads an area and a single cell, so the lists below can cut A6:A12 at its
    // start or end and can delete row 30, the target of the second reference, altogether.
    EXPECT_TRUE(reading.setFormulaLocal(1, 1, u"=СУММ(Лист1!R6C1:R12C1)+Лист1!R30C2"_s));
    // The merges lie in columns C to E, clear of the values in A, B and from column 40 on. Some
    // lists take a merge whole, as rows 20 to 30 do with C20:D30, and others only cut it, as row 3
    // does with C2:D4.
    for (const QString& m : { u"C2:D4"_s, u"C6:C9"_s, u"C11:E12"_s, u"C20:D30"_s, u"C33:C34"_s })
        EXPECT_TRUE(sheet.merge(at(m)));
    PageSetup& page = sheet.pageSetup();
    page.titleFirstRow = 2;
    page.titleLastRow = 4;
    // Each of these rows is deleted by one of the lists below, which tests a break whose own row
    // goes as well as breaks that only shift.
    page.rowBreaks = { 5, 12, 25, 39 };
    return book;
}

// Deleting a list of rows at once leaves the book as deleting its runs one by one from the lowest up:
// cells, formulas here and on the sheet reading this one, merges in, across and under the runs, print
// titles, breaks and heights.
TEST(FormulaShifts, RowsDeletedAtOnceLeaveWhatRunByRunLeaves)
{
    // The lists include an empty one, a single row, one run, separate rows, a descending run, a
    // long run that takes a whole merge, and an unordered list with row 3 twice.
    const std::vector<int> lists[] = { {}, { 1 }, { 2, 3, 4 }, { 5, 7, 9 }, { 12, 11, 10 },
        { 3, 6, 7, 8, 9, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 40 }, { 9, 3, 3, 1, 39, 34, 33 } };
    for (const std::vector<int>& rows : lists) {
        const auto atOnce = rowListBook();
        const auto byRuns = rowListBook();
        ASSERT_TRUE(atOnce->sheet(0).deleteRowList(rows));
        std::vector<int> sorted = rows;
        std::sort(sorted.begin(), sorted.end());
        std::vector<std::pair<int, int>> runs; // first and last row
        for (const int r : sorted) {
            // The >= joins a repeated row as well as the next one. Sorted, the last list is 1, 3,
            // 3, 9, 33, 34, 39 and gives the runs 1-1, 3-3, 9-9, 33-34 and 39-39.
            if (!runs.empty() && runs.back().second + 1 >= r)
                runs.back().second = r;
            else
                runs.emplace_back(r, r);
        }
        // The runs are taken from the bottom of the sheet because a deletion renumbers only the
        // rows beneath it: after 33-34 is gone, row 9 is still row 9. From the top, each later run
        // would need its numbers corrected.
        for (auto run = runs.rbegin(); run != runs.rend(); ++run)
            ASSERT_TRUE(byRuns->sheet(0).deleteRows(run->first, run->second - run->first + 1));
        const QString name = u"rows "_s + QString::number(rows.size());
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(sheetText(atOnce->sheet(i)), sheetText(byRuns->sheet(i))) << name.toStdString() << " sheet " << i;
    }
    const auto book = rowListBook();
    const QStringList before = sheetText(book->sheet(0));
    // Row 0 does not exist, so the whole list is refused. Row 3 comes before it and is valid, yet
    // must not be deleted either, which the comparison with the earlier text checks.
    EXPECT_FALSE(book->sheet(0).deleteRowList({ 3, 0 }));
    EXPECT_EQ(sheetText(book->sheet(0)), before);
}

// Inserting rows above a list of rows at once leaves the book as inserting them one by one from the lowest up.
TEST(FormulaShifts, RowsInsertedAtOnceLeaveWhatOneByOneLeaves)
{
    // Each pair is a row and the number of rows to insert above it, with rows numbered as they
    // were before any insertion. The lists include unordered pairs, row 7 given twice, the total's
    // own row 41, and row 50 below all content.
    const std::vector<std::pair<int, int>> lists[]
        = { {}, { { 1, 2 } }, { { 3, 1 }, { 6, 2 }, { 12, 1 } }, { { 21, 2 }, { 7, 1 }, { 7, 2 }, { 41, 1 } },
              { { 2, 1 }, { 5, 3 }, { 13, 1 }, { 25, 2 }, { 34, 1 }, { 39, 1 }, { 50, 2 } } };
    for (const auto& inserts : lists) {
        const auto atOnce = rowListBook();
        const auto oneByOne = rowListBook();
        ASSERT_TRUE(atOnce->sheet(0).insertRowList(inserts));
        auto sorted = inserts;
        // Pairs for the same row are ordered by their counts, but that order does not matter: one
        // row and then two above row 7 make three blank rows either way.
        std::sort(sorted.begin(), sorted.end());
        // Going from the bottom up keeps the remaining row numbers true: inserting at 41 and 21
        // does not move row 7.
        for (auto insert = sorted.rbegin(); insert != sorted.rend(); ++insert)
            ASSERT_TRUE(oneByOne->sheet(0).insertRows(insert->first, insert->second));
        const QString name = u"inserts "_s + QString::number(inserts.size());
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(sheetText(atOnce->sheet(i)), sheetText(oneByOne->sheet(i)))
                << name.toStdString() << " sheet " << i;
    }
    const auto book = rowListBook();
    const QStringList before = sheetText(book->sheet(0));
    // A row 0 after a valid pair, a count of 0, and a count that would push the content past the
    // last row. Each must be refused as a whole, leaving the sheet unchanged.
    for (const auto& refused : { std::vector<std::pair<int, int>> { { 3, 1 }, { 0, 1 } },
             std::vector<std::pair<int, int>> { { 3, 0 } }, std::vector<std::pair<int, int>> { { 3, MaxRows } } })
        EXPECT_FALSE(book->sheet(0).insertRowList(refused));
    EXPECT_EQ(sheetText(book->sheet(0)), before);
}

} // namespace
