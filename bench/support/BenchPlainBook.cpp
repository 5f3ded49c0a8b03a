/*
 * Rebuilds a finished workbook through plain setters, so that the time of the copy can stand as a
 * floor, and counts the cells its sheets hold. The copy starts from an empty workbook, takes the
 * default font, then goes sheet by sheet: merges, cells, sizes, streamed area, page setup. Formats
 * are numbered per workbook, so one translation table serves all the sheets. A refused sheet,
 * formula or streamed area aborts the run.
 */
#include "BenchPlainBook.h"

#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"

#include <cstdlib>
#include <vector>

std::unique_ptr<sheets::Workbook> BenchPlainCopy(const sheets::Workbook& printed)
{
    auto book = std::make_unique<sheets::Workbook>(sheets::Workbook::Empty {});
    book->setDefaultFont(printed.defaultFontName(), printed.defaultFontSize());
    // Each format interned once, when a cell first asks for it.
    std::vector<int> styles(static_cast<size_t>(printed.styleCount()), -1);
    for (int i = 0; i < printed.sheetCount(); ++i) {
        const sheets::Worksheet& from = printed.sheet(i);
        sheets::Worksheet* to = book->addSheet(from.name());
        if (!to)
            std::abort();
        for (const sheets::Range& m : from.merges())
            to->merge(m);
        from.forEachCell([&](int row, int column, const sheets::Cell& cell) {
            // A reference into the table, so the number interned below is kept for later cells; -1
            // marks a format not met yet.
            int& style = styles[static_cast<size_t>(cell.style)];
            if (style < 0)
                style = book->intern(printed.style(cell.style));
            // The formula goes in before the value and style, which are then written straight onto
            // the cell.
            if (cell.formula) {
                if (!to->setFormula(row, column, *cell.formula))
                    std::abort();
            }
            sheets::Cell* made = to->editCell(row, column);
            made->value = cell.value;
            made->style = style;
        });
        for (const auto& [row, height] : from.rowHeights())
            to->setRowHeight(row, height);
        for (const auto& [column, width] : from.columnWidths())
            to->setColumnWidth(column, width);
        if (const auto& streamed = from.streamedArea(); streamed && !to->streamCells(streamed->area, streamed->fill))
            std::abort();
        to->pageSetup() = from.pageSetup();
    }
    return book;
}

long long BenchPrintedCells(const sheets::Workbook& book)
{
    long long cells = 0;
    for (int i = 0; i < book.sheetCount(); ++i)
        book.sheet(i).forEachCell([&](int, int, const sheets::Cell&) { ++cells; });
    return cells;
}
