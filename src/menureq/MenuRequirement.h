// The menu-requirement of a day menu: built from the day menu's dishes and eaters into a working
// copy, loaded from a saved menu-requirement into a working copy, and saved back from the copy.
// Each is one transaction: a failure leaves the database as it was.
#pragma once

#include "common/MenuComposition.h"

#include <QString>
#include <QtGlobal>
#include <optional>

class Database;
class Session;

// A working copy just made, and what its window reads of the day menu.
struct MenuReqCopy {
    // MenuReqWorkId: the IDM1 of the copy.
    qint64 workId = 0;
    // MenuReqJustBuilt: built from the day menu (true) or loaded from a saved menu-requirement.
    bool justBuilt = false;
    // MenuReqExpenseId: the expense document of the day menu's approved menu-requirement, -1 when
    // none; the stock of the copy leaves it out.
    qint64 expenseId = -1;
    // CurrentMenuTypeStatus: how the day menu's menu type is composed.
    MenuComposition composition = MenuComposition::None;
    // The day menu of the copy.
    qint64 dayMenuId = 0;
    // The saved menu-requirement the copy stands for; 0 for a new one built from the day menu.
    qint64 menuReqId = 0;
};

// Builds a new copy from the day menu: one line per product of every dish for every type of eaters
// and meal with eaters, with gross and net grams per portion and quantities for all eaters in the
// product's unit, rounded by the product's rule, and the product's stock at the day menu's date in
// every store. Shows its progress in the status bar unless the session is seeding a new database.
// nullopt when it fails (logged; nothing is written).
[[nodiscard]] std::optional<MenuReqCopy> ComputeMenuRequirement(Session& session, qint64 dayMenu);
// The same on a database other than the session's (a new database being filled).
[[nodiscard]] std::optional<MenuReqCopy> ComputeMenuRequirement(Session& session, Database& db, qint64 dayMenu);

// Builds a new copy from the day menu, as ComputeMenuRequirement does, to replace the saved
// menu-requirement `menuReqId` of the day menu: the copy keeps that menu-requirement's expense
// document and status, so that its expense refills that document (never a second one) and a save
// keeps the link. A `menuReqId` that is 0 or no saved menu-requirement of the day menu: a plain new
// copy. One transaction; nullopt when it fails (logged; nothing is written).
[[nodiscard]] std::optional<MenuReqCopy> RemakeMenuRequirement(Session& session, qint64 dayMenu, qint64 menuReqId);

// Copies the saved menu-requirement `menuReqId` of the day menu into a new copy, each line with the
// stock of its product at the day menu's date in the menu-requirement's store, the day menu's
// approved expense left out. nullopt when it fails (logged; nothing is written).
// Without `withStock` the lines get no stock (a copy that is only posted, never shown).
[[nodiscard]] std::optional<MenuReqCopy> LoadMenuRequirement(
    Session& session, qint64 dayMenu, qint64 menuReqId, bool withStock = true);

struct MenuReqSaveRequest {
    qint64 dayMenuId = 0;
    // The saved menu-requirement; 0 (or an id without a row) for a new one.
    qint64 menuReqId = 0;
    // The copy to save.
    qint64 workId = 0;
    double cost = 0;
    bool approved = false;
    // Also give the day menu the status (an approved day menu stays approved while another of its
    // menu-requirements holds it).
    bool updateDayMenu = false;
    // Change no status at all.
    bool keepStatuses = false;
    // The store chosen for the menu-requirement; 0 or below: every store.
    qint64 store = 0;
    // The day menu's type of menu is arranged by meals: new lines keep their meal.
    bool byMeals = false;
    // The copy's lines were saved into `menuReqId` just now, with the same `byMeals`, in the enclosing
    // transaction: they are kept without being compared again.
    bool linesSaved = false;
};

// Writes the copy over the saved menu-requirement (or as a new one), every working line as a line of
// its own. Saved as approved, the day menu's other menu-requirements and their expense documents
// become drafts; saved as a draft, its own expense document becomes a draft. Runs inside the
// caller's transaction when there is one. The saved IDM, or nullopt on failure (logged) or when its
// cost is refused (StoreMenuReqCost; the reason in `refusal`, for the caller to tell): nothing is written.
[[nodiscard]] std::optional<qint64> SaveMenuRequirement(
    Database& db, const MenuReqSaveRequest& request, QString& refusal);

// The one door of a menu-requirement's money (STOIM of saved menu-requirement `menuReqId`), whichever
// way it was worked out, and the only write of it: stored when it keeps to the money columns' range;
// past it, nothing is written and `refusal` says why, for the caller to tell the person. False on a
// refusal or a failure (logged; `refusal` left empty); the caller's transaction is then rolled back.
[[nodiscard]] bool StoreMenuReqCost(Database& db, qint64 menuReqId, double cost, QString& refusal);
