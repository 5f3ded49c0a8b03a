// The plan-menu of a menu type as the plan-menu window shows and changes it: its planned days, the
// dishes of a day by meal or by dish category, and every change of the plan (moving, deleting and
// copying dishes, deleting a whole plan-menu), each change one transaction.
#pragma once

#include "common/MenuComposition.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

class Database;
class Session;

// ---- Reading ------------------------------------------------------------------------------------

struct PlanDayRow {
    qint64 id = 0;
    QString name;
};

// One planned dish of a day: its plan_menu row, its dish, the meal or dish category it is shown under,
// the dish name and the card number ("number (numrec)" when the recipe number is set).
struct PlanDishRow {
    qint64 id = 0;
    qint64 card = 0;
    QString group;
    QString dish;
    QString number;
};

// The meal (a plan-menu by meals or by neither) or the dish category (by dish categories) plan-menu row
// `planRow` is placed in; nullopt when it has none or it cannot be read.
[[nodiscard]] std::optional<qint64> PlanRowPlace(Database* db, qint64 planRow, MenuComposition composition);

// The dish category of dish `dish`; 0 when it has none.
[[nodiscard]] qint64 DishCategory(Database* db, qint64 dish);

// The dishes whose technological cards a plan-menu prints, as its print options stored the choice
// (INF.allPrint: 1 the chosen dishes, 2 those of the chosen day, any other the whole plan-menu); nullopt
// when it cannot be read.
enum class PlanCardsScope { ChosenDishes, ChosenDay, WholePlanMenu };
[[nodiscard]] std::optional<PlanCardsScope> StoredPlanCardsScope(Database* db);

// The planned days of a menu type in the order of their ids; nullopt when the query fails (logged).
[[nodiscard]] std::optional<QList<PlanDayRow>> PlanMenuDays(Database& db, qint64 menuType);

// The dishes of a day: by meals under the meal of the row, meals in id order; by dish categories under
// the category of the card, categories in id order; within a group in plan_menu id order. A row whose
// card, meal or category is missing is not listed. nullopt when the query fails (logged).
[[nodiscard]] std::optional<QList<PlanDishRow>> PlanMenuDayDishes(Database& db, qint64 day, MenuComposition status);

// The outputs of the dishes of a day for the marked types of eaters of its menu type (those with status
// on, in id order), shown while the INF switch Galka is on: one caption per type (its short name, with
// the menu type's name after a "." while tipAndtip is on, every "." shown as "_"), and per plan_menu row
// one text per type: the dish's output under that heading as a list shows it (a decimal comma), a single
// blank where there is none. A row whose meal (or, by dish categories, category) is missing has no texts.
struct DayOutputs {
    QStringList captions;
    QHash<qint64, QStringList> outputs;
};
[[nodiscard]] std::optional<DayOutputs> PlanMenuDayOutputs(
    Database& db, qint64 menuType, qint64 day, MenuComposition status = MenuComposition::ByMeals);

// ---- Changes (each one transaction; false or nullopt after a failure, nothing changed) ------------

// Exchanges the contents (day, meal, dish category, dish) of two plan_menu rows; the ids stay. False
// when either row is missing or a write failed.
[[nodiscard]] bool ExchangePlanMenuRows(Database& db, qint64 first, qint64 second);

// Deletes the plan_menu rows; the number deleted.
[[nodiscard]] std::optional<int> DeletePlanMenuRows(Database& db, const QList<qint64>& rows);

// Deletes every dish planned on the days; the days stay. The number of dishes deleted.
[[nodiscard]] std::optional<int> DeleteDayDishes(Database& db, const QList<qint64>& days);

// Adds the dishes of `sourceDay` to `targetDay` after its own, in the source's order, with their dish
// category and, by meals, their meal. The number of dishes copied.
[[nodiscard]] std::optional<int> CopyPlanDay(Database& db, qint64 sourceDay, qint64 targetDay, MenuComposition status);

// Deletes every dish of every planned day of the menu type; the menu type and its days stay.
[[nodiscard]] std::optional<int> DeletePlanMenu(Database& db, qint64 menuType);

// ---- Commands (questions and messages through the session's prompt) ----------------------------

struct DeleteOutcome {
    bool asked = false; // the question was answered Yes
    bool failed = false; // the deletion failed and was reported; nothing was deleted
    int deleted = 0;
};

// Deletes the selected dishes of the dish list after "Удалить выделенную строку?" (one row) or
// "Удалить выделенные строки?"; status "Идет удаление строк..." then "Удалено строк: N".
[[nodiscard]] DeleteOutcome DeleteSelectedDishes(Session& session, const QList<qint64>& rows);

// The delete command of the day list: the dishes of the selected days after "Удалить все блюда из
// выбранного дня?" ("...выбранных дней?" for several); the days themselves stay.
[[nodiscard]] DeleteOutcome DeleteSelectedDaysDishes(Session& session, const QList<qint64>& days);

// Moves a dish by exchanging it with its neighbour in the dish list; a failure is reported. True when moved.
[[nodiscard]] bool MovePlanMenuDish(Session& session, qint64 selectedRow, qint64 neighbourRow);

struct CopyDayOutcome {
    bool copied = false;
    qint64 targetMenuType = 0;
    qint64 targetDay = 0;
};

// Copies the dishes of `sourceDay` (a day of `menuType`) into a day the person chooses of a plan-menu of
// the same status: "Выберите план-меню куда копировать" (the current plan-menu preselected), then
// "Выберите, в какой день копировать" (that plan-menu's days but the source).
[[nodiscard]] CopyDayOutcome PMCopyDay(Session& session, qint64 menuType, qint64 sourceDay);

// Deletes every dish of the plan-menu of `menuType` (shown as `menuTypeText`) after the OK/Cancel
// warning; status "Идет удаление плана-меню...". True when deleted.
[[nodiscard]] bool PMDeleteAll(Session& session, qint64 menuType, const QString& menuTypeText);
