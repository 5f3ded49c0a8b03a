// The status of a store document or an order settled by the person (executed or a draft), carried
// over to the documents linked with it, and the store re-posted from the document's date.
#pragma once

#include "common/WindowState.h"

#include <QDate>
#include <QString>
#include <functional>
#include <optional>

class Database;
class Session;

// The question of the document editor's OK for an expense, a receipt, a write-off or an order.
QString ExecuteQuestion(WindowState kind);

// Why a document without lines is not executed (an order: not approved).
QString EmptyDocumentRefusal(WindowState kind);

struct ExecuteRequest {
    // Expenses, Receipts, WriteOffs or Orders.
    WindowState kind = WindowState::Expenses;
    qint64 documentId = 0;
    // True: executed (approved for an order); false: a draft.
    bool execute = false;
    // The expense is being made by a menu-requirement window: its day menu is left out of the
    // re-posting.
    bool fromMenuReq = false;
    // Closes the open menu-requirement windows and document editors before a re-posting (each asks
    // its own save questions); false when the person kept one open.
    std::function<bool()> closeWindows;
    // Refreshes the open reference window after a re-posting (see RepostRequest).
    std::function<void()> refreshWindows = {};
    // The document's date before the OK stored its header; invalid when unknown or unchanged.
    QDate previousDate = {};
    // A receipt whose lots take the sale-by dates counted from its date (the person agreed to it
    // after the date was changed), in the same transaction, before the re-posting issues by them.
    bool recalcSaleBy = false;
};

struct StatusChange {
    // The day to re-post from; invalid for an order.
    QDate repostFrom;
    // The day menu of an expense made from a menu-requirement; 0 for none.
    qint64 dayMenu = 0;
};

// Writes the status in one transaction. An executed expense approves its menu-requirement and day
// menu and turns the day menu's other menu-requirements and their expenses into drafts; a draft
// expense turns its menu-requirement and day menu into drafts. The day of a store document is kept
// as pending for the re-posting. nullopt when it cannot be written (logged; nothing is changed);
// `error` gets the database's text.
[[nodiscard]] std::optional<StatusChange> SetDocumentStatus(
    Database& db, WindowState kind, qint64 documentId, bool execute, QString* error = nullptr);

// The OK of a store document after its header is stored: the status written and, for a receipt,
// an expense or a write-off, the store re-posted from its date, the date it had before when the OK
// moved a posted document's date, or an earlier day still pending, whichever is earliest (a
// receipt's lots then take its new date, and with recalcSaleBy their sale-by dates counted from it). The questions are
// asked and the windows closed first; then the status, the lots' date and the re-posting are one transaction, checked
// as a correction of lines is (RepostLotCheck: the document's lots and the re-posted expenses' followed day by day): a
// lot that would go below zero on some day, lower than it was, refuses the whole OK, naming the product, the lot, the
// day and the document, with the moved date put back and the pending day kept. A status that cannot be written or a
// refusal is told and nothing else happens: false, the window stays open. A document without lines is refused before
// anything is asked, whatever its kind, unless it is made a draft. After the commit the documents left short are
// told. The open windows are refreshed at the end.
[[nodiscard]] bool ExecuteDocument(Session& session, const ExecuteRequest& request);

// The lots of a receipt take its stored date and time (after its header was stored).
[[nodiscard]] bool ReceiptLotsFollowDate(Database& db, qint64 receiptId);
