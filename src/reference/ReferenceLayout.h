// The column layouts of the reference window, one per window-state code: what each list shows,
// in which order, how wide, how it sorts. Layouts are data; the window only renders them.
#pragma once

#include "common/WindowState.h"
#include "nutrition/VitaminColumns.h"
#include "widgets/ListSort.h"

#include <QList>
#include <QString>

// How a column's texts stand; the numbers are the list-column alignment codes (ListSort::columnAlignment).
enum class ColumnAlign { Left = 0, Right = 1, Centre = 2 };

// One column of a list. A list has no hidden sort-key column: sort keys live in the model beside the
// texts, so column 0 is the first column the user sees.
struct ColumnSpec {
    QString caption;
    // The list's width is divided by it (0: no share); the result is raised to `minWidth` (twips).
    int widthDivisor = 0;
    int minWidth = 0;
    ColumnAlign alignment = ColumnAlign::Left;
    // The result column of the list's query whose value the column shows.
    QString field;
    ListSort::KeyKind sortKind = ListSort::Text;
    // Money (the journals' sums): shown to the kopeck with two decimals.
    bool money = false;

    bool hidden() const { return widthDivisor == 0 && minWidth == 0; }
};

struct ListLayout {
    QList<ColumnSpec> columns;
    // The column by which the list is sorted after each fill; -1 keeps the query's order.
    int sortColumn = -1;
    // The user may sort the list by a column header.
    bool sortable = true;
    bool singleSelection = false;
};

struct ReferenceLayout {
    ListLayout main;
    // Empty when the code has no detail list.
    ListLayout detail;
    bool hasDetail() const { return !detail.columns.isEmpty(); }
};

// What the layouts read from the database when a window loads.
struct LayoutContext {
    QString currency; // short name of the main currency, empty when none
    int normsEdition = 0; // INF.NewSanpin
    bool tipAndtip = false;
    QList<VitaminInfo> cardVitamins; // vitamins taking part in the calculations, by id
    QString dishVolumeTitle;
};

class Database;
class Session;

// Reads the context once; a failed read leaves its part empty, as a window's captions then show.
LayoutContext ReadLayoutContext(Session& session);

// The fry-fat scheme of the reports menu, a book without a table of its own.
constexpr WindowState FryingFatScheme = toWindowState(68);

namespace ReferenceCodes {
// The window-state codes the reference window serves.
const QList<WindowState>& all();
bool served(WindowState code);
// Codes with a detail list under the main list.
bool hasDetailList(WindowState code);
} // namespace ReferenceCodes

// The layout of a code; codes without a layout (fat kinds, frying kinds, the fry-fat scheme) give empty
// lists.
ReferenceLayout LayoutFor(WindowState code, const LayoutContext& context);

// The width of a column in twips for a list `listWidth` twips wide: the share rounded half to even,
// raised to the minimum.
int ColumnWidth(const ColumnSpec& column, int listWidth);
