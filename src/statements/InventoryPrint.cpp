/*
 * Prints the list of a store's book stock with room for the count, and holds the head and ending
 * that the comparison statement shares. InventorySheet::head writes the titles and two caption
 * rows and returns the first product row. The caller fills the products and a total row from
 * there, then hands both positions to InventorySheet::finish for borders, widths, signatures and
 * page breaks.
 */
#include "statements/InventoryPrint.h"

#include "common/Prompt.h"
#include "common/Rounding.h"
#include "money/Money.h"
#include "printing/PlainForm.h"
#include "printing/ReportConvention.h"
#include "printing/SignatureSource.h"
#include "runstate/Session.h"
#include "sheets/ExcelBorders.h"
#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sql/Database.h"
#include "statements/InventoryData.h"
#include "statements/StockStatementsForm.h"

using namespace Qt::StringLiterals;

namespace InventorySheet {

int head(sheets::Worksheet& sheet, Database& db, const QString& title, const QString& storeName, const QDate& date,
    const QStringList& groups)
{
    // Four fixed columns plus a quantity and a sum per group: two groups make 8 columns, four make
    // 12. The Width each caller passes to finish has to agree with this.
    const int width = 4 + 2 * static_cast<int>(groups.size());
    const QString store = u"Склад: "_s + storeName;
    const QString state = u"По состоянию на "_s + date.toString(u"dd.MM.yyyy"_s);
    // A loose page of the count is told by its store and its day, as the first page tells them.
    sheets::NameEveryPage(sheet, QStringList { title, store, state }.join(u", "_s));
    int row = PlainForm::heading(sheet, db, width, title);
    PlainForm::line(sheet, row++, width, store);
    PlainForm::line(sheet, row++, width, state);
    ++row;
    PlainForm::captions(sheet, row, 1, { u"№ п/п"_s, u"Наименование"_s, u"Ед. изм."_s, u"Цена, руб."_s });
    // The fixed captions span both caption rows, while a group's caption takes only the upper one
    // and leaves the lower for its quantity and sum.
    for (int c = 1; c <= 4; ++c)
        sheet.merge({ row, c, row + 1, c });
    for (int g = 0; g < groups.size(); ++g) {
        // The first group stands in columns 5 and 6, the second in 7 and 8, and so on.
        const int column = 5 + 2 * g;
        PlainForm::captions(sheet, row, column, { groups[g] });
        sheet.merge({ row, column, row, column + 1 });
        PlainForm::captions(sheet, row + 1, column, { u"Количество"_s, u"Сумма, руб."_s });
    }
    sheet.setRowHeight(row, 30);
    // Steps past the two caption rows. The finish function finds them again as top - 2 and top -
    // 1, so a change in their number must be made in both places.
    return row + 2;
}

void finish(sheets::Worksheet& sheet, Database& db, int top, int totalRow, int width)
{
    sheets::ExcelBorders(sheet, { top - 2, 1, totalRow, width });
    // The captions print again at the top of every page the table runs on to.
    sheet.pageSetup().titleFirstRow = top - 2;
    sheet.pageSetup().titleLastRow = top - 1;
    sheet.setColumnWidth(1, 6);
    sheet.setColumnWidth(2, 34);
    sheet.setColumnWidth(3, 8);
    for (int c = 4; c <= width; ++c)
        sheet.setColumnWidth(c, 11);
    // If the signers can't be read, the responsible person's name stays blank and the form is
    // still completed.
    const auto signers = ReadSignerNames(&db);
    PlainForm::signatures(sheet, totalRow + 2, width,
        { { u"Председатель комиссии"_s, QString() }, { u"Члены комиссии"_s, QString() }, { QString(), QString() },
            { u"Материально ответственное лицо"_s, signers ? signers->responsible : QString() } });
    // The total and the signatures go over with the last products rather than alone.
    PlainForm::FormPages pages;
    pages.headFirst = top - 2;
    pages.headLast = top - 1;
    // Read after the signatures are written, so that they count as part of the pages being broken.
    pages.last = sheet.lastRow();
    pages.width = width;
    pages.closing = totalRow;
    PlainForm::breakTable(sheet, pages);
}

} // namespace InventorySheet

QString PrintInventoryList(Session& session, qint64 store, const QString& storeName, const QDate& date)
{
    Prompt& prompt = *session.prompt;
    Database* db = session.db();
    if (!db)
        return {};
    // An id of 0 or less is treated as no store chosen, and is answered before any query for the
    // store is made.
    if (store <= 0) {
        prompt.message(u"Выберите склад, по которому составить ведомость."_s, Prompt::Icon::Warning);
        return {};
    }
    // A store deleted meanwhile has no stock: say so rather than that its stock is empty.
    if (!StockStatementsForm::RequireStore(*db, prompt, store))
        return {};
    const auto rows = ReadInventoryRows(*db, store, date);
    // A failed read and an empty stock are kept apart: no value means the balances weren't read,
    // while an empty list means that there is nothing to count. Both return before a workbook is
    // created.
    if (!rows) {
        return PrintReadFailed(prompt, ReportKind::StockReport, u"остатки продуктов"_s);
    }
    if (rows->empty()) {
        prompt.message(u"На выбранную дату на складе нет остатков продуктов."_s, Prompt::Icon::Information);
        return {};
    }
    auto book = PlainForm::newForm(prompt, ReportKind::StockReport);
    sheets::Worksheet& sheet = book->activeSheet();
    PlainForm::setupPage(sheet, false);
    constexpr int Width = 8;
    const int top = InventorySheet::head(sheet, *db, u"Инвентаризационная ведомость"_s, storeName, date,
        { u"По данным учета"_s, u"Фактическое наличие"_s });
    int row = top - 1;
    MoneyTotal total;
    int number = 0;
    for (const InventoryRow& line : *rows) {
        ++row;
        // The row prints the figure that add returns instead of the unrounded line.sum, which ties
        // the printed column to its total.
        const double sum = total.add(line.sum);
        sheet.setValue(row, 1, ++number);
        PlainForm::text(sheet, row, 2, line.name);
        PlainForm::text(sheet, row, 3, line.unit);
        sheet.setValue(row, 4, line.price);
        // The row's quantity arrives unrounded and is cut to three decimals only here, the same
        // precision the comparison statement uses for its book quantity.
        sheet.setValue(row, 5, Rounding::roundEven(line.quantity, 3));
        // Columns 7 and 8 are left empty for the quantity and sum actually found.
        sheet.setValue(row, 6, sum);
    }
    ++row;
    PlainForm::text(sheet, row, 1, u"Итого"_s);
    sheet.merge({ row, 1, row, 4 });
    sheet.setBold({ row, 1, row, Width }, true);
    sheet.setValue(row, 6, total.value());
    sheet.setNumberFormat({ top, 4, row, 4 }, PriceFormat);
    sheet.setNumberFormat({ top, 6, row, 6 }, MoneyFormat);
    // Called after the total row is written, because the borders, the signatures' place and the
    // page breaks are all measured from it.
    InventorySheet::finish(sheet, *db, top, row, Width);
    return PlainForm::save(session, *book,
        u"Инвентаризационная ведомость "_s + storeName + u" на "_s + date.toString(u"dd.MM.yyyy"_s),
        ReportKind::StockReport);
}
