/*
 * Reads what suppliers delivered over a period and prints it in two forms: a total per supplier,
 * and one supplier's deliveries line by line. Both queries share the same FROM and WHERE text and
 * the same rounding of a lot's worth, so the card covers lots chosen by the same conditions as the
 * turnover. Each print function finishes its reads before it starts a workbook, so a failed read
 * leaves no half-made statement. It then fills the table, sets column widths, wraps the long
 * texts, adds the signature and divides the pages, in that order.
 */
#include "statements/SupplierTurnover.h"

#include "common/Prompt.h"
#include "money/Money.h"
#include "printing/PlainForm.h"
#include "runstate/Session.h"
#include "sheets/ExcelBorders.h"
#include "sheets/PageLayout.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "sql/SqlRows.h"
#include "statements/StatementData.h"
#include "store/LotMoney.h"
#include "store/LotRule.h"

#include <QHash>
#include <QSet>
#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The received lots (not the opening ones) of posted receipts dated within the period, in existing stores.
QString receivedLots()
{
    // The tail of both queries, with two placeholders: the first day, then the day after the last.
    // A condition appended by a caller binds its values after these. The left join keeps receipts
    // that have no matching supplier record.
    return u" FROM storage s JOIN receipt r ON r.id = s.id_receipt LEFT JOIN supplier sp ON sp.id = r.id_supplier "
           u"WHERE ifnull(s.status, 0) = 0 AND "_s
        + LotRule::countedCondition()
        + u" AND r.rdate >= ? AND r.rdate < ? AND s.IDSS IN (SELECT IDSS FROM STORAGES)"_s;
}

// Names the data in the message about a failed read, for both statements.
const QString kReceipts = u"приходы от поставщиков"_s;

} // namespace

std::optional<std::vector<SupplierReceipts>> ReadSupplierReceipts(Database& db, const QDate& from, const QDate& to)
{
    // A supplier's sum adds its receipts' lines each rounded to the kopeck, as the receipts print them.
    QHash<qint64, SupplierReceipts> suppliers;
    // Kept in whole kopecks while adding, and turned into the result's sum only at the end. Three
    // lines worth 0.333 each count 33 kopecks apiece and give 0.99, where rounding their total
    // would give 1.00.
    QHash<qint64, Kopecks> sums;
    // The query returns a row per lot, so a receipt of five lots comes up five times; the set lets
    // it count as one document.
    QSet<qint64> receipts;
    const bool read = Sql::forEachRawRow(db,
        u"SELECT ifnull(r.id_supplier, 0), ifnull(sp.sname, ''), r.id, ifnull(s.quantity, 0), ifnull(s.cost, 0)"_s
            + receivedLots(),
        { Sql::dateValue(from), Sql::dateValue(to.addDays(1)) }, [&](const Sql::RowReader& row) {
            // The first lot of a supplier creates its entry. Receipts with a null supplier are
            // gathered under 0.
            SupplierReceipts& r = suppliers[row.int64(0)];
            r.supplier = row.int64(0);
            r.name = row.text(1);
            if (!receipts.contains(row.int64(2))) {
                receipts.insert(row.int64(2));
                ++r.documents;
            }
            sums[r.supplier] += Kopecks::whole(LotMoney::kopecks(row.real(3), row.real(4)));
        });
    // Rows gathered before a failure are discarded, so a caller never gets partial sums; an empty
    // vector means a period without deliveries.
    if (!read)
        return std::nullopt;
    std::vector<SupplierReceipts> result;
    result.reserve(static_cast<std::size_t>(suppliers.size()));
    for (auto it = suppliers.begin(); it != suppliers.end(); ++it) {
        it->sum = sums[it.key()].value();
        result.push_back(*it);
    }
    // Hash order is arbitrary, so the list is sorted by name regardless of case, and the id
    // settles equal names to keep the order the same from run to run.
    std::sort(result.begin(), result.end(), [](const SupplierReceipts& a, const SupplierReceipts& b) {
        const QString ka = a.name.toLower(), kb = b.name.toLower();
        return ka != kb ? ka < kb : a.supplier < b.supplier;
    });
    return result;
}

std::optional<std::vector<SupplierCardLine>> ReadSupplierCard(
    Database& db, qint64 supplier, const QDate& from, const QDate& to)
{
    // Read before the query because each row needs it for its name, unit and conversion.
    const auto catalogue = StatementCatalogue::read(db);
    if (!catalogue)
        return std::nullopt;
    std::vector<SupplierCardLine> result;
    const bool read = Sql::forEachRawRow(db,
        u"SELECT substr(r.rdate, 1, 10), ifnull(r.\"№docum\", ''), s.id_product, ifnull(s.quantity, 0), "
        u"ifnull(s.cost, 0), s.id_ed_izmer"_s
            + receivedLots() + u" AND r.id_supplier = ? ORDER BY r.rdate, r.id, s.id"_s,
        { Sql::dateValue(from), Sql::dateValue(to.addDays(1)), supplier }, [&](const Sql::RowReader& row) {
            SupplierCardLine line;
            // The query cuts the date to its first ten characters, dropping a time of day that
            // would not parse as a plain ISO date.
            line.date = QDate::fromString(row.text(0), Qt::ISODate);
            line.document = row.text(1);
            line.product = row.int64(2);
            // Name and unit come from the row that fits the lot's unit, not simply from the
            // product, so they agree with the converted quantity below.
            const StatementProduct& product = catalogue->product(catalogue->rowOf(line.product, row.int64(5)));
            line.productName = product.name;
            line.unit = product.unit;
            // Converts the quantity and the price in opposite directions: with a factor of 0.001,
            // 2000 at 0.5 print as 2 at 500.
            const double factor = catalogue->toProductUnit(line.product, row.int64(5));
            line.quantity = row.real(3) * factor;
            line.price = row.real(4) / factor;
            // Worked out from the stored quantity and cost rather than the converted ones, as in
            // ReadSupplierReceipts, so conversion cannot shift a sum by a kopeck.
            line.sum = LotMoney::money(LotMoney::kopecks(row.real(3), row.real(4)));
            result.push_back(line);
        });
    if (!read)
        return std::nullopt;
    return result;
}

namespace {

// The pages down of a supplier's statement: the captions' row as tall as their lines and repeated on every
// page, the total and the signature (through the row before `end`) over with the last rows.
void breakPages(PlainForm::Statement& frame, int captions, int total, int end, int width)
{
    // Wrapping changes the height of rows, so it is settled before the table is divided into
    // pages.
    frame.wrapNow();
    PlainForm::breakTable(frame.sheet(),
        { .headFirst = captions, .headLast = captions, .last = end - 1, .width = width, .closing = total });
}

} // namespace

QString PrintSupplierTurnover(Session& session, const QDate& from, const QDate& to)
{
    Database* db = session.db();
    if (!db)
        return {};
    Prompt& prompt = *session.prompt;
    const auto rows = ReadSupplierReceipts(*db, from, to);
    if (!rows)
        return PrintReadFailed(prompt, ReportKind::StockReport, kReceipts);
    PlainForm::Statement frame(session, false);
    sheets::Worksheet& sheet = frame.sheet();
    constexpr int Width = 4;
    int row
        = frame.heading(Width, u"Оборотно-сальдовая ведомость по поставщикам"_s, { PlainForm::periodText(from, to) });
    // The heading returns the row for the captions; the loop moves `row` on before writing, so the
    // first supplier lands at `top + 1`.
    const int top = row;
    PlainForm::captions(
        sheet, top, 1, { u"№ п/п"_s, u"Поставщик"_s, u"Приходных документов"_s, u"Сумма прихода, руб."_s });
    int number = 0;
    qint64 documents = 0;
    MoneyTotal total;
    for (const SupplierReceipts& r : *rows) {
        ++row;
        sheet.setValue(row, 1, ++number);
        // Covers both receipts with no supplier and those whose supplier has no name or no record.
        PlainForm::text(sheet, row, 2, r.supplier == 0 || r.name.isEmpty() ? u"Поставщик не указан"_s : r.name);
        sheet.setValue(row, 3, r.documents);
        sheet.setValue(row, 4, total.add(r.sum));
        documents += r.documents;
    }
    ++row;
    const int totalRow = row;
    PlainForm::text(sheet, row, 1, u"Итого"_s);
    // The caption spans the number and name columns only, because the third holds the count of
    // documents.
    sheet.merge({ row, 1, row, 2 });
    sheet.setBold({ row, 1, row, Width }, true);
    sheet.setValue(row, 3, documents);
    sheet.setValue(row, 4, total.value());
    sheet.setNumberFormat({ top + 1, 4, row, 4 }, MoneyFormat);
    sheets::ExcelBorders(sheet, { top, 1, row, Width });
    // The captions print again at the top of every page the table runs on to.
    sheet.pageSetup().titleFirstRow = top;
    sheet.pageSetup().titleLastRow = top;
    const double widths[] = { 6, 40, 14, 16 };
    for (int c = 0; c < Width; ++c)
        sheet.setColumnWidth(c + 1, widths[c]);
    // The captions and a supplier's long name print whole: wrapped within their columns, each row as tall
    // as its lines.
    sheets::FitCaptions(sheet, { top, 1, top, Width });
    // Comes after the column widths, which decide where the text breaks. The range stops at `row -
    // 1` to leave out the total.
    sheets::WrapToHold(sheet, { top + 1, 2, row - 1, 2 });
    // The signature is written while the arguments are evaluated, so it is already on the sheet
    // when breakPages wraps and divides it.
    breakPages(frame, top, totalRow, frame.sign(row + 2, Width, { PlainForm::Signer::Accountant }), Width);
    return frame.save(u"Оборотно-сальдовая ведомость по поставщикам "_s + from.toString(u"dd.MM.yyyy"_s) + u'-'
        + to.toString(u"dd.MM.yyyy"_s));
}

QString PrintSupplierCard(Session& session, qint64 supplier, const QDate& from, const QDate& to)
{
    Database* db = session.db();
    if (!db)
        return {};
    Prompt& prompt = *session.prompt;
    const auto lines = ReadSupplierCard(*db, supplier, from, to);
    // Looked up separately because the card's lines do not carry the supplier's name, and the
    // heading needs it even when the period has no lines.
    const LookupResult name
        = LookupValue(db, u"SELECT sname FROM supplier WHERE id = ?"_s, u"sname"_s, QVariantList { supplier });
    // A failed name lookup stops the card just as a failed read of its lines does.
    if (!lines || name.failed())
        return PrintReadFailed(prompt, ReportKind::StockReport, kReceipts);
    PlainForm::Statement frame(session, false);
    sheets::Worksheet& sheet = frame.sheet();
    constexpr int Width = 8;
    int row = frame.heading(
        Width, u"Карточка поставщика"_s, { u"Поставщик: "_s + name.text(), PlainForm::periodText(from, to) });
    const int top = row;
    PlainForm::captions(sheet, top, 1,
        { u"№ п/п"_s, u"Дата"_s, u"Номер документа"_s, u"Продукт"_s, u"Ед. изм."_s, u"Количество"_s, u"Цена, руб."_s,
            u"Сумма, руб."_s });
    int number = 0;
    MoneyTotal total;
    // A receipt takes a line per lot, so documents are counted by date and number together: the
    // same number on two dates counts as two, and three lots of one receipt as one.
    QSet<QString> documents;
    for (const SupplierCardLine& line : *lines) {
        ++row;
        sheet.setValue(row, 1, ++number);
        sheet.setValue(row, 2, line.date);
        PlainForm::text(sheet, row, 3, line.document);
        PlainForm::text(sheet, row, 4, line.productName);
        PlainForm::text(sheet, row, 5, line.unit);
        sheet.setValue(row, 6, StatementQuantity(line.quantity));
        sheet.setValue(row, 7, line.price);
        sheet.setValue(row, 8, total.add(line.sum));
        documents.insert(line.date.toString(Qt::ISODate) + u'|' + line.document);
    }
    ++row;
    const int totalRow = row;
    PlainForm::text(sheet, row, 1, u"Итого, документов: "_s + QString::number(documents.size()));
    sheet.merge({ row, 1, row, 7 });
    sheet.setBold({ row, 1, row, Width }, true);
    sheet.setValue(row, 8, total.value());
    // Prices and sums take different formats, so each column is set on its own, from the first
    // line through the total.
    sheet.setNumberFormat({ top + 1, 7, row, 7 }, PriceFormat);
    sheet.setNumberFormat({ top + 1, 8, row, 8 }, MoneyFormat);
    sheets::ExcelBorders(sheet, { top, 1, row, Width });
    // The captions print again at the top of every page the table runs on to.
    sheet.pageSetup().titleFirstRow = top;
    sheet.pageSetup().titleLastRow = top;
    const double widths[] = { 6, 11, 12, 30, 8, 11, 11, 12 };
    for (int c = 0; c < Width; ++c)
        sheet.setColumnWidth(c + 1, widths[c]);
    // The captions, the document's number, the product and its unit print whole: wrapped within their
    // columns, each row as tall as its lines.
    sheets::FitCaptions(sheet, { top, 1, top, Width });
    // Columns 3 to 5 hold the texts that can outgrow their width; the total, merged across columns
    // 1 to 7, stays outside the range.
    sheets::WrapToHold(sheet, { top + 1, 3, row - 1, 5 });
    breakPages(frame, top, totalRow, frame.sign(row + 2, Width, { PlainForm::Signer::Accountant }), Width);
    return frame.save(u"Карточка поставщика "_s + name.text());
}
