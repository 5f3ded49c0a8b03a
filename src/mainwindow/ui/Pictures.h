// Pictures drawn by the program itself: the logo of the splash and About windows and the icons of
// the main window's toolbars (a coloured badge with a short abbreviation).
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

QPixmap ProgramLogo(int size);
QIcon BadgeIcon(const QString& letters, const QColor& colour);
