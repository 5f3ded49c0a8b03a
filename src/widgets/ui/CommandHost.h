// What a subsystem needs to give the main window's menu items their commands: each subsystem
// registers its windows with the opener and its items' commands here, so the main window keeps no
// list of what every part of the program opens.
#pragma once

#include "common/WindowState.h"

#include <QString>
#include <functional>

class QWidget;
class Session;
class WindowOpener;

class CommandHost {
public:
    virtual ~CommandHost() = default;

    virtual Session& commandSession() = 0;
    virtual WindowOpener& opener() = 0;
    // The owner of the dialogs the commands show.
    virtual QWidget* commandOwner() = 0;
    // Gives a menu item its command; an item without one stays disabled.
    virtual void setCommand(const QString& itemName, std::function<void()> command) = 0;

    // Sets the window-state code and opens its window, as the items of the reference books do.
    void openWindow(WindowState code);
};
