#include "recordcard/rules/StockLotRule.h"

#include "common/Database.h"
#include "common/Session.h"
#include "common/Sql.h"
#include "common/WindowState.h"
#include "recordcard/RecordSaveService.h"
#include "recordcard/rules/RuleSupport.h"
#include "store/DocumentSum.h"
#include "store/RepostPending.h"

#include <QSqlDatabase>
#include <QSqlError>

using namespace Qt::StringLiterals;
using namespace RuleSupport;

namespace {

bool refuseUnsaved(SaveContext& ctx)
{
    const QSqlError e = ctx.db.connection().lastError();
    return refuse(ctx, SaveErrorText(e.nativeErrorCode(), e.text()));
}

} // namespace

bool StockLotRule::checkAfterOpen(SaveContext& ctx)
{
    // The day the lot had until now; a new lot or a copy has none.
    if (editing(ctx) && !RepostPending::recordLotDay(ctx.db, ctx.recordId))
        return refuseUnsaved(ctx);
    return true;
}

bool StockLotRule::afterStore(SaveContext& ctx)
{
    if (!ctx.stored)
        return true;
    if (!RepostPending::recordLotDay(ctx.db, ctx.recordId))
        return refuseUnsaved(ctx);
    auto lot = Sql::select(ctx.db, u"SELECT status, id_receipt FROM storage WHERE id = ?"_s, { ctx.recordId });
    if (!lot)
        return refuseUnsaved(ctx);
    if (!lot->next() || Sql::toBool(lot->value(0)) || lot->value(1).toLongLong() <= 0)
        return true;
    if (!SaveDocumentSum(ctx.db, WindowState::Receipts, lot->value(1).toLongLong(), ctx.session.RoundingDigits))
        return refuseUnsaved(ctx);
    return true;
}
