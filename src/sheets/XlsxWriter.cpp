#include "sheets/XlsxWriter.h"
#include "sheets/XlsxReader.h"

#include "common/Rounding.h"
#include "formats/XmlText.h"
#include "formats/ZipWriter.h"
#include "sheets/FormulaEvaluator.h"
#include "sheets/NumberText.h"
#include "sheets/PageLayout.h"
#include "sheets/ParallelDeflate.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"

#include <QDateTime>
#include <QDebug>
#include <QFile>
#include <QHash>
#include <QScopeGuard>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <limits>
#include <map>
#include <zip.h>

using namespace Qt::StringLiterals;

// The package is built as text in memory and zipped with libzip at a fast compression level: the
// printed forms hold hundreds of thousands of bordered cells, and a general-purpose writer spent most
// of a print on per-cell allocations and on maximal compression. A sheet, which may run to hundreds of
// megabytes of text, is compressed piece by piece on other threads while the rest of it is written.

namespace sheets {

namespace {

constexpr const char* Head = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";
constexpr const char* MainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* RelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
constexpr int MaxStringLength = 32767;
// The fastest deflate level: the sheets are long runs of alike markup, which it packs nearly as well.
constexpr int CompressionLevel = 1;
// The text of a sheet handed to the compression at a time: large enough that the pieces pack about as
// well as the whole, small enough that the compression keeps up with the writing.
constexpr qsizetype SheetPiece = 2 << 20;
// The reading program's default font: format 0 of the file uses it, so that a cell without a format of
// its own shows as it always did.
const QString FileFontName = u"Calibri"_s;
constexpr double FileFontSize = 11;

void appendDouble(QByteArray& out, double value, int precision = 0);

// ` name="value"`, with a whole number or a decimal one.
QByteArray& attributeStart(QByteArray& out, const char* name)
{
    return out.append(' ').append(name).append("=\"");
}

void wholeAttribute(QByteArray& out, const char* name, qint64 value)
{
    appendNumber(attributeStart(out, name), value);
    out += '"';
}

void decimalAttribute(QByteArray& out, const char* name, double value)
{
    appendDouble(attributeStart(out, name), value);
    out += '"';
}

// The start of a part: its root element in the spreadsheet's namespace, and the relationships' one.
QByteArray partStart(const char* root)
{
    QByteArray out = Head;
    out += '<';
    out += root;
    out += " xmlns=\"";
    out += MainNs;
    out += "\" xmlns:r=\"";
    out += RelNs;
    out += '"';
    return out;
}

void appendDouble(QByteArray& out, double value, int precision)
{
    char digits[40];
    const auto end = precision > 0
        ? std::to_chars(digits, digits + sizeof digits, value, std::chars_format::general, precision).ptr
        : std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end - digits);
}

// A cell's number at `at` (40 characters at most), read back as the very same number. One in whole
// thousandths (every quantity and sum of money a form prints is) is written as those digits: formatting
// it to 16 digits took most of a large statement's writing. Any other as appendDouble writes it.
char* putCellNumber(char* at, double number)
{
    if (std::abs(number) < 1e12) {
        const long long thousandths = std::llround(number * 1000);
        // The text of k/1000 reads as the double nearest to it, which the division gives.
        if (static_cast<double>(thousandths) / 1000 == number) {
            unsigned long long whole = static_cast<unsigned long long>(std::llabs(thousandths));
            if (thousandths < 0)
                *at++ = '-';
            at = std::to_chars(at, at + 20, whole / 1000).ptr;
            if (unsigned part = static_cast<unsigned>(whole % 1000); part != 0) {
                *at++ = '.';
                for (unsigned place = 100; part != 0; place /= 10) {
                    *at++ = static_cast<char>('0' + part / place);
                    part %= place;
                }
            }
            return at;
        }
    }
    return std::to_chars(at, at + 40, number, std::chars_format::general, 16).ptr;
}

// Text content or an attribute value: the markup characters escaped, and control characters, which XML
// cannot hold, in the spreadsheet's _xHHHH_ form.
void appendEscaped(QByteArray& out, const QByteArray& utf8)
{
    const bool plain = std::all_of(utf8.cbegin(), utf8.cend(), [](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return c >= 0x20 ? c != '&' && c != '<' && c != '>' && c != '"' : c == '\t' || c == '\n' || c == '\r';
    });
    if (plain) {
        out += utf8;
        return;
    }
    for (const char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') {
                static const char hex[] = "0123456789ABCDEF";
                out += "_x00";
                out += hex[c >> 4];
                out += hex[c & 15];
                out += '_';
            } else {
                out += ch;
            }
        }
    }
}

void appendEscaped(QByteArray& out, const QString& text)
{
    // Control characters are kept in the _xHHHH_ form; what XML cannot hold in any form (U+FFFE,
    // U+FFFF, a lone surrogate) is dropped.
    if (std::none_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSurrogate() || c.unicode() >= 0xFFFE; })) {
        appendEscaped(out, text.toUtf8());
        return;
    }
    QString kept;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            kept += c;
            kept += text.at(++i);
        } else if (c.unicode() < 0x20 || XmlText::allowed(c.unicode())) {
            kept += c;
        }
    }
    appendEscaped(out, kept.toUtf8());
}

// A sheet name as a reference in a defined name.
QByteArray quotedSheet(const QString& name)
{
    return '\'' + QString(name).replace(u"'"_s, u"''"_s).toUtf8() + '\'';
}

const char* lineStyle(const Border& border)
{
    return border.weight == LineWeight::Medium ? "medium" : "thin";
}

// A width in characters as the file stores it: whole pixels of 7-pixel digits plus 5 pixels of padding,
// in 1/256ths.
double fileWidth(double width)
{
    if (width <= 0)
        return 0;
    const double pixels = width < 1 ? static_cast<int>(width * 12 + 0.5) : static_cast<int>(width * 7 + 0.5) + 5.0;
    return static_cast<int>(pixels / 7 * 256) / 256.0;
}

// The index of an item in a short list of distinct ones, added when missing.
template <typename T> int indexOf(std::vector<T>& items, const T& item)
{
    const auto index = static_cast<int>(std::find(items.begin(), items.end(), item) - items.begin());
    if (index == static_cast<int>(items.size()))
        items.push_back(item);
    return index;
}

class Writer {
public:
    explicit Writer(const Workbook& book)
        : m_book(book)
    {
        m_ownFont = book.defaultFontName() != FileFontName || book.defaultFontSize() != FileFontSize;
        m_xf.assign(static_cast<size_t>(book.styleCount()), -1);
        // Format 0 of the file: the reading program's default.
        m_fonts.push_back({ FileFontName, FileFontSize, false, false });
        m_borders.push_back(CellFormat {});
        m_xfs.push_back({ 0, 0, 0, 0 });
        m_decimals.push_back(-1);
    }

    // The parts, and the sheets compressed already.
    bool run(std::vector<std::pair<QString, QByteArray>>* parts, std::vector<std::pair<QString, DeflatedPart>>* sheets,
        QString* error)
    {
        for (int i = 0; i < m_book.sheetCount(); ++i) {
            DeflatedPart xml;
            if (!writeSheet(m_book.sheet(i), i == m_book.activeIndex(), &xml, error))
                return false;
            sheets->push_back({ u"xl/worksheets/sheet%1.xml"_s.arg(i + 1), std::move(xml) });
        }
        const int count = m_book.sheetCount();
        parts->push_back({ u"[Content_Types].xml"_s, contentTypes(count) });
        parts->push_back({ u"_rels/.rels"_s, rootRelations() });
        parts->push_back({ u"xl/workbook.xml"_s, workbook() });
        parts->push_back({ u"xl/_rels/workbook.xml.rels"_s, workbookRelations(count) });
        parts->push_back({ u"xl/styles.xml"_s, styles() });
        parts->push_back({ u"xl/sharedStrings.xml"_s, sharedStrings() });
        return true;
    }

private:
    struct Font {
        QString name;
        double size;
        bool bold;
        bool italic;
        bool operator==(const Font&) const = default;
    };
    struct Xf {
        int numFmt;
        int font;
        int border;
        int style; // the model's format; its alignment goes with the xf
    };

    // The file's format index for a model format; null (-1 given back as 0) for the default one.
    int xf(int style)
    {
        int& index = m_xf[static_cast<size_t>(style)];
        if (index >= 0)
            return index;
        const CellFormat& f = m_book.style(style);
        if (f == CellFormat {} && !m_ownFont)
            return index = 0;
        Font font { f.fontName.isEmpty() ? m_book.defaultFontName() : f.fontName,
            f.fontSize > 0 ? f.fontSize : m_book.defaultFontSize(), f.bold, f.italic };
        const int fontId = indexOf(m_fonts, font);
        CellFormat lines;
        lines.left = f.left;
        lines.top = f.top;
        lines.bottom = f.bottom;
        lines.right = f.right;
        lines.diagonalDown = f.diagonalDown;
        lines.diagonalUp = f.diagonalUp;
        const int borderId = indexOf(m_borders, lines);
        int numFmt = 0;
        if (!f.numberFormat.isEmpty()) {
            auto it = m_numFmts.constFind(f.numberFormat);
            if (it == m_numFmts.cend())
                it = m_numFmts.insert(f.numberFormat, 164 + static_cast<int>(m_numFmts.size()));
            numFmt = *it;
        }
        index = static_cast<int>(m_xfs.size());
        m_xfs.push_back({ numFmt, fontId, borderId, style });
        m_decimals.push_back(static_cast<signed char>(std::clamp(shownDecimals(f.numberFormat), -1, 15)));
        return index;
    }

    int sharedString(const QString& text)
    {
        auto it = m_stringIndex.constFind(text);
        if (it == m_stringIndex.cend()) {
            it = m_stringIndex.insert(text, static_cast<int>(m_strings.size()));
            m_strings.push_back(text);
        }
        ++m_stringUses;
        return *it;
    }

    // A column's letters and a row's number, as each cell's reference repeats them: made once.
    std::string_view columnText(int column)
    {
        const auto index = static_cast<size_t>(column);
        if (index >= m_columnTexts.size())
            m_columnTexts.resize(index + 1);
        ColumnText& text = m_columnTexts[index];
        if (text.length == 0)
            text.length = static_cast<char>(putColumnLetters(text.letters, column) - text.letters);
        return { text.letters, static_cast<size_t>(text.length) };
    }
    std::string_view rowText(int row)
    {
        if (row != m_rowTextOf) {
            m_rowTextOf = row;
            m_rowTextLength
                = static_cast<size_t>(std::to_chars(m_rowText, m_rowText + sizeof m_rowText, row).ptr - m_rowText);
        }
        return { m_rowText, m_rowTextLength };
    }

    // Appends the cells put together apart. While a sheet's rows are written, what is written so far goes
    // to be compressed first when they would take it past a piece: a piece grown past its room is copied
    // whole, and a long row of a wide table would do so every time.
    void flush(QByteArray& out)
    {
        if (m_pieces && out.size() + static_cast<qsizetype>(m_pendingSize) > SheetPiece) {
            m_pieces->add(std::move(out));
            out = QByteArray();
            out.reserve(SheetPiece + 4096);
        }
        out.append(m_pending, static_cast<qsizetype>(m_pendingSize));
        m_pendingSize = 0;
    }

    // How a cell put together apart ends: as a blank of its format, with a number, or left open after its
    // opening tag for the value written after it.
    enum class CellEnd { Blank, Number, Open };

    // The cell's opening tag is put together apart, and a blank (a form may hold millions of bordered
    // ones, each nothing but this tag) or a number stays there with those after it until a cell with
    // another value or the row's end: one append for many cells.
    void cellStart(QByteArray& out, int row, int column, int s, CellEnd ending, double number = 0)
    {
        if (m_pendingSize + MaxCellHead > sizeof m_pending)
            flush(out);
        char* const head = m_pending + m_pendingSize;
        char* end = head;
        const auto put = [&end](std::string_view text) { end = std::copy(text.begin(), text.end(), end); };
        put("<c r=\"");
        put(columnText(column));
        put(rowText(row));
        *end++ = '"';
        if (s != 0) {
            put(" s=\"");
            end = std::to_chars(end, end + 11, s).ptr;
            *end++ = '"';
        }
        if (ending == CellEnd::Blank) {
            put("/>");
        } else if (ending == CellEnd::Number) {
            put("><v>");
            // As the format shows it: a total is then the sum of the figures printed.
            if (const int decimals = m_decimals[static_cast<size_t>(s)]; decimals >= 0 && std::isfinite(number))
                number = Rounding::roundEven(number, decimals);
            end = putCellNumber(end, number);
            put("</v></c>");
        }
        m_pendingSize += static_cast<size_t>(end - head);
    }

    // A cell of a streamed area; false when its format is none of the workbook's.
    bool writeStreamed(QByteArray& out, int row, const StreamedCell& cell)
    {
        if (cell.style < 0 || static_cast<size_t>(cell.style) >= m_xf.size())
            return false;
        const int s = xf(cell.style);
        if (!cell.blank || s != 0)
            cellStart(out, row, cell.column, s, cell.blank ? CellEnd::Blank : CellEnd::Number, cell.number);
        return true;
    }

    // One cell as the sheet stores it; `cell` null writes a blank of the format.
    bool writeCell(
        QByteArray& out, const Worksheet& sheet, int row, int column, const Cell* cell, int style, QString* /*error*/)
    {
        const int s = xf(style);
        // An empty text is no value: the cell shows as a blank of its format.
        const bool hasValue = cell
            && (cell->formula
                || (cell->value.isValid()
                    && !(cell->value.typeId() == QMetaType::QString && cell->value.toString().isEmpty())));
        if (!hasValue && s == 0)
            return true;
        const QMetaType::Type type
            = hasValue && !cell->formula ? static_cast<QMetaType::Type>(cell->value.typeId()) : QMetaType::UnknownType;
        const bool number = type != QMetaType::UnknownType && type != QMetaType::QString && type != QMetaType::Bool
            && type != QMetaType::QDate && type != QMetaType::QDateTime;
        cellStart(out, row, column, s,
            !hasValue    ? CellEnd::Blank
                : number ? CellEnd::Number
                         : CellEnd::Open,
            number ? cell->value.toDouble() : 0);
        if (!hasValue || number)
            return true;
        flush(out);
        if (cell->formula) {
            const QByteArray text = cell->formula->englishUtf8();
            const auto result = m_evaluator.value(sheet, row, column);
            if (!result) {
                // Without a result rather than with a wrong one: the reader computes it itself.
                qWarning().noquote() << "No result computed for" << sheet.name() + u'!' + a1(row, column)
                                     << cell->formula->english();
            }
            const bool asText = !result || result->typeId() == QMetaType::QString;
            if (asText)
                out += " t=\"str\"";
            out += "><f>";
            appendEscaped(out, text.mid(1));
            out += "</f><v>";
            if (result && asText)
                appendEscaped(out, result->toString());
            else if (result)
                appendDouble(out, result->toDouble(), 16);
            out += "</v></c>";
            return true;
        }
        const QVariant& v = cell->value;
        switch (v.typeId()) {
        case QMetaType::QString: {
            QString text = v.toString();
            if (text.size() > MaxStringLength) {
                // More than a cell holds: the text is cut, with a mark that it goes on, rather than the
                // whole form lost.
                qWarning().noquote() << "Text cut to" << MaxStringLength << "characters in"
                                     << sheet.name() + u'!' + a1(row, column);
                qsizetype keep = MaxStringLength - 1;
                if (text.at(keep - 1).isHighSurrogate())
                    --keep;
                text = text.left(keep) + QChar(0x2026);
            }
            out += " t=\"s\"><v>";
            appendNumber(out, sharedString(text));
            break;
        }
        case QMetaType::Bool:
            out += " t=\"b\"><v>";
            out += v.toBool() ? '1' : '0';
            break;
        case QMetaType::QDate:
            out += "><v>";
            appendDouble(out, dateSerial(v.toDate().startOfDay()), 16);
            break;
        case QMetaType::QDateTime:
            out += "><v>";
            appendDouble(out, dateSerial(v.toDateTime()), 16);
            break;
        default:
            out += "><v>";
            appendDouble(out, v.toDouble(), 16);
            break;
        }
        out += "</v></c>";
        return true;
    }

    // A cell inside a merge that the sheet does not hold (or holds plain): written as a blank so that
    // the merge shows in its format.
    struct MergeBlank {
        int row;
        int column;
        int style;
    };

    // The blanks that merges need, in row and column order, to be written among the stored cells.
    static std::vector<MergeBlank> mergeBlanks(const Worksheet& sheet)
    {
        std::vector<MergeBlank> blanks;
        for (const Range& m : sheet.merges()) {
            for (int r = m.top; r <= m.bottom; ++r) {
                for (int col = m.left; col <= m.right; ++col) {
                    const Cell* own = sheet.cell(r, col);
                    if (own && (!own->blank() || own->style != 0))
                        continue;
                    // The merge's cells show in the plain format; its top-left one holds the merge's format.
                    const int style = r == m.top && col == m.left && own ? own->style : 0;
                    blanks.push_back({ r, col, style });
                }
            }
        }
        std::sort(blanks.begin(), blanks.end(), [](const MergeBlank& x, const MergeBlank& y) {
            return x.row < y.row || (x.row == y.row && x.column < y.column);
        });
        return blanks;
    }

    // The rows' own heights; a height equal to the default one is the default: the row needs none.
    static std::map<int, double> ownRowHeights(const Worksheet& sheet)
    {
        std::map<int, double> heights;
        for (const auto& [row, height] : sheet.rowHeights())
            if (height != Worksheet::DefaultRowHeight)
                heights[row] = height;
        return heights;
    }

    // What stands before the cells: the fit to page, the selected tab, the default height, the columns.
    static void writeSheetHead(QByteArray& out, const Worksheet& sheet, bool active)
    {
        if (sheet.pageSetup().fitToPage)
            out += "<sheetPr><pageSetUpPr fitToPage=\"1\"/></sheetPr>";
        out += active ? "<sheetViews><sheetView tabSelected=\"1\" workbookViewId=\"0\"/></sheetViews>"
                      : "<sheetViews><sheetView workbookViewId=\"0\"/></sheetViews>";
        out += "<sheetFormatPr defaultRowHeight=\"15\"/>";
        const auto widths = sheet.columnWidths();
        if (widths.empty())
            return;
        out += "<cols>";
        for (const auto& [column, width] : widths) {
            out += "<col";
            wholeAttribute(out, "min", column);
            wholeAttribute(out, "max", column);
            decimalAttribute(out, "width", fileWidth(width));
            out += width != Worksheet::DefaultColumnWidth ? " customWidth=\"1\"/>" : "/>";
        }
        out += "</cols>";
    }

    // The rows of <sheetData>: they come from the stored cells, the merges' blanks and the heights, in
    // row order; a row is opened with its height and closed after the blanks left in it. Whole pieces
    // of `out` are handed to `deflate` as they fill up.
    bool writeSheetData(QByteArray& out, ParallelDeflate& deflate, const Worksheet& sheet, QString* error)
    {
        const std::vector<MergeBlank> blanks = mergeBlanks(sheet);
        const std::map<int, double> heights = ownRowHeights(sheet);
        // The streamed area's rows are written whether or not the sheet holds cells in them, its cells
        // between the stored ones before and after it.
        const auto& streamed = sheet.streamedArea();
        const Range area = streamed ? streamed->area : Range {};
        constexpr int None = std::numeric_limits<int>::max();
        int nextStreamed = streamed ? area.top : None; // the area's next row not yet opened
        int streamedRow = 0; // the row whose streamed cells are written
        if (streamed && std::any_of(sheet.merges().cbegin(), sheet.merges().cend(), [&](const Range& m) {
                return m.intersects(area);
            })) {
            *error = u"a merge inside the streamed cells of "_s + sheet.name();
            return false;
        }
        out += "<sheetData>";
        m_pieces = &deflate;
        const auto pieced = qScopeGuard([this] { m_pieces = nullptr; });
        size_t j = 0;
        auto height = heights.cbegin();
        int open = 0;
        bool written = true;
        const auto openRow = [&](int r) {
            out += "<row";
            wholeAttribute(out, "r", r);
            if (height != heights.cend() && height->first == r) {
                decimalAttribute(out, "ht", height->second);
                out += " customHeight=\"1\"";
                ++height;
            }
            out += '>';
            open = r;
            if (r >= nextStreamed)
                nextStreamed = r < area.bottom ? r + 1 : None;
        };
        // The blanks of the open row before column `column` (all of them for INT_MAX).
        const auto blanksBefore = [&](int column) {
            for (; written && j < blanks.size() && blanks[j].row == open && blanks[j].column < column; ++j)
                written = writeCell(out, sheet, open, blanks[j].column, nullptr, blanks[j].style, error);
        };
        // The open row's streamed cells, once, when what comes next lies past the area.
        std::vector<StreamedCell> cells;
        const auto streamBefore = [&](int column) {
            if (!streamed || open < area.top || open > area.bottom || streamedRow == open || column <= area.right)
                return;
            blanksBefore(area.left);
            streamedRow = open;
            cells.clear();
            streamed->fill(open, cells);
            int last = area.left - 1;
            for (const StreamedCell& c : cells) {
                if (c.column <= last || c.column > area.right || !writeStreamed(out, open, c)) {
                    *error = u"a streamed cell out of order, of its area or of the formats in "_s + sheet.name();
                    written = false;
                    return;
                }
                last = c.column;
            }
        };
        const auto closeRow = [&] {
            if (open == 0)
                return;
            streamBefore(None);
            blanksBefore(None);
            flush(out);
            out += "</row>";
            open = 0;
        };
        // The rows before `row` that only blanks, heights or the streamed area make.
        const auto rowsBefore = [&](int row) {
            for (;;) {
                int r = std::min(row, nextStreamed);
                if (j < blanks.size())
                    r = std::min(r, blanks[j].row);
                if (height != heights.cend())
                    r = std::min(r, height->first);
                if (r >= row)
                    return;
                openRow(r);
                closeRow();
            }
        };
        sheet.forEachCell([&](int row, int column, const Cell& c) {
            if (row != open) {
                closeRow();
                rowsBefore(row);
                openRow(row);
            }
            if (streamed && area.contains(row, column)) {
                *error = u"a cell stored inside the streamed cells of "_s + sheet.name();
                written = false;
            }
            streamBefore(column);
            blanksBefore(column);
            written = written && writeCell(out, sheet, row, column, &c, c.style, error);
        });
        closeRow();
        rowsBefore(None);
        if (!written)
            return false;
        out += "</sheetData>";
        return true;
    }

    static void writeMerges(QByteArray& out, const Worksheet& sheet)
    {
        if (sheet.merges().empty())
            return;
        out += "<mergeCells";
        wholeAttribute(out, "count", static_cast<qint64>(sheet.merges().size()));
        out += '>';
        for (const Range& m : sheet.merges()) {
            out += "<mergeCell ref=\"";
            out += a1(m).toLatin1();
            out += "\"/>";
        }
        out += "</mergeCells>";
    }

    // The page: margins, paper, fit or scale, orientation and the manual page breaks.
    static void writePage(QByteArray& out, const PageSetup& page)
    {
        out += "<pageMargins";
        decimalAttribute(out, "left", page.marginLeft >= 0 ? page.marginLeft : 0.7);
        decimalAttribute(out, "right", page.marginRight >= 0 ? page.marginRight : 0.7);
        // A page header takes its line above the rows, not room from them.
        decimalAttribute(out, "top", TopMargin(page));
        decimalAttribute(out, "bottom", page.marginBottom >= 0 ? page.marginBottom : 0.75);
        out += " header=\"0.3\" footer=\"0.3\"/>";
        QByteArray setup;
        if (page.paperSize > 0)
            wholeAttribute(setup, "paperSize", page.paperSize);
        if (page.fitToPage) {
            const std::pair<const char*, int> fits[]
                = { { "fitToWidth", page.fitWidth }, { "fitToHeight", page.fitHeight } };
            for (const auto& [name, pages] : fits)
                if (pages != 1)
                    wholeAttribute(setup, name, pages);
        } else if (page.scale != 100 && page.scale >= 10 && page.scale <= 400) {
            wholeAttribute(setup, "scale", page.scale);
        }
        if (page.landscape)
            setup += " orientation=\"landscape\"";
        if (!setup.isEmpty())
            out += "<pageSetup" + setup + "/>";
        if (!page.header.isEmpty()) {
            // The centre section; an ampersand of the text doubled, as the header's codes begin with one.
            out += "<headerFooter><oddHeader>";
            appendEscaped(out, "&C" + QString(page.header).replace(u'&', u"&&"_s).toUtf8());
            out += "</oddHeader></headerFooter>";
        }
        writeBreaks(out, "rowBreaks", page.rowBreaks, MaxColumns - 1);
        writeBreaks(out, "colBreaks", page.columnBreaks, MaxRows - 1);
    }

    // Manual page breaks: each after its row (column), across the whole sheet.
    static void writeBreaks(QByteArray& out, const char* element, const std::vector<int>& breaks, int span)
    {
        if (breaks.empty())
            return;
        out += '<';
        out += element;
        wholeAttribute(out, "count", static_cast<int>(breaks.size()));
        wholeAttribute(out, "manualBreakCount", static_cast<int>(breaks.size()));
        out += ">";
        for (const int at : breaks) {
            out += "<brk";
            wholeAttribute(out, "id", at);
            wholeAttribute(out, "max", span);
            out += " man=\"1\"/>";
        }
        out += "</";
        out += element;
        out += '>';
    }

    bool writeSheet(const Worksheet& sheet, bool active, DeflatedPart* xml, QString* error)
    {
        ParallelDeflate deflate(CompressionLevel);
        QByteArray out;
        out.reserve(std::min(static_cast<qsizetype>(sheet.heldCells()) * 32, SheetPiece) + 4096);
        out += partStart("worksheet") + '>';
        writeSheetHead(out, sheet, active);
        if (!writeSheetData(out, deflate, sheet, error))
            return false;
        writeMerges(out, sheet);
        writePage(out, sheet.pageSetup());
        out += "</worksheet>";
        if (!deflate.finish(std::move(out), xml)) {
            *error = u"%1: compression failed"_s.arg(sheet.name());
            return false;
        }
        return true;
    }

    static QByteArray contentTypes(int sheetCount)
    {
        QByteArray out = Head;
        out += "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
               "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
               "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
               "<Override PartName=\"/xl/workbook.xml\" "
               "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
               "<Override PartName=\"/xl/styles.xml\" "
               "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
               "<Override PartName=\"/xl/sharedStrings.xml\" "
               "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
        for (int i = 1; i <= sheetCount; ++i) {
            out += "<Override PartName=\"/xl/worksheets/sheet";
            appendNumber(out, i);
            out += ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
        }
        out += "</Types>";
        return out;
    }

    static QByteArray rootRelations()
    {
        QByteArray out = Head;
        out += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
               "<Relationship Id=\"rId1\" "
               "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
               "Target=\"xl/workbook.xml\"/></Relationships>";
        return out;
    }

    static QByteArray workbookRelations(int sheetCount)
    {
        QByteArray out = Head;
        out += "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
        auto relation = [&](int id, const char* type, const QByteArray& target) {
            out += "<Relationship Id=\"rId";
            appendNumber(out, id);
            out += "\" Type=\"";
            out += RelNs;
            out += '/';
            out += type;
            out += "\" Target=\"" + target + "\"/>";
        };
        for (int i = 1; i <= sheetCount; ++i)
            relation(i, "worksheet", "worksheets/sheet" + QByteArray::number(i) + ".xml");
        relation(sheetCount + 1, "styles", "styles.xml");
        relation(sheetCount + 2, "sharedStrings", "sharedStrings.xml");
        out += "</Relationships>";
        return out;
    }

    QByteArray workbook() const
    {
        QByteArray out = partStart("workbook") + "><workbookPr/><bookViews><workbookView";
        if (m_book.activeIndex() > 0)
            wholeAttribute(out, "activeTab", m_book.activeIndex());
        out += "/></bookViews><sheets>";
        QByteArray names;
        for (int i = 0; i < m_book.sheetCount(); ++i) {
            const Worksheet& sheet = m_book.sheet(i);
            out += "<sheet name=\"";
            appendEscaped(out, sheet.name());
            out += '"';
            wholeAttribute(out, "sheetId", i + 1);
            out += " r:id=\"rId";
            appendNumber(out, i + 1);
            out += "\"/>";
            const PageSetup& page = sheet.pageSetup();
            QByteArrayList titles;
            const QByteArray prefix = quotedSheet(sheet.name()) + "!";
            if (page.titleFirstColumn > 0 && page.titleLastColumn >= page.titleFirstColumn) {
                QByteArray area = prefix + '$';
                appendColumnLetters(area, page.titleFirstColumn);
                area += ":$";
                appendColumnLetters(area, page.titleLastColumn);
                titles << area;
            }
            if (page.titleFirstRow > 0 && page.titleLastRow >= page.titleFirstRow) {
                QByteArray area = prefix + '$';
                appendNumber(area, page.titleFirstRow);
                area += ":$";
                appendNumber(area, page.titleLastRow);
                titles << area;
            }
            if (!titles.isEmpty()) {
                names += "<definedName name=\"_xlnm.Print_Titles\"";
                wholeAttribute(names, "localSheetId", i);
                names += '>';
                appendEscaped(names, titles.join(','));
                names += "</definedName>";
            }
        }
        out += "</sheets>";
        if (!names.isEmpty())
            out += "<definedNames>" + names + "</definedNames>";
        // Readers recompute on opening; the results written beside the formulas serve those that do not.
        out += "<calcPr calcId=\"124519\" fullCalcOnLoad=\"1\"/></workbook>";
        return out;
    }

    QByteArray styles() const
    {
        QByteArray out = partStart("styleSheet") + '>';
        if (!m_numFmts.isEmpty()) {
            std::vector<std::pair<int, QString>> formats;
            for (auto it = m_numFmts.cbegin(); it != m_numFmts.cend(); ++it)
                formats.push_back({ it.value(), it.key() });
            std::sort(formats.begin(), formats.end());
            out += "<numFmts";
            wholeAttribute(out, "count", static_cast<qint64>(formats.size()));
            out += '>';
            for (const auto& [id, code] : formats) {
                out += "<numFmt";
                wholeAttribute(out, "numFmtId", id);
                out += " formatCode=\"";
                appendEscaped(out, code);
                out += "\"/>";
            }
            out += "</numFmts>";
        }
        out += "<fonts";
        wholeAttribute(out, "count", static_cast<qint64>(m_fonts.size()));
        out += '>';
        for (const Font& f : m_fonts) {
            out += "<font>";
            if (f.bold)
                out += "<b/>";
            if (f.italic)
                out += "<i/>";
            out += "<sz";
            decimalAttribute(out, "val", f.size);
            out += "/><name val=\"";
            appendEscaped(out, f.name);
            out += "\"/><family val=\"2\"/></font>";
        }
        out += "</fonts><fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
               "<fill><patternFill patternType=\"gray125\"/></fill></fills><borders";
        wholeAttribute(out, "count", static_cast<qint64>(m_borders.size()));
        out += '>';
        for (const CellFormat& b : m_borders) {
            out += "<border";
            if (b.diagonalUp.present())
                out += " diagonalUp=\"1\"";
            if (b.diagonalDown.present())
                out += " diagonalDown=\"1\"";
            out += '>';
            auto side = [&](const char* name, const Border& line) {
                out += '<';
                out += name;
                if (line.present()) {
                    out += " style=\"";
                    out += lineStyle(line);
                    out += "\"><color auto=\"1\"/></";
                    out += name;
                    out += '>';
                } else {
                    out += "/>";
                }
            };
            side("left", b.left);
            side("right", b.right);
            side("top", b.top);
            side("bottom", b.bottom);
            // The file keeps one line style for both diagonals.
            side("diagonal", b.diagonalDown.present() ? b.diagonalDown : b.diagonalUp);
            out += "</border>";
        }
        out += "</borders><cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/>"
               "</cellStyleXfs><cellXfs";
        wholeAttribute(out, "count", static_cast<qint64>(m_xfs.size()));
        out += '>';
        for (size_t i = 0; i < m_xfs.size(); ++i) {
            const Xf& x = m_xfs[i];
            out += "<xf";
            wholeAttribute(out, "numFmtId", x.numFmt);
            wholeAttribute(out, "fontId", x.font);
            out += " fillId=\"0\"";
            wholeAttribute(out, "borderId", x.border);
            out += " xfId=\"0\"";
            if (i == 0) {
                out += "/>";
                continue;
            }
            if (x.numFmt != 0)
                out += " applyNumberFormat=\"1\"";
            if (x.font != 0)
                out += " applyFont=\"1\"";
            if (x.border != 0)
                out += " applyBorder=\"1\"";
            const QByteArray alignment = this->alignment(m_book.style(x.style));
            if (alignment.isEmpty()) {
                out += "/>";
                continue;
            }
            out += " applyAlignment=\"1\"><alignment" + alignment + "/></xf>";
        }
        out += "</cellXfs><cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/>"
               "</cellStyles><dxfs count=\"0\"/><tableStyles count=\"0\"/></styleSheet>";
        return out;
    }

    static QByteArray alignment(const CellFormat& f)
    {
        QByteArray out;
        switch (f.horizontal) {
        case HAlign::Left:
            out += " horizontal=\"left\"";
            break;
        case HAlign::Center:
            out += " horizontal=\"center\"";
            break;
        case HAlign::Right:
            out += " horizontal=\"right\"";
            break;
        case HAlign::General:
            break;
        }
        if (f.vertical == VAlign::Top)
            out += " vertical=\"top\"";
        else if (f.vertical == VAlign::Center)
            out += " vertical=\"center\"";
        // The file's rotations: 1..90 up, 91..180 down (90 plus the degrees below the line), 255 stacked.
        int rotation = 0;
        if (f.orientation == 270)
            rotation = 255;
        else if (f.orientation >= -90 && f.orientation < 0)
            rotation = 90 - f.orientation;
        else if (f.orientation > 0 && f.orientation <= 90)
            rotation = f.orientation;
        if (rotation != 0)
            wholeAttribute(out, "textRotation", rotation);
        if (f.wrap)
            out += " wrapText=\"1\"";
        return out;
    }

    QByteArray sharedStrings() const
    {
        QByteArray out = partStart("sst");
        wholeAttribute(out, "count", m_stringUses);
        wholeAttribute(out, "uniqueCount", static_cast<qint64>(m_strings.size()));
        out += '>';
        for (const QString& text : m_strings) {
            const bool keepSpaces = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
            out += keepSpaces ? "<si><t xml:space=\"preserve\">" : "<si><t>";
            appendEscaped(out, text);
            out += "</t></si>";
        }
        out += "</sst>";
        return out;
    }

    const Workbook& m_book;
    // The longest cell put together apart: `<c r="XFD1048576" s="2147483647"><v>` with a number of up to
    // 40 characters and `</v></c>`, and room to spare.
    static constexpr size_t MaxCellHead = 128;
    char m_pending[16384];
    size_t m_pendingSize = 0;
    ParallelDeflate* m_pieces = nullptr; // where the sheet's rows go to be compressed while they are written
    struct ColumnText {
        char letters[7];
        char length = 0; // 0 until made
    };
    std::vector<ColumnText> m_columnTexts; // by column
    char m_rowText[12];
    size_t m_rowTextLength = 0;
    int m_rowTextOf = 0; // the row m_rowText holds
    FormulaEvaluator m_evaluator;
    bool m_ownFont = false;
    std::vector<int> m_xf; // by model format: the file's format, -1 until first used
    std::vector<Font> m_fonts;
    std::vector<CellFormat> m_borders; // only the lines set
    std::vector<Xf> m_xfs;
    // The decimals each of them shows of a number (shownDecimals).
    std::vector<signed char> m_decimals;
    QHash<QString, int> m_numFmts;
    QHash<QString, int> m_stringIndex;
    std::vector<QString> m_strings;
    qint64 m_stringUses = 0;
};

// A part compressed already, served to libzip as it is: the stat tells it the data is deflated, with
// its CRC, so that it is copied into the package rather than compressed again.
struct DeflatedSource {
    explicit DeflatedSource(const DeflatedPart& compressed)
        : part(compressed)
    {
        zip_error_init(&error);
    }
    ~DeflatedSource() { zip_error_fini(&error); }
    DeflatedSource(const DeflatedSource&) = delete;
    DeflatedSource& operator=(const DeflatedSource&) = delete;

    const DeflatedPart& part;
    // Where the next read starts: the piece, and the bytes of it read already.
    size_t piece = 0;
    qsizetype read = 0;
    zip_error_t error;

    static zip_int64_t callback(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
    {
        auto& self = *static_cast<DeflatedSource*>(state);
        switch (command) {
        case ZIP_SOURCE_OPEN:
            self.piece = 0;
            self.read = 0;
            return 0;
        case ZIP_SOURCE_READ: {
            auto* to = static_cast<char*>(data);
            auto left = static_cast<qsizetype>(std::min<zip_uint64_t>(length, INT64_MAX));
            zip_int64_t copied = 0;
            while (left > 0 && self.piece < self.part.data.size()) {
                const QByteArray& from = self.part.data[self.piece];
                const qsizetype n = std::min(left, from.size() - self.read);
                std::copy_n(from.constData() + self.read, n, to + copied);
                copied += n;
                left -= n;
                self.read += n;
                if (self.read == from.size()) {
                    ++self.piece;
                    self.read = 0;
                }
            }
            return copied;
        }
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
            return 0;
        case ZIP_SOURCE_STAT: {
            auto* st = static_cast<zip_stat_t*>(data);
            zip_stat_init(st);
            st->valid
                = ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE | ZIP_STAT_COMP_METHOD | ZIP_STAT_CRC | ZIP_STAT_ENCRYPTION_METHOD;
            st->size = self.part.size;
            st->comp_size = self.part.compressedSize;
            st->comp_method = ZIP_CM_DEFLATE;
            st->encryption_method = ZIP_EM_NONE;
            st->crc = self.part.crc;
            return sizeof(*st);
        }
        case ZIP_SOURCE_GET_FILE_ATTRIBUTES: {
            // What libzip's own deflate says of the fastest levels, as the other parts have it: "fast".
            auto* attributes = static_cast<zip_file_attributes_t*>(data);
            attributes->valid |= ZIP_FILE_ATTRIBUTES_VERSION_NEEDED | ZIP_FILE_ATTRIBUTES_GENERAL_PURPOSE_BIT_FLAGS;
            attributes->version_needed = 20;
            attributes->general_purpose_bit_flags = 2 << 1;
            attributes->general_purpose_bit_mask = 3 << 1;
            return 0;
        }
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&self.error, data, length);
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                ZIP_SOURCE_GET_FILE_ATTRIBUTES, ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
        default:
            zip_error_set(&self.error, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }
};

// Writes the parts, then the compressed ones, into a new package at `path`; false with *error on failure.
bool writePackage(const QString& path, const std::vector<std::pair<QString, QByteArray>>& parts,
    const std::vector<std::pair<QString, DeflatedPart>>& deflated, QString* error)
{
    // The sources' states outlive the archive, which reads them on closing or frees them on discarding.
    std::deque<DeflatedSource> sources;
    ZipWriter zip(path);
    bool added = true;
    for (auto part = parts.cbegin(); added && part != parts.cend(); ++part)
        added = zip.add(part->first, part->second, CompressionLevel);
    for (auto part = deflated.cbegin(); added && part != deflated.cend(); ++part) {
        DeflatedSource& state = sources.emplace_back(part->second);
        added = zip.add(part->first, zip_source_function(zip.archive(), &DeflatedSource::callback, &state));
    }
    if (!added || !zip.close()) {
        *error = zip.error();
        return false;
    }
    return true;
}

} // namespace

bool writeXlsx(const Workbook& book, const QString& path, QString* error)
{
    QString why;
    std::vector<std::pair<QString, QByteArray>> parts;
    std::vector<std::pair<QString, DeflatedPart>> sheets;
    if (!Writer(book).run(&parts, &sheets, &why) || !writePackage(path, parts, sheets, &why)) {
        qWarning().noquote() << "Workbook not saved:" << why;
        if (error)
            *error = why;
        return false;
    }
    return true;
}

double KeptColumnWidth(double width)
{
    return width <= 0 ? width : widthFromFile(fileWidth(width));
}

} // namespace sheets
