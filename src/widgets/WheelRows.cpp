#include "widgets/WheelRows.h"

#include <cstdlib>

WheelStep WheelRows(int rotation, int carried, int lines, bool shiftAlone)
{
    const int total = rotation + carried;
    // Only one notch with Shift scrolls ten times as far: a fast turn reported as several notches at
    // once would otherwise jump far past what the user meant.
    const int factor = shiftAlone && std::abs(rotation) == 120 ? 10 : 1;
    return { total / -120 * lines * factor, total % 120 };
}
