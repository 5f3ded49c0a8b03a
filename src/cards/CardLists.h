// The two lists of the technological card editor: the recipe lines (each nested dish followed by its
// own lines one level deep) and the outputs per type of eaters grouped by menu type.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class Database;

struct EditorListRow {
    // The visible cells: kind mark, ingredient, gross, net (recipe lines); type of eaters, output.
    QStringList cells;
    // The recipes or output row; 0 for a line of a nested dish's own recipe and for a heading.
    qint64 id = 0;
    // The product or nested dish of a recipe line.
    qint64 target = 0;
    bool bold = false;
    // A menu type's heading in the output list.
    bool heading = false;
};

// The card's recipe lines in their order: a line attached to a main line (a variant, a comment)
// right after that line. nullopt when they cannot be read.
[[nodiscard]] std::optional<QList<EditorListRow>> IngredientRows(Database& db, qint64 card);
// The card's outputs for the types of eaters on allowance, under a heading per menu type.
[[nodiscard]] std::optional<QList<EditorListRow>> OutputRows(Database& db, qint64 card);

// "200/150/100", "200/150", "200", or "0" when no output is above 0.
[[nodiscard]] QString OutputText(double output1, double output2, double output3);

// The sort key of a recipe line: its main line (its own id when it has none), then the main line
// before its attached lines, then the id.
struct RecipeLineOrder {
    qint64 id = 0;
    qint64 mainLine = 0;
};
[[nodiscard]] bool recipeLineBefore(const RecipeLineOrder& a, const RecipeLineOrder& b);
