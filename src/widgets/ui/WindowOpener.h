// The window opener: opens the window of the session's CurrentWindowState, or brings forward the
// open window that already shows that code and record. Window classes register themselves by kind;
// a code whose kind has no window yet opens nothing.
#pragma once

#include "widgets/WindowOpenPlan.h"

#include <QHash>
#include <QObject>
#include <QSize>
#include <functional>
#include <optional>

class QMdiArea;
class QWidget;
class Session;

// The size of the document-area frame `frame` that gives its window `content`, kept within `room`.
[[nodiscard]] QSize SubWindowSize(QSize content, const QWidget* frame, QSize room);

class WindowOpener : public QObject {
    Q_OBJECT
public:
    // Makes a new window for the session's CurrentWindowState; it must be a ChildWindow.
    using Factory = std::function<QWidget*(Session&)>;

    WindowOpener(Session& session, QMdiArea* area, QObject* parent = nullptr);

    void registerWindow(WindowKind kind, Factory factory);
    // Whether some window serves the code.
    [[nodiscard]] bool canOpen(WindowState state) const;

    // Opens the window of session.CurrentWindowState as its plan for the request says; `hidden` keeps
    // a new menu-requirement window loaded but unshown. Returns the window brought forward or made, or
    // null when a modal one has already closed or no window serves the code.
    QWidget* OpenTableWindow(bool hidden = false, const WindowOpenRequest& request = {});

    // Whether a window of the kind is registered.
    [[nodiscard]] bool hasWindow(WindowKind kind) const { return m_factories.contains(kind); }
    // Opens a new window of the kind modally and returns when it has closed; false when none is
    // registered or it did not open. The caller hands its request over in the session.
    bool OpenDialog(WindowKind kind);

    // The code of the window active in the document area; nullopt when none is.
    [[nodiscard]] std::optional<WindowState> activeWindowState() const;

    // Brings the open dish list forward and makes it re-read its lists; nothing when none is open.
    void ShowDishesWindow();
    // Makes every open window of the code re-read what it shows.
    void RefreshWindows(WindowState state);
    // Closes every open window of the code, shown or hidden, each asking its own questions; false,
    // and the rest left open, when one stays open.
    bool CloseWindows(WindowState state);

Q_SIGNALS:
    // A new reference window was made (the main window enables its Find items).
    void referenceWindowCreated();

private:
    void bringForward(QWidget* window, bool modal);
    QWidget* create(const WindowOpenPlan& plan, bool hidden);

    Session& m_session;
    QMdiArea* m_area;
    QHash<WindowKind, Factory> m_factories;
};
