// Where the record card puts its fields, in twips (1/15 pixel at 96 dpi): rows 360 twips apart,
// a second column 6500 twips to the right once the first holds 19 rows. The window places its
// controls with layouts from the rows and columns computed here; the sizes are the rules the
// frame and the window follow.
#pragma once

#include "recordcard/FieldLayout.h"

#include <QList>

namespace CardGeometry {

constexpr int RowHeight = 360;
constexpr int ColumnStep = 6500;

int leftEdge(WindowState mode);
int widthUnit(WindowState mode);

struct Rect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const Rect&, const Rect&) = default;
};

struct FieldPlace {
    int row = 0;
    int column = 0;
    bool hasInput = false;
    Rect input;
    bool hasLabel = false;
    Rect label;
    // The input's tab position; -1 for a field without one.
    int tabIndex = -1;
};

struct CardPlacement {
    QList<FieldPlace> fields;
    // The row that fixes the height of the frame, and the column the loop ended in.
    int lastRow = 0;
    int lastColumn = 0;
    Rect frame;
    int windowWidth = 0;
    int windowHeight = 0;
    int buttonTop = 0;
};

CardPlacement place(WindowState mode, const QList<FieldDescriptor>& fields);

// A caption whose text is wider than its label takes two lines: 120 twips higher, 435 high.
Rect twoLineLabel(const Rect& label);

} // namespace CardGeometry
