#include "sheets/ExcelBorders.h"

#include "sheets/Worksheet.h"

namespace sheets {

void ExcelBorders(Worksheet& sheet, const Range& selection)
{
    const Border none;
    const Border thin { LineStyle::Continuous, LineWeight::Thin };
    const Border medium { LineStyle::Continuous, LineWeight::Medium };
    (void)sheet.setBorder(selection, 5, none);
    (void)sheet.setBorder(selection, 6, none);
    for (int edge = 7; edge <= 10; ++edge)
        (void)sheet.setBorder(selection, edge, medium);
    (void)sheet.setBorder(selection, 11, thin);
    (void)sheet.setBorder(selection, 12, thin);
}

} // namespace sheets
