/*
 * Computes the positions and sizes of a record card's fields, then of its frame, window and
 * buttons. One pass walks the fields in order with a running row and column, so each place depends
 * on the fields before it. Left edges and width units chosen by mode feed that pass, and the frame
 * follows from the height of the first column and the column the pass ends in.
 */
#include "recordcard/CardGeometry.h"

namespace CardGeometry {

// Left edge of the inputs in the first column; place() gives ordinary labels this edge less 225,
// so 2500 leaves 2275. The edge of 150 would leave a negative width, but those modes either go
// without such labels or set their own width.
int leftEdge(WindowState mode)
{
    switch (mode) {
    case WindowState::Organisation:
        return 1500;
    case WindowState::PrintParameters:
    case WindowState::PrintParametersCopy:
    case WindowState::DishDiets:
        return 150;
    default:
        return 2500;
    }
}

int widthUnit(WindowState mode)
{
    switch (mode) {
    case WindowState::PrintParameters:
    case WindowState::PrintParametersCopy:
        return 2800;
    case WindowState::DishDiets:
    case WindowState::MenuReqEaterTypes:
    case WindowState::MenuReqLines:
        return 1800;
    default:
        return 2200;
    }
}

// A label at top 340 ends at 595; in two lines it runs from 220 to 655, still above the next row's
// label at 700.
Rect twoLineLabel(const Rect& label)
{
    return Rect { label.left, label.top - 120, label.width, 435 };
}

CardPlacement place(WindowState mode, const QList<FieldDescriptor>& fields)
{
    CardPlacement out;
    const int edge = leftEdge(mode);
    const int unit = widthUnit(mode);
    const bool printOptions = mode == WindowState::PrintParameters || mode == WindowState::PrintParametersCopy;
    const int lastIndex = static_cast<int>(fields.size()) - 1;
    int row = -1;
    int column = 0;
    int tab = -1;
    int lastRow = 0;
    for (int i = 0; i <= lastIndex; ++i) {
        const FieldDescriptor& d = fields[i];
        FieldPlace p;
        ++row;
        switch (d.kind) {
        case FieldKind::Text:
        case FieldKind::List:
        case FieldKind::Date:
        case FieldKind::Time:
        case FieldKind::Memo:
        case FieldKind::Password: {
            p.hasInput = true;
            p.tabIndex = ++tab;
            int width = d.width * unit;
            if (mode == WindowState::RecipeCollections && d.kind == FieldKind::Text)
                width -= 50;
            p.input = Rect { edge + column * ColumnStep, row * RowHeight + 240, width,
                d.kind == FieldKind::Memo ? 675 : 315 };
            if (mode == WindowState::DishDiets && i == 0)
                p.input.left = 2500 + column * ColumnStep;
            // A memo takes two rows: its input keeps the top of the first, while the recorded row
            // and the label use the second.
            if (d.kind == FieldKind::Memo)
                ++row;
            break;
        }
        case FieldKind::Check:
            // A check never sits in row 0 here: when the second column restarts at 0, its first
            // check goes to row 2 and the next to row 3.
            if (mode == WindowState::DishDiets && row == 0)
                row = 2;
            p.hasInput = true;
            p.tabIndex = ++tab;
            p.input = Rect { edge + column * (mode == WindowState::DishDiets ? 3500 : ColumnStep),
                row * RowHeight + 320, printOptions ? 5800 : 495, 255 };
            break;
        case FieldKind::Choice:
            p.hasInput = true;
            p.tabIndex = i;
            p.input = Rect { (mode == WindowState::DishDiets ? 0 : edge)
                    + column * (mode == WindowState::DishDiets ? 3500 : ColumnStep),
                row * RowHeight + 320, 1695, 255 };
            break;
        case FieldKind::Caption:
            break;
        }
        p.row = row;
        p.column = column;
        if (!printOptions || d.kind == FieldKind::Caption) {
            p.hasLabel = true;
            const bool caption = d.kind == FieldKind::Caption;
            p.label = Rect { column * ColumnStep + 120, row * RowHeight + 340, caption ? 2 * unit + edge : edge - 225,
                255 };
            if (mode == WindowState::TechCards && (i == 18 || i == 28))
                p.label.left = column * ColumnStep + 550;
            if (mode == WindowState::DishDiets) {
                p.label.left = column * 3500 + (i < 2 ? 300 : 700);
                p.label.width = caption ? 2 * unit + edge : (i < 2 ? 3000 : 5000);
            }
        }
        out.fields << p;
        // The organisation's people stay whole in a column: the second starts at a heading, never
        // between a heading and its name fields (the accountant's patronymic stood alone, unnamed).
        const bool midBlock
            = mode == WindowState::Organisation && i < lastIndex && fields[i + 1].kind != FieldKind::Caption;
        // Row 18 is the nineteenth, so the twentieth plain field opens the second column at row 0.
        // Nineteen plain fields stay in one, as row and lastIndex are then both 18.
        if (column == 0 && row > 17 && !midBlock) {
            lastRow = row;
            if (row != lastIndex) {
                row = -1;
                column = 1;
            }
        }
    }
    // The first column never filled up: the last row used sets the height, or 0 for a card without
    // fields.
    if (lastRow == 0)
        lastRow = row < 0 ? 0 : row;
    out.lastRow = lastRow;
    out.lastColumn = column;
    const int frameWidth = mode == WindowState::DishDiets ? 2 * unit + edge + column * 3300
                                                          : 2 * unit + edge + 240 + column * ColumnStep;
    // With 19 rows the height is 18 * 360 + 700 = 7180, the window 8090 high and the buttons at
    // 7280.
    out.frame = Rect { 0, 0, frameWidth, lastRow * RowHeight + 700 };
    out.windowWidth = out.frame.width + 90;
    out.windowHeight = out.frame.height + 910;
    out.buttonTop = out.frame.height + 100;
    if (mode == WindowState::DishDiets && column == 0) {
        // A few diets in one column: the window is widened so the dish list shows whole names.
        out.windowWidth = 7000;
        out.frame.width = 6910;
        if (!out.fields.isEmpty() && out.fields[0].hasInput)
            out.fields[0].input.width = 3950;
    }
    return out;
}

} // namespace CardGeometry
