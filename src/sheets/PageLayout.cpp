#include "sheets/PageLayout.h"

#include "sheets/Worksheet.h"

#include <algorithm>
#include <cmath>

namespace sheets {

PrintableArea PrintableAreaOf(const PageSetup& page)
{
    // Portrait width and height in inches of the paper codes; A4 also for the printer's default.
    struct Paper {
        int code;
        double width, height;
    };
    static constexpr Paper Papers[] = { { 1, 8.5, 11 }, { 5, 8.5, 14 }, { 8, 11.69, 16.54 }, { 11, 5.83, 8.27 } };
    double paperWidth = 8.27;
    double paperHeight = 11.69;
    for (const Paper& paper : Papers)
        if (paper.code == page.paperSize) {
            paperWidth = paper.width;
            paperHeight = paper.height;
        }
    const double tall = page.landscape ? paperWidth : paperHeight;
    const double wide = page.landscape ? paperHeight : paperWidth;
    const double top = page.marginTop < 0 ? 0.75 : page.marginTop;
    const double bottom = page.marginBottom < 0 ? 0.75 : page.marginBottom;
    const double left = page.marginLeft < 0 ? 0.7 : page.marginLeft;
    const double right = page.marginRight < 0 ? 0.7 : page.marginRight;
    return { std::max(0.0, (wide - left - right) * 72), std::max(0.0, (tall - top - bottom) * 72) };
}

double ColumnPoints(double characters)
{
    // A character is 7 pixels, with 5 of margin; a pixel is three quarters of a point.
    return (characters * 7 + 5) * 0.75;
}

double PrintScale(const PageSetup& page, double width)
{
    if (page.fitToPage) {
        if (page.fitWidth > 0 && width > 0)
            return std::min(1.0, page.fitWidth * PrintableAreaOf(page).width / width);
        return 1;
    }
    return page.scale >= 10 && page.scale <= 400 ? page.scale / 100.0 : 1;
}

int LayOutPagesAcross(Worksheet& sheet, int first, int last, int titleFirst, int titleLast, double readable)
{
    PageSetup& page = sheet.pageSetup();
    const double room = PrintableAreaOf(page).width;
    double width = 0;
    double titles = 0;
    for (int c = first; c <= last; ++c) {
        const double w = ColumnPoints(sheet.columnWidth(c));
        width += w;
        if (titleFirst > 0 && c >= titleFirst && c <= titleLast)
            titles += w;
    }
    page.fitToPage = true;
    page.fitHeight = 0;
    if (room <= 0 || width * readable <= room) {
        page.fitWidth = 1;
        return 1;
    }
    // Each page holds the repeated columns and a share of the others, at the readable scale.
    const double share = room / readable - titles;
    const bool repeat = titleFirst > 0 && share > room / readable / 3;
    const double rest = repeat ? width - titles : width;
    const int across = std::max(2, static_cast<int>(std::ceil(rest / (repeat ? share : room / readable))));
    page.fitWidth = across;
    if (repeat) {
        page.titleFirstColumn = titleFirst;
        page.titleLastColumn = titleLast;
    }
    return across;
}

int FirstPageLastColumn(const Worksheet& sheet, int first, int last)
{
    const PageSetup& page = sheet.pageSetup();
    const double room = PrintableAreaOf(page).width;
    if (!page.fitToPage || page.fitWidth <= 1 || room <= 0)
        return last;
    double width = 0;
    double titles = 0;
    for (int c = first; c <= last; ++c) {
        const double w = ColumnPoints(sheet.columnWidth(c));
        width += w;
        if (page.titleFirstColumn > 0 && c >= page.titleFirstColumn && c <= page.titleLastColumn)
            titles += w;
    }
    // The repeated columns print on every page, so the scale fitting them all is at most this one.
    const double scale = std::min(1.0, page.fitWidth * room / (width + (page.fitWidth - 1) * titles));
    double taken = 0;
    for (int c = first; c <= last; ++c) {
        taken += ColumnPoints(sheet.columnWidth(c));
        if (taken * scale > room)
            return std::max(first, c - 1);
    }
    return last;
}

} // namespace sheets
