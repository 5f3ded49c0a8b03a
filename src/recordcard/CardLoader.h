// Loading of the record card: the row, the layout, the values of every field (or the defaults
// and presets of a new row), the completion per mode and the caption. No widgets: the window
// renders the model this fills.
#pragma once

#include "recordcard/CardModel.h"

class Session;

enum class CardLoadStatus {
    Loaded,
    // The edited or copied row no longer exists; the warning has been shown.
    RowMissing,
    // The mode has no layout: nothing to show.
    NoLayout,
    NoDatabase,
};

// The signed-in person of the session (unknown unless a sign-in by name recorded one).
SignedInUser SessionUser(const Session& session);

[[nodiscard]] CardLoadStatus LoadCard(Session& session, const CardRequest& request, CardModel& model);

// Fills the list of field `index` by its list code with the card's filters; `param` is the filter
// of the lists that take one (the planned days of a menu type).
void FillCardList(Session& session, CardModel& model, int index, qint64 param = 0);

// The rows of a menu-requirement cell (mode MenuReqLines) in a fixed order: one type of eaters, or all of
// them when the request's type is 0; the meal counts only when it is not 0. Columns: kol, kolv,
// kolN, kolNv, rule_okr, koef.
[[nodiscard]] RowQuery CellRowsQuery(const CardRequest& request);

// Mode MenuReqLines, the cell of all types of eaters: the share of each row of the cell in each total.
void ComputeCellShares(Session& session, CardModel& model);

// A stored time of day (text "HH:MM[:SS]", a date and time, or a time); null when empty.
QTime StoredTime(const QVariant& value);
