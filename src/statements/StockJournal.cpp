/*
 * Prints the stock journal: for each product, or product row in a unit of its own, a table with
 * its opening balance, dated lines, running balance and totals. The lots and their movements are
 * read for one scope, then MovementSections joins them by lot id, converts the quantities to the
 * unit shown and groups them by row. The lots supply the opening figures and prices, while the
 * closing figures come from adding the lines to them in order. The sections point into the
 * movements they were built from, so that data has to outlive them. Sheet rows are written from
 * top to bottom, each step starting at the row the previous one returned.
 */
#include "statements/StockJournal.h"

#include "sheets/PageLayout.h"

#include "money/Money.h"
#include "printing/PlainForm.h"
#include "runstate/Session.h"
#include "sheets/ExcelBorders.h"
#include "sheets/RowPages.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "statements/StockStatementsForm.h"
#include "widgets/ChoiceDialog.h"

#include <QHash>

using namespace Qt::StringLiterals;

// The order of the pairs matters when the lots had several prices: the closing stock sets the
// average, the opening stock does if nothing is left, and the receipts do if both are nil.
StatementPrice MovementSection::price() const
{
    return LotsOrAveragePrice(
        prices.one(), { { closingSum, closing }, { openingSum, opening }, { receivedSum, received } }, prices);
}

std::vector<MovementSection> MovementSections(const std::vector<LotTurnover>& lots,
    const std::vector<StockMovement>& movements, const StatementCatalogue& catalogue)
{
    struct LotPlace {
        double factor = 1;
    };
    QHash<qint64, MovementSection> sections;
    QHash<qint64, LotPlace> places;
    places.reserve(static_cast<qsizetype>(lots.size()));
    for (const LotTurnover& lot : lots) {
        // For a lot in grams of a product in kilograms the factor is 0.001: 500 g becomes 0.5 kg,
        // and a price of 0.2 per gram is divided by it to give 200 per kilogram.
        const double factor = catalogue.toProductUnit(lot.product, lot.unit);
        // Stored before the idle lots are skipped, so that a movement of any lot in the list finds
        // its factor.
        places.insert(lot.lot, { factor });
        // A lot with no opening balance and no turnover adds neither a section nor a price, so it
        // cannot turn a single price into an average.
        if (lot.opening == 0 && lot.received == 0 && lot.issued == 0 && lot.writtenOff == 0)
            continue;
        MovementSection& s = sections[catalogue.rowOf(lot.product, lot.unit)];
        s.product = catalogue.rowOf(lot.product, lot.unit);
        s.prices.add(lot.cost / factor);
        s.opening += lot.opening * factor;
        s.openingSum = RoundToKopeck(s.openingSum + lot.openingSum);
    }
    for (const StockMovement& m : movements) {
        const auto place = places.constFind(m.lot);
        // A lot read by the movements but not by the balances moved after the period's data was read.
        if (place == places.cend())
            continue;
        const qint64 shown = catalogue.rowOf(m.product, m.unit);
        // The reference is taken anew for each movement, because inserting another key into a
        // QHash may move its values.
        MovementSection& s = sections[shown];
        s.product = shown;
        SectionLine line;
        // Points at the element of `movements`; the caller keeps that vector alive and unchanged
        // while the sections are in use.
        line.movement = &m;
        const double quantity = m.quantity * place->factor;
        const double worth = m.amount;
        if (m.kind == MovementKind::Receipt) {
            line.received = quantity;
            line.value = worth;
            s.receivedSum = RoundToKopeck(s.receivedSum + worth);
        } else {
            // Expenses and write-offs both land here, so the section's issued total covers the two
            // together.
            line.issued = quantity;
            // Until the balances are run below, `value` holds the line's signed change in money;
            // afterwards it holds the balance in money after the line.
            line.value = -worth;
        }
        s.lines.push_back(line);
    }
    std::vector<qint64> products;
    products.reserve(static_cast<size_t>(sections.size()));
    for (auto it = sections.cbegin(); it != sections.cend(); ++it)
        products.push_back(it.key());
    std::vector<MovementSection> result;
    result.reserve(products.size());
    for (const qint64 product : catalogue.byName(products)) {
        MovementSection& s = sections[product];
        double balance = s.opening;
        double value = s.openingSum;
        // With an opening balance of 10, a receipt of 5 and an issue of 3 the lines show 15 and
        // 12, and 12 becomes the closing balance. This relies on the lines keeping the order of
        // `movements`.
        for (SectionLine& line : s.lines) {
            balance += line.received - line.issued;
            value = RoundToKopeck(value + line.value);
            line.balance = balance;
            line.value = value;
            s.received += line.received;
            s.issued += line.issued;
        }
        s.closing = balance;
        s.closingSum = value;
        result.push_back(std::move(s));
    }
    return result;
}

std::optional<StoreProductRequest> StoreProductRequestFrom(const ChoiceResult& answer)
{
    // The first choice is the store and is required; the second is the product, and an id of 0 or
    // less leaves the scope open to all products.
    if (!answer.DialogResult || answer.ChosenIds[0] <= 0)
        return std::nullopt;
    StoreProductRequest request;
    request.scope.from = answer.DateFrom;
    request.scope.to = answer.DateTo;
    request.scope.store = answer.ChosenIds[0];
    if (answer.ChosenIds[1] > 0)
        request.scope.product = answer.ChosenIds[1];
    return request;
}

std::optional<MovementData> ReadMovementData(Session& session, const StatementScope& scope)
{
    const QString what = u"движение продуктов"_s;
    auto lots = StockStatementsForm::ReadStatementLots(session, scope, what);
    if (!lots)
        return std::nullopt;
    auto movements = ReadStockMovements(*session.db(), scope);
    if (!movements) {
        PrintReadFailed(*session.prompt, ReportKind::StockReport, what);
        return std::nullopt;
    }
    return MovementData { std::move(*lots), std::move(*movements) };
}

// `row` is the row of the captions, which the caller writes, and the result is the row of the
// totals. Numbering shifts the other columns right by one: the balance stands in column 7 with it
// and in column 6 without, so `width` has to match.
int WriteMovementTable(sheets::Worksheet& sheet, int row, int width, const MovementSection& section,
    const QString& openingText, const QString& totalText, bool numbered)
{
    const int top = row;
    const int first = numbered ? 2 : 1;
    ++row;
    PlainForm::text(sheet, row, first + 1, openingText);
    sheet.setValue(row, first + 5, StatementQuantity(section.opening));
    int number = 0;
    for (const SectionLine& line : section.lines) {
        ++row;
        if (numbered)
            sheet.setValue(row, 1, ++number);
        sheet.setValue(row, first, line.movement->date);
        PlainForm::text(sheet, row, first + 1, line.movement->document);
        PlainForm::text(sheet, row, first + 2, line.movement->counterpart);
        if (line.movement->kind == MovementKind::Receipt)
            sheet.setValue(row, first + 3, StatementQuantity(line.received));
        else
            sheet.setValue(row, first + 4, StatementQuantity(line.issued));
        // Rounded only for the cell; the running balance itself keeps its full precision, so
        // rounding does not build up from line to line.
        sheet.setValue(row, first + 5, StatementQuantity(line.balance));
    }
    ++row;
    PlainForm::text(sheet, row, 1, totalText);
    sheet.setBold({ row, 1, row, width }, true);
    sheet.setValue(row, first + 3, StatementQuantity(section.received));
    sheet.setValue(row, first + 4, StatementQuantity(section.issued));
    sheet.setValue(row, first + 5, StatementQuantity(section.closing));
    sheets::ExcelBorders(sheet, { top, 1, row, width });
    return row;
}

// Returns an empty string when the data cannot be read, before any sheet is started.
QString PrintStockJournal(Session& session, const StoreProductRequest& request)
{
    const auto data = ReadMovementData(session, request.scope);
    if (!data)
        return {};
    const std::vector<MovementSection> sections = MovementSections(data->lots, data->movements, data->catalogue);
    PlainForm::Statement frame(session, false);
    sheets::Worksheet& sheet = frame.sheet();
    constexpr int Width = 7;
    int row = frame.heading(Width, u"Журнал учета движения товаров на складе"_s,
        { StockStatementsForm::storeLine(data->catalogue, request.scope.store),
            PlainForm::periodText(request.scope.from, request.scope.to) });
    const QString openingText = u"Остаток на "_s + request.scope.from.toString(u"dd.MM.yyyy"_s);
    const int first = row;
    std::vector<sheets::TableSection> parts;
    parts.reserve(sections.size());
    for (const MovementSection& s : sections) {
        const StatementProduct& product = data->catalogue.product(s.product);
        // No cell of a section is merged: a store's journal holds thousands of them.
        PlainForm::text(sheet, row, 1, u"Продукт: "_s + product.name + u", ед. изм.: "_s + product.unit);
        sheet.setBold(sheets::Range::cell(row++, 1), true);
        const int top = row;
        PlainForm::captions(sheet, top, 1,
            { u"№ п/п"_s, u"Дата"_s, u"Документ"_s, u"От кого получено, кому отпущено"_s, u"Приход"_s, u"Расход"_s,
                u"Остаток"_s });
        sheet.setRowHeight(top, 26);
        row = WriteMovementTable(sheet, top, Width, s, openingText, u"Итого"_s, true);
        // The title row, the caption row and the totals row, kept for the wrapping and page breaks
        // once all tables are written.
        parts.push_back({ top - 1, top, row });
        row += 2;
    }
    // The counterpart ("Меню-требование № 12-М, Отделение 1") on one line where it can be.
    const double widths[] = { 6, 11, 14, 36, 11, 11, 11 };
    for (int c = 0; c < Width; ++c)
        sheet.setColumnWidth(c + 1, widths[c]);
    // A long document number or a supplier's full name wraps within its column, the row as tall as its lines.
    for (const sheets::TableSection& part : parts)
        sheets::WrapToHold(sheet, { part.heads + 1, 3, part.last, 4 });
    // The signatures take the rows from `row` on, so the page breaks below cover the sheet up to
    // `end - 1`, signatures included.
    const int end = frame.sign(row, Width, { PlainForm::Signer::Storekeeper });
    // A page that continues a product's table names the product and repeats the table's heads.
    frame.wrapNow();
    sheets::BreakSectionsDown(sheet, parts, first, end - 1, Width, PlainForm::LineHeight);
    return frame.save(u"Журнал учета движения товаров на складе "_s
        + StockStatementsForm::storeWord(data->catalogue, request.scope.store));
}
