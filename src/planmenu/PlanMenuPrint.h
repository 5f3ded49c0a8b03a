// The figures of the plan-menu's printouts, for each active type of eaters of a menu type and each day
// of its cycle: the dishes by meal (or dish category) with their output, nutrients and recipe number,
// and the products they give per person, net and gross, through their nested dishes; priced, when
// asked, as the calculation card prices (each portion, each product line). Every figure is rounded as
// it is printed and every total is the sum of the printed figures, so that the form adds up by hand.
#pragma once

#include "common/MenuComposition.h"
#include "widgets/ChoiceDialog.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

class Session;

// A dish's figures, or a sum of them: the output in grams; proteins, fats and carbohydrates in grams and
// the energy in kcal (2 decimals, from the card's values per 100 g); the price of the portion in roubles,
// to the kopeck.
struct PrintedFigures {
    double output = 0;
    double protein = 0;
    double fat = 0;
    double carbohyd = 0;
    double calories = 0;
    double price = 0;

    PrintedFigures& operator+=(const PrintedFigures& other);
    // Each figure divided by `days` and rounded as printed.
    [[nodiscard]] PrintedFigures averagedOver(int days) const;
};

struct PrintedDish {
    qint64 dish = 0;
    QString name;
    // The card's number, then its number in the collection of recipes in parentheses, as the plan-menu
    // window shows them.
    QString recipeNumber;
    PrintedFigures figures;
    // The products of the portion through its nested dishes.
    QList<qint64> products;
};

// A meal of a plan-menu by meals, or a dish category of one by categories, with its dishes for the type
// of eaters (only those that have an output for it).
struct PrintedMeal {
    qint64 id = 0;
    QString name;
    QList<PrintedDish> dishes;
    PrintedFigures total;
};

// Grams of a product per person on a day.
struct PrintedAmount {
    double net = 0; // 2 decimals
    double gross = 0; // 2 decimals
};

struct PrintedDay {
    qint64 id = 0;
    QString name;
    // Only the meals with a dish for the type of eaters, in their order.
    QList<PrintedMeal> meals;
    PrintedFigures total;
    QMap<qint64, PrintedAmount> products;
    // The cost of the day's products per person, each product line priced as the calculation card.
    double productCost = 0;
};

// A product group of the norms of a type of eaters: its norm per person per day (none when not set or
// 0) and its products, in the order of their norm rows. The products without a norm for the type come
// last, in a group of their own without a norm.
struct PrintedNormGroup {
    QString name;
    std::optional<double> norm;
    QList<qint64> products;
};

struct PrintedEaters {
    qint64 id = 0;
    QString name;
    QString shortName;
    QList<PrintedDay> days;
    PrintedFigures average;
    QList<PrintedNormGroup> groups;
};

struct PlanMenuPrint {
    QString menuName;
    // The season of the menu type ("Осенне-зимний", ...); empty where it has none.
    QString season;
    MenuComposition status = MenuComposition::ByMeals;
    QList<PrintedEaters> types;
    QHash<qint64, QString> productNames;
    // The price of a gram of each product that has one; filled only when priced.
    QHash<qint64, double> perGram;
    bool priced = false;
    QString pricingLine;
};

// The printed figures of the menu type's plan-menu, priced by `costing` when it is given; the days of
// the cycle are those of the menu type in their order, each counted in the averages. nullopt when the
// data cannot be read (logged); the progress of the reading goes to the session's prompt.
[[nodiscard]] std::optional<PlanMenuPrint> ReadPlanMenuPrint(
    Session& session, qint64 menuType, const std::optional<CalculationCosting>& costing);

// A product's net (or gross) grams per person on average over the days of `type`, and a norm group's net
// grams on a day and on average; the average cost of the day's products per person.
[[nodiscard]] double AverageAmount(const PrintedEaters& type, qint64 product, bool gross);
[[nodiscard]] double GroupNet(const PrintedDay& day, const PrintedNormGroup& group);
[[nodiscard]] double AverageGroupNet(const PrintedEaters& type, const PrintedNormGroup& group);
[[nodiscard]] double AverageProductCost(const PrintedEaters& type);

// The distinct dishes of the plan-menu of the menu type, or of one of its days, in the order they are
// planned; nullopt when they cannot be read (logged).
[[nodiscard]] std::optional<QList<qint64>> PlannedDishes(Session& session, qint64 menuType, qint64 day = 0);
