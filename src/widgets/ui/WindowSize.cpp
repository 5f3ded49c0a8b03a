/*
 * Picks a window's opening size from the settings and writes the size back as the window is
 * resized. RememberWindowSize reads the kept pair, lets OpeningSize check and fit it, resizes the
 * window and attaches a filter that saves later sizes under the same keys.
 */
#include "widgets/ui/WindowSize.h"

#include "runstate/Settings.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <utility>

namespace {

const QString User = QStringLiteral("User");

// Keeps the size of the window it watches.
class SizeKeeper : public QObject {
public:
    // The window owns its keeper, so both go together. The settings are not owned and must outlive
    // the window; null turns the saving off.
    SizeKeeper(QWidget* window, Settings* settings, QString name)
        : QObject(window)
        , m_settings(settings)
        , m_name(std::move(name))
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Resize && m_settings) {
            const auto* window = static_cast<QWidget*>(watched);
            // A minimized or maximized window keeps the size it will have when restored.
            if (!window->isMinimized() && !window->isMaximized()) {
                m_settings->setValue(User, m_name + QStringLiteral("Width"), window->width());
                m_settings->setValue(User, m_name + QStringLiteral("Height"), window->height());
            }
        }
        // The event is passed on, so the window still handles its own resize.
        return QObject::eventFilter(watched, event);
    }

private:
    Settings* m_settings;
    QString m_name;
};

} // namespace

QSize OpeningSize(const QString& keptWidth, const QString& keptHeight, QSize wanted, QSize room)
{
    bool okWidth = false;
    bool okHeight = false;
    // The pair counts as a whole: a kept 1000 by 100 fails the height limit, and `wanted` replaces
    // both numbers.
    const int width = keptWidth.trimmed().toInt(&okWidth);
    const int height = keptHeight.trimmed().toInt(&okHeight);
    // A kept size too small to show a row is no size the person chose to keep.
    QSize size = okWidth && okHeight && width >= 200 && height >= 150 ? QSize(width, height) : wanted;
    // Each side is cut by itself: 1900 by 800 in a room of 1728 by 936 becomes 1728 by 800.
    if (room.isValid() && !room.isEmpty())
        size = size.boundedTo(room);
    return size;
}

void RememberWindowSize(QWidget* window, Settings* settings, const QString& name, QSize wanted)
{
    QSize room;
    // Nine tenths of the work area: 1920 by 1040 gives 1728 by 936. Without a screen the room
    // stays invalid and OpeningSize sets no limit.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        room = screen->availableGeometry().size() * 9 / 10;
    const QString width = settings ? settings->text(User, name + QStringLiteral("Width")) : QString();
    const QString height = settings ? settings->text(User, name + QStringLiteral("Height")) : QString();
    window->resize(OpeningSize(width, height, wanted, room));
    window->installEventFilter(new SizeKeeper(window, settings, name));
}
