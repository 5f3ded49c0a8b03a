// The eater-days of a period by type of eaters (in a hospital bed-days: "койко-дни"): the eaters of
// every day's menu-requirements added up, the actual cost of what their posted expenses issued, and
// the cost of one eater-day; and the deviation of that cost from the plan: the fixed planned cost of a
// day and the planned cost of a day of the plan-menu.
#pragma once

#include "reports/IssuedRations.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class Database;
class Session;

namespace reports {

struct EaterDaysRow {
    qint64 type = 0;
    EaterTypeName name;
    double eaterDays = 0;
    double cost = 0; // roubles, 2 decimals
    std::optional<double> costPerDay; // none without eater-days
    // The fixed planned cost of a day (the latest set on or before each day) weighted by the day's eaters.
    std::optional<double> fixedPlan;
    // The plan-menu's planned cost of a day: its whole cost at planned prices over its planned days.
    std::optional<double> planMenu;
};

struct EaterDaysReport {
    std::vector<EaterDaysRow> rows;
    EaterDaysRow total; // eater-days and cost added; cost per day over all
};

// `withPlan` also costs the plan: the fixed planned costs and the plan-menus of the types' menus.
// nullopt when something cannot be read.
[[nodiscard]] std::optional<EaterDaysReport> EaterDays(Session& session, const IssuedRations& issued, bool withPlan);

// A deviation in roubles and per cent of the plan (none without a plan above 0).
struct Deviation {
    double roubles = 0;
    std::optional<double> percent;
};
Deviation DeviationFrom(double actual, double plan);

// "Отчет по койко-дням" for the period; the saved file's path, or empty (the reason said).
QString PrintEaterDays(Session& session, const QDate& from, const QDate& to);
// "Анализ отклонения фактической себестоимости койко-дня от плана" for the period.
QString PrintCostDeviation(Session& session, const QDate& from, const QDate& to);

} // namespace reports
