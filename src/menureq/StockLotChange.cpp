#include "menureq/StockLotChange.h"

#include "common/Database.h"
#include "common/Prompt.h"
#include "common/Session.h"
#include "common/Sql.h"
#include "common/WindowState.h"
#include "menureq/Repost.h"
#include "menureq/RepostCheck.h"
#include "store/LotRule.h"
#include "store/RepostPending.h"

#include <QScopeGuard>

namespace {

const QString kUnread
    = QStringLiteral("Партия не сохранена: не удалось прочитать ее остатки. Данные остались прежними.");

// The day the lot counts from, as the lot rule reads it.
LookupResult lotDay(Database& db, qint64 lot)
{
    return LookupValue(&db,
        QStringLiteral("SELECT %1 AS d FROM storage s LEFT JOIN receipt r ON r.id = s.id_receipt WHERE s.id = ?")
            .arg(LotRule::dayExpression()),
        QStringLiteral("d"), { lot });
}

// The re-posting of a day the save left pending before the day just re-posted (or of any day, for
// `from` invalid): told as RepostAfterChange tells it.
void repostEarlierPending(Session& session, const StockLotChangeRequest& request, const QDate& from)
{
    const auto pending = RepostPending::earliest(*session.db());
    if (pending && pending->isValid() && (!from.isValid() || *pending < from))
        static_cast<void>(RepostPendingChanges(session, request.closeWindows)); // told
    else if (!pending)
        session.prompt->message(RepostFailedText(), Prompt::Icon::Warning);
}

} // namespace

bool ChangeStockLot(Session& session, const StockLotChangeRequest& request, const std::function<bool()>& save)
{
    // Whatever the outcome, the open stock list shows the store as it now stands.
    const auto refresh = qScopeGuard([&request] {
        if (request.refreshWindows)
            request.refreshWindows();
    });
    Database& db = *session.db();
    Prompt& prompt = *session.prompt;
    if (request.lot <= 0) {
        if (!save())
            return false;
        repostEarlierPending(session, request, QDate());
        return true;
    }
    const LookupResult day = lotDay(db, request.lot);
    const auto pending = RepostPending::earliest(db);
    if (day.failed() || !pending) {
        prompt.message(kUnread, Prompt::Icon::Warning);
        return false;
    }
    RepostRequest repost;
    for (const QDate& d : { Sql::toDate(day.value()), pending->isValid() ? *pending : QDate() })
        if (d.isValid() && (!repost.from.isValid() || d < repost.from))
            repost.from = d;
    // A lot gone meanwhile: the card tells it.
    if (!repost.from.isValid())
        return save();
    repost.closeWindows = request.closeWindows;
    // Asked, and the windows closed, before anything is written.
    auto asked = AskRepost(session, repost);
    if (!asked)
        return false;

    TransactionGuard guard(db);
    RepostLotCheck check(WindowState::StockLots, request.lot);
    check.keepTouchedAtZero();
    if (!guard.active() || !check.before(db, *asked)) {
        prompt.message(kUnread, Prompt::Icon::Warning);
        return false;
    }
    if (!save())
        return false;
    const auto reposted = RepostChecked(session, *asked, check, QStringLiteral("Партия не сохранена"));
    if (!reposted) {
        guard.rollback();
        return false;
    }
    if (!guard.commit()) {
        prompt.message(RepostFailedText(), Prompt::Icon::Warning);
        return false;
    }
    TellRepost(session, *asked, *reposted, false);
    repostEarlierPending(session, request, asked->from);
    return true;
}
