/*
 * Gathers the program's windows into one list and finds the ChildWindow behind an entry, whether
 * it stands alone or sits in a document-area frame.
 */
#include "widgets/ui/LoadedWindows.h"

#include "widgets/ui/ChildWindow.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

QList<QWidget*> LoadedWindows(QMdiArea* area)
{
    QList<QWidget*> windows;
    QWidget* main = area ? area->window() : nullptr;
    if (main)
        windows << main;
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget* w : tops) {
        const Qt::WindowType type = w->windowType();
        // The main window already heads the list, so it is skipped here to appear once.
        if (w == main || (type != Qt::Window && type != Qt::Dialog && type != Qt::SplashScreen))
            continue;
        windows << w;
    }
    if (area) {
        const QList<QMdiSubWindow*> subs = area->subWindowList(QMdiArea::CreationOrder);
        for (QMdiSubWindow* sub : subs)
            windows << sub;
    }
    return windows;
}

void CloseFindCard()
{
    // Without an area the walk covers top-level windows only, so no document frame is closed by
    // its caption.
    for (QWidget* window : LoadedWindows(nullptr)) {
        if (!window->windowTitle().startsWith(QStringLiteral("Найти")))
            continue;
        // Gone from the screen at once; deleted once the command that closed it has returned.
        window->hide();
        window->deleteLater();
    }
}

QWidget* windowContent(QWidget* window)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window))
        return sub->widget();
    return window;
}

ChildWindow* childWindowOf(QWidget* window)
{
    QWidget* content = windowContent(window);
    // Null for an empty frame, a null window or content of another class.
    return content ? dynamic_cast<ChildWindow*>(content) : nullptr;
}
