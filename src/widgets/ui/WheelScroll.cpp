#include "widgets/ui/WheelScroll.h"

#include "widgets/WheelRows.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

const char* const kCarried = "edokronWheelCarried";

class WheelFilter : public QObject {
public:
    WheelFilter(QAbstractItemView* view)
        : QObject(view)
        , m_view(view)
    {
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Wheel || !m_view)
            return QObject::eventFilter(watched, event);
        const auto* wheel = static_cast<QWheelEvent*>(event);
        // Some desktops turn a wheel with Shift into a sideways turn: it still scrolls the rows.
        const QPoint angle = wheel->angleDelta();
        const int rotation = angle.y() != 0 ? angle.y() : angle.x();
        const bool shiftAlone = wheel->modifiers() == Qt::ShiftModifier && wheel->buttons() == Qt::NoButton;
        const WheelStep step
            = WheelRows(rotation, m_view->property(kCarried).toInt(), QApplication::wheelScrollLines(), shiftAlone);
        QScrollBar* bar = m_view->verticalScrollBar();
        int perRow = 1;
        if (m_view->verticalScrollMode() == QAbstractItemView::ScrollPerPixel)
            perRow = qMax(1, m_view->sizeHintForRow(0));
        // The scroll bar keeps the first row within the grid at either end.
        bar->setValue(bar->value() + step.rows * perRow);
        m_view->setProperty(kCarried, step.remainder);
        return true;
    }

private:
    QPointer<QAbstractItemView> m_view;
};

} // namespace

void HookMouseWheel(QWidget* window)
{
    if (!window)
        return;
    const QList<QAbstractItemView*> views = window->findChildren<QAbstractItemView*>();
    for (QAbstractItemView* view : views) {
        // Combo pop-ups are lists of their own window, not grids of this one.
        if (view->window() != window->window() || view->property("edokronWheelHooked").toBool())
            continue;
        view->setProperty("edokronWheelHooked", true);
        view->viewport()->installEventFilter(new WheelFilter(view));
    }
}
