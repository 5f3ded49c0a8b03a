#include "statements/MaterialBook.h"

#include "printing/PlainForm.h"
#include "runstate/Session.h"
#include "sheets/PageLayout.h"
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

// Pages the cards: a card that fits a page is kept whole, starting a new page when it does not fit the
// room left; a card longer than a page runs on over pages, each continuing with its head and captions
// again. Every page ends at a break set here, never where the printing program would end it on its own:
// the room of a page is reckoned at the largest scale the fit to the page's width prints at (Excel's;
// LibreOffice measures the columns wider and prints smaller, its pages holding more than reckoned).
void PageCards(sheets::Worksheet& sheet, std::vector<Card> cards, int width)
{
    sheets::PageSetup& page = sheet.pageSetup();
    double points = 0;
    for (int c = 1; c <= width; ++c)
        points += sheets::ColumnPoints(sheet.columnWidth(c));
    // A little room is left for the printing programs' rounding of the heights.
    const double height = 0.99 * sheets::PrintableAreaOf(page).height / sheets::PrintScale(page, points);
    if (cards.empty() || height <= 0)
        return;
    double used = 0;
    int inserted = 0;
    int next = 1; // the first row not yet counted
    // The rows from `next` up to `end` outside the cards (the heading, the blank rows between the cards,
    // the signature): a row that does not fit the page opens the next one.
    const auto runTo = [&](int end) {
        for (; next < end; ++next) {
            const double h = sheet.rowHeight(next);
            if (used > 0 && used + h > height) {
                page.rowBreaks.push_back(next - 1);
                used = 0;
            }
            used += h;
        }
    };
    // Ends the page before row `r` inside `card`: the next one starts with the card's head and captions again.
    const auto breakInside = [&](Card& card, int r, int captions, int headRows, double head) {
        if (!sheet.insertRows(r, headRows) || !sheet.copyTo({ card.head, 1, captions, width }, sheet, r, 1))
            return false;
        for (int k = 0; k < headRows; ++k)
            sheet.setRowHeight(r + k, sheet.rowHeight(card.head + k));
        page.rowBreaks.push_back(r - 1);
        inserted += headRows;
        card.last += headRows;
        if (card.note > 0)
            card.note += headRows;
        used = head;
        return true;
    };
    // The last card as it was laid out: where it stands, and whether it began the page it ends on.
    Card lastCard;
    int lastCaptions = 0;
    bool lastWhole = false;
    for (Card card : cards) {
        card.head += inserted;
        card.last += inserted;
        if (card.note > 0)
            card.note += inserted;
        runTo(card.head);
        const int captions = card.captions + inserted;
        const int headRows = captions - card.head + 1;
        double head = 0;
        for (int r = card.head; r <= captions; ++r)
            head += sheet.rowHeight(r);
        double whole = 0;
        for (int r = card.head; r <= card.last; ++r)
            whole += sheet.rowHeight(r);
        // A card longer than a page begins where its head, opening and first line still fit.
        const double start = head + sheet.rowHeight(captions + 1) + sheet.rowHeight(captions + 2);
        if (used > 0 && used + (whole <= height ? whole : start) > height) {
            page.rowBreaks.push_back(card.head - 1);
            used = 0;
        }
        lastWhole = true;
        for (int r = card.head; r <= card.last; ++r) {
            const double h = sheet.rowHeight(r);
            if (used + h > height && r > captions + 1) {
                // A page never holds the total or the note alone: the last movement goes over with them.
                const int total = card.note > 0 ? card.note - 1 : card.last;
                if (r >= total && total - 1 > captions + 1)
                    r = total - 1;
                if (!breakInside(card, r, captions, headRows, head))
                    return;
                lastWhole = false;
                r += headRows;
            }
            used += sheet.rowHeight(r);
        }
        lastCard = card;
        lastCaptions = captions;
        next = card.last + 1;
    }
    // The rows after the cards (the signature) never stand alone on the last page: the last card goes over
    // with them, whole when it began its page and fits one with them, else its total and last movement.
    double closing = 0;
    for (int r = next; r <= sheet.lastRow(); ++r)
        closing += sheet.rowHeight(r);
    if (used + closing > height && closing > 0) {
        const int headRows = lastCaptions - lastCard.head + 1;
        double head = 0;
        double whole = 0;
        for (int r = lastCard.head; r <= lastCard.last; ++r) {
            whole += sheet.rowHeight(r);
            if (r <= lastCaptions)
                head += sheet.rowHeight(r);
        }
        const int total = lastCard.note > 0 ? lastCard.note - 1 : lastCard.last;
        const bool pageTop
            = std::find(page.rowBreaks.begin(), page.rowBreaks.end(), lastCard.head - 1) != page.rowBreaks.end();
        if (lastWhole && !pageTop && lastCard.head > 1 && whole + closing <= height) {
            page.rowBreaks.push_back(lastCard.head - 1);
            used = whole;
        } else if (total - 1 > lastCaptions + 1) {
            double moved = 0;
            for (int r = total - 1; r <= lastCard.last; ++r)
                moved += sheet.rowHeight(r);
            if (breakInside(lastCard, total - 1, lastCaptions, headRows, head))
                used += moved;
            next = lastCard.last + 1;
        }
    }
    runTo(sheet.lastRow() + 1);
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
    PageCards(sheet, std::move(cards), Width);
    return frame.save(u"Книга учета материальных ценностей "_s
        + StockStatementsForm::storeWord(data->catalogue, request.scope.store));
}
