// Where a recipe line of the dishes and recipes books leads, from the marks of its line.
#include "reference/RecipeNavigation.h"

#include <gtest/gtest.h>

namespace {

using Colour = ReferenceRowModel::Colour;
using W = WindowState;

// Builds rows as the books would show them and checks what kind of line UpdateRowKind takes each
// for, then which cell RecipeLineTarget reads the id from. The kind depends on the window code
// together with the text, the colour and the two bold marks, so the same marks may mean different
// things in the two books.
TEST(RecipeNavigation, TheLineMarksTellTheKind)
{
    struct Case {
        const char* name;
        W code;
        const char* text;
        Colour colour;
        bool bold;
        int boldLeading;
        SelectedRowKind kind;
    };
    // One leading bold cell is enough for a nested dish in the dishes book, while the recipes book
    // needs two: there a single one still leaves a product line.
    const Case cases[] = {
        { "heading of a type of eaters", W::Dishes, "Д37", Colour::Red, true, 0, SelectedRowKind::Nothing },
        { "output row", W::Dishes, "Выход блюда, г", Colour::ActiveTitle, true, 0, SelectedRowKind::Nothing },
        { "product line", W::Dishes, "Картофель", Colour::Default, false, 0, SelectedRowKind::Product },
        { "product variant", W::Dishes, "   или Морковь", Colour::Shadow, false, 0, SelectedRowKind::Product },
        { "nested dish", W::Dishes, "Бульон №12:", Colour::Default, false, 1, SelectedRowKind::NestedDish },
        { "nested variant", W::Dishes, "   или Бульон №12", Colour::Shadow, false, 1, SelectedRowKind::NestedDish },
        { "comment", W::Dishes, "Подавать горячим", Colour::Shadow, false, 0, SelectedRowKind::Nothing },
        { "recipes: comment", W::Recipes, "Комментарий", Colour::Default, false, 0, SelectedRowKind::Nothing },
        { "recipes: variant", W::Recipes, "или", Colour::Default, false, 0, SelectedRowKind::Product },
        { "recipes: nested dish", W::Recipes, " ", Colour::Default, false, 2, SelectedRowKind::NestedDish },
        { "recipes: only the type column bold", W::Recipes, " ", Colour::Default, false, 1, SelectedRowKind::Product },
    };
    for (const Case& c : cases) {
        ReferenceRowModel::Row row;
        // The ids are the same in every case, so a difference in kind can come only from the code,
        // the text and the marks.
        row.cells
            = { QString::fromUtf8(c.text), QString(), QStringLiteral("42"), QStringLiteral("7"), QStringLiteral("9") };
        row.colour = c.colour;
        row.bold = c.bold;
        row.boldLeading = c.boldLeading;
        EXPECT_EQ(UpdateRowKind(c.code, row), c.kind) << c.name;
    }
    ReferenceRowModel::Row row;
    row.cells = { QStringLiteral("x"), QStringLiteral("42"), QStringLiteral("7"), QStringLiteral("9") };
    // The dishes book takes the second cell, 42, and the recipes book the third, 7; the differing
    // numbers show which cell was read.
    EXPECT_EQ(RecipeLineTarget(W::Dishes, row), 42);
    EXPECT_EQ(RecipeLineTarget(W::Recipes, row), 7);
    EXPECT_EQ(OpenCommandHint(SelectedRowKind::Product), QStringLiteral("Открыть продукт"));
}

} // namespace
