#include "menureq/MenuReqCaptions.h"

#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"

#include <algorithm>

using namespace Qt::StringLiterals;
using sheets::Range;

namespace {

// The tallest row a spreadsheet keeps, points.
constexpr double TallestRow = 409;

QStringList wordsOf(const QString& caption)
{
    return caption.simplified().split(u' ', Qt::SkipEmptyParts);
}

double fontSize(const sheets::Worksheet& sheet, const sheets::CellFormat& format)
{
    return format.fontSize > 0 ? format.fontSize : sheet.workbook().defaultFontSize();
}

// A letter along a line, points, with room to spare.
double letterWidth(const sheets::Worksheet& sheet, const sheets::CellFormat& format)
{
    return fontSize(sheet, format) * (format.bold ? 0.66 : 0.6);
}

double columnsWidth(const sheets::Worksheet& sheet, int from, int to)
{
    double width = 0;
    for (int c = from; c <= to; ++c)
        width += sheets::ColumnPoints(sheet.columnWidth(c));
    return width;
}

} // namespace

void TurnCaptionIfNarrow(sheets::Worksheet& sheet, int row, int from, int to)
{
    const sheets::CellFormat format = sheet.format(row, from);
    qsizetype longest = 0;
    for (const QString& word : wordsOf(sheet.text(row, from)))
        longest = std::max(longest, word.size());
    if (static_cast<double>(longest) * letterWidth(sheet, format) + 4 <= columnsWidth(sheet, from, to))
        return;
    sheet.setOrientation(Range::cell(row, from), 90);
    sheet.setWrap(Range::cell(row, from), true);
}

void TurnNarrowCaptions(sheets::Worksheet& sheet, const Range& area)
{
    for (int row = area.top; row <= area.bottom; ++row)
        for (int column = area.left; column <= area.right; ++column) {
            if (sheet.text(row, column).trimmed().isEmpty() || sheet.format(row, column).orientation != 0)
                continue;
            const Range caption = sheet.mergeAt(row, column).value_or(Range::cell(row, column));
            if (caption.top == row && caption.left == column)
                TurnCaptionIfNarrow(sheet, row, caption.left, caption.right);
        }
}

void FitUprightCaptions(sheets::Worksheet& sheet, const Range& area)
{
    for (int row = area.top; row <= area.bottom; ++row)
        for (int column = area.left; column <= area.right; ++column) {
            if (sheet.format(row, column).orientation != 90)
                continue;
            const Range caption = sheet.mergeAt(row, column).value_or(Range::cell(row, column));
            if (caption.top != row || caption.left != column)
                continue;
            const QStringList words = wordsOf(sheet.text(row, column));
            if (words.isEmpty())
                continue;
            sheet.setWrap(Range::cell(row, column), true);
            const sheets::CellFormat format = sheet.format(row, column);
            // The lines the columns hold side by side, a line across them taking the font's line height.
            const double width = columnsWidth(sheet, caption.left, caption.right);
            const int lines = std::max(1, static_cast<int>((width - 2) / (fontSize(sheet, format) * 1.25)));
            qsizetype length = 0;
            for (const QString& word : words)
                length = std::max(length, word.size());
            // The shortest line, in letters, on which the words wrap on no more lines than the columns hold.
            for (;; ++length) {
                int used = 1;
                qsizetype taken = 0;
                for (const QString& word : words) {
                    const qsizetype next = taken == 0 ? word.size() : taken + 1 + word.size();
                    if (next <= length) {
                        taken = next;
                    } else {
                        ++used;
                        taken = word.size();
                    }
                }
                if (used <= lines)
                    break;
            }
            const double needed = static_cast<double>(length) * letterWidth(sheet, format) + 6;
            double above = 0;
            for (int r = caption.top; r < caption.bottom; ++r)
                above += sheet.rowHeight(r);
            const double bottom = sheet.rowHeight(caption.bottom);
            if (above + bottom < needed)
                sheet.setRowHeight(caption.bottom, std::min(needed - above, TallestRow));
        }
}

bool SplitCaptionsAtBreaks(sheets::Worksheet& sheet, const Range& area, int turnFrom)
{
    const std::vector<int> breaks = sheet.pageSetup().columnBreaks;
    std::vector<Range> crossing;
    for (const Range& merge : sheet.merges())
        if (merge.top >= area.top && merge.bottom <= area.bottom && merge.left >= area.left)
            for (const int b : breaks)
                if (merge.left <= b && b < merge.right) {
                    crossing.push_back(merge);
                    break;
                }
    for (const Range& merge : crossing) {
        sheet.unmerge(merge);
        const auto part = [&](int left, int right) {
            sheet.merge(Range::spanning(merge.top, left, merge.bottom, right));
            if (merge.top >= turnFrom && sheet.format(merge.top, left).orientation == 0)
                TurnCaptionIfNarrow(sheet, merge.top, left, right);
        };
        int left = merge.left;
        for (const int b : breaks) {
            if (b < left || b >= merge.right)
                continue;
            static_cast<void>(sheet.copyTo({ merge.top, merge.left, merge.bottom, merge.left }, sheet, merge.top,
                b + 1)); // within the sheet
            part(left, b);
            left = b + 1;
        }
        part(left, merge.right);
    }
    return !crossing.empty();
}
