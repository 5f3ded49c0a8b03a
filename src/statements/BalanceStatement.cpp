#include "statements/BalanceStatement.h"

#include "common/Prompt.h"
#include "money/Money.h"
#include "printing/PlainForm.h"
#include "runstate/Session.h"
#include "sheets/ExcelBorders.h"
#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sql/Database.h"
#include "statements/StockStatementsForm.h"

#include <algorithm>

using namespace Qt::StringLiterals;

QString BalanceStatementTooWideText()
{
    return u"Период ведомости остатков слишком велик: в ней по столбцу на каждый день, а лист Excel вмещает не "
           "больше %1 дней (около %2 лет). Выберите период короче."_s.arg(BalanceStatementMaxDays)
               .arg(BalanceStatementMaxDays / 366);
}

QString PrintBalanceStatement(Session& session, const StoreProductRequest& request)
{
    // Checked before a read of the period: 01.01.0001-31.12.9999 is millions of days.
    if (request.scope.from.daysTo(request.scope.to) + 1 > BalanceStatementMaxDays) {
        if (session.prompt)
            session.prompt->message(BalanceStatementTooWideText(), Prompt::Icon::Warning);
        return {};
    }
    const auto data = ReadMovementData(session, request.scope);
    if (!data)
        return {};
    const std::vector<MovementSection> sections = MovementSections(data->lots, data->movements, data->catalogue);
    Database& db = *session.db();
    const QDate from = request.scope.from;
    const int days = static_cast<int>(from.daysTo(request.scope.to)) + 1;
    constexpr int First = BalanceStatementFirstDayColumn;
    const int width = First + days - 1;
    PlainForm::Statement frame(session, true);
    sheets::Worksheet& sheet = frame.sheet();
    // The columns first: they decide how the days run on across pages beside the products, and so where
    // the first page, which holds the title and the codes, ends.
    const double widths[] = { 5, 28, 8, 13, 7, 10 };
    for (int c = 0; c < First - 1; ++c)
        sheet.setColumnWidth(c + 1, widths[c]);
    for (int c = First; c <= width; ++c)
        sheet.setColumnWidth(c, 9);
    // LibreOffice breaks the pages between whole days and draws the columns a little wider than their
    // characters make them: the days are laid out for a tenth above the readable scale, so that the
    // statement it prints stays readable.
    const double readable = sheets::ReadableScale * 1.1;
    const bool across = sheets::LayOutPagesAcross(sheet, 1, width, 1, First - 1, readable) > 1;
    const int headWidth = std::max(sheets::FirstPageLastColumn(sheet, 1, width), 8);
    // Over pages across, the head's texts stand within the products' columns, which every page repeats:
    // each page shows them whole, the codes only the first.
    int row = StockStatementsForm::statutoryHeading(frame, headWidth,
        u"ВЕДОМОСТЬ УЧЕТА ОСТАТКОВ ПРОДУКТОВ И ТОВАРОВ НА СКЛАДЕ (КЛАДОВОЙ)"_s,
        PlainForm::periodText(from, request.scope.to), u"0330516"_s, session.today(),
        StockStatementsForm::ReadInstitution(db),
        { StockStatementsForm::storeLine(data->catalogue, request.scope.store) }, across ? First - 1 : 0);
    // The box of codes may have widened its column.
    sheets::LayOutPagesAcross(sheet, 1, width, 1, First - 1, readable);
    const int top = row;
    PlainForm::caption(sheet, { top, 1, top + 1, 1 }, u"№ п/п"_s);
    PlainForm::caption(sheet, { top, 2, top, 3 }, u"Продукты и товары"_s);
    PlainForm::caption(sheet, { top + 1, 2, top + 1, 2 }, u"наименование"_s);
    PlainForm::caption(sheet, { top + 1, 3, top + 1, 3 }, u"код"_s);
    PlainForm::caption(sheet, { top, 4, top, 5 }, u"Единица измерения"_s);
    PlainForm::caption(sheet, { top + 1, 4, top + 1, 4 }, u"наименование"_s);
    PlainForm::caption(sheet, { top + 1, 5, top + 1, 5 }, u"код по ОКЕИ"_s);
    PlainForm::caption(sheet, { top, 6, top + 1, 6 }, u"Цена, руб. коп."_s);
    // Every day has its caption: over pages across, each page's days are read without the first's.
    for (int d = 0; d < days; ++d) {
        PlainForm::caption(sheet, sheets::Range::cell(top, First + d), u"Остаток на"_s);
        sheet.setValue(top + 1, First + d, from.addDays(d));
        sheet.setNumberFormat(sheets::Range::cell(top + 1, First + d), u"dd.mm"_s);
    }
    sheet.setBold({ top + 1, First, top + 1, width }, true);
    sheet.setHorizontalAlignment({ top + 1, First, top + 1, width }, sheets::HAlign::Center);
    sheet.setRowHeight(top, 26);
    sheet.setRowHeight(top + 1, 26);
    row = top + 1;
    // Each day's total adds the products' worths rounded to the kopeck.
    std::vector<MoneyTotal> sums(static_cast<size_t>(days));
    int number = 0;
    bool averaged = false;
    for (const MovementSection& s : sections) {
        const StatementProduct& product = data->catalogue.product(s.product);
        ++row;
        sheet.setValue(row, 1, ++number);
        PlainForm::text(sheet, row, 2, product.name);
        PlainForm::text(sheet, row, 3, product.code);
        PlainForm::text(sheet, row, 4, product.unit);
        PlainForm::text(sheet, row, 5, StockStatementsForm::okeiCode(product.unit));
        // A long name or unit takes more lines of its column.
        for (const int column : { 2, 4 })
            PlainForm::wrapOver(sheet, row, column, column);
        const StatementPrice price = s.price();
        averaged = averaged || price.averaged;
        sheet.setValue(row, 6, price.price);
        sheet.setNumberFormat(sheets::Range::cell(row, 6), price.numberFormat());
        // Each day's balance is the one after its last line, or the day before's.
        double balance = s.opening;
        double value = s.openingSum;
        auto line = s.lines.cbegin();
        for (int d = 0; d < days; ++d) {
            const QDate day = from.addDays(d);
            for (; line != s.lines.cend() && line->movement->date <= day; ++line) {
                balance = line->balance;
                value = line->value;
            }
            sheet.setValue(row, First + d, StatementQuantity(balance));
            sums[static_cast<size_t>(d)].add(value);
        }
    }
    ++row;
    PlainForm::text(sheet, row, 1, u"Итого, руб. коп."_s);
    sheet.merge({ row, 1, row, First - 1 });
    sheet.setBold({ row, 1, row, width }, true);
    for (int d = 0; d < days; ++d)
        sheet.setValue(row, First + d, sums[static_cast<size_t>(d)].value());
    sheet.setNumberFormat({ row, First, row, width }, MoneyFormat);
    sheets::ExcelBorders(sheet, { top, 1, row, width });
    // The captions print again at the top of every page the table runs on to.
    sheet.pageSetup().titleFirstRow = top;
    sheet.pageSetup().titleLastRow = top + 1;
    const int total = row;
    row += 2;
    // Under the products' columns, which every page across repeats beside its days.
    if (averaged)
        row = StockStatementsForm::averagePriceNote(frame, row, First - 1) + 1;
    const int end = frame.sign(row, std::max(width, 6), { PlainForm::Signer::Responsible });
    // The total, the note and the signature go over with the last products, never a page of their own.
    frame.wrapNow();
    PlainForm::breakTable(
        sheet, { .headFirst = top, .headLast = top + 1, .last = end - 1, .width = width, .closing = total });
    return frame.save(u"Ведомость учета остатков продуктов и товаров на складе "_s
        + StockStatementsForm::storeWord(data->catalogue, request.scope.store));
}
