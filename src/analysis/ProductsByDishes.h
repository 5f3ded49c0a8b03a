// The products of a plan-menu by dishes: every product its dishes use, and for one product the planned
// days and dishes (the planned dish, and the nested dish through which it uses the product).
#pragma once

#include "analysis/AnalysisRows.h"
#include "analysis/PlanProducts.h"

#include <optional>
#include <vector>

class Database;

// Every product once, by name: its name and its id; the row's key is the product.
[[nodiscard]] AnalysisRows UsedProductRows(const std::vector<ProductUse>& uses);

// The uses of `product` by day id and dish name: the day, the planned dish, the nested dish (a single
// space when the planned dish holds the product itself), then the day, planned dish and dish ids.
// Dishes are labelled by number and name. nullopt when the days or dishes cannot be read (logged).
[[nodiscard]] std::optional<AnalysisRows> ProductDishRows(
    Database& db, qint64 menuType, const std::vector<ProductUse>& uses, qint64 product);
