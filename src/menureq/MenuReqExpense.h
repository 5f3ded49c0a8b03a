// The store expense of a menu-requirement: its products issued from the lots into the expense
// document linked to it (or a new one), and the menu-requirement saved back from its working copy.
#pragma once

#include "menureq/MenuRequirement.h"
#include "store/ExpenseIssue.h"

#include <QDate>
#include <QList>
#include <optional>

class Database;
class LotLedger;
class Session;

struct MenuReqExpenseRequest {
    qint64 dayMenuId = 0;
    qint64 workId = 0;
    // The saved menu-requirement; 0 for one never saved.
    qint64 menuReqId = 0;
    double cost = 0;
    // The store chosen for the menu-requirement; 0: every store.
    qint64 store = 0;
    // Re-posting: no question and nothing shown.
    bool silent = false;
    // Change no status of the document, the copy or the menu-requirement.
    bool keepStatuses = false;
    // The copy was saved into `menuReqId` just now in the enclosing transaction, by meals or not
    // (MenuReqSaveRequest::byMeals): the expense's own save keeps those lines as they are.
    std::optional<bool> savedByMeals;
};

struct MenuReqExpenseResult {
    // ExpenseFromMenuReq: false when the person declined at the shortage question.
    bool performed = false;
    qint64 documentId = 0;
    qint64 menuReqId = 0;
    QList<NotIssued> notIssued;
};

// Asks once, unless silent, whether to go on when some product of the copy is short in the store.
// Then, in one transaction: reuses the expense document linked to the copy (its old lines deleted,
// its date set to the day menu's) or creates a new draft one dated the day menu's date, issues every
// product per type of eaters from the lots at that date, stores the document's total, and saves the
// menu-requirement as a draft. An interactive expense leaves the document a draft for the person to
// execute and tells what could not be issued. nullopt on failure (logged and, unless silent, told;
// nothing is changed), or when the menu-requirement's money is refused (StoreMenuReqCost: its reason
// told unless silent; nothing is changed).
[[nodiscard]] std::optional<MenuReqExpenseResult> PerformMenuReqExpense(
    Session& session, const MenuReqExpenseRequest& request);
// The same on a database other than the session's (a new database being filled).
[[nodiscard]] std::optional<MenuReqExpenseResult> PerformMenuReqExpense(
    Session& session, Database& db, const MenuReqExpenseRequest& request);

// The menu-requirement saved as `save` asks and then its expense performed as PerformMenuReqExpense
// performs it (its menu-requirement the one just saved), in one transaction: the save answered to perform
// the expense is one action of the person. The save stays when the person declines at the shortage
// question or the expense fails (told as PerformMenuReqExpense tells it).
struct MenuReqSavedWithExpense {
    qint64 menuReqId = 0;
    // nullopt when the expense failed.
    std::optional<MenuReqExpenseResult> expense;
};
// nullopt when the save cannot be written (logged; nothing is written), or its money is refused (the
// reason in `refusal`, for the caller to tell).
[[nodiscard]] std::optional<MenuReqSavedWithExpense> SaveMenuReqWithExpense(
    Session& session, const MenuReqSaveRequest& save, MenuReqExpenseRequest expense, QString& refusal);

// Re-posting: the expense of a saved menu-requirement issued anew from its own lines, through no
// working copy. The expense document linked to it is refilled with its status kept (or, when it does
// not exist, a new draft one is made and linked), dated the day menu's date. Nothing is asked or
// shown. Inside the caller's transaction; the document with what could not be issued (performed),
// or nullopt on failure (logged).
[[nodiscard]] std::optional<MenuReqExpenseResult> RepostMenuReqExpense(
    Session& session, qint64 dayMenu, qint64 menuReqId, qint64 store);
// The same, with the lots kept in memory by the re-posting's `ledger` and, when given, the needs
// RepostNeeds read for the day before the run. With a ledger the day's writes are not undone on their own
// when it fails: the run's transaction, which the caller holds, is rolled back whole.
[[nodiscard]] std::optional<MenuReqExpenseResult> RepostMenuReqExpense(Session& session, qint64 dayMenu,
    qint64 menuReqId, qint64 store, LotLedger* ledger, const QList<IssueNeed>* needs = nullptr);
// What the person is told when the window of a menu-requirement's expense `document` closed with
// the expense still a draft: that it was not executed and where to execute it. Empty when the
// expense is executed (or gone); nullopt when it cannot be read (logged).
[[nodiscard]] std::optional<QString> DraftExpenseText(Database& db, qint64 document);
