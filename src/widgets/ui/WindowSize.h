// The size a window opens at: the one it had when the person last left it, kept per window in the
// settings ("User", "<name>Width" and "<name>Height", pixels), else one that shows its table; never
// beyond the screen's work area.
#pragma once

#include <QSize>
#include <QString>

class QWidget;
class Settings;

// The size to open at from what was kept (an empty or unreadable value counts as nothing kept),
// the window's own `wanted` size and the work area `room`: the kept or wanted size, fitted in the room.
[[nodiscard]] QSize OpeningSize(const QString& keptWidth, const QString& keptHeight, QSize wanted, QSize room);

// Sizes `window` for its opening and keeps its size from then on, whenever it changes.
void RememberWindowSize(QWidget* window, Settings* settings, const QString& name, QSize wanted);
