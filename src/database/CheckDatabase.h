// Consistency repair: removes menu-requirements that lost a part, the rows of the menu-requirement
// working copy, and duplicate recipe lines and plan-menu entries, then computes the lots' running
// totals afresh. It asks nothing and shows progress in the status bar.
#pragma once

#include <QString>

class Database;
class Prompt;
class Session;

// What a repair removed, for the person who asked for the check.
struct CheckFindings {
    int danglingLinks = 0; // links of menu-requirements to day menus that no longer exist
    int brokenMenuRequirements = 0; // unapproved menu-requirements without a head, a day menu or a line
    int duplicateRecipeLines = 0;
    int duplicatePlanMenuEntries = 0;

    bool any() const
    {
        return danglingLinks + brokenMenuRequirements + duplicateRecipeLines + duplicatePlanMenuEntries > 0;
    }
};

// Runs the repair on `db` in one transaction. `silent` shows no status texts (progress still moves);
// `skipDuplicates` leaves duplicate recipe lines alone (duplicate plan-menu entries always go).
// Approved menu-requirements are never deleted, and a link to a vanished day menu is removed without
// the rest of its menu-requirement. False when a statement failed (logged): then nothing is changed.
// `found`, when given, receives what was removed (nothing after a failure).
[[nodiscard]] bool CheckDatabase(
    Database& db, Prompt& prompt, bool silent, bool skipDuplicates, CheckFindings* found = nullptr);

// The same on the session's database and prompt, once the main window has set
// session.DatabaseCheckPending; before that (or with no database open) it does nothing and succeeds.
[[nodiscard]] bool CheckDatabase(Session& session, bool silent, bool skipDuplicates, CheckFindings* found = nullptr);

// The outcome of a check for the status line: that nothing was wrong, or what was removed.
QString CheckFindingsText(const CheckFindings& found);
