// What every window the window opener creates offers the main window and the opener: what it
// shows (its window-state code and record), and the commands the main window forwards to the
// window in front (print, refresh, its own toolbar buttons, activation).
#pragma once

#include "common/WindowState.h"

#include <QString>
#include <QtGlobal>

class QWidget;
struct ListLanding;
struct ListRowOpening;

class ChildWindow {
public:
    virtual ~ChildWindow() = default;

    // The window state the window was opened for.
    virtual WindowState windowState() const = 0;
    // The record it shows; 0 for a whole list.
    virtual qint64 recordId() const { return 0; }

    // "&Печать...": prints the window's list or document.
    virtual void print() { }
    // "&Обновить": refills the window's list.
    virtual void refresh() { }
    // Runs the button of the window's own toolbar with this key, as a click on it would;
    // false when the window has no such button.
    virtual bool toolbarCommand(const QString& key)
    {
        Q_UNUSED(key);
        return false;
    }
    // Whether the button of the window's own toolbar with this key is there and enabled (the main
    // window's entries that run it follow it).
    virtual bool toolbarKeyEnabled(const QString& key) const
    {
        Q_UNUSED(key);
        return false;
    }
    // Re-reads the window's lists as when it is activated.
    virtual void activate() { }
    // The same, the window found open being opened again on a row (a recipe line's product, the
    // plan-menu's dish).
    virtual void activateOnRow(const ListRowOpening& row)
    {
        Q_UNUSED(row);
        activate();
    }
    // Selects the record just saved elsewhere, or says in the status line why the list does not
    // show it (a journal's period).
    virtual void showSavedRecord(qint64 id) { Q_UNUSED(id); }
    // Lands as `landing` says at the window's next activation (a list opened on a row added elsewhere).
    virtual void landAtNextActivation(const ListLanding& landing) { Q_UNUSED(landing); }
};

// The child window behind a loaded window (the content of a document-area frame or the window
// itself); null when it is none.
ChildWindow* childWindowOf(QWidget* window);
