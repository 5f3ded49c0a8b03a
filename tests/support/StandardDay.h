// A new user's day on the standard database: a day menu made from the plan-menus for the chosen types of
// eaters, its menu-requirement saved as the window saves it.
#pragma once

#include "menureq/MenuReqPrint.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

class TestEnvironment;

// A type of eaters by its short name ("Взрослые ОВД"), the number of the plan day, the eaters.
using StandardDayChoice = std::tuple<QString, int, int>;

// The two-diet day: the plan's second day for 40 eaters of the standard diet and 20 of the sparing one.
std::vector<StandardDayChoice> TwoDietDay();
// A big day: six types of eaters on six plan days, about fifty dishes.
std::vector<StandardDayChoice> BigDay();

// Every type of eaters whose menu is planned by meals, by its short name, with `eaters` each: the big day's
// eaters on the environment's (standard) database. Empty (and the test failed) when they cannot be read.
QList<std::pair<QString, int>> EveryTypeByMeals(TestEnvironment& env, int eaters);

// The choices of `eaters` (a type's short name, its eaters) on each of `planDays` that the type's plan-menu
// holds; empty (and the test failed) when a type is not in the environment's database.
std::vector<StandardDayChoice> PlannedChoices(
    TestEnvironment& env, const QList<std::pair<QString, int>>& eaters, const QList<int>& planDays);

// Makes the day on `date` in the environment's (standard) database, the eaters in one department; the
// request that prints its menu-requirement, or nullopt (the test failed). `beforeMenuReq`, when given, is
// handed the day menu before its menu-requirement is computed (to change its eaters, say).
std::optional<MenuReqPrintRequest> MakeStandardDay(TestEnvironment& env, const std::vector<StandardDayChoice>& choices,
    const QDate& date, const std::function<void(qint64 dayMenu)>& beforeMenuReq = {});

// Two dishes of the day menu that `type` (a short name) is served, the first two by their point and never
// one named `except`, served to `eaters` of the type.
void ServeTwoDishesTo(TestEnvironment& env, qint64 dayMenu, const QString& type, int eaters, const QString& except);

// Numbers the day's day menu "12" and its menu-requirement "12-М", as the printed forms then name them.
void NumberStandardDay(TestEnvironment& env, const MenuReqPrintRequest& day);

// Brings the products of the day's menu-requirement into the environment's first store before `date`,
// each in two lots: the earlier at 0.9 of its planned price holding half of what the day needs, sold by
// first, the later at 1.1 holding all of it, so that the issue (earliest sale-by date first) costs less
// than the latest delivery price says. The first `never` products with a planned price never come.
void DeliverStandardDay(TestEnvironment& env, const MenuReqPrintRequest& day, const QDate& date, int never);
