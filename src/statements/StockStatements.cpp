/*
 * Turns the closing balances of stock lots into rows per store and product, and prints those rows
 * as a sheet with totals. StockByProduct merges the lots and sorts the rows, and
 * PrintBalancesAtDate depends on that order: it starts a new store section when the store differs
 * from the previous row's, so a store's rows must be adjacent. While printing, `row` is the last
 * line written, and the totals, the note and the signature are placed relative to it. Number
 * formats, borders and page breaks follow once the rows are in place.
 */
#include "statements/StockStatements.h"

#include "money/Money.h"
#include "printing/PlainForm.h"
#include "runstate/Session.h"
#include "sheets/ExcelBorders.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "statements/StockStatementsForm.h"

#include <QHash>
#include <algorithm>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

std::vector<StockAtDate> StockByProduct(const std::vector<LotTurnover>& lots, const StatementCatalogue& catalogue)
{
    // Keyed by store and by the row the catalogue gives for the lot's product and unit, so lots of
    // one product merge only when they are shown in the same row.
    QHash<std::pair<qint64, qint64>, StockAtDate> grouped;
    for (const LotTurnover& lot : lots) {
        if (lot.closing == 0)
            continue;
        const qint64 shown = catalogue.rowOf(lot.product, lot.unit);
        StockAtDate& s = grouped[{ lot.store, shown }];
        s.store = lot.store;
        s.product = shown;
        // The quantity is multiplied by the factor and the price divided by it, which leaves the
        // worth unchanged: with a factor of 0.001, 5000 units at 0.2 become 5 at 200, 1000 either
        // way.
        const double factor = catalogue.toProductUnit(lot.product, lot.unit);
        s.quantity += lot.closing * factor;
        s.sum = RoundToKopeck(s.sum + lot.closingSum);
        s.prices.add(lot.cost / factor);
    }
    std::vector<qint64> products;
    // Collects each product once, though several stores may hold it; the zero only marks it as
    // seen until its place by name is known.
    QHash<qint64, int> order;
    for (auto it = grouped.cbegin(); it != grouped.cend(); ++it)
        if (!order.contains(it->product)) {
            order.insert(it->product, 0);
            products.push_back(it->product);
        }
    int place = 0;
    for (const qint64 product : catalogue.byName(products))
        order[product] = place++;
    std::vector<StockAtDate> result;
    result.reserve(static_cast<size_t>(grouped.size()));
    for (auto it = grouped.cbegin(); it != grouped.cend(); ++it)
        result.push_back(*it);
    // Holds every store of the result before the sort begins, so operator[] in the comparator
    // never inserts. An insertion could rehash the table and leave `ka` dangling.
    QHash<qint64, QString> storeKeys;
    for (const StockAtDate& s : result)
        storeKeys.insert(s.store, catalogue.storeName(s.store).toLower());
    std::sort(result.begin(), result.end(), [&](const StockAtDate& a, const StockAtDate& b) {
        // The id decides between stores whose names match apart from case; without it their rows
        // could interleave and split into repeated sections.
        if (a.store != b.store) {
            const QString& ka = storeKeys[a.store];
            const QString& kb = storeKeys[b.store];
            return ka != kb ? ka < kb : a.store < b.store;
        }
        return order[a.product] < order[b.product];
    });
    return result;
}

QString PrintBalancesAtDate(Session& session, const std::optional<qint64>& store, const QDate& date)
{
    // The balances at the end of the day, read as the last day of a period of that one day.
    const auto data
        = StockStatementsForm::ReadStatementLots(session, { date, date, store, std::nullopt }, u"остатки продуктов"_s);
    if (!data)
        return {};
    const StatementCatalogue& catalogue = data->catalogue;
    const std::vector<StockAtDate> rows = StockByProduct(data->lots, catalogue);
    PlainForm::Statement frame(session, false);
    sheets::Worksheet& sheet = frame.sheet();
    constexpr int Width = 6;
    const QString title = u"Остатки продуктов на "_s + date.toString(u"dd.MM.yyyy"_s);
    int row = frame.heading(Width, title, { StockStatementsForm::storeLine(catalogue, store) });
    const int top = row;
    PlainForm::captions(
        sheet, top, 1, { u"№ п/п"_s, u"Продукт"_s, u"Ед. изм."_s, u"Количество"_s, u"Цена, руб."_s, u"Сумма, руб."_s });
    const auto totalRow = [&](const QString& caption, double sum) {
        ++row;
        PlainForm::text(sheet, row, 1, caption);
        // The caption stands under the columns left of the sum, not in the narrow first one.
        sheet.merge({ row, 1, row, Width - 1 });
        sheet.setBold({ row, 1, row, Width }, true);
        sheet.setValue(row, Width, sum);
    };
    MoneyTotal total, storeTotal;
    bool averaged = false;
    std::vector<std::pair<int, QString>> priceFormats;
    int number = 0;
    // Stays empty when one store was asked for, which leaves out store headings and store totals.
    // Otherwise the empty value differs from the first row's store, so the first section opens
    // with no total above it.
    std::optional<qint64> section;
    for (const StockAtDate& s : rows) {
        // Every store of its own, when the balances are of them all.
        if (!store && section != s.store) {
            if (section)
                totalRow(u"Итого по складу"_s, storeTotal.value());
            section = s.store;
            storeTotal = MoneyTotal();
            ++row;
            PlainForm::text(sheet, row, 1, u"Склад: "_s + catalogue.storeName(s.store));
            // The store's name heads its rows over the table's width.
            sheet.merge({ row, 1, row, Width });
            sheet.setBold(sheets::Range::cell(row, 1), true);
        }
        const StatementProduct& product = catalogue.product(s.product);
        ++row;
        sheet.setValue(row, 1, ++number);
        PlainForm::text(sheet, row, 2, product.name);
        PlainForm::text(sheet, row, 3, product.unit);
        sheet.setValue(row, 4, StatementQuantity(s.quantity));
        // The lots' own price where they had one; otherwise an average no delivery had, said under the table.
        const StatementPrice price = LotsOrAveragePrice(s.prices.one(), { { s.sum, s.quantity } }, s.prices);
        averaged = averaged || price.averaged;
        sheet.setValue(row, 5, price.price);
        // Kept until after the loop, because the money format laid over the whole price column
        // would replace a format set here.
        priceFormats.emplace_back(row, price.numberFormat());
        const double sum = total.add(s.sum);
        storeTotal.add(s.sum);
        sheet.setValue(row, 6, sum);
    }
    // A section is closed on meeting the next store, so the last one has to be closed here.
    if (section)
        totalRow(u"Итого по складу"_s, storeTotal.value());
    totalRow(u"Итого"_s, total.value());
    sheet.setNumberFormat({ top + 1, 5, row, 6 }, MoneyFormat);
    for (const auto& [at, format] : priceFormats)
        sheet.setNumberFormat(sheets::Range::cell(at, 5), format);
    sheets::ExcelBorders(sheet, { top, 1, row, Width });
    // The captions print again at the top of every page the table runs on to.
    sheet.pageSetup().titleFirstRow = top;
    sheet.pageSetup().titleLastRow = top;
    const double widths[] = { 6, 36, 9, 12, 11, 13 };
    for (int c = 0; c < Width; ++c)
        sheet.setColumnWidth(c + 1, widths[c]);
    // Saved before `row` moves on to the note, since the page breaks need the total's own line.
    const int totalLine = row;
    // With the total in row 20, the note goes in row 22 and the call returns 23; less 1, `row` is
    // the note's row and the signature starts at 24, after a blank line.
    if (averaged)
        row = StockStatementsForm::averagePriceNote(frame, row + 2, Width) - 1;
    const int end = frame.sign(row + 2, Width, { PlainForm::Signer::Storekeeper });
    // The total, the note and the signature go over with the last products rather than alone.
    frame.wrapNow();
    PlainForm::breakTable(
        sheet, { .headFirst = top, .headLast = top, .last = end - 1, .width = Width, .closing = totalLine });
    return frame.save(title + u' ' + StockStatementsForm::storeWord(catalogue, store));
}
