// How far one turn of the mouse wheel scrolls a grid: rows per notch as the desktop sets them, ten
// times as many for a single notch with Shift alone, and the part of a fine-stepping wheel's turn
// that makes no whole notch yet carried over to the next turn.
#pragma once

struct WheelStep {
    // Rows to move the first visible row by: positive down the grid, negative up.
    int rows = 0;
    // The rotation not yet turned into rows, between -119 and 119.
    int remainder = 0;
};

// `rotation`: the turn reported by one event, 120 a notch, positive away from the user; `carried`: the
// remainder of the earlier turns; `lines`: the desktop's rows per notch; `shiftAlone`: Shift held with
// no other key and no mouse button.
WheelStep WheelRows(int rotation, int carried, int lines, bool shiftAlone);
