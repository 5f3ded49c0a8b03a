/*
 * Recalculates the linked texts of a stock line after one of them was typed. Both entry directions
 * take a copy of the line, parse its texts and return it with the dependent fields rewritten; the
 * sum with tax is derived from the sum in both.
 */
#include "recordcard/StockLineSums.h"

#include "common/Rounding.h"
#include "common/TypedNumbers.h"
#include "money/Money.h"
#include "sql/InfSwitch.h"
#include "sql/Sql.h"

using namespace Qt::StringLiterals;
using TypedNumbers::leadingNumberCommaAsPoint;
using TypedNumbers::regionalText;

namespace StockLineSums {

VatRates readVatRates(Database* db, std::optional<qint64> productId)
{
    VatRates r;
    r.on = InfSwitch(db, u"NDS"_s).value_or(false);
    r.defaultRate = InfValue(db, u"NDS_PR"_s).number(0);
    if (productId) {
        const LookupResult own
            = LookupValue(db, u"SELECT P_NDS FROM products WHERE id = ?"_s, u"P_NDS"_s, { *productId });
        // A blank rate leaves productRate unset, so the default applies; a stored 0 is kept as a
        // rate.
        if (own.hasValue() && !own.text().trimmed().isEmpty())
            r.productRate = own.number(0);
    }
    return r;
}

QString sumWithVat(const QString& sumText, const VatRates& vat)
{
    if (!vat.on)
        return sumText;
    const double sum = TypedNumbers::shownNumber(sumText);
    const double rate = vat.productRate.value_or(vat.defaultRate);
    // A sum of 50 at 20 per cent gives 50 * 20 / 100 + 50 = 60.
    return regionalText(RoundToKopeck(sum * rate / 100 + sum));
}

StockLineTexts fromPrice(StockLineTexts line, const VatRates& vat, int decimals)
{
    const double quantity = leadingNumberCommaAsPoint(line.quantity.trimmed());
    const double price = leadingNumberCommaAsPoint(line.price.trimmed());
    if (price == 0) {
        line.sumWithVat = u"0"_s;
        return line;
    }
    const double sum = leadingNumberCommaAsPoint(line.sum);
    // The quantity test also prevents division by zero. With two decimals, 100 / 3 rounds to
    // 33.33, so that price leaves 100 alone.
    const bool sumGivesPrice = quantity != 0 && Rounding::roundEven(sum / quantity, decimals) == price;
    // The sum is the line's money as the document's list and total take it (to the kopeck). Money past
    // the cap is shown as it is, for the OK to refuse it, never as 0.
    if (!sumGivesPrice) {
        const std::optional<Kopecks> money = MoneyOf(quantity, price);
        line.sum = regionalText(money ? money->value() : quantity * price);
    }
    line.sumWithVat = sumWithVat(line.sum, vat);
    return line;
}

StockLineTexts fromSum(StockLineTexts line, const VatRates& vat, int decimals)
{
    const double quantity = leadingNumberCommaAsPoint(line.quantity.trimmed());
    line.sumWithVat = sumWithVat(line.sum, vat);
    // Uses the same rounding as the test in fromPrice, so a price worked out here is recognised
    // there.
    if (quantity != 0)
        line.price = regionalText(Rounding::roundEven(leadingNumberCommaAsPoint(line.sum) / quantity, decimals));
    return line;
}

} // namespace StockLineSums
