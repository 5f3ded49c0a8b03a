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

// Mode 46, the cell of all types of eaters: the share of each row of the cell in each total.
void ComputeCellShares(Session& session, CardModel& model);

// A stored time of day (text "HH:MM[:SS]", a date and time, or a time); null when empty.
QTime StoredTime(const QVariant& value);
