// The printed forms that the print menu of the menu-requirement window reaches, by the key of its
// menu entry ("keyVse", "keyTreb", "keyPrintPovar", ...). The module of the forms installs them; an
// entry whose form is not installed stays disabled.
#pragma once

#include <QString>
#include <QtGlobal>
#include <functional>

class QWidget;
class Session;

// The window's menu-requirement as a form prints it.
struct MenuReqPrintContext {
    Session* session = nullptr;
    qint64 dayMenu = 0;
    // The saved menu-requirement; 0 while it has never been saved.
    qint64 savedMenuReqId = 0;
    qint64 workId = 0;
    // The window's store; 0 for all stores.
    qint64 store = 0;
    QWidget* owner = nullptr;
};

using MenuReqPrintForm = std::function<void(const MenuReqPrintContext&)>;

void InstallMenuReqPrintForm(const QString& key, MenuReqPrintForm form);
[[nodiscard]] bool MenuReqPrintFormInstalled(const QString& key);
// Runs the form of `key`; false when none is installed.
bool RunMenuReqPrintForm(const QString& key, const MenuReqPrintContext& context);
