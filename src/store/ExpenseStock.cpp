/*
 * Works out what one line of an expense document may still take from a lot, and words the question
 * for a line that takes more. The balance is read with the whole document left out, then the
 * document's other lines on the lot are subtracted from the table directly, so they count whether
 * or not the document is posted.
 */
#include "store/ExpenseStock.h"

#include "common/Rounding.h"
#include "common/TypedNumbers.h"
#include "sql/Sql.h"
#include "store/LotBalances.h"

#include <algorithm>

using namespace Qt::StringLiterals;

LotAvailability ExpenseLotAvailable(Database& db, qint64 lot, const QDate& day, qint64 document, qint64 ownLine)
{
    LotAvailability result;
    const LookupResult product
        = LookupValue(&db, u"SELECT id_product FROM storage WHERE id = ?"_s, u"id_product"_s, { lot });
    if (product.failed()) {
        result.failed = true;
        return result;
    }
    LotBalanceOptions options;
    options.date = day;
    options.existingStoresOnly = true;
    // Only narrows the read to the lot's product; a lot without one is looked for among all lots.
    if (product.hasValue())
        options.product = product.id();
    if (document != 0)
        options.excludedExpenseDocument = document;
    if (ownLine > 0)
        options.excludedExpenseLine = ownLine;
    const auto lots = LotBalances(db).lots(options);
    if (!lots) {
        result.failed = true;
        return result;
    }
    const auto found = std::find_if(lots->cbegin(), lots->cend(), [&](const LotBalance& b) { return b.lotId == lot; });
    // Not a failure: the lot is unknown, dated later or in no existing store, and `inStock` stays
    // false.
    if (found == lots->cend())
        return result;
    const LookupResult others = LookupValue(&db,
        u"SELECT ifnull(sum(quantity), 0) AS q FROM expense WHERE id_expence_docum = ? AND id_storage = ? AND id <> ?"_s,
        u"q"_s, { document, lot, ownLine });
    if (others.failed()) {
        result.failed = true;
        return result;
    }
    result.inStock = true;
    // With a balance of 10 and other lines of 2.5 and 4, 3.5 is left. The result may be negative
    // when those lines already exceed the balance.
    result.available = Rounding::roundEven(found->balance - others.number(0), 3);
    return result;
}

QString ShortageQuestion(double available)
{
    return u"На складе не хватает продукта либо вы неправильно заполнили поле Количество! Доступно: "_s
        + TypedNumbers::regionalText(available) + u" единиц продукта. Продолжить?"_s;
}
