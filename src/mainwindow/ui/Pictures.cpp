/*
 * Draws the program's logo as a rounded badge with a centred letter and looks up icons by name in
 * the icon theme.
 */
#include "mainwindow/ui/Pictures.h"

#include <QFont>
#include <QPainter>

namespace {

QPixmap badge(int size, const QString& letters, const QColor& colour, double fontShare)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size * 0.18, size * 0.18);
    QFont font(QStringLiteral("Verdana"));
    font.setBold(true);
    // The letters share the width, so the size is divided by their count, with a floor of 6
    // pixels: one letter at size 64 and share 0.7 gives 44.8, cut to 44.
    font.setPixelSize(qMax(6, static_cast<int>(size * fontShare / qMax<qsizetype>(1, letters.size()))));
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, letters);
    return pixmap;
}

} // namespace

QPixmap ProgramLogo(int size)
{
    return badge(size, QStringLiteral("Е"), QColor(0, 60, 132), 0.7);
}

QIcon ThemeIcon(const QString& name)
{
    // The desktop's own theme first; the bundled one keeps a bare machine looking the same.
    if (QIcon::fallbackThemeName() != FallbackIconTheme)
        QIcon::setFallbackThemeName(FallbackIconTheme);
    return QIcon::fromTheme(name);
}
