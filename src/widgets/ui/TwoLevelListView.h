// Shows the rows of a two-level list in a report-style list whose columns the caller has set up.
#pragma once

#include "sql/TwoLevelList.h"

#include <Qt>

class QTreeView;

// The key each row carries in the item data of its first cell ("R" and the master key).
constexpr int TwoLevelKeyRole = Qt::UserRole + 1;

// Removes the list's rows (its columns stay) and adds one row per entry, in order. A cell that is not
// set stays empty.
void FillListFromQueries(QTreeView* view, const QList<TwoLevelRow>& rows);
