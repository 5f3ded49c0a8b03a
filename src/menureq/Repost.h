// Re-posting after a change of stock: every approved menu-requirement dated on or after the day of
// the change has its expense issued anew from the lots as they now stand, in date order.
#pragma once

#include <QDate>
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
