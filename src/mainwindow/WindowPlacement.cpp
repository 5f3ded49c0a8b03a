/*
 * Turns the main window's stored settings into a placement that can be applied, and writes a
 * placement back. On restore, five values are read one by one, checked as numbers, then as a
 * rectangle, and only then compared with the work area that the caller's function returns. Damaged
 * values lead to a fixed placement, while a sound rectangle that lies too far out leads to one
 * computed from that area.
 */
#include "mainwindow/WindowPlacement.h"

#include "runstate/Settings.h"

#include <cmath>
#include <limits>

namespace WindowPlacement {

namespace {

const QString kLeft = QStringLiteral("MainLeft");
const QString kTop = QStringLiteral("MainTop");
const QString kWidth = QStringLiteral("MainWidth");
const QString kHeight = QStringLiteral("MainHeight");
const QString kState = QStringLiteral("MainState");

const Placement kFallback { 1000, 1000, 10000, 7000, Normal };

// Rounds halves away from zero (2.5 gives 3). The cast needs a value within 32 bits, which
// StoredRect checks before it calls this.
qint32 whole(double v)
{
    return static_cast<qint32>(std::lround(v));
}

// The stored number, the default when absent, nullopt when the stored text is not a number.
std::optional<double> stored(const Settings& settings, const QString& key, double defaultValue)
{
    // Only an absent key takes the default, so a missing width can be combined with a stored left
    // edge.
    if (!settings.contains(Settings::Main, key))
        return defaultValue;
    double d = 0;
    if (!Settings::parseNumber(settings.text(Settings::Main, key), &d))
        return std::nullopt;
    return d;
}

} // namespace

TwipRect PixelsToTwips(const QRect& pixels, double twipsPerPixelX, double twipsPerPixelY)
{
    // The far edge is x + width, since QRect::right() is one less: x 1920, width 1280 at 15 twips
    // per pixel gives 28800 and 48000.
    return { whole(pixels.x() * twipsPerPixelX), whole(pixels.y() * twipsPerPixelY),
        whole((pixels.x() + pixels.width()) * twipsPerPixelX), whole((pixels.y() + pixels.height()) * twipsPerPixelY) };
}

std::optional<TwipRect> StoredRect(double left, double top, double width, double height)
{
    auto fits = [](double v) {
        return std::isfinite(v) && v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
    };
    const double right = left + width;
    const double bottom = top + height;
    // Written as a negation so that a NaN width or height is refused too.
    if (!(width >= 0 && height >= 0) || !fits(left) || !fits(top) || !fits(right) || !fits(bottom))
        return std::nullopt;
    return TwipRect { whole(left), whole(top), whole(right), whole(bottom) };
}

bool RectInsideArea(const TwipRect& r, const TwipRect& a)
{
    // 64-bit bounds keep low - Slack and high + Slack from overflowing at the ends of the 32-bit
    // range.
    auto within = [](qint64 v, qint64 low, qint64 high) { return low - Slack <= v && v <= high + Slack; };
    return within(r.left, a.left, a.right) && within(r.top, a.top, a.bottom) && within(r.right, a.left, a.right)
        && within(r.bottom, a.top, a.bottom);
}

Placement defaultPlacement(const TwipRect& a)
{
    return { a.left + (a.right - a.left) * 0.1, a.top + (a.bottom - a.top) * 0.1, std::abs(a.right - a.left) * 0.8,
        std::abs(a.bottom - a.top) * 0.8, Normal };
}

Placement RestoreWindowPlacement(
    const Settings& settings, const TwipRect& primary, const std::function<TwipRect(const TwipRect&)>& nearestArea)
{
    const Placement byDefault = defaultPlacement(primary);
    const auto left = stored(settings, kLeft, byDefault.left);
    const auto top = stored(settings, kTop, byDefault.top);
    const auto width = stored(settings, kWidth, byDefault.width);
    const auto height = stored(settings, kHeight, byDefault.height);
    const auto state = stored(settings, kState, Normal);
    if (!left || !top || !width || !height || !state)
        return kFallback;
    // Compared before the cast, so 1.5 is refused rather than cut to 1.
    if (*state != 0.0 && *state != 1.0 && *state != 2.0)
        return kFallback;
    const int s = static_cast<int>(*state);
    const std::optional<TwipRect> r = StoredRect(*left, *top, *width, *height);
    if (!r)
        return kFallback;

    Placement p { *left, *top, *width, *height, s == Maximized ? Maximized : Normal };
    const TwipRect area = nearestArea(*r);
    // Checked in every state: a maximized window saved on a monitor that is gone would open out of reach.
    if (RectInsideArea(*r, area))
        return p;
    // The stored state is dropped here as well: a maximized window opens normal.
    return defaultPlacement(area);
}

void SaveWindowPlacement(Settings& settings, const Placement& p)
{
    // While minimized, the position saved earlier stays in the settings for the next start.
    if (p.state != Minimized) {
        settings.setValue(Settings::Main, kLeft, QString::number(p.left, 'g', 7));
        settings.setValue(Settings::Main, kTop, QString::number(p.top, 'g', 7));
        settings.setValue(Settings::Main, kWidth, QString::number(p.width, 'g', 7));
        settings.setValue(Settings::Main, kHeight, QString::number(p.height, 'g', 7));
    }
    settings.setValue(Settings::Main, kState, QString::number(p.state));
}

} // namespace WindowPlacement
