// Where a recipe line of the dish and recipe lists leads: to a nested dish, to a product, or nowhere
// (a heading, an output row, a comment). Read from the marks the detail list gives its lines.
#pragma once

#include "common/WindowState.h"
#include "reference/ReferenceRowModel.h"

#include <QString>

// The numbers are those of the program's shared state: 0 nested dish, 1 nothing to open, 2 product.
enum class SelectedRowKind : int { NestedDish = 0, Nothing = 1, Product = 2 };

// The kind of a line of the detail list of the dishes (2) or recipes (4) book.
[[nodiscard]] SelectedRowKind UpdateRowKind(WindowState code, const ReferenceRowModel::Row& row);
// The product or nested dish a line names; 0 for none.
[[nodiscard]] qint64 RecipeLineTarget(WindowState code, const ReferenceRowModel::Row& row);
// The hint of the open command for a kind; empty for a line that leads nowhere.
[[nodiscard]] QString OpenCommandHint(SelectedRowKind kind);
