// The dish picker of a plan-menu cell without its widgets: what the plan-menu window hands it, the dish
// lists it shows (the chosen dish, every dish the menu type offers, the dishes found by name or by
// product, each with its nutrients for one portion of the type of eaters) and the save of its OK.
#pragma once

#include "common/MenuComposition.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <optional>

class Database;
class Session;

// The cell the picker is opened for (the modal exchange of the plan-menu window).
struct DishPickerRequest {
    qint64 AnalysisMenuType = 0;
    // The type of eaters whose outputs and portions are shown; 0 for none.
    qint64 PlanCellEaterType = 0;
    // The dish, day, meal and plan_menu row of the cell; 0 for a new cell.
    qint64 PlanCellDish = 0;
    qint64 PlanCellDay = 0;
    qint64 PlanCellMeal = 0;
    qint64 PlanCellRowId = 0;
    // The plan-menu window's "Выполнять проверку на повтор блюд".
    bool PlanCellRepeatCheck = true;
    // Always add a new row, and refuse any other occurrence of the dish in the day.
    bool CopyMode = false;
    MenuComposition CurrentMenuTypeStatus = MenuComposition::ByMeals;
};

struct DishPickerResult {
    // A row was saved.
    bool DialogResult = false;
    qint64 PlanCellRowId = 0;
    qint64 PlanCellDish = 0;
    qint64 PlanCellMeal = 0;
    qint64 PlanCellDay = 0;
};

enum class DishQueryKind {
    Chosen = 0, // the cell's dish with its stored output
    All = 1, // every dish the picker offers
    Search = 2, // the dishes matching the search text
    ChosenWithOutput = 3, // the cell's dish with its nutrients worked out for a given output
};

struct DishQuery {
    DishQueryKind kind = DishQueryKind::All;
    // The dish of kinds Chosen and ChosenWithOutput.
    qint64 dish = 0;
    // Grams, kind ChosenWithOutput only.
    int output = 0;
    // Kind Search only: found anywhere in the name (or a product's name), without regard to case, as typed.
    QString search;
    bool byProduct = false;
};

// A row of the picker's lists; a null value shows as an empty cell.
struct PickerDish {
    qint64 card = 0;
    // "name - number (recipe number)".
    QString label;
    QVariant protein, fat, carbohydrates, calories, output;
};

// The rows of a dish query, by name; nullopt when it fails (logged). Without a type of eaters the
// nutrients are those per 100 g and there is no output; with one, those of its portion (empty without an
// output row). While the menu type lists its own dishes (status_diet), kinds All and Search offer only
// those, and with a type of eaters only those with an output for it.
[[nodiscard]] std::optional<QList<PickerDish>> PickerDishes(
    Database& db, const DishPickerRequest& request, const DishQuery& query);

// What the picker says about the dishes it leaves out because they belong to no diet at all (a new card
// until it is attached in "Блюда - Диеты"), while the menu type lists only its own dishes: their number
// and where to attach them; empty when none is left out that way, nullopt when the count fails.
[[nodiscard]] std::optional<QString> PickerLeftOutNote(Database& db, const DishPickerRequest& request);

// A card made with the picker's "Новая карта" while the menu type lists only its own dishes
// (status_diet) joins that menu type's dishes at once, so that the picker offers it. Nothing for no
// card (the editor closed unsaved) or another menu type; false when it cannot be read or written (logged).
[[nodiscard]] bool JoinNewCardToMenuType(Database& db, qint64 menuType, qint64 card);

// The caption: the menu type's name with its season, without "*".
QString PickerCaption(Database& db, qint64 menuType);
// "Тип довольствующихся: " and the short name of the type of eaters (with ". " and its menu type's name
// while the INF switch tipAndtip is on), or "не определен".
QString PickerEaterLabel(Database& db, qint64 eaterType);

// A typed output as whole grams, halves to the even neighbour; nullopt for a text that is no number.
[[nodiscard]] std::optional<qint64> TypedOutput(const QString& text);

// What the picker holds when OK is pressed.
struct PickerChoice {
    // The dish in "Выбранное блюдо"; nullopt while it is empty.
    std::optional<qint64> dish;
    std::optional<qint64> day;
    std::optional<qint64> meal;
    // The output cell of "Выбранное блюдо" (the stored output, or the one applied with "Изменить").
    QString outputCell;
    // The text of the output box, applied at OK when it was typed and not applied.
    QString typedOutput;
};

// The control that gets the focus after a refusal.
enum class PickerFocus { None, DishList, Day, Meal, Output };

struct PickerOkOutcome {
    // The picker closes (after a save, or when the edited row is gone).
    bool close = false;
    PickerFocus focus = PickerFocus::None;
    DishPickerResult result;
};

// OK of the picker: the checks (a dish, a day and a meal chosen, the output box, the dish not twice in
// its day or meal, the repetition question), then the plan_menu row and the dish's output for the type
// of eaters, in one transaction.
[[nodiscard]] PickerOkOutcome DishPickerOk(
    Session& session, const DishPickerRequest& request, const PickerChoice& choice);
