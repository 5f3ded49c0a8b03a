/*
 * Works in two steps: marking sets only a flag in the cells' format, and a later pass over the
 * workbook maps each flagged style to a formatted one, then moves the figures onto it.
 */
#include "printing/MoneyCells.h"

#include "money/Money.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"

#include <utility>
#include <vector>

void MarkMoney(sheets::Worksheet& sheet, const sheets::Range& range)
{
    sheet.changeFormat(range, [](sheets::CellFormat& f) { f.money = true; });
}

void GiveMoneyItsFormat(sheets::Workbook& book)
{
    // The style each marked style without a number format becomes, made once: -1 keeps the style.
    std::vector<int> target(static_cast<size_t>(book.styleCount()), -1);
    // The bound is the style count taken before the loop, so styles that intern adds are not
    // visited.
    for (int s = 0; s < static_cast<int>(target.size()); ++s) {
        sheets::CellFormat f = book.style(s);
        if (!f.money || !f.numberFormat.isEmpty())
            continue;
        f.numberFormat = MoneyFormat;
        // If style 3 is marked and intern returns 7, figures in style 3 move to 7.
        target[static_cast<size_t>(s)] = book.intern(f);
    }
    for (int i = 0; i < book.sheetCount(); ++i) {
        sheets::Worksheet& sheet = book.sheet(i);
        // Gathered first, so that no cell is edited while forEachCell is still walking the sheet.
        std::vector<std::pair<int, int>> figures;
        sheet.forEachCell([&](int row, int column, const sheets::Cell& cell) {
            const auto s = static_cast<size_t>(cell.style);
            if (s >= target.size() || target[s] < 0)
                return;
            const int type = cell.value.typeId();
            if (cell.formula || type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong)
                figures.emplace_back(row, column);
        });
        for (const auto& [row, column] : figures) {
            sheets::Cell* cell = sheet.editCell(row, column);
            cell->style = target[static_cast<size_t>(cell->style)];
        }
    }
}
