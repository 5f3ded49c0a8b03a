// A small plan-menu with known norms, for the summaries, the tablet and its changes:
// menu type 1 "ОВД" by meals, days 11 "День 1", 12 "День 2", 13 "День 3" (no dishes), meals 1
// "Завтрак" and 2 "Обед"; types of eaters 21 "Взр" (norms: protein 13, fat 80, carbohydrates 300,
// 2400 kcal), 22 "Дет" (no norms), 23 "Неакт" (inactive); dishes 31 "Каша" (4/2/20 g, 120 kcal per
// 100 g), 32 "Суп" (2/3/6, 60), 33 "Компот" (0/0/10, 40); outputs for "Взр" 200, 250, 200 g, for "Дет"
// of the porridge 150 g. Day 1: breakfast porridge (row 101) and compote (102), lunch soup (103) and
// compote (104); day 2: breakfast porridge (105), lunch soup (106). Dish volumes of "Взр": breakfast
// 300-500 g, lunch from 100 g with an upper bound of 0; energy shares: breakfast 20-60 %, lunch none.
#pragma once

#include <QString>
#include <QVariantList>

class Database;

namespace PlanMenuFixture {

constexpr qint64 Menu = 1;
constexpr qint64 Day1 = 11, Day2 = 12, Day3 = 13;
constexpr qint64 Breakfast = 1, Lunch = 2;
constexpr qint64 Adults = 21, Children = 22, Inactive = 23;
constexpr qint64 Porridge = 31, Soup = 32, Compote = 33;

// Replaces the plan-menu books of the database by the fixture.
void fill(Database& db);

} // namespace PlanMenuFixture
