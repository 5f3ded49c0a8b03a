// Consistency repair: removes menu-requirements that lost a part, the rows of the menu-requirement
// working copy, and duplicate recipe lines and plan-menu entries, then computes the lots' running
// totals afresh. It asks nothing and shows progress in the status bar.
#pragma once

class Database;
class Prompt;
class Session;

// Runs the repair on `db` in one transaction. `silent` shows no status texts (progress still moves);
// `skipDuplicates` leaves duplicate recipe lines alone (duplicate plan-menu entries always go).
// Approved menu-requirements are never deleted, and a link to a vanished day menu is removed without
// the rest of its menu-requirement. False when a statement failed (logged): then nothing is changed.
[[nodiscard]] bool CheckDatabase(Database& db, Prompt& prompt, bool silent, bool skipDuplicates);

// The same on the session's database and prompt, once the main window has set
// session.DatabaseCheckPending; before that (or with no database open) it does nothing and succeeds.
[[nodiscard]] bool CheckDatabase(Session& session, bool silent, bool skipDuplicates);
