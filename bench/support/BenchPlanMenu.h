// A generated plan-menu: a type of menu with its types of eaters, a portion of every dish for each
// type, the meals, and a cycle of days with dishes planned at random at every meal.
#pragma once

#include <QList>
#include <QString>
#include <random>

class Database;

struct BenchPlanMenuShape {
    // The extra column of the type_menu row (kind 2, by meals) and its value -1, e.g. "allDays"; none
    // when empty.
    QString menuSwitch;
    int eaterTypes = 5;
    int meals = 5;
    int days = 28;
    int dishesPerMeal = 7;
};

struct BenchPlanMenu {
    qint64 menu = 0;
    QList<qint64> eaterTypes;
    QList<qint64> meals;
    QList<qint64> days;
};

// The type of menu and its types of eaters; the meals and days come with BenchPlanDays.
BenchPlanMenu BenchMenuType(Database& db, const BenchPlanMenuShape& shape);
// A portion of 100 to 299 g of the dish for every type of eaters.
void BenchPortions(Database& db, qint64 dish, const BenchPlanMenu& menu, std::mt19937& random);
// The meals and the days of the cycle, each meal of each day planned with dishes drawn from `dishes`.
void BenchPlanDays(Database& db, const BenchPlanMenuShape& shape, const QList<qint64>& dishes, std::mt19937& random,
    BenchPlanMenu& menu);
