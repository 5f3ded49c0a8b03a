// One sheet of the workbook model: cells with values, formulas and formats, merges, row heights,
// column widths, borders, inserts and deletes that move every reference, copies of ranges.
#pragma once

#include "sheets/Formula.h"
#include "sheets/SheetTypes.h"

#include <QString>
#include <QVariant>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <unordered_map>
#include <utility>
#include <vector>

namespace sheets {

class Workbook;

// A cell's formula, or none, used as an optional one. It is held apart: a form's sheet may hold millions
// of cells, nearly all without a formula, and a formula in place would make every cell half as large again.
class CellFormula {
public:
    CellFormula() = default;
    CellFormula(const CellFormula& other)
        : m_formula(other.m_formula ? std::make_unique<Formula>(*other.m_formula) : nullptr)
    {
    }
    CellFormula(CellFormula&&) noexcept = default;
    CellFormula& operator=(const CellFormula& other)
    {
        if (this != &other)
            m_formula = other.m_formula ? std::make_unique<Formula>(*other.m_formula) : nullptr;
        return *this;
    }
    CellFormula& operator=(CellFormula&&) noexcept = default;

    explicit operator bool() const { return m_formula != nullptr; }
    Formula* operator->() { return m_formula.get(); }
    const Formula* operator->() const { return m_formula.get(); }
    Formula& operator*() { return *m_formula; }
    const Formula& operator*() const { return *m_formula; }
    void reset() { m_formula.reset(); }

private:
    // A formula comes into a cell only through its sheet (Worksheet::setFormula), which notes the cell in
    // its index of formulas.
    friend class Worksheet;
    CellFormula& operator=(Formula formula)
    {
        m_formula = std::make_unique<Formula>(std::move(formula));
        return *this;
    }

    std::unique_ptr<Formula> m_formula;
};

struct Cell {
    // Invalid: empty; otherwise QString, double, bool, QDate or QDateTime. With a formula: the result a
    // file held for it, if any (value() computes it afresh).
    QVariant value;
    CellFormula formula;
    int style = 0; // index into the workbook's formats

    bool blank() const { return !value.isValid() && !formula; }
};

// The cells of a row by their index (the column less one): a dense run from the first column, as far as the
// row is written without a gap, then blocks of a few columns, each made when a cell in it is first asked for
// and as long as its last cell asked. A narrow form's row is then one plain run of exactly its cells, while
// a wide form's row holding a total at its far right and few cells between holds only the columns around
// them. Every index below size() reads as a cell, blank where nothing was made.
class RowCells {
public:
    static constexpr size_t BlockSize = 16;

    // One past the last index ever made (or moved there).
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    // The cell at `index`, or null when it was never made.
    const Cell* find(size_t index) const
    {
        if (index < m_dense.size())
            return &m_dense[index];
        const size_t block = index / BlockSize;
        if (block >= m_blocks.size() || index % BlockSize >= m_blocks[block].size())
            return nullptr;
        return &m_blocks[block][index % BlockSize];
    }
    Cell* find(size_t index) { return const_cast<Cell*>(std::as_const(*this).find(index)); }
    // The cell at `index`, made when missing.
    Cell& make(size_t index)
    {
        m_size = std::max(m_size, index + 1);
        if (index < m_dense.size())
            return m_dense[index];
        // The run grows over a short gap; past a long one, or once blocks are made, the cell goes to a block,
        // so that the run never reaches a block's cells.
        if (m_blocks.empty() && index < m_dense.size() + BlockSize) {
            m_dense.resize(index + 1);
            return m_dense[index];
        }
        const size_t block = index / BlockSize;
        if (block >= m_blocks.size())
            m_blocks.resize(block + 1);
        std::vector<Cell>& cells = m_blocks[block];
        if (index % BlockSize >= cells.size())
            cells.resize(index % BlockSize + 1);
        return cells[index % BlockSize];
    }
    // Calls f(index, cell) for every cell made, in order.
    template <typename F> void forEach(F&& f) const { visit(*this, 0, SIZE_MAX, f); }
    template <typename F> void forEach(F&& f) { visit(*this, 0, SIZE_MAX, f); }
    // The same for the cells of the indexes `from` to `to`, the blocks outside them passed over.
    template <typename F> void forEachIn(size_t from, size_t to, F&& f) const { visit(*this, from, to, f); }
    template <typename F> void forEachIn(size_t from, size_t to, F&& f) { visit(*this, from, to, f); }
    // How many cells are made.
    size_t held() const;
    // Reads every index below `size` as a cell (blank), without making them.
    void extend(size_t size) { m_size = std::max(m_size, size); }
    // Inserts `count` blank cells at `at` (count > 0) or deletes -count from it, moving the cells after.
    void shift(size_t at, long long count);

private:
    template <typename Self, typename F> static void visit(Self& self, size_t from, size_t to, F& f)
    {
        auto& dense = self.m_dense;
        for (size_t index = from; index < dense.size() && index <= to; ++index)
            f(index, dense[index]);
        // A block's cells over the run's indexes are never read.
        const size_t past = std::max(from, dense.size());
        for (size_t b = past / BlockSize; b < self.m_blocks.size() && b <= to / BlockSize; ++b) {
            auto& block = self.m_blocks[b];
            const size_t first = b * BlockSize;
            for (size_t k = 0; k < block.size(); ++k)
                if (const size_t index = first + k; index >= past && index <= to)
                    f(index, block[k]);
        }
    }

    std::vector<Cell> m_dense;
    std::vector<std::vector<Cell>> m_blocks; // by index / BlockSize; each empty, or up to its last cell made
    size_t m_size = 0;
};

// A cell of a streamed area (Worksheet::streamCells): a number, or a blank of its format.
struct StreamedCell {
    int column = 0;
    int style = 0; // index into the workbook's formats
    bool blank = true;
    double number = 0;
};
// Appends the cells of a row of a streamed area to `cells` (emptied before each row), in column order and
// within the area's columns; the area's cells it leaves out are not written at all. Their formats are
// made before the workbook is written: the writer fails on one made while it writes.
using CellStream = std::function<void(int row, std::vector<StreamedCell>& cells)>;

class Worksheet {
public:
    // Units of the application: row heights in points, column widths in characters of the default font.
    static constexpr double DefaultRowHeight = 15.0;
    static constexpr double DefaultColumnWidth = 8.43;

    Worksheet(Workbook& book, const QString& name);
    Worksheet(const Worksheet&) = delete;
    Worksheet& operator=(const Worksheet&) = delete;

    Workbook& workbook() const { return m_book; }
    const QString& name() const { return m_name; }

    // The stored cell, or null when nothing was ever written there.
    const Cell* cell(int row, int column) const;
    // The stored cell made when missing, for filling the model directly (no conversion of values); null
    // outside the sheet. A formula is given through setFormula, never by assigning a whole cell.
    Cell* editCell(int row, int column);

    // The value (a formula's computed result; invalid when empty or not computable).
    QVariant value(int row, int column) const;
    // Writes a value as the application takes a typed one: a text starting with an apostrophe is kept as
    // the text after it; a text that is a number in the Russian form ("12,5", "007") becomes that number
    // unless the cell's format is "@"; a date gets the format "dd.mm.yyyy" when the cell has none.
    // Clears a formula. False outside the sheet.
    bool setValue(int row, int column, const QVariant& value);
    // The text the cell shows: its value in its number format, with the Russian decimal comma.
    QString text(int row, int column) const;

    // Formula in the forms' notation ("=СУММ(R4C5:R13C5)"); false when it cannot be read (logged, the cell
    // unchanged).
    [[nodiscard]] bool setFormulaLocal(int row, int column, const QString& text);
    // Formula in English A1 notation, as a file holds it.
    [[nodiscard]] bool setFormula(int row, int column, const QString& text);
    // A formula already read, as it stands in this cell. False outside the sheet.
    [[nodiscard]] bool setFormula(int row, int column, Formula formula);
    // English A1 form with "=", or empty.
    QString formula(int row, int column) const;

    const CellFormat& format(int row, int column) const;
    // Changes the format of every cell of the range.
    void changeFormat(const Range& range, const std::function<void(CellFormat&)>& change);
    void setFormat(int row, int column, const CellFormat& format);
    void setNumberFormat(const Range& range, const QString& numberFormat);
    void setHorizontalAlignment(const Range& range, HAlign alignment);
    void setVerticalAlignment(const Range& range, VAlign alignment);
    void setOrientation(const Range& range, int degrees);
    void setWrap(const Range& range, bool wrap);
    void setFontName(const Range& range, const QString& name);
    void setFontSize(const Range& range, double size);
    void setBold(const Range& range, bool bold);
    void setItalic(const Range& range, bool italic);

    // Borders of the range by the application's index: 5, 6 diagonals; 7 left, 8 top, 9 bottom, 10 right
    // edges; 11 inside vertical, 12 inside horizontal lines. False for another index. A line shared by two
    // cells is kept once: drawing one side clears the neighbour's facing side.
    [[nodiscard]] bool setBorder(const Range& range, int index, const Border& border);
    // The line shown on a side of a cell (its own side or the neighbour's facing side).
    Border edge(int row, int column, Side side) const;

    double rowHeight(int row) const;
    void setRowHeight(int row, double points);
    bool hasRowHeight(int row) const;
    double columnWidth(int column) const;
    void setColumnWidth(int column, double characters);
    bool hasColumnWidth(int column) const;

    // Merges the range; a merge it touches is taken into it, so merges never overlap. The values of every
    // cell but the top-left one are cleared. False outside the sheet; a single cell changes nothing.
    bool merge(const Range& range);
    void unmerge(const Range& range);
    const std::vector<Range>& merges() const { return m_merges; }
    std::optional<Range> mergeAt(int row, int column) const;

    // Inserts cells above the range, shifting the cells of its columns down by its height. False (nothing
    // changed) when a merge crosses the range's side edges below its top or cells would leave the sheet.
    [[nodiscard]] bool insertCells(const Range& range);
    [[nodiscard]] bool insertRows(int row, int count = 1);
    [[nodiscard]] bool deleteRows(int row, int count = 1);
    // Deletes every row listed (in any order, a row listed twice once), as deleting them run by run would,
    // in one pass: a form that keeps a few of many rows does not move the rest and every formula once per
    // run. False (nothing changed) for a row outside the sheet.
    [[nodiscard]] bool deleteRowList(std::vector<int> rows);
    [[nodiscard]] bool deleteColumns(int column, int count = 1);
    // Inserts `count` blank rows above row `at` for every (at, count) listed (in any order, the rows numbered as
    // they stand before any of them), as inserting them one by one from the lowest up would, in one pass: a form
    // repeating its heads atop each of many pages does not move every row below and every formula once per page.
    // False (nothing changed) for a row outside the sheet, a count below 1, or cells that would leave the sheet.
    [[nodiscard]] bool insertRowList(std::vector<std::pair<int, int>> inserts);

    // Copies values, formulas, formats, borders and the merges inside `source` to `target` with its
    // top-left cell at (row, column); relative references follow, absolute ones stay. False when the copy
    // would leave the sheet.
    [[nodiscard]] bool copyTo(const Range& source, Worksheet& target, int row, int column) const;

    // Fits the widths of the columns to their longest shown text and its font size; merged cells and
    // columns without text are left alone. Only the rows to `lastRow` are read.
    void autoFitColumns(int firstColumn, int lastColumn, int lastRow = MaxRows);
    // The width in characters of the default font that the shown text of a cell needs (0 when blank).
    double shownWidth(int row, int column) const;
    // Widens the column of a cell that is not merged to show its text whole; never narrows it.
    void widenToFit(int row, int column);

    // Leaves the cells of `area` to `fill`, which the file writer calls row by row as it writes them: a form
    // of millions of cells need not hold them all at once. Only the writer sees them; the sheet's own
    // readers (cell, value, forEachCell, lastRow) do not, and the sheet must hold nothing in the area, then
    // or later (the writer fails rather than write a cell twice). False, nothing changed, when the sheet
    // holds a cell or a merge there, or has a streamed area already.
    [[nodiscard]] bool streamCells(const Range& area, CellStream fill);
    struct StreamedArea {
        Range area;
        CellStream fill;
    };
    const std::optional<StreamedArea>& streamedArea() const { return m_streamed; }

    PageSetup& pageSetup() { return m_page; }
    const PageSetup& pageSetup() const { return m_page; }

    // The last row and column holding a stored cell (0 when the sheet is empty).
    int lastRow() const;
    int lastColumn() const;
    // Calls f(row, column, cell) for every stored cell, row by row; inline, as a writer calls it for
    // millions of cells.
    template <typename F> void forEachCell(F&& f) const
    {
        for (size_t r = 0; r < m_rows.size(); ++r)
            m_rows[r].cells.forEach([&](size_t col, const Cell& cell) {
                if (!cell.blank() || cell.style != 0)
                    f(static_cast<int>(r + 1), static_cast<int>(col + 1), cell);
            });
    }
    // Calls f(column, cell) for the cells of `row` held in the columns `first` to `last`, left to right (a blank
    // one among them too): a long row's few cells without asking for each of its columns.
    template <typename F> void forEachCellOfRow(int row, int first, int last, F&& f) const
    {
        if (row < 1 || row > static_cast<int>(m_rows.size()) || last < first || last < 1)
            return;
        m_rows[static_cast<size_t>(row - 1)].cells.forEachIn(static_cast<size_t>(std::max(first, 1) - 1),
            static_cast<size_t>(last - 1),
            [&](size_t index, const Cell& cell) { f(static_cast<int>(index + 1), cell); });
    }
    // The cells holding a formula, row by row.
    std::vector<std::pair<int, int>> formulaCells() const;
    // How many cells the rows hold room for, stored or blank: at least as many as forEachCell visits,
    // told without visiting them.
    size_t heldCells() const;
    // The rows and columns with their own height or width.
    std::vector<std::pair<int, double>> rowHeights() const;
    std::vector<std::pair<int, double>> columnWidths() const;

private:
    friend class Workbook;
    // The stored cell, or null when nothing was ever written there.
    Cell* storedCell(int row, int column);
    struct Row {
        RowCells cells;
        double height = -1;
    };

    // Moves rows or columns of this sheet and every reference to them in the workbook.
    void shiftCells(const SheetShift& change);
    // The index of formulas follows cells moved by `change`; those of deleted cells leave it.
    void shiftFormulaCells(const SheetShift& change);
    // Calls f(formula) for every formula of the sheet, through the index; a cell that no longer holds one
    // (cleared through editCell or a merge) leaves the index.
    void forEachFormula(const std::function<void(Formula&)>& f);
    bool canShift(const SheetShift& change) const;
    void shiftMerges(const SheetShift& change);
    void shiftPrintTitles(const SheetShift& change);
    // The merges that intersect `area`, through an index of the merges by row, or by column for an area
    // taller than wide: a form of many merged rows does not walk every merge for each cell it asks or merges,
    // nor a page across of it for each page.
    std::vector<Range> mergesIntersecting(const Range& area) const;
    // Takes `merges` out of the sheet's merges and their indexes, keeping the others' order.
    void dropMerges(const std::vector<Range>& merges);
    // The indexes are built again when next asked after a change they do not follow.
    void mergesChanged()
    {
        m_mergesByRow.fresh = false;
        m_mergesByColumn.fresh = false;
    }

    // The merges by the rows (columns) they cover; merges over more than kIndexedMergeLines are kept apart and
    // tried for every area.
    struct MergeIndex {
        static constexpr int kIndexedMergeLines = 64;
        explicit MergeIndex(bool rows)
            : byRows(rows)
        {
        }
        bool byRows = true;
        bool fresh = false;
        std::unordered_map<int, std::vector<Range>> byLine;
        std::vector<Range> longMerges;

        void add(const Range& m);
        void remove(const Range& m);
        // Appends the merges intersecting `area` to `found`, one over several of its lines once per line.
        void find(const Range& area, std::vector<Range>& found) const;
    };
    Workbook& m_book;
    QString m_name;
    std::vector<Row> m_rows;
    std::vector<double> m_widths;
    std::vector<Range> m_merges;
    mutable MergeIndex m_mergesByRow { true };
    mutable MergeIndex m_mergesByColumn { false };
    // The cells holding a formula (row, column): an insert or delete moves the workbook's formulas through
    // these, not by looking at every cell of every sheet. Every way a formula comes into a cell notes it
    // (setFormula, copyTo, a copied sheet, a shift); a cell cleared another way stays until next met.
    std::set<std::pair<int, int>> m_formulaCells;
    PageSetup m_page;
    std::optional<StreamedArea> m_streamed;
};

} // namespace sheets
