#include "printing/PlainForm.h"

#include "common/NameHelpers.h"
#include "common/Prompt.h"
#include "printing/MoneyCells.h"
#include "printing/ReportConvention.h"
#include "printing/SignatureSource.h"
#include "runstate/Session.h"
#include "sheets/PageLayout.h"
#include "sheets/SignatureBlock.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sql/Database.h"
#include "sql/InfSwitch.h"
#include "sql/Sql.h"

#include <QDir>
#include <QSqlQuery>
#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace PlainForm {

using sheets::PageSetup;
using sheets::Range;

const QString FormFont = u"Arial"_s;

// A blank A4 workbook with the form's sheet.
std::unique_ptr<sheets::Workbook> newForm(Prompt& prompt, ReportKind kind)
{
    auto book = StartReportWorkbook(prompt, {}, kind);
    book->setDefaultFont(FormFont, 10);
    return book;
}

void setupPage(sheets::Worksheet& sheet, bool landscape)
{
    sheets::PageSetup& page = sheet.pageSetup();
    page.paperSize = 9;
    page.landscape = landscape;
    page.fitToPage = true;
    page.fitWidth = 1;
    page.fitHeight = 0;
}

sheets::Worksheet& formSheet(sheets::Workbook& book, const QString& name, bool first, const QString& fallback)
{
    QString sheetName = Cut31(SheetName(name));
    if (sheetName.isEmpty())
        sheetName = fallback;
    sheets::Worksheet* sheet = nullptr;
    if (first) {
        sheet = &book.activeSheet();
        static_cast<void>(book.renameSheet(sheet->name(), sheetName));
    } else {
        for (int n = 2; !(sheet = book.addSheet(sheetName)); ++n)
            sheetName = Cut31(SheetName(name.isEmpty() ? fallback : name)).left(25) + u" (%1)"_s.arg(n);
    }
    return *sheet;
}

QString organisation(Database& db)
{
    return PrintedOrganisationName(db).value_or(QString());
}

QString directorName(Database& db)
{
    QString name;
    static_cast<void>(Sql::forEachRow(db, InfRowSql(u"FamDir, ImDir, OtchDir"_s), {},
        [&](const QSqlQuery& q) { name = sheets::SignerName(q.value(0), q.value(1), q.value(2)); }));
    return name;
}

void text(sheets::Worksheet& sheet, int row, int column, const QString& value)
{
    sheet.setValue(row, column, QVariant(u'\'' + value));
}

void money(sheets::Worksheet& sheet, int row, int column, Kopecks value)
{
    money(sheet, row, column, value.value());
}

void money(sheets::Worksheet& sheet, int row, int column, double value)
{
    sheet.setValue(row, column, value);
    // Formatted now as well: the form measures its columns and rows before it is saved.
    sheet.setNumberFormat(Range::cell(row, column), MoneyFormat);
    MarkMoney(sheet, Range::cell(row, column));
}

void price(sheets::Worksheet& sheet, int row, int column, double value)
{
    sheet.setValue(row, column, value);
    sheet.setNumberFormat(Range::cell(row, column), PriceFormat);
}

void wrapOver(sheets::Worksheet& sheet, int row, int column, int lastColumn)
{
    if (lastColumn > column)
        sheet.merge({ row, column, row, lastColumn });
    double room = 0;
    for (int c = column; c <= lastColumn; ++c)
        room += sheet.columnWidth(c);
    if (sheet.shownWidth(row, column) <= room)
        return;
    sheet.setVerticalAlignment(Range::cell(row, column), sheets::VAlign::Center);
    sheets::FitCaptions(sheet, Range::cell(row, column));
}

// A line of text over the form's width.
void line(sheets::Worksheet& sheet, int row, int width, const QString& value, bool bold, double size)
{
    text(sheet, row, 1, value);
    sheet.merge({ row, 1, row, width });
    sheet.setBold(Range::cell(row, 1), bold);
    if (size > 0)
        sheet.setFontSize(Range::cell(row, 1), size);
}

// The organisation and the title; the next free row.
int heading(sheets::Worksheet& sheet, Database& db, int width, const QString& title)
{
    line(sheet, 1, width, organisation(db), false);
    line(sheet, 3, width, title, true, 14);
    sheet.setHorizontalAlignment(Range::cell(3, 1), sheets::HAlign::Center);
    if (sheet.pageSetup().header.isEmpty())
        sheets::NameEveryPage(sheet, title);
    return 5;
}

void breakTable(sheets::Worksheet& sheet, const FormPages& pages)
{
    sheets::PageSetup& page = sheet.pageSetup();
    if (pages.headFirst > 0 && pages.headLast >= pages.headFirst) {
        page.titleFirstRow = pages.headFirst;
        page.titleLastRow = pages.headLast;
        // The heads' captions read whole as the rows under them do, each row as tall as its lines.
        sheets::FitCaptions(sheet, { pages.headFirst, 1, pages.headLast, pages.width });
    }
    double points = 0;
    for (int c = 1; c <= pages.width; ++c)
        points += sheets::ColumnPoints(sheet.columnWidth(c));
    sheets::RowPages rows;
    rows.first = pages.first > 0 ? pages.first : std::max(1, pages.headLast + 1);
    rows.last = pages.last;
    rows.width = pages.width;
    // A little room is left for the printing programs' rounding of the heights.
    rows.room = 0.97 * sheets::PrintableAreaOf(page).height / sheets::PrintScale(page, points);
    rows.lineHeight = LineHeight;
    // Tall heads (long words upright in their captions) print smaller rather than alone on a page; a
    // hundredth above the readable scale, as at that scale itself LibreOffice sets the text a little smaller.
    rows.readable = sheets::ReadableScale + 0.01;
    rows.keepsWithNext = pages.keepsWithNext;
    // The block that ends the form takes the table's last row with it: a page never holds it alone, and
    // where it would, the row before goes over too, so that no page holds a single row of the table.
    const int closing = pages.closing > 0 ? std::max(rows.first, pages.closing - 1) : 0;
    rows.blockEnd = [&](int row) {
        if (closing > 0 && row == closing)
            return pages.last;
        return pages.blockEnd ? pages.blockEnd(row) : row;
    };
    rows.carried = pages.carried;
    sheets::BreakRowsDown(sheet, rows);
}

double captionedColumnFloor(const QString& caption)
{
    double widest = 8;
    for (const QString& word : caption.split(u' ', Qt::SkipEmptyParts))
        widest = std::max(widest, 1.15 * word.size() + 1);
    return widest;
}

int fitListColumns(
    sheets::Worksheet& sheet, int width, const std::function<double(int column)>& narrowest, int repeated)
{
    // LibreOffice draws the columns a little wider than their characters: the page is laid out for a tenth
    // above the readable scale, so that one page across fitted to its width never prints below it.
    const double readable = sheets::ReadableScale * 1.1;
    sheets::NarrowToRoom(sheet, 1, width, sheets::PrintableAreaOf(sheet.pageSetup()).width / readable, narrowest);
    repeated = std::clamp(repeated, 1, width);
    std::vector<int> ends;
    for (int c = repeated; c <= width; ++c)
        ends.push_back(c);
    return sheets::BreakPagesAcross(sheet, 1, ends, 1, repeated, 0, readable);
}

// Column captions in `row`, bold, wrapped and framed.
void captions(sheets::Worksheet& sheet, int row, int column, const QStringList& texts)
{
    for (int i = 0; i < texts.size(); ++i)
        text(sheet, row, column + i, texts.at(i));
    const Range range { row, column, row, column + static_cast<int>(texts.size()) - 1 };
    sheet.setBold(range, true);
    sheet.setWrap(range, true);
    sheet.setHorizontalAlignment(range, sheets::HAlign::Center);
    sheet.setVerticalAlignment(range, sheets::VAlign::Center);
}

void caption(sheets::Worksheet& sheet, const Range& block, const QString& text)
{
    captions(sheet, block.top, block.left, { text });
    if (block.bottom != block.top || block.right != block.left)
        sheet.merge(block);
}

namespace {

const QString SignLine = u"________________"_s;

// Characters of a column's width a letter of a signer's name, or of a role's word, takes: capitals are wider
// than the digits a column's width counts, so that no program printing them breaks a surname or a role's word.
constexpr double NameRoom = 1.15;

// The columns from `first` that hold `characters` characters: the last of them.
int spanOf(const sheets::Worksheet& sheet, int first, double characters)
{
    int last = first;
    // A column of no width (hidden) adds nothing: the count stops some way on all the same.
    for (double room = sheet.columnWidth(first); room < characters && last < first + 64;
         room += sheet.columnWidth(++last)) { }
    return last;
}

// The signature lines from `row`, each role on the left, the line to sign on and the name, the lines one
// under another; the next free row. Over pages across that repeat the leading columns, the block stands
// right of them, whole within the first page, where that page holds it with the columns it takes; where it
// does not, the block keeps within the repeated columns (without them, within the first page), each name
// whole beside its role or under its line, so that no page prints a role without its name.
int signBlock(sheets::Worksheet& s, int row, int width, const QList<std::pair<QString, QString>>& signers)
{
    double widest = 0;
    double longest = 0;
    for (const auto& [role, name] : signers) {
        widest = std::max(widest, double(role.size()));
        // A name's capitals are wider than the digits a column's width counts: it is given room to spare, so
        // that no program printing it breaks the surname.
        longest = std::max(longest, NameRoom * name.size());
    }
    struct Ends {
        int role, line, name;
    };
    const auto endsFrom = [&](int left) {
        Ends e {};
        e.role = std::max(left + 1, spanOf(s, left, widest + 1));
        e.line = spanOf(s, e.role + 1, SignLine.size() + 1);
        e.name = left > 1 ? spanOf(s, e.line + 1, longest + 1) : width;
        return e;
    };
    const auto room = [&](int from, int to) {
        double sum = 0;
        for (int c = from; c <= to; ++c)
            sum += s.columnWidth(c);
        return sum;
    };
    // The columns from `last` leftwards that hold `characters`: the first of them.
    const auto spanBack = [&](int last, double characters) {
        int first = last;
        while (first > 1 && room(first, last) < characters)
            --first;
        return first;
    };
    // The longest word of the roles, which a role wrapped within its columns keeps whole.
    qsizetype word = 0;
    for (const auto& [role, name] : signers)
        for (const QString& part : role.split(u' ', Qt::SkipEmptyParts))
            word = std::max(word, part.size());
    int left = sheets::BlockColumn(s, 1, NameRoom * word + 1 + SignLine.size() + 1 + longest + 1);
    Ends ends = endsFrom(left);
    if (left > 1) {
        // Its parts take whole columns: where the first page does not hold them all, the name ends at its
        // last column, the line before it, and the role wraps within the columns left, its longest word whole.
        const int sure = sheets::FirstPageSureColumn(s);
        if (ends.name > sure) {
            ends.name = sure;
            ends.line = spanBack(ends.name, longest + 1) - 1;
            ends.role = spanBack(ends.line, SignLine.size() + 1) - 1;
            if (ends.role < left || room(left, ends.role) < NameRoom * word + 1) {
                left = 1;
                ends = endsFrom(left);
            }
        }
    }
    const PageSetup& page = s.pageSetup();
    const bool across = !page.columnBreaks.empty() || (page.fitToPage && page.fitWidth > 1);
    if (left == 1 && across) {
        // Begun in the columns every page across repeats (or, without them, on the first page), the block keeps
        // within them, so that wherever a role prints its name prints whole beside it, never on another page
        // or cut at the page's edge; a name the room beside the line cannot hold goes under the line.
        const int limit = std::max(3, page.titleLastColumn > 0 ? page.titleLastColumn : sheets::FirstPageSureColumn(s));
        // A role beside its line keeps its longest word whole, or stands over the line across these columns.
        const int roleEnd = spanOf(s, 1, NameRoom * word + 1);
        const bool over = roleEnd > limit - 2;
        ends.role = over ? limit : std::max(1, roleEnd);
        const int lineFrom = over ? 1 : ends.role + 1;
        ends.line = std::clamp(spanOf(s, lineFrom, SignLine.size() + 1), lineFrom, limit - 1);
        ends.name = limit;
        const bool under = room(ends.line + 1, limit) < longest + 1;
        if (under)
            ends.line = limit;
        for (const auto& [role, name] : signers) {
            text(s, row, 1, role);
            if (ends.role > 1)
                s.merge({ row, 1, row, ends.role });
            sheets::WrapToHold(s, { row, 1, row, ends.role });
            if (over)
                ++row;
            text(s, row, lineFrom, SignLine);
            if (ends.line > lineFrom)
                s.merge({ row, lineFrom, row, ends.line });
            const Range nameCells
                = under ? Range { row + 1, lineFrom, row + 1, limit } : Range { row, ends.line + 1, row, limit };
            text(s, nameCells.top, nameCells.left, name);
            if (!nameCells.single())
                s.merge(nameCells);
            // A name longer than these columns wraps between its words.
            if (room(nameCells.left, nameCells.right) < NameRoom * name.size() + 1)
                sheets::WrapToHold(s, nameCells);
            row += under ? 3 : 2;
        }
        return row;
    }
    // The name takes a column of its own after its line, the table's last one or one beyond it, widened within
    // the page for the longest name: left to the one column beyond the table, a name would be broken inside its
    // words where that column ends the page.
    ends.name = std::max(ends.name, ends.line + 1);
    if (const double short_ = longest + 1 - room(ends.line + 1, ends.name); short_ > 0)
        s.setColumnWidth(ends.name,
            s.columnWidth(ends.name) + std::max(0.0, std::min(short_, sheets::ColumnRoomToSpare(s, ends.name))));
    const bool nameWraps = room(ends.line + 1, ends.name) < longest + 1;
    for (const auto& [role, name] : signers) {
        text(s, row, left, role);
        s.merge({ row, left, row, ends.role });
        // A role longer than its columns wraps there rather than running under the line to sign on.
        if (left > 1)
            sheets::WrapToHold(s, { row, left, row, ends.role });
        text(s, row, ends.role + 1, SignLine);
        if (ends.line > ends.role + 1)
            s.merge({ row, ends.role + 1, row, ends.line });
        text(s, row, ends.line + 1, name);
        if (ends.name > ends.line + 1)
            s.merge({ row, ends.line + 1, row, ends.name });
        // A name longer than the page leaves it room for wraps between its words.
        if (nameWraps)
            sheets::WrapToHold(s, { row, ends.line + 1, row, ends.name });
        row += 2;
    }
    // Begun in the columns every page across repeats, the block keeps within them and prints whole on each
    // page, rather than a part of a name running on past them drawn over the next page's role.
    sheets::KeepTextsWithinPages(s);
    return row;
}

} // namespace

// Signature lines: the role, a line for the signature and the name; the next free row.
int signatures(sheets::Worksheet& sheet, int row, int width, const QList<std::pair<QString, QString>>& signers)
{
    // Over pages across a name merged to the table's end would run over the page's edge.
    const PageSetup& page = sheet.pageSetup();
    if (!page.columnBreaks.empty() || (page.fitToPage && page.fitWidth > 1))
        return signBlock(sheet, row, width, signers);
    for (const auto& [role, name] : signers) {
        text(sheet, row, 1, role);
        sheet.merge({ row, 1, row, 2 });
        // A role longer than its two columns wraps there rather than running under the line to sign on.
        sheets::WrapToHold(sheet, { row, 1, row, 2 });
        text(sheet, row, 3, SignLine);
        if (width > 3) {
            text(sheet, row, 4, name);
            sheet.merge({ row, 4, row, width });
            // The surname whole: the name's last column widened within the page for its longest word, the
            // name wrapped between its words where the whole of it does not fit.
            qsizetype word = 0;
            for (const QString& part : name.split(u' ', Qt::SkipEmptyParts))
                word = std::max(word, part.size());
            double room = 0;
            for (int c = 4; c <= width; ++c)
                room += sheet.columnWidth(c);
            const double needed = NameRoom * word + 1;
            if (needed > room) {
                const double widened = std::min(needed - room, sheets::ColumnRoomToSpare(sheet, width));
                sheet.setColumnWidth(width, sheet.columnWidth(width) + widened);
                room += widened;
            }
            if (NameRoom * name.size() + 1 > room)
                sheets::WrapToHold(sheet, { row, 4, row, width });
        }
        row += 2;
    }
    return row;
}

QString save(Session& session, sheets::Workbook& book, const QString& baseName, ReportKind kind,
    const std::function<void()>& written)
{
    const QString folder = ReportResultsFolder(session.folder);
    const QString fileName = FirstFreeResultName(folder, baseName);
    if (!SaveReport(*session.prompt, book, folder, fileName, kind, {}, true, written))
        return {};
    return QDir(folder).filePath(fileName);
}

QString periodText(const QDate& from, const QDate& to)
{
    return u"за период "_s + PeriodText(from, to);
}

Statement::Statement(Session& session, bool landscape, const QString& templatePath)
    : m_session(session)
{
    m_book = StartReportWorkbook(*session.prompt, templatePath, ReportKind::StockReport);
    if (m_book && templatePath.isEmpty()) {
        m_book->setDefaultFont(FormFont, 10);
        setupPage(m_book->activeSheet(), landscape);
    }
}

Statement::~Statement() = default;

sheets::Worksheet& Statement::sheet()
{
    return m_book->activeSheet();
}

int Statement::heading(int width, const QString& title, const QStringList& lines)
{
    if (sheet().pageSetup().header.isEmpty()) {
        QStringList named { title };
        for (const QString& value : lines)
            if (!value.trimmed().isEmpty())
                named << value.trimmed();
        sheets::NameEveryPage(sheet(), named.join(u", "_s));
    }
    int row = PlainForm::heading(sheet(), *m_session.db(), width, title);
    wrapOnSave(1, 1, width);
    wrapOnSave(3, 1, width);
    for (const QString& value : lines) {
        line(sheet(), row, width, value);
        wrapOnSave(row++, 1, width);
    }
    return row + 1;
}

void Statement::wrapOnSave(int row, int column, int lastColumn)
{
    m_wrapped.push_back({ row, column, row, lastColumn });
}

int Statement::span(int first, double characters) const
{
    return spanOf(m_book->activeSheet(), first, characters);
}

QString Statement::name(Signer signer)
{
    const auto names = ReadSignerNames(m_session.db());
    if (!names)
        return {};
    switch (signer) {
    case Signer::Responsible:
        return names->responsible;
    case Signer::Accountant:
        return names->accountant;
    case Signer::Storekeeper:
        return names->storekeeper;
    case Signer::Dietitian:
        return names->dietitian;
    }
    return {};
}

namespace {

QString roleText(Signer signer)
{
    switch (signer) {
    case Signer::Responsible:
        return u"Материально ответственное лицо"_s;
    case Signer::Accountant:
        return u"Бухгалтер"_s;
    case Signer::Storekeeper:
        return u"Кладовщик"_s;
    case Signer::Dietitian:
        return u"Диетсестра"_s;
    }
    return {};
}

} // namespace

int Statement::sign(int row, int width, const QList<Signer>& signers)
{
    QList<std::pair<QString, QString>> lines;
    for (const Signer signer : signers)
        lines.append({ roleText(signer), name(signer) });
    return signBlock(sheet(), row, width, lines);
}

namespace {

// Where a statutory form's performer block stands, rows counted from its first: the role, and the lines to sign
// on (the position's, the signature's and the name's), each a row of its line over a row of its caption.
struct PerformerPlace {
    Range role;
    std::array<Range, 3> lines;
    // The rows the role and the lines with their captions take.
    int rows = 0;
    // Parts (the role, a line, the name) that their columns hold only in part: they wrap or are shortened.
    int short_ = 0;
};

double roomOf(const sheets::Worksheet& s, int from, int to)
{
    double room = 0;
    for (int c = from; c <= to; ++c)
        room += s.columnWidth(c);
    return room;
}

// The performer's parts within the columns from..limit (0: no limit), the role beside the lines or above them,
// each part taking the whole columns its room needs: a part the row has no room left for goes under the
// ones before; one wider than all the columns is cut to them.
PerformerPlace placePerformer(
    const sheets::Worksheet& s, int from, int limit, bool beside, double roleRoom, const std::array<double, 3>& rooms)
{
    const auto within = [&](int end) { return limit > 0 ? std::min(end, limit) : end; };
    PerformerPlace place;
    place.role = { 0, from, 0, within(spanOf(s, from, roleRoom)) };
    place.short_ = roomOf(s, from, place.role.right) < roleRoom ? 1 : 0;
    int row = beside ? 0 : 1;
    int left = beside ? place.role.right + 1 : from;
    bool begun = beside;
    for (size_t i = 0; i < rooms.size(); ++i) {
        int end = spanOf(s, left, rooms[i]);
        if (limit > 0 && end > limit && begun) {
            row += 2;
            left = from;
            end = spanOf(s, left, rooms[i]);
        }
        end = within(end);
        place.lines[i] = { row, left, row + 1, end };
        place.short_ += roomOf(s, left, end) < rooms[i] ? 1 : 0;
        left = end + 1;
        begun = true;
    }
    place.rows = row + 2;
    return place;
}

} // namespace

int Statement::performer(int row, const QString& signerName, const QString& role)
{
    sheets::Worksheet& s = sheet();
    const QStringList captions { u"(должность)"_s, u"(подпись)"_s, u"(расшифровка подписи)"_s };
    const double roleRoom = role.size() + 1;
    const std::array<double, 3> rooms { 17, 17, std::max<double>(captions.back().size(), signerName.size()) + 2 };
    // Over pages across the block stands whole on one page, every part within its columns: right of the columns
    // every page repeats, on the first page, so that it prints once; where that page leaves too little room, within
    // the repeated columns, so that wherever the role prints its name prints beside it. A part the columns cannot
    // hold in one row goes under the ones before, rather than run on to the next page across.
    const PageSetup& page = s.pageSetup();
    const bool across = !page.columnBreaks.empty() || (page.fitToPage && page.fitWidth > 1);
    std::vector<std::pair<int, int>> regions;
    if (!across) {
        regions.push_back({ 1, 0 });
    } else {
        const int titleLast = page.titleFirstColumn > 0 ? page.titleLastColumn : 0;
        const int sure = sheets::FirstPageSureColumn(s);
        if (titleLast + 1 <= sure)
            regions.push_back({ titleLast + 1, sure });
        if (titleLast > 0)
            regions.push_back({ 1, titleLast });
    }
    PerformerPlace place;
    int from = 1;
    int limit = 0;
    bool chosen = false;
    for (const auto& [first, last] : regions) {
        // The role beside its lines, or above them where that takes fewer rows.
        PerformerPlace best = placePerformer(s, first, last, true, roleRoom, rooms);
        if (const PerformerPlace above = placePerformer(s, first, last, false, roleRoom, rooms);
            above.short_ < best.short_ || (above.short_ == best.short_ && above.rows < best.rows))
            best = above;
        if (!chosen || best.short_ < place.short_) {
            place = best;
            from = first;
            limit = last;
            chosen = true;
        }
        if (place.short_ == 0)
            break;
    }
    text(s, row, from, role);
    if (!place.role.single())
        s.merge({ row, place.role.left, row, place.role.right });
    if (roomOf(s, place.role.left, place.role.right) < roleRoom)
        sheets::WrapToHold(s, { row, place.role.left, row, place.role.right });
    for (size_t i = 0; i < place.lines.size(); ++i) {
        // The name's line holds the name; the caption below each line as wide as it.
        const Range& at = place.lines[i];
        const int top = row + at.top;
        const double room = roomOf(s, at.left, at.right);
        const bool name = i == place.lines.size() - 1 && !signerName.isEmpty();
        // A line to sign on as long as its columns hold.
        const QString line = room < SignLine.size() + 1
            ? QString(std::max<qsizetype>(4, static_cast<qsizetype>(room) - 1), u'_')
            : SignLine;
        text(s, top, at.left, name ? signerName : line);
        text(s, top + 1, at.left, captions[static_cast<qsizetype>(i)]);
        s.setFontSize(Range::cell(top + 1, at.left), 7);
        if (at.right > at.left) {
            s.merge({ top, at.left, top, at.right });
            s.merge({ top + 1, at.left, top + 1, at.right });
        }
        s.setHorizontalAlignment({ top, at.left, top + 1, at.left }, sheets::HAlign::Center);
        if (name && room < rooms[i])
            sheets::WrapToHold(s, { top, at.left, top, at.right });
    }
    const int date = row + place.rows + 1;
    text(s, date, from, u"\"____\" _______________ 20___ г."_s);
    const int dateEnd = limit > 0 ? std::min(span(from, 32), limit) : span(from, 32);
    if (dateEnd > from)
        s.merge({ date, from, date, dateEnd });
    if (roomOf(s, from, dateEnd) < 32)
        sheets::WrapToHold(s, { date, from, date, dateEnd });
    return date + 2;
}

void Statement::wrapNow()
{
    for (const Range& r : m_wrapped)
        wrapOver(sheet(), r.top, r.left, r.right);
    m_wrapped.clear();
}

QString Statement::save(const QString& baseName, const std::function<void()>& release)
{
    wrapNow();
    if (!release)
        return PlainForm::save(m_session, *m_book, baseName, ReportKind::StockReport);
    return PlainForm::save(m_session, *m_book, baseName, ReportKind::StockReport, [&] {
        m_book.reset();
        release();
    });
}

} // namespace PlainForm
