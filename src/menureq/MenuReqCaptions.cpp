/*
 * Makes captions readable over narrow columns and across page breaks. Turning comes first, because
 * the fitting of heights and the check on row breaks consider only cells whose orientation is
 * already 90. The splitting functions read the breaks stored in the page setup, so those must be
 * set before the call. Text size is estimated from letter counts and the font size, not measured,
 * and widths and heights are compared in points.
 */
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

// Line breaks and repeated spaces count as one separator, and a blank caption gives an empty list.
QStringList wordsOf(const QString& caption)
{
    return caption.simplified().split(u' ', Qt::SkipEmptyParts);
}

// A format without a size of its own takes the workbook's default.
double fontSize(const sheets::Worksheet& sheet, const sheets::CellFormat& format)
{
    return format.fontSize > 0 ? format.fontSize : sheet.workbook().defaultFontSize();
}

// A letter along a line, points, with room to spare.
double letterWidth(const sheets::Worksheet& sheet, const sheets::CellFormat& format)
{
    // At 10 points a letter counts as 6 points, or 6.6 in bold.
    return fontSize(sheet, format) * (format.bold ? 0.66 : 0.6);
}

// Both ends are included.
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
    // A 10-letter word in plain 10 point type needs 10 * 6 + 4 = 64 points, so columns 64 points
    // wide or more leave the caption level.
    if (static_cast<double>(longest) * letterWidth(sheet, format) + 4 <= columnsWidth(sheet, from, to))
        return;
    sheet.setOrientation(Range::cell(row, from), 90);
    sheet.setWrap(Range::cell(row, from), true);
}

void TurnNarrowCaptions(sheets::Worksheet& sheet, const Range& area)
{
    for (int row = area.top; row <= area.bottom; ++row)
        for (int column = area.left; column <= area.right; ++column) {
            // A caption that already has an orientation is left alone, so a second pass changes
            // nothing.
            if (sheet.text(row, column).trimmed().isEmpty() || sheet.format(row, column).orientation != 0)
                continue;
            const Range caption = sheet.mergeAt(row, column).value_or(Range::cell(row, column));
            // Only the top left cell of a merge stands for it; a merge that starts outside the
            // area is skipped even if it reaches in.
            if (caption.top == row && caption.left == column)
                TurnCaptionIfNarrow(sheet, row, caption.left, caption.right);
        }
}

double UprightCaptionHeight(const sheets::Worksheet& sheet, const Range& caption)
{
    const QStringList words = wordsOf(sheet.text(caption.top, caption.left));
    if (words.isEmpty())
        return 0;
    const sheets::CellFormat format = sheet.format(caption.top, caption.left);
    // The lines the columns hold side by side, a line across them taking the font's line height.
    const double width = columnsWidth(sheet, caption.left, caption.right);
    // Columns 30 points wide with a 10 point font hold (30 - 2) / 12.5 = 2.24, so 2 lines. At
    // least one line is assumed however narrow the columns are, which also lets the search below
    // end.
    const int lines = std::max(1, static_cast<int>((width - 2) / (fontSize(sheet, format) * 1.25)));
    // The search starts at the longest word, so that no word is ever longer than the line tried.
    qsizetype length = 0;
    for (const QString& word : words)
        length = std::max(length, word.size());
    // The shortest line, in letters, on which the words wrap on no more lines than the columns hold.
    for (;; ++length) {
        // Words of 5, 3 and 4 letters on 2 lines: length 5 needs three lines, and so do 6 and 7;
        // at 8 the last two join as 3 + 1 + 4, leaving two lines. In plain 10 point type the
        // height is then 8 * 6 + 6 = 54 points. The search ends at the latest when all the words
        // fit on one line.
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
    return static_cast<double>(length) * letterWidth(sheet, format) + 6;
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
            const double needed = UprightCaptionHeight(sheet, caption);
            if (needed <= 0)
                continue;
            // The height was worked out for wrapped words, so the cell must wrap even if it was
            // turned elsewhere.
            sheet.setWrap(Range::cell(row, column), true);
            double above = 0;
            for (int r = caption.top; r < caption.bottom; ++r)
                above += sheet.rowHeight(r);
            const double bottom = sheet.rowHeight(caption.bottom);
            // Only the last row grows. With rows of 20, 20 and 15 points and 90 needed, the last
            // becomes 90 - 40 = 50. A row is never lowered for a caption that needs less, since
            // other captions may share it.
            if (above + bottom < needed)
                sheet.setRowHeight(caption.bottom, std::min(needed - above, TallestRow));
        }
}

namespace {

// The captions merged over several rows in the columns `left` to `right` with a text.
std::vector<Range> captionsDown(const sheets::Worksheet& sheet, int left, int right)
{
    // The list is a copy, so a caller may unmerge and merge while going through it. A merge counts
    // by its left column and may extend past `right`.
    std::vector<Range> captions;
    for (const Range& merge : sheet.merges())
        if (merge.bottom > merge.top && merge.left >= left && merge.left <= right
            && !sheet.text(merge.top, merge.left).trimmed().isEmpty())
            captions.push_back(merge);
    return captions;
}

double rowsHeight(const sheets::Worksheet& sheet, int from, int to)
{
    double height = 0;
    for (int r = from; r <= to; ++r)
        height += sheet.rowHeight(r);
    return height;
}

} // namespace

std::function<bool(int)> KeepUprightCaptionsWhole(const sheets::Worksheet& sheet, int left, int right)
{
    std::vector<Range> upright;
    for (const Range& caption : captionsDown(sheet, left, right))
        if (sheet.format(caption.top, caption.left).orientation == 90)
            upright.push_back(caption);
    // The captions are fixed when the function is made, but their heights are read at each call,
    // so later changes to row heights count while later merges do not.
    return [&sheet, upright](int row) {
        return std::any_of(upright.begin(), upright.end(), [&](const Range& caption) {
            // A page may end at the caption's last row, since that break cuts nothing.
            if (row < caption.top || row >= caption.bottom)
                return false;
            const double needed = UprightCaptionHeight(sheet, caption);
            // For a caption over four rows of 20 points that needs 40, a page may end after the
            // second row (40 and 40) but not after the first (20 and 60).
            return rowsHeight(sheet, caption.top, row) < needed || rowsHeight(sheet, row + 1, caption.bottom) < needed;
        });
    };
}

bool SplitCaptionsAtRowBreaks(sheets::Worksheet& sheet, int left, int right)
{
    const std::vector<int> breaks = sheet.pageSetup().rowBreaks;
    bool split = false;
    for (const Range& caption : captionsDown(sheet, left, right)) {
        int top = caption.top;
        // A break is the last row of its page, and the breaks must come in ascending order because
        // `top` only moves down. A caption over rows 3 to 10 with breaks at 5 and 8 becomes 3 to
        // 5, 6 to 8 and 9 to 10.
        for (const int b : breaks) {
            if (b < top || b >= caption.bottom)
                continue;
            // True only at the first cut; after it the original merge is gone.
            if (top == caption.top)
                sheet.unmerge(caption);
            static_cast<void>(sheet.copyTo(Range::cell(caption.top, caption.left), sheet, b + 1,
                caption.left)); // within the sheet
            // A part of a single cell needs no merge.
            if (b > top || caption.right > caption.left)
                sheet.merge(Range::spanning(top, caption.left, b, caption.right));
            top = b + 1;
            split = true;
        }
        // The rows after the last cut; a caption that was not cut keeps its original merge and
        // skips this.
        if (top > caption.top && (caption.bottom > top || caption.right > caption.left))
            sheet.merge(Range::spanning(top, caption.left, caption.bottom, caption.right));
    }
    return split;
}

bool SplitCaptionsAtBreaks(sheets::Worksheet& sheet, const Range& area, int turnFrom)
{
    const std::vector<int> breaks = sheet.pageSetup().columnBreaks;
    // Collected before any change, because the loop below alters the sheet's merges. Unlike
    // captionsDown, this also takes captions one row high.
    std::vector<Range> crossing;
    for (const Range& merge : sheet.merges())
        if (merge.top >= area.top && merge.bottom <= area.bottom && merge.left >= area.left)
            for (const int b : breaks)
                if (merge.left <= b && b < merge.right) {
                    crossing.push_back(merge);
                    // A caption crossed by several breaks is listed once, and all its cuts are
                    // made together below.
                    break;
                }
    for (const Range& merge : crossing) {
        sheet.unmerge(merge);
        const auto part = [&](int left, int right) {
            sheet.merge(Range::spanning(merge.top, left, merge.bottom, right));
            // The part is judged by its own columns, so a caption that read level at full width
            // may have a part that turns upright.
            if (merge.top >= turnFrom && sheet.format(merge.top, left).orientation == 0)
                TurnCaptionIfNarrow(sheet, merge.top, left, right);
        };
        // A caption over columns 2 to 9 with breaks at 4 and 7 becomes 2 to 4, 5 to 7 and 8 to 9;
        // here too the breaks must ascend.
        int left = merge.left;
        for (const int b : breaks) {
            if (b < left || b >= merge.right)
                continue;
            // The caption's whole first column is copied, so each of its rows brings its format to
            // the next part. This must come before that part is merged and checked for width,
            // which reads the copied text.
            static_cast<void>(sheet.copyTo({ merge.top, merge.left, merge.bottom, merge.left }, sheet, merge.top,
                b + 1)); // within the sheet
            part(left, b);
            left = b + 1;
        }
        part(left, merge.right);
    }
    return !crossing.empty();
}
