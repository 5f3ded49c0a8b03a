// The small plan-menu of PlanMenuFixture with recipes, products, planned prices and norm groups, for the
// plan-menu's printouts. Its figures, worked out by hand:
//   unit "кг" (1000 g); products 41 "Крупа" 80 руб./кг, 42 "Молоко" 60, 43 "Сахар" 90, 44 "Картофель" 30;
//   per 100 g of output: "Каша" 10 g of cereal, 80 g of milk and 10 g of the nested dish 34 "Сироп"
//   (50 g of sugar per 100 g); "Суп" 40 g of potatoes gross, 30 g net; "Компот" 10 g of sugar, with a
//   10 % markup.
//   "Взр": porridge 200 g = cereal 20, milk 160, syrup 20 so sugar 10: 1,60 + 9,60 + 0,90 = 12,10 руб.;
//   soup 250 g = potatoes 100 gross, 75 net: 3,00; compote 200 g = sugar 20: 1,80 and 10 % = 1,98.
//   Day 1: breakfast porridge and compote, lunch soup and compote: 19,06 руб.; day 2 porridge and soup:
//   15,10; day 3 nothing; on average 34,16 / 3 = 11,39. The products of day 1 at cost (no markup):
//   1,60 + 9,60 + sugar 50 g 4,50 + 3,00 = 18,70; day 2: 15,10.
//   "Дет": only the porridge, 150 g = cereal 15, milk 120, sugar 7,5: 1,20 + 7,20 + 0,675 (0,68) = 9,08,
//   on days 1 and 2 at breakfast; its lunches have no dish.
//   Norm groups of "Взр": "Крупы" 45 g (cereal), "Молоко и молочная продукция" 300 g (milk), "Сахар" with
//   no norm (sugar); the potatoes have no norm row. "Дет" has no norm groups.
#pragma once

#include <QtGlobal>

class Database;

namespace PlanMenuPrintFixture {

constexpr qint64 Cereal = 41, Milk = 42, Sugar = 43, Potatoes = 44;
constexpr qint64 Syrup = 34;

// PlanMenuFixture::fill and the rows above.
void fill(Database& db);

} // namespace PlanMenuPrintFixture
