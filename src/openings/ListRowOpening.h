// The opening of a list window on one row: the dishes or products book asked for from a recipe line
// or the plan-menu window, shown (or refilled and re-activated, when found open) on that row.
#pragma once

#include <QtGlobal>

struct ListRowOpening {
    // The row to show (a dish, a product) and the key of its filter entry (its category, its group).
    qint64 RowKey = 0;
    qint64 FilterKey = 0;
};
