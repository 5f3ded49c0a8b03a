/*
 * Routes the session's stock-lot save into ChangeStockLot through a handler that keeps a reference
 * to that same session.
 */
#include "posting/ui/PostingWindows.h"

#include "posting/StockLotChange.h"
#include "runstate/Session.h"

void RegisterPostingWindows(Session& programSession)
{
    programSession.SaveStockLot = [&programSession](qint64 lot, const std::function<bool()>& save) {
        return ChangeStockLot(programSession, { lot, programSession.CloseMenuReqWindows }, save);
    };
}
