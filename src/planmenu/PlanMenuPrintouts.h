// The printouts of a plan-menu, one sheet per active type of eaters, each read on A4 at a readable scale
// (pages across, the leading columns repeated, where the days make it wide):
//   - by dishes: the approximate menu with the nutritional value of its dishes (the published layout of
//     SanPiN 2.3/2.4.3590-20, appendix 8): every day, each meal (or dish category) with its dishes'
//     output, proteins, fats, carbohydrates, energy and recipe number, the meal's and the day's totals and
//     the average day of the cycle; priced, the price of each portion and the cost of the day per person;
//   - the costs of the dishes alone: each portion's output and price, the totals of the meal and the day;
//   - by products: each norm group of the type of eaters (appendix 13's statement) and its products, net
//     grams per person for each day and the average day beside the group's norm; priced, each product's
//     price per kilogram and the cost of the day's products per person;
//   - the costs of the products alone: gross grams per person of each product for each day, its price
//     per kilogram and the cost of the day per person;
//   - the tablet: the grid of days and meals as the plan-menu window shows it.
// Prices are those of the calculation card, by its costing. Each returns the saved file's path, or empty
// (the reason said to the person; nothing saved).
#pragma once

#include "widgets/ChoiceDialog.h"

#include <QString>
#include <optional>

class Session;

// By dishes: in the published layout with the nutrients (`sanPin`), or their costs alone; priced when
// `costing` is given (the costs alone are always priced).
QString PrintPlanMenuByDishes(
    Session& session, qint64 menuType, bool sanPin, const std::optional<CalculationCosting>& costing);

// By products: the norm groups and their products (`sanPin`), or the products' costs alone; priced when
// `costing` is given (the costs alone are always priced).
QString PrintPlanMenuByProducts(
    Session& session, qint64 menuType, bool sanPin, const std::optional<CalculationCosting>& costing);

// The tablet of the menu type for the type of eaters (0: none), its hidden rows and columns left out.
QString PrintPlanMenuTablet(Session& session, qint64 menuType, qint64 eaterType);
