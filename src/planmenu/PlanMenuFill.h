// Filling the plan-menu of a new menu type from an existing one: its planned days, in their order,
// each with its planned dishes (meal, dish category and dish). Called by the record card after it
// saved a menu type; when nothing was copied the card gives the menu type its days with CreatePlanDays.
#pragma once

#include <QtGlobal>

class Session;

struct PlanMenuFillResult {
    // The copy ran to its end.
    bool copied = false;
    // A read or write failed; the person was told and nothing of the copy was kept.
    bool failed = false;
};

// Copies the plan-menu of `source` (the menu type the new one was copied from) into `target`,
// leaving out every day whose name `target` already has (names compared without regard to case).
// A source without days gives "У выбранного плана-меню не заполнены плановые дни. Копирование не
// возможно." and copies nothing. After a copy it offers to open the list of types of eaters.
[[nodiscard]] PlanMenuFillResult CopyPlanMenuContents(Session& session, qint64 source, qint64 target);

// Lets the person choose another menu type of the same status ("Выбор плана-меню") and copies all
// its days and dishes into `target`. Cancel copies nothing without a message; OK with nothing chosen
// gives "Не был выбран план-меню. Заполнение плана-меню невозможно.".
[[nodiscard]] PlanMenuFillResult FillPlanMenuFromOther(Session& session, qint64 target);
