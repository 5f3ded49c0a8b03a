// A receipt made from an approved supplier order: one lot per order line, each with the sale-by date
// its product's storage life gives from today. The receipt is a draft until the person executes it.
#pragma once

#include <QDate>
#include <QVariant>
#include <optional>

class Database;
class Session;

// The sale-by date of a product received on `day`: `time_storage` units of `time_period`
// (1 hours, counted in whole days rounded half to even; 2 days; 3 weeks; 4 months; 5 years).
// Invalid for another period or an empty count.
QDate SaleByDate(const QDate& day, const QVariant& timeStorage, const QVariant& timePeriod);

// Writes, in one transaction, the draft receipt dated today with the order's supplier and sum and
// the next receipt number of the year, and its lots; with `markOrder` the order is marked as
// received. The new receipt, or nullopt on failure (logged; nothing is written).
[[nodiscard]] std::optional<qint64> CreateReceiptFromOrder(Session& session, qint64 orderId, bool markOrder);
// The same on a database other than the session's (a new database being filled).
[[nodiscard]] std::optional<qint64> CreateReceiptFromOrder(
    Session& session, Database& db, qint64 orderId, bool markOrder);

// The receipt command of the orders journal for the selected order: an order that is not approved
// or already received is refused with its message. The new receipt, or nullopt when none was made
// (a failure is told).
[[nodiscard]] std::optional<qint64> EnterReceiptFromOrder(Session& session, qint64 orderId);

// The add command of the receipts journal: when approved orders without a receipt exist, asks whether
// the receipt is made from one and lets the person choose it.
struct OrderChoice {
    enum class Kind {
        EmptyReceipt, // no such order, or the person wants an empty receipt
        Stop, // cancelled, or confirmed without a choice (told)
        Order,
    };
    Kind kind = Kind::EmptyReceipt;
    qint64 orderId = 0;
};
[[nodiscard]] OrderChoice ChooseOrderForReceipt(Session& session);

// After the editor of the receipt closed: the order is marked as received when the receipt was left
// executed. False on failure.
[[nodiscard]] bool MarkOrderReceivedIfExecuted(Database& db, qint64 orderId, qint64 receiptId);
