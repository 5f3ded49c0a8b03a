// Re-posting after a change of stock: every approved menu-requirement dated on or after the day of
// the change has its expense issued anew from the lots as they now stand, in date order.
#pragma once

#include <QDate>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

class Session;

struct RepostRequest {
    QDate from;
    // The day menu whose menu-requirement is being posted at this moment: left out.
    std::optional<qint64> excludedDayMenu;
    // Closes every open menu-requirement window and document editor, each asking its own save
    // questions first; false when the person kept one open. Unset: nothing is open.
    std::function<bool()> closeWindows;
    // Brings the open reference window forward and makes it show the stock as the run left it;
    // called at the end of every run, whatever its outcome. Unset: no window to refresh.
    std::function<void()> refreshWindows = {};
};

enum class RepostOutcome { NothingToRepost, Declined, Reposted, Failed };

// Asks the person (two questions), then re-posts in one transaction: every expense document of the
// menu-requirements is refilled with the statuses kept, and the pending day of the file is cleared
// when the re-posting covers it. Progress advances once per menu-requirement. A failure changes
// nothing and is told; success is told only after everything was written.
RepostOutcome RepostAfterChange(Session& session, const RepostRequest& request);

// Re-posts from the pending day of the file (RepostPending); nothing pending: NothingToRepost.
RepostOutcome RepostPendingChanges(
    Session& session, const std::function<bool()>& closeWindows = {}, const std::function<void()>& refreshWindows = {});

// A menu-requirement to re-post, with the day menu and store of its first link (0 when it has none).
struct RepostItem {
    qint64 menuReq = 0;
    qint64 dayMenu = 0;
    qint64 store = 0;
};

// A re-posting asked for before a change that the caller writes itself, so that the change and the
// re-posting can be one transaction of the caller's (the correction of a posted document's lines):
// AskRepost selects and asks, writing nothing; RepostAsked writes inside the caller's transaction
// and tells nothing, so that the caller may still check the result and roll everything back.
struct AskedRepost {
    QDate from;
    // In date order; empty: nothing to re-post, nothing was asked.
    QList<RepostItem> items;
    // Both questions were answered Yes and the windows were closed.
    bool agreed = false;
};

// The selection and the questions of RepostAfterChange. nullopt when the selection cannot be read
// (told; nothing asked).
[[nodiscard]] std::optional<AskedRepost> AskRepost(Session& session, const RepostRequest& request);

// Inside the caller's transaction: agreed, the expenses are refilled and a pending day the
// re-posting covers is forgotten; declined, the day is kept pending; nothing to re-post, a pending
// day it covers is forgotten. Progress advances once per menu-requirement. The expense documents
// refilled, as "№ <number> от <dd.MM.yyyy>" in the order re-posted, or nullopt on failure (logged;
// the caller rolls back and tells RepostFailedText).
[[nodiscard]] std::optional<QStringList> RepostAsked(Session& session, const AskedRepost& asked);

// The texts told after a re-posting: done, declined, failed (nothing changed).
QString RepostDoneText();
QString RepostDeclinedText();
QString RepostFailedText();
