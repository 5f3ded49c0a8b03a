// The earliest day from which the approved menu-requirements still have to be re-posted after a change
// of stock. A change records its day; the re-posting reads the day and starts from it. The day is
// kept in the database file (table repost_pending, one row), so that it outlives the program and
// goes with the file, and a record only ever moves it earlier: a later change never hides an earlier
// one. The menu-requirements are re-posted by date over every store, so one day serves the file.
#pragma once

#include <QDate>
#include <optional>

class Database;

namespace RepostPending {

// Records `day`: the pending day becomes the earlier of it and the day kept. Runs inside the caller's
// transaction when there is one. False on failure (logged) or for an invalid day.
[[nodiscard]] bool record(Database& db, const QDate& day);

// Records the day of the stock lot `lotId` as the lot rule reads it (an opening lot's own date, a
// received lot's receipt date). A lot that does not exist, or whose receipt does not, records
// nothing. False on failure (logged).
[[nodiscard]] bool recordLotDay(Database& db, qint64 lotId);

// Forgets the pending day when a re-posting from `day` covers it (it is on or after `day`); an
// earlier pending day stays. Runs inside the caller's transaction when there is one. False on failure.
[[nodiscard]] bool clearFrom(Database& db, const QDate& day);

// The pending day; an invalid date when none is pending; nullopt when it cannot be read.
[[nodiscard]] std::optional<QDate> earliest(Database& db);

} // namespace RepostPending
