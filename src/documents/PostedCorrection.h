// Changing the lines of a document. A posted receipt, expense or write-off has moved stock and later
// expenses were issued from what it left, so changing its lines re-posts the store from its day:
// the change and the re-posting are one transaction, and a change that would leave a lot below zero
// is refused as a whole.
#pragma once

#include "common/WindowState.h"

#include <functional>

class Session;

struct LineChangeRequest {
    WindowState kind = WindowState::Receipts;
    qint64 documentId = 0;
    // Closes the open menu-requirement windows before a re-posting (RepostRequest::closeWindows).
    std::function<bool()> closeWindows;
};

// Runs `change`, which writes the lines of the document, tells its own refusals and failures, and
// returns whether it changed anything (false: nothing to keep, e.g. a record card closed unsaved).
//
// For a draft, an order, a day menu or a norm, `change` just runs. For a posted receipt, expense or
// write-off the re-posting is asked first (from the document's day, or an earlier day still
// pending; the questions of RepostAfterChange, asked only when approved menu-requirements from that
// day exist, and the menu-requirement windows closed outside the transaction). Then in one
// transaction: `change` runs, the approved menu-requirements are re-posted (declined: the day stays
// pending) and every lot the document's lines hold is checked from the document's day on; a lot
// whose balance would go below zero on some day (lower than it was) refuses the whole change with
// its product named. The expense of the document's own menu-requirement is left out of the
// re-posting, so that the correction stands. After the commit the re-posted expense documents are
// told. True when the change was kept.
[[nodiscard]] bool ChangeDocumentLines(
    Session& session, const LineChangeRequest& request, const std::function<bool()>& change);
