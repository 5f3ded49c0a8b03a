// How a menu type composes its plan-menu and day menus, read from its stored status in one way.
#pragma once

#include "common/MenuComposition.h"

#include <QVariant>
#include <QtGlobal>
#include <optional>

class Database;

// The composition a stored type_menu.status names: 1 by dish categories, 2 by meals; any other value
// (0, which a menu type imported without one carries, or none) names neither. Each rule then asks the
// question it asks of the status: the plan-menu (its tablet, its copies of days, its analysis of the
// meals) asks "by meals?", so that it reads 0 by dish categories; the menu-requirement asks
// MenuReqByMeals.
[[nodiscard]] MenuComposition StoredMenuComposition(const QVariant& status);

// The menu-requirement reads a menu type by meals unless it is composed by dish categories, 0 and none
// included: its working copy keeps each line's meal, its window, its save and every form group the
// dishes by meal. One reading for all of them, so that what is computed is what is printed.
[[nodiscard]] bool MenuReqByMeals(MenuComposition composition);

// The composition of menu type `menuType`; a missing menu type names neither. Nullopt when the read
// failed (logged).
[[nodiscard]] std::optional<MenuComposition> ReadMenuComposition(Database* db, qint64 menuType);

// The composition of the menu type of day menu `dayMenu`; a day menu that is missing or has no menu type
// names neither. Nullopt when the read failed (logged).
[[nodiscard]] std::optional<MenuComposition> ReadDayMenuComposition(Database* db, qint64 dayMenu);

// The composition of the menu type of planned day `day` (a `days` row), read as ReadDayMenuComposition.
[[nodiscard]] std::optional<MenuComposition> ReadPlanDayComposition(Database* db, qint64 day);
