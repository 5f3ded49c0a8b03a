// Plain types of the workbook model: cell ranges, borders and the format of a cell.
// Rows and columns are counted from 1, as the printed forms address them.
#pragma once

#include <vector>

#include <QByteArray>
#include <QHashFunctions>
#include <QString>

namespace sheets {

inline constexpr int MaxRows = 1048576;
inline constexpr int MaxColumns = 16384;

inline bool validCell(int row, int column)
{
    return row >= 1 && row <= MaxRows && column >= 1 && column <= MaxColumns;
}

// A rectangle of cells, both corners included.
struct Range {
    int top = 1;
    int left = 1;
    int bottom = 1;
    int right = 1;

    static Range cell(int row, int column) { return { row, column, row, column }; }
    // The rectangle spanned by two cells given in any order.
    static Range spanning(int row1, int column1, int row2, int column2);

    bool valid() const { return validCell(top, left) && validCell(bottom, right) && top <= bottom && left <= right; }
    bool contains(int row, int column) const
    {
        return row >= top && row <= bottom && column >= left && column <= right;
    }
    bool contains(const Range& other) const
    {
        return other.top >= top && other.bottom <= bottom && other.left >= left && other.right <= right;
    }
    bool intersects(const Range& other) const
    {
        return other.top <= bottom && other.bottom >= top && other.left <= right && other.right >= left;
    }
    bool single() const { return top == bottom && left == right; }
    int rowCount() const { return bottom - top + 1; }
    int columnCount() const { return right - left + 1; }
    bool operator==(const Range&) const = default;
};

// "A1" or "A1:B2" for a range, "$A$1"-free.
QString columnLetters(int column);
// The same appended as bytes, and a whole number in decimal, for writers building text in bulk.
void appendColumnLetters(QByteArray& text, int column);
// The same written at `out` (up to 8 characters); the end of what was written.
char* putColumnLetters(char* out, int column);
void appendNumber(QByteArray& text, qint64 number);
QString a1(int row, int column);
QString a1(const Range& range);
// Reads "B7" or "B7:D9" (with or without $); false when it is not a reference inside the sheet's bounds.
[[nodiscard]] bool parseA1(const QString& text, Range* range);

// The application's alignment constants: left -4131, centre -4108, right -4152; top -4160, bottom -4107.
enum class HAlign { General, Left, Center, Right };
enum class VAlign { Bottom, Center, Top };

enum class LineStyle { None, Continuous };
enum class LineWeight { Thin, Medium };

// Colour is always the automatic one.
struct Border {
    LineStyle style = LineStyle::None;
    LineWeight weight = LineWeight::Thin;

    bool present() const { return style != LineStyle::None; }
    bool operator==(const Border& other) const
    {
        return style == other.style && (style == LineStyle::None || weight == other.weight);
    }
};

// The sides of a cell; the numbers are the application's border indexes.
enum class Side { DiagonalDown = 5, DiagonalUp = 6, Left = 7, Top = 8, Bottom = 9, Right = 10 };

// Everything a cell shows besides its value. An empty font name or a size of 0 means the workbook's default.
struct CellFormat {
    QString numberFormat; // empty: General; "@": text
    HAlign horizontal = HAlign::General;
    VAlign vertical = VAlign::Bottom;
    int orientation = 0; // degrees; 90 = vertical text
    bool wrap = false;
    QString fontName;
    double fontSize = 0;
    bool bold = false;
    bool italic = false;
    Border left, top, bottom, right, diagonalDown, diagonalUp;
    // A sum of money, as the form that wrote it knows: saved, its figure shows the kopecks. Not written to
    // the file.
    bool money = false;

    Border& border(Side side);
    const Border& border(Side side) const;
    bool operator==(const CellFormat&) const = default;
};

size_t qHash(const CellFormat& format, size_t seed = 0);

// Page set-up kept from a template and written back.
struct PageSetup {
    bool landscape = false;
    int paperSize = 0; // 0: the printer's default; 9: A4
    int scale = 100;
    bool fitToPage = false;
    int fitWidth = 1; // pages across; 0: as many as needed
    int fitHeight = 1; // pages down; 0: as many as needed
    // Margins in inches; negative: the default.
    double marginLeft = -1, marginRight = -1, marginTop = -1, marginBottom = -1;
    // Print titles: rows and columns repeated on every page (0: none).
    int titleFirstRow = 0, titleLastRow = 0;
    int titleFirstColumn = 0, titleLastColumn = 0;
    // Rows that end a page (manual page breaks), in order.
    std::vector<int> rowBreaks;
    // Columns that end a page across (manual page breaks), in order.
    std::vector<int> columnBreaks;
    // A line printed at the head of every page, centred; empty: none.
    QString header;
    bool operator==(const PageSetup&) const = default;
};

} // namespace sheets
