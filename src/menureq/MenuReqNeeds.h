// What a menu-requirement issues from the store: its lines per type of eaters with eaters on its day
// menu, in grams, as its expense, its re-posting and its money read them.
#pragma once

#include "store/ExpenseIssue.h"

#include <QList>
#include <optional>
#include <utility>

class Database;

// What a re-posting issues for menu-requirement `menuReqId` on the day of day menu `dayMenu`: its
// lines per type of eaters with eaters on the day menu, in grams. nullopt when they cannot be read
// (logged).
[[nodiscard]] std::optional<QList<IssueNeed>> RepostNeeds(Database& db, qint64 dayMenu, qint64 menuReqId);
// What the expense of the working copy `workId` of day menu `dayMenu` issues, as RepostNeeds gives it for a
// saved menu-requirement. nullopt when its lines cannot be read (logged).
[[nodiscard]] std::optional<QList<IssueNeed>> WorkingCopyNeeds(Database& db, qint64 dayMenu, qint64 workId);
// The same for every (day menu, menu-requirement) of a run at once, in the order given: a run of a
// month reads them in one pass, not one grouped query per menu-requirement.
[[nodiscard]] std::optional<QList<QList<IssueNeed>>> RepostNeeds(
    Database& db, const QList<std::pair<qint64, qint64>>& dayMenusAndMenuReqs);
