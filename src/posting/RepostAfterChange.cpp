/*
 * Runs a re-posting as a transaction of its own, from a given day or from the day the file holds
 * pending. The pending entry only finds that day and hands it on. The main path asks its
 * questions, opens the transaction, takes the lots' balances before anything is written, and lets
 * RepostChecked refill and compare. Success is told after the commit, so the message speaks of
 * data already kept.
 */
#include "posting/RepostAfterChange.h"

#include "common/Prompt.h"
#include "posting/RepostCheck.h"
#include "runstate/Session.h"
#include "sql/Database.h"
#include "sql/Sql.h"
#include "sql/SqlCache.h"
#include "store/RepostPending.h"

#include <QScopeGuard>

RepostOutcome RepostAfterChange(Session& session, const RepostRequest& request)
{
    // Whatever the outcome, the open reference window shows the stock as the run left it.
    const auto refresh = qScopeGuard([&request] {
        if (request.refreshWindows)
            request.refreshWindows();
    });
    Database& db = *session.db();
    Prompt& prompt = *session.prompt;
    const auto asked = AskRepost(session, request);
    if (!asked)
        return RepostOutcome::Failed;
    if (asked->items.isEmpty()) {
        if (!RepostPending::clearFrom(db, request.from))
            return RepostOutcome::Failed;
        return RepostOutcome::NothingToRepost;
    }
    if (!asked->agreed) {
        // The day stays pending, so that the next re-posting still starts from it.
        static_cast<void>(RepostPending::record(db, request.from));
        prompt.message(RepostDeclinedText(), Prompt::Icon::Information);
        return RepostOutcome::Declined;
    }
    // The re-posting that would take a lot below zero is refused whole, the day kept pending.
    const quint64 failures = Sql::statementFailures(db);
    TransactionGuard guard(db);
    RepostLotCheck check;
    // Has to come ahead of before(), which gathers the lots of the refilled expenses only with
    // this rule on.
    check.keepTouchedAtZero();
    if (!guard.active() || !check.before(db, *asked)) {
        prompt.message(RepostFailedText(db, failures), Prompt::Icon::Warning);
        return RepostOutcome::Failed;
    }
    const auto reposted
        = RepostChecked(session, *asked, check, QStringLiteral("Перерасчет остатков партий продуктов не выполнен"));
    // RepostChecked has already told the reason, so this branch only undoes the writes.
    if (!reposted) {
        guard.rollback();
        return RepostOutcome::Failed;
    }
    if (!guard.commit()) {
        prompt.message(RepostFailedText(db, failures), Prompt::Icon::Warning);
        return RepostOutcome::Failed;
    }
    TellRepost(session, *asked, *reposted, false);
    return RepostOutcome::Reposted;
}

RepostOutcome RepostPendingChanges(
    Session& session, const std::function<bool()>& closeWindows, const std::function<void()>& refreshWindows)
{
    Database& db = *session.db();
    const quint64 failures = Sql::statementFailures(db);
    const auto day = RepostPending::earliest(db);
    // No value means the pending day could not be read; an invalid date means that none is
    // pending.
    if (!day) {
        session.prompt->message(RepostFailedText(db, failures), Prompt::Icon::Warning);
        return RepostOutcome::Failed;
    }
    if (!day->isValid()) {
        // This path never reaches RepostAfterChange and its scope guard, so the refresh is called
        // here.
        if (refreshWindows)
            refreshWindows();
        return RepostOutcome::NothingToRepost;
    }
    return RepostAfterChange(session, { *day, std::nullopt, closeWindows, refreshWindows });
}
