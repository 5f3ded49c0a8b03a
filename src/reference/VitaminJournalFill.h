// The vitaminisation journal filled from the approved menu-requirements of a period: one row per
// vitamin preparation issued for a dish at a meal on a date.
#pragma once

#include <QDate>

class Session;

// Writes the journal rows of the period in one transaction. A row is found again by its dish, its
// preparation, its date and its meal (kept as the meal's time, the journal's "Время внесения"), so
// that the same preparation in one dish at breakfast and at supper gives two rows, and a second fill
// rewrites rather than duplicates them (a typed note stays). The three refusals of missing data are
// reported; false for them and on failure.
[[nodiscard]] bool FillVitaminJournal(Session& session, const QDate& from, const QDate& to);
