// The repetition of dishes in a plan-menu: a dish planned on a day repeats when it stands on one of the
// two planned days before or after it (round the cycle) or twice on that day.
#pragma once

#include "analysis/AnalysisRows.h"

#include <optional>

class Database;

// Every dish planned in the menu type, by name: the card number, the name and the card id; a repeated
// dish bold and red. The row's key is the card. nullopt when the plan cannot be read (logged).
[[nodiscard]] std::optional<AnalysisRows> DishRepetitionRows(Database& db, qint64 menuType);

// The planned days of the dish, one row per plan row in the order of the days' ids; a day on which the
// dish repeats bold and red. The row's key is the day. nullopt when the plan cannot be read (logged).
[[nodiscard]] std::optional<AnalysisRows> DishServingDays(Database& db, qint64 menuType, qint64 card);
