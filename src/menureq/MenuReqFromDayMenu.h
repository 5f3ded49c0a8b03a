// The menu-requirement of a day menu chosen in the day-menu journal: the expired lots offered for
// write-off, the eaters checked, and a new working copy built or a saved menu-requirement loaded.
#pragma once

#include "menureq/MenuRequirement.h"

#include <functional>

// What preparing the menu-requirement does to the day menu's status: the journals' commands turn
// it into a draft; the day menu's own OK has just settled it and leaves it as it is (and has
// offered the write-off and checked the eaters itself before its window closed).
enum class DayMenuStatus { ToDraft, Unchanged };

// While the automatic write-off is on and lots have expired, offers their write-off and hands a
// write-off made to `showWriteOff` (the document editor shows it). False when the switch cannot be
// read (logged).
[[nodiscard]] bool OfferExpiredWriteOff(Session& session, const std::function<void(qint64 writeOff)>& showWriteOff);

// Runs the command for `dayMenu`. With ToDraft, first offers the write-off of the expired lots
// (OfferExpiredWriteOff) and refuses a day menu without eaters with its message, then turns the day
// menu into a draft. A copy is then built (no saved menu-requirement, or the person asks for a new
// one) or loaded (the only one, or the one chosen). The copy to open in the menu-requirement
// window, or nullopt when the command ended without one (a refusal or failure is told; a cancelled
// choice says nothing).
[[nodiscard]] std::optional<MenuReqCopy> EnterMenuRequirement(Session& session, qint64 dayMenu,
    const std::function<void(qint64 writeOff)>& showWriteOff, DayMenuStatus status = DayMenuStatus::ToDraft);

// Runs the edit command of the menu-requirement journal for the saved `menuReqId`: the expired lots
// offered for write-off as above, then the menu-requirement loaded into a new working copy. The copy,
// or nullopt when it could not be made (told).
[[nodiscard]] std::optional<MenuReqCopy> EnterSavedMenuRequirement(
    Session& session, qint64 menuReqId, const std::function<void(qint64 writeOff)>& showWriteOff);

// Whether eaters were entered for the day menu (their sum is not 0); nullopt when it cannot be read
// (logged).
[[nodiscard]] std::optional<bool> DayMenuHasEaters(Database& db, qint64 dayMenu);

// Before the menu-requirement of a confirmed day menu is prepared: when the expense of its first
// menu-requirement is dated otherwise than the day menu, asks whether the linked documents take the
// day menu's date ("Да": every expense and menu-requirement of the day menu is re-dated) or the day
// menu takes the expense's ("Нет"). One transaction; false when it could not be written (told).
[[nodiscard]] bool AgreeDayMenuDate(Session& session, qint64 dayMenu);

// The day menu confirmed as a draft: it, its menu-requirements and their expense documents become
// drafts, in one transaction; the day of an executed expense among them is kept pending for the
// re-posting. Whether an executed expense was made a draft (the later days hold its stock until the
// re-posting), or nullopt on failure (told).
[[nodiscard]] std::optional<bool> KeepDayMenuAsDraft(Session& session, qint64 dayMenu);
