// The distribution of nutrients and energy of a plan-menu by meals: for one factor (energy, protein,
// fat or carbohydrate) each meal's share of the day's amount, per type of eaters, beside the meal's
// norm from the distribution table, over the analysed period and for every analysed day.
#pragma once

#include "analysis/AnalysisRows.h"

#include <optional>

class Database;

// The factors of the window's chooser, in the order of their item data 0 to 3.
inline const QStringList DistributionFactors
    = { QStringLiteral("Калорийность"), QStringLiteral("Белки"), QStringLiteral("Жиры"), QStringLiteral("Углеводы") };

struct MealDistribution {
    AnalysisRows period; // by meal, each type of eaters under its heading
    AnalysisRows days; // by day, type of eaters and meal
};

// The shares are scaled to the menu type's sumdolpotr (100 when it is empty or 0). A meal whose share
// cannot be computed is red with an empty share. An unknown factor counts as energy.
// nullopt when something cannot be read (logged).
[[nodiscard]] std::optional<MealDistribution> MealDistributionAnalysis(Database& db, qint64 menuType, int factor);
