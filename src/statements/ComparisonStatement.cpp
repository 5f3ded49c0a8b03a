/*
 * Sets counted quantities against the book stock and prints the difference per row. BookCounts
 * supplies the starting counts, and CheckCountedQuantity turns typed text into a number or a
 * refusal. PrintComparisonStatement then pairs each row with the count at the same index, passes
 * both through CompareCount and adds up its sums. The sheet's head and ending come from
 * InventorySheet, which must be called before and after the rows are written.
 */
#include "statements/ComparisonStatement.h"

#include "common/Prompt.h"
#include "common/Rounding.h"
#include "common/TypedNumbers.h"
#include "money/Money.h"
#include "printing/PlainForm.h"
#include "printing/ReportConvention.h"
#include "runstate/Session.h"
#include "sheets/Workbook.h"
#include "sheets/Worksheet.h"
#include "sql/Database.h"
#include "statements/InventoryPrint.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

double q3(double x)
{
    // Book and count go through the same rounding before they are compared, so noise beyond the
    // third decimal can't show up as a surplus or shortage.
    return Rounding::roundEven(x, 3);
}

} // namespace

ComparisonLine CompareCount(const InventoryRow& row, double actual)
{
    // With 10 in the book at 10.50 (sum 105.00), a count of 8 gives a shortage of 2 for 21.00 and
    // an actual sum of 84.00; a count of 12 gives a surplus of 2 for 21.00 and 126.00.
    ComparisonLine line;
    line.book = q3(row.quantity);
    const Kopecks book = Kopecks::ofSum(row.sum);
    line.bookSum = book.value();
    line.actual = q3(actual);
    // Rounded again because subtracting two rounded doubles can leave a binary tail: 0.3 - 0.1
    // isn't exactly 0.2.
    const double difference = q3(line.actual - line.book);
    // The book's money moved by what the count found more or less, so that the sums add up.
    Kopecks counted = book;
    if (difference > 0) {
        line.surplus = difference;
        const Kopecks surplus = MoneyOf(difference, row.price).value_or(Kopecks());
        line.surplusSum = surplus.value();
        counted += surplus;
    } else if (difference < 0) {
        // With 1000 in the book at 0.3333 and a book sum of 333.33, a count of 0 takes off all
        // 333.33; pricing the quantity would give 333.30 and leave 0.03 for no goods. For a
        // partial shortage the min stops rounding from taking more than the book sum.
        line.shortage = -difference;
        // Nothing found is the whole of the book's money missing, not its quantity at the row's price.
        const Kopecks shortage
            = line.actual == 0 ? book : std::min(book, MoneyOf(-difference, row.price).value_or(Kopecks()));
        line.shortageSum = shortage.value();
        counted -= shortage;
    }
    line.actualSum = counted.value();
    return line;
}

namespace {

// A count of a product: any amount from nothing up, the money check bounding it from above.
constexpr TypedNumbers::Bounds Counted { 0, std::numeric_limits<double>::max(), false };

} // namespace

std::optional<double> ParseCountedQuantity(const QString& text)
{
    if (TypedNumbers::typedFault(text, Counted) != TypedNumbers::Fault::None)
        return std::nullopt;
    return TypedNumbers::typedNumber(text);
}

QString CountRefusalText(const QString& product, const QString& text)
{
    // The fault is worked out again with the bounds ParseCountedQuantity uses, so the reason shown
    // is the one that caused the refusal.
    return u"Фактическое количество продукта \""_s + product + u"\" не корректно: \""_s + text.trimmed() + u"\" "_s
        + TypedNumbers::faultText(TypedNumbers::typedFault(text, Counted), Counted) + u"."_s;
}

CountCheck CheckCountedQuantity(const InventoryRow& row, const QString& text)
{
    const auto count = ParseCountedQuantity(text);
    if (!count)
        return { std::nullopt, CountRefusalText(row.name, text) };
    // The whole count is priced, not just its surplus, so the check needs no comparison with the
    // book quantity.
    if (!MoneyOf(*count, row.price))
        return { std::nullopt, MoneyTooLargeText() };
    return { count, QString() };
}

std::vector<double> BookCounts(const std::vector<InventoryRow>& rows)
{
    // Rounded as CompareCount rounds, so a count left as prefilled gives a difference of 0:
    // 12.3456 becomes 12.346 on both sides.
    std::vector<double> counts;
    counts.reserve(rows.size());
    for (const InventoryRow& row : rows)
        counts.push_back(q3(row.quantity));
    return counts;
}

QString PrintComparisonStatement(Session& session, const QString& storeName, const QDate& date,
    const std::vector<InventoryRow>& rows, const std::vector<double>& actual)
{
    Prompt& prompt = *session.prompt;
    Database* db = session.db();
    // Counts are matched to rows by position alone, so lists of different lengths can't be paired.
    if (!db || rows.size() != actual.size())
        return {};
    if (rows.empty()) {
        prompt.message(u"На выбранную дату на складе нет остатков продуктов."_s, Prompt::Icon::Information);
        return {};
    }
    auto book = PlainForm::newForm(prompt, ReportKind::StockReport);
    sheets::Worksheet& sheet = book->activeSheet();
    PlainForm::setupPage(sheet, true);
    constexpr int Width = 12;
    const int top = InventorySheet::head(sheet, *db, u"Сличительная ведомость"_s, storeName, date,
        { u"По данным учета"_s, u"Фактически"_s, u"Излишки"_s, u"Недостача"_s });
    // Starts one above the first product row because the loop advances before it writes.
    int row = top - 1;
    MoneyTotal bookTotal, counted, surplus, shortage;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const InventoryRow& r = rows[i];
        const ComparisonLine line = CompareCount(r, actual[i]);
        ++row;
        sheet.setValue(row, 1, static_cast<int>(i + 1));
        PlainForm::text(sheet, row, 2, r.name);
        PlainForm::text(sheet, row, 3, r.unit);
        sheet.setValue(row, 4, r.price);
        // The order follows columns 5 to 12, a quantity and a sum for each group given to head.
        // The first four are written even when 0, so a product not found shows a counted 0.
        const double figures[] = { line.book, line.bookSum, line.actual, line.actualSum, line.surplus, line.surplusSum,
            line.shortage, line.shortageSum };
        // The surplus and the shortage show only where there is one.
        for (int c = 0; c < 8; ++c)
            if (c < 4 || figures[c] != 0)
                sheet.setValue(row, 5 + c, figures[c]);
        bookTotal.add(line.bookSum);
        counted.add(line.actualSum);
        surplus.add(line.surplusSum);
        shortage.add(line.shortageSum);
    }
    ++row;
    PlainForm::text(sheet, row, 1, u"Итого"_s);
    sheet.merge({ row, 1, row, 4 });
    sheet.setBold({ row, 1, row, Width }, true);
    // Only the sum columns are totalled, since the quantities may be in different units.
    sheet.setValue(row, 6, bookTotal.value());
    sheet.setValue(row, 8, counted.value());
    sheet.setValue(row, 10, surplus.value());
    sheet.setValue(row, 12, shortage.value());
    for (const int column : { 6, 8, 10, 12 })
        sheet.setNumberFormat({ top, column, row, column }, MoneyFormat);
    sheet.setNumberFormat({ top, 4, row, 4 }, PriceFormat);
    InventorySheet::finish(sheet, *db, top, row, Width);
    return PlainForm::save(session, *book,
        u"Сличительная ведомость "_s + storeName + u" на "_s + date.toString(u"dd.MM.yyyy"_s), ReportKind::StockReport);
}
