#include "widgets/ui/ReferenceRefresh.h"

#include "widgets/WindowOpenPlan.h"
#include "widgets/ui/ChildWindow.h"
#include "widgets/ui/LoadedWindows.h"

#include <QMdiArea>
#include <QMdiSubWindow>

void RefreshReferenceWindow(QMdiArea* area, const Session& session)
{
    const QList<QWidget*> windows = LoadedWindows(area);
    for (QWidget* window : windows) {
        ChildWindow* child = childWindowOf(window);
        if (!child)
            continue;
        // A document editor carries its journal's code but shows one record: it is no list.
        const WindowOpenPlan plan = planWindowOpen(child->windowState(), session);
        if (plan.kind != WindowKind::Reference || child->recordId() != plan.record)
            continue;
        // A minimised or disabled window cannot take the focus; it is still repainted and activated.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window))
            area->setActiveSubWindow(sub);
        if (QWidget* content = windowContent(window))
            content->setFocus();
        window->update();
        child->activate();
        return;
    }
}
