/*
 * Tells from a detail row's bold marks, colour and first cell what it opens, and reads the
 * target's id from its cells. The rules depend on the layout the row model gives its rows, so the
 * two must change together.
 */
#include "reference/RecipeNavigation.h"

using namespace Qt::StringLiterals;

SelectedRowKind UpdateRowKind(WindowState code, const ReferenceRowModel::Row& row)
{
    using Colour = ReferenceRowModel::Colour;
    // The dish column: the first shown column in the dishes book, the second in the recipes book.
    const int dishColumn = code == WindowState::Recipes ? 2 : 1;
    const bool bold = row.bold || row.boldLeading >= dishColumn;
    // A bold red or active-title row falls through and ends as Nothing.
    if (bold && row.colour != Colour::Red && row.colour != Colour::ActiveTitle)
        return SelectedRowKind::NestedDish;
    const QString text = row.cells.value(0);
    if (!(row.colour == Colour::Default || (text.startsWith(u"   или"_s) && row.colour == Colour::Shadow)))
        return SelectedRowKind::Nothing;
    if (code == WindowState::Recipes && text == u"Комментарий"_s)
        return SelectedRowKind::Nothing;
    return SelectedRowKind::Product;
}

qint64 RecipeLineTarget(WindowState code, const ReferenceRowModel::Row& row)
{
    // The id's place is counted from the end: of 10 cells, index 8 in the recipes book, otherwise
    // 7.
    const qsizetype column = row.cells.size() - (code == WindowState::Recipes ? 2 : 3);
    return column >= 0 ? row.cells.value(column).trimmed().toLongLong() : 0;
}

QString OpenCommandHint(SelectedRowKind kind)
{
    switch (kind) {
    case SelectedRowKind::NestedDish:
        return u"Открыть блюдо"_s;
    case SelectedRowKind::Product:
        return u"Открыть продукт"_s;
    default:
        return {};
    }
}
