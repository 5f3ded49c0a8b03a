/*
 * Opens, reuses, refreshes and closes the windows of a document area. OpenTableWindow takes the
 * code from the session, turns it into a plan, and then either brings the matching loaded windows
 * forward or makes a new one with the factory registered for the plan's kind. A modal window is
 * waited for in a nested event loop that ends when the window is destroyed, so delete-on-close has
 * to be set before the wait. Factories must be registered before the first opening, because a kind
 * without one gives null or false.
 */
#include "widgets/ui/WindowOpener.h"

#include "runstate/ActionLog.h"
#include "runstate/Session.h"
#include "widgets/ui/ChildWindow.h"
#include "widgets/ui/LoadedWindows.h"

#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStyle>
#include <optional>

namespace {

// Runs the events of the program until the window has been closed and released.
void waitUntilClosed(QWidget* window)
{
    QPointer<QWidget> guard(window);
    if (!guard)
        return;
    QEventLoop loop;
    // The wait ends on destruction, not on closing: a window that is only hidden, or closed
    // without WA_DeleteOnClose, would keep this loop running.
    QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::DialogExec);
}

} // namespace

QSize SubWindowSize(QSize content, const QWidget* frame, QSize room)
{
    const QStyle* style = frame->style();
    const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, frame);
    const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame);
    // The border counts twice across but once down, since the title bar takes the place of the top
    // one. Content of 400 by 300 with a border of 4 and a title of 24 gives 408 by 328.
    const QSize whole(content.width() + 2 * border, content.height() + title + border);
    // An empty room, with a width or height of zero or less, means no limit. Otherwise width and
    // height are cut separately, so the proportions may change.
    return room.isEmpty() ? whole : whole.boundedTo(room);
}

WindowOpener::WindowOpener(Session& session, QMdiArea* area, QObject* parent)
    : QObject(parent)
    , m_session(session)
    , m_area(area)
{
}

void WindowOpener::registerWindow(WindowKind kind, Factory factory)
{
    // A second registration of the same kind replaces the first factory.
    m_factories.insert(kind, std::move(factory));
}

std::optional<WindowState> WindowOpener::activeWindowState() const
{
    // No area, no active frame or content that is no ChildWindow: each of these ends in nullopt.
    QMdiSubWindow* active = m_area ? m_area->activeSubWindow() : nullptr;
    const ChildWindow* child = active ? childWindowOf(active) : nullptr;
    return child ? std::optional(child->windowState()) : std::nullopt;
}

bool WindowOpener::canOpen(WindowState code) const
{
    // Plans the code as the session stands, without a request, and looks for a factory; no window
    // is made.
    return m_factories.contains(planWindowOpen(code, m_session).kind);
}

void WindowOpener::bringForward(QWidget* window, bool modal)
{
    window->show();
    // A frame is activated through its area; a window outside the area has to raise and activate
    // itself.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window)) {
        m_area->setActiveSubWindow(sub);
    } else {
        window->raise();
        window->activateWindow();
    }
    if (QWidget* content = windowContent(window))
        content->setFocus();
    if (modal) {
        // The caller reads the outcome only once the window is closed.
        window->setAttribute(Qt::WA_DeleteOnClose);
        waitUntilClosed(window);
        // The window has been destroyed by now, so nothing below may touch it.
        return;
    }
    // Set while OpenListAtRow runs: the window that was already open then moves to the wanted row.
    if (m_session.ListRowExchange) {
        window->update();
        if (ChildWindow* child = childWindowOf(window))
            child->activateOnRow(*m_session.ListRowExchange);
    }
}

QWidget* WindowOpener::create(const WindowOpenPlan& plan, bool hidden)
{
    const auto factory = m_factories.constFind(plan.kind);
    if (factory == m_factories.cend())
        return nullptr;
    QWidget* window = (*factory)(m_session);
    if (!window)
        return nullptr;
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Emitted before the window is placed or shown, so a receiver can't count on it being visible
    // yet.
    if (plan.kind == WindowKind::Reference)
        Q_EMIT referenceWindowCreated();
    if (plan.modal) {
        // Changing the parent hides the widget, so show() has to come after it. A modal plan ends
        // in this branch, and `hidden` has no effect on it.
        window->setParent(m_area->window(), Qt::Dialog);
        window->setWindowModality(Qt::ApplicationModal);
        window->show();
        waitUntilClosed(window);
        return nullptr;
    }
    // The frame sizes itself by its content's size hint, not by the size the window chose (the one it
    // was left at, or one that shows its table): the frame is sized to give it that, within the area.
    const std::optional<QSize> chosen
        = window->testAttribute(Qt::WA_Resized) ? std::optional(window->size()) : std::nullopt;
    // Sized before it is added, so that the area finds it a place where it fits whole.
    auto* sub = new QMdiSubWindow;
    sub->setWidget(window);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The chosen size was read before setWidget put the window into the frame. Without one the
    // frame is left to size itself.
    if (chosen)
        sub->resize(SubWindowSize(*chosen, sub, m_area->viewport()->size()));
    m_area->addSubWindow(sub);
    if (hidden) {
        sub->hide();
        // The frame is returned, not the window inside it; it stays loaded in the area but is not
        // made active.
        return sub;
    }
    sub->show();
    m_area->setActiveSubWindow(sub);
    return sub;
}

QWidget* WindowOpener::OpenTableWindow(bool hidden, const WindowOpenRequest& request)
{
    // Read once, because a modal window below runs events during which the session's code can
    // change.
    const WindowState code = m_session.CurrentWindowState;
    m_session.log().write(windowOpenLogText(code));
    const WindowOpenPlan plan = planWindowOpen(code, m_session, request);

    // Every matching window is treated; a modal one may close others while it runs, hence the guards.
    bool found = false;
    QWidget* result = nullptr;
    if (plan.reuseOpen) {
        const QList<QWidget*> loaded = LoadedWindows(m_area);
        const QList<QPointer<QWidget>> windows(loaded.cbegin(), loaded.cend());
        for (const QPointer<QWidget>& window : windows) {
            const ChildWindow* child = window ? childWindowOf(window) : nullptr;
            // Code and record must both match, so the same kind of window on another record does
            // not count as open.
            if (!child || child->windowState() != code || child->recordId() != plan.record)
                continue;
            found = true;
            bringForward(window, plan.modalWhenFound);
            // Read after bringForward: a modal window is gone by then and its guard gives null,
            // while `found` still stops a second one from being made. With several matches the
            // last one decides the result.
            result = window;
        }
    }
    // The wish to stay hidden is dropped for any kind but the menu-requirement window.
    if (!found)
        result = create(plan, hidden && plan.kind == WindowKind::MenuRequirement);
    return result;
}

bool WindowOpener::OpenDialog(WindowKind kind)
{
    const auto factory = m_factories.constFind(kind);
    if (factory == m_factories.cend())
        return false;
    QWidget* window = (*factory)(m_session);
    if (!window)
        return false;
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Unlike create(), this keeps the window's own flags and adds the dialog one. The new parent
    // hides the window, hence the show() below.
    window->setParent(m_area->window(), window->windowFlags() | Qt::Dialog);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    waitUntilClosed(window);
    return true;
}

void WindowOpener::RefreshWindows(WindowState state)
{
    const QList<QWidget*> windows = LoadedWindows(m_area);
    for (QWidget* window : windows) {
        if (ChildWindow* child = childWindowOf(window); child && child->windowState() == state)
            child->refresh();
    }
}

bool WindowOpener::CloseWindows(WindowState state)
{
    const QList<QWidget*> loaded = LoadedWindows(m_area);
    // A window's questions may close others meanwhile, hence the guards.
    const QList<QPointer<QWidget>> windows(loaded.cbegin(), loaded.cend());
    for (const QPointer<QWidget>& window : windows) {
        const ChildWindow* child = window ? childWindowOf(window) : nullptr;
        // close() gives false when the window refuses. The loop stops there, and windows closed
        // before it stay closed.
        if (child && child->windowState() == state && !window->close())
            return false;
    }
    return true;
}

void WindowOpener::ShowDishesWindow()
{
    const QList<QWidget*> windows = LoadedWindows(m_area);
    for (QWidget* window : windows) {
        ChildWindow* child = childWindowOf(window);
        if (!child || child->windowState() != WindowState::Dishes)
            continue;
        window->show();
        if (auto* sub = qobject_cast<QMdiSubWindow*>(window))
            m_area->setActiveSubWindow(sub);
        if (QWidget* content = windowContent(window))
            content->setFocus();
        // Comes last, when the window is already shown and in front. The first dish list found is
        // the one treated.
        child->activate();
        return;
    }
}
