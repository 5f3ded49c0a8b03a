/*
 * Builds two printed forms for one store: a journal of the chosen products' movements with a
 * running balance, and a list of the lots left on a day with their worth. The journal runs one SQL
 * union of lots and posted documents for each product; the balances join three reads by lot id.
 * Both fill a sheet downwards with one row counter, then add borders, widths, the storekeeper's
 * signature and page breaks before saving. A missing database, store or product choice gives an
 * empty string, and a failed read ends the printout before anything is saved.
 */
#include "reference/StockPrintouts.h"

#include "common/Prompt.h"
#include "common/Rounding.h"
#include "money/Money.h"
#include "printing/PlainForm.h"
#include "printing/SignatureSource.h"
#include "runstate/Session.h"
#include "sheets/ExcelBorders.h"
#include "sheets/RowPages.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "store/LotBalances.h"
#include "store/LotMoney.h"
#include "store/LotRule.h"
#include "store/PostedLines.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <map>
#include <vector>

using namespace Qt::StringLiterals;
using namespace PlainForm;

namespace {

using sheets::Range;

// Quantities print to the gram of a kilogram.
double q3(double x)
{
    return Rounding::roundEven(x, 3);
}

// Every movement of one product in one store up to a day, in its lot's unit (with the unit's id, grams and
// name): lots in, issues and write-offs out.
QString movementQuery()
{
    // The first SELECT of the union names the columns, so the lots alias their unit columns below,
    // while the movement parts append this bare text. The order id, grams, name must stay the same
    // in both.
    const QString unit = u"ifnull(s.id_ed_izmer, 0), ifnull(eu.koef, 0), ifnull(eu.ename, '')"_s;
    QString sql = u"SELECT d, kind, doc, q, unit, grams, uname FROM (SELECT "_s + LotRule::dayExpression()
        + u" AS d, 0 AS kind, "
          u"CASE WHEN ifnull(s.status, 0) <> 0 THEN 'Начальный остаток' ELSE 'Приход № ' || ifnull(r.\"№docum\", '') "
          u"END AS doc, ifnull(s.quantity, 0) AS q, "_s
        + u"ifnull(s.id_ed_izmer, 0) AS unit, ifnull(eu.koef, 0) AS grams, ifnull(eu.ename, '') AS uname, "
          u"s.id AS ord FROM storage s "
          u"LEFT JOIN receipt r ON r.id = s.id_receipt LEFT JOIN ed_izmer eu ON eu.id = s.id_ed_izmer "
          u"WHERE s.id_product = ? AND s.IDSS = ? AND "_s
        + LotRule::countedCondition();
    // Matched by position to LotRule::movements(), so the two orders must agree or documents print
    // under the wrong word.
    const QStringList words { u"Расход № "_s, u"Списание № "_s };
    const QList<LotRule::Movement>& kinds = LotRule::movements();
    for (int k = 0; k < kinds.size(); ++k) {
        const LotRule::Movement& m = kinds.at(k);
        PostedLines lines(m, PostedLines::Lead::Lines, PostedLines::Order::Free);
        lines.join(u"JOIN storage s ON s.id = l.id_storage LEFT JOIN ed_izmer eu ON eu.id = s.id_ed_izmer"_s)
            .where(u"s.id_product = ? AND s.IDSS = ?"_s); // bound by the caller for every part, as the lots'
        // The day is cut to its first 10 characters because it is compared as text: "2024-03-05
        // 10:00" would sort after the bound "2024-03-05" and drop out of that day's journal. Kinds
        // here start at 1, since 0 marks a lot coming in.
        sql += u" UNION ALL "_s
            + lines
                  .select(
                      u"substr(%1, 1, 10), %2, '%3' || ifnull(d.\"№docum\", ''), ifnull(l.quantity, 0), %4, l.id"_s.arg(
                          lines.date(), QString::number(k + 1), words.value(k), unit))
                  .sql;
    }
    // ISO days sort as text in date order. Within a day the lots (kind 0) come before what is
    // drawn, so the running balance takes in the day's arrivals first.
    return sql + u") WHERE d IS NOT NULL AND d <= ? ORDER BY d, kind, ord"_s;
}

// The product's own unit, into which its movements are converted where the weights allow it.
struct ProductUnit {
    QString name;
    QString unit;
    qint64 unitId = 0;
    double grams = 0; // grams in one unit; 0 for a unit without weight
};

// Null means only that the read failed. A product that is not found gives an empty ProductUnit,
// and a negative weight becomes 0, which counts as a unit without weight.
std::optional<ProductUnit> productUnit(Database& db, qint64 product)
{
    std::optional<ProductUnit> found;
    const bool read = Sql::forEachRow(db,
        u"SELECT p.pname, e.ename, ifnull(e.koef, 0), ifnull(p.id_ed_izmer, 0) FROM products p "
        u"LEFT JOIN ed_izmer e ON e.id = p.id_ed_izmer WHERE p.id = ?"_s,
        { product }, [&](const QSqlQuery& q) {
            found = ProductUnit { q.value(0).toString(), q.value(1).toString(), q.value(3).toLongLong(),
                std::max(q.value(2).toDouble(), 0.0) };
        });
    if (!read)
        return std::nullopt;
    return found.value_or(ProductUnit {});
}

// One line of the journal in the unit of its section.
struct JournalLine {
    QDate date;
    // True for a lot coming in, false for an issue or a write-off.
    bool into = false;
    QString document;
    // Already converted but not yet rounded.
    double quantity = 0;
};

} // namespace

QString PrintStockMovements(
    Session& session, qint64 store, const QString& storeName, const QList<qint64>& products, const QDate& until)
{
    Prompt& prompt = *session.prompt;
    Database* db = session.db();
    if (!db)
        return {};
    if (store <= 0 || products.isEmpty()) {
        prompt.message(u"Выберите склад и продукты, движение которых нужно распечатать."_s, Prompt::Icon::Warning);
        return {};
    }
    auto book = newForm(prompt, ReportKind::StockReport);
    sheets::Worksheet& sheet = book->activeSheet();
    setupPage(sheet, false);
    constexpr int Width = 6;
    int row = heading(sheet, *db, Width, u"Журнал учета движения товаров на складе"_s);
    line(sheet, row++, Width, u"Склад: "_s + storeName);
    line(sheet, row++, Width, u"По состоянию на "_s + until.toString(u"dd.MM.yyyy"_s));
    ++row;
    const int first = row;
    std::vector<sheets::TableSection> parts;
    // The text is the same for every product, so it is built once and only the bound values
    // change.
    const QString sql = movementQuery();
    for (const qint64 product : products) {
        const auto unit = productUnit(*db, product);
        if (!unit) {
            return PrintReadFailed(prompt, ReportKind::StockReport, u"движение продуктов"_s);
        }
        // Quantities of units that do not convert into each other are never added: a lot in a unit that
        // does not convert into the product's own has a section of its own, in its own unit.
        std::map<std::pair<bool, QString>, std::vector<JournalLine>> sections;
        // Creates the own-unit section even when nothing moved, so such a product still prints its
        // heads and a zero total. The key's false sorts before true, which puts this section ahead
        // of those in other units.
        sections[{ false, unit->unit }];
        QVariantList params;
        // One product and store pair for the lots and one for each movement kind, then the day:
        // two kinds make 3 pairs and 7 values. The count must follow the parts of movementQuery().
        for (int i = 0; i < 1 + LotRule::movements().size(); ++i)
            params << product << store;
        params << until.toString(Qt::ISODate);
        const bool read = Sql::forEachRow(*db, sql, params, [&](const QSqlQuery& q) {
            const qint64 lotUnit = q.value(4).toLongLong();
            const double lotGrams = q.value(5).toDouble();
            const bool same = lotUnit == unit->unitId;
            // The same unit needs no weight; different units convert only when both have grams.
            const bool converts = same || (unit->grams > 0 && lotGrams > 0);
            // A lot of 3 packs of 500 g, for a product kept in kilograms, gives 3 * 500 / 1000 =
            // 1.5. A quantity that does not convert stays as it is and goes to the section of its
            // own unit.
            const double quantity = q.value(3).toDouble() * (same || !converts ? 1 : lotGrams / unit->grams);
            sections[{ !converts, converts ? unit->unit : q.value(6).toString() }].push_back(
                { QDate::fromString(q.value(0).toString(), Qt::ISODate), q.value(1).toInt() == 0, q.value(2).toString(),
                    quantity });
        });
        if (!read) {
            return PrintReadFailed(prompt, ReportKind::StockReport, u"движение продуктов"_s);
        }
        for (const auto& [key, lines] : sections) {
            if (key.first && lines.empty())
                continue;
            line(sheet, row++, Width, u"Продукт: "_s + unit->name + u", ед. изм.: "_s + key.second, true);
            const int top = row;
            captions(sheet, top, 1, { u"№ п/п"_s, u"Дата"_s, u"Документ"_s, u"Приход"_s, u"Расход"_s, u"Остаток"_s });
            double balance = 0, in = 0, out = 0;
            int number = 0;
            for (const JournalLine& l : lines) {
                ++row;
                // Rounded before it is added, so that the totals agree with the printed lines: two
                // lines of 1.0004 print as 1 and total 2, where the raw sum would print 2.001.
                const double quantity = q3(l.quantity);
                sheet.setValue(row, 1, ++number);
                sheet.setValue(row, 2, l.date);
                text(sheet, row, 3, l.document);
                sheet.setValue(row, l.into ? 4 : 5, quantity);
                (l.into ? in : out) += quantity;
                // Rounded at every step, so that binary remainders of sums such as 0.1 + 0.2 do
                // not build up down the journal.
                balance = q3(balance + (l.into ? quantity : -quantity));
                sheet.setValue(row, 6, balance);
            }
            ++row;
            text(sheet, row, 1, u"Итого"_s);
            sheet.merge({ row, 1, row, 3 });
            sheet.setBold({ row, 1, row, Width }, true);
            sheet.setValue(row, 4, q3(in));
            sheet.setValue(row, 5, q3(out));
            // The query has no starting day and the balance begins at 0, so this equals the
            // receipts less the issues above, to the rounding.
            sheet.setValue(row, 6, balance);
            sheets::ExcelBorders(sheet, { top, 1, row, Width });
            // The section starts at the product's title, one row above the heads, and ends at the
            // total; the borders leave the title out.
            parts.push_back({ top - 1, top, row });
            // Leaves one empty row before the next title or the signature.
            row += 2;
        }
    }
    const double widths[] = { 6, 12, 30, 12, 12, 12 };
    for (int c = 0; c < Width; ++c)
        sheet.setColumnWidth(c + 1, widths[c]);
    // Names that cannot be read do not stop the printout: the signature line is printed without a
    // name.
    const auto names = ReadSignerNames(db);
    const int end = signatures(sheet, row, Width, { { u"Кладовщик"_s, names ? names->storekeeper : QString() } });
    // Each page says whose it is; one that continues a product's table names the product and repeats the
    // table's heads.
    sheet.pageSetup().header = u"Журнал учета движения товаров на складе, склад: "_s + storeName
        + u", по состоянию на "_s + until.toString(u"dd.MM.yyyy"_s);
    sheets::BreakSectionsDown(sheet, parts, first, end - 1, Width, LineHeight);
    return save(session, *book, u"Журнал учета движения товаров на складе "_s + storeName, ReportKind::StockReport);
}

// Takes the balances first, then the names and prices of the store's lots, and last the amounts
// drawn from the lots that will be shown.
QString PrintStockBalances(Session& session, qint64 store, const QString& storeName, const QDate& date)
{
    Prompt& prompt = *session.prompt;
    Database* db = session.db();
    if (!db)
        return {};
    if (store <= 0) {
        prompt.message(u"Выберите склад, остатки которого нужно распечатать."_s, Prompt::Icon::Warning);
        return {};
    }
    LotBalanceOptions options;
    options.date = date;
    options.store = store;
    // The sort by product below relies on this order to keep one product's lots by date.
    options.orderByLotDate = true;
    const auto lots = LotBalances(*db).lots(options);
    struct LotText {
        QString product;
        QString unit;
        double cost = 0;
    };
    QHash<qint64, LotText> texts;
    // The second read is skipped when the balances failed, so one check covers both.
    const bool read = lots
        && Sql::forEachRow(*db,
            u"SELECT s.id, p.pname, e.ename, ifnull(s.cost, 0) FROM storage s JOIN products p ON p.id = s.id_product "
            u"LEFT JOIN ed_izmer e ON e.id = s.id_ed_izmer WHERE s.IDSS = ?"_s,
            { store }, [&](const QSqlQuery& q) {
                texts.insert(
                    q.value(0).toLongLong(), { q.value(1).toString(), q.value(2).toString(), q.value(3).toDouble() });
            });
    if (!read) {
        return PrintReadFailed(prompt, ReportKind::StockReport, u"остатки продуктов"_s);
    }
    QList<LotBalance> shown;
    // Only a zero balance is left out; a negative one is printed. The inner join to products
    // leaves a lot without a product out of the texts, and so out of the list.
    for (const LotBalance& lot : *lots)
        if (lot.balance != 0 && texts.contains(lot.lotId))
            shown << lot;
    // Names compare without regard to case. The sort must be stable, since lots of one product
    // compare equal and would otherwise lose their date order.
    std::stable_sort(shown.begin(), shown.end(), [&](const LotBalance& a, const LotBalance& b) {
        return texts.value(a.lotId).product.toLower() < texts.value(b.lotId).product.toLower();
    });

    auto book = newForm(prompt, ReportKind::StockReport);
    sheets::Worksheet& sheet = book->activeSheet();
    setupPage(sheet, false);
    constexpr int Width = 7;
    int row = heading(sheet, *db, Width, u"Остатки продуктов на "_s + date.toString(u"dd.MM.yyyy"_s));
    line(sheet, row++, Width, u"Склад: "_s + storeName);
    ++row;
    const int top = row;
    captions(sheet, top, 1,
        { u"№ п/п"_s, u"Продукт"_s, u"Ед. изм."_s, u"Дата поступления"_s, u"Цена, руб."_s, u"Остаток"_s,
            u"Сумма, руб."_s });
    // Each lot's worth by the lots' one rule: its amount less the amounts drawn from it up to the day.
    QList<qint64> shownLots;
    for (const LotBalance& lot : shown)
        shownLots << lot.lotId;
    // With no lots to show, an empty but present result stands in for the read, so an empty store
    // prints a form with a zero total instead of being reported as a failure.
    const auto drawn = shownLots.isEmpty() ? std::optional(QHash<qint64, LotMoney::Lot>())
                                           : LotMoney::read(*db, { date, store, std::nullopt, shownLots, true });
    if (!drawn)
        return PrintReadFailed(prompt, ReportKind::StockReport, u"остатки продуктов"_s);
    MoneyTotal total;
    int number = 0;
    for (const LotBalance& lot : shown) {
        const LotText& t = texts.value(lot.lotId);
        ++row;
        sheet.setValue(row, 1, ++number);
        text(sheet, row, 2, t.product);
        text(sheet, row, 3, t.unit);
        sheet.setValue(row, 4, lot.lotDate);
        price(sheet, row, 5, t.cost);
        sheet.setValue(row, 6, q3(lot.balance));
        const auto lines = drawn->constFind(lot.lotId);
        // A lot with no entry in the result is worth 0.
        const double sum = lines != drawn->cend() ? LotMoney::money(LotMoney::valueAfter(*lines)) : 0.0;
        // The total takes in the sum and hands back the figure for the cell, so the column and the
        // total row come from the same additions.
        money(sheet, row, 7, total.add(sum));
    }
    ++row;
    text(sheet, row, 1, u"Итого"_s);
    sheet.merge({ row, 1, row, 6 });
    sheet.setBold({ row, 1, row, Width }, true);
    money(sheet, row, 7, total.value());
    sheets::ExcelBorders(sheet, { top, 1, row, Width });
    const double widths[] = { 6, 34, 9, 12, 11, 11, 12 };
    for (int c = 0; c < Width; ++c)
        sheet.setColumnWidth(c + 1, widths[c]);
    const auto names = ReadSignerNames(db);
    // Starts two rows below the total, leaving an empty row between the table and the signature.
    const int end = signatures(sheet, row + 2, Width, { { u"Кладовщик"_s, names ? names->storekeeper : QString() } });
    // The heads on every page; the total and the signature go over with the last lots, never alone.
    breakTable(sheet, { .headFirst = top, .headLast = top, .last = end - 1, .width = Width, .closing = row });
    return save(session, *book, u"Остатки продуктов на "_s + date.toString(u"dd.MM.yyyy"_s) + u' ' + storeName,
        ReportKind::StockReport);
}
