// Deleting the selected rows of a reference list: one confirmation, a pass over the selected rows in
// list order, and for each row the delete rules of the window's code (what refuses the row, what is
// asked about it, what goes with it). Each row is deleted in a transaction of its own, so a row is
// either gone with all it takes along or left whole; a failed delete is reported and not counted.
#pragma once

#include "common/WindowState.h"

#include <QList>
#include <QString>
#include <QStringList>

class Session;

// One row of the target list as the window shows it: its id (0 for an auxiliary row) and its cells,
// cells[0] being the first column the user sees.
struct DeleteListRow {
    qint64 id = 0;
    QStringList cells;
};

struct DeleteRequest {
    WindowState code = WindowState::DishCategories;
    // Every row of the target list, in list order.
    QList<DeleteListRow> rows;
    // Positions in `rows` of the selected rows, ascending.
    QList<int> selected;
    // The row that holds the focus (the norms book reads the kind of its rows from it); -1 for none.
    int focused = -1;
    // The id of the filter entry chosen in the window (the norms book: the type of eaters).
    qint64 filterKey = 0;
};

struct DeleteResult {
    // The command ran its pass; false when it ended before (nothing to do, the confirmation declined,
    // a rule ended it): the window then leaves its lists and status text as they are.
    bool passRan = false;
    // Rows whose delete was written.
    int deleted = 0;
    // The position of the first selected row the pass visited; -1 when none.
    int firstPosition = -1;
};

// Runs the delete command of `request.code` over the selected rows. Questions, refusals and the status
// text go through the session's prompt. After the pass the dishes whose recipe lost lines or a nested
// dish are offered for recalculation.
[[nodiscard]] DeleteResult DeleteSelectedRows(Session& session, const DeleteRequest& request);

// True for the codes whose rows the delete command has rules for.
[[nodiscard]] bool HasDeleteRules(WindowState code);
