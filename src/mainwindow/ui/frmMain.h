// The main window: the multiple-document frame with its menus, the two toolbars and the status
// bar. It prepares itself and the database's everyday state when it loads, forwards print, refresh
// and the "Действия" items to the child window in front, and at exit saves its placement and view,
// empties the menu-requirement working copy and closes every window.
#pragma once

#include "mainwindow/ui/DatabaseFileCommands.h"
#include "widgets/ui/CommandHost.h"

#include <QHash>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <optional>

class ChildWindow;
class FindCommands;
class QLabel;
class QMdiArea;
class QMenu;
class QProgressBar;
class QToolBar;
class Session;
class WindowOpener;
struct Placement;

class frmMain : public QMainWindow, public CommandHost {
    Q_OBJECT
public:
    // Builds the window and runs its load; the session's database (if any) must be open.
    explicit frmMain(Session& session, QWidget* parent = nullptr);
    ~frmMain() override;

    QMdiArea* mdiArea() const { return m_mdi; }
    WindowOpener& opener() override { return *m_opener; }
    Session& commandSession() override { return m_session; }
    QWidget* commandOwner() override { return this; }

    // A menu item, submenu or separator by its name ("mnuFileOpen"); null for an unknown name.
    QAction* item(const QString& name) const;
    QMenu* menu(const QString& name) const;
    // A toolbar button or drop-down entry by its key ("keyNew").
    QAction* toolButton(const QString& key) const;
    QToolBar* tbToolBar() const { return m_tbToolBar; }
    QToolBar* Toolbar11() const { return m_toolbar11; }
    // Panel 1 of the status bar, the program's status line.
    QLabel* statusPanel() const { return m_status; }
    QProgressBar* ProgressBar1() const { return m_progress; }

    // Gives a menu item its command. An item without a command stays disabled whatever the window's
    // switches say, and so does a toolbar button whose command is such an item.
    void setCommand(const QString& itemName, std::function<void()> command) override;
    // Runs a menu item as a click on it would; nothing when it is disabled.
    void runCommand(const QString& itemName);
    // Runs an item's command whether the item is shown and enabled or not, as the assistant's links
    // do; false when the item has no command.
    bool runItemCommand(const QString& itemName);
    bool hasItemCommand(const QString& itemName) const { return hasCommand(itemName); }

    // The child window in front; null when none is open.
    ChildWindow* activeChild() const;
    FindCommands& findCommands() const { return *m_find; }
    DatabaseFileChoosers& fileChoosers() { return m_choosers; }

    // Closes the loaded windows from the last to the first, the main window too when `all`; stops
    // at the first window that refuses to close and returns false then.
    bool UnLoadAll(bool all);
    // Store accounting on shows, off hides the store menus, the store report items and the
    // operations toolbar; off also closes the child windows.
    void ВключениеВыключениеСклада(bool viklVkl);
    // Closes the child windows for a change of database (the database commands); false when one
    // refused to close.
    [[nodiscard]] bool releaseDatabase();
    // The menus and the "DB" setting for the database the session has just opened or created; the
    // database menus off when none is open.
    void databaseChanged();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void buildToolbars();
    void buildStatusBar();
    void connectCommands();
    void Form_Load();
    void EnableMenusByDatabase(bool open);
    // Closes every child window but the assistant page; false when one refused to close.
    [[nodiscard]] bool CloseChildWindows();
    // "Па&раметры...": the program parameters, applied to the menus once written.
    void ParametersCommand();
    void RestoreWindowPlacement();
    Placement currentPlacement() const;

    void setItemVisible(const QString& name, bool visible);
    void setItemEnabled(const QString& name, bool enabled);
    void setButtonEnabled(const QString& key, bool enabled);
    void setCaption(const QString& name, const QString& caption);
    void refreshEnabled();
    bool hasCommand(const QString& itemName) const;

    void followReferenceCommands();
    // The entry "Открыть рецептуру" of "Действия" follows the recipe line chosen in the window in front.
    void showOpenRecipe(bool opens);
    void forwardToolbarKey(const QString& key);
    void editCommand(const QString& which);
    void tileSubWindows(Qt::Orientation orientation);
    void fillWindowList();

    Session& m_session;
    QMdiArea* m_mdi;
    WindowOpener* m_opener;
    FindCommands* m_find;
    QToolBar* m_tbToolBar = nullptr;
    QToolBar* m_toolbar11 = nullptr;
    QLabel* m_status = nullptr;
    // The window whose status line is shown (the last one activated).
    QPointer<QMdiSubWindow> m_statusOwner;
    QProgressBar* m_progress = nullptr;
    QHash<QString, QAction*> m_items;
    QHash<QString, QMenu*> m_menus;
    QHash<QString, QAction*> m_buttons;
    // The enabled state the window's own rules give an item or button, before the command check.
    QHash<QString, bool> m_itemRule;
    QHash<QString, bool> m_buttonRule;
    // The menu item each toolbar button and drop-down entry runs.
    QHash<QString, QString> m_buttonTarget;
    QHash<QString, QStringList> m_buttonEntries;
    QHash<QString, std::function<void()>> m_commands;
    QList<QAction*> m_windowListActions;
    DatabaseFileChoosers m_choosers;
    bool m_closing = false;
};
