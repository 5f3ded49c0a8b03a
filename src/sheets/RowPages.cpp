#include "sheets/RowPages.h"

#include "sheets/PageLayout.h"
#include "sheets/Worksheet.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace Qt::StringLiterals;

namespace sheets {

namespace {

// The room of a page for `rows` once its heads fit: at the sheet's scale where the rows `above` the ones laid
// out (a title, the table's heads) take a page with the first two rows laid out (`first`), and a later page
// its repeated `titles` with them and with the block that ends the form (`closing`, its rows' height);
// otherwise at the largest scale down to `rows.readable` at which they do (the heads with two rows at that
// scale where none does; the closing block only where one does), the sheet set to print at it.
double HoldHeadsRoom(Worksheet& sheet, const RowPages& rows, double above, double titles, double first, double closing)
{
    PageSetup& page = sheet.pageSetup();
    // A sheet fitted to more than one page across would lay its columns out anew at another scale.
    if (rows.readable <= 0 || (page.fitToPage && page.fitWidth != 1))
        return rows.room;
    double points = 0;
    for (int c = 1; c <= rows.width; ++c)
        points += ColumnPoints(sheet.columnWidth(c));
    const double current = PrintScale(page, points);
    const int smallest = static_cast<int>(std::ceil(100 * rows.readable - 1e-9));
    const auto roomAt = [&](int scale) { return rows.room * current * 100 / scale; };
    double need = std::max(above, titles) + first;
    if (titles + closing > need && titles + closing <= roomAt(smallest))
        need = titles + closing;
    if (need <= rows.room)
        return rows.room;
    const int scale = std::max(smallest, static_cast<int>(std::floor(100 * current * rows.room / need + 1e-9)));
    if (scale >= static_cast<int>(std::floor(100 * current + 1e-9)))
        return rows.room;
    page.fitToPage = false;
    page.scale = scale;
    return roomAt(scale);
}

} // namespace

void BreakRowsDown(Worksheet& sheet, const RowPages& rows)
{
    if (rows.room <= 0 || rows.last < rows.first)
        return;
    PageSetup& page = sheet.pageSetup();
    // The pages are counted with the rows laid out and the repeated heads as tall as their texts print.
    // A text cut by its neighbour or its frame (a long name) wraps first.
    if (page.titleFirstRow > 0 && page.titleLastRow >= page.titleFirstRow) {
        WrapCutTexts(sheet, page.titleFirstRow, page.titleLastRow);
        FitRowsToTexts(sheet, page.titleFirstRow, page.titleLastRow);
    }
    // The rows above `first` on its page: from the sheet's last break above it. They fill the first page,
    // as tall as they print too.
    int pageTop = 1;
    for (const int b : page.rowBreaks)
        if (b < rows.first)
            pageTop = std::max(pageTop, b + 1);
    WrapCutTexts(sheet, pageTop, rows.last);
    FitRowsToTexts(sheet, pageTop, rows.last);
    const auto height = [&](int from, int to) {
        double sum = 0;
        for (int r = from; r <= to; ++r)
            sum += sheet.rowHeight(r);
        return sum;
    };
    const double titles = page.titleFirstRow > 0 && page.titleLastRow >= page.titleFirstRow
        ? height(page.titleFirstRow, page.titleLastRow)
        : 0;
    const auto carriedAt = [&](int row) { return rows.carried ? rows.carried(row) : CarriedRows {}; };
    // The top of a page beginning at `row`: the repeated titles and the rows it carries.
    const auto top = [&](int row) {
        double sum = titles;
        for (const int r : carriedAt(row).rows)
            sum += sheet.rowHeight(r);
        return sum;
    };
    if (rows.lineHeight > 0)
        for (int r = rows.first; r <= rows.last; ++r) {
            if (sheet.hasRowHeight(r))
                continue;
            // A wrapped text keeps the lines it needs; a row of larger text is left to the printing program.
            bool larger = false;
            for (int c = 1; c <= rows.width; ++c) {
                const CellFormat& format = sheet.format(r, c);
                larger = larger || format.fontSize > 0;
                if (format.wrap && !sheet.text(r, c).trimmed().isEmpty())
                    FitCaptions(sheet, Range::cell(r, c));
            }
            if (!sheet.hasRowHeight(r) && !larger)
                sheet.setRowHeight(r, rows.lineHeight);
        }

    // The block that ends the form (the last rows with the totals and the signatures), where one is given.
    int closing = rows.last + 1;
    for (int r = rows.first; rows.blockEnd && r <= rows.last && closing > rows.last; ++r)
        if (r < rows.last && rows.blockEnd(r) >= rows.last)
            closing = r;
    const double room = HoldHeadsRoom(sheet, rows, height(pageTop, rows.first - 1), titles,
        height(rows.first, std::min(rows.first + 1, rows.last)), height(closing, rows.last));

    // Where the pages begin, in the rows as they stand now; `headAlone`: the rows above `first` fill the
    // first page by themselves.
    std::vector<int> starts;
    // Where the parts laid out on the page begin (a row with the rows it keeps to, or a block), on the page
    // before it and on the first page.
    std::vector<int> parts;
    std::vector<int> partsBefore;
    // Where the rows laid out together begin (a row with the rows it keeps to), on the page before.
    std::vector<int> groups;
    std::vector<int> groupsBefore;
    std::vector<int> firstParts;
    // The last row of the parts of the first page.
    int firstEnd = 0;
    const double above = height(pageTop, rows.first - 1);
    // Rows above of a few lines (the form's title) never make a page of their own: what they head begins
    // under them, a block too long for the room left running on to the next page.
    const bool titleOnly = above <= room / 4;
    const auto layOut = [&](bool headAlone) {
        starts.clear();
        parts.clear();
        partsBefore.clear();
        groups.clear();
        groupsBefore.clear();
        firstParts.clear();
        firstEnd = 0;
        double used = above;
        // Nothing laid out on the page yet: a block is not sent on from a page it begins.
        bool fresh = above <= 0;
        int partEnd = 0;
        // The rows laid out on the page.
        int laid = 0;
        const auto breakBefore = [&](int row) {
            if (starts.empty()) {
                firstParts = parts;
                firstEnd = partEnd;
            }
            starts.push_back(row);
            used = top(row);
            laid = 0;
            fresh = true;
            partsBefore = std::move(parts);
            parts.clear();
            groupsBefore = std::move(groups);
            groups.clear();
        };
        if (headAlone)
            breakBefore(rows.first);
        for (int r = rows.first; r <= rows.last;) {
            // The row with the rows it keeps to, and the block any of them begins.
            int end = r;
            while (end < rows.last && rows.keepsWithNext && rows.keepsWithNext(end))
                ++end;
            int block = r;
            for (int k = r; rows.blockEnd && k <= end; ++k)
                block = std::max(block, std::min(rows.blockEnd(k), rows.last));
            // Nor from a page holding one row of its own: it would stand alone there.
            if (block > end && !fresh && laid != 1 && !(titleOnly && starts.empty() && parts.empty())) {
                const double whole = height(r, block);
                if (used + whole > room && top(r) + whole <= room)
                    breakBefore(r);
            }
            // Together longer than a page: the row goes alone.
            double need = height(r, end);
            if (top(r) + need > room) {
                end = r;
                need = sheet.rowHeight(r);
            }
            if (!fresh && used + need > room)
                breakBefore(r);
            if (r > partEnd || parts.empty())
                parts.push_back(r);
            groups.push_back(r);
            partEnd = std::max({ partEnd, end, block });
            used += need;
            laid += end - r + 1;
            fresh = false;
            r = end + 1;
        }
    };
    layOut(false);
    // The first page under rows of its own never holds one part of the rows laid out alone, a part ending
    // there: the part goes over, the first page keeping those rows. A part running on over the page is
    // begun there. Rows above ending with the table's heads are no page of their own: they keep the part.
    const bool headsAbove = titles > 0 && page.titleLastRow == rows.first - 1;
    if (above > 0 && !titleOnly && !headsAbove && !starts.empty() && starts.front() > rows.first
        && firstParts.size() == 1 && firstEnd < starts.front())
        layOut(true);
    // The last page never holds one part alone (a row, the signatures, the totals), nor rows showing no
    // figure on some page across: the last parts of the page before go over with it, where that page keeps
    // two (the first page: one, under its head) and they fit a page.
    if (!starts.empty()) {
        const size_t kept = starts.size() == 1 ? 1U : 2U;
        const auto takeOne = [&] {
            if (partsBefore.size() <= kept)
                return false;
            const int moved = partsBefore.back();
            if (top(moved) + height(moved, rows.last) > room)
                return false;
            starts.back() = moved;
            partsBefore.pop_back();
            return true;
        };
        // Where no whole part can go over (the page before holds one block, or one running on from the pages
        // before), its last rows laid out together do, the block's rows carried over them: a total with its
        // last row, not the signatures alone.
        const auto takeRows = [&] {
            if (groupsBefore.size() <= 2)
                return false;
            const int moved = groupsBefore.back();
            if (top(moved) + height(moved, rows.last) > room)
                return false;
            starts.back() = moved;
            return true;
        };
        if (parts.size() == 1 && !takeOne())
            static_cast<void>(takeRows()); // the last page may keep its one part where nothing can go over
        // Parts go over for a figure only where enough of them do.
        const int start = starts.back();
        bool taking = true;
        while (taking && rows.figured && !rows.figured(starts.back(), rows.last))
            taking = takeOne();
        if (!taking)
            starts.back() = start;
    }

    // The breaks, then the carried rows of every page inserted at once and copied from where their rows then
    // stand: a form of many pages does not move every row below each page's top once per page.
    for (const int start : starts)
        page.rowBreaks.push_back(start - 1);
    std::vector<CarriedRows> carried;
    std::vector<std::pair<int, int>> inserts;
    for (const int start : starts) {
        carried.push_back(carriedAt(start));
        if (!carried.back().rows.isEmpty())
            inserts.emplace_back(start, static_cast<int>(carried.back().rows.size()));
    }
    if (inserts.empty() || !sheet.insertRowList(inserts))
        return;
    // Where a row laid out stands now: below the rows inserted at or above it.
    std::sort(inserts.begin(), inserts.end());
    std::vector<int> insertedBefore(inserts.size() + 1, 0);
    for (size_t i = 0; i < inserts.size(); ++i)
        insertedBefore[i + 1] = insertedBefore[i] + inserts[i].second;
    const auto moved = [&](int row) {
        const auto after = std::upper_bound(inserts.begin(), inserts.end(), row,
            [](int r, const std::pair<int, int>& insert) { return r < insert.first; });
        return row + insertedBefore[static_cast<size_t>(after - inserts.begin())];
    };
    for (size_t p = 0; p < starts.size(); ++p) {
        const CarriedRows& rowsOf = carried[p];
        const int count = static_cast<int>(rowsOf.rows.size());
        // The page's own top, under the rows inserted above it.
        const int first = moved(starts[p]) - count;
        for (int i = 0; i < count; ++i) {
            const int source = moved(rowsOf.rows.at(i));
            const int target = first + i;
            if (!sheet.copyTo({ source, 1, source, rows.width }, sheet, target, 1))
                continue;
            if (sheet.hasRowHeight(source))
                sheet.setRowHeight(target, sheet.rowHeight(source));
            if (rowsOf.rows.at(i) != rowsOf.named)
                continue;
            const QString name = sheet.text(source, rowsOf.column);
            for (int c = 1; c <= rows.width; ++c)
                if (!sheet.value(target, c).isNull())
                    sheet.setValue(target, c, QVariant());
            sheet.setValue(target, rowsOf.column, name + u" (продолжение)"_s);
            // The longer name keeps the lines it needs.
            if (sheet.format(target, rowsOf.column).wrap)
                FitCaptions(sheet, Range::cell(target, rowsOf.column));
        }
    }
}

double PageRoom(const Worksheet& sheet, int width)
{
    double points = 0;
    for (int c = 1; c <= width; ++c)
        points += ColumnPoints(sheet.columnWidth(c));
    const PageSetup& page = sheet.pageSetup();
    return 0.97 * PrintableAreaOf(page).height / PrintScale(page, points);
}

void FewestPagesDown(Worksheet& sheet, int width, int first, int last, double readable, double lineHeight)
{
    PageSetup& page = sheet.pageSetup();
    // Pages across broken by the program at a fixed scale keep their breaks at a smaller one.
    if ((!page.columnBreaks.empty() && page.fitToPage) || (page.fitToPage && page.fitWidth != 1) || last < 1)
        return;
    double points = 0;
    for (int c = 1; c <= width; ++c)
        points += ColumnPoints(sheet.columnWidth(c));
    // The rows as tall as they print, as BreakRowsDown makes them.
    WrapCutTexts(sheet, 1, last);
    FitRowsToTexts(sheet, 1, last);
    double height = 0;
    for (int r = 1; r <= last; ++r)
        height += r >= first && lineHeight > 0 && !sheet.hasRowHeight(r) ? lineHeight : sheet.rowHeight(r);
    // The room PageRoom leaves at full size.
    const double tall = 0.97 * PrintableAreaOf(page).height;
    if (tall <= 0)
        return;
    const auto pagesAt = [&](double scale) { return std::ceil(height * scale / tall - 1e-9); };
    const int smallest = static_cast<int>(std::ceil(100 * readable - 1e-9));
    const int current = static_cast<int>(std::floor(100 * PrintScale(page, points) + 1e-9));
    if (current <= smallest || pagesAt(smallest / 100.0) >= pagesAt(current / 100.0))
        return;
    const double fewest = pagesAt(smallest / 100.0);
    for (int scale = current; scale >= smallest; --scale)
        if (pagesAt(scale / 100.0) <= fewest) {
            page.fitToPage = false;
            page.scale = scale;
            return;
        }
}

void BreakSectionsDown(Worksheet& sheet, const std::vector<TableSection>& sections, int first, int last, int width,
    double lineHeight, int column)
{
    if (sections.empty())
        return;
    // The part holding a row (its heading to its last row), or none.
    const auto sectionOf = [&](int row) -> const TableSection* {
        auto it = std::upper_bound(
            sections.begin(), sections.end(), row, [](int r, const TableSection& s) { return r < s.heading; });
        if (it == sections.begin())
            return nullptr;
        --it;
        return row <= it->last ? &*it : nullptr;
    };
    const TableSection& final = sections.back();
    const int closing = std::max(final.heads + 1, final.last - 1);
    RowPages rows;
    rows.first = first;
    rows.last = last;
    rows.width = width;
    rows.lineHeight = lineHeight;
    rows.keepsWithNext = [&](int row) {
        const TableSection* s = sectionOf(row);
        return s && (row == s->heading || row == s->heads || (row + 1 == s->last && row > s->heads));
    };
    rows.blockEnd = [&](int row) {
        if (row >= closing)
            return last;
        const TableSection* s = sectionOf(row);
        return s && row == s->heading ? s->last : row;
    };
    rows.carried = [&](int row) {
        const TableSection* s = sectionOf(row);
        if (!s || row <= s->heads)
            return CarriedRows {};
        return CarriedRows { { s->heading, s->heads }, s->heading, column };
    };
    // The wrapped rows' heights first: the room depends on the columns they may widen. A row the form gave
    // its height keeps it, as BreakRowsDown keeps it.
    for (int r = first; r <= last; ++r) {
        if (sheet.hasRowHeight(r))
            continue;
        for (int c = 1; c <= width; ++c)
            if (sheet.format(r, c).wrap && !sheet.text(r, c).trimmed().isEmpty())
                FitCaptions(sheet, Range::cell(r, c));
    }
    rows.room = PageRoom(sheet, width);
    BreakRowsDown(sheet, rows);
}

} // namespace sheets
