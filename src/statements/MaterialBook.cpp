#include "statements/MaterialBook.h"

#include "printing/PlainForm.h"
#include "runstate/Session.h"
#include "sheets/PageLayout.h"
#include "sheets/RowPages.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sql/Database.h"
#include "statements/StockJournal.h"
#include "statements/StockStatementsForm.h"

#include <algorithm>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// A card: its head's first row (the product), its captions' row below the head, and its last row.
struct Card {
    int head = 0;
    int captions = 0;
    int last = 0;
    // The card's note under its table (0: none): it goes over with the table's last rows.
    int note = 0;
};

// The height of every row of the cards but the captions': a line of the forms' font. A row left without
// a height of its own takes the one of the workbook's default font as the printing program measures it
// (LibreOffice and Excel differ), and the pages would not break where they were laid out.
constexpr double LineHeight = 12.75;

// Pages the cards by the rows' shared rules: a card that fits a page is kept whole, starting a new page when
// it does not fit the room left; a card longer than a page runs on over pages, each continuing with its head
// and captions again. Its head, captions and opening go over with its first movement, its last movement with
// its total and note, and the blank row above a card with it: no page ends with a card's head nor begins
// with its total. The signature goes over with the last card.
void PageCards(sheets::Worksheet& sheet, const std::vector<Card>& cards, int width)
{
    if (cards.empty())
        return;
    // The card a row belongs to, the blank row above it included; none after the last card.
    const auto cardOf = [&](int row) -> const Card* {
        const auto it
            = std::lower_bound(cards.begin(), cards.end(), row, [](const Card& card, int r) { return card.last < r; });
        return it == cards.end() ? nullptr : &*it;
    };
    const int closing = cards.back().last + 1;
    sheets::RowPages rows;
    rows.first = cards.front().head;
    rows.last = sheet.lastRow();
    rows.width = width;
    rows.lineHeight = LineHeight;
    rows.keepsWithNext = [&](int row) {
        const Card* card = cardOf(row);
        if (!card)
            return row < rows.last;
        const int total = card->note > 0 ? card->note - 1 : card->last;
        return row <= card->captions + 1 || (row >= total - 1 && row < card->last);
    };
    rows.blockEnd = [&](int row) {
        if (row >= closing)
            return rows.last;
        const Card* card = cardOf(row);
        return card && row <= card->head ? card->last : row;
    };
    rows.carried = [&](int row) {
        const Card* card = cardOf(row);
        sheets::CarriedRows carried;
        if (card && row > card->captions)
            for (int r = card->head; r <= card->captions; ++r)
                carried.rows << r;
        return carried;
    };
    rows.room = sheets::PageRoom(sheet, width);
    sheets::BreakRowsDown(sheet, rows);
}

} // namespace

QString PrintMaterialBook(Session& session, const StoreProductRequest& request)
{
    const auto data = ReadMovementData(session, request.scope);
    if (!data)
        return {};
    const std::vector<MovementSection> sections = MovementSections(data->lots, data->movements, data->catalogue);
    Database& db = *session.db();
    PlainForm::Statement frame(session, false);
    sheets::Worksheet& sheet = frame.sheet();
    constexpr int Width = 7;
    const StockStatementsForm::Institution institution = StockStatementsForm::ReadInstitution(db);
    int row = StockStatementsForm::statutoryHeading(frame, Width, u"КНИГА УЧЕТА МАТЕРИАЛЬНЫХ ЦЕННОСТЕЙ"_s,
        PlainForm::periodText(request.scope.from, request.scope.to), u"0504042"_s, session.today(), institution,
        { StockStatementsForm::storeLine(data->catalogue, request.scope.store) });
    const QString openingText = u"Остаток на "_s + request.scope.from.toString(u"dd.MM.yyyy"_s);
    // No cell of a card is merged: a store's book holds thousands of cards.
    std::vector<Card> cards;
    cards.reserve(sections.size());
    for (const MovementSection& s : sections) {
        const StatementProduct& product = data->catalogue.product(s.product);
        const int head = row;
        // The card's head: what the value is, under it in which unit and at which price it is kept. Each
        // text runs on over the empty cells to its right: the name and the unit over the columns of the
        // movement's texts, the number over the control's.
        PlainForm::text(sheet, row, 1, product.name);
        sheet.setBold(sheets::Range::cell(row, 1), true);
        PlainForm::text(sheet, row, 6, u"Номер (код): "_s + product.code);
        ++row;
        const QString okei = StockStatementsForm::okeiCode(product.unit);
        PlainForm::text(sheet, row, 1,
            u"Единица измерения: "_s + product.unit + (okei.isEmpty() ? QString() : u" (ОКЕИ "_s + okei + u')'));
        PlainForm::text(sheet, row, 5, u"Цена, руб.:"_s);
        sheet.setHorizontalAlignment(sheets::Range::cell(row, 5), sheets::HAlign::Right);
        const StatementPrice price = s.price();
        sheet.setValue(row, 6, price.price);
        sheet.setNumberFormat(sheets::Range::cell(row, 6), price.numberFormat());
        ++row;
        const int top = row;
        PlainForm::captions(sheet, top, 1,
            { u"Дата"_s, u"Документ"_s, u"От кого получено или кому отпущено"_s, u"Приход"_s, u"Расход"_s, u"Остаток"_s,
                u"Контроль (подпись, дата)"_s });
        sheet.setRowHeight(top, 26);
        row = WriteMovementTable(sheet, top, Width, s, openingText, u"Итого за период"_s, false);
        // The totals' caption is wider than the date's column: it wraps within it, on a row of two lines,
        // rather than run over the column's line.
        const int total = row;
        sheet.setWrap(sheets::Range::cell(total, 1), true);
        // A price no delivery had is said under the card it heads (its row raised to its lines on wrapping).
        int note = 0;
        if (price.averaged) {
            note = row + 1;
            row = StockStatementsForm::averagePriceNote(frame, note, Width) - 1;
        }
        for (int r = head; r <= row + 1; ++r)
            if (r != top)
                sheet.setRowHeight(r, r == total ? 2 * LineHeight : LineHeight);
        cards.push_back({ head, top, row, note });
        row += 2;
    }
    const double widths[] = { 11, 20, 26, 11, 11, 11, 14 };
    for (int c = 0; c < Width; ++c)
        sheet.setColumnWidth(c + 1, widths[c]);
    // A supplier's or department's name wraps within its column, its row as tall as its lines: names alike
    // in their first words are told apart by their ends.
    for (const Card& card : cards)
        for (int r = card.captions + 1; r <= card.last; ++r)
            if (sheet.shownWidth(r, 3) > sheet.columnWidth(3)) {
                sheet.setWrap(sheets::Range::cell(r, 3), true);
                sheets::FitCaptions(sheet, sheets::Range::cell(r, 3));
            }
    // The heading's box of codes stands in the last column: as wide as its codes and date.
    for (const int codeRow : { 2, 3, 4 })
        sheet.widenToFit(codeRow, Width);
    // The pages are laid out on the rows as they will print: the heading and the notes wrapped, the
    // signature signed.
    frame.wrapNow();
    frame.sign(row, Width, { PlainForm::Signer::Responsible });
    PageCards(sheet, cards, Width);
    return frame.save(u"Книга учета материальных ценностей "_s
        + StockStatementsForm::storeWord(data->catalogue, request.scope.store));
}
