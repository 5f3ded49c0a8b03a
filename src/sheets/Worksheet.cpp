/*
 * Keeps one sheet of a workbook: rows of sparsely held cells, their formats, formulas, merged
 * areas, sizes and page setup. A cell carries only a style number, and the workbook turns numbers
 * into formats and computes formulas, so most reads and edits pass through it. Edits create cells
 * on demand through editCell, while reads use cell and take a missing one as blank with style 0.
 * Inserting or deleting rows and columns must carry along the cells, the index of formula cells,
 * the merges, the print titles and page breaks, and last the formulas of each sheet in the book.
 * Merges live in one list with two line indexes, by row and by column, built when first searched.
 */
#include "sheets/Worksheet.h"

#include "sheets/NumberText.h"
#include "sheets/Workbook.h"

#include <QDateTime>
#include <QDebug>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

using namespace Qt::StringLiterals;

namespace sheets {

namespace {

// Gives the side by which the neighbouring cell touches this one. Diagonals touch no neighbour and
// come back unchanged.
Side opposite(Side side)
{
    switch (side) {
    case Side::Left:
        return Side::Right;
    case Side::Right:
        return Side::Left;
    case Side::Top:
        return Side::Bottom;
    case Side::Bottom:
        return Side::Top;
    default:
        return side;
    }
}

// The neighbour across a side, or false when it lies outside the sheet.
bool neighbour(int row, int column, Side side, int* nRow, int* nColumn)
{
    *nRow = row;
    *nColumn = column;
    switch (side) {
    case Side::Left:
        --*nColumn;
        break;
    case Side::Right:
        ++*nColumn;
        break;
    case Side::Top:
        --*nRow;
        break;
    case Side::Bottom:
        ++*nRow;
        break;
    default:
        return false;
    }
    // The outputs are written even when the answer is false, so a caller must test the result
    // before using them.
    return validCell(*nRow, *nColumn);
}

// A number as the Russian spreadsheet reads a typed text: sign, digits, an optional decimal comma part
// and exponent.
std::optional<double> typedNumber(const QString& text)
{
    // Takes "1,5", ",5", "5," and "-2e3". "1.5", "1 000" and a lone sign do not match and so stay
    // text.
    static const QRegularExpression number(u"^[+-]?(\\d+(,\\d*)?|,\\d+)([eE][+-]?\\d+)?$"_s);
    if (!number.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double v = QString(text).replace(u',', u'.').toDouble(&ok);
    // A text can fit the pattern and still be too large for a double, as "1e999" is; it is then no
    // number.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// One change of format over many cells: each distinct format is changed and looked up once.
template <typename Change> class FormatChange {
public:
    FormatChange(Workbook& book, Change change)
        : m_book(book)
        , m_change(std::move(change))
    {
    }

    // Returns the number of the changed format for a given style number. The change runs once per
    // distinct style, so it must depend on the format alone and not on the cell. A thousand cells
    // of styles 0 and 4 cost two calls of the change and a table of five entries.
    int operator()(int style)
    {
        // Style numbers index the table directly, so it grows to the highest one met, with the
        // gaps marked as not yet worked out.
        if (static_cast<size_t>(style) >= m_done.size())
            m_done.resize(static_cast<size_t>(style) + 1, -1);
        if (m_done[static_cast<size_t>(style)] < 0) {
            // Works on a copy: the interned format is shared by every cell with this number, and
            // the others must keep it.
            CellFormat f = m_book.style(style);
            m_change(f);
            m_done[static_cast<size_t>(style)] = m_book.intern(f);
        }
        return m_done[static_cast<size_t>(style)];
    }

private:
    // Referred to, not copied: the book must outlive this object.
    Workbook& m_book;
    Change m_change;
    std::vector<int> m_done; // by format: the changed one, -1 until needed
};

// Draws one side of a cell; a line shared by two cells is kept once, so the neighbour's facing side
// is cleared.
template <typename Set, typename Clear>
void setSide(Worksheet& sheet, int row, int column, Side side, FormatChange<Set>& set, FormatChange<Clear>& clear)
{
    // The row and column must lie on the sheet, since the cell is used without a test. Setting an
    // empty border removes the line whichever of the two cells holds it, as the facing side is
    // cleared as well.
    Cell* c = sheet.editCell(row, column);
    c->style = set(c->style);
    int nRow = 0, nColumn = 0;
    if (!neighbour(row, column, side, &nRow, &nColumn))
        return;
    // Looked up through the const reader so that a neighbour not held yet is not created just to
    // find that it has no line.
    const Cell* other = sheet.cell(nRow, nColumn);
    if (other && sheet.workbook().style(other->style).border(opposite(side)).present()) {
        Cell* o = sheet.editCell(nRow, nColumn);
        o->style = clear(o->style);
    }
}

// Shared by both text forms of setFormula. The cell's position goes to the parser along with the
// text. The cell is touched only after a successful parse, so a bad text leaves the old contents
// in place and is logged.
bool readFormula(Worksheet& sheet, int row, int column, const QString& text, FormulaNotation notation)
{
    QString error;
    auto parsed = Formula::parse(text, notation, row, column, &error);
    if (!parsed || !sheet.setFormula(row, column, std::move(*parsed))) {
        qWarning().noquote() << "Formula" << text << "in" << sheet.name() << a1(row, column) << "not taken:" << error;
        return false;
    }
    return true;
}

} // namespace

Worksheet::Worksheet(Workbook& book, const QString& name)
    : m_book(book)
    , m_name(name)
{
}

// Reads without creating anything: null stands for a cell that is not held, which callers treat as
// blank with style 0. The pointer leads into the row's storage and must not be kept across a call
// that shifts cells.
const Cell* Worksheet::cell(int row, int column) const
{
    // The rows are held only as far down as something was set, so the row is checked against their
    // number. Values below 1 must be stopped here, as they would wrap round when turned into an
    // unsigned index.
    if (row < 1 || column < 1 || row > static_cast<int>(m_rows.size()))
        return nullptr;
    return m_rows[static_cast<size_t>(row - 1)].cells.find(static_cast<size_t>(column - 1));
}

// Counts the cell slots taken up in both kinds of storage, blank ones among them, so it can differ
// from the length of the row.
size_t RowCells::held() const
{
    size_t held = m_dense.size();
    for (const std::vector<Cell>& block : m_blocks)
        held += block.size();
    return held;
}

// Opens a gap of count cells before index at, or closes one when count is negative. With 10 cells,
// at 3 and count -2, cells 3 and 4 go, cell 5 becomes 3 and the length becomes 8. A change past
// the end has nothing to move.
void RowCells::shift(size_t at, long long count)
{
    if (at >= m_size || count == 0)
        return;
    // Capped at the cells that exist from the change on, so the new length below cannot drop under
    // at.
    const size_t gone = count < 0 ? std::min(m_size - at, static_cast<size_t>(-count)) : 0;
    // The cells that hold anything move to their new places; blank ones are not made again.
    RowCells moved;
    forEach([&](size_t index, Cell& cell) {
        if (cell.blank() && cell.style == 0)
            return;
        if (index < at)
            moved.make(index) = std::move(cell);
        else if (count > 0)
            moved.make(index + static_cast<size_t>(count)) = std::move(cell);
        else if (index >= at + gone)
            moved.make(index - gone) = std::move(cell);
    });
    // The length comes from the old one and not from the last cell moved, since blank cells at the
    // end were passed over above.
    moved.extend(count > 0 ? m_size + static_cast<size_t>(count) : m_size - gone);
    *this = std::move(moved);
}

// Unlike editCell it creates nothing, so a cell that is not held comes back as null.
Cell* Worksheet::storedCell(int row, int column)
{
    return const_cast<Cell*>(std::as_const(*this).cell(row, column)); // this sheet's own cell
}

// Returns the cell for writing and creates it, with its row, when needed; null only means a
// position off the sheet. Merely asking makes the sheet hold more, so code that only looks should
// use cell.
Cell* Worksheet::editCell(int row, int column)
{
    if (!validCell(row, column))
        return nullptr;
    if (row > static_cast<int>(m_rows.size()))
        m_rows.resize(static_cast<size_t>(row));
    return &m_rows[static_cast<size_t>(row - 1)].cells.make(static_cast<size_t>(column - 1));
}

QVariant Worksheet::value(int row, int column) const
{
    const Cell* c = cell(row, column);
    if (!c)
        return {};
    // A formula cell has no stored value of its own, as setFormula clears it; the workbook
    // supplies the result, and no result reads as empty.
    if (c->formula)
        return m_book.computed(*this, row, column).value_or(QVariant());
    return c->value;
}

// Stores a value as if typed into the cell: texts may become numbers, dates may bring a format,
// and the rest becomes a number, a truth value or text. The cell's formula is dropped first. False
// is returned only for a position off the sheet.
bool Worksheet::setValue(int row, int column, const QVariant& value)
{
    Cell* c = editCell(row, column);
    if (!c)
        return false;
    // The index entry goes together with the formula, so that m_formulaCells keeps to cells that
    // have one.
    if (c->formula) {
        c->formula.reset();
        m_formulaCells.erase({ row, column });
    }
    QVariant stored;
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        break;
    case QMetaType::QString: {
        const QString text = value.toString();
        // An empty text clears the value but leaves the cell and its format.
        if (text.isEmpty())
            break;
        // A leading apostrophe forces text and is not kept: "'007" is stored as the text "007" and
        // not as 7.
        if (text.startsWith(u'\'')) {
            stored = text.mid(1);
            break;
        }
        // In a cell of the text format a typed "12" stays text; in the others it becomes the
        // number 12.
        if (m_book.style(c->style).numberFormat != u"@"_s) {
            if (const auto number = typedNumber(text)) {
                stored = *number;
                break;
            }
        }
        stored = text;
        break;
    }
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        stored = value;
        // A date gets a format only where the cell has none, so a format chosen earlier survives
        // new values.
        if (m_book.style(c->style).numberFormat.isEmpty()) {
            CellFormat f = m_book.style(c->style);
            f.numberFormat = value.typeId() == QMetaType::QDate ? u"dd.mm.yyyy"_s : u"dd.mm.yyyy hh:mm"_s;
            c->style = m_book.intern(f);
        }
        break;
    case QMetaType::Bool:
        stored = value.toBool();
        break;
    // Numbers of each remaining type become doubles, so integers are stored as doubles too. What
    // does not convert is kept as its text.
    default: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        stored = ok ? QVariant(v) : QVariant(value.toString());
        break;
    }
    }
    c->value = stored;
    return true;
}

QString Worksheet::text(int row, int column) const
{
    return displayText(value(row, column), format(row, column).numberFormat);
}

bool Worksheet::setFormulaLocal(int row, int column, const QString& text)
{
    return readFormula(*this, row, column, text, FormulaNotation::LocalR1C1);
}

bool Worksheet::setFormula(int row, int column, const QString& text)
{
    return readFormula(*this, row, column, text, FormulaNotation::EnglishA1);
}

// The old value is cleared so that value has just one source, the computed result. The index is a
// set, so replacing a formula does not enter the cell twice.
bool Worksheet::setFormula(int row, int column, Formula formula)
{
    Cell* c = editCell(row, column);
    if (!c)
        return false;
    c->formula = std::move(formula);
    c->value = QVariant();
    m_formulaCells.insert({ row, column });
    return true;
}

// English notation, or an empty string where the cell has no formula.
QString Worksheet::formula(int row, int column) const
{
    const Cell* c = cell(row, column);
    return c && c->formula ? c->formula->english() : QString();
}

// A cell that is not held has style 0, so asking for a format never creates one.
const CellFormat& Worksheet::format(int row, int column) const
{
    const Cell* c = cell(row, column);
    return m_book.style(c ? c->style : 0);
}

void Worksheet::setFormat(int row, int column, const CellFormat& format)
{
    if (Cell* c = editCell(row, column))
        c->style = m_book.intern(format);
}

// Applies one change to the format of each cell of the range and creates those not held yet, so a
// large range takes storage for all its cells. The change is called once per distinct format, not
// per cell, and must not count its calls. An invalid range is ignored.
void Worksheet::changeFormat(const Range& range, const std::function<void(CellFormat&)>& change)
{
    if (!range.valid())
        return;
    // One cell needs no table of changed formats, whose size follows the style numbers.
    if (range.single()) {
        Cell* c = editCell(range.top, range.left);
        CellFormat f = m_book.style(c->style);
        change(f);
        c->style = m_book.intern(f);
        return;
    }
    // Cells sharing a format share its changed form: one look-up per distinct format.
    FormatChange changed(m_book, std::cref(change));
    for (int r = range.top; r <= range.bottom; ++r) {
        for (int col = range.left; col <= range.right; ++col) {
            Cell* c = editCell(r, col);
            c->style = changed(c->style);
        }
    }
}

void Worksheet::setNumberFormat(const Range& range, const QString& numberFormat)
{
    // General is kept as an empty format in whatever case it is written; setValue relies on this
    // when it decides whether a date still needs a format.
    const QString stored = numberFormat.compare(u"General"_s, Qt::CaseInsensitive) == 0 ? QString() : numberFormat;
    changeFormat(range, [&](CellFormat& f) { f.numberFormat = stored; });
}

void Worksheet::setHorizontalAlignment(const Range& range, HAlign alignment)
{
    changeFormat(range, [&](CellFormat& f) { f.horizontal = alignment; });
}

void Worksheet::setVerticalAlignment(const Range& range, VAlign alignment)
{
    changeFormat(range, [&](CellFormat& f) { f.vertical = alignment; });
}

void Worksheet::setOrientation(const Range& range, int degrees)
{
    changeFormat(range, [&](CellFormat& f) { f.orientation = degrees; });
}

void Worksheet::setWrap(const Range& range, bool wrap)
{
    changeFormat(range, [&](CellFormat& f) { f.wrap = wrap; });
}

void Worksheet::setFontName(const Range& range, const QString& name)
{
    changeFormat(range, [&](CellFormat& f) { f.fontName = name; });
}

void Worksheet::setFontSize(const Range& range, double size)
{
    changeFormat(range, [&](CellFormat& f) { f.fontSize = size; });
}

void Worksheet::setBold(const Range& range, bool bold)
{
    changeFormat(range, [&](CellFormat& f) { f.bold = bold; });
}

void Worksheet::setItalic(const Range& range, bool italic)
{
    changeFormat(range, [&](CellFormat& f) { f.italic = italic; });
}

// The index picks the line: 5 and 6 the diagonals, 7 to 10 the left, top, bottom and right edges,
// 11 the vertical and 12 the horizontal lines inside the range. Other numbers are refused.
bool Worksheet::setBorder(const Range& range, int index, const Border& border)
{
    if (!range.valid() || index < 5 || index > 12)
        return false;
    // A diagonal belongs to one cell alone, so no neighbour has to be cleared and a plain format
    // change is enough.
    if (index <= 6) {
        const Side side = index == 5 ? Side::DiagonalDown : Side::DiagonalUp;
        changeFormat(range, [&](CellFormat& f) { f.border(side) = border; });
        return true;
    }
    // The edges, then the inside lines, which are right and bottom sides of the cells before them.
    const Side side = index == 7    ? Side::Left
        : index == 8                ? Side::Top
        : index == 9 || index == 12 ? Side::Bottom
                                    : Side::Right;
    // Both tables serve the whole loop, so each distinct format is worked out once for the side
    // drawn and once for the facing side.
    FormatChange set(m_book, [&](CellFormat& f) { f.border(side) = border; });
    FormatChange clear(m_book, [&](CellFormat& f) { f.border(opposite(side)) = Border {}; });
    // These bounds pick the cells whose side is drawn. For rows 2 to 4 and columns 2 to 4, index
    // 10 gives column 4 of each row, and index 12 gives rows 2 and 3, whose bottoms are the inside
    // lines. A range of one row has no such line: bottom falls below top, the loop does not run,
    // and the result is still true.
    const int top = index == 9 ? range.bottom : range.top;
    const int bottom = index == 8 ? range.top : (index == 12 ? range.bottom - 1 : range.bottom);
    const int left = index == 10 ? range.right : range.left;
    const int right = index == 7 ? range.left : (index == 11 ? range.right - 1 : range.right);
    for (int r = top; r <= bottom; ++r)
        for (int col = left; col <= right; ++col)
            setSide(*this, r, col, side, set, clear);
    return true;
}

// Finds the line whichever of the two cells holds it, the counterpart of setSide, which keeps it
// in one. The cell's own side wins when both have one, and at the rim of the sheet there is only
// its own.
Border Worksheet::edge(int row, int column, Side side) const
{
    const Border own = format(row, column).border(side);
    if (own.present())
        return own;
    int nRow = 0, nColumn = 0;
    if (!neighbour(row, column, side, &nRow, &nColumn))
        return own;
    return format(nRow, nColumn).border(opposite(side));
}

// A negative height means that none was set, so a height of 0 is a real one and is returned as
// such.
double Worksheet::rowHeight(int row) const
{
    if (row >= 1 && row <= static_cast<int>(m_rows.size()) && m_rows[static_cast<size_t>(row - 1)].height >= 0)
        return m_rows[static_cast<size_t>(row - 1)].height;
    return DefaultRowHeight;
}

bool Worksheet::hasRowHeight(int row) const
{
    return row >= 1 && row <= static_cast<int>(m_rows.size()) && m_rows[static_cast<size_t>(row - 1)].height >= 0;
}

// Heights outside 0 to 409 points, and rows off the sheet, are ignored without a word to the
// caller.
void Worksheet::setRowHeight(int row, double points)
{
    if (row < 1 || row > MaxRows || points < 0 || points > 409)
        return;
    if (row > static_cast<int>(m_rows.size()))
        m_rows.resize(static_cast<size_t>(row));
    m_rows[static_cast<size_t>(row - 1)].height = points;
}

double Worksheet::columnWidth(int column) const
{
    if (hasColumnWidth(column))
        return m_widths[static_cast<size_t>(column - 1)];
    return DefaultColumnWidth;
}

bool Worksheet::hasColumnWidth(int column) const
{
    return column >= 1 && column <= static_cast<int>(m_widths.size()) && m_widths[static_cast<size_t>(column - 1)] >= 0;
}

void Worksheet::setColumnWidth(int column, double characters)
{
    // A width over 255 is ignored, not cut down, so callers that work out widths cap them first.
    if (column < 1 || column > MaxColumns || characters < 0 || characters > 255)
        return;
    // Columns passed over are marked as unset: giving column 5 a width first leaves columns 1 to 4
    // at -1, and they go on reading as the default width.
    if (column > static_cast<int>(m_widths.size()))
        m_widths.resize(static_cast<size_t>(column), -1);
    m_widths[static_cast<size_t>(column - 1)] = characters;
}

// Files the merge under each row, or each column, that it covers, so a search looks only at the
// lines it needs. A merge over more lines than the limit goes to one separate list instead, which
// keeps a very long merge from filling the index.
void Worksheet::MergeIndex::add(const Range& m)
{
    const int first = byRows ? m.top : m.left;
    const int last = byRows ? m.bottom : m.right;
    if (last - first + 1 > kIndexedMergeLines) {
        longMerges.push_back(m);
        return;
    }
    for (int line = first; line <= last; ++line)
        byLine[line].push_back(m);
}

// Must split long from short merges by the same test as add, or it would look for the merge where
// it was never filed. A line keeps its list even when that becomes empty.
void Worksheet::MergeIndex::remove(const Range& m)
{
    const auto drop = [&](std::vector<Range>& merges) {
        const auto it = std::find(merges.begin(), merges.end(), m);
        if (it != merges.end())
            merges.erase(it);
    };
    const int first = byRows ? m.top : m.left;
    const int last = byRows ? m.bottom : m.right;
    if (last - first + 1 > kIndexedMergeLines) {
        drop(longMerges);
        return;
    }
    for (int line = first; line <= last; ++line)
        if (const auto at = byLine.find(line); at != byLine.end())
            drop(at->second);
}

// Appends the merges that meet the area. One that covers several of the searched lines is appended
// several times, and mergesIntersecting sorts that out.
void Worksheet::MergeIndex::find(const Range& area, std::vector<Range>& found) const
{
    // A shared line settles only one direction, so each candidate is still tested against the
    // whole area.
    const auto take = [&](const Range& m) {
        if (m.intersects(area))
            found.push_back(m);
    };
    for (const Range& m : longMerges)
        take(m);
    const int first = byRows ? area.top : area.left;
    const int last = byRows ? area.bottom : area.right;
    // Walks whichever is shorter, the lines of the area or the lines in the index. For an area of
    // a million rows and three indexed rows, three lists are visited and not a million look-ups
    // made.
    if (static_cast<std::size_t>(last - first + 1) <= byLine.size()) {
        for (int line = first; line <= last; ++line)
            if (const auto at = byLine.find(line); at != byLine.end())
                for (const Range& m : at->second)
                    take(m);
    } else {
        for (const auto& [line, merges] : byLine)
            if (line >= first && line <= last)
                for (const Range& m : merges)
                    take(m);
    }
}

// Returns each merge that meets the area once. Though const, it may rebuild an index, so even a
// plain look-up can write to the sheet's shared state.
std::vector<Range> Worksheet::mergesIntersecting(const Range& area) const
{
    // Searches along the shorter direction: an area of 1000 rows and one column is a single line
    // in the index by column.
    MergeIndex& index = area.rowCount() > area.columnCount() ? m_mergesByColumn : m_mergesByRow;
    // An index is filled from m_merges only when it is asked for, so many changes in a row cost
    // one rebuild at the next search.
    if (!index.fresh) {
        index.byLine.clear();
        index.longMerges.clear();
        for (const Range& m : m_merges)
            index.add(m);
        index.fresh = true;
    }
    std::vector<Range> found;
    index.find(area, found);
    // A merge of several lines is met once per line.
    if (found.size() > 1) {
        // Sorting puts the repeats side by side, as std::unique needs, and leaves the result
        // ordered by top row and then by left column.
        const auto key = [](const Range& m) { return std::tie(m.top, m.left, m.bottom, m.right); };
        std::sort(found.begin(), found.end(), [&](const Range& x, const Range& y) { return key(x) < key(y); });
        found.erase(std::unique(found.begin(), found.end()), found.end());
    }
    return found;
}

void Worksheet::dropMerges(const std::vector<Range>& merges)
{
    for (const Range& m : merges) {
        // Mostly one merged just before: looked for from the end.
        const auto it = std::find(m_merges.rbegin(), m_merges.rend(), m);
        // A reverse iterator's base is the element after it, so it takes the base of the next one
        // to erase the merge found.
        if (it != m_merges.rend())
            m_merges.erase(std::next(it).base());
        // An index that is not fresh is left alone, as it will be filled from m_merges anyway.
        for (MergeIndex* index : { &m_mergesByRow, &m_mergesByColumn })
            if (index->fresh)
                index->remove(m);
    }
}

// Merges the range along with each merge it touches. A single cell counts as done, with nothing
// recorded. The top left cell of the final area keeps its contents and the others lose theirs.
bool Worksheet::merge(const Range& range)
{
    if (!range.valid())
        return false;
    if (range.single())
        return true;
    Range grown = range;
    // Merges never overlap: whichever a merge touches is taken into it.
    std::vector<Range> touched;
    // Growing can reach further merges, so the search repeats until all those found lie inside.
    // Merging A1:B2 where B2:C3 and C1:D1 exist grows first to A1:C3, then to A1:D3, and the third
    // search changes nothing. That last search also leaves in touched exactly the merges to be
    // replaced.
    for (bool again = true; again;) {
        again = false;
        touched = mergesIntersecting(grown);
        for (const Range& m : touched) {
            if (!grown.contains(m)) {
                grown = Range::spanning(std::min(grown.top, m.top), std::min(grown.left, m.left),
                    std::max(grown.bottom, m.bottom), std::max(grown.right, m.right));
                again = true;
            }
        }
    }
    dropMerges(touched);
    m_merges.push_back(grown);
    for (MergeIndex* index : { &m_mergesByRow, &m_mergesByColumn })
        if (index->fresh)
            index->add(grown);
    // Rows past the held ones have nothing to clear, so the loop stops at them and creates none.
    for (int r = grown.top; r <= grown.bottom && r <= static_cast<int>(m_rows.size()); ++r)
        m_rows[static_cast<size_t>(r - 1)].cells.forEachIn(
            static_cast<size_t>(grown.left - 1), static_cast<size_t>(grown.right - 1), [&](size_t index, Cell& c) {
                if (r == grown.top && static_cast<int>(index) + 1 == grown.left)
                    return;
                // Only the contents go and the format stays, borders included. The formula's entry
                // in m_formulaCells is left behind; formulaCells passes over it and forEachFormula
                // removes it.
                c.value = QVariant();
                c.formula.reset();
            });
    return true;
}

// A merge that only partly meets the range is removed whole.
void Worksheet::unmerge(const Range& range)
{
    dropMerges(mergesIntersecting(range));
}

std::optional<Range> Worksheet::mergeAt(int row, int column) const
{
    // Merges never overlap: a cell lies in one at most.
    const std::vector<Range> found = mergesIntersecting(Range::cell(row, column));
    if (found.empty())
        return std::nullopt;
    return found.front();
}

// Tells, before anything is touched, whether a shift may go ahead. Callers ask first because
// shiftCells does not check and cannot be undone halfway.
bool Worksheet::canShift(const SheetShift& change) const
{
    if (change.count > 0) {
        // The last place from which a cell can still move by count. Inserting 3 rows, anything in
        // the last 3 rows of the band would leave the sheet, and the insert is refused.
        const int limit = (change.rows ? MaxRows : MaxColumns) - change.count;
        if (change.rows) {
            for (int r = std::max(limit + 1, 1); r <= static_cast<int>(m_rows.size()); ++r) {
                const RowCells& cells = m_rows[static_cast<size_t>(r - 1)].cells;
                for (int col = change.bandFirst; col <= std::min<int>(change.bandLast, static_cast<int>(cells.size()));
                     ++col) {
                    if (const Cell* c = cells.find(static_cast<size_t>(col - 1)); c && !c->blank())
                        return false;
                }
            }
        } else if (lastColumn() > limit) {
            return false;
        }
    }
    // A merge that lies partly inside the band and reaches the moved cells would be torn apart.
    for (const Range& m : m_merges) {
        // Here low and high run across the direction of the shift, the columns of a merge when
        // rows move, while last is its far end along it. With columns 2 to 3 moving down from row
        // 4, a merge of C5:D5 has columns 3 to 4 and ends in row 5, so it blocks the shift; in row
        // 2 it would not.
        const int low = change.rows ? m.left : m.top;
        const int high = change.rows ? m.right : m.bottom;
        const int last = change.rows ? m.bottom : m.right;
        const bool partly = (low < change.bandFirst && high >= change.bandFirst)
            || (low <= change.bandLast && high > change.bandLast);
        if (partly && last >= change.at)
            return false;
    }
    return true;
}

void Worksheet::shiftMerges(const SheetShift& change)
{
    std::vector<Range> kept;
    for (Range m : m_merges) {
        // References into the loop's own copy, so one piece of code serves both rows and columns
        // and m_merges stays as it was until the new list is ready.
        int& low = change.rows ? m.top : m.left;
        int& high = change.rows ? m.bottom : m.right;
        const int other = change.rows ? m.left : m.top;
        // The first column (row) is enough to place a merge: canShift has refused those that
        // straddle the band and reach the moved cells, and shifts over the full width or height
        // have none.
        if (other < change.bandFirst || other > change.bandLast) {
            kept.push_back(m);
            continue;
        }
        const auto span = shiftedSpan(low, high, change.at, change.count);
        if (!span)
            continue;
        std::tie(low, high) = *span;
        // A merge narrowed to one cell by a deletion is no longer a merge.
        if (!m.single())
            kept.push_back(m);
    }
    m_merges = std::move(kept);
    // The list was replaced whole, so the indexes must not go on answering with the old places.
    mergesChanged();
}

// A page break follows its row (column): one after inserted rows moves down, one after deleted rows moves
// up, and the break of a deleted row goes with it.
static void shiftPageBreaks(PageSetup& page, const SheetShift& change)
{
    // When rows 5 to 7 are deleted (at 5, count -3), a break at 6 is dropped and one at 8 becomes
    // 5. When rows are inserted, a break that would pass the end is held at the last row.
    std::vector<int>& breaks = change.rows ? page.rowBreaks : page.columnBreaks;
    const int most = change.rows ? MaxRows : MaxColumns;
    std::vector<int> kept;
    for (const int at : breaks) {
        if (at < change.at)
            kept.push_back(at);
        else if (change.count > 0)
            kept.push_back(std::min(at + change.count, most));
        else if (at >= change.at - change.count)
            kept.push_back(at + change.count);
    }
    breaks = kept;
}

// Carries out a shift that was found possible. The order matters: the formula index must have the
// new places before the formulas are visited, as forEachFormula takes an entry without a formula
// for a stale one and erases it.
void Worksheet::shiftCells(const SheetShift& change)
{
    // When the band spans every column, whole rows are moved, which is cheaper than moving cells
    // and takes the row heights along.
    const bool wholeRows = change.rows && change.bandFirst <= 1 && change.bandLast >= MaxColumns;
    if (wholeRows) {
        const size_t at = static_cast<size_t>(change.at - 1);
        if (change.count > 0) {
            // Inserting past the last held row needs no work, since the rows there are not held
            // and read as blank.
            if (at < m_rows.size())
                m_rows.insert(
                    m_rows.begin() + static_cast<std::ptrdiff_t>(at), static_cast<size_t>(change.count), Row {});
            if (m_rows.size() > static_cast<size_t>(MaxRows))
                m_rows.resize(static_cast<size_t>(MaxRows));
        } else if (at < m_rows.size()) {
            const size_t end = std::min(m_rows.size(), at + static_cast<size_t>(-change.count));
            m_rows.erase(
                m_rows.begin() + static_cast<std::ptrdiff_t>(at), m_rows.begin() + static_cast<std::ptrdiff_t>(end));
        }
    } else if (change.rows) {
        // Cells of the band move down (insert only: deleting cells is not offered).
        const int lastCol = change.bandLast;
        // Goes from the bottom up so that a destination has already given up its own cell. By two
        // rows, row 9 moves to 11 before row 7 moves to 9; the other way round row 9 would be
        // overwritten.
        for (int r = static_cast<int>(m_rows.size()); r >= change.at; --r) {
            for (int col = change.bandFirst; col <= lastCol; ++col) {
                const Cell* from = cell(r, col);
                if (!from)
                    continue;
                // Taken out as a copy because the source is blanked next, and creating the
                // destination may make the list of rows grow.
                Cell moved = *from;
                *editCell(r, col) = Cell {};
                if (!moved.blank() || moved.style != 0)
                    *editCell(r + change.count, col) = std::move(moved);
            }
        }
    } else {
        const size_t at = static_cast<size_t>(change.at - 1);
        // The widths stand apart from the cells and have to move by the same amount, or columns
        // would take on their neighbours' widths. New columns get -1, meaning no width set.
        auto shiftVector = [&](auto& v, auto fill) {
            if (change.count > 0) {
                if (at < v.size())
                    v.insert(v.begin() + static_cast<std::ptrdiff_t>(at), static_cast<size_t>(change.count), fill);
            } else if (at < v.size()) {
                const size_t end = std::min(v.size(), at + static_cast<size_t>(-change.count));
                v.erase(v.begin() + static_cast<std::ptrdiff_t>(at), v.begin() + static_cast<std::ptrdiff_t>(end));
            }
        };
        for (Row& row : m_rows)
            row.cells.shift(at, change.count);
        shiftVector(m_widths, -1.0);
    }
    shiftFormulaCells(change);
    shiftMerges(change);
    // Titles and page breaks belong to whole rows or columns, so moving part of some rows leaves
    // them where they are.
    if (wholeRows || !change.rows) {
        shiftPrintTitles(change);
        shiftPageBreaks(m_page, change);
    }
    // Formulas on any sheet may refer to this one, so all are visited, and each is told the name
    // of the sheet it stands on.
    for (int i = 0; i < m_book.sheetCount(); ++i) {
        Worksheet& sheet = m_book.sheet(i);
        sheet.forEachFormula([&](Formula& formula) { formula.shift(change, sheet.m_name); });
    }
}

// Moves the entries of m_formulaCells in step with the cells, without looking at the cells
// themselves.
void Worksheet::shiftFormulaCells(const SheetShift& change)
{
    // Only the cells at or past the change move; by rows they are the index's tail.
    auto it = change.rows ? m_formulaCells.lower_bound({ change.at, 0 }) : m_formulaCells.begin();
    // The new places wait here until the walk is over. With 2 rows inserted at row 5, an entry
    // moved at once from row 5 to 7 would be met again and pushed on to row 9.
    std::vector<std::pair<int, int>> moved;
    while (it != m_formulaCells.end()) {
        // A copy of the entry, as it is changed below after its place in the set has been erased.
        auto [row, column] = *it;
        int& moving = change.rows ? row : column;
        const int other = change.rows ? column : row;
        if (moving < change.at || other < change.bandFirst || other > change.bandLast) {
            ++it;
            continue;
        }
        it = m_formulaCells.erase(it);
        // Deleted with its row (column), or pushed off the sheet.
        if (change.count < 0 && moving < change.at - change.count)
            continue;
        moving += change.count;
        if (validCell(row, column))
            moved.emplace_back(row, column);
    }
    m_formulaCells.insert(moved.begin(), moved.end());
}

// Calls f for each formula of the sheet, in order of rows and then columns, and clears out entries
// whose cell no longer has one. f may change the formula but must not take its entry out of
// m_formulaCells, since the walk stands on it.
void Worksheet::forEachFormula(const std::function<void(Formula&)>& f)
{
    for (auto it = m_formulaCells.begin(); it != m_formulaCells.end();) {
        const auto [row, column] = *it;
        Cell* c = storedCell(row, column);
        if (!c || !c->formula) {
            it = m_formulaCells.erase(it);
            continue;
        }
        f(*c->formula);
        ++it;
    }
}

// As a const method it cannot tidy the index, so stale entries are only passed over.
std::vector<std::pair<int, int>> Worksheet::formulaCells() const
{
    std::vector<std::pair<int, int>> cells;
    cells.reserve(m_formulaCells.size());
    for (const auto& [row, column] : m_formulaCells) {
        const Cell* c = cell(row, column);
        if (c && c->formula)
            cells.emplace_back(row, column);
    }
    return cells;
}

void Worksheet::shiftPrintTitles(const SheetShift& change)
{
    int& first = change.rows ? m_page.titleFirstRow : m_page.titleFirstColumn;
    int& last = change.rows ? m_page.titleLastRow : m_page.titleLastColumn;
    // A first line below 1, or a last one before the first, means that no titles are set.
    if (first < 1 || last < first)
        return;
    // No span is left when all the title lines were deleted, and then both ends go to 0, which
    // reads as no titles.
    const auto span = shiftedSpan(first, last, change.at, change.count);
    if (span)
        std::tie(first, last) = *span;
    else
        first = last = 0;
}

// Pushes the cells under and within the range down by its height, in its columns only. Inserting
// B3:C4 moves columns 2 and 3 down by two from row 3 on and leaves the columns beside them in
// place.
bool Worksheet::insertCells(const Range& range)
{
    if (!range.valid())
        return false;
    const SheetShift change { m_name, true, range.top, range.rowCount(), range.left, range.right };
    if (!canShift(change))
        return false;
    shiftCells(change);
    return true;
}

// Refuses, with nothing changed, when the new rows would not fit on the sheet or would push
// contents off its end.
bool Worksheet::insertRows(int row, int count)
{
    if (!validCell(row, 1) || count < 1 || row + count - 1 > MaxRows)
        return false;
    const SheetShift change { m_name, true, row, count, 1, MaxColumns };
    if (!canShift(change))
        return false;
    shiftCells(change);
    return true;
}

bool Worksheet::deleteRows(int row, int count)
{
    if (!validCell(row, 1) || count < 1 || row + count - 1 > MaxRows)
        return false;
    // canShift is not needed here: a deletion pushes nothing off the sheet, and a band as wide as
    // the sheet cannot cut through a merge.
    shiftCells(SheetShift { m_name, true, row, -count, 1, MaxColumns });
    return true;
}

// Deletes many rows in one pass, where calling deleteRows for each would move the rows below again
// and again. The list may be unsorted and hold repeats; row numbers are those before the deletion.
// An empty list succeeds, and a row off the sheet refuses the whole list before anything is
// changed.
bool Worksheet::deleteRowList(std::vector<int> rows)
{
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    if (rows.empty())
        return true;
    if (rows.front() < 1 || rows.back() > MaxRows)
        return false;
    // The runs of deleted rows, top to bottom, as (first row, count).
    std::vector<std::pair<int, int>> runs;
    // Rows 3, 4 and 7 make the runs (3, 2) and (7, 1). Neighbouring rows always join, so the row
    // right before or after a run is one that is kept.
    for (const int r : rows) {
        if (!runs.empty() && runs.back().first + runs.back().second == r)
            ++runs.back().second;
        else
            runs.emplace_back(r, 1);
    }
    // Where a row kept ends up, and the span a span of rows narrows to (none when every row of it goes): as
    // the runs deleted one by one would leave them.
    const auto runAt = [&](int row) {
        // The first run ending at or after the row.
        return std::lower_bound(runs.begin(), runs.end(), row,
            [](const std::pair<int, int>& run, int r) { return run.first + run.second - 1 < r; });
    };
    // Counts the deleted rows strictly above a row, which is how far a kept row moves up.
    const auto deletedAbove
        = [&](int row) { return static_cast<int>(std::lower_bound(rows.begin(), rows.end(), row) - rows.begin()); };
    const auto keptFrom = [&](int row) {
        const auto run = runAt(row);
        return run != runs.end() && run->first <= row ? run->first + run->second : row;
    };
    const auto keptTo = [&](int row) {
        const auto run = runAt(row);
        return run != runs.end() && run->first <= row ? run->first - 1 : row;
    };
    // With rows 3, 4 and 7 deleted, the span 4 to 8 first shrinks to its kept ends 5 and 8, then
    // moves up by 2 and 3 to become 3 to 5. The span 3 to 4 gives 5 and 2, an empty one, so
    // nothing is left.
    const auto span = [&](int first, int last) -> std::optional<std::pair<int, int>> {
        const int from = keptFrom(first);
        const int to = keptTo(last);
        if (from > to)
            return std::nullopt;
        return std::pair { from - deletedAbove(from), to - deletedAbove(to) };
    };
    const auto deleted = [&](int row) { return std::binary_search(rows.begin(), rows.end(), row); };

    // Rows are moved with their heights and cells, so no cell is copied.
    std::vector<Row> keptRows;
    keptRows.reserve(m_rows.size());
    for (size_t r = 0; r < m_rows.size(); ++r)
        if (!deleted(static_cast<int>(r + 1)))
            keptRows.push_back(std::move(m_rows[r]));
    m_rows = std::move(keptRows);
    // Rebuilt before the formulas are visited below, for the same reason as in shiftCells. Kept
    // rows stay in order, so each entry belongs at the end and the hint spares a search.
    std::set<std::pair<int, int>> formulaCells;
    for (const auto& [row, column] : m_formulaCells)
        if (!deleted(row))
            formulaCells.emplace_hint(formulaCells.end(), row - deletedAbove(row), column);
    m_formulaCells = std::move(formulaCells);
    std::vector<Range> merges;
    for (Range m : m_merges) {
        const auto rowsLeft = span(m.top, m.bottom);
        if (!rowsLeft)
            continue;
        std::tie(m.top, m.bottom) = *rowsLeft;
        if (!m.single())
            merges.push_back(m);
    }
    m_merges = std::move(merges);
    mergesChanged();
    if (m_page.titleFirstRow >= 1 && m_page.titleLastRow >= m_page.titleFirstRow) {
        const auto titles = span(m_page.titleFirstRow, m_page.titleLastRow);
        std::tie(m_page.titleFirstRow, m_page.titleLastRow) = titles.value_or(std::pair { 0, 0 });
    }
    std::vector<int> breaks;
    for (const int at : m_page.rowBreaks)
        if (!deleted(at))
            breaks.push_back(at - deletedAbove(at));
    m_page.rowBreaks = std::move(breaks);
    // Only the formulas reading this sheet move, each by the runs from the lowest up.
    for (int i = 0; i < m_book.sheetCount(); ++i) {
        Worksheet& sheet = m_book.sheet(i);
        sheet.forEachFormula([&](Formula& formula) {
            // Passes over the formulas that a change on this sheet cannot affect, which saves
            // running through all the runs for them.
            if (!formula.refersTo(m_name, sheet.m_name))
                return;
            // From the bottom up, the numbers of the runs still to come stay true. Taking (3, 2)
            // before (7, 1) would turn row 7 into row 5, and the second shift would hit the wrong
            // row.
            for (auto run = runs.rbegin(); run != runs.rend(); ++run)
                formula.shift(SheetShift { m_name, true, run->first, -run->second, 1, MaxColumns }, sheet.m_name);
        });
    }
    return true;
}

// Inserts rows at several places at once, given as (row, count) pairs with the row numbers as they
// were before. Pairs for the same row are added up. The whole list is checked before anything
// moves, so a refusal leaves the sheet as it was.
bool Worksheet::insertRowList(std::vector<std::pair<int, int>> inserts)
{
    std::sort(inserts.begin(), inserts.end());
    // The rows inserted above each row listed, one entry a row.
    std::vector<std::pair<int, int>> runs;
    long long total = 0;
    for (const auto& [at, count] : inserts) {
        if (!validCell(at, 1) || count < 1)
            return false;
        if (!runs.empty() && runs.back().first == at)
            runs.back().second += count;
        else
            runs.emplace_back(at, count);
        total += count;
    }
    if (runs.empty())
        return true;
    // One test with the total stands for all the inserts: the rows below the last of them move by
    // that much, and the others by less.
    if (total > MaxRows
        || !canShift(SheetShift { m_name, true, runs.front().first, static_cast<int>(total), 1, MaxColumns }))
        return false;
    // Where a row ends up: below every row inserted at or above it.
    std::vector<int> before(runs.size() + 1, 0); // rows inserted by the runs before each
    // Running totals, so that a row's move takes one search. The runs (3, 2) and (7, 1) give 0, 2,
    // 3: row 2 stays, row 5 becomes 7 and row 7 becomes 10.
    for (size_t i = 0; i < runs.size(); ++i)
        before[i + 1] = before[i] + runs[i].second;
    const auto moved = [&](int row) {
        const auto above = std::upper_bound(
            runs.begin(), runs.end(), row, [](int r, const std::pair<int, int>& run) { return r < run.first; });
        return static_cast<int>(std::min<long long>(
            static_cast<long long>(row) + before[static_cast<size_t>(above - runs.begin())], MaxRows));
    };

    // The rows move down in place, from the last up, each once: a second list of a long sheet's rows would
    // double what they take at the peak.
    const size_t held = m_rows.size();
    // Counts only the inserts that fall among the held rows; further down there is nothing to
    // move, and blank rows need not be held.
    size_t added = 0;
    for (const auto& [at, count] : runs)
        added += static_cast<size_t>(at) <= held ? static_cast<size_t>(count) : 0;
    m_rows.resize(held + added);
    size_t write = held + added;
    // The lowest insert among the held rows, where the walk upwards has to begin.
    auto run = std::find_if(
        runs.rbegin(), runs.rend(), [&](const std::pair<int, int>& r) { return static_cast<size_t>(r.first) <= held; });
    // With 4 rows held and the run (3, 2), write starts at 6: row 4 goes to 6, row 3 to 5, rows 4
    // and 3 are made blank, and write is 2. Then write equals r + 1, so the rows above are in
    // place already and the loop ends. Going upwards, a row is never written over before it has
    // moved.
    for (size_t r = held; r-- > 0 && write > r + 1;) {
        m_rows[--write] = std::move(m_rows[r]);
        for (; run != runs.rend() && static_cast<size_t>(run->first) == r + 1; ++run)
            for (int i = 0; i < run->second; ++i)
                m_rows[--write] = Row {};
    }
    if (m_rows.size() > static_cast<size_t>(MaxRows))
        m_rows.resize(static_cast<size_t>(MaxRows));
    // Must follow the rows before forEachFormula runs below, or formulas that have moved would be
    // taken for stale entries and lost from the index.
    std::set<std::pair<int, int>> formulaCells;
    for (const auto& [row, column] : m_formulaCells)
        formulaCells.emplace_hint(formulaCells.end(), moved(row), column);
    m_formulaCells = std::move(formulaCells);
    // The two ends move separately, so a merge with rows inserted inside it grows: with 2 rows
    // inserted at row 3, rows 2 to 4 become 2 to 6.
    for (Range& m : m_merges) {
        m.top = moved(m.top);
        m.bottom = moved(m.bottom);
    }
    mergesChanged();
    if (m_page.titleFirstRow >= 1 && m_page.titleLastRow >= m_page.titleFirstRow) {
        m_page.titleFirstRow = moved(m_page.titleFirstRow);
        m_page.titleLastRow = moved(m_page.titleLastRow);
    }
    for (int& at : m_page.rowBreaks)
        at = moved(at);
    // Only the formulas reading this sheet move, each by the runs from the lowest up.
    for (int i = 0; i < m_book.sheetCount(); ++i) {
        Worksheet& sheet = m_book.sheet(i);
        sheet.forEachFormula([&](Formula& formula) {
            if (!formula.refersTo(m_name, sheet.m_name))
                return;
            // The runs carry the old row numbers, which stay true only while nothing above them
            // has changed. Inserting (3, 2) first would leave the old row 7 at 9.
            for (auto r = runs.rbegin(); r != runs.rend(); ++r)
                formula.shift(SheetShift { m_name, true, r->first, r->second, 1, MaxColumns }, sheet.m_name);
        });
    }
    return true;
}

bool Worksheet::deleteColumns(int column, int count)
{
    if (!validCell(1, column) || count < 1 || column + count - 1 > MaxColumns)
        return false;
    shiftCells(SheetShift { m_name, false, column, -count, 1, MaxRows });
    return true;
}

// Copies cells with their formats, formulas and merges to a place on this sheet, another one or
// another workbook; row heights and column widths are not taken. It fails before any change when
// either area is invalid.
bool Worksheet::copyTo(const Range& source, Worksheet& target, int row, int column) const
{
    const Range destination { row, column, row + source.rowCount() - 1, column + source.columnCount() - 1 };
    if (!source.valid() || !destination.valid())
        return false;
    const int dRows = row - source.top;
    const int dColumns = column - source.left;
    // Everything is read before anything is written, since the target may be this very sheet and
    // the two areas may overlap.
    std::vector<std::pair<std::pair<int, int>, Cell>> cells;
    for (int r = source.top; r <= source.bottom; ++r) {
        for (int col = source.left; col <= source.right; ++col) {
            const Cell* c = cell(r, col);
            Cell copy = c ? *c : Cell {};
            // Moves the formula's references by the same distance as the cell.
            if (copy.formula)
                copy.formula->offset(dRows, dColumns);
            // Style numbers mean something only within their own workbook, so the format is
            // entered in the target's book and gets its number there.
            if (&target.m_book != &m_book)
                copy.style = target.m_book.intern(m_book.style(copy.style));
            cells.push_back({ { r + dRows, col + dColumns }, std::move(copy) });
        }
    }
    // Only merges wholly inside the source are copied. They are gathered before the unmerge below,
    // which on the same sheet could remove them.
    std::vector<Range> merged;
    for (const Range& m : mergesIntersecting(source)) {
        if (source.contains(m))
            merged.push_back({ m.top + dRows, m.left + dColumns, m.bottom + dRows, m.right + dColumns });
    }
    target.unmerge(destination);
    for (auto& [at, c] : cells) {
        // A blank cell is not created where the target holds none, but where it holds one it is
        // written, so that the old contents there are cleared.
        if (c.blank() && c.style == 0 && !target.cell(at.first, at.second))
            continue;
        if (c.formula)
            target.m_formulaCells.insert(at);
        *target.editCell(at.first, at.second) = std::move(c);
    }
    // Added without going through merge: the unmerge has freed the destination, and its cells
    // already have the contents they had under the source's merges.
    for (const Range& m : merged)
        target.m_merges.push_back(m);
    if (!merged.empty())
        target.mergesChanged();
    return true;
}

// Estimates the width a cell's text needs, in characters of the workbook's default font; 0 for a
// blank cell. It counts characters and measures no glyphs.
double Worksheet::shownWidth(int row, int column) const
{
    const Cell* c = cell(row, column);
    if (!c || c->blank())
        return 0;
    const CellFormat& f = m_book.style(c->style);
    const double size = f.fontSize > 0 ? f.fontSize : m_book.defaultFontSize();
    // Larger and bold type takes more room: five bold characters at twice the default size count
    // as 5 * 2 * 1.1 = 11.
    const double scale = size / m_book.defaultFontSize() * (f.bold ? 1.1 : 1.0);
    double characters = 0;
    // Turned text does not grow wider with its length, so a fixed width is used for any angle.
    if (f.orientation != 0) {
        characters = 1.5;
    } else {
        // The longest line decides when the text has several.
        for (const QString& line : text(row, column).split(u'\n'))
            characters = std::max(characters, static_cast<double>(line.size()));
    }
    return characters * scale;
}

// Sets each column to the width of its widest cell down to lastRow, and so may make it narrower,
// which widenToFit never does.
void Worksheet::autoFitColumns(int firstColumn, int lastColumn, int lastRow)
{
    const int first = std::max(firstColumn, 1);
    const int last = std::min(lastColumn, MaxColumns);
    if (first > last)
        return;
    std::vector<double> widest(static_cast<size_t>(last - first + 1), 0);
    // Row by row, each row's cells in turn: a form's table of many rows and columns is read in the order it
    // is held. An empty cell is passed over before its merge is looked for: a form's table is mostly empty
    // cells.
    const int rows = std::min(lastRow, static_cast<int>(m_rows.size()));
    for (int r = 1; r <= rows; ++r)
        m_rows[static_cast<size_t>(r - 1)].cells.forEach([&](size_t index, const Cell& cell) {
            const int col = static_cast<int>(index + 1);
            // A merged cell is passed over because its text may spread over several columns and
            // says little about one.
            if (col < first || col > last || cell.blank() || mergeAt(r, col))
                return;
            double& width = widest[static_cast<size_t>(col - first)];
            width = std::max(width, shownWidth(r, col));
        });
    // A column with nothing to show keeps its width. The others get 0.7 of a character to spare,
    // rounded up to hundredths: 12.345 becomes 13.05. The cap is needed because setColumnWidth
    // ignores anything above 255.
    for (int col = first; col <= last; ++col)
        if (const double width = widest[static_cast<size_t>(col - first)]; width > 0)
            setColumnWidth(col, std::min(255.0, std::ceil((width + 0.7) * 100) / 100));
}

// Fits the column to one cell without looking at the others, so it may only widen: the present
// width, or the default if none is set, is the least it can be.
void Worksheet::widenToFit(int row, int column)
{
    if (mergeAt(row, column))
        return;
    const double needed = shownWidth(row, column);
    if (needed > 0)
        setColumnWidth(column, std::max(columnWidth(column), std::min(255.0, std::ceil((needed + 0.7) * 100) / 100)));
}

// Reserves an area whose cells the given function will supply, and keeps the function without
// calling it here. The area must be free of contents, formats and merges, and a sheet takes one
// such area at most.
bool Worksheet::streamCells(const Range& area, CellStream fill)
{
    if (!area.valid() || m_streamed || !fill)
        return false;
    for (int r = area.top; r <= std::min(area.bottom, static_cast<int>(m_rows.size())); ++r) {
        const RowCells& cells = m_rows[static_cast<size_t>(r - 1)].cells;
        for (int col = area.left; col <= std::min(area.right, static_cast<int>(cells.size())); ++col) {
            const Cell* c = cells.find(static_cast<size_t>(col - 1));
            if (c && (!c->blank() || c->style != 0))
                return false;
        }
    }
    if (!mergesIntersecting(area).empty())
        return false;
    m_streamed = StreamedArea { area, std::move(fill) };
    return true;
}

// Rows can be held without cells, for instance when only a height was set, so the search goes back
// from the end to one that has some. An empty sheet gives 0.
int Worksheet::lastRow() const
{
    for (int r = static_cast<int>(m_rows.size()); r >= 1; --r) {
        if (!m_rows[static_cast<size_t>(r - 1)].cells.empty())
            return r;
    }
    return 0;
}

// The length of the longest row, in which blank cells that are held count too, so it may lie past
// the last visible contents.
int Worksheet::lastColumn() const
{
    size_t last = 0;
    for (const Row& row : m_rows)
        last = std::max(last, row.cells.size());
    return static_cast<int>(last);
}

// Counts the cell slots held, not the filled cells, so it tells how much the sheet stores.
size_t Worksheet::heldCells() const
{
    size_t held = 0;
    for (const Row& row : m_rows)
        held += row.cells.held();
    return held;
}

// Lists only rows given a height, as (row, points) with rows counted from 1. A height of 0 is
// listed as well.
std::vector<std::pair<int, double>> Worksheet::rowHeights() const
{
    std::vector<std::pair<int, double>> out;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        if (m_rows[r].height >= 0)
            out.push_back({ static_cast<int>(r + 1), m_rows[r].height });
    }
    return out;
}

// The same for columns: those still at -1 are left out, so a reader can tell a set width from the
// default.
std::vector<std::pair<int, double>> Worksheet::columnWidths() const
{
    std::vector<std::pair<int, double>> out;
    for (size_t c = 0; c < m_widths.size(); ++c) {
        if (m_widths[c] >= 0)
            out.push_back({ static_cast<int>(c + 1), m_widths[c] });
    }
    return out;
}

} // namespace sheets
