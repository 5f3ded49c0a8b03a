// The cost of the food of one type of eaters for a plan-menu, a planned day, a meal or dish category
// of a day, or one dish of it: at the latest delivery prices as of today and at planned prices.
#pragma once

#include <QDate>
#include <optional>

class Database;
class Prompt;
class Session;

struct PlanMenuCostResult {
    double cost = 0; // at the latest delivery prices, all stores, as of today
    double PlanMenuCostTotal = 0; // at planned prices
};

// What is costed: every planned day of the type of menu `menuOrDay`; the planned day `menuOrDay`;
// the rows of that day of one meal (a plan-menu kept by meals) or one dish category (a plan-menu
// kept by categories), `mealOrCategory`; or, as the latter, only the dish `dish`. The numbers are
// the system's modes; a number outside 1..3 counts as Dish.
enum class PlanMenuCostScope { PlanMenu = 1, Day = 2, MealOrCategory = 3, Dish = 4 };

//
// Every plan row whose dish has a portion for the type of eaters is costed, a dish planned twice
// twice; nested dishes are expanded through RecipeExpansion. Each line adds its cost rounded to the
// money decimals. Without seasonal losses, a line whose product has no unit adds to neither cost;
// with them, quantities are corrected for today. nullopt when the data cannot be read.
[[nodiscard]] std::optional<PlanMenuCostResult> PlanMenuCost(Database& db, Prompt* prompt, int roundingDigits,
    const QDate& today, qint64 menuOrDay, qint64 typeEating, PlanMenuCostScope mode,
    std::optional<qint64> mealOrCategory, qint64 dish);
[[nodiscard]] std::optional<PlanMenuCostResult> PlanMenuCost(Session& session, qint64 menuOrDay, qint64 typeEating,
    PlanMenuCostScope mode, std::optional<qint64> mealOrCategory = std::nullopt, qint64 dish = 0);
