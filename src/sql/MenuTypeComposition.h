// How a menu type composes its plan-menu and day menus, read from its stored status in one way.
#pragma once

#include "common/MenuComposition.h"

#include <QVariant>
#include <QtGlobal>
#include <optional>

class Database;

// The composition a stored type_menu.status names: 1 by dish categories, 2 by meals; any other value
// (0, which a menu type imported without one carries, or none) names neither. Each rule then asks the
// question it asks of the status: "by dish categories?" or "by meals?".
[[nodiscard]] MenuComposition StoredMenuComposition(const QVariant& status);

// The composition of menu type `menuType`; a missing menu type names neither. Nullopt when the read
// failed (logged).
[[nodiscard]] std::optional<MenuComposition> ReadMenuComposition(Database* db, qint64 menuType);
