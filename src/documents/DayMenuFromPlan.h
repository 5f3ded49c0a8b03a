// A day menu made from the plan-menus: the answer of the day-menu creation dialog turned into one
// day menu with its dishes and the numbers of eaters per dish, type of eaters and department.
#pragma once

#include "openings/DocumentOpening.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

class Database;
class Session;

namespace Documents {

// The planned day numbered `dayNumber` (from 1, in id order) of the menu type, or its last day when
// it has fewer; 0 when it has none. nullopt when the days cannot be read.
[[nodiscard]] std::optional<qint64> PlanDayOfNumber(Database& db, qint64 menuType, int dayNumber);

// The types of eaters on the ration whose menu type composes its days as `composition` (1 by dish
// categories, 2 by meals): id, menu type and the shown name, in the order of that name.
struct ListedEaterType {
    qint64 id = 0;
    qint64 menuType = 0;
    QString name;
};
[[nodiscard]] std::optional<QList<ListedEaterType>> EaterTypesOfComposition(Database& db, int composition);

struct DayMenuBuild {
    // The day menu written; 0 when no entry had a planned day (nothing written).
    qint64 dayMenu = 0;
    // The menu types and planned days of the entries without a planned day, for a new day menu.
    QString menuTypesWithoutPlan;
    // The menu type of the last entry.
    qint64 lastMenuType = 0;
    // The dishes not taken over, one name per entry that skipped it.
    QStringList skipped;
    bool failed = false;
};

// Writes the day menu dated `date` in one transaction (nothing on failure), and names the dishes that
// were not taken over (no output for the type of eaters, no recipe, or not part of a diet menu type).
// A count of eaters past ColumnRanges::eaterCount() fails it: nothing is written.
[[nodiscard]] DayMenuBuild BuildDayMenuFromPlan(
    Session& session, const QList<DayMenuChoice>& choices, const QDate& date);

// The message that names the skipped dishes; empty when none were skipped.
[[nodiscard]] QString SkippedDishesText(const QStringList& skipped);

} // namespace Documents
