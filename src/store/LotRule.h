// When a stock lot counts and which day it is of: the rule that the balances, the delivery prices and
// every list of lots share, as SQL over a `storage` row joined with its receipt
// ("storage s LEFT JOIN receipt r ON r.id = s.id_receipt").
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <string_view>

namespace LotRule {

// The day (ISO text) of an opening lot without a date of its own.
extern const std::string_view kUndatedOpeningDay;

// The ISO day (text "YYYY-MM-DD") of a lot: an opening lot's own date, or kUndatedOpeningDay when
// it has none (null or empty); a received lot's receipt date (null when the receipt does not exist).
// `lot` and `receipt` are the aliases of the two tables in the caller's query.
QString dayExpression(const QString& lot = QStringLiteral("s"), const QString& receipt = QStringLiteral("r"));

// A lot's day as the lists of lots show it, "DD.MM.YYYY" followed by the stored time when there is one:
// a received lot's receipt date and time, an opening lot's own date and time, or the undated opening day.
QString shownDayExpression(const QString& lot = QStringLiteral("s"), const QString& receipt = QStringLiteral("r"));

// The values dayExpression is made of, for a reader that takes the day itself: whether the lot is an
// opening one (1/0), and its own date (an opening lot) or its receipt's date (any other), as stored.
QString dayParts(const QString& lot = QStringLiteral("s"), const QString& receipt = QStringLiteral("r"));

// True for a lot that counts at some date: an opening lot, or one whose receipt exists and is posted.
QString countedCondition(const QString& lot = QStringLiteral("s"), const QString& receipt = QStringLiteral("r"));

// The columns every list of lots reads of a lot, as "<expression> AS <name>" over the same join:
//   id_product, IDSS, id_ed_izmer, quantity (0 when empty), opening (1/0),
//   lot_date: the lot's day when it counts at some date, null when it never counts;
// so that a lot counts at D exactly when lot_date <= D. The running totals (LotTotals) keep these
// columns per lot.
QStringList lotColumns(const QString& lot = QStringLiteral("s"), const QString& receipt = QStringLiteral("r"));
// The names of lotColumns, in order.
QStringList lotColumnNames();

// A kind of movement out of a lot: the lines (each with id_storage and quantity in the lot's unit),
// their link to the document, and the document's table and date. A line counts while its document
// exists and is posted (status <> 0; PostedLines reads them); the column of the running totals (LotTotals)
// it adds to.
struct Movement {
    QString lines;
    QString link;
    QString document;
    QString date;
    QString total;
};

// The issues (expense) and the write-offs (spisanie_point), in this order.
const QList<Movement>& movements();

} // namespace LotRule
