// Save rules of seasonal losses (overlapping periods of a product) and of the two books that hold
// an exact value or an interval (dish volumes, energy shares of meals).
#pragma once

#include "recordcard/RecordRule.h"

// Mode SeasonalLosses: a product's periods of the year may not share a day.
class SeasonPeriodRule : public RecordRule {
public:
    [[nodiscard]] bool checkBeforeWrite(SaveContext& ctx) override;
};

// Modes DishVolumes and NutrientDistributionShares: the chosen option decides which fields give the stored values.
class ExactOrIntervalRule : public RecordRule {
public:
    [[nodiscard]] bool afterWrite(SaveContext& ctx) override;
};
