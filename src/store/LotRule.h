// When a stock lot counts and which day it is of: the rule that the balances, the delivery prices and
// every list of lots share, as SQL over a `storage` row joined with its receipt
// ("storage s LEFT JOIN receipt r ON r.id = s.id_receipt").
#pragma once

#include <QString>

namespace LotRule {

// The ISO day (text "YYYY-MM-DD") of a lot: an opening lot's own date, or 1 January 1990 when it has
// none (null or empty); a received lot's receipt date (null when the receipt does not exist).
// `lot` and `receipt` are the aliases of the two tables in the caller's query.
QString dayExpression(const QString& lot = QStringLiteral("s"), const QString& receipt = QStringLiteral("r"));

// True for a lot that counts at some date: an opening lot, or one whose receipt exists and is posted.
QString countedCondition(const QString& lot = QStringLiteral("s"), const QString& receipt = QStringLiteral("r"));

} // namespace LotRule
