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
// and returns whether it saved; nothing is asked before it, and a card closed unsaved writes nothing.
// An existing lot: the card's save is taken back at once and written again after the questions. A
// save that moves nothing in the store (only the lot's maker, certificate and the like changed) is
// written with no re-posting of its own: the questions of RepostAfterChange are asked and their
// answer told, and "Нет" leaves nothing pending (a day already pending is re-posted as such). A save
// that moves the lot re-posts from the earliest of its old day, its new day and a day still pending:
// the questions (asked only when approved menu-requirements from that day exist) and the
// menu-requirement windows closed with no transaction open, then in one transaction the lot written,
// the approved menu-requirements re-posted (declined: the day stays pending) and the lot and the lots
// the re-posted expenses touch followed day by day: one that would go below zero, lower than it was
// (the lots the re-posting touches at all when a day was pending), refuses the whole save, naming the
// product, the lot, the day and the document that day that the lot could not cover. The days that
// lose what the lot issued them under its former product, unit or store are told short. A new lot
// moves nothing already issued: saved, then the store is re-posted from the day its save left
// pending. After the commit the re-posted documents left short are told. True when the save was kept.
[[nodiscard]] bool ChangeStockLot(
    Session& session, const StockLotChangeRequest& request, const std::function<bool()>& save);
