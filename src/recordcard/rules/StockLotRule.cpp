#include "recordcard/rules/StockLotRule.h"

#include "common/WindowState.h"
#include "recordcard/rules/RuleSupport.h"
#include "runstate/Session.h"
#include "sql/FailureReason.h"
#include "sql/Sql.h"
#include "sql/SqlCache.h"
#include "store/DocumentSum.h"
#include "store/LotMoney.h"
#include "store/RepostPending.h"

#include <QSqlQuery>

using namespace Qt::StringLiterals;
using namespace RuleSupport;

namespace {

// The statements log their own errors; the person is told what could not be done and why, in Russian
// (the engine's failure since `failuresBefore`: a full disk is named as such). The save is undone whole.
bool refuseUnsaved(SaveContext& ctx, const QString& what, quint64 failuresBefore)
{
    const QString reason = Sql::failureReason(ctx.db, failuresBefore);
    const QString why = reason.isEmpty() ? QString() : u": "_s + reason;
    return refuse(ctx, u"Партия не сохранена: "_s + what + why + u". Данные остались прежними."_s);
}

const QString kRepostDayFailed = u"не удалось записать дату перепроведения"_s;
const QString kReceiptTotalFailed = u"не удалось пересчитать сумму прихода"_s;
const QString kLineTotalsFailed = u"не удалось пересчитать суммы документов, выданных из партии"_s;

} // namespace

bool StockLotRule::checkBeforeWrite(SaveContext& ctx)
{
    return checkLineMoney(ctx);
}

bool StockLotRule::checkAfterOpen(SaveContext& ctx)
{
    const quint64 failuresBefore = Sql::statementFailures(ctx.db);
    // The day the lot had until now; a new lot or a copy has none.
    if (editing(ctx) && !RepostPending::recordLotDay(ctx.db, ctx.recordId))
        return refuseUnsaved(ctx, kRepostDayFailed, failuresBefore);
    // A lot that keeps its own amount (one carried from a period before) keeps it while its quantity and
    // price stay; a new quantity or price makes its amount quantity x price again.
    if (editing(ctx) && LotMoney::hasOwnAmounts(ctx.db)) {
        auto stored = Sql::select(ctx.db,
            u"SELECT quantity, cost FROM storage WHERE id = ? AND %1 IS NOT NULL"_s.arg(LotMoney::OwnAmountColumn),
            { ctx.recordId });
        if (!stored)
            return refuseUnsaved(ctx, kLineTotalsFailed, failuresBefore);
        if (stored->next()) {
            bool moved = false;
            for (auto it = ctx.columns.cbegin(); it != ctx.columns.cend(); ++it) {
                const int at = it.key().compare(u"quantity"_s, Qt::CaseInsensitive) == 0 ? 0
                    : it.key().compare(u"cost"_s, Qt::CaseInsensitive) == 0              ? 1
                                                                                         : -1;
                if (at >= 0 && (it.value().isNull() || it.value().toDouble() != stored->value(at).toDouble()))
                    moved = true;
            }
            if (moved)
                ctx.columns.insert(LotMoney::OwnAmountColumn, QVariant());
        }
    }
    return true;
}

bool StockLotRule::afterStore(SaveContext& ctx)
{
    if (!ctx.stored)
        return true;
    const quint64 failuresBefore = Sql::statementFailures(ctx.db);
    if (!RepostPending::recordLotDay(ctx.db, ctx.recordId))
        return refuseUnsaved(ctx, kRepostDayFailed, failuresBefore);
    auto lot = Sql::select(ctx.db, u"SELECT status, id_receipt FROM storage WHERE id = ?"_s, { ctx.recordId });
    if (!lot)
        return refuseUnsaved(ctx, kReceiptTotalFailed, failuresBefore);
    if (!lot->next())
        return true;
    if (Sql::toBool(lot->value(0)) || lot->value(1).toLongLong() <= 0) {
        // An opening lot has no receipt; the lines drawn on it are priced by it all the same.
        if (!RefreshDocumentSumsOnLots(ctx.db, { ctx.recordId }, ctx.session.startup.RoundingDigits))
            return refuseUnsaved(ctx, kLineTotalsFailed, failuresBefore);
        return true;
    }
    if (!SaveDocumentSum(ctx.db, WindowState::Receipts, lot->value(1).toLongLong(), ctx.session.startup.RoundingDigits))
        return refuseUnsaved(ctx, kReceiptTotalFailed, failuresBefore);
    return true;
}
