// The program's pictures: its logo on the splash and About windows, drawn by the program itself, and
// the toolbar and menu icons, taken from the desktop's icon theme by their freedesktop names.
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

QPixmap ProgramLogo(int size);
// The theme installed with the program (scripts/setup), used where the desktop's theme lacks a name.
inline const QString FallbackIconTheme = QStringLiteral("breeze");

// The icon of a freedesktop name ("document-open") from the desktop's theme or the fallback theme.
QIcon ThemeIcon(const QString& name);
