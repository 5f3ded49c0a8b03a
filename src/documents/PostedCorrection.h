// Changing the lines of a document. A posted receipt, expense or write-off has moved stock and later
// expenses were issued from what it left, so changing its lines re-posts the store from its day:
// the change and the re-posting are one transaction, and a change that would leave a document
// without the stock it moved is refused as a whole.
#pragma once

#include "common/WindowState.h"

#include <QList>
#include <functional>

class Session;

struct LineChangeRequest {
    WindowState kind = WindowState::Receipts;
    qint64 documentId = 0;
    // Closes the open menu-requirement windows before a re-posting (RepostRequest::closeWindows).
    std::function<bool()> closeWindows;
    // The lots the change deletes (a receipt's lines), or every lot of the receipt.
    QList<qint64> deletedLots = {};
    bool deletesEveryLot = false;
    // Makes the open stock list or journal show the store as a posted document's change left it
    // (RepostRequest::refreshWindows). Unset: none to refresh.
    std::function<void()> refreshWindows = {};
};

// Runs `change`, which writes the lines of the document, tells its own refusals and failures, and
// returns whether it changed anything (false: nothing to keep, e.g. a record card whose save was refused).
//
// For a draft, an order, a day menu or a norm, `change` just runs. For a posted receipt, expense or
// write-off the re-posting is asked first (from the document's day, or an earlier day still
// pending; the questions of RepostAfterChange, asked only when approved menu-requirements from that
// day exist, and the menu-requirement windows closed outside the transaction). Deleted lots that a
// line the re-posting does not refill draws on are refused before the questions; deleted lots that
// the re-posted expenses draw on are refused when the re-posting is declined. Then in one
// transaction: `change` runs, the approved menu-requirements are re-posted (declined: the day stays
// pending), each reading the lots at its own date, and every lot the document's lines or the
// re-posted expenses hold is followed from that day on; a lot whose balance would go below zero on
// some day (lower than it was) refuses the whole change, naming the product, the lot and the
// document that day that the lot could not cover (the earliest day first, then by product name).
// The expense of the document's own menu-requirement is left out of the re-posting, so that the
// correction stands. After the commit the re-posted expense documents are told, and those left
// short of what their day asked. The open windows are refreshed at the end. True when the change
// was kept.
[[nodiscard]] bool ChangeDocumentLines(
    Session& session, const LineChangeRequest& request, const std::function<bool()>& change);
