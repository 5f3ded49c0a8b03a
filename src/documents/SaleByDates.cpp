/*
 * Recounts the sale-by dates of a receipt's lots and has the store re-posted by them.
 * RecalcSaleByDates joins the steps: AskRecalcSaleByDates only reads and asks, StoreSaleByDates
 * writes the dates and returns the day, and RepostAfterChange starts from that day. The dates are
 * committed before the re-posting begins, so they stay stored even when it fails.
 */
#include "documents/SaleByDates.h"

#include "common/Prompt.h"
#include "posting/RepostAfterChange.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/FailureReason.h"
#include "sql/Sql.h"
#include "store/ExpiryDate.h"
#include "store/RepostPending.h"

#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace Documents {

namespace {

void tellFailure(Session& session, const Sql::FailureWatch& watch)
{
    session.prompt->message(watch.told(u"Не удалось пересчитать даты реализации продуктов. Даты остались прежними."_s),
        Prompt::Icon::Warning);
}

} // namespace

SaleByAnswer AskRecalcSaleByDates(Session& session, qint64 receiptId)
{
    const Sql::FailureWatch watch(*session.db());
    const std::optional<qint64> lots
        = CountRows(session.db(), u"SELECT id FROM storage WHERE id_receipt = ?"_s, { receiptId });
    if (!lots) {
        tellFailure(session, watch);
        return SaleByAnswer::Failed;
    }
    if (*lots == 0)
        return SaleByAnswer::NoLots;
    const Prompt::Answer answer = session.prompt->ask(
        u"Пересчитать даты реализации продуктов?"_s, Prompt::Buttons::YesNo, Prompt::Icon::Question);
    return answer == Prompt::Answer::Yes ? SaleByAnswer::Agreed : SaleByAnswer::Declined;
}

std::optional<QDate> StoreSaleByDates(Session& session, qint64 receiptId)
{
    Database& db = *session.db();
    const Sql::FailureWatch watch(db);
    const Sql::RowRead receipt = Sql::firstRow(db, u"SELECT rdate, status FROM receipt WHERE id = ?"_s, { receiptId });
    // A failed read, a missing receipt and an unusable date all end as an invalid day, so the one
    // check below also guarantees that `receipt.row` is set when the status is read.
    const QDate day = receipt.row ? Sql::toDate(receipt.row->value(0)) : QDate();
    if (!day.isValid()) {
        tellFailure(session, watch);
        return std::nullopt;
    }
    TransactionGuard guard(db);
    const bool posted = Sql::toBool(receipt.row->value(1));
    // The chain stops at the first failure and commits last. The pending day is recorded in the
    // same transaction as the dates, so a posted receipt cannot keep new dates without it.
    if (!guard.active() || !RecalcReceiptSaleByDates(db, receiptId, day) || (posted && !RepostPending::record(db, day))
        || !guard.commit()) {
        guard.rollback();
        tellFailure(session, watch);
        return std::nullopt;
    }
    return day;
}

bool RecalcSaleByDates(Session& session, qint64 receiptId, const std::function<bool()>& closeWindows,
    const std::function<void()>& refreshWindows)
{
    switch (AskRecalcSaleByDates(session, receiptId)) {
    // Having no lots or a "no" counts as success: false is kept for failures.
    case SaleByAnswer::NoLots:
    case SaleByAnswer::Declined:
        return true;
    case SaleByAnswer::Failed:
        return false;
    case SaleByAnswer::Agreed:
        break;
    }
    const std::optional<QDate> day = StoreSaleByDates(session, receiptId);
    if (!day)
        return false;
    return RepostAfterChange(session, { *day, std::nullopt, closeWindows, refreshWindows }) != RepostOutcome::Failed;
}

} // namespace Documents
