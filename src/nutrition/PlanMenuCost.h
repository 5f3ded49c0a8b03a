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

// `mode` 1: every planned day of the type of menu `menuOrDay`; 2: the planned day `menuOrDay`;
// 3: the rows of that day of one meal (a plan-menu kept by meals) or one dish category (a plan-menu
// kept by categories), `mealOrCategory`; any other mode: as 3, and only the dish `dish`.
// Every plan row whose dish has a portion for the type of eaters is costed, a dish planned twice
// twice; nested dishes are expanded through RecipeExpansion. Each line adds its cost rounded to the
// money decimals. Without seasonal losses, a line whose product has no unit adds to neither cost;
// with them, quantities are corrected for today. nullopt when the data cannot be read.
std::optional<PlanMenuCostResult> PlanMenuCost(Database& db, Prompt* prompt, int roundingDigits, const QDate& today,
    qint64 menuOrDay, qint64 typeEating, int mode, std::optional<qint64> mealOrCategory, qint64 dish);
std::optional<PlanMenuCostResult> PlanMenuCost(Session& session, qint64 menuOrDay, qint64 typeEating, int mode,
    std::optional<qint64> mealOrCategory = std::nullopt, qint64 dish = 0);
