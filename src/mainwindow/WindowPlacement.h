// Where the main window opens: the placement saved in the section "Settings" (twips, as text),
// moved back onto a monitor when it lies more than 120 twips outside that monitor's work area.
#pragma once

#include <QRect>
#include <functional>
#include <optional>

class Settings;

// Edges in twips; right and bottom are one past the last unit, as the platform gives them.
struct TwipRect {
    qint32 left = 0;
    qint32 top = 0;
    qint32 right = 0;
    qint32 bottom = 0;
    bool operator==(const TwipRect&) const = default;
};

// A window's place in twips and its state: 0 normal, 1 minimized, 2 maximized.
struct Placement {
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    int state = 0;
    bool operator==(const Placement&) const = default;
};

namespace WindowPlacement {

enum State { Normal = 0, Minimized = 1, Maximized = 2 };

// How far a window may stand out of the work area, in twips.
constexpr int Slack = 120;

// A rectangle in pixels (right = x + width) scaled by the twips per pixel of each direction.
TwipRect PixelsToTwips(const QRect& pixels, double twipsPerPixelX, double twipsPerPixelY);

// A window's stored geometry in twips as a rectangle, or nullopt when it cannot be one: an edge
// (left + width, top + height included) that is not finite or lies outside the 32-bit range of a
// rectangle's edges, or a negative width or height. Every stored geometry of a window passes here
// before anything is converted to whole numbers, so that a damaged setting never reaches a
// conversion that is out of range.
std::optional<TwipRect> StoredRect(double left, double top, double width, double height);

// Every edge of `window` within `area` widened by Slack on each side, bounds included.
[[nodiscard]] bool RectInsideArea(const TwipRect& window, const TwipRect& area);

// 10% in from the area's left and top, 80% of its width and height, normal state.
Placement defaultPlacement(const TwipRect& area);

// The placement to apply at start. `primary` is the primary monitor's work area; `nearestArea`
// gives the work area of the monitor nearest to a window rectangle. A stored minimized state opens
// normal; a stored value that is not a number, or a geometry StoredRect refuses, gives 1000, 1000,
// 10000, 7000 twips, normal.
Placement RestoreWindowPlacement(
    const Settings& settings, const TwipRect& primary, const std::function<TwipRect(const TwipRect&)>& nearestArea);

// Writes the placement at exit: the four position values only when the window is not minimized,
// the state every time.
void SaveWindowPlacement(Settings& settings, const Placement& placement);

} // namespace WindowPlacement
