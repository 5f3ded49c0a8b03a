#include "widgets/ui/Pictures.h"

#include <QFont>
#include <QPainter>
#include <QStandardPaths>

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
    if (QIcon::fallbackThemeName() != FallbackIconTheme) {
        QIcon::setFallbackThemeName(FallbackIconTheme);
        // A desktop that names no theme of its own (or only the bare base theme) uses the bundled one.
        if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
            QIcon::setThemeName(FallbackIconTheme);
        // Platforms without a desktop theme search only the program's resources: add the system's folders.
        QStringList paths = QIcon::themeSearchPaths();
        const QStringList system = QStandardPaths::locateAll(
            QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory);
        for (const QString& path : system)
            if (!paths.contains(path))
                paths << path;
        QIcon::setThemeSearchPaths(paths);
    }
    return QIcon::fromTheme(name);
}
