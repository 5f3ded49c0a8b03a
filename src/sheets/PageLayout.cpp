#include "sheets/PageLayout.h"

#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

using namespace Qt::StringLiterals;

namespace sheets {

// Where the writer puts a page header, and the height of its line, inches.
constexpr double HeaderMargin = 0.3;
constexpr double HeaderLine = 0.3;

double TopMargin(const PageSetup& page)
{
    const double own = page.marginTop < 0 ? 0.75 : page.marginTop;
    return page.header.isEmpty() ? own : std::max(own, HeaderMargin + HeaderLine);
}

void NameEveryPage(Worksheet& sheet, const QString& form, const QString& number, const QDate& date)
{
    QString header = form.simplified();
    if (!number.trimmed().isEmpty())
        header += u" № "_s + number.trimmed();
    if (date.isValid())
        header += u" от "_s + date.toString(u"dd.MM.yyyy"_s);
    sheet.pageSetup().header = header;
}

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
    const double top = TopMargin(page);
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

namespace {

// The parts of `word` a line may end after: a printing program breaks a word after each of its hyphens
// ("Какао-" ends one line, "порошок" begins the next), never before one that begins the word.
QList<QStringView> HyphenParts(QStringView word)
{
    QList<QStringView> parts;
    qsizetype start = 0;
    for (qsizetype i = 1; i + 1 < word.size(); ++i)
        if (word[i] == u'-' && word[i - 1] != u'-') {
            parts.append(word.mid(start, i + 1 - start));
            start = i + 1;
        }
    parts.append(word.mid(start));
    return parts;
}

// The lines `text` takes wrapped between words on lines of `holds` characters, each paragraph on lines of its
// own; a word may also end a line after a hyphen. A word (or a part of one after a hyphen) longer than a line
// begins a line of its own and breaks inside itself, over as many lines as its letters fill, a line holding
// only as many of them as its widest letters let it.
int WordLines(const QString& text, double holds)
{
    const double brokenHolds = std::max(1.0, std::floor(holds * 0.85));
    int lines = 0;
    for (const QString& paragraph : text.split(u'\n')) {
        ++lines;
        double used = 0;
        for (const QString& word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            bool first = true;
            for (const QStringView part : HyphenParts(word)) {
                const auto size = static_cast<double>(part.size());
                // A space before a word; none between the parts of one.
                const double gap = first && used > 0 ? 1 : 0;
                first = false;
                if (size > holds) {
                    const int pieces = static_cast<int>(std::ceil(size / brokenHolds));
                    lines += (used > 0 ? 1 : 0) + pieces - 1;
                    used = size - (pieces - 1) * brokenHolds;
                    continue;
                }
                const double needed = used + gap + size;
                lines += used > 0 && needed > holds ? 1 : 0;
                used = used > 0 && needed > holds ? size : needed;
            }
        }
    }
    return lines;
}

// The lines the text of the first cell of `area` (a cell or a merge) takes wrapped over the area's width; 0
// for a blank or turned text. `byWords`: the lines are also counted word by word, as a long word leaves the
// rest of a line empty and a text may need more lines than its letters fill; a word longer than a line
// breaks inside itself, over as many lines as its letters fill.
int LinesOf(const Worksheet& sheet, const Range& area, bool byWords)
{
    const QString text = sheet.text(area.top, area.left);
    const CellFormat& format = sheet.format(area.top, area.left);
    if (text.trimmed().isEmpty() || format.orientation != 0)
        return 0;
    qsizetype longestLine = 0;
    for (const QString& line : text.split(u'\n'))
        longestLine = std::max(longestLine, line.size());
    // Characters of the default font per character of this text.
    const double scale = sheet.shownWidth(area.top, area.left) / std::max<qsizetype>(longestLine, 1);
    double room = 0;
    for (int c = area.left; c <= area.right; ++c)
        room += sheet.columnWidth(c);
    // Words do not break where the width does: a line holds a little less than the room.
    int lines = 0;
    for (const QString& line : text.split(u'\n'))
        lines += std::max(1, static_cast<int>(std::ceil(line.size() * scale / (std::max(room, 1.0) * 0.85))));
    // What a line holds, in characters of the text, with the cell's margins left.
    if (byWords)
        lines = std::max(lines, WordLines(text, std::max(1.0, (room - 1) / std::max(scale, 0.01))));
    return lines;
}

// The height the rows of `area` need for `lines` lines of its first cell's text, points.
double HeightOfLines(const Worksheet& sheet, const Range& area, int lines)
{
    const CellFormat& format = sheet.format(area.top, area.left);
    const double size = format.fontSize > 0 ? format.fontSize : sheet.workbook().defaultFontSize();
    return lines * size * 1.3 + 2;
}

// Raises the last row of `area` (a cell or a merge) until the text of its first cell, wrapped over the
// area's width, fits (LinesOf); a turned text is left alone.
void RaiseToHold(Worksheet& sheet, const Range& area, bool byWords = false, bool severalLines = false)
{
    const int lines = LinesOf(sheet, area, byWords);
    // A text of one line is left to the height the form gave its row.
    if (lines == 0 || (severalLines && lines < 2))
        return;
    const double needed = HeightOfLines(sheet, area, lines);
    double height = 0;
    for (int row = area.top; row <= area.bottom; ++row)
        height += sheet.rowHeight(row);
    if (needed > height)
        sheet.setRowHeight(area.bottom, sheet.rowHeight(area.bottom) + needed - height);
}

} // namespace

int FirstPageSureColumn(const Worksheet& sheet)
{
    const PageSetup& page = sheet.pageSetup();
    int last = FirstPageLastColumn(sheet, 1, std::max(sheet.lastColumn(), 1));
    // Fitted to its width by the printing program, the page may end sooner than reckoned: that program
    // draws the columns up to a fourteenth wider than their characters make them.
    if (page.columnBreaks.empty() && page.fitToPage && page.fitWidth != 1) {
        double held = 0;
        for (int c = 1; c <= last; ++c)
            held += ColumnPoints(sheet.columnWidth(c));
        for (double drawn = held * 15.0 / 14.0; last > 1 && drawn > held; --last)
            drawn -= ColumnPoints(sheet.columnWidth(last)) * 15.0 / 14.0;
    }
    return last;
}

int BlockColumn(const Worksheet& sheet, int first, double characters)
{
    const PageSetup& page = sheet.pageSetup();
    const bool across = !page.columnBreaks.empty() || (page.fitToPage && page.fitWidth > 1);
    if (!across || page.titleFirstColumn <= 0 || page.titleLastColumn < first)
        return first;
    const int from = page.titleLastColumn + 1;
    const int last = FirstPageSureColumn(sheet);
    double room = 0;
    for (int c = from; c <= last; ++c)
        room += sheet.columnWidth(c);
    return room >= characters ? from : first;
}

void FitCaptions(Worksheet& sheet, const Range& area, double widestWord)
{
    for (int row = area.top; row <= area.bottom; ++row)
        for (int column = area.left; column <= area.right; ++column) {
            const QString text = sheet.text(row, column);
            // A copy: setting the wrap below may move the sheet's formats.
            const CellFormat format = sheet.format(row, column);
            if (text.trimmed().isEmpty() || format.orientation != 0)
                continue;
            const Range r = sheet.mergeAt(row, column).value_or(Range::cell(row, column));
            if (r.top != row || r.left != column)
                continue;
            // Characters of the default font per character of this text.
            qsizetype longestLine = 0;
            for (const QString& line : text.split(u'\n'))
                longestLine = std::max(longestLine, line.size());
            const double scale = sheet.shownWidth(row, column) / std::max<qsizetype>(longestLine, 1);
            qsizetype longestWord = 0;
            static const QRegularExpression spaces(u"\\s+"_s);
            for (const QString& word : text.split(spaces, Qt::SkipEmptyParts))
                longestWord = std::max(longestWord, word.size());
            double room = 0;
            for (int c = r.left; c <= r.right; ++c)
                room += sheet.columnWidth(c);
            // A word longer than a column is made for (a supplier's name run together) breaks inside itself
            // instead of widening its column off the page.
            const double word = longestWord * scale + 1;
            const double widened = std::min(word, std::max(room, widestWord));
            if (widened > room)
                sheet.setColumnWidth(r.right, sheet.columnWidth(r.right) + widened - room);
            sheet.setWrap(Range::cell(row, column), true);
            RaiseToHold(sheet, r, word > widened);
        }
}

void WrapToHold(Worksheet& sheet, const Range& area)
{
    sheet.setWrap(area, true);
    for (int row = area.top; row <= area.bottom; ++row)
        for (int column = area.left; column <= area.right; ++column) {
            const Range r = sheet.mergeAt(row, column).value_or(Range::cell(row, column));
            if (r.top == row && r.left == column)
                RaiseToHold(sheet, r, true);
        }
}

void NarrowToRoom(Worksheet& sheet, int first, int last, double room, const std::function<double(int)>& narrowest)
{
    const auto total = [&] {
        double points = 0;
        for (int c = first; c <= last; ++c)
            points += ColumnPoints(sheet.columnWidth(c));
        return points;
    };
    for (double points = total(); points > room;) {
        // The widest of the columns that may still narrow.
        int widest = 0;
        for (int c = first; c <= last; ++c)
            if (sheet.columnWidth(c) > narrowest(c)
                && (widest == 0 || sheet.columnWidth(c) > sheet.columnWidth(widest)))
                widest = c;
        if (widest == 0)
            break;
        sheet.setColumnWidth(widest, std::max(narrowest(widest), sheet.columnWidth(widest) - 1));
        points = total();
    }
}

void KeepColumnsWithinPage(Worksheet& sheet, int first, int last, double share)
{
    const PageSetup& page = sheet.pageSetup();
    // A page fitted to its width prints at full size where its columns let it, as the pages down may yet fix it.
    const double scale = page.fitToPage ? 1.0 : std::max(page.scale / 100.0, 0.1);
    NarrowToRoom(sheet, first, last, share * PrintableAreaOf(page).width / scale,
        [&](int column) { return std::min(sheet.columnWidth(column), WidestWordCharacters); });
}

void FitRowsToTexts(Worksheet& sheet, int first, int last)
{
    if (last <= 0)
        last = sheet.lastRow();
    struct Text {
        Range area;
        bool wrap;
    };
    std::vector<Text> texts;
    sheet.forEachCell([&](int row, int column, const Cell& cell) {
        if (row < first || row > last || cell.value.typeId() != QMetaType::QString)
            return;
        const CellFormat& format = sheet.workbook().style(cell.style);
        if (format.orientation != 0 || cell.value.toString().trimmed().isEmpty())
            return;
        const std::optional<Range> merge = sheet.mergeAt(row, column);
        if (merge && (merge->top != row || merge->left != column))
            return;
        if (format.wrap || (merge && !merge->single()))
            texts.push_back({ merge.value_or(Range::cell(row, column)), format.wrap });
    });
    for (const Text& t : texts) {
        if (!t.wrap) {
            double room = 0;
            for (int c = t.area.left; c <= t.area.right; ++c)
                room += sheet.columnWidth(c);
            if (sheet.shownWidth(t.area.top, t.area.left) <= room)
                continue;
            sheet.setWrap(Range::cell(t.area.top, t.area.left), true);
        }
        RaiseToHold(sheet, t.area, true, true);
    }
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

namespace {

// Puts the text of the first cell of `area` within the area, wrapped, merged over it when wider than a cell.
void WrapWithin(Worksheet& sheet, const Range& area)
{
    if (!area.single())
        sheet.merge(area);
    sheet.setWrap(Range::cell(area.top, area.left), true);
    RaiseToHold(sheet, area);
}

// Whether a text holds a letter or a digit: a text of none (a line of underscores to sign on) is no word.
bool HoldsWords(const QString& text)
{
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
}

bool Blank(const Worksheet& sheet, int row, int column)
{
    const Cell* cell = sheet.cell(row, column);
    return (!cell || cell->blank()) && !sheet.mergeAt(row, column);
}

} // namespace

void KeepTextsWithinPages(Worksheet& sheet)
{
    const PageSetup& page = sheet.pageSetup();
    const std::vector<int> breaks = page.columnBreaks;
    const bool across = !breaks.empty() || (page.fitToPage && page.fitWidth != 1);
    if (!across)
        return;
    // The repeated columns print again on every page after the first: their right edge is a page's edge.
    const int titleFirst
        = page.titleFirstColumn > 0 && page.titleLastColumn >= page.titleFirstColumn ? page.titleFirstColumn : 0;
    const int titleLast = titleFirst > 0 ? page.titleLastColumn : 0;
    std::vector<int> edges = breaks;
    if (titleLast > 0)
        edges.push_back(titleLast);
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    if (edges.empty())
        return;
    const auto isEdge = [&](int column) { return std::binary_search(edges.begin(), edges.end(), column); };

    // Merged texts first.
    const std::vector<Range> merges = sheet.merges();
    for (const Range& m : merges) {
        const Cell* first = sheet.cell(m.top, m.left);
        if (!first || first->blank())
            continue;
        if (titleLast > 0 && m.left >= titleFirst && m.left <= titleLast && m.right > titleLast) {
            // What begins in the repeated columns prints with them on every page: it stays within them.
            sheet.unmerge(m);
            WrapWithin(sheet, { m.top, m.left, m.bottom, titleLast });
            sheet.merge({ m.top, titleLast + 1, m.bottom, m.right });
            continue;
        }
        std::vector<int> cuts;
        for (const int b : breaks)
            if (m.left <= b && b < m.right)
                cuts.push_back(b);
        if (cuts.empty())
            continue;
        sheet.unmerge(m);
        int left = m.left;
        for (const int b : cuts) {
            static_cast<void>(
                sheet.copyTo({ m.top, m.left, m.bottom, m.left }, sheet, m.top, b + 1)); // within the sheet
            WrapWithin(sheet, { m.top, left, m.bottom, b });
            left = b + 1;
        }
        WrapWithin(sheet, { m.top, left, m.bottom, m.right });
    }
    // A merged caption within the repeated columns, wider than its merge, prints cut on every page: it
    // wraps there, its row raised to hold its lines.
    if (titleLast > 0)
        for (const Range& m : sheet.merges()) {
            const Cell* first = sheet.cell(m.top, m.left);
            if (!first || first->value.typeId() != QMetaType::QString || m.left < titleFirst || m.right > titleLast)
                continue;
            const CellFormat& format = sheet.format(m.top, m.left);
            double room = 0;
            for (int c = m.left; c <= m.right; ++c)
                room += sheet.columnWidth(c);
            if (format.orientation != 0 || (!format.wrap && sheet.shownWidth(m.top, m.left) <= room))
                continue;
            sheet.setWrap(Range::cell(m.top, m.left), true);
            RaiseToHold(sheet, m, true, true);
        }

    // Then the texts of single cells spilling over the cells beside them.
    if (sheet.streamedArea())
        return;
    struct Spill {
        int row, column;
    };
    std::vector<Spill> spills;
    sheet.forEachCell([&](int row, int column, const Cell& cell) {
        if (cell.value.typeId() != QMetaType::QString)
            return;
        const CellFormat& format = sheet.workbook().style(cell.style);
        if (format.wrap || format.orientation != 0)
            return;
        if (sheet.shownWidth(row, column) > sheet.columnWidth(column))
            spills.push_back({ row, column });
    });
    for (const Spill& s : spills) {
        if (sheet.mergeAt(s.row, s.column))
            continue;
        const HAlign align = sheet.format(s.row, s.column).horizontal;
        const double over = ColumnPoints(sheet.shownWidth(s.row, s.column)) - ColumnPoints(sheet.columnWidth(s.column));
        const bool both = align == HAlign::Center;
        // How far the text runs over the empty cells to one side; the column of the edge it crosses, or 0.
        const auto crossed = [&](int step, double length) {
            int c = s.column;
            while (length > 0) {
                const int next = c + step;
                if (next < 1 || next > MaxColumns || !Blank(sheet, s.row, next))
                    return 0;
                if (isEdge(step > 0 ? c : next))
                    return step > 0 ? c : next;
                length -= ColumnPoints(sheet.columnWidth(next));
                c = next;
            }
            return 0;
        };
        const int right = align == HAlign::Right ? 0 : crossed(1, both ? over / 2 : over);
        const int left = align == HAlign::Right || both ? crossed(-1, both ? over / 2 : over) : 0;
        if (right == 0 && left == 0)
            continue;
        int from = s.column;
        int to = s.column;
        // Within its page: the spill on the other side, where it stays on the page, is kept.
        if (right > 0)
            to = right;
        if (left > 0)
            from = left + 1;
        if (both && right == 0) {
            for (double length = over / 2; length > 0 && to < MaxColumns && Blank(sheet, s.row, to + 1) && !isEdge(to);)
                length -= ColumnPoints(sheet.columnWidth(++to));
        }
        if (both && left == 0) {
            for (double length = over / 2;
                 length > 0 && from > 1 && Blank(sheet, s.row, from - 1) && !isEdge(from - 1);)
                length -= ColumnPoints(sheet.columnWidth(--from));
        }
        if (from < s.column) {
            // The text moves to the first cell of its merge, its format with it.
            static_cast<void>(sheet.copyTo(Range::cell(s.row, s.column), sheet, s.row, from)); // within the sheet
            sheet.setValue(s.row, s.column, QVariant());
        }
        WrapWithin(sheet, { s.row, from, s.row, to });
    }
}

std::vector<Range> CutTexts(const Worksheet& sheet, int first, int last)
{
    if (last <= 0)
        last = sheet.lastRow();
    // A text running on past the table's last column would widen the printed page beyond the table.
    const int lastColumn = sheet.lastColumn();
    constexpr double PastTheTable = 2;
    std::vector<Range> cut;
    sheet.forEachCell([&](int row, int column, const Cell& cell) {
        if (row < first || row > last || cell.value.typeId() != QMetaType::QString)
            return;
        const CellFormat& format = sheet.workbook().style(cell.style);
        // A line to sign on is drawn as far as it runs; a word, however long, breaks inside itself.
        if (format.wrap || format.orientation != 0 || !HoldsWords(cell.value.toString()))
            return;
        const double shown = sheet.shownWidth(row, column);
        if (shown <= sheet.columnWidth(column) || sheet.mergeAt(row, column))
            return;
        // Whether the text, running on from `from` to the side of `step`, meets a frame or a cell that holds
        // something.
        const auto stopped = [&](int from, int step) {
            const int next = from + step;
            if (next < 1 || next > MaxColumns || sheet.edge(row, from, step > 0 ? Side::Right : Side::Left).present())
                return true;
            return !Blank(sheet, row, next);
        };
        // A text running to one side: the last column it runs on over before it is stopped, or none when it
        // ends over empty cells. A text is cut as much by a cell a few columns on as by the one beside it.
        const auto runsInto = [&](int step) -> std::optional<int> {
            double room = sheet.columnWidth(column);
            for (int c = column; room < shown; c += step) {
                if (stopped(c, step))
                    return c;
                // Past the table's last column; the measure counts every letter as wide as a digit, so a
                // text a character or two wider may still end within the table.
                if (step > 0 && c >= lastColumn)
                    return shown - room > PastTheTable ? std::optional(c) : std::nullopt;
                room += sheet.columnWidth(c + step);
            }
            return std::nullopt;
        };
        // The area it may take: its own cell, or, running to the right, the empty ones it runs on over before
        // it meets what stops it.
        if (format.horizontal == HAlign::Center) {
            // A centred text runs on over half its excess to each side: cut by what it meets there, a cell
            // or two on as much as beside it, it wraps within its own cell, where it stays centred.
            const auto halfInto = [&](int step) {
                const double half = (shown - sheet.columnWidth(column)) / 2;
                double room = 0;
                for (int c = column; room < half; c += step) {
                    if (stopped(c, step))
                        return true;
                    room += sheet.columnWidth(c + step);
                }
                return false;
            };
            if (halfInto(1) || halfInto(-1))
                cut.push_back(Range::cell(row, column));
        } else if (format.horizontal == HAlign::Right) {
            if (runsInto(-1))
                cut.push_back(Range::cell(row, column));
        } else if (const auto end = runsInto(1)) {
            cut.push_back({ row, column, row, *end });
        }
    });
    return cut;
}

void WrapCutTexts(Worksheet& sheet, int first, int last)
{
    for (const Range& area : CutTexts(sheet, first, last)) {
        // It wraps over the empty cells it ran on over, merged with its own (a name beside a number further
        // on keeps the width it had), or within its own cell.
        if (!area.single())
            static_cast<void>(sheet.merge(area)); // within the sheet: the columns were walked on it
        sheet.setWrap(Range::cell(area.top, area.left), true);
        RaiseToHold(sheet, area, true);
    }
}

std::vector<Range> RowsTooLow(const Worksheet& sheet)
{
    std::vector<Range> low;
    sheet.forEachCell([&](int row, int column, const Cell& cell) {
        if (cell.value.typeId() != QMetaType::QString || !sheet.workbook().style(cell.style).wrap)
            return;
        const std::optional<Range> merge = sheet.mergeAt(row, column);
        if (merge && (merge->top != row || merge->left != column))
            return;
        const Range area = merge.value_or(Range::cell(row, column));
        const int lines = LinesOf(sheet, area, true);
        if (lines < 2)
            return;
        double height = 0;
        for (int r = area.top; r <= area.bottom; ++r)
            height += sheet.rowHeight(r);
        if (height + 1e-6 < HeightOfLines(sheet, area, lines))
            low.push_back(area);
    });
    return low;
}

TurnedRoom TurnedTextRoom(
    const QString& text, double fontSize, double defaultFontSize, bool bold, double height, double tallest)
{
    const double base = defaultFontSize > 0 ? defaultFontSize : 10;
    const double size = fontSize > 0 ? fontSize : base;
    // Points a letter takes along the line: the default font's digit (7 pixels) at the text's size, with a
    // sixth to spare, as the printing program's font may set letters wider than digits.
    const double letter = 7 * 0.75 * size / base * (bold ? 1.1 : 1.0) * 7.0 / 6.0;
    // The cell's margins at both ends of a line, points.
    constexpr double Margins = 6;
    const QStringList paragraphs = text.split(u'\n');
    qsizetype longestWord = 0;
    for (const QString& paragraph : paragraphs)
        for (const QString& word : paragraph.split(u' ', Qt::SkipEmptyParts))
            longestWord = std::max(longestWord, word.size());
    TurnedRoom room;
    const double word = longestWord * letter + Margins;
    room.height = std::max(height, tallest > 0 ? std::min(word, tallest) : word);
    // The lines at that height, the words wrapped between them (a word longer than the tallest row broken).
    const int lines = WordLines(text, std::max(1.0, std::floor((room.height - Margins) / letter)));
    // The lines side by side across the column, with its margins; in characters of the default font.
    const double across = lines * size * 1.3 + 4;
    room.width = std::max(1.0, (across / 0.75 - 5) / 7);
    return room;
}

void FitTurnedCaptions(Worksheet& sheet, const Range& area, double tallest)
{
    const double defaultSize = sheet.workbook().defaultFontSize();
    for (int row = area.top; row <= area.bottom; ++row)
        for (int column = area.left; column <= area.right; ++column) {
            const QString text = sheet.text(row, column);
            // A copy: setting the wrap below may move the sheet's formats.
            const CellFormat format = sheet.format(row, column);
            if (text.trimmed().isEmpty() || format.orientation == 0)
                continue;
            const Range r = sheet.mergeAt(row, column).value_or(Range::cell(row, column));
            if (r.top != row || r.left != column)
                continue;
            double height = 0;
            for (int k = r.top; k <= r.bottom; ++k)
                height += sheet.rowHeight(k);
            const TurnedRoom room = TurnedTextRoom(text, format.fontSize, defaultSize, format.bold, height, tallest);
            if (room.height > height)
                sheet.setRowHeight(r.bottom, sheet.rowHeight(r.bottom) + room.height - height);
            double width = 0;
            for (int c = r.left; c <= r.right; ++c)
                width += sheet.columnWidth(c);
            if (room.width > width)
                sheet.setColumnWidth(r.right, sheet.columnWidth(r.right) + room.width - width);
            sheet.setWrap(Range::cell(row, column), true);
        }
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
    KeepTextsWithinPages(sheet);
    return across;
}

int BreakPagesAcross(Worksheet& sheet, int first, const std::vector<int>& ends, int titleFirst, int titleLast,
    int through, double readable, double down)
{
    PageSetup& page = sheet.pageSetup();
    page.columnBreaks.clear();
    const int last = ends.empty() ? first : ends.back();
    const double room = PrintableAreaOf(page).width;
    // A program printing the sheet may draw a column up to a fourteenth wider than its width in characters
    // (measuring them by the digits of its own font): the pages are counted with that much to spare.
    constexpr double DrawnSlack = 15.0 / 14.0;
    const auto points = [&](int from, int to) {
        double width = 0;
        for (int c = from; c <= to; ++c)
            width += ColumnPoints(sheet.columnWidth(c));
        return width;
    };
    if (room <= 0 || points(first, last) * readable <= room)
        return LayOutPagesAcross(sheet, first, last, 0, 0, readable);
    const double titles = titleFirst > 0 ? points(titleFirst, titleLast) * DrawnSlack : 0;
    // The last columns of every page but the last at `scale`.
    const auto breaksAt = [&](double scale) {
        std::vector<int> breaks;
        const double wide = room / scale;
        double used = 0;
        bool empty = true;
        int from = first;
        for (const int end : ends) {
            const double group = points(from, end) * DrawnSlack;
            const bool held = breaks.empty() && from <= through;
            if (!empty && !held && used + group > wide) {
                breaks.push_back(from - 1);
                used = titles;
            }
            used += group;
            empty = false;
            from = end + 1;
        }
        return breaks;
    };
    const int smallest = static_cast<int>(std::ceil(100 * readable - 1e-9));
    const double head = through >= first ? points(first, through) : 0;
    const auto holding
        = [&](double slack) { return head > 0 ? static_cast<int>(std::floor(100 * room / head / slack)) : 100; };
    // The head with room to spare; at the readable scale when only its own width fits there.
    int largest = holding(DrawnSlack);
    if (largest < smallest && holding(1) >= smallest)
        largest = smallest;
    largest = std::clamp(largest, 10, 100);
    // Below the readable scale only as far as the first page's columns need.
    const int lowest = std::min(smallest, largest);
    // The pages at a scale: across, times down when the rows' height is given.
    const double tall = PrintableAreaOf(page).height;
    const auto pagesAt = [&](int s) {
        const double across = static_cast<double>(breaksAt(s / 100.0).size() + 1);
        if (down <= 0 || tall <= 0)
            return across;
        return across * std::max(1.0, std::ceil(down * s / 100.0 / tall - 1e-9));
    };
    const double fewest = pagesAt(lowest);
    int scale = lowest;
    for (int s = largest; s > lowest; --s)
        if (pagesAt(s) <= fewest) {
            scale = s;
            break;
        }
    page.fitToPage = false;
    page.scale = scale;
    page.columnBreaks = breaksAt(scale / 100.0);
    page.titleFirstColumn = page.columnBreaks.empty() ? 0 : titleFirst;
    page.titleLastColumn = page.columnBreaks.empty() ? 0 : titleLast;
    KeepTextsWithinPages(sheet);
    return static_cast<int>(page.columnBreaks.size()) + 1;
}

namespace {

// A program printing the sheet may draw a column up to a fourteenth wider than its width in characters
// (measuring them by the digits of its own font).
constexpr double ColumnsDrawnSlack = 15.0 / 14.0;

double PointsOf(const Worksheet& sheet, int from, int to)
{
    double width = 0;
    for (int c = from; c <= to; ++c)
        width += ColumnPoints(sheet.columnWidth(c));
    return width;
}

} // namespace

double ColumnRoomToSpare(const Worksheet& sheet, int column)
{
    const PageSetup& page = sheet.pageSetup();
    const double room = PrintableAreaOf(page).width;
    if (room <= 0)
        return 0;
    const int last = std::max(sheet.lastColumn(), column);
    const bool titled = page.titleFirstColumn > 0 && page.titleLastColumn >= page.titleFirstColumn;
    const bool inTitles = titled && column >= page.titleFirstColumn && column <= page.titleLastColumn;
    const double titles = titled ? PointsOf(sheet, page.titleFirstColumn, page.titleLastColumn) : 0;
    double spare = 0;
    if (!page.columnBreaks.empty()) {
        // Every page across that prints the column must still hold its columns at the page's scale.
        const double wide = room / PrintScale(page, 0) / ColumnsDrawnSlack;
        spare = std::numeric_limits<double>::max();
        int from = 1;
        std::vector<int> ends = page.columnBreaks;
        ends.push_back(std::max(last, ends.back() + 1));
        for (size_t k = 0; k < ends.size(); ++k) {
            const int end = ends[k];
            const bool later = k > 0;
            if ((column >= from && column <= end) || (inTitles && later))
                spare = std::min(spare, wide - PointsOf(sheet, from, end) - (later && titled ? titles : 0));
            from = end + 1;
        }
    } else if (page.fitToPage) {
        // Fitted to its pages across: widening the column must not make the fit print smaller.
        const int across = page.fitWidth;
        if (across <= 0)
            return 0;
        const double width = PointsOf(sheet, 1, last) + (across - 1) * titles;
        spare = (across * room - width) / (inTitles ? across : 1);
    } else {
        // At its own scale on one page across: the page must still hold every column.
        const double width = PointsOf(sheet, 1, last);
        const double wide = room / PrintScale(page, width);
        spare = width <= wide ? wide - width : 0;
    }
    // A hundredth less, as the file keeps a width to its hundredths.
    return std::max(0.0, std::floor(spare / (7 * 0.75) * 100) / 100 - 0.01);
}

double SheetPrintScale(const Worksheet& sheet)
{
    const PageSetup& page = sheet.pageSetup();
    if (!page.fitToPage)
        return PrintScale(page, 0);
    const PrintableArea area = PrintableAreaOf(page);
    double scale = 1;
    const bool titled = page.titleFirstColumn > 0 && page.titleLastColumn >= page.titleFirstColumn;
    if (page.fitWidth > 0 && area.width > 0) {
        double width = 0;
        double titles = 0;
        for (int c = 1; c <= std::max(sheet.lastColumn(), 1); ++c) {
            const double w = ColumnPoints(sheet.columnWidth(c));
            width += w;
            if (titled && c >= page.titleFirstColumn && c <= page.titleLastColumn)
                titles += w;
        }
        // The repeated columns print on every page across.
        scale = std::min(scale, page.fitWidth * area.width / (width + (page.fitWidth - 1) * titles));
    }
    if (page.fitHeight > 0 && area.height > 0) {
        double height = 0;
        for (int r = 1; r <= sheet.lastRow(); ++r)
            height += sheet.rowHeight(r);
        if (height > 0)
            scale = std::min(scale, page.fitHeight * area.height / height);
    }
    return scale;
}

int FirstPageLastColumn(const Worksheet& sheet, int first, int last)
{
    const PageSetup& page = sheet.pageSetup();
    const double room = PrintableAreaOf(page).width;
    if (!page.columnBreaks.empty())
        return std::clamp(page.columnBreaks.front(), first, last);
    if (room <= 0 || (page.fitToPage && page.fitWidth <= 1))
        return last;
    double scale = PrintScale(page, 0);
    if (page.fitToPage) {
        double width = 0;
        double titles = 0;
        for (int c = first; c <= last; ++c) {
            const double w = ColumnPoints(sheet.columnWidth(c));
            width += w;
            if (page.titleFirstColumn > 0 && c >= page.titleFirstColumn && c <= page.titleLastColumn)
                titles += w;
        }
        // The repeated columns print on every page, so the scale fitting them all is at most this one.
        scale = std::min(1.0, page.fitWidth * room / (width + (page.fitWidth - 1) * titles));
    }
    double taken = 0;
    for (int c = first; c <= last; ++c) {
        taken += ColumnPoints(sheet.columnWidth(c));
        if (taken * scale > room)
            return std::max(first, c - 1);
    }
    return last;
}

} // namespace sheets
