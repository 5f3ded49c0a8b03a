// The tablet of a plan-menu planned by meals: its planned days side by side (three columns each: the
// dish, its portion output for the chosen type of eaters, an empty separator), its meals one under the
// other (a title row, two rows per dish slot, the volume row and the energy row), each meal of each
// day checked against the dish volumes of the type of eaters and the meal's share of the day's energy.
// Built from one query of the planned dishes and one per book of norms; the window renders it.
// The changes made from the tablet's cells (paste, move, delete) are here too, each one transaction.
#pragma once

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>
#include <optional>

class Session;

struct TabletCell {
    QString text;
    bool bold = false;
    // Out of its norm: the value, its day's title and its meal's title in that day.
    bool red = false;
    // The background of titles, slot numbers and footer rows.
    bool face = false;
    bool centred = false;
    // A title cell spans its day's dish and output columns.
    bool spansTwo = false;
};

// What a cell stands for: the dish, meal, planned day and plan_menu row; 0 for none.
struct TabletCellIds {
    qint64 dish = 0;
    qint64 meal = 0;
    qint64 day = 0;
    qint64 planRow = 0;
};

struct PlanMenuTablet {
    // Widths of the day's output column and of the number column, twips.
    static constexpr int NarrowWidth = 450;
    // A dish column takes the window's section width.
    static constexpr int SectionWidth = -1;
    // Heights of title and footer rows and of dish rows; -1 is the grid's default, 0 a hidden row.
    static constexpr int TitleHeight = 240;
    static constexpr int DishHeight = 480;

    int rowCount = 1;
    int columnCount = 1;
    QList<TabletCell> cells; // by row, then column
    QList<int> rowHeights;
    QList<int> columnWidths;
    // The planned day of each dish and output column.
    QHash<int, qint64> columnDays;
    // The ids of each dish cell (both columns of its day), by (row, column).
    QHash<QPair<int, int>, TabletCellIds> cellKeys;
    // The meal at the title and footer rows of each meal block (both columns of a day), by (row, column).
    QHash<QPair<int, int>, qint64> mealHeaders;

    const TabletCell& at(int row, int column) const { return cells.at(row * columnCount + column); }
    TabletCell& at(int row, int column) { return cells[row * columnCount + column]; }
    // The dish cell of the plan_menu row, as (row, column); nullopt when it is not shown.
    [[nodiscard]] std::optional<QPair<int, int>> cellOfPlanRow(qint64 planRow) const;
};

// The tablet of the menu type for the type of eaters (0 for none: the dishes without outputs, nothing
// checked); nullopt when the data cannot be read (logged).
[[nodiscard]] std::optional<PlanMenuTablet> PMTablet(Session& session, qint64 menuType, qint64 eaterType);

// Decodes a cell: a dish cell gives its four ids; any other cell of a day its day and, inside a meal
// block, its meal (from the nearest meal title above); the day title its day alone.
[[nodiscard]] TabletCellIds ReadTabletCell(const PlanMenuTablet& tablet, int row, int column);

// The tip over a dish: "Ингредиенты:" and a line per product and nested dish of its recipe with its net
// weight in one portion of the type of eaters (per 100 g of output without one), and its height in
// lines (a line over 27 characters takes more); nullopt when the recipe cannot be read (logged).
struct IngredientsTip {
    QString text;
    int lines = 1;
};
[[nodiscard]] std::optional<IngredientsTip> DishIngredients(Session& session, qint64 dish, qint64 eaterType);

// ---- Changes from the tablet's cells ------------------------------------------------------------

// What the copied or cut cell was.
enum class TabletSourceKind { None, Dish, Meal, Day };
[[nodiscard]] TabletSourceKind SourceKind(const TabletCellIds& source);

struct TabletChange {
    // Something was written.
    bool written = false;
    // The plan_menu row the tablet's cursor goes to afterwards; 0 for the first dish cell.
    qint64 planRow = 0;
};

// Pastes a copied dish, meal or day into the target cell: a dish after the check that it is not in the
// target day and meal already and, with `repeatCheck`, the question about the neighbouring days; the
// dishes of a meal or a day without them. A target without a planned day is refused with a message.
[[nodiscard]] TabletChange PasteCopiedCell(
    Session& session, qint64 menuType, const TabletCellIds& source, const TabletCellIds& target, bool repeatCheck);

// Moves the dish of `source` (a cut pasted, or a dish dragged) into the target cell after the same
// checks; the moved row counts among the neighbours' dishes only for a cut (`cut`). Onto a dish of an
// earlier row the two rows exchange places. A target without a planned day writes nothing.
[[nodiscard]] TabletChange MoveTabletDish(Session& session, qint64 menuType, const TabletCellIds& source,
    const TabletCellIds& target, bool repeatCheck, bool cut);

// Deletes the dish of the cell, or every dish of its meal on its day, or every dish of its day, after
// the question; "Удаление выполнено" or "Отменено пользователем" in the status. `cellText` is the
// cell's text (footer rows cannot be deleted). A failure is reported and deletes nothing.
[[nodiscard]] bool PMDeleteCell(Session& session, const TabletCellIds& cell, const QString& cellText);
