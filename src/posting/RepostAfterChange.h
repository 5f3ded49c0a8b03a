// The re-posting's entry points: the re-posting after a change of stock set off on its own, asked of
// the person and refused whole when it would take a lot below zero (RepostLotCheck), and the
// re-posting from the day the file left pending.
#pragma once

#include "posting/Repost.h"

#include <functional>

class Session;

enum class RepostOutcome { NothingToRepost, Declined, Reposted, Failed };

// Asks the person (two questions), then re-posts in one transaction: every expense document of the
// menu-requirements is refilled with the statuses kept, and the pending day of the file is cleared
// when the re-posting covers it. Progress advances once per menu-requirement. A re-posting that
// would take a lot of the refilled expenses below zero on some day (RepostLotCheck) is refused, as a
// failure is: nothing changed, the day kept pending, told. Success is told only after everything
// was written, with the documents left short.
RepostOutcome RepostAfterChange(Session& session, const RepostRequest& request);

// Re-posts from the pending day of the file (RepostPending); nothing pending: NothingToRepost.
RepostOutcome RepostPendingChanges(
    Session& session, const std::function<bool()>& closeWindows = {}, const std::function<void()>& refreshWindows = {});
