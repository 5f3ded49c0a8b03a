/*
 * Lists the posted expense documents of a period and prints one of them as an internal transfer
 * waybill. TransferWaybillDocuments fills the list, and its text() gives the caption of an entry.
 * PrintTransferWaybill takes an entry, reads its lines afresh through TransferWaybillLines and
 * lays them out on a sheet, so the printed total comes from those lines and not from the entry's
 * sum. Both readers get line amounts from LotMoney::lineAmounts rather than from quantity times
 * price, and return nullopt as soon as a read fails.
 */
#include "statements/TransferWaybill.h"

#include "common/Prompt.h"
#include "common/Rounding.h"
#include "money/AmountInWords.h"
#include "money/Money.h"
#include "printing/PlainForm.h"
#include "printing/ReportConvention.h"
#include "printing/SignatureSource.h"
#include "runstate/Session.h"
#include "sheets/ExcelBorders.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "sql/SqlRows.h"
#include "statements/StatementData.h"
#include "store/LotMoney.h"
#include "store/LotRule.h"
#include "store/PostedLines.h"

#include <QHash>
#include <QLocale>
#include <QSqlQuery>
#include <map>
#include <tuple>

using namespace Qt::StringLiterals;

QString TransferWaybillDocument::text() const
{
    const QLocale russian(QLocale::Russian, QLocale::Russia);
    QString shown = u"№ "_s + number + u" от "_s + date.toString(u"dd.MM.yyyy"_s);
    // Without stores the part goes with its comma, so no empty place is left between date and sum.
    if (!stores.isEmpty())
        shown += u", "_s + stores;
    // Two decimals are fixed: a sum of 150.5 reads "150,50 руб.".
    return shown + u", "_s + russian.toString(RoundToKopeck(sum), 'f', 2) + u" руб."_s;
}

std::optional<std::vector<TransferWaybillDocument>> TransferWaybillDocuments(
    Database& db, const QDate& from, const QDate& to)
{
    std::vector<TransferWaybillDocument> documents;
    // The issues come first among the movements.
    const LotRule::Movement& issues = LotRule::movements().front();
    // Both queries below start from this one base, so the list and the sums use the same period,
    // joins and lot condition. The LEFT JOIN itself drops no lot that lacks a receipt row.
    const auto postedIssues = [&] {
        return PostedLines(issues, PostedLines::Lead::Documents, PostedLines::Order::Free)
            .join(u"JOIN storage s ON s.id = l.id_storage LEFT JOIN receipt r ON r.id = s.id_receipt"_s)
            .daysBetween(Sql::dateValue(from), Sql::dateValue(to))
            .where(LotRule::countedCondition());
    };
    // The documents with a posted line of a lot that counts; the stores of all their lines.
    const PostedLines::Query listed
        = postedIssues().select(u"DISTINCT d.id, ifnull(d.\"№docum\", ''), substr(d.ddate, 1, 10) AS day, "
                                u"(SELECT group_concat(name, ', ') FROM (SELECT DISTINCT st.name FROM expense x "
                                u"JOIN storage xs ON xs.id = x.id_storage JOIN STORAGES st ON st.IDSS = xs.IDSS "
                                u"WHERE x.id_expence_docum = d.id ORDER BY st.name))"_s);
    // The day is cut to its first ten characters, so a time of day in ddate does not affect the
    // order: documents of one day follow their ids. The sum stays 0 until the amounts are known.
    const bool read
        = Sql::forEachRow(db, listed.sql + u" ORDER BY day, d.id"_s, listed.params, [&](const QSqlQuery& q) {
              documents.push_back({ q.value(0).toLongLong(), q.value(1).toString(),
                  QDate::fromString(q.value(2).toString(), Qt::ISODate), q.value(3).toString(), 0 });
          });
    if (!read)
        return std::nullopt;
    // Each document's sum adds its lines' amounts, the lots' one rule.
    std::vector<LotMoney::DraftLine> lines;
    // lineAmounts returns its amounts by line id, without the document, so this map leads each
    // amount back to its document.
    QHash<qint64, qint64> documentOf;
    const PostedLines::Query issued
        = postedIssues().select(u"d.id, l.id, l.id_storage, ifnull(l.quantity, 0), ifnull(s.cost, 0)"_s);
    const bool linesRead = Sql::forEachRawRow(db, issued.sql, issued.params, [&](const Sql::RowReader& row) {
        documentOf.insert(row.int64(1), row.int64(0));
        lines.push_back({ row.int64(1), row.int64(2), row.real(3), row.real(4) });
    });
    // A failed read of the lines skips the calculation, and both failures leave through the one
    // check below.
    const auto amounts = linesRead ? LotMoney::lineAmounts(db, LotMoney::Issue, lines) : std::nullopt;
    if (!amounts)
        return std::nullopt;
    // Adding stays in whole numbers and turns into money once per document, so no floating-point
    // error builds up over the lines.
    QHash<qint64, qint64> sums;
    for (auto it = amounts->cbegin(); it != amounts->cend(); ++it)
        sums[documentOf.value(it.key())] += *it;
    for (TransferWaybillDocument& d : documents)
        d.sum = LotMoney::money(sums.value(d.id));
    return documents;
}

std::optional<std::vector<TransferWaybillLine>> TransferWaybillLines(Database& db, qint64 document)
{
    const auto catalogue = StatementCatalogue::read(db);
    if (!catalogue)
        return std::nullopt;
    // What the joining needs from a line besides its amount: the lot's product, unit and cost, and
    // the quantity in the lot's unit.
    struct Read {
        qint64 product;
        qint64 unit;
        double quantity;
        double cost;
    };
    std::vector<LotMoney::DraftLine> drafts;
    std::vector<Read> reads;
    const bool read = Sql::forEachRawRow(db,
        u"SELECT e.id, e.id_storage, s.id_product, ifnull(s.id_ed_izmer, 0), ifnull(e.quantity, 0), "
        u"ifnull(s.cost, 0) FROM expense e JOIN storage s ON s.id = e.id_storage "
        u"LEFT JOIN receipt r ON r.id = s.id_receipt WHERE e.id_expence_docum = ? AND "_s
            + LotRule::countedCondition(),
        { document }, [&](const Sql::RowReader& row) {
            // Both vectors grow together in this callback, so index i means the same line in each;
            // the loop below relies on that to find the amount.
            drafts.push_back({ row.int64(0), row.int64(1), row.real(4), row.real(5) });
            reads.push_back({ row.int64(2), row.int64(3), row.real(4), row.real(5) });
        });
    const auto amounts = read ? LotMoney::lineAmounts(db, LotMoney::Issue, drafts) : std::nullopt;
    if (!amounts)
        return std::nullopt;
    // Per product, unit shown and price of one unit of it, in the order of the product's name.
    std::map<std::tuple<QString, qint64, bool, qint64, double>, TransferWaybillLine> joined;
    for (std::size_t i = 0; i < reads.size(); ++i) {
        const Read& r = reads[i];
        const StatementProduct& product = catalogue->product(r.product);
        const double factor = catalogue->toProductUnit(r.product, r.unit);
        // The factor is the number of product units in one lot unit. A lot costing 120 per box
        // with factor 12 gives a price of 10, and 2 boxes become 24. Rounding to four places
        // matters because the price is part of the map key: tiny differences left by the division
        // would otherwise split equal prices into separate lines.
        const double price = Rounding::roundEven(r.cost / factor, 4);
        const qint64 shown = catalogue->rowOf(r.product, r.unit);
        // The lower-case name sorts regardless of case, and the product id keeps namesakes apart.
        // Rows with a negative id come after the product's ordinary row; negating the id puts -1
        // before -2.
        TransferWaybillLine& line = joined[{ product.name.toLower(), r.product, shown < 0, -shown, price }];
        line.product = product.name;
        line.unit = catalogue->product(shown).unit;
        line.price = price;
        line.quantity += r.quantity * factor;
        // The sum adds the lots' own amounts, so it can differ slightly from the shown quantity
        // times price. Rounding after each addition keeps it at whole kopecks.
        line.sum = RoundToKopeck(line.sum + LotMoney::money(amounts->value(drafts[i].id)));
    }
    std::vector<TransferWaybillLine> lines;
    lines.reserve(joined.size());
    for (auto& [key, line] : joined)
        lines.push_back(std::move(line));
    return lines;
}

QString PrintTransferWaybill(Session& session, const TransferWaybillDocument& document, const QString& department)
{
    Prompt& prompt = *session.prompt;
    Database* db = session.db();
    if (!db)
        return {};
    const auto lines = TransferWaybillLines(*db, document.id);
    if (!lines) {
        return PrintReadFailed(prompt, ReportKind::StoreDocument, u"строки документа"_s);
    }
    // A document can be left with no lines because its lots do not count; the person is told and
    // no form is created.
    if (lines->empty()) {
        prompt.message(u"В документе расхода нет строк: печатать нечего."_s, Prompt::Icon::Information);
        return {};
    }
    auto book = PlainForm::newForm(prompt, ReportKind::StockReport);
    sheets::Worksheet& sheet = book->activeSheet();
    PlainForm::setupPage(sheet, false);
    constexpr int Width = 6;
    int row = PlainForm::heading(
        sheet, *db, Width, u"Накладная № "_s + document.number + u" на внутреннее перемещение, передачу товаров"_s);
    PlainForm::line(sheet, row++, Width, u"Дата составления: "_s + document.date.toString(u"dd.MM.yyyy"_s));
    PlainForm::line(sheet, row++, Width, u"Отправитель: склад "_s + document.stores);
    PlainForm::line(sheet, row++, Width,
        u"Получатель: "_s + (department.isEmpty() ? u"________________________________"_s : department));
    ++row;
    // Kept because row moves on, while the formats, borders, repeated captions and page breaks all
    // refer back to the caption row.
    const int top = row;
    PlainForm::captions(
        sheet, top, 1, { u"№ п/п"_s, u"Товар"_s, u"Ед. изм."_s, u"Количество"_s, u"Цена, руб."_s, u"Сумма, руб."_s });
    int number = 0;
    MoneyTotal total;
    for (const TransferWaybillLine& line : *lines) {
        ++row;
        // The cell takes the value add() returns, so the total is built from the sums as printed.
        const double sum = total.add(line.sum);
        sheet.setValue(row, 1, ++number);
        PlainForm::text(sheet, row, 2, line.product);
        PlainForm::text(sheet, row, 3, line.unit);
        sheet.setValue(row, 4, Rounding::roundEven(line.quantity, 3));
        sheet.setValue(row, 5, line.price);
        sheet.setValue(row, 6, sum);
    }
    ++row;
    const int totalRow = row;
    PlainForm::text(sheet, row, 1, u"Итого"_s);
    sheet.merge({ row, 1, row, 5 });
    sheet.setBold({ row, 1, row, Width }, true);
    sheet.setValue(row, 6, total.value());
    // Covers price and sum from the first goods row through the total; the quantity column stays
    // outside the money format.
    sheet.setNumberFormat({ top + 1, 5, row, 6 }, MoneyFormat);
    sheets::ExcelBorders(sheet, { top, 1, row, Width });
    // The captions print again at the top of every page the table runs on to.
    sheet.pageSetup().titleFirstRow = top;
    sheet.pageSetup().titleLastRow = top;
    row += 2;
    const auto words = AmountInWords(*db, total.value(), true);
    // If the words cannot be made, the label is printed with nothing after it and the waybill
    // still comes out.
    PlainForm::line(sheet, row, Width, u"Всего отпущено на сумму: "_s + words.value_or(QString()));
    sheet.setWrap({ row, 1, row, 1 }, true);
    sheet.setRowHeight(row, 26);
    row += 2;
    const double widths[] = { 6, 36, 9, 12, 11, 12 };
    for (int c = 0; c < Width; ++c)
        sheet.setColumnWidth(c + 1, widths[c]);
    const auto signers = ReadSignerNames(db);
    // Unread signer names leave the storekeeper blank, and the receiver is always blank. The
    // signatures must be placed before the page breaks, which take the sheet's last row as their
    // end.
    PlainForm::signatures(sheet, row, Width,
        { { u"Отпустил"_s, signers ? signers->storekeeper : QString() }, { u"Получил"_s, QString() } });
    // The total, the sum in words and the signatures go over with the last goods rather than alone.
    PlainForm::breakTable(
        sheet, { .headFirst = top, .headLast = top, .last = sheet.lastRow(), .width = Width, .closing = totalRow });
    // A slash in the number would act as a path separator in a file name, so "12/3" becomes "12
    // 3". replace() works on a copy, leaving the document unchanged.
    return PlainForm::save(session, *book,
        u"Накладная на внутреннее перемещение № "_s + QString(document.number).replace(u'/', u' ') + u" от "_s
            + document.date.toString(u"dd.MM.yyyy"_s),
        ReportKind::StockReport);
}
