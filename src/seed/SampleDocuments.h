// The sample documents of a new database: a day menu with its dishes and eaters, its
// menu-requirement, a supplier order for its products, the receipt of that order with its lots, the
// expense that issues them, a write-off of what is left, two suppliers and, when there are a compote
// and vitamin C, one entry of the vitaminisation journal; all dated today and made by the services any document goes
// through, so that numbers, sums and stock agree with the lines.
#pragma once

class Database;
class Session;

// Writes the documents into `db` (inside the caller's transaction). False on failure (logged);
// the caller reports it and keeps nothing.
[[nodiscard]] bool FillSampleDocuments(Session& session, Database& db);
