// A stock lot saved in the stock list. Later expenses were issued from what the lot held, so the
// save re-posts the store from the lot's day, and the save and the re-posting are one transaction:
// a lot that would still go below zero after the re-posting (under lines it does not refill: a
// write-off, an expense of no menu-requirement, a return) refuses the save whole, as a correction of
// the receipt's lines does.
#pragma once

#include <QtGlobal>
#include <functional>

class Session;

struct StockLotChangeRequest {
    // The lot saved; 0 for a new lot (added or copied).
    qint64 lot = 0;
    // Closes the open menu-requirement windows before a re-posting (RepostRequest::closeWindows).
    std::function<bool()> closeWindows;
    // Makes the open stock list show the store as the save left it (RepostRequest::refreshWindows).
    std::function<void()> refreshWindows = {};
};

// Runs `save` (the record card of the lot), which writes the lot, tells its own refusals and failures
// and returns whether it saved. An existing lot: the re-posting is asked first, from the lot's day or
// an earlier day still pending (the questions of RepostAfterChange, asked only when approved
// menu-requirements from that day exist, the menu-requirement windows closed outside the
// transaction); then in one transaction `save` runs, the approved menu-requirements are re-posted
// (declined: the day stays pending) and the lot and the lots the re-posted expenses touch are
// followed day by day: one that would go below zero refuses the whole save, naming the product, the
// lot, the day and the document that day that the lot could not cover. A save that moved the lot to
// an earlier day than the re-posting's is then re-posted from that day. A new lot moves nothing
// already issued: saved, then the store is re-posted from the day its save left pending. After the
// commit the re-posted documents left short are told. True when the save was kept.
[[nodiscard]] bool ChangeStockLot(
    Session& session, const StockLotChangeRequest& request, const std::function<bool()>& save);
