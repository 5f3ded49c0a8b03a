// The cycle of planned days around one day and the checks of a dish placed into a plan-menu: twice in
// its day (or meal), or again on the two planned days before or after it, counting around the cycle.
#pragma once

#include "common/MenuComposition.h"

#include <QString>
#include <QtGlobal>
#include <optional>

class Database;
class Session;

// The two planned days before and the two after a day, around the cycle of its menu type (days in
// ascending id; the day after the last is the first). 0 where there is none. Each pair is read as a set.
struct AdjacentDays {
    qint64 PrevDay2Id = 0;
    qint64 PrevDayId = 0;
    qint64 NextDayId = 0;
    qint64 NextDay2Id = 0;
};

// The neighbours of `idDay` among the days of `idTypeMenu`. A day below 1 takes the last two days as the
// next pair and the first two as the previous pair; a short cycle repeats its days (a 2-day cycle holds
// both days in each pair, the day itself included). nullopt when the days cannot be read (logged).
[[nodiscard]] std::optional<AdjacentDays> FindAdjacentDays(Database& db, qint64 idTypeMenu, qint64 idDay);

// The planned day `offset` places after `idDay` among the days of `idTypeMenu` (offset 0: the day
// itself); 0 when the day is not one of them, the offset is negative or the place lies beyond the last
// day (no wrapping). nullopt when the days cannot be read (logged).
[[nodiscard]] std::optional<qint64> PlanDayAtOffset(Database& db, qint64 idDay, qint64 offset, qint64 idTypeMenu);

// Whether the dish `idCard` stands on a neighbour of `idDay` in the plan-menu of `idTypeMenu`, or on
// `idDay` itself (twice when `rowSaved`, the dish's own row being there already). Unless `noExclusion`,
// the row `planCellRow` (when above 0) is left out of every count. nullopt when a count fails (logged):
// the caller reports it rather than read it as no repetition.
[[nodiscard]] std::optional<bool> DishOnAdjacentDays(Database& db, qint64 idTypeMenu, const AdjacentDays& days,
    qint64 idCard, qint64 idDay, bool noExclusion, bool rowSaved, qint64 planCellRow);

// Where a dish is to be placed, and which row is being edited.
struct DishPlacement {
    qint64 day = 0;
    qint64 card = 0;
    qint64 meal = 0;
    // How the menu type composes its days: by meals a dish may stand once per meal, otherwise once per day.
    MenuComposition status = MenuComposition::ByMeals;
    // A copy is being added: any row of the dish there refuses.
    bool copyMode = false;
    // The row being edited or moved, which does not count against itself; 0 for a new row.
    qint64 recordId = 0;
};

enum class DishInDayAnswer {
    Allowed,
    // The dish is there already; the refusal was shown.
    Refused,
    // The check could not run; the failure was shown and the dish is not placed.
    Failed,
};

// Refuses a dish that its day (by meals: its meal of the day) already holds, with "Выполнение операции
// невозможно. Блюдо "..." ... в дне "..." уже добавлено."
[[nodiscard]] DishInDayAnswer CheckDishInDay(Session& session, const DishPlacement& placement);

// The question asked when the dish repeats on neighbouring days ("Все равно сохранить?" from the picker).
inline const QString RepeatSaveQuestion
    = QStringLiteral("Блюдо включено в План-меню в предыдущие или последующие два дня. Все равно сохранить?");
