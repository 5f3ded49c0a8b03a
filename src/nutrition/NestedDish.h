// Keeps recipes free of cycles: a dish must never contain itself through the dishes nested in it.
#pragma once

#include <QtGlobal>

class Database;

// True when `target` is nested in the recipe of `dish` or of any dish nested in it, at any depth
// (variant lines included, as a variant can become the main line). Each dish is entered once, so
// the walk ends on data that already holds a cycle. A failing read answers true: a nesting that
// cannot be checked is refused.
[[nodiscard]] bool NestedInSelf(Database& db, qint64 dish, qint64 target);
