// How a menu type composes its days, as the plan-menu, the record card and the day menus read it.
#pragma once

// The stored status of a menu type (type_menu.status), so the numbers are fixed.
enum class MenuComposition : int {
    None = 0,
    ByDishCategories = 1,
    ByMeals = 2,
};
