// The receipt editor's recount of its lots' sale-by dates (RecalcSaleByDates) from the receipt's date
// and the products' storage periods: offered by OK after the receipt's date was changed, and as a
// command of the editor for the receipt as it is stored. The re-posting that follows issues by them.
#pragma once

#include <QDate>
#include <QtGlobal>
#include <functional>
#include <optional>

class Session;

namespace Documents {

enum class SaleByAnswer {
    NoLots, // the receipt has no lot: nothing was asked
    Declined,
    Agreed,
    Failed, // the lots could not be counted (told)
};

// Whether the receipt has lots and the person wants their sale-by dates counted again: "Пересчитать
// даты реализации продуктов?" (Yes/No), asked only when it has lots. Nothing is written.
[[nodiscard]] SaleByAnswer AskRecalcSaleByDates(Session& session, qint64 receiptId);

// Stores the lots' sale-by dates counted from the receipt's stored date in one transaction; an
// executed receipt's day is left pending for the re-posting, as its lots are issued by these dates.
// The day counted from; nullopt when it failed (told, nothing changed).
[[nodiscard]] std::optional<QDate> StoreSaleByDates(Session& session, qint64 receiptId);

// The editor's command: the question, the lots' new dates, then the re-posting from the receipt's date
// with its own questions (RepostAfterChange). `closeWindows` and `refreshWindows` as the re-posting
// takes them. False when something failed (told).
bool RecalcSaleByDates(Session& session, qint64 receiptId, const std::function<bool()>& closeWindows,
    const std::function<void()>& refreshWindows);

} // namespace Documents
