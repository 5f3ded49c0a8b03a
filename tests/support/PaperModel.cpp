#include "support/PaperModel.h"

#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sheets/XlsxReader.h"

#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <memory>
#include <set>

using namespace Qt::StringLiterals;
using namespace sheets;

namespace {

// The columns a sheet prints: to the last that holds a cell or a merge.
int PrintedColumns(const Worksheet& sheet)
{
    int last = sheet.lastColumn();
    for (const Range& m : sheet.merges())
        last = std::max(last, m.right);
    return last;
}

int PrintedRows(const Worksheet& sheet)
{
    int last = sheet.lastRow();
    for (const Range& m : sheet.merges())
        last = std::max(last, m.bottom);
    return last;
}

// A row's texts as they print, left to right, each cell once (a merge by its first cell).
QString RowText(const Worksheet& sheet, int row, int columns)
{
    QStringList texts;
    for (int c = 1; c <= columns; ++c) {
        if (const auto m = sheet.mergeAt(row, c); m && (m->top != row || m->left != c))
            continue;
        if (const QString t = sheet.text(row, c).simplified(); !t.isEmpty())
            texts << t;
    }
    return texts.join(u' ');
}

// A line to sign on or its small captions, as the paper test reads a page's line.
bool Signing(const QString& text)
{
    static const QRegularExpression signing(
        u"_{3,}|\\(подпись\\)|\\(должность\\)|\\(расшифровка подписи\\)|^\\s*\"?_*\"?\\s*$"_s);
    return signing.match(text).hasMatch();
}

bool Total(const QString& text)
{
    static const QRegularExpression total(u"^\\s*(Итого|Всего)\\b"_s, QRegularExpression::UseUnicodePropertiesOption);
    return total.match(text).hasMatch();
}

// The columns' numbers under a table's heads: whole numbers rising by one along the row, nothing else.
bool Numbering(const Worksheet& sheet, int row, int columns)
{
    int count = 0;
    double previous = 0;
    for (int c = 1; c <= columns; ++c) {
        const Cell* cell = sheet.cell(row, c);
        if (!cell || cell->blank())
            continue;
        bool ok = false;
        const double value = sheet.text(row, c).toDouble(&ok);
        if (!ok || value != std::floor(value) || (count > 0 && value != previous + 1))
            return false;
        previous = value;
        ++count;
    }
    return count >= 2;
}

// Whether a row draws a line of a table: a cell of it framed on some side.
bool Framed(const Worksheet& sheet, int row, int columns)
{
    for (int c = 1; c <= columns; ++c)
        for (const Side side : { Side::Left, Side::Right, Side::Top, Side::Bottom })
            if (sheet.edge(row, c, side).present())
                return true;
    return false;
}

// The width a cell (or the merge it begins) prints its text within, characters of the default font.
double CellRoom(const Worksheet& sheet, int row, int column)
{
    const Range area = sheet.mergeAt(row, column).value_or(Range::cell(row, column));
    double room = 0;
    for (int c = area.left; c <= area.right; ++c)
        room += sheet.columnWidth(c);
    return room;
}

} // namespace

ModelPaper ModelPagesOf(const Worksheet& sheet)
{
    const PageSetup& page = sheet.pageSetup();
    const int columns = PrintedColumns(sheet);
    double width = 0;
    for (int c = 1; c <= columns; ++c)
        width += ColumnPoints(sheet.columnWidth(c));
    ModelPaper paper;
    paper.scale = PrintScale(page, width);
    const int rows = PrintedRows(sheet);
    if (rows == 0)
        return paper;
    const double room = PrintableAreaOf(page).height / paper.scale;
    const bool titled = page.titleFirstRow > 0 && page.titleLastRow >= page.titleFirstRow;
    double titles = 0;
    for (int r = page.titleFirstRow; titled && r <= page.titleLastRow; ++r)
        titles += sheet.rowHeight(r);
    const std::set<int> breaks(page.rowBreaks.begin(), page.rowBreaks.end());
    ModelPage current { 1, 0 };
    double used = 0;
    const auto next = [&](int row) {
        paper.pages.push_back(current);
        current = { row, row - 1 };
        // The print titles repeat on a page below the one they stand on.
        used = titled && row > page.titleLastRow ? titles : 0;
    };
    for (int r = 1; r <= rows; ++r) {
        const double height = sheet.rowHeight(r);
        if (current.last >= current.first && used + height > room)
            next(r);
        used += height;
        current.last = r;
        if (breaks.count(r) && r < rows)
            next(r + 1);
    }
    paper.pages.push_back(current);
    return paper;
}

QString ModelRule(const QString& fault)
{
    return fault.section(u':', 0, 0);
}

namespace {

// The faults of one sheet's pages down.
void PageFaults(const Worksheet& sheet, QStringList& faults)
{
    const ModelPaper paper = ModelPagesOf(sheet);
    const QString name = sheet.name();
    if (paper.scale < ReadableScale - 0.005)
        faults << u"readable: %1 prints at %2"_s.arg(name).arg(paper.scale, 0, 'f', 2);
    const int columns = PrintedColumns(sheet);
    const PageSetup& setup = sheet.pageSetup();
    const int pages = static_cast<int>(paper.pages.size());
    // Each row's kind.
    enum class Kind { Blank, Head, Signing, Total, TableRow, Text };
    std::vector<QString> texts(static_cast<size_t>(PrintedRows(sheet)) + 1);
    std::vector<Kind> kinds(texts.size(), Kind::Blank);
    bool tabled = false;
    for (int r = 1; r < static_cast<int>(texts.size()); ++r) {
        const QString text = RowText(sheet, r, columns);
        texts[static_cast<size_t>(r)] = text;
        Kind kind = Kind::Blank;
        if (text.isEmpty())
            kind = Kind::Blank;
        else if ((r >= setup.titleFirstRow && r <= setup.titleLastRow) || Numbering(sheet, r, columns))
            kind = Kind::Head;
        else if (Signing(text))
            kind = Kind::Signing;
        else if (Total(text))
            kind = Kind::Total;
        else if (Framed(sheet, r, columns))
            kind = Kind::TableRow;
        else
            kind = Kind::Text;
        kinds[static_cast<size_t>(r)] = kind;
        tabled = tabled || kind == Kind::TableRow;
    }
    if (pages < 2 || !tabled)
        return;
    // The rows a page begins with that the program carried over: only a page the form breaks itself begins
    // with rows copied from above (a printing program's own break repeats the print titles alone, which are no
    // rows of the page). They are drawn as heads (bold, or the columns' numbers) and repeat a head above the
    // page (a section's name with " (продолжение)"). A row of figures equal to one above (two types of
    // eaters planned alike) is no head.
    const std::set<int> breaks(setup.rowBreaks.begin(), setup.rowBreaks.end());
    const auto headLike = [&](int r) {
        if (kinds[static_cast<size_t>(r)] == Kind::Head)
            return true;
        bool filled = false;
        for (int c = 1; c <= columns; ++c) {
            if (const auto m = sheet.mergeAt(r, c); m && (m->top != r || m->left != c))
                continue;
            if (sheet.text(r, c).trimmed().isEmpty())
                continue;
            if (!sheet.format(r, c).bold)
                return false;
            filled = true;
        }
        return filled;
    };
    // The heads' texts above the page looked at, read once down the sheet.
    static const QString continued = u" (продолжение)"_s;
    QSet<QString> above;
    int read = 1;
    const auto carried = [&](int p) {
        QSet<int> heads;
        const ModelPage& page = paper.pages[static_cast<size_t>(p)];
        for (; read < page.first; ++read)
            if (kinds[static_cast<size_t>(read)] != Kind::Blank && headLike(read)) {
                const QString& text = texts[static_cast<size_t>(read)];
                above.insert(text.endsWith(continued) ? text.chopped(continued.size()) : text);
            }
        if (!breaks.count(page.first - 1))
            return heads;
        for (int r = page.first; r <= page.last; ++r) {
            const Kind kind = kinds[static_cast<size_t>(r)];
            if (kind == Kind::Blank)
                continue;
            const QString& text = texts[static_cast<size_t>(r)];
            const bool repeated = text.endsWith(continued) || above.contains(text);
            if (!repeated || kind == Kind::Total || kind == Kind::Signing || !headLike(r))
                break;
            heads.insert(r);
        }
        return heads;
    };
    std::vector<QSet<int>> heads(static_cast<size_t>(pages));
    for (int p = 1; p < pages; ++p)
        heads[static_cast<size_t>(p)] = carried(p);
    for (int p = 0; p < pages; ++p) {
        const ModelPage& page = paper.pages[static_cast<size_t>(p)];
        const QString where
            = u"%1 page %2 of %3 (rows %4-%5)"_s.arg(name).arg(p + 1).arg(pages).arg(page.first).arg(page.last);
        int own = 0;
        QStringList shown;
        int lastFilled = 0;
        for (int r = page.first; r <= page.last; ++r) {
            const Kind kind = kinds[static_cast<size_t>(r)];
            if (kind != Kind::Blank) {
                lastFilled = r;
                shown << texts[static_cast<size_t>(r)].left(40);
            }
            if (kind == Kind::TableRow && !heads[static_cast<size_t>(p)].contains(r))
                ++own;
        }
        if (own <= 1)
            faults << u"not alone: %1 holds %2 rows of the table of its own: %3"_s.arg(where).arg(own).arg(
                shown.join(u" / "_s).left(240));
        // A page never ends with what the next one carries over, nor with the print titles.
        if (p + 1 < pages && lastFilled > 0
            && (kinds[static_cast<size_t>(lastFilled)] == Kind::Head
                || heads[static_cast<size_t>(p + 1)].contains(lastFilled)
                || std::any_of(heads[static_cast<size_t>(p + 1)].cbegin(), heads[static_cast<size_t>(p + 1)].cend(),
                    [&](int r) { return texts[static_cast<size_t>(r)] == texts[static_cast<size_t>(lastFilled)]; })))
            faults << u"not alone: %1 ends with the heads: %2"_s.arg(where, texts[static_cast<size_t>(lastFilled)]);
    }
}

// The figures wider than the cells they print in ("###").
void FigureFaults(const Worksheet& sheet, QStringList& faults)
{
    sheet.forEachCell([&](int row, int column, const Cell& cell) {
        if (cell.blank() || cell.value.typeId() == QMetaType::QString)
            return;
        if (const auto m = sheet.mergeAt(row, column); m && (m->top != row || m->left != column))
            return;
        const CellFormat& format = sheet.workbook().style(cell.style);
        if (format.orientation != 0)
            return;
        // A figure's width in digits: its separators (a comma, a point, a blank between thousands) take half
        // a digit's, and a cell holds as many digits as its width in characters.
        const QString shown = sheet.text(row, column);
        double digits = 0;
        for (const QChar ch : shown)
            digits += ch == u',' || ch == u'.' || ch.isSpace() ? 0.5 : 1;
        const double size = format.fontSize > 0 ? format.fontSize : sheet.workbook().defaultFontSize();
        if (digits * size / sheet.workbook().defaultFontSize() * (format.bold ? 1.1 : 1.0)
            > CellRoom(sheet, row, column))
            faults << u"###: %1!R%2C%3 \"%4\" in %5 characters"_s.arg(sheet.name())
                          .arg(row)
                          .arg(column)
                          .arg(sheet.text(row, column))
                          .arg(CellRoom(sheet, row, column), 0, 'f', 1);
    });
}

// The texts the layout's own rules would still wrap or raise a row for: cut by a neighbour or a frame, or
// holding more lines than their rows.
void TextFaults(const Worksheet& saved, Worksheet& again, QStringList& faults)
{
    WrapCutTexts(again);
    FitRowsToTexts(again);
    const int rows = std::max(PrintedRows(saved), PrintedRows(again));
    const int columns = PrintedColumns(saved);
    for (int r = 1; r <= rows; ++r) {
        if (again.rowHeight(r) > saved.rowHeight(r) + 1)
            faults << u"rows hold their texts: %1 row %2 is %3 points, its texts need %4: %5"_s.arg(saved.name())
                          .arg(r)
                          .arg(saved.rowHeight(r), 0, 'f', 1)
                          .arg(again.rowHeight(r), 0, 'f', 1)
                          .arg(RowText(saved, r, columns).left(120));
        for (int c = 1; c <= columns; ++c)
            if (again.format(r, c).wrap && !saved.format(r, c).wrap)
                faults << u"texts whole: %1!R%2C%3 \"%4\" is cut by what stands beside it"_s.arg(saved.name())
                              .arg(r)
                              .arg(c)
                              .arg(saved.text(r, c).left(80));
    }
}

} // namespace

QStringList ModelFaults(const QString& path)
{
    QStringList faults;
    const std::unique_ptr<Workbook> book = readXlsx(path);
    // Read twice: the second copy is laid out again by the rules.
    const std::unique_ptr<Workbook> again = readXlsx(path);
    if (!book || !again)
        return { u"readable: %1 cannot be read"_s.arg(path) };
    for (int i = 0; i < book->sheetCount(); ++i) {
        const Worksheet& sheet = book->sheet(i);
        if (sheet.lastRow() == 0)
            continue;
        PageFaults(sheet, faults);
        FigureFaults(sheet, faults);
        TextFaults(sheet, again->sheet(i), faults);
    }
    return faults;
}
